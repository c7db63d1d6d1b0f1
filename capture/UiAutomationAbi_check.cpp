// Compile-time check of our UI Automation declarations against the header that Debian's widl
// makes of Wine's uiautomationclient.idl: every method we declare has exactly that function type
// (result, each parameter, the calling convention of the 32-bit build). A wrong parameter type
// compiles, links, and corrupts the stack of the 32-bit build at the first call; here it fails
// the build. A test reads this file to see that no declared interface or method is left out.
#include <windows.h>

#include <tuple>
#include <type_traits>

#include <uiautomationclient.h>

#pragma push_macro("__CRT_UUID_DECL")
#undef __CRT_UUID_DECL
#define __CRT_UUID_DECL(...)
namespace ours {
#include "UiAutomationDeclarations.h"
}
#pragma pop_macro("__CRT_UUID_DECL")

namespace {

template <class T>
struct TReferenceType {
    using type = T;
};
template <class T>
struct TReferenceType<T*> {
    using type = typename TReferenceType<T>::type*;
};
#define TAGGLEAN_INTERFACE(name) \
    template <>                  \
    struct TReferenceType<ours::name> { using type = ::name; };

// Enumerations are distinct types on each side; their values are checked below.
template <>
struct TReferenceType<ours::TreeScope> { using type = ::TreeScope; };
template <>
struct TReferenceType<ours::AutomationElementMode> { using type = ::AutomationElementMode; };
#define TAGGLEAN_SAME_VALUE(name) static_cast<int>(ours::name) == static_cast<int>(::name)
static_assert(sizeof(ours::TreeScope) == sizeof(::TreeScope) && TAGGLEAN_SAME_VALUE(TreeScope_Element) &&
              TAGGLEAN_SAME_VALUE(TreeScope_Children) && TAGGLEAN_SAME_VALUE(TreeScope_Descendants));
static_assert(sizeof(ours::AutomationElementMode) == sizeof(::AutomationElementMode) &&
              TAGGLEAN_SAME_VALUE(AutomationElementMode_None) && TAGGLEAN_SAME_VALUE(AutomationElementMode_Full));

TAGGLEAN_INTERFACE(IUIAutomationCondition)
TAGGLEAN_INTERFACE(IUIAutomationCacheRequest)
TAGGLEAN_INTERFACE(IUIAutomationElementArray)
TAGGLEAN_INTERFACE(IUIAutomationTreeWalker)
TAGGLEAN_INTERFACE(IUIAutomationElement)
TAGGLEAN_INTERFACE(IUIAutomation)
TAGGLEAN_INTERFACE(IUIAutomation2)

// Only the COM calling convention matches: a method declared with another has no signature.
template <class Method>
struct TSignature;
template <class Class, class Result, class... Parameters>
struct TSignature<Result (STDMETHODCALLTYPE Class::*)(Parameters...)> {
    using Ours = std::tuple<typename TReferenceType<Result>::type, typename TReferenceType<Parameters>::type...>;
    using Reference = std::tuple<Result, Parameters...>;
};

#define TAGGLEAN_METHOD(interface, method)                                                                \
    static_assert(std::is_same_v<TSignature<decltype(&ours::interface::method)>::Ours,                    \
                                 TSignature<decltype(&::interface::method)>::Reference>,                  \
                  #interface "::" #method " differs from uiautomationclient.idl");

TAGGLEAN_METHOD(IUIAutomationCacheRequest, AddProperty)
TAGGLEAN_METHOD(IUIAutomationCacheRequest, put_TreeScope)
TAGGLEAN_METHOD(IUIAutomationCacheRequest, put_TreeFilter)
TAGGLEAN_METHOD(IUIAutomationCacheRequest, put_AutomationElementMode)
TAGGLEAN_METHOD(IUIAutomationElementArray, get_Length)
TAGGLEAN_METHOD(IUIAutomationElementArray, GetElement)
TAGGLEAN_METHOD(IUIAutomationTreeWalker, GetParentElement)
TAGGLEAN_METHOD(IUIAutomationElement, FindAllBuildCache)
TAGGLEAN_METHOD(IUIAutomationElement, GetCurrentPropertyValue)
TAGGLEAN_METHOD(IUIAutomationElement, GetCachedPropertyValue)
TAGGLEAN_METHOD(IUIAutomationElement, get_CurrentProcessId)
TAGGLEAN_METHOD(IUIAutomationElement, get_CurrentBoundingRectangle)
TAGGLEAN_METHOD(IUIAutomation, ElementFromHandle)
TAGGLEAN_METHOD(IUIAutomation, ElementFromPoint)
TAGGLEAN_METHOD(IUIAutomation, get_RawViewWalker)
TAGGLEAN_METHOD(IUIAutomation, get_RawViewCondition)
TAGGLEAN_METHOD(IUIAutomation, CreateCacheRequest)
TAGGLEAN_METHOD(IUIAutomation, CreateTrueCondition)
TAGGLEAN_METHOD(IUIAutomation2, put_ConnectionTimeout)
TAGGLEAN_METHOD(IUIAutomation2, put_TransactionTimeout)

}  // namespace
