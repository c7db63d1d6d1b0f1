// The UI Automation source over test doubles of the COM interfaces, since Wine registers no UI
// Automation: property values, failures and time-outs, the parent walk, the time-outs set, and
// reveal's cached search of a window's descendants.
#include "UiAutomationSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "HiddenIdText.h"
#include "PickRead.h"

using Microsoft::WRL::ComPtr;

namespace {

// Every double counts its own references starting at 1, so the first owner takes the object
// without an AddRef; QueryInterface hands out this pointer for IUnknown and for whatever Accepts
// allows.
template <class Interface>
class TFakeUnknown : public Interface {
public:
    // Virtual so that Release's delete this destroys the whole derived double.
    virtual ~TFakeUnknown() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, IID_IUnknown) || Accepts(iid)) {
            *object = this;
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Atomic, so an AddRef or Release from another thread still counts correctly.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --FReferences;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual bool Accepts(REFIID) { return false; }

private:
    std::atomic<ULONG> FReferences{1};
};

// One class serves as the live element at a point, as the cached element of a search and as the
// search's root window.
class TFakeElement : public TFakeUnknown<IUIAutomationElement> {
public:
    // The source reads this as 42u in the string-properties test.
    int ProcessId = 42;
    HRESULT ProcessIdResult = S_OK;
    // Value looks in Failures first, then Numbers, then Strings; a property in none of them
    // succeeds with an empty variant.
    std::map<int, std::wstring> Strings;
    std::map<int, HRESULT> Failures;
    std::map<int, int> Numbers;  // properties whose value is not a string
    RECT Rect{1, 2, 3, 4};
    ComPtr<TFakeElement> Parent;

    // Counts live reads, so the reveal test can show that a cached search asked no element again.
    int CurrentCalls = 0;
    std::set<int> CachedProperties;  // what the search that found this element cached
    std::vector<ComPtr<TFakeElement>> Descendants;
    HRESULT FindResult = S_OK;
    TreeScope FoundScope{};
    ComPtr<IUIAutomationCondition> FoundFilter;  // the view the last search was made in

    HRESULT STDMETHODCALLTYPE FindAllBuildCache(TreeScope scope, IUIAutomationCondition* condition,
                                                IUIAutomationCacheRequest* request,
                                                IUIAutomationElementArray** found) override;
    // Only properties the last request added can be read; the rectangle property returns left,
    // top, width and height, so Rect {-30, 10, 70, 34} is sent as {-30, 10, 100, 24}.
    HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(int propertyId, VARIANT* value) override {
        VariantInit(value);
        if (!CachedProperties.count(propertyId)) return E_INVALIDARG;
        if (propertyId != 30001) return Value(propertyId, value);
        // A zero-based vector of four doubles; the source frees it with VariantClear.
        SAFEARRAY* corners = SafeArrayCreateVector(VT_R8, 0, 4);
        double* data = nullptr;
        SafeArrayAccessData(corners, reinterpret_cast<void**>(&data));
        data[0] = Rect.left, data[1] = Rect.top, data[2] = Rect.right - Rect.left, data[3] = Rect.bottom - Rect.top;
        SafeArrayUnaccessData(corners);
        value->vt = VT_ARRAY | VT_R8;
        value->parray = corners;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int propertyId, VARIANT* value) override {
        VariantInit(value);
        ++CurrentCalls;
        return Value(propertyId, value);
    }
    // Shared by cached and live reads, so both answer from the same maps.
    HRESULT Value(int propertyId, VARIANT* value) {
        if (Failures.count(propertyId)) return Failures[propertyId];
        if (Numbers.count(propertyId)) {
            value->vt = VT_I4;
            value->lVal = Numbers[propertyId];
        } else if (Strings.count(propertyId)) {
            value->vt = VT_BSTR;
            // The caller owns the allocated BSTR and frees it with VariantClear.
            value->bstrVal = SysAllocStringLen(Strings[propertyId].data(), static_cast<UINT>(Strings[propertyId].size()));
        }
        return S_OK;
    }
    // The id is written even when ProcessIdResult is a failure.
    HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int* processId) override {
        ++CurrentCalls;
        *processId = ProcessId;
        return ProcessIdResult;
    }
    HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT* rect) override {
        *rect = Rect;
        return S_OK;
    }
};

// Attach takes the initial count of 1 without an AddRef, so the ComPtr is the only owner.
ComPtr<TFakeElement> NewElement() {
    ComPtr<TFakeElement> element;
    element.Attach(new TFakeElement);
    return element;
}

// Records what the source configured; Mode starts at Full so that a source that never asks for
// AutomationElementMode_None is refused by FindAllBuildCache.
class TFakeCacheRequest : public TFakeUnknown<IUIAutomationCacheRequest> {
public:
    std::set<int> Properties;
    TreeScope Scope = TreeScope_Element;
    AutomationElementMode Mode = AutomationElementMode_Full;
    ComPtr<IUIAutomationCondition> Filter;  // null stands for the default, the control view

    HRESULT STDMETHODCALLTYPE AddProperty(int propertyId) override {
        Properties.insert(propertyId);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_TreeScope(TreeScope scope) override {
        Scope = scope;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_TreeFilter(IUIAutomationCondition* filter) override {
        Filter = filter;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AutomationElementMode(AutomationElementMode mode) override {
        Mode = mode;
        return S_OK;
    }
};

// Has no methods of its own; only its identity matters, compared through FoundFilter.
class TFakeCondition : public TFakeUnknown<IUIAutomationCondition> {};

ComPtr<TFakeCondition> NewCondition() {
    ComPtr<TFakeCondition> condition;
    condition.Attach(new TFakeCondition);
    return condition;
}

class TFakeArray : public TFakeUnknown<IUIAutomationElementArray> {
public:
    std::vector<ComPtr<TFakeElement>> Elements;

    HRESULT STDMETHODCALLTYPE get_Length(int* length) override {
        *length = static_cast<int>(Elements.size());
        return S_OK;
    }
    // at() throws on an index out of range; the AddRef matches the Release of the caller's ComPtr.
    HRESULT STDMETHODCALLTYPE GetElement(int index, IUIAutomationElement** element) override {
        *element = Elements.at(static_cast<size_t>(index)).Get();
        (*element)->AddRef();
        return S_OK;
    }
};

// The found elements answer from what the request cached, for an element's own scope only.
HRESULT TFakeElement::FindAllBuildCache(TreeScope scope, IUIAutomationCondition* condition,
                                        IUIAutomationCacheRequest* request, IUIAutomationElementArray** found) {
    *found = nullptr;
    // Both are recorded before any failure, so a failed search leaves no filter from an earlier
    // one.
    FoundScope = scope;
    FoundFilter = nullptr;
    // FindResult comes first, so a time-out or access-denied code reaches the source unchanged.
    if (FAILED(FindResult)) return FindResult;
    // Only TFakeAutomation creates requests here, so every request is a TFakeCacheRequest.
    auto* cache = static_cast<TFakeCacheRequest*>(request);
    // A null condition, or a request not set to the element's own scope and mode None, gives
    // E_INVALIDARG, which the source raises as EPickCallFailed and so fails the reveal test.
    if (!condition || cache->Scope != TreeScope_Element || cache->Mode != AutomationElementMode_None)
        return E_INVALIDARG;
    FoundFilter = cache->Filter;
    // The array's initial reference passes to *found.
    auto* array = new TFakeArray;
    for (const auto& descendant : Descendants) {
        // Each descendant answers from exactly what this request added, replacing any earlier
        // cache.
        descendant->CachedProperties = cache->Properties;
        array->Elements.push_back(descendant);
    }
    *found = array;
    return S_OK;
}

class TFakeWalker : public TFakeUnknown<IUIAutomationTreeWalker> {
public:
    // A null parent gives E_FAIL, which the source turns into the end of the walk.
    HRESULT STDMETHODCALLTYPE GetParentElement(IUIAutomationElement* element, IUIAutomationElement** parent) override {
        auto* fake = static_cast<TFakeElement*>(element);
        *parent = fake->Parent.Get();
        if (!*parent) return E_FAIL;
        (*parent)->AddRef();
        return S_OK;
    }
};

// Implements IUIAutomation2, so one object answers for both interfaces when OffersAutomation2
// allows.
class TFakeAutomation : public TFakeUnknown<IUIAutomation2> {
public:
    bool OffersAutomation2 = true;
    ComPtr<TFakeElement> AtPoint;
    ComPtr<TFakeElement> Window;
    // A fixed object, so the reveal test can check by identity that the search used the raw view.
    ComPtr<TFakeCondition> RawView = NewCondition();
    HWND AskedWindow = nullptr;
    POINT AskedPoint{};
    DWORD ConnectionTimeout = 0;
    DWORD TransactionTimeout = 0;

    HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT point, IUIAutomationElement** element) override {
        AskedPoint = point;
        *element = AtPoint.Get();
        // A null AtPoint gives E_FAIL, the "no element" case that reads as prNothing.
        if (!*element) return E_FAIL;
        (*element)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ElementFromHandle(void* window, IUIAutomationElement** element) override {
        AskedWindow = static_cast<HWND>(window);
        *element = Window.Get();
        // A null Window gives E_INVALIDARG, which the last reveal step expects as EPickCallFailed.
        if (!*element) return E_INVALIDARG;
        (*element)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateCacheRequest(IUIAutomationCacheRequest** request) override {
        *request = new TFakeCacheRequest;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateTrueCondition(IUIAutomationCondition** condition) override {
        *condition = new TFakeCondition;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_RawViewWalker(IUIAutomationTreeWalker** walker) override {
        *walker = new TFakeWalker;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_RawViewCondition(IUIAutomationCondition** condition) override {
        *condition = RawView.Get();
        (*condition)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_ConnectionTimeout(DWORD milliseconds) override {
        ConnectionTimeout = milliseconds;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_TransactionTimeout(DWORD milliseconds) override {
        TransactionTimeout = milliseconds;
        return S_OK;
    }

protected:
    // With OffersAutomation2 false, QueryInterface for IUIAutomation2 fails, so the source sets no
    // time-out.
    bool Accepts(REFIID iid) override {
        return IsEqualIID(iid, IID_TaggleanIUIAutomation) || (OffersAutomation2 && IsEqualIID(iid, IID_TaggleanIUIAutomation2));
    }
};

// Fixed answers for the system; ReadInApp reports nothing read and ReadWindowText adds nothing.
class TQuietSystem : public TPickReadSystem {
public:
    std::uint32_t OwnProcessId() override { return 1; }
    std::u16string ProcessPath(std::uint32_t) override { return u"C:\\App.exe"; }
    bool IsProcessElevated(std::uint32_t) override { return false; }
    bool ReadInApp(TPickPoint, const TPickDecoder&, TPickResult&) override { return false; }
    void ReadWindowText(TPickPoint, const TPickDecoder&, TPickResult&) override {}
};

class UiAutomationSourceTest : public testing::Test {
protected:
    void SetUp() override { Automation.Attach(new TFakeAutomation); }
    // Each Read builds a fresh source over the same automation, so changes to its fields between
    // reads take effect; the point {-5, 7} is checked as asked.
    std::unique_ptr<TPickResult> Read() {
        TUiAutomationSource source(Automation);
        return ReadPick(pkClick, {-5, 7}, false, source, System, Chars);
    }
    ComPtr<TFakeAutomation> Automation;
    TQuietSystem System;
    TPickCharsTable Chars;
};

// The first source sets both time-outs to 1000; the second, with IUIAutomation2 withheld, leaves
// the reset connection time-out at 0.
TEST_F(UiAutomationSourceTest, SetsBothTimeoutsWhereOffered) {
    { TUiAutomationSource source(Automation); }
    EXPECT_EQ(Automation->ConnectionTimeout, 1000u);
    EXPECT_EQ(Automation->TransactionTimeout, 1000u);

    Automation->OffersAutomation2 = false;
    Automation->ConnectionTimeout = 0;
    { TUiAutomationSource source(Automation); }
    EXPECT_EQ(Automation->ConnectionTimeout, 0u);
}

// The element holds a number, a failing help text and a name; the expected rectangle {10, 20, 110,
// 40} is the parent's, not the element's default {1, 2, 3, 4}, and the parent's legacy name yields
// string 12.
TEST_F(UiAutomationSourceTest, ReadsStringPropertiesAndWalksToTheParent) {
    auto element = NewElement();
    element->Strings = {{PickNameProperty, L"Inner"}, {PickFrameworkIdProperty, L"WPF"}, {PickLocalizedControlTypeProperty, L"text"}};
    element->Numbers = {{PickValueProperty, 7}};
    element->Failures = {{PickHelpTextProperty, E_FAIL}};
    auto parent = NewElement();
    parent->Rect = {10, 20, 110, 40};
    auto named = u"_Group" + Id(12);
    parent->Strings = {{PickLegacyNameProperty, std::wstring(named.begin(), named.end())}};
    element->Parent = parent;
    Automation->AtPoint = element;

    auto result = Read();
    EXPECT_EQ(Automation->AskedPoint.x, -5);
    EXPECT_EQ(Automation->AskedPoint.y, 7);
    EXPECT_EQ(result->Reason, prNone);
    EXPECT_EQ(result->ProcessId, 42u);
    EXPECT_EQ(result->Framework, u"WPF");
    EXPECT_EQ(result->ControlType, u"text");
    EXPECT_EQ(result->Text, u"Inner");
    EXPECT_EQ(result->Strings(), (std::vector<TPickString>{{12, u"Group", psLegacyName}}));
    EXPECT_EQ(result->Rect, (TPickRect{10, 20, 110, 40}));
}

// Each row sets the element, its process-id result and an optional name failure; only an error
// must carry a message.
TEST_F(UiAutomationSourceTest, FailuresBecomeReasons) {
    struct Case {
        const char* what;
        bool element;
        HRESULT processIdResult;
        std::optional<HRESULT> nameFailure;
        TPickReason reason;
    } cases[] = {
        {"no element", false, S_OK, {}, prNothing},
        {"element gone", true, static_cast<HRESULT>(UIA_E_ELEMENTNOTAVAILABLE_CODE), {}, prNothing},
        {"process id times out", true, static_cast<HRESULT>(UIA_E_TIMEOUT_CODE), {}, prTimeout},
        {"process id fails", true, E_ACCESSDENIED, {}, prError},
        {"name times out", true, S_OK, static_cast<HRESULT>(UIA_E_TIMEOUT_CODE), prTimeout},
        {"name fails otherwise", true, S_OK, E_FAIL, prNoText},
    };
    for (const auto& c : cases) {
        // Replacing AtPoint releases the previous case's element.
        Automation->AtPoint = c.element ? NewElement() : nullptr;
        if (c.element) {
            Automation->AtPoint->ProcessIdResult = c.processIdResult;
            if (c.nameFailure) Automation->AtPoint->Failures[PickNameProperty] = *c.nameFailure;
        }
        auto result = Read();
        EXPECT_EQ(result->Reason, c.reason) << c.what;
        if (c.reason == prError) {
            EXPECT_FALSE(result->Message.empty()) << c.what;
        }
    }
}

// Two descendants, one named and one with only a value; the negative left of the first checks the
// width arithmetic of the cached rectangle.
TEST_F(UiAutomationSourceTest, RevealReadsEveryDescendantFromOneCachedSearch) {
    Automation->Window = NewElement();
    auto named = NewElement();
    auto text = u"Save" + Id(21);
    named->Strings = {{PickNameProperty, std::wstring(text.begin(), text.end())}};
    named->Rect = {-30, 10, 70, 34};
    auto plain = NewElement();
    plain->Strings = {{PickValueProperty, L"Typed"}, {PickFrameworkIdProperty, L"Win32"}};
    plain->Rect = {0, 40, 200, 64};
    Automation->Window->Descendants = {named, plain};

    TUiAutomationSource source(Automation);
    std::vector<TRevealElement> found;
    TPickDecoder decoder(DefaultZeroWidthCharacters);
    // Only compared with what ElementFromHandle was asked; no real window is used.
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
    source.VisitDescendants(window, [&](TPickElement& element) { found.push_back(RevealElementOf(element, decoder)); });

    EXPECT_EQ(Automation->AskedWindow, window);
    EXPECT_EQ(Automation->Window->FoundScope, TreeScope_Descendants);
    // In the raw view, where a pick finds its element, not the request's default control view.
    EXPECT_EQ(Automation->Window->FoundFilter.Get(), Automation->RawView.Get());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Strings, (std::vector<TPickString>{{21, u"Save", psName}}));
    EXPECT_EQ(found[0].Rect, (TPickRect{-30, 10, 70, 34}));
    EXPECT_EQ(found[1].Text, u"Typed");
    EXPECT_EQ(found[1].Rect, (TPickRect{0, 40, 200, 64}));
    // Every text came from the cache: no element was asked again.
    EXPECT_EQ(named->CurrentCalls + plain->CurrentCalls, 0);

    // The same source is reused: a time-out raises EPickTimeout, any other failure
    // EPickCallFailed.
    Automation->Window->FindResult = static_cast<HRESULT>(UIA_E_TIMEOUT_CODE);
    EXPECT_THROW(source.VisitDescendants(window, [](TPickElement&) {}), EPickTimeout);
    Automation->Window->FindResult = E_ACCESSDENIED;
    EXPECT_THROW(source.VisitDescendants(window, [](TPickElement&) {}), EPickCallFailed);
    // No root window: ElementFromHandle fails and the visit raises before searching.
    Automation->Window = nullptr;
    EXPECT_THROW(source.VisitDescendants(window, [](TPickElement&) {}), EPickCallFailed);
}

}  // namespace
