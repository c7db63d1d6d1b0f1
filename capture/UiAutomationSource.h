#pragma once
// The element tree through UI Automation, with its legacy-accessible properties.
#include <wrl/client.h>

#include "PickElementSource.h"
#include "UiAutomationDeclarations.h"

class TUiAutomationSource : public TPickElementSource {
public:
    // Raises EError when no UI Automation object can be created or no walker obtained.
    TUiAutomationSource();
    // Over an automation object that exists already.
    explicit TUiAutomationSource(Microsoft::WRL::ComPtr<IUIAutomation> automation);
    std::unique_ptr<TPickElement> ElementFromPoint(TPickPoint point) override;

private:
    Microsoft::WRL::ComPtr<IUIAutomation> FAutomation;
    Microsoft::WRL::ComPtr<IUIAutomationTreeWalker> FWalker;
};

// UIA_E_TIMEOUT raises EPickTimeout; any other failure raises EPickCallFailed with the code.
void CheckUia(HRESULT hr);
