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

TAGGLEAN_METHOD(IUIAutomationTreeWalker, GetParentElement)
TAGGLEAN_METHOD(IUIAutomationElement, GetCurrentPropertyValue)
TAGGLEAN_METHOD(IUIAutomationElement, get_CurrentProcessId)
TAGGLEAN_METHOD(IUIAutomationElement, get_CurrentBoundingRectangle)
TAGGLEAN_METHOD(IUIAutomation, ElementFromPoint)
TAGGLEAN_METHOD(IUIAutomation, get_RawViewWalker)
TAGGLEAN_METHOD(IUIAutomation2, put_ConnectionTimeout)
TAGGLEAN_METHOD(IUIAutomation2, put_TransactionTimeout)

}  // namespace
