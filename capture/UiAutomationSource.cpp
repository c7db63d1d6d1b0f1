/*
 * Reads pick elements through UI Automation in two ways: live elements found at a point, which ask
 * the application's provider on every read and walk to parents through the raw-view walker, and
 * cached elements from one search of a window's descendants, which answer only from the values
 * fetched with that search. The constructor adopts or creates the automation object, sets both
 * time-outs where IUIAutomation2 is offered, and obtains the walker that every live element
 * borrows. CheckUia turns a UI Automation time-out into EPickTimeout and any other failure into
 * EPickCallFailed for both paths.
 */
#include "UiAutomationSource.h"

#include "Win32Check.h"

using Microsoft::WRL::ComPtr;

namespace {

// Milliseconds, handed to both put_ConnectionTimeout and put_TransactionTimeout; the tests expect
// exactly 1000.
constexpr DWORD UiAutomationTimeout = 1000;

// Every read is a live call to the application's provider, so any of them can time out or fail
// after the element has gone.
class TUiAutomationElement : public TPickElement {
public:
    TUiAutomationElement(ComPtr<IUIAutomationElement> element, IUIAutomationTreeWalker* walker)
        : FElement(std::move(element)), FWalker(walker) {}

    // The provider reports an int, which is reinterpreted as unsigned; a failure raises through
    // CheckUia, so a time-out becomes EPickTimeout.
    std::uint32_t ProcessId() override {
        int processId = 0;
        CheckUia(FElement->get_CurrentProcessId(&processId));
        return static_cast<std::uint32_t>(processId);
    }

    // Only a time-out raises; any other failure, an empty variant or a non-string value such as a
    // VT_I4 number gives an empty text, and VariantClear frees whatever the provider returned on
    // every path.
    std::u16string GetString(TPickProperty property) override {
        VARIANT value;
        VariantInit(&value);
        HRESULT hr = FElement->GetCurrentPropertyValue(property, &value);
        if (hr == static_cast<HRESULT>(UIA_E_TIMEOUT_CODE)) throw EPickTimeout();
        std::u16string text;
        // The length comes from SysStringLen, not a terminator, so a text with embedded zero
        // characters is kept whole.
        if (SUCCEEDED(hr) && value.vt == VT_BSTR && value.bstrVal)
            text = FromWide(std::wstring_view(value.bstrVal, SysStringLen(value.bstrVal)));
        VariantClear(&value);
        return text;
    }

    // A failed read gives an empty rectangle rather than an error.
    TPickRect GetRect() override {
        RECT rect{};
        if (FAILED(FElement->get_CurrentBoundingRectangle(&rect))) return {};
        return {rect.left, rect.top, rect.right, rect.bottom};
    }

    // A failing or null parent ends the walk with nullptr; each parent shares the same borrowed
    // walker.
    std::unique_ptr<TPickElement> Parent() override {
        ComPtr<IUIAutomationElement> parent;
        if (FAILED(FWalker->GetParentElement(FElement.Get(), parent.GetAddressOf())) || !parent) return nullptr;
        return std::make_unique<TUiAutomationElement>(std::move(parent), FWalker);
    }

private:
    ComPtr<IUIAutomationElement> FElement;
    IUIAutomationTreeWalker* FWalker;  // owned by the source, which outlives every read
};

// Requested along with CachedProperties and read back by TCachedElement::GetRect as an array of
// four doubles.
constexpr int BoundingRectangleProperty = 30001;
// The five texts a pick reads, and the framework that decides WPF's access key.
constexpr TPickProperty CachedProperties[] = {PickNameProperty,       PickValueProperty,
                                              PickHelpTextProperty,   PickLegacyNameProperty,
                                              PickLegacyDescriptionProperty, PickFrameworkIdProperty};

// An element of a cached search; it holds no reference to the application's provider.
class TCachedElement : public TPickElement {
public:
    // Borrows the pointer without a reference: the found array and the loop's ComPtr keep it alive
    // only while visit runs, so a visitor must not keep the element.
    explicit TCachedElement(IUIAutomationElement* element) : FElement(element) {}

    // The cache holds no process id and no parent, so ProcessId is 0 and Parent is null.
    std::uint32_t ProcessId() override { return 0; }

    // Unlike a live read, every failure, a time-out included, gives an empty text; a property the
    // request did not add fails and reads as empty.
    std::u16string GetString(TPickProperty property) override {
        VARIANT value;
        VariantInit(&value);
        std::u16string text;
        if (SUCCEEDED(FElement->GetCachedPropertyValue(property, &value)) && value.vt == VT_BSTR && value.bstrVal)
            text = FromWide(std::wstring_view(value.bstrVal, SysStringLen(value.bstrVal)));
        VariantClear(&value);
        return text;
    }

    // The property is left, top, width and height as four doubles.
    TPickRect GetRect() override {
        VARIANT value;
        VariantInit(&value);
        TPickRect rect;
        if (SUCCEEDED(FElement->GetCachedPropertyValue(BoundingRectangleProperty, &value)) &&
            value.vt == (VT_ARRAY | VT_R8) && value.parray && SafeArrayGetDim(value.parray) == 1) {
            LONG low = 0, high = -1;
            double* corners = nullptr;
            // Exactly four elements are required, whatever the lower bound.
            if (SUCCEEDED(SafeArrayGetLBound(value.parray, 1, &low)) &&
                SUCCEEDED(SafeArrayGetUBound(value.parray, 1, &high)) && high - low + 1 == 4 &&
                SUCCEEDED(SafeArrayAccessData(value.parray, reinterpret_cast<void**>(&corners)))) {
                // Clamped, so that no provider's value can overflow the conversion.
                auto at = [](double v) { return static_cast<std::int32_t>(!(v > -2e9) ? -2e9 : v > 2e9 ? 2e9 : v); };
                // Corners {-30, 10, 100, 24} give left -30, top 10, right -30 + 100 = 70, bottom
                // 10 + 24 = 34; a NaN fails v > -2e9 and becomes -2e9.
                rect = {at(corners[0]), at(corners[1]), at(corners[0] + corners[2]), at(corners[1] + corners[3])};
                // Unaccessed only after a successful access; the array itself is destroyed by
                // VariantClear below.
                SafeArrayUnaccessData(value.parray);
            }
        }
        VariantClear(&value);
        return rect;
    }

    std::unique_ptr<TPickElement> Parent() override { return nullptr; }

private:
    IUIAutomationElement* FElement;  // held by the search's array for the visit
};

}  // namespace

// The time-out is tested first because it is itself a failing code; any other failure keeps its
// code and the system's message for it.
void CheckUia(HRESULT hr) {
    if (hr == static_cast<HRESULT>(UIA_E_TIMEOUT_CODE)) throw EPickTimeout();
    if (FAILED(hr)) throw EPickCallFailed(static_cast<std::uint32_t>(hr), SystemMessage(static_cast<DWORD>(hr)));
}

namespace {

// The CUIAutomation8 class is tried first and CUIAutomation second; ReleaseAndGetAddressOf drops
// anything the first call left, and only a failure of both reaches CheckHResult.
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
    // Without IUIAutomation2 the time-outs stay at the object's own values; the results of both
    // puts are ignored.
    if (SUCCEEDED(FAutomation->QueryInterface(IID_TaggleanIUIAutomation2, reinterpret_cast<void**>(automation2.GetAddressOf())))) {
        automation2->put_ConnectionTimeout(UiAutomationTimeout);
        automation2->put_TransactionTimeout(UiAutomationTimeout);
    }
    CheckHResult(FAutomation->get_RawViewWalker(FWalker.GetAddressOf()));
}

std::unique_ptr<TPickElement> TUiAutomationSource::ElementFromPoint(TPickPoint point) {
    ComPtr<IUIAutomationElement> element;
    // A failure or a null element gives nullptr instead of raising, so an empty point is not an
    // error.
    if (FAILED(FAutomation->ElementFromPoint({point.X, point.Y}, element.GetAddressOf())) || !element) return nullptr;
    return std::make_unique<TUiAutomationElement>(std::move(element), FWalker.Get());
}

void TUiAutomationSource::VisitDescendants(HWND window, const std::function<void(TPickElement&)>& visit) {
    ComPtr<IUIAutomationElement> root;
    // A failure here, a null window included, raises before any request is built.
    CheckUia(FAutomation->ElementFromHandle(window, root.GetAddressOf()));
    // A successful call that yields no root visits nothing.
    if (!root) return;
    ComPtr<IUIAutomationCacheRequest> request;
    CheckUia(FAutomation->CreateCacheRequest(request.GetAddressOf()));
    for (TPickProperty property : CachedProperties) CheckUia(request->AddProperty(property));
    CheckUia(request->AddProperty(BoundingRectangleProperty));
    // TreeScope_Element caches each found element's own values only, not those of its children.
    CheckUia(request->put_TreeScope(TreeScope_Element));
    // Cached values only: nothing of the search keeps the application's providers alive.
    CheckUia(request->put_AutomationElementMode(AutomationElementMode_None));
    // The raw view, as a pick reads the element under the point: the request's default, the
    // control view, leaves out elements a pick finds (a WPF TextBlock inside a template).
    ComPtr<IUIAutomationCondition> rawView;
    CheckUia(FAutomation->get_RawViewCondition(rawView.GetAddressOf()));
    CheckUia(request->put_TreeFilter(rawView.Get()));
    ComPtr<IUIAutomationCondition> everything;
    CheckUia(FAutomation->CreateTrueCondition(everything.GetAddressOf()));
    ComPtr<IUIAutomationElementArray> found;
    // Descendants only: the root window itself is never visited.
    CheckUia(root->FindAllBuildCache(TreeScope_Descendants, everything.Get(), request.Get(), found.GetAddressOf()));
    int length = 0;
    // A null array or a failing length returns quietly, visiting nothing.
    if (!found || FAILED(found->get_Length(&length))) return;
    for (int i = 0; i < length; ++i) {
        ComPtr<IUIAutomationElement> element;
        // An element that cannot be fetched is skipped and the rest are still visited.
        if (FAILED(found->GetElement(i, element.GetAddressOf())) || !element) continue;
        // The ComPtr above keeps the element alive until visit returns.
        TCachedElement cached(element.Get());
        visit(cached);
    }
}
