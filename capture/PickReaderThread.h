#pragma once
// The one worker thread that runs every read. The main thread hands it requests (one slot per
// kind, the latest wins); results go back to the main thread as queued calls of the handler.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "PickResult.h"

// Called on the main thread; the handler owns the result.
using TPickResultEvent = std::function<void(std::unique_ptr<TPickResult> result)>;

// What the thread reads with: TPickTextReader on Windows, a fake in tests.
class TPickReaderInterface {
public:
    virtual ~TPickReaderInterface() = default;
    virtual std::unique_ptr<TPickResult> Read(TPickKind kind, TPickPoint point, bool other) = 0;
    virtual void SetChars(std::u16string_view exePath, TZeroWidthCharacters chars) = 0;
    // Every text of a top-level window (a handle widened to 64 bits); point is where the user
    // asked, for the notice. Readers that cannot reveal find nothing.
    virtual std::unique_ptr<TPickResult> Reveal(std::uint64_t window, TPickPoint point) {
        (void)window;
        auto result = std::make_unique<TPickResult>(pkReveal, point, false);
        result->Reason = prNothing;
        return result;
    }
};

// Creates the reader on the reader thread (so its windows and COM apartment belong there); may
// raise, which ends the thread.
using TPickReaderFactory = std::function<std::unique_ptr<TPickReaderInterface>()>;

// Carries results to the main thread without waiting.
class TPickDelivery {
public:
    virtual ~TPickDelivery() = default;
    // Reader thread: queue a call of the handler with result on the main thread.
    virtual void Post(std::unique_ptr<TPickResult> result) = 0;
    // Main thread, once the reader thread has ended: free the results not yet delivered.
    virtual void DiscardPending() = 0;
};

// An automatically reset event: the reader thread sleeps on it until there is work.
class TPickSignal {
public:
    virtual ~TPickSignal() = default;
    virtual void Set() = 0;
    // Returns once the signal is set, and resets it.
    virtual void Wait() = 0;
};

// The portable signal: a condition variable.
class TPickConditionSignal : public TPickSignal {
public:
    void Set() override;
    void Wait() override;

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FSet = false;
};

class TPickReaderThread {
public:
#ifdef _WIN32
    // Reads with a TPickTextReader and delivers through the calling (main) thread's messages.
    explicit TPickReaderThread(TPickResultEvent onResult);
#endif
    // Without a signal, the thread sleeps on a TPickConditionSignal.
    TPickReaderThread(TPickReaderFactory createReader, std::unique_ptr<TPickDelivery> delivery,
                      std::unique_ptr<TPickSignal> signal = nullptr);
    // Finishes a read in progress, then drops the results that were not delivered yet.
    ~TPickReaderThread();
    TPickReaderThread(const TPickReaderThread&) = delete;
    TPickReaderThread& operator=(const TPickReaderThread&) = delete;

    // Main thread; returns at once.
    void Request(TPickKind kind, TPickPoint point, bool other);
    // Main thread; returns at once. A click still goes first; a newer reveal replaces one not yet begun.
    void RequestReveal(std::uint64_t window, TPickPoint point);
    // Any thread, also before the reader exists.
    void SetChars(std::u16string_view exePath, TZeroWidthCharacters chars);

private:
    void Execute();
    bool Terminated() const { return FTerminated.load(); }
    void Terminate();

    TPickReaderFactory FCreateReader;
    std::unique_ptr<TPickDelivery> FDelivery;

    // FLock comes before the reader's own character-set lock whenever both are taken.
    std::mutex FLock;
    TPickReaderInterface* FReader = nullptr;
    std::map<std::u16string, TZeroWidthCharacters> FCharsPending;
    bool FHasMove = false;
    bool FHasClick = false;
    TPickPoint FMovePoint;
    TPickPoint FClickPoint;
    bool FClickOther = false;
    bool FHasReveal = false;
    std::uint64_t FRevealWindow = 0;
    TPickPoint FRevealPoint;

    std::unique_ptr<TPickSignal> FSignal;

    std::atomic<bool> FTerminated{false};
    std::thread FThread;
};
