#pragma once
// The element tree through UI Automation, with its legacy-accessible properties.
#include <wrl/client.h>

#include <functional>

#include "PickElementSource.h"
#include "UiAutomationDeclarations.h"

class TUiAutomationSource : public TPickElementSource {
public:
    // Raises EError when no UI Automation object can be created or no walker obtained.
    TUiAutomationSource();
    // Over an automation object that exists already.
    explicit TUiAutomationSource(Microsoft::WRL::ComPtr<IUIAutomation> automation);
    std::unique_ptr<TPickElement> ElementFromPoint(TPickPoint point) override;
    // Every descendant of a window in one cached request (its texts, framework and rectangle),
    // each handed to visit as an element that answers from the cache alone: its ProcessId and
    // Parent are not read. EPickTimeout when the request times out; EPickCallFailed on failure.
    void VisitDescendants(HWND window, const std::function<void(TPickElement&)>& visit);

private:
    Microsoft::WRL::ComPtr<IUIAutomation> FAutomation;
    Microsoft::WRL::ComPtr<IUIAutomationTreeWalker> FWalker;
};

// UIA_E_TIMEOUT raises EPickTimeout; any other failure raises EPickCallFailed with the code.
void CheckUia(HRESULT hr);
