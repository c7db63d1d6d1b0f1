/*
 * Checks that posted results reach the handler on the thread that created the delivery, that
 * discarded or handler-less results are freed, and that a real reader thread reports a point over
 * this process's own window as its own. Replacing the global new and delete lets the tests count
 * live blocks, so a result left neither delivered nor freed shows as a rise in LiveBlocks.
 */
#include "PickResultDelivery.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {
// Blocks of this test program not yet freed: a result that is neither delivered nor freed stays.
std::atomic<long> LiveBlocks{0};
}  // namespace

void* operator new(std::size_t size) {
    // A zero-size request still asks malloc for one byte, so it gets a real block to count.
    if (void* block = std::malloc(size ? size : 1)) {
        ++LiveBlocks;
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    if (!block)
        return;
    --LiveBlocks;
    std::free(block);
}

// Sized delete forwards to the counting delete so each free is counted once.
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

TEST(PickResultDelivery, ResultsReachTheHandlerOnTheCreatingThread) {
    std::vector<TPickPoint> delivered;
    DWORD mainThread = GetCurrentThreadId();
    DWORD handlerThread = 0;
    TPickWindowDelivery delivery([&](std::unique_ptr<TPickResult> result) {
        handlerThread = GetCurrentThreadId();
        delivered.push_back(result->Point());
    });
    std::thread reader([&] {
        delivery.Post(std::make_unique<TPickResult>(pkMove, TPickPoint{1, 2}, false));
        delivery.Post(std::make_unique<TPickResult>(pkClick, TPickPoint{3, 4}, true));
    });
    reader.join();
    // The reader thread has joined, so both posts are queued; pumping here runs the handler on
    // this thread, in posting order.
    PumpMessages();
    EXPECT_EQ(handlerThread, mainThread);
    EXPECT_EQ(delivered, (std::vector<TPickPoint>{{1, 2}, {3, 4}}));
}

TEST(PickResultDelivery, PendingResultsAreFreedUndeliveredAndWithoutAHandler) {
    int calls = 0;
    TPickWindowDelivery delivery([&](std::unique_ptr<TPickResult>) { ++calls; });
    long before = LiveBlocks;
    delivery.Post(std::make_unique<TPickResult>(pkMove, TPickPoint{1, 2}, false));
    EXPECT_GT(LiveBlocks, before) << "the posted result waits in the queue";
    delivery.DiscardPending();
    EXPECT_EQ(LiveBlocks, before) << "a discarded result is freed";
    PumpMessages();
    EXPECT_EQ(calls, 0);

    // With a null handler the window procedure frees the result itself on arrival.
    TPickWindowDelivery withoutHandler(nullptr);
    before = LiveBlocks;
    withoutHandler.Post(std::make_unique<TPickResult>(pkMove, TPickPoint{1, 2}, false));
    EXPECT_GT(LiveBlocks, before);
    PumpMessages();
    EXPECT_EQ(LiveBlocks, before) << "a result without a handler is freed when it arrives";
}

TEST(PickReaderThread, ReadsAPointOverItsOwnWindowAsOwn) {
    HWND own = CreateWindowExW(WS_EX_TOPMOST, L"BUTTON", L"Own", WS_POPUP | WS_VISIBLE, 400, 400, 100, 50, nullptr,
                               nullptr, nullptr, nullptr);
    std::unique_ptr<TPickResult> received;
    {
        TPickReaderThread thread([&](std::unique_ptr<TPickResult> result) { received = std::move(result); });
        // Other is true here and must come back unchanged in the result.
        thread.Request(pkClick, {450, 425}, true);
        DWORD started = GetTickCount();
        // Polls for up to ten seconds, pumping messages so the delivery window can hand over the
        // result.
        while (!received && GetTickCount() - started < 10000) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            PumpMessages();
        }
    }
    DestroyWindow(own);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Reason, prOwn);
    EXPECT_EQ(received->ProcessId, GetCurrentProcessId());
    EXPECT_TRUE(received->Other());
    EXPECT_EQ(received->Kind(), pkClick);
}

}  // namespace
