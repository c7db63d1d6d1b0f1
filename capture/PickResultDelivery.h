#pragma once
// Delivers results to the thread that created it (the main thread) through a message-only
// window: each result is a posted message, so the handler runs inside that thread's message loop.
#include <windows.h>

#include "PickReaderThread.h"

class TPickWindowDelivery : public TPickDelivery {
public:
    // On the main thread.
    explicit TPickWindowDelivery(TPickResultEvent onResult);
    ~TPickWindowDelivery() override;
    TPickWindowDelivery(const TPickWindowDelivery&) = delete;
    TPickWindowDelivery& operator=(const TPickWindowDelivery&) = delete;

    void Post(std::unique_ptr<TPickResult> result) override;
    void DiscardPending() override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    TPickResultEvent FOnResult;
    HWND FWindow = nullptr;
};
