/*
 * Runs pick reads on one worker thread that owns the reader, so callers only record a request and
 * return. Request and RequestReveal store the latest point of each kind under FLock and wake the
 * worker through the signal. The worker takes one request at a time and posts each answer to the
 * delivery. SetChars goes to the live reader, or waits in FCharsPending until Execute creates one.
 */
#include "PickReaderThread.h"

void TPickConditionSignal::Set() {
    {
        std::lock_guard lock(FLock);
        FSet = true;
    }
    // Notifying after the lock is released lets the woken thread take the lock at once.
    FChanged.notify_one();
}

void TPickConditionSignal::Wait() {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FSet; });
    // Clearing on wake makes this an auto-reset signal. Several Sets before one Wait give a single
    // wake, which is enough because the worker drains every pending request on each wake.
    FSet = false;
}

TPickReaderThread::TPickReaderThread(TPickReaderFactory createReader, std::unique_ptr<TPickDelivery> delivery,
                                     std::unique_ptr<TPickSignal> signal)
    : FCreateReader(std::move(createReader)),
      FDelivery(std::move(delivery)),
      FSignal(signal ? std::move(signal) : std::make_unique<TPickConditionSignal>()) {
    FThread = std::thread([this] { Execute(); });
}

TPickReaderThread::~TPickReaderThread() {
    Terminate();
    FThread.join();
    // After the join no further Post can happen, so anything still pending in the delivery is
    // discarded.
    FDelivery->DiscardPending();
}

void TPickReaderThread::Request(TPickKind kind, TPickPoint point, bool other) {
    {
        std::lock_guard lock(FLock);
        // A new request of the same kind replaces an unread one, so only the latest click and the
        // latest move are read.
        if (kind == pkClick) {
            FHasClick = true;
            FClickPoint = point;
            FClickOther = other;
        } else {
            FHasMove = true;
            FMovePoint = point;
        }
    }
    FSignal->Set();
}

void TPickReaderThread::RequestReveal(std::uint64_t window, TPickPoint point) {
    {
        std::lock_guard lock(FLock);
        FHasReveal = true;
        FRevealWindow = window;
        FRevealPoint = point;
    }
    FSignal->Set();
}

void TPickReaderThread::SetChars(std::u16string_view exePath, TZeroWidthCharacters chars) {
    std::lock_guard lock(FLock);
    if (FReader)
        FReader->SetChars(exePath, chars);
    else
        FCharsPending[std::u16string(exePath)] = chars;
}

void TPickReaderThread::Terminate() {
    FTerminated = true;
    FSignal->Set();
}

void TPickReaderThread::Execute() {
    std::unique_ptr<TPickReaderInterface> reader;
    try {
        std::lock_guard lock(FLock);
        reader = FCreateReader();
        // Pending character sets are applied under the same lock that SetChars takes, so none is
        // lost between creating the reader and publishing FReader.
        for (const auto& [exePath, chars] : FCharsPending) reader->SetChars(exePath, chars);
        FCharsPending.clear();
        FReader = reader.get();
    } catch (...) {
        // Without a reader the thread ends; requests are still accepted and never answered.
        return;
    }

    while (!Terminated()) {
        FSignal->Wait();
        while (!Terminated()) {
            TPickKind kind;
            TPickPoint point;
            bool other = false;
            std::uint64_t window = 0;
            {
                std::lock_guard lock(FLock);
                // A click is taken first, then a reveal, then a move.
                if (FHasClick) {
                    kind = pkClick;
                    point = FClickPoint;
                    other = FClickOther;
                    FHasClick = false;
                } else if (FHasReveal) {
                    kind = pkReveal;
                    point = FRevealPoint;
                    window = FRevealWindow;
                    FHasReveal = false;
                } else if (FHasMove) {
                    kind = pkMove;
                    point = FMovePoint;
                    FHasMove = false;
                } else {
                    break;
                }
            }
            // The read runs outside the lock, so new requests can be stored while it runs.
            FDelivery->Post(kind == pkReveal ? reader->Reveal(window, point) : reader->Read(kind, point, other));
        }
    }

    {
        std::lock_guard lock(FLock);
        // FReader is cleared under the lock before the reader is destroyed, so a concurrent
        // SetChars stores into FCharsPending instead of reaching a destroyed reader.
        FReader = nullptr;
    }
    reader.reset();
}
