#include "PickReaderThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "PickCharsTable.h"

namespace {

using namespace std::chrono_literals;
constexpr auto Bound = 10s;

struct ReadRecord {
    TPickKind Kind;
    TPickPoint Point;
    bool Other;
    TZeroWidthCharacters Chars;
    friend bool operator==(const ReadRecord&, const ReadRecord&) = default;
};

// Shared between the test (the main thread) and the fake reader on the reader thread.
struct Probe {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Blocked = false;
    int Entered = 0;
    std::vector<ReadRecord> Reads;
    std::vector<std::unique_ptr<TPickResult>> Delivered;
    std::vector<std::string> Events;  // "post" and "discard", in order
    int Discarded = 0;
    int Signals = 0;  // how often the thread's signal was set

    template <class Predicate>
    bool WaitFor(Predicate predicate) {
        std::unique_lock lock(Lock);
        return Changed.wait_for(lock, Bound, predicate);
    }
    void SetBlocked(bool blocked) {
        {
            std::lock_guard lock(Lock);
            Blocked = blocked;
        }
        Changed.notify_all();
    }
};

class FakeReader : public TPickReaderInterface {
public:
    explicit FakeReader(Probe& probe) : FProbe(probe) {}
    std::unique_ptr<TPickResult> Read(TPickKind kind, TPickPoint point, bool other) override {
        std::unique_lock lock(FProbe.Lock);
        ++FProbe.Entered;
        FProbe.Changed.notify_all();
        FProbe.Changed.wait(lock, [this] { return !FProbe.Blocked; });
        FProbe.Reads.push_back({kind, point, other, FChars.GetChars(u"C:\\App.exe")});
        return std::make_unique<TPickResult>(kind, point, other);
    }
    void SetChars(std::u16string_view exePath, TZeroWidthCharacters chars) override { FChars.SetChars(exePath, chars); }
    std::unique_ptr<TPickResult> Reveal(std::uint64_t window, TPickPoint point) override {
        std::lock_guard lock(FProbe.Lock);
        // The window handle travels in the point's Y, so the record shows which reveal ran.
        FProbe.Reads.push_back({pkReveal, {point.X, static_cast<std::int32_t>(window)}, false, 0});
        return std::make_unique<TPickResult>(pkReveal, point, false);
    }

private:
    Probe& FProbe;
    TPickCharsTable FChars;
};

class FakeDelivery : public TPickDelivery {
public:
    explicit FakeDelivery(Probe& probe) : FProbe(probe) {}
    void Post(std::unique_ptr<TPickResult> result) override {
        {
            std::lock_guard lock(FProbe.Lock);
            FProbe.Events.push_back("post");
            FPending.push_back(std::move(result));
            // In the fake, delivery happens at once; the pending copy models the main thread's queue.
            FProbe.Delivered.push_back(std::make_unique<TPickResult>(*FPending.back()));
        }
        FProbe.Changed.notify_all();
    }
    void DiscardPending() override {
        std::lock_guard lock(FProbe.Lock);
        FProbe.Events.push_back("discard");
        FProbe.Discarded += static_cast<int>(FPending.size());
        FPending.clear();
    }

private:
    Probe& FProbe;
    std::vector<std::unique_ptr<TPickResult>> FPending;
};

// The portable signal, which also counts in the probe how often it was set: a set with no request
// made is the destructor's termination.
class CountingSignal : public TPickSignal {
public:
    explicit CountingSignal(Probe& probe) : FProbe(probe) {}
    void Set() override {
        {
            std::lock_guard lock(FProbe.Lock);
            ++FProbe.Signals;
        }
        FProbe.Changed.notify_all();
        FSignal.Set();
    }
    void Wait() override { FSignal.Wait(); }

private:
    Probe& FProbe;
    TPickConditionSignal FSignal;
};

class PickReaderThreadTest : public testing::Test {
protected:
    std::unique_ptr<TPickReaderThread> Start() {
        return std::make_unique<TPickReaderThread>([this] { return std::make_unique<FakeReader>(P); },
                                                   std::make_unique<FakeDelivery>(P), std::make_unique<CountingSignal>(P));
    }
    // Starts one read of `first` and keeps it in progress.
    void HoldReadOf(TPickReaderThread& thread, TPickPoint first) {
        P.SetBlocked(true);
        thread.Request(pkMove, first, false);
        ASSERT_TRUE(P.WaitFor([&] { return P.Entered == 1; }));
    }
    std::vector<ReadRecord> FinishReads(size_t count) {
        P.SetBlocked(false);
        EXPECT_TRUE(P.WaitFor([&] { return P.Reads.size() >= count; }));
        std::lock_guard lock(P.Lock);
        return P.Reads;
    }
    Probe P;
};

TEST_F(PickReaderThreadTest, MovesDuringAReadCoalesceToTheLast) {
    auto thread = Start();
    HoldReadOf(*thread, {0, 0});
    for (int i = 1; i <= 10; ++i) thread->Request(pkMove, {i, -i}, true);
    FinishReads(2);
    thread.reset();  // joins, so any further read would have happened by now
    EXPECT_EQ(P.Reads, (std::vector<ReadRecord>{{pkMove, {0, 0}, false, DefaultZeroWidthCharacters},
                                                {pkMove, {10, -10}, false, DefaultZeroWidthCharacters}}));
}

TEST_F(PickReaderThreadTest, ClicksGoBeforeMovesAndTheLastClickWins) {
    auto thread = Start();
    HoldReadOf(*thread, {0, 0});
    thread->Request(pkMove, {1, 1}, false);
    thread->Request(pkClick, {2, 2}, false);
    thread->Request(pkClick, {3, 3}, true);
    FinishReads(3);
    thread.reset();
    EXPECT_EQ(P.Reads, (std::vector<ReadRecord>{{pkMove, {0, 0}, false, DefaultZeroWidthCharacters},
                                                {pkClick, {3, 3}, true, DefaultZeroWidthCharacters},
                                                {pkMove, {1, 1}, false, DefaultZeroWidthCharacters}}));
    ASSERT_EQ(P.Delivered.size(), 3u);
    EXPECT_EQ(P.Delivered[1]->Kind(), pkClick);
    EXPECT_TRUE(P.Delivered[1]->Other());
}

TEST_F(PickReaderThreadTest, ARevealGoesAfterClicksAndBeforeMovesAndTheLastWins) {
    auto thread = Start();
    HoldReadOf(*thread, {0, 0});
    thread->Request(pkMove, {1, 1}, false);
    thread->RequestReveal(41, {5, 5});
    thread->RequestReveal(42, {6, 6});
    thread->Request(pkClick, {2, 2}, false);
    FinishReads(4);
    thread.reset();
    EXPECT_EQ(P.Reads, (std::vector<ReadRecord>{{pkMove, {0, 0}, false, DefaultZeroWidthCharacters},
                                                {pkClick, {2, 2}, false, DefaultZeroWidthCharacters},
                                                {pkReveal, {6, 42}, false, 0},
                                                {pkMove, {1, 1}, false, DefaultZeroWidthCharacters}}));
    ASSERT_EQ(P.Delivered.size(), 4u);
    EXPECT_EQ(P.Delivered[2]->Kind(), pkReveal);
}

TEST_F(PickReaderThreadTest, RequestsDuringReadsAreNeverLost) {
    auto thread = Start();
    thread->Request(pkMove, {0, 0}, false);
    ASSERT_TRUE(P.WaitFor([&] { return !P.Reads.empty(); }));  // the reader runs: requests now race with reads
    constexpr int Count = 20000;
    for (int i = 1; i <= Count; ++i) {
        thread->Request(i % 2 ? pkMove : pkClick, {i, 0}, i % 3 == 0);
        if (i % 100 == 0) thread->SetChars(u"C:\\App.exe", 0x0F);
    }
    // The last of each kind is always read, however the reads and requests interleaved.
    auto readLast = [&](TPickKind kind, int x) {
        for (const auto& read : P.Reads)
            if (read.Kind == kind && read.Point.X == x) return true;
        return false;
    };
    ASSERT_TRUE(P.WaitFor([&] { return readLast(pkMove, Count - 1) && readLast(pkClick, Count); }));
    thread.reset();
    EXPECT_LE(P.Reads.size(), static_cast<size_t>(Count) + 1);
    for (const auto& read : P.Reads) {
        if (read.Kind == pkMove) {
            EXPECT_FALSE(read.Other);
        }
    }
}

TEST_F(PickReaderThreadTest, CharsGivenBeforeAndAfterTheReaderExistsReachTheReads) {
    auto started = Start();
    auto& thread = *started;
    // Right after the start the reader usually does not exist yet: the set waits in the pending
    // list; if the thread was quicker, it goes to the reader directly. Either way the read sees it.
    thread.SetChars(u"c:\\APP.EXE", 0x0F);
    thread.Request(pkClick, {1, 1}, false);
    ASSERT_TRUE(P.WaitFor([&] { return P.Reads.size() == 1; }));
    thread.SetChars(u"C:\\app.exe", 0xF0);
    thread.Request(pkClick, {2, 2}, false);
    ASSERT_TRUE(P.WaitFor([&] { return P.Reads.size() == 2; }));
    EXPECT_EQ(P.Reads[0].Chars, 0x0F);
    EXPECT_EQ(P.Reads[1].Chars, 0xF0);
}

TEST_F(PickReaderThreadTest, DestroyFinishesTheReadThenDiscardsUndeliveredResults) {
    auto thread = Start();
    HoldReadOf(*thread, {5, 5});
    const int requested = P.Signals;
    std::thread destroyer([&] { thread.reset(); });
    // The destructor has terminated the thread while the read still runs; it must wait for that
    // read, so only now is the read released.
    EXPECT_TRUE(P.WaitFor([&] { return P.Signals > requested; }));
    {
        std::lock_guard lock(P.Lock);
        EXPECT_TRUE(P.Events.empty()) << "nothing was posted or discarded before the read ended";
    }
    P.SetBlocked(false);
    destroyer.join();
    EXPECT_EQ(P.Reads.size(), 1u);
    EXPECT_EQ(P.Events, (std::vector<std::string>{"post", "discard"}));
    EXPECT_EQ(P.Discarded, 1);
}

TEST_F(PickReaderThreadTest, WithoutAReaderRequestsAreAcceptedAndDestroyStillWorks) {
    auto thread = std::make_unique<TPickReaderThread>(
        []() -> std::unique_ptr<TPickReaderInterface> { throw EError(u"No UI Automation"); },
        std::make_unique<FakeDelivery>(P));
    thread->Request(pkClick, {1, 1}, false);
    thread->SetChars(u"C:\\App.exe", 0x0F);
    thread.reset();
    EXPECT_TRUE(P.Reads.empty());
    EXPECT_EQ(P.Events, (std::vector<std::string>{"discard"}));
}

}  // namespace
