// A test-only in-process UI Automation server for CUIAutomation8 and CUIAutomation, never
// shipped. It is built against the header widl makes of Wine's uiautomationclient.idl (its C
// form: one vtable struct per interface), so every slot the picker calls is checked against a
// reference that is independent of the picker's own declarations. It serves the tree a test
// describes (ServerTree.h), at a point or as the cached search of a window's descendants, logs
// every call (ServerLog.h) and counts the references held on its
// objects: an object whose last reference goes is logged as freed with the number still alive.
// Freed objects are kept, so that a call after the last release is logged instead of crashing.
#define CINTERFACE
#define COBJMACROS
#define INITGUID
#include <windows.h>
#include <ole2.h>

#include "uiautomationclient.h"

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ServerLog.h"
#include "ServerTree.h"

namespace {

constexpr HRESULT UiaTimeout = static_cast<HRESULT>(0x80131505);  // UIA_E_TIMEOUT

// What every caller of a freshly loaded UI Automation gets until it sets its own.
constexpr DWORD DefaultConnectionTimeout = 2000;
constexpr DWORD DefaultTransactionTimeout = 20000;

std::atomic<int> LiveObjects{0};
std::atomic<int> NextSerial{1};

std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

std::string GuidText(REFIID iid) {
    char text[40];
    std::snprintf(text, sizeof text, "%08lX-%04X-%04X", static_cast<unsigned long>(iid.Data1), iid.Data2, iid.Data3);
    return text;
}

// Any slot the picker is not expected to call ends the process with a line that names it: its
// arguments are unknown here, so returning could not even clean the stack in a 32-bit build.
template <class Tag, size_t Slot>
HRESULT STDMETHODCALLTYPE UnexpectedSlot(void*) {
    ServerLog(std::string("unexpected ") + Tag::Name + " slot " + std::to_string(Slot));
    TerminateProcess(GetCurrentProcess(), 3);
    return E_UNEXPECTED;
}

template <class Tag, class Vtbl, size_t... Slots>
void FillUnexpected(Vtbl& vtbl, std::index_sequence<Slots...>) {
    auto** slots = reinterpret_cast<void**>(&vtbl);
    ((slots[Slots] = reinterpret_cast<void*>(&UnexpectedSlot<Tag, Slots>)), ...);
}

template <class Tag, class Vtbl>
void FillUnexpected(Vtbl& vtbl) {
    FillUnexpected<Tag>(vtbl, std::make_index_sequence<sizeof(Vtbl) / sizeof(void*)>());
}

struct TTimeouts {
    std::atomic<DWORD> Connection{DefaultConnectionTimeout};
    std::atomic<DWORD> Transaction{DefaultTransactionTimeout};
};

struct TObjectHeader {
    const char* Kind;
    int Serial;
    std::atomic<LONG> Refs{1};
    std::atomic<bool> Freed{false};

    explicit TObjectHeader(const char* kind) : Kind(kind), Serial(NextSerial++) { ++LiveObjects; }

    std::string Label() const { return std::string(Kind) + " " + std::to_string(Serial); }

    ULONG AddRef() {
        if (Freed) ServerLog("use-after-free " + Label() + " AddRef");
        return static_cast<ULONG>(++Refs);
    }

    ULONG Release() {
        if (Freed) {
            ServerLog("over-release " + Label());
            return 0;
        }
        LONG left = --Refs;
        if (left == 0) {
            Freed = true;
            ServerLog("free " + Label() + " live=" + std::to_string(--LiveObjects));
        }
        return static_cast<ULONG>(left);
    }

    // False, with a line in the log, when the object is called after its last release.
    bool Alive(const char* call) const {
        if (Freed) ServerLog("use-after-free " + Label() + " " + call);
        return !Freed;
    }
};

// Each object starts with its interface, so that the interface pointer is the object's address.
struct TAutomation {
    IUIAutomation2 Iface;
    TObjectHeader Header{"automation"};
    bool Offers2;
    std::shared_ptr<TTimeouts> Timeouts = std::make_shared<TTimeouts>();
};

struct TWalker {
    IUIAutomationTreeWalker Iface;
    TObjectHeader Header{"walker"};
    std::shared_ptr<TTimeouts> Timeouts;
};

// An element of the tree, or with Node -1 the window that holds them all. An element found by a
// cached search answers the properties its request named, from the values at the search.
struct TElement {
    IUIAutomationElement Iface;
    TObjectHeader Header{"element"};
    std::shared_ptr<const TServerTree> Tree;
    int Node;
    std::shared_ptr<TTimeouts> Timeouts;
    std::vector<PROPERTYID> Cached;
    bool CachedOnly = false;  // found with AutomationElementMode_None: no live calls

    std::string Name() const { return Node < 0 ? std::string("window") : Tree->Nodes()[static_cast<size_t>(Node)].Name; }
};

struct TCacheRequest {
    IUIAutomationCacheRequest Iface;
    TObjectHeader Header{"cacherequest"};
    std::vector<PROPERTYID> Properties;
    TreeScope Scope = TreeScope_Element;
    AutomationElementMode Mode = AutomationElementMode_Full;
    IUIAutomationCondition* Filter = nullptr;  // one reference, released with the request; null: the control view
};

// The conditions the server makes, each true for every element: the true condition and the raw
// view's. Every element of a tree is a control element, so each view holds them all.
struct TCondition {
    IUIAutomationCondition Iface;
    TObjectHeader Header{"condition"};
    const char* View = "true";
};

struct TElementArray {
    IUIAutomationElementArray Iface;
    TObjectHeader Header{"array"};
    std::vector<IUIAutomationElement*> Elements;  // one reference each, released with the array
};

// What UI Automation returns for a property of a pattern the element does not support.
struct TNotSupported {
    IUnknown Iface;
    TObjectHeader Header{"notsupported"};
};

template <class Object, class Iface>
Object* Self(Iface* self) {
    return reinterpret_cast<Object*>(self);
}

template <class Object, class Iface>
ULONG STDMETHODCALLTYPE AddRefOf(Iface* self) {
    return Self<Object>(self)->Header.AddRef();
}

template <class Object, class Iface>
ULONG STDMETHODCALLTYPE ReleaseOf(Iface* self) {
    return Self<Object>(self)->Header.Release();
}

template <class Object, class Iface>
HRESULT Answer(Iface* self, bool offered, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!offered) {
        ServerLog("qi-refused " + Self<Object>(self)->Header.Label() + " " + GuidText(iid));
        return E_NOINTERFACE;
    }
    Self<Object>(self)->Header.AddRef();
    *out = self;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE NotSupportedQueryInterface(IUnknown* self, REFIID iid, void** out) {
    return Answer<TNotSupported>(self, IsEqualIID(iid, IID_IUnknown), iid, out);
}

IUnknownVtbl NotSupportedVtbl{NotSupportedQueryInterface, AddRefOf<TNotSupported, IUnknown>,
                              ReleaseOf<TNotSupported, IUnknown>};

// ---- elements ----

struct TElementTag { static constexpr const char* Name = "IUIAutomationElement"; };
IUIAutomationElementVtbl ElementVtbl;

IUIAutomationElement* NewElement(std::shared_ptr<const TServerTree> tree, int node, std::shared_ptr<TTimeouts> timeouts) {
    auto* element = new TElement{};
    element->Iface.lpVtbl = &ElementVtbl;
    element->Tree = std::move(tree);
    element->Node = node;
    element->Timeouts = std::move(timeouts);
    return &element->Iface;
}

// S_OK when the call goes on as told by the tree; otherwise what it returns instead: a hang
// waits for the caller's transaction time-out and reports it, as UI Automation does.
HRESULT Misbehaviour(TElement* element, const char* call, int propertyId = 0) {
    if (!element->Header.Alive(call)) return E_FAIL;
    // The window stands for the search only; an element of a cached search has no provider.
    if (element->Node < 0 || element->CachedOnly) {
        ServerLog("unexpected " + std::string(element->Node < 0 ? "window " : "cached-only ") + element->Name() + " " + call);
        return E_FAIL;
    }
    std::string label = element->Name() + " " + call;
    if (propertyId) label += ' ' + std::to_string(propertyId);
    if (element->Tree->Hangs(element->Node, call, propertyId)) {
        DWORD wait = element->Timeouts->Transaction;
        ServerLog("hang " + label + " " + std::to_string(wait));
        Sleep(wait);
        return UiaTimeout;
    }
    HRESULT failure = element->Tree->FailureOf(element->Node, call, propertyId);
    ServerLog("call " + label + (FAILED(failure) ? " fail " + Hex(failure) : ""));
    return failure;
}

HRESULT STDMETHODCALLTYPE ElementQueryInterface(IUIAutomationElement* self, REFIID iid, void** out) {
    return Answer<TElement>(self, IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IUIAutomationElement), iid, out);
}

HRESULT PropertyValue(const TElement* element, PROPERTYID propertyId, VARIANT* value) {
    for (const auto& [id, property] : element->Tree->Nodes()[static_cast<size_t>(element->Node)].Properties) {
        if (id != propertyId) continue;
        if (property.IsText) {
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocStringLen(property.Text.data(), static_cast<UINT>(property.Text.size()));
        } else {
            value->vt = VT_I4;
            value->lVal = property.Number;
        }
        return S_OK;
    }
    // A text property that was not given is empty; one of a pattern the element lacks is the
    // reserved "not supported" object, which the caller must release.
    if (propertyId == UIA_ValueValuePropertyId || propertyId == UIA_LegacyIAccessibleNamePropertyId ||
        propertyId == UIA_LegacyIAccessibleDescriptionPropertyId) {
        auto* reserved = new TNotSupported{};
        reserved->Iface.lpVtbl = &NotSupportedVtbl;
        value->vt = VT_UNKNOWN;
        value->punkVal = &reserved->Iface;
        return S_OK;
    }
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(L"");
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ElementGetCurrentPropertyValue(IUIAutomationElement* self, PROPERTYID propertyId, VARIANT* value) {
    if (!value) return E_POINTER;
    VariantInit(value);
    auto* element = Self<TElement>(self);
    if (HRESULT hr = Misbehaviour(element, "Property", propertyId); FAILED(hr)) return hr;
    return PropertyValue(element, propertyId, value);
}

// A cached value is read in the caller's process, with no call to the provider: it is logged
// only when the request did not name it. The rectangle is left, top, width and height.
HRESULT STDMETHODCALLTYPE ElementGetCachedPropertyValue(IUIAutomationElement* self, PROPERTYID propertyId, VARIANT* value) {
    if (!value) return E_POINTER;
    VariantInit(value);
    auto* element = Self<TElement>(self);
    if (!element->Header.Alive("GetCachedPropertyValue")) return E_FAIL;
    bool cached = false;
    for (PROPERTYID id : element->Cached) cached = cached || id == propertyId;
    if (!cached || element->Node < 0) {
        ServerLog("uncached " + element->Name() + " " + std::to_string(propertyId));
        return E_INVALIDARG;
    }
    if (propertyId != UIA_BoundingRectanglePropertyId) return PropertyValue(element, propertyId, value);
    const RECT& rect = element->Tree->Nodes()[static_cast<size_t>(element->Node)].Rect;
    SAFEARRAY* corners = SafeArrayCreateVector(VT_R8, 0, 4);
    if (!corners) return E_OUTOFMEMORY;
    double* data = nullptr;
    SafeArrayAccessData(corners, reinterpret_cast<void**>(&data));
    data[0] = rect.left;
    data[1] = rect.top;
    data[2] = rect.right - rect.left;
    data[3] = rect.bottom - rect.top;
    SafeArrayUnaccessData(corners);
    value->vt = VT_ARRAY | VT_R8;
    value->parray = corners;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ElementGetProcessId(IUIAutomationElement* self, int* processId) {
    if (!processId) return E_POINTER;
    *processId = 0;
    auto* element = Self<TElement>(self);
    if (HRESULT hr = Misbehaviour(element, "ProcessId"); FAILED(hr)) return hr;
    *processId = static_cast<int>(element->Tree->Nodes()[static_cast<size_t>(element->Node)].ProcessId);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ElementGetBoundingRectangle(IUIAutomationElement* self, RECT* rect) {
    if (!rect) return E_POINTER;
    *rect = {};
    auto* element = Self<TElement>(self);
    if (HRESULT hr = Misbehaviour(element, "Rect"); FAILED(hr)) return hr;
    *rect = element->Tree->Nodes()[static_cast<size_t>(element->Node)].Rect;
    return S_OK;
}

// ---- the cached search ----

struct TCacheRequestTag { static constexpr const char* Name = "IUIAutomationCacheRequest"; };
IUIAutomationCacheRequestVtbl CacheRequestVtbl;
struct TConditionTag { static constexpr const char* Name = "IUIAutomationCondition"; };
IUIAutomationConditionVtbl ConditionVtbl;
struct TElementArrayTag { static constexpr const char* Name = "IUIAutomationElementArray"; };
IUIAutomationElementArrayVtbl ElementArrayVtbl;

HRESULT STDMETHODCALLTYPE CacheRequestQueryInterface(IUIAutomationCacheRequest* self, REFIID iid, void** out) {
    return Answer<TCacheRequest>(self, IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IUIAutomationCacheRequest),
                                 iid, out);
}

ULONG STDMETHODCALLTYPE CacheRequestRelease(IUIAutomationCacheRequest* self) {
    auto* request = Self<TCacheRequest>(self);
    const bool wasFreed = request->Header.Freed;
    ULONG left = request->Header.Release();
    if (!wasFreed && left == 0 && request->Filter) IUIAutomationCondition_Release(request->Filter);
    return left;
}

HRESULT STDMETHODCALLTYPE CacheRequestAddProperty(IUIAutomationCacheRequest* self, PROPERTYID propertyId) {
    auto* request = Self<TCacheRequest>(self);
    if (!request->Header.Alive("AddProperty")) return E_FAIL;
    request->Properties.push_back(propertyId);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CacheRequestPutTreeScope(IUIAutomationCacheRequest* self, TreeScope scope) {
    auto* request = Self<TCacheRequest>(self);
    if (!request->Header.Alive("put_TreeScope")) return E_FAIL;
    request->Scope = scope;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CacheRequestPutTreeFilter(IUIAutomationCacheRequest* self, IUIAutomationCondition* filter) {
    auto* request = Self<TCacheRequest>(self);
    if (!request->Header.Alive("put_TreeFilter")) return E_FAIL;
    if (!filter) return E_POINTER;
    if (filter->lpVtbl != &ConditionVtbl) {
        ServerLog("unexpected put_TreeFilter of a foreign condition");
        return E_INVALIDARG;
    }
    IUIAutomationCondition_AddRef(filter);
    if (request->Filter) IUIAutomationCondition_Release(request->Filter);
    request->Filter = filter;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CacheRequestPutMode(IUIAutomationCacheRequest* self, AutomationElementMode mode) {
    auto* request = Self<TCacheRequest>(self);
    if (!request->Header.Alive("put_AutomationElementMode")) return E_FAIL;
    request->Mode = mode;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ConditionQueryInterface(IUIAutomationCondition* self, REFIID iid, void** out) {
    return Answer<TCondition>(self, IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IUIAutomationCondition), iid,
                              out);
}

HRESULT STDMETHODCALLTYPE ElementArrayQueryInterface(IUIAutomationElementArray* self, REFIID iid, void** out) {
    return Answer<TElementArray>(self, IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IUIAutomationElementArray),
                                 iid, out);
}

ULONG STDMETHODCALLTYPE ElementArrayRelease(IUIAutomationElementArray* self) {
    auto* array = Self<TElementArray>(self);
    const bool wasFreed = array->Header.Freed;
    ULONG left = array->Header.Release();
    if (!wasFreed && left == 0)
        for (auto* element : array->Elements) IUIAutomationElement_Release(element);
    return left;
}

HRESULT STDMETHODCALLTYPE ElementArrayGetLength(IUIAutomationElementArray* self, int* length) {
    if (!length) return E_POINTER;
    auto* array = Self<TElementArray>(self);
    if (!array->Header.Alive("get_Length")) return E_FAIL;
    *length = static_cast<int>(array->Elements.size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ElementArrayGetElement(IUIAutomationElementArray* self, int index, IUIAutomationElement** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* array = Self<TElementArray>(self);
    if (!array->Header.Alive("GetElement")) return E_FAIL;
    if (index < 0 || static_cast<size_t>(index) >= array->Elements.size()) return E_INVALIDARG;
    *out = array->Elements[static_cast<size_t>(index)];
    IUIAutomationElement_AddRef(*out);
    return S_OK;
}

// Whether node lies below ancestor (-1: the window, which holds every element).
bool IsBelow(const TServerTree& tree, int node, int ancestor) {
    for (int up = tree.Nodes()[static_cast<size_t>(node)].Parent; ancestor >= 0; up = tree.Nodes()[static_cast<size_t>(up)].Parent) {
        if (up == ancestor) return true;
        if (up < 0) return false;
    }
    return true;
}

// One round trip for the whole search, as UI Automation makes it: the elements below this one
// that the scope names, each with the request's properties cached. Only the server's own true
// condition and a request for each found element's own values are served.
HRESULT STDMETHODCALLTYPE ElementFindAllBuildCache(IUIAutomationElement* self, TreeScope scope,
                                                   IUIAutomationCondition* condition,
                                                   IUIAutomationCacheRequest* request,
                                                   IUIAutomationElementArray** found) {
    if (!found) return E_POINTER;
    *found = nullptr;
    auto* element = Self<TElement>(self);
    if (!element->Header.Alive("FindAllBuildCache")) return E_FAIL;
    if (element->CachedOnly) {
        ServerLog("unexpected cached-only " + element->Name() + " FindAllBuildCache");
        return E_FAIL;
    }
    auto* cache = request && request->lpVtbl == &CacheRequestVtbl ? Self<TCacheRequest>(request) : nullptr;
    const bool served = (scope == TreeScope_Children || scope == TreeScope_Descendants) && condition &&
                        condition->lpVtbl == &ConditionVtbl && cache && cache->Scope == TreeScope_Element;
    std::string props;
    for (PROPERTYID id : cache ? cache->Properties : std::vector<PROPERTYID>{}) {
        if (!props.empty()) props += ',';
        props += std::to_string(id);
    }
    const char* filter = !cache ? "none" : cache->Filter ? Self<TCondition>(cache->Filter)->View : "control";
    std::string label = "findall " + element->Name() + " scope=" + std::to_string(scope) +
                        " mode=" + std::to_string(cache ? cache->Mode : -1) + " filter=" + filter + " props=" + props;
    if (!served) {
        ServerLog("unexpected " + label);
        return E_INVALIDARG;
    }
    auto* array = new TElementArray{};
    array->Iface.lpVtbl = &ElementArrayVtbl;
    const auto& nodes = element->Tree->Nodes();
    for (int node = 0; node < static_cast<int>(nodes.size()); ++node) {
        const bool child = nodes[static_cast<size_t>(node)].Parent == element->Node;
        if (scope == TreeScope_Children ? !child : !IsBelow(*element->Tree, node, element->Node)) continue;
        auto* descendant = Self<TElement>(NewElement(element->Tree, node, element->Timeouts));
        descendant->Cached = cache->Properties;
        descendant->CachedOnly = cache->Mode == AutomationElementMode_None;
        array->Elements.push_back(&descendant->Iface);
    }
    ServerLog(label + " found=" + std::to_string(array->Elements.size()) + " live=" + std::to_string(LiveObjects.load()));
    *found = &array->Iface;
    return S_OK;
}

// ---- the raw-view walker ----

struct TWalkerTag { static constexpr const char* Name = "IUIAutomationTreeWalker"; };
IUIAutomationTreeWalkerVtbl WalkerVtbl;

HRESULT STDMETHODCALLTYPE WalkerQueryInterface(IUIAutomationTreeWalker* self, REFIID iid, void** out) {
    return Answer<TWalker>(self, IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IUIAutomationTreeWalker), iid, out);
}

HRESULT STDMETHODCALLTYPE WalkerGetParentElement(IUIAutomationTreeWalker* self, IUIAutomationElement* of,
                                                 IUIAutomationElement** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!Self<TWalker>(self)->Header.Alive("GetParentElement") || !of) return E_INVALIDARG;
    auto* element = Self<TElement>(of);
    if (HRESULT hr = Misbehaviour(element, "Parent"); FAILED(hr)) return hr;
    int node = element->Tree->Nodes()[static_cast<size_t>(element->Node)].Parent;
    if (node >= 0) *parent = NewElement(element->Tree, node, element->Timeouts);
    return S_OK;
}

// ---- the automation object ----

struct TAutomationTag { static constexpr const char* Name = "IUIAutomation2"; };
IUIAutomation2Vtbl AutomationVtbl;

HRESULT STDMETHODCALLTYPE AutomationQueryInterface(IUIAutomation2* self, REFIID iid, void** out) {
    bool offered = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IUIAutomation) ||
                   (IsEqualIID(iid, IID_IUIAutomation2) && Self<TAutomation>(self)->Offers2);
    return Answer<TAutomation>(self, offered, iid, out);
}

// The tree as the test's file describes it now, or null with a line in the log.
std::shared_ptr<const TServerTree> LoadTree() {
    wchar_t path[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"TAGGLEAN_UIA_TREE", path, MAX_PATH);
    try {
        return TServerTree::Load(std::wstring(path, length < MAX_PATH ? length : 0));
    } catch (const std::exception& error) {
        ServerLog(std::string("tree-error ") + error.what());
        return nullptr;
    }
}

// Any live window stands for the scene's: the tree describes the one window a test reveals.
HRESULT STDMETHODCALLTYPE AutomationElementFromHandle(IUIAutomation2* self, UIA_HWND window, IUIAutomationElement** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* automation = Self<TAutomation>(self);
    if (!automation->Header.Alive("ElementFromHandle")) return E_FAIL;
    ServerLog("handle live=" + std::to_string(LiveObjects.load()));
    if (!IsWindow(static_cast<HWND>(window))) return static_cast<HRESULT>(0x80040201);  // UIA_E_ELEMENTNOTAVAILABLE
    auto tree = LoadTree();
    if (!tree) return E_FAIL;
    *out = NewElement(std::move(tree), -1, automation->Timeouts);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AutomationCreateCacheRequest(IUIAutomation2* self, IUIAutomationCacheRequest** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!Self<TAutomation>(self)->Header.Alive("CreateCacheRequest")) return E_FAIL;
    auto* request = new TCacheRequest{};
    request->Iface.lpVtbl = &CacheRequestVtbl;
    *out = &request->Iface;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AutomationCreateTrueCondition(IUIAutomation2* self, IUIAutomationCondition** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!Self<TAutomation>(self)->Header.Alive("CreateTrueCondition")) return E_FAIL;
    auto* condition = new TCondition{};
    condition->Iface.lpVtbl = &ConditionVtbl;
    *out = &condition->Iface;
    return S_OK;
}

// A new object each time, as the true condition: the caller releases what it is given.
HRESULT STDMETHODCALLTYPE AutomationGetRawViewCondition(IUIAutomation2* self, IUIAutomationCondition** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!Self<TAutomation>(self)->Header.Alive("get_RawViewCondition")) return E_FAIL;
    auto* condition = new TCondition{};
    condition->Iface.lpVtbl = &ConditionVtbl;
    condition->View = "raw";
    *out = &condition->Iface;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AutomationElementFromPoint(IUIAutomation2* self, POINT point, IUIAutomationElement** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* automation = Self<TAutomation>(self);
    if (!automation->Header.Alive("ElementFromPoint")) return E_FAIL;
    auto tree = LoadTree();
    if (!tree) return E_FAIL;
    int node = tree->HitTest(point);
    ServerLog("point " + std::to_string(point.x) + " " + std::to_string(point.y) + " " +
              (node >= 0 ? tree->Nodes()[static_cast<size_t>(node)].Name : std::string("none")) +
              " live=" + std::to_string(LiveObjects.load()));
    if (node < 0) return S_OK;
    if (tree->Hangs(node, "ElementFromPoint")) {
        DWORD wait = automation->Timeouts->Connection;
        ServerLog("hang " + tree->Nodes()[static_cast<size_t>(node)].Name + " ElementFromPoint " + std::to_string(wait));
        Sleep(wait);
        return UiaTimeout;
    }
    if (HRESULT failure = tree->FailureOf(node, "ElementFromPoint"); FAILED(failure)) return failure;
    *out = NewElement(tree, node, automation->Timeouts);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AutomationGetRawViewWalker(IUIAutomation2* self, IUIAutomationTreeWalker** out) {
    if (!out) return E_POINTER;
    auto* automation = Self<TAutomation>(self);
    if (!automation->Header.Alive("get_RawViewWalker")) return E_FAIL;
    auto* walker = new TWalker{};
    walker->Iface.lpVtbl = &WalkerVtbl;
    walker->Timeouts = automation->Timeouts;
    ServerLog("walker live=" + std::to_string(LiveObjects.load()));
    *out = &walker->Iface;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AutomationPutConnectionTimeout(IUIAutomation2* self, DWORD milliseconds) {
    ServerLog("timeout connection " + std::to_string(milliseconds));
    Self<TAutomation>(self)->Timeouts->Connection = milliseconds;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AutomationPutTransactionTimeout(IUIAutomation2* self, DWORD milliseconds) {
    ServerLog("timeout transaction " + std::to_string(milliseconds));
    Self<TAutomation>(self)->Timeouts->Transaction = milliseconds;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AutomationGetConnectionTimeout(IUIAutomation2* self, DWORD* milliseconds) {
    if (!milliseconds) return E_POINTER;
    *milliseconds = Self<TAutomation>(self)->Timeouts->Connection;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE AutomationGetTransactionTimeout(IUIAutomation2* self, DWORD* milliseconds) {
    if (!milliseconds) return E_POINTER;
    *milliseconds = Self<TAutomation>(self)->Timeouts->Transaction;
    return S_OK;
}

void BuildVtables() {
    FillUnexpected<TElementTag>(ElementVtbl);
    ElementVtbl.QueryInterface = ElementQueryInterface;
    ElementVtbl.AddRef = AddRefOf<TElement, IUIAutomationElement>;
    ElementVtbl.Release = ReleaseOf<TElement, IUIAutomationElement>;
    ElementVtbl.GetCurrentPropertyValue = ElementGetCurrentPropertyValue;
    ElementVtbl.get_CurrentProcessId = ElementGetProcessId;
    ElementVtbl.get_CurrentBoundingRectangle = ElementGetBoundingRectangle;
    ElementVtbl.FindAllBuildCache = ElementFindAllBuildCache;
    ElementVtbl.GetCachedPropertyValue = ElementGetCachedPropertyValue;

    FillUnexpected<TCacheRequestTag>(CacheRequestVtbl);
    CacheRequestVtbl.QueryInterface = CacheRequestQueryInterface;
    CacheRequestVtbl.AddRef = AddRefOf<TCacheRequest, IUIAutomationCacheRequest>;
    CacheRequestVtbl.Release = CacheRequestRelease;
    CacheRequestVtbl.AddProperty = CacheRequestAddProperty;
    CacheRequestVtbl.put_TreeScope = CacheRequestPutTreeScope;
    CacheRequestVtbl.put_TreeFilter = CacheRequestPutTreeFilter;
    CacheRequestVtbl.put_AutomationElementMode = CacheRequestPutMode;

    FillUnexpected<TConditionTag>(ConditionVtbl);
    ConditionVtbl.QueryInterface = ConditionQueryInterface;
    ConditionVtbl.AddRef = AddRefOf<TCondition, IUIAutomationCondition>;
    ConditionVtbl.Release = ReleaseOf<TCondition, IUIAutomationCondition>;

    FillUnexpected<TElementArrayTag>(ElementArrayVtbl);
    ElementArrayVtbl.QueryInterface = ElementArrayQueryInterface;
    ElementArrayVtbl.AddRef = AddRefOf<TElementArray, IUIAutomationElementArray>;
    ElementArrayVtbl.Release = ElementArrayRelease;
    ElementArrayVtbl.get_Length = ElementArrayGetLength;
    ElementArrayVtbl.GetElement = ElementArrayGetElement;

    FillUnexpected<TWalkerTag>(WalkerVtbl);
    WalkerVtbl.QueryInterface = WalkerQueryInterface;
    WalkerVtbl.AddRef = AddRefOf<TWalker, IUIAutomationTreeWalker>;
    WalkerVtbl.Release = ReleaseOf<TWalker, IUIAutomationTreeWalker>;
    WalkerVtbl.GetParentElement = WalkerGetParentElement;

    FillUnexpected<TAutomationTag>(AutomationVtbl);
    AutomationVtbl.QueryInterface = AutomationQueryInterface;
    AutomationVtbl.AddRef = AddRefOf<TAutomation, IUIAutomation2>;
    AutomationVtbl.Release = ReleaseOf<TAutomation, IUIAutomation2>;
    AutomationVtbl.ElementFromPoint = AutomationElementFromPoint;
    AutomationVtbl.ElementFromHandle = AutomationElementFromHandle;
    AutomationVtbl.CreateCacheRequest = AutomationCreateCacheRequest;
    AutomationVtbl.CreateTrueCondition = AutomationCreateTrueCondition;
    AutomationVtbl.get_RawViewWalker = AutomationGetRawViewWalker;
    AutomationVtbl.get_RawViewCondition = AutomationGetRawViewCondition;
    AutomationVtbl.get_ConnectionTimeout = AutomationGetConnectionTimeout;
    AutomationVtbl.put_ConnectionTimeout = AutomationPutConnectionTimeout;
    AutomationVtbl.get_TransactionTimeout = AutomationGetTransactionTimeout;
    AutomationVtbl.put_TransactionTimeout = AutomationPutTransactionTimeout;
}

// ---- the class factories ----

struct TFactory {
    IClassFactory Iface;
    bool Automation8;
};

HRESULT STDMETHODCALLTYPE FactoryQueryInterface(IClassFactory* self, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
    *out = self;
    return S_OK;
}

// The factories are static: their references are not the picker's to balance.
ULONG STDMETHODCALLTYPE FactoryAddRef(IClassFactory*) { return 2; }
ULONG STDMETHODCALLTYPE FactoryRelease(IClassFactory*) { return 1; }

HRESULT STDMETHODCALLTYPE FactoryCreateInstance(IClassFactory* self, IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* automation = new TAutomation{};
    automation->Iface.lpVtbl = &AutomationVtbl;
    automation->Offers2 = reinterpret_cast<TFactory*>(self)->Automation8;
    ServerLog(std::string("create ") + (automation->Offers2 ? "CUIAutomation8" : "CUIAutomation") +
              " live=" + std::to_string(LiveObjects.load()));
    HRESULT hr = AutomationQueryInterface(&automation->Iface, iid, out);
    automation->Header.Release();
    return hr;
}

HRESULT STDMETHODCALLTYPE FactoryLockServer(IClassFactory*, BOOL) { return S_OK; }

IClassFactoryVtbl FactoryVtbl{FactoryQueryInterface, FactoryAddRef, FactoryRelease, FactoryCreateInstance,
                              FactoryLockServer};
TFactory Factory8{{&FactoryVtbl}, true};
TFactory Factory{{&FactoryVtbl}, false};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void* unloadedByExit) {
    if (reason == DLL_PROCESS_ATTACH) BuildVtables();
    if (reason == DLL_PROCESS_DETACH)
        ServerLog(std::string("detach live=") + std::to_string(LiveObjects.load()) + (unloadedByExit ? " exit" : " unload"));
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Left registered by a test that did not finish, the server still serves nobody who was not
    // given a tree: the picker then falls back to its window-based source as without UI Automation.
    if (GetEnvironmentVariableW(L"TAGGLEAN_UIA_TREE", nullptr, 0) == 0) return CLASS_E_CLASSNOTAVAILABLE;
    TFactory* factory = IsEqualCLSID(clsid, CLSID_CUIAutomation8) ? &Factory8
                        : IsEqualCLSID(clsid, CLSID_CUIAutomation) ? &Factory
                                                                    : nullptr;
    if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
    // TAGGLEAN_UIA_CLASSES=CUIAutomation serves that class alone, as on a system without
    // CUIAutomation8, without a change to the registry.
    wchar_t only[32];
    DWORD length = GetEnvironmentVariableW(L"TAGGLEAN_UIA_CLASSES", only, 32);
    if (length > 0 && length < 32 && factory->Automation8 && wcscmp(only, L"CUIAutomation") == 0) {
        ServerLog("class-refused CUIAutomation8");
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return FactoryQueryInterface(&factory->Iface, iid, out);
}

// Stays loaded: freed objects are kept to catch late calls, and their code must stay with them.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }
