#pragma once
// A WebView2 completion or event handler whose Invoke calls a function: the COM object that the
// browser holds, reference-counted like any other.
#include <atomic>
#include <functional>
#include <utility>

#include <wrl/client.h>

#include "WebView2Declarations.h"

template <class Interface, class... Args>
class TWebView2Handler final : public Interface {
public:
    explicit TWebView2Handler(std::function<HRESULT(Args...)> invoke) : FInvoke(std::move(invoke)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(Interface))) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --FReferences;
        if (left == 0)
            delete this;
        return left;
    }
    // Nothing may unwind into the browser: a failure inside the handler ends there.
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
        try {
            return FInvoke(args...);
        } catch (...) {
            return E_FAIL;
        }
    }

private:
    std::atomic<ULONG> FReferences{1};
    std::function<HRESULT(Args...)> FInvoke;
};

template <class Interface, class... Args, class Function>
Microsoft::WRL::ComPtr<Interface> MakeWebView2Handler(Function function) {
    Microsoft::WRL::ComPtr<Interface> handler;
    handler.Attach(new TWebView2Handler<Interface, Args...>(std::move(function)));
    return handler;
}
