// The Windows reader thread: a TPickTextReader in the multithreaded COM apartment, results
// delivered through the main thread's messages.
#include "PickReaderThread.h"

#include <objbase.h>

#include "PickResultDelivery.h"
#include "PickTextReader.h"

namespace {

class TComApartment {
public:
    TComApartment() : FResult(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~TComApartment() {
        if (SUCCEEDED(FResult)) CoUninitialize();
    }
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;

private:
    HRESULT FResult;
};

// COM is joined before the reader exists and left after it is gone.
class TApartmentReader : public TPickReaderInterface {
public:
    std::unique_ptr<TPickResult> Read(TPickKind kind, TPickPoint point, bool other) override {
        return FReader.Read(kind, point, other);
    }
    void SetChars(std::u16string_view exePath, TZeroWidthCharacters chars) override { FReader.SetChars(exePath, chars); }

private:
    TComApartment FApartment;
    TPickTextReader FReader;
};

}  // namespace

TPickReaderThread::TPickReaderThread(TPickResultEvent onResult)
    : TPickReaderThread([] { return std::make_unique<TApartmentReader>(); },
                        std::make_unique<TPickWindowDelivery>(std::move(onResult))) {}
