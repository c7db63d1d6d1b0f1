#include "PickReaderThread.h"

TPickReaderThread::TPickReaderThread(TPickReaderFactory createReader, std::unique_ptr<TPickDelivery> delivery)
    : FCreateReader(std::move(createReader)), FDelivery(std::move(delivery)) {
    FThread = std::thread([this] { Execute(); });
}

TPickReaderThread::~TPickReaderThread() {
    Terminate();
    FThread.join();
    FDelivery->DiscardPending();
}

void TPickReaderThread::Request(TPickKind kind, TPickPoint point, bool other) {
    {
        std::lock_guard lock(FLock);
        if (kind == pkClick) {
            FHasClick = true;
            FClickPoint = point;
            FClickOther = other;
        } else {
            FHasMove = true;
            FMovePoint = point;
        }
    }
    SetSignal();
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
    SetSignal();
}

void TPickReaderThread::SetSignal() {
    {
        std::lock_guard lock(FSignalLock);
        FSignal = true;
    }
    FSignalChanged.notify_one();
}

void TPickReaderThread::WaitForSignal() {
    std::unique_lock lock(FSignalLock);
    FSignalChanged.wait(lock, [this] { return FSignal; });
    FSignal = false;
}

void TPickReaderThread::Execute() {
    std::unique_ptr<TPickReaderInterface> reader;
    try {
        std::lock_guard lock(FLock);
        reader = FCreateReader();
        for (const auto& [exePath, chars] : FCharsPending) reader->SetChars(exePath, chars);
        FCharsPending.clear();
        FReader = reader.get();
    } catch (...) {
        // Without a reader the thread ends; requests are still accepted and never answered.
        return;
    }

    while (!Terminated()) {
        WaitForSignal();
        while (!Terminated()) {
            TPickKind kind;
            TPickPoint point;
            bool other = false;
            {
                std::lock_guard lock(FLock);
                if (FHasClick) {
                    kind = pkClick;
                    point = FClickPoint;
                    other = FClickOther;
                    FHasClick = false;
                } else if (FHasMove) {
                    kind = pkMove;
                    point = FMovePoint;
                    FHasMove = false;
                } else {
                    break;
                }
            }
            FDelivery->Post(reader->Read(kind, point, other));
        }
    }

    {
        std::lock_guard lock(FLock);
        FReader = nullptr;
    }
    reader.reset();
}
