// Compile-time check of our WebView2 declarations against Microsoft's WebView2.h: every method we
// declare has exactly the SDK's function type (result, each parameter, the calling convention of
// the 32-bit build), and every enumerator we declare has the SDK's value. A wrong parameter type
// compiles and links, and then corrupts the stack of the 32-bit build at the first call; here it
// fails the build. Built only when the SDK is there; a test reads this file to see that no
// declared interface, method or enumerator is left out.
#include <windows.h>

#include <tuple>
#include <type_traits>

#include "WebView2.h"

// Ours in a namespace of their own beside Microsoft's; the IIDs are compared by the IDL test.
#pragma push_macro("__CRT_UUID_DECL")
#undef __CRT_UUID_DECL
#define __CRT_UUID_DECL(...)
namespace ours {
#include "WebView2Declarations.h"
}
#pragma pop_macro("__CRT_UUID_DECL")

namespace {

// Our type as the SDK names it: each declared interface and enumeration maps to the SDK's.
template <class T>
struct TSdkType {
    using type = T;
};
template <class T>
struct TSdkType<T*> {
    using type = typename TSdkType<T>::type*;
};
template <class T>
struct TSdkType<const T> {
    using type = const typename TSdkType<T>::type;
};
#define TAGGLEAN_SDK_TYPE(name) \
    template <>                 \
    struct TSdkType<ours::name> { using type = ::name; };

#define TAGGLEAN_INTERFACE(name) TAGGLEAN_SDK_TYPE(name)
#define TAGGLEAN_ENUM(name) TAGGLEAN_SDK_TYPE(name)
TAGGLEAN_INTERFACE(ICoreWebView2Settings)
TAGGLEAN_INTERFACE(ICoreWebView2WebMessageReceivedEventHandler)
TAGGLEAN_INTERFACE(ICoreWebView2NewWindowRequestedEventHandler)
TAGGLEAN_INTERFACE(ICoreWebView2DocumentTitleChangedEventHandler)
TAGGLEAN_INTERFACE(ICoreWebView2NavigationStartingEventHandler)
TAGGLEAN_INTERFACE(ICoreWebView2ContentLoadingEventHandler)
TAGGLEAN_INTERFACE(ICoreWebView2ProcessFailedEventHandler)
TAGGLEAN_INTERFACE(ICoreWebView2)
TAGGLEAN_INTERFACE(ICoreWebView2WebMessageReceivedEventArgs)
TAGGLEAN_INTERFACE(ICoreWebView2NewWindowRequestedEventArgs)
TAGGLEAN_INTERFACE(ICoreWebView2NavigationStartingEventArgs)
TAGGLEAN_INTERFACE(ICoreWebView2ContentLoadingEventArgs)
TAGGLEAN_INTERFACE(ICoreWebView2ProcessFailedEventArgs)
TAGGLEAN_INTERFACE(ICoreWebView2Controller)
TAGGLEAN_INTERFACE(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler)
TAGGLEAN_INTERFACE(ICoreWebView2Environment)
TAGGLEAN_INTERFACE(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler)
TAGGLEAN_ENUM(COREWEBVIEW2_MOVE_FOCUS_REASON)
TAGGLEAN_ENUM(COREWEBVIEW2_PROCESS_FAILED_KIND)

// A COM method's result and parameters; only the COM calling convention matches, so a method
// declared with another one has no signature here and fails to compile.
template <class Method>
struct TSignature;
template <class Class, class Result, class... Parameters>
struct TSignature<Result (STDMETHODCALLTYPE Class::*)(Parameters...)> {
    using Ours = std::tuple<typename TSdkType<Result>::type, typename TSdkType<Parameters>::type...>;
    using Sdk = std::tuple<Result, Parameters...>;
};

template <class OurMethod, class SdkMethod>
constexpr bool SameMethod = std::is_same_v<typename TSignature<OurMethod>::Ours, typename TSignature<SdkMethod>::Sdk>;

#define TAGGLEAN_METHOD(interface, method)                                                      \
    static_assert(SameMethod<decltype(&ours::interface::method), decltype(&::interface::method)>, \
                  #interface "::" #method " differs from the SDK's");

TAGGLEAN_METHOD(ICoreWebView2Settings, put_IsStatusBarEnabled)
TAGGLEAN_METHOD(ICoreWebView2Settings, put_AreDevToolsEnabled)
TAGGLEAN_METHOD(ICoreWebView2WebMessageReceivedEventHandler, Invoke)
TAGGLEAN_METHOD(ICoreWebView2NewWindowRequestedEventHandler, Invoke)
TAGGLEAN_METHOD(ICoreWebView2DocumentTitleChangedEventHandler, Invoke)
TAGGLEAN_METHOD(ICoreWebView2NavigationStartingEventHandler, Invoke)
TAGGLEAN_METHOD(ICoreWebView2ContentLoadingEventHandler, Invoke)
TAGGLEAN_METHOD(ICoreWebView2ProcessFailedEventHandler, Invoke)
TAGGLEAN_METHOD(ICoreWebView2, get_Settings)
TAGGLEAN_METHOD(ICoreWebView2, Navigate)
TAGGLEAN_METHOD(ICoreWebView2, add_NavigationStarting)
TAGGLEAN_METHOD(ICoreWebView2, add_ContentLoading)
TAGGLEAN_METHOD(ICoreWebView2, add_ProcessFailed)
TAGGLEAN_METHOD(ICoreWebView2, PostWebMessageAsJson)
TAGGLEAN_METHOD(ICoreWebView2, add_WebMessageReceived)
TAGGLEAN_METHOD(ICoreWebView2, add_NewWindowRequested)
TAGGLEAN_METHOD(ICoreWebView2, add_DocumentTitleChanged)
TAGGLEAN_METHOD(ICoreWebView2, get_DocumentTitle)
TAGGLEAN_METHOD(ICoreWebView2WebMessageReceivedEventArgs, get_Source)
TAGGLEAN_METHOD(ICoreWebView2WebMessageReceivedEventArgs, get_WebMessageAsJson)
TAGGLEAN_METHOD(ICoreWebView2NewWindowRequestedEventArgs, get_Uri)
TAGGLEAN_METHOD(ICoreWebView2NewWindowRequestedEventArgs, put_Handled)
TAGGLEAN_METHOD(ICoreWebView2NewWindowRequestedEventArgs, get_IsUserInitiated)
TAGGLEAN_METHOD(ICoreWebView2NavigationStartingEventArgs, get_Uri)
TAGGLEAN_METHOD(ICoreWebView2NavigationStartingEventArgs, get_NavigationId)
TAGGLEAN_METHOD(ICoreWebView2ContentLoadingEventArgs, get_NavigationId)
TAGGLEAN_METHOD(ICoreWebView2ProcessFailedEventArgs, get_ProcessFailedKind)
TAGGLEAN_METHOD(ICoreWebView2Controller, put_IsVisible)
TAGGLEAN_METHOD(ICoreWebView2Controller, put_Bounds)
TAGGLEAN_METHOD(ICoreWebView2Controller, MoveFocus)
TAGGLEAN_METHOD(ICoreWebView2Controller, NotifyParentWindowPositionChanged)
TAGGLEAN_METHOD(ICoreWebView2Controller, Close)
TAGGLEAN_METHOD(ICoreWebView2Controller, get_CoreWebView2)
TAGGLEAN_METHOD(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, Invoke)
TAGGLEAN_METHOD(ICoreWebView2Environment, CreateCoreWebView2Controller)
TAGGLEAN_METHOD(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, Invoke)

#define TAGGLEAN_ENUMERATOR(name)                                                                          \
    static_assert(static_cast<long long>(ours::name) == static_cast<long long>(::name), #name " differs"); \
    static_assert(sizeof(ours::name) == sizeof(::name), #name " has another size");

TAGGLEAN_ENUMERATOR(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC)
TAGGLEAN_ENUMERATOR(COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT)
TAGGLEAN_ENUMERATOR(COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS)
TAGGLEAN_ENUMERATOR(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED)
TAGGLEAN_ENUMERATOR(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED)
TAGGLEAN_ENUMERATOR(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE)
TAGGLEAN_ENUMERATOR(COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED)

// The loader's export that we call by our own pointer type. The other one takes the environment
// options, which we always pass as null and keep opaque (IUnknown*).
static_assert(std::is_same_v<ours::TGetAvailableCoreWebView2BrowserVersionString,
                             decltype(&::GetAvailableCoreWebView2BrowserVersionString)>,
              "GetAvailableCoreWebView2BrowserVersionString differs from the SDK's");

}  // namespace
