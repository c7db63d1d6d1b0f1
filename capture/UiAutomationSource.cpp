#include "UiAutomationSource.h"

#include "Win32Check.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr DWORD UiAutomationTimeout = 1000;

class TUiAutomationElement : public TPickElement {
public:
    TUiAutomationElement(ComPtr<IUIAutomationElement> element, IUIAutomationTreeWalker* walker)
        : FElement(std::move(element)), FWalker(walker) {}

    std::uint32_t ProcessId() override {
        int processId = 0;
        CheckUia(FElement->get_CurrentProcessId(&processId));
        return static_cast<std::uint32_t>(processId);
    }

    std::u16string GetString(TPickProperty property) override {
        VARIANT value;
        VariantInit(&value);
        HRESULT hr = FElement->GetCurrentPropertyValue(property, &value);
        if (hr == static_cast<HRESULT>(UIA_E_TIMEOUT_CODE)) throw EPickTimeout();
        std::u16string text;
        if (SUCCEEDED(hr) && value.vt == VT_BSTR && value.bstrVal)
            text = FromWide(std::wstring_view(value.bstrVal, SysStringLen(value.bstrVal)));
        VariantClear(&value);
        return text;
    }

    TPickRect GetRect() override {
        RECT rect{};
        if (FAILED(FElement->get_CurrentBoundingRectangle(&rect))) return {};
        return {rect.left, rect.top, rect.right, rect.bottom};
    }

    std::unique_ptr<TPickElement> Parent() override {
        ComPtr<IUIAutomationElement> parent;
        if (FAILED(FWalker->GetParentElement(FElement.Get(), parent.GetAddressOf())) || !parent) return nullptr;
        return std::make_unique<TUiAutomationElement>(std::move(parent), FWalker);
    }

private:
    ComPtr<IUIAutomationElement> FElement;
    IUIAutomationTreeWalker* FWalker;  // owned by the source, which outlives every read
};

}  // namespace

void CheckUia(HRESULT hr) {
    if (hr == static_cast<HRESULT>(UIA_E_TIMEOUT_CODE)) throw EPickTimeout();
    if (FAILED(hr)) throw EPickCallFailed(static_cast<std::uint32_t>(hr), SystemMessage(static_cast<DWORD>(hr)));
}

namespace {

ComPtr<IUIAutomation> CreateAutomation() {
    ComPtr<IUIAutomation> automation;
    HRESULT hr = CoCreateInstance(CLSID_TaggleanCUIAutomation8, nullptr, CLSCTX_INPROC_SERVER, IID_TaggleanIUIAutomation,
                                  reinterpret_cast<void**>(automation.GetAddressOf()));
    if (FAILED(hr))
        hr = CoCreateInstance(CLSID_TaggleanCUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_TaggleanIUIAutomation,
                              reinterpret_cast<void**>(automation.ReleaseAndGetAddressOf()));
    CheckHResult(hr);
    return automation;
}

}  // namespace

TUiAutomationSource::TUiAutomationSource() : TUiAutomationSource(CreateAutomation()) {}

TUiAutomationSource::TUiAutomationSource(ComPtr<IUIAutomation> automation) : FAutomation(std::move(automation)) {
    ComPtr<IUIAutomation2> automation2;
    if (SUCCEEDED(FAutomation->QueryInterface(IID_TaggleanIUIAutomation2, reinterpret_cast<void**>(automation2.GetAddressOf())))) {
        automation2->put_ConnectionTimeout(UiAutomationTimeout);
        automation2->put_TransactionTimeout(UiAutomationTimeout);
    }
    CheckHResult(FAutomation->get_RawViewWalker(FWalker.GetAddressOf()));
}

std::unique_ptr<TPickElement> TUiAutomationSource::ElementFromPoint(TPickPoint point) {
    ComPtr<IUIAutomationElement> element;
    if (FAILED(FAutomation->ElementFromPoint({point.X, point.Y}, element.GetAddressOf())) || !element) return nullptr;
    return std::make_unique<TUiAutomationElement>(std::move(element), FWalker.Get());
}
