/*
 * Carries results from the reader thread to the creating thread: each result's pointer rides in a
 * message posted to a message-only window, whose procedure takes ownership back and calls the
 * handler there. Queued results are freed by DiscardPending, which the destructor runs before the
 * window goes.
 */
#include "PickResultDelivery.h"

#include "MessageWindow.h"
#include "Win32Check.h"

namespace {

constexpr wchar_t DeliveryClassName[] = L"TaggleanPickResultDelivery";
constexpr UINT WM_PICK_RESULT = WM_APP + 0x100;  // lParam: a TPickResult the receiver owns

}  // namespace

TPickWindowDelivery::TPickWindowDelivery(TPickResultEvent onResult) : FOnResult(std::move(onResult)) {
    FWindow = CheckLastError(CreateMessageWindow(DeliveryClassName, WindowProc, this));
}

TPickWindowDelivery::~TPickWindowDelivery() {
    DiscardPending();
    DestroyWindow(FWindow);
}

void TPickWindowDelivery::Post(std::unique_ptr<TPickResult> result) {
    // Ownership passes to the queue only if the post succeeds; otherwise the unique_ptr still
    // frees the result here.
    if (PostMessageW(FWindow, WM_PICK_RESULT, 0, reinterpret_cast<LPARAM>(result.get()))) result.release();
}

void TPickWindowDelivery::DiscardPending() {
    MSG message;
    // Removes only this window's result messages, so other queued messages stay.
    while (PeekMessageW(&message, FWindow, WM_PICK_RESULT, WM_PICK_RESULT, PM_REMOVE))
        delete reinterpret_cast<TPickResult*>(message.lParam);
}

LRESULT CALLBACK TPickWindowDelivery::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PICK_RESULT) return DefWindowProcW(window, message, wParam, lParam);
    std::unique_ptr<TPickResult> result(reinterpret_cast<TPickResult*>(lParam));
    auto* delivery = reinterpret_cast<TPickWindowDelivery*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Without a handler the result is freed here, on the main thread.
    if (delivery && delivery->FOnResult) {
        try {
            delivery->FOnResult(std::move(result));
        } catch (...) {
            // Nothing leaves a window procedure.
        }
    }
    return 0;
}
