// The Windows reader thread: a TPickTextReader in the multithreaded COM apartment, results
// delivered through the main thread's messages.
#include "PickReaderThread.h"

#include <objbase.h>

#include "ComApartment.h"
#include "MessageWindow.h"
#include "PickResultDelivery.h"
#include "PickTextReader.h"
#include "UniqueHandle.h"
#include "Win32Check.h"

namespace {

// COM is joined before the reader exists and left after it is gone.
class TApartmentReader : public TPickReaderInterface {
public:
    std::unique_ptr<TPickResult> Read(TPickKind kind, TPickPoint point, bool other) override {
        return FReader.Read(kind, point, other);
    }
    void SetChars(std::u16string_view exePath, TZeroWidthCharacters chars) override { FReader.SetChars(exePath, chars); }
    std::unique_ptr<TPickResult> Reveal(std::uint64_t window, TPickPoint point) override {
        return FReader.Reveal(window, point);
    }

private:
    TScopedApartment FApartment{COINIT_MULTITHREADED};
    TPickTextReader FReader;
};

// Sleeps on an event but keeps answering messages sent to the thread's windows: an application
// whose in-context reply comes after the time-out waits in its send until it is taken (and
// dropped), so the reader must never stop listening between picks.
class TMessageSignal : public TPickSignal {
public:
    TMessageSignal() : FEvent(CheckLastError(CreateEventW(nullptr, FALSE, FALSE, nullptr))) {}
    void Set() override { SetEvent(FEvent.get()); }
    void Wait() override {
        HANDLE event = FEvent.get();
        for (;;) {
            DWORD woke = MsgWaitForMultipleObjectsEx(1, &event, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
            if (woke == WAIT_OBJECT_0) return;
            if (woke != WAIT_OBJECT_0 + 1) {
                // Only a broken event gets here; wait without the messages rather than spin.
                WaitForSingleObject(event, INFINITE);
                return;
            }
            DispatchSentMessages();
        }
    }

private:
    UniqueHandle FEvent;
};

}  // namespace

TPickReaderThread::TPickReaderThread(TPickResultEvent onResult)
    : TPickReaderThread([] { return std::make_unique<TApartmentReader>(); },
                        std::make_unique<TPickWindowDelivery>(std::move(onResult)), std::make_unique<TMessageSignal>()) {}
