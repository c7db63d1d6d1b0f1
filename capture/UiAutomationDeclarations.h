/*
 * Declares the UI Automation client interfaces as C++ structs with virtual methods in COM vtable
 * order, with QueryInterface, AddRef and Release first through IUnknown. The automation object
 * hands out conditions, cache requests and a raw-view tree walker. An element's FindAllBuildCache
 * takes a scope, a condition and a cache request, and returns an element array. Its elements are
 * fetched by index, and their cached values are read with GetCachedPropertyValue. IUIAutomation2
 * extends the automation object with connection and transaction time-outs.
 */
#pragma once
// The few UI Automation client interfaces the reader uses, declared from the documented ABI
// because MinGW's uiautomationclient.h declares none of them. Every vtable slot up to the last
// one we call is declared in documented order; slots we never call take no arguments, which
// changes nothing in the layout, and answer E_NOTIMPL so that test doubles need not spell them
// out. A test compares this order with a reference interface file.
#include <windows.h>
#include <oaidl.h>
#include <unknwn.h>

// Not pure, so a class deriving from these structs is complete once it overrides the pure methods.
// Only slots that are never called may use it.
#define TAGGLEAN_UIA_UNUSED(name) \
    virtual HRESULT STDMETHODCALLTYPE name() { return E_NOTIMPL; }

// Declared ahead because the element array and the tree walker, declared first, pass
// IUIAutomationElement pointers.
struct IUIAutomationElement;

// Where a search looks, from the element it is asked of.
enum TreeScope { TreeScope_Element = 0x1, TreeScope_Children = 0x2, TreeScope_Descendants = 0x4 };
// Whether found elements keep a live reference to the provider or hold cached values only.
enum AutomationElementMode { AutomationElementMode_None = 0x0, AutomationElementMode_Full = 0x1 };

// Nothing is called on a condition: it only passes from the automation object to a search.
struct IUIAutomationCondition : public IUnknown {};

// After IUnknown's three slots come AddProperty and then the getter and setter pairs. A getter
// that is never called keeps its slot, so each setter lands at its documented position.
struct IUIAutomationCacheRequest : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AddProperty(int propertyId) = 0;
    // AddPattern and Clone sit between AddProperty and the first property pair, so both must stay
    // declared.
    TAGGLEAN_UIA_UNUSED(AddPattern)
    TAGGLEAN_UIA_UNUSED(Clone)
    TAGGLEAN_UIA_UNUSED(get_TreeScope)
    virtual HRESULT STDMETHODCALLTYPE put_TreeScope(TreeScope scope) = 0;
    TAGGLEAN_UIA_UNUSED(get_TreeFilter)
    virtual HRESULT STDMETHODCALLTYPE put_TreeFilter(IUIAutomationCondition* filter) = 0;
    // Keeps put_AutomationElementMode last; nothing after it in the interface is declared.
    TAGGLEAN_UIA_UNUSED(get_AutomationElementMode)
    virtual HRESULT STDMETHODCALLTYPE put_AutomationElementMode(AutomationElementMode mode) = 0;
};

// Both methods are called: the length, then the elements by index from 0 to length - 1.
struct IUIAutomationElementArray : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Length(int* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IUIAutomationElement** element) = 0;
};

// Only the first slot is declared; the walks that follow it in the interface are left out and
// cannot be reached through this type.
struct IUIAutomationTreeWalker : public IUnknown {
    // The parent comes back through the second argument, and by COM's rule the caller owns that
    // reference and must release it.
    virtual HRESULT STDMETHODCALLTYPE GetParentElement(IUIAutomationElement* element, IUIAutomationElement** parent) = 0;
};

// Five unused slots come before FindAllBuildCache. After it, the current and cached property
// readers alternate with their Ex variants, which keep their slots.
struct IUIAutomationElement : public IUnknown {
    TAGGLEAN_UIA_UNUSED(SetFocus)
    TAGGLEAN_UIA_UNUSED(GetRuntimeId)
    TAGGLEAN_UIA_UNUSED(FindFirst)
    TAGGLEAN_UIA_UNUSED(FindAll)
    TAGGLEAN_UIA_UNUSED(FindFirstBuildCache)
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(TreeScope scope, IUIAutomationCondition* condition,
                                                        IUIAutomationCacheRequest* cacheRequest,
                                                        IUIAutomationElementArray** found) = 0;
    // Sits between FindAllBuildCache and GetCurrentPropertyValue, so removing it would shift every
    // later call by one slot.
    TAGGLEAN_UIA_UNUSED(BuildUpdatedCache)
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int propertyId, VARIANT* value) = 0;
    // The Ex variants take more parameters, but since they are never called, only their place in
    // the vtable matters.
    TAGGLEAN_UIA_UNUSED(GetCurrentPropertyValueEx)
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(int propertyId, VARIANT* value) = 0;
    TAGGLEAN_UIA_UNUSED(GetCachedPropertyValueEx)
    TAGGLEAN_UIA_UNUSED(GetCurrentPatternAs)
    TAGGLEAN_UIA_UNUSED(GetCachedPatternAs)
    TAGGLEAN_UIA_UNUSED(GetCurrentPattern)
    TAGGLEAN_UIA_UNUSED(GetCachedPattern)
    TAGGLEAN_UIA_UNUSED(GetCachedParent)
    TAGGLEAN_UIA_UNUSED(GetCachedChildren)
    virtual HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int* processId) = 0;
    // The current-property getters from here through get_CurrentItemStatus hold
    // get_CurrentBoundingRectangle at its documented position, the last slot declared for an
    // element.
    TAGGLEAN_UIA_UNUSED(get_CurrentControlType)
    TAGGLEAN_UIA_UNUSED(get_CurrentLocalizedControlType)
    TAGGLEAN_UIA_UNUSED(get_CurrentName)
    TAGGLEAN_UIA_UNUSED(get_CurrentAcceleratorKey)
    TAGGLEAN_UIA_UNUSED(get_CurrentAccessKey)
    TAGGLEAN_UIA_UNUSED(get_CurrentHasKeyboardFocus)
    TAGGLEAN_UIA_UNUSED(get_CurrentIsKeyboardFocusable)
    TAGGLEAN_UIA_UNUSED(get_CurrentIsEnabled)
    TAGGLEAN_UIA_UNUSED(get_CurrentAutomationId)
    TAGGLEAN_UIA_UNUSED(get_CurrentClassName)
    TAGGLEAN_UIA_UNUSED(get_CurrentHelpText)
    TAGGLEAN_UIA_UNUSED(get_CurrentCulture)
    TAGGLEAN_UIA_UNUSED(get_CurrentIsControlElement)
    TAGGLEAN_UIA_UNUSED(get_CurrentIsContentElement)
    TAGGLEAN_UIA_UNUSED(get_CurrentIsPassword)
    TAGGLEAN_UIA_UNUSED(get_CurrentNativeWindowHandle)
    TAGGLEAN_UIA_UNUSED(get_CurrentItemType)
    TAGGLEAN_UIA_UNUSED(get_CurrentIsOffscreen)
    TAGGLEAN_UIA_UNUSED(get_CurrentOrientation)
    TAGGLEAN_UIA_UNUSED(get_CurrentFrameworkId)
    TAGGLEAN_UIA_UNUSED(get_CurrentIsRequiredForForm)
    TAGGLEAN_UIA_UNUSED(get_CurrentItemStatus)
    virtual HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT* rect) = 0;
};

// The process-wide automation object from which elements, walkers, conditions and cache requests
// come. Every slot of the interface is declared, pure for the calls made and defaulted for the
// rest.
struct IUIAutomation : public IUnknown {
    TAGGLEAN_UIA_UNUSED(CompareElements)
    TAGGLEAN_UIA_UNUSED(CompareRuntimeIds)
    TAGGLEAN_UIA_UNUSED(GetRootElement)
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(void* window, IUIAutomationElement** element) = 0;
    // The point is passed by value, as the interface takes it, in screen coordinates.
    virtual HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT point, IUIAutomationElement** element) = 0;
    TAGGLEAN_UIA_UNUSED(GetFocusedElement)
    TAGGLEAN_UIA_UNUSED(GetRootElementBuildCache)
    TAGGLEAN_UIA_UNUSED(ElementFromHandleBuildCache)
    TAGGLEAN_UIA_UNUSED(ElementFromPointBuildCache)
    TAGGLEAN_UIA_UNUSED(GetFocusedElementBuildCache)
    TAGGLEAN_UIA_UNUSED(CreateTreeWalker)
    TAGGLEAN_UIA_UNUSED(get_ControlViewWalker)
    TAGGLEAN_UIA_UNUSED(get_ContentViewWalker)
    virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker(IUIAutomationTreeWalker** walker) = 0;
    // IUIAutomation2 derives from this interface, so every slot below is declared too.
    virtual HRESULT STDMETHODCALLTYPE get_RawViewCondition(IUIAutomationCondition** condition) = 0;
    // The control-view and content-view condition getters keep CreateCacheRequest at its slot.
    TAGGLEAN_UIA_UNUSED(get_ControlViewCondition)
    TAGGLEAN_UIA_UNUSED(get_ContentViewCondition)
    virtual HRESULT STDMETHODCALLTYPE CreateCacheRequest(IUIAutomationCacheRequest** request) = 0;
    // The condition every element meets; given as a search condition, it leaves the search
    // unfiltered.
    virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition(IUIAutomationCondition** condition) = 0;
    // Every slot from here to the end is unused. They are declared so that the slots of
    // IUIAutomation2 start where the real interface's do.
    TAGGLEAN_UIA_UNUSED(CreateFalseCondition)
    TAGGLEAN_UIA_UNUSED(CreatePropertyCondition)
    TAGGLEAN_UIA_UNUSED(CreatePropertyConditionEx)
    TAGGLEAN_UIA_UNUSED(CreateAndCondition)
    TAGGLEAN_UIA_UNUSED(CreateAndConditionFromArray)
    TAGGLEAN_UIA_UNUSED(CreateAndConditionFromNativeArray)
    TAGGLEAN_UIA_UNUSED(CreateOrCondition)
    TAGGLEAN_UIA_UNUSED(CreateOrConditionFromArray)
    TAGGLEAN_UIA_UNUSED(CreateOrConditionFromNativeArray)
    TAGGLEAN_UIA_UNUSED(CreateNotCondition)
    TAGGLEAN_UIA_UNUSED(AddAutomationEventHandler)
    TAGGLEAN_UIA_UNUSED(RemoveAutomationEventHandler)
    TAGGLEAN_UIA_UNUSED(AddPropertyChangedEventHandlerNativeArray)
    TAGGLEAN_UIA_UNUSED(AddPropertyChangedEventHandler)
    TAGGLEAN_UIA_UNUSED(RemovePropertyChangedEventHandler)
    TAGGLEAN_UIA_UNUSED(AddStructureChangedEventHandler)
    TAGGLEAN_UIA_UNUSED(RemoveStructureChangedEventHandler)
    TAGGLEAN_UIA_UNUSED(AddFocusChangedEventHandler)
    TAGGLEAN_UIA_UNUSED(RemoveFocusChangedEventHandler)
    TAGGLEAN_UIA_UNUSED(RemoveAllEventHandlers)
    TAGGLEAN_UIA_UNUSED(IntNativeArrayToSafeArray)
    TAGGLEAN_UIA_UNUSED(IntSafeArrayToNativeArray)
    TAGGLEAN_UIA_UNUSED(RectToVariant)
    TAGGLEAN_UIA_UNUSED(VariantToRect)
    TAGGLEAN_UIA_UNUSED(SafeArrayToRectNativeArray)
    TAGGLEAN_UIA_UNUSED(CreateProxyFactoryEntry)
    TAGGLEAN_UIA_UNUSED(get_ProxyFactoryMapping)
    TAGGLEAN_UIA_UNUSED(GetPropertyProgrammaticName)
    TAGGLEAN_UIA_UNUSED(GetPatternProgrammaticName)
    TAGGLEAN_UIA_UNUSED(PollForPotentialSupportedPatterns)
    TAGGLEAN_UIA_UNUSED(PollForPotentialSupportedProperties)
    TAGGLEAN_UIA_UNUSED(CheckNotSupported)
    TAGGLEAN_UIA_UNUSED(get_ReservedNotSupportedValue)
    TAGGLEAN_UIA_UNUSED(get_ReservedMixedAttributeValue)
    TAGGLEAN_UIA_UNUSED(ElementFromIAccessible)
    TAGGLEAN_UIA_UNUSED(ElementFromIAccessibleBuildCache)
};

// Single inheritance appends these slots after all of IUIAutomation's in the same vtable.
struct IUIAutomation2 : public IUIAutomation {
    TAGGLEAN_UIA_UNUSED(get_AutoSetFocus)
    TAGGLEAN_UIA_UNUSED(put_AutoSetFocus)
    TAGGLEAN_UIA_UNUSED(get_ConnectionTimeout)
    virtual HRESULT STDMETHODCALLTYPE put_ConnectionTimeout(DWORD milliseconds) = 0;
    // Takes milliseconds like put_ConnectionTimeout; the getter before it keeps the setter at its
    // slot.
    TAGGLEAN_UIA_UNUSED(get_TransactionTimeout)
    virtual HRESULT STDMETHODCALLTYPE put_TransactionTimeout(DWORD milliseconds) = 0;
};

#undef TAGGLEAN_UIA_UNUSED

// {E22AD333-B25F-460C-83D0-0581107395C9}
inline constexpr CLSID CLSID_TaggleanCUIAutomation8 = {0xE22AD333, 0xB25F, 0x460C, {0x83, 0xD0, 0x05, 0x81, 0x10, 0x73, 0x95, 0xC9}};
// {FF48DBA4-60EF-4201-AA87-54103EEF594E}
inline constexpr CLSID CLSID_TaggleanCUIAutomation = {0xFF48DBA4, 0x60EF, 0x4201, {0xAA, 0x87, 0x54, 0x10, 0x3E, 0xEF, 0x59, 0x4E}};
// {30CBE57D-D9D0-452A-AB13-7AC5AC4825EE}
inline constexpr IID IID_TaggleanIUIAutomation = {0x30CBE57D, 0xD9D0, 0x452A, {0xAB, 0x13, 0x7A, 0xC5, 0xAC, 0x48, 0x25, 0xEE}};
// {34723AFF-0C9D-49D0-9896-7AB52DF8CD8A}
inline constexpr IID IID_TaggleanIUIAutomation2 = {0x34723AFF, 0x0C9D, 0x49D0, {0x98, 0x96, 0x7A, 0xB5, 0x2D, 0xF8, 0xCD, 0x8A}};
