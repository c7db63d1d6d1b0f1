// Profiling tool: which step of one pick costs what. It runs the picker's own read of a point
// (window-based element source, in-context request, window text) with every call of the element
// source and of the system timed, then the frame and the notice as the main thread shows them,
// and for a text with an id the road to the desktop tool (a running tool takes the strings).
//   PickProfile N X Y
// Prints one line a step: "<step> <calls a read> <microseconds a read>", averaged over N reads.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "InContextClient.h"
#include "MeasureClock.h"
#include "PickDesktop.h"
#include "PickHighlight.h"
#include "PickLanguage.h"
#include "PickNotice.h"
#include "PickRead.h"
#include "PickReaderThread.h"
#include "PickResultDelivery.h"
#include "PickTextReader.h"
#include "WindowElementSource.h"
#include "WindowText.h"

namespace {

struct TStep {
    unsigned long long micros = 0;
    unsigned long long calls = 0;
};
std::map<std::string, TStep> Steps;

template <typename Call>
auto Timed(const std::string& step, Call call) {
    struct TStop {
        const std::string& step;
        unsigned long long started = MicrosecondsNow();
        ~TStop() {
            Steps[step].micros += MicrosecondsNow() - started;
            ++Steps[step].calls;
        }
    } stop{step};
    return call();
}

class TTimedElement : public TPickElement {
public:
    explicit TTimedElement(std::unique_ptr<TPickElement> inner) : FInner(std::move(inner)) {}
    std::uint32_t ProcessId() override { return Timed("element ProcessId", [&] { return FInner->ProcessId(); }); }
    std::u16string GetString(TPickProperty property) override {
        return Timed("element GetString " + std::to_string(property), [&] { return FInner->GetString(property); });
    }
    TPickRect GetRect() override { return Timed("element GetRect", [&] { return FInner->GetRect(); }); }
    std::unique_ptr<TPickElement> Parent() override {
        auto parent = Timed("element Parent", [&] { return FInner->Parent(); });
        return parent ? std::make_unique<TTimedElement>(std::move(parent)) : nullptr;
    }

private:
    std::unique_ptr<TPickElement> FInner;
};

class TTimedSource : public TPickElementSource {
public:
    std::unique_ptr<TPickElement> ElementFromPoint(TPickPoint point) override {
        auto element = Timed("source ElementFromPoint", [&] { return FInner.ElementFromPoint(point); });
        return element ? std::make_unique<TTimedElement>(std::move(element)) : nullptr;
    }

private:
    TWindowElementSource FInner;
};

// The reader's system steps, as TPickTextReader takes them.
class TTimedSystem : public TPickReadSystem {
public:
    TTimedSystem() { FReplyWindow = CreateReplyWindow(FState); }
    std::uint32_t OwnProcessId() override { return GetCurrentProcessId(); }
    std::u16string ProcessPath(std::uint32_t processId) override {
        return Timed("system ProcessPath", [&] { return GetProcessPath(processId); });
    }
    bool IsProcessElevated(std::uint32_t processId) override {
        return Timed("system IsProcessElevated", [&] { return ::IsProcessElevated(processId); });
    }
    bool ReadInApp(TPickPoint point, const TPickDecoder& decoder, TPickResult& result) override {
        Timed("in-app FindInContextWindow", [&] { return FindInContextWindow(result.ProcessId); });
        return Timed("in-app ReadInApp (whole)", [&] { return ::ReadInApp(FReplyWindow, FState, point, decoder, result); });
    }
    void ReadWindowText(TPickPoint point, const TPickDecoder& decoder, TPickResult& result) override {
        Timed("system ReadWindowText", [&] {
            HWND window = WindowFromPoint({point.X, point.Y});
            if (!window) return 0;
            std::wstring text;
            ReadWindowTextTimed(window, PickMaxWindowText, text);
            RECT rect{};
            GetWindowRect(window, &rect);
            AddWindowText(std::u16string(text.begin(), text.end()), {rect.left, rect.top, rect.right, rect.bottom},
                          decoder, result);
            return 0;
        });
    }

private:
    TInContextReplyState FState;
    HWND FReplyWindow = nullptr;
};

// The read with timed steps, created on the reader thread like the real one.
class TTimedReader : public TPickReaderInterface {
public:
    std::unique_ptr<TPickResult> Read(TPickKind kind, TPickPoint point, bool other) override {
        return Timed("read (whole)", [&] { return ReadPick(kind, point, other, FSource, FSystem, FChars); });
    }
    void SetChars(std::u16string_view, TZeroWidthCharacters) override {}

private:
    TTimedSource FSource;
    TTimedSystem FSystem;
    TPickCharsTable FChars;
};

void PrintSteps(const char* title, int count) {
    std::printf("%s\n", title);
    for (const auto& [step, time] : Steps)
        std::printf("  %-34s %6.2f %8.1f\n", step.c_str(), static_cast<double>(time.calls) / count,
                    static_cast<double>(time.micros) / count);
    Steps.clear();
}

template <typename MakeReader>
void TimeThread(MakeReader makeReader, TPickPoint point, int count) {
    bool delivered = false;
    auto reader = makeReader([&](std::unique_ptr<TPickResult>) { delivered = true; });
    Sleep(200);  // the reader thread creates its reader first
    for (int i = 0; i < count; ++i) {
        delivered = false;
        Timed("request to delivery", [&] {
            reader->Request(pkClick, point, false);
            MSG message;
            while (!delivered && GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
            return 0;
        });
    }
}

void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    int count = std::atoi(argv[1]);
    TPickPoint point{std::atoi(argv[2]), std::atoi(argv[3])};
    TTimedSource source;
    TTimedSystem system;
    TPickCharsTable chars;
    std::unique_ptr<TPickResult> last;
    for (int i = 0; i < count; ++i)
        last = Timed("read (whole)", [&] { return ReadPick(pkClick, point, false, source, system, chars); });

    PrintSteps("direct read on this thread", count);

    // The same read through the reader thread, as the main form asks for it: the hops to the
    // reader and back to this thread come on top of the read.
    TimeThread([](TPickResultEvent onResult) { return std::make_unique<TPickReaderThread>(std::move(onResult)); },
               point, count);
    PrintSteps("the picker's reader thread (steps not timed)", count);
    TimeThread(
        [](TPickResultEvent onResult) {
            return std::make_unique<TPickReaderThread>([] { return std::make_unique<TTimedReader>(); },
                                                       std::make_unique<TPickWindowDelivery>(std::move(onResult)));
        },
        point, count);
    PrintSteps("a reader thread with timed steps, sleeping on a condition variable", count);
    TimeThread(
        [](TPickResultEvent onResult) {
            return std::make_unique<TPickReaderThread>([] { return std::make_unique<TPickTextReader>(); },
                                                       std::make_unique<TPickWindowDelivery>(std::move(onResult)));
        },
        point, count);
    PrintSteps("the picker's text reader outside COM, sleeping on a condition variable", count);
    TimeThread(
        [](TPickResultEvent onResult) {
            return std::make_unique<TPickReaderThread>(
                [] {
                    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
                    return std::make_unique<TPickTextReader>();
                },
                std::make_unique<TPickWindowDelivery>(std::move(onResult)));
        },
        point, count);
    PrintSteps("the picker's text reader in the multithreaded apartment, on a condition variable", count);

    // The main thread's part: the frame, and for a click without an id the notice.
    TPickHighlight highlight;
    TPickNoticeForm notice;
    TPickRect away{last->Rect.Left, last->Rect.Top + 400, last->Rect.Right, last->Rect.Bottom + 400};
    for (int i = 0; i < count; ++i) {
        Timed("main HideNotice", [&] { notice.HideNotice(); return 0; });
        Timed("main highlight ShowAt", [&] { highlight.ShowAt(i % 2 ? last->Rect : away, false); return 0; });
        Timed("main paint of the frame (pump)", [&] { PumpMessages(); return 0; });
        // As after a click: the frame was hidden when the modifier went up.
        Timed("main highlight Hide", [&] { highlight.Hide(); return 0; });
        Timed("main highlight ShowAt (was hidden)", [&] { highlight.ShowAt(last->Rect, false); return 0; });
        Timed("main notice ShowAt", [&] { notice.ShowAt(point, u"This text has no string id.", 8); return 0; });
        Timed("main paint (pump)", [&] { PumpMessages(); return 0; });
    }
    std::printf("reason %d strings %zu text-length %zu\n", static_cast<int>(last->Reason), last->Strings().size(),
                last->Text.size());
    PrintSteps("main thread: frame and notice", count);

    // What a pick of a string costs on its road to the desktop tool (pick latency): the
    // application's language, then the offer to every running tool.
    if (!last->Strings().empty()) {
        std::wstring exePath(last->ExePath.begin(), last->ExePath.end());
        std::wstring text(last->Strings()[0].Text.begin(), last->Strings()[0].Text.end());
        std::wstring language;
        HANDLE target = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, last->ProcessId);
        for (int i = 0; i < count; ++i) {
            // For comparison: one query a region of the application's address space, and one a
            // region of this process's own, to tell what a query of another process costs.
            const auto walk = [](HANDLE process, const std::string& regions) {
                MEMORY_BASIC_INFORMATION region{};
                char* address = nullptr;
                while (VirtualQueryEx(process, address, &region, sizeof region) == sizeof region &&
                       region.RegionSize) {
                    address = static_cast<char*>(region.BaseAddress) + region.RegionSize;
                    ++Steps[regions].calls;  // counted, not timed: the walk's own cost stays whole
                }
                return 0;
            };
            Timed("route every region queried", [&] { return walk(target, "route  regions of the application"); });
            Timed("route every region of this process",
                  [&] { return walk(GetCurrentProcess(), "route  regions of this process"); });
            language = Timed("route DetectApplicationLanguage",
                             [&] { return DetectApplicationLanguage(last->ProcessId, exePath); });
            Timed("route FindDesktopWindows", [&] { return FindDesktopWindows().size(); });
            Timed("route SendToDesktop", [&] { return SendToDesktop(exePath, L"", last->Strings()[0].Id, text, language); });
            // As between a user's picks: the application goes idle again.
            Sleep(60);
        }
        CloseHandle(target);
        PrintSteps("main thread: the desktop route", count);
    }
    return 0;
}
