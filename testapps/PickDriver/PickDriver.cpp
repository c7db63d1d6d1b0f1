// Measurement driver: the user's hands inside Wine. It sends input with SendInput, which reaches
// low-level hooks like a real mouse, and times what follows against the performance counter, the
// clock that the desktop stand-in stamps arrivals with.
//   PickDriver latency N X Y STAMPS
//       N Ctrl+clicks at X Y; after each, waits for a new line in the stand-in's STAMPS file and
//       prints "latency <microseconds>" (or "missed")
//   PickDriver frames move|click N X1 Y1 X2 Y2 CLASS
//       move: with Ctrl held, moves onto X1 Y1 and X2 Y2 in turn; click: Ctrl+clicks X1 Y1. After
//       each, waits until the visible window of CLASS covers the point, prints "frame <microseconds>"
//       (or "missed")
//   ... --trips PROGRAM
//       after latency or frames: also reads the round-trip counters of the counting build PROGRAM
//       (testapps/RoundTrips) before each step and after the last, and prints one line a step,
//       "trips" and the counts of each kind that the step made
//   PickDriver reveal N X Y CLASS
//       N times: brings the top-level window at X Y to the front, presses Ctrl+Alt+R there and waits
//       until the visible window of CLASS covers the point, prints "frame <microseconds>" from the
//       press (or "missed"); then Ctrl+Alt+R again, and "reveal-stuck" when the window stays shown
//   PickDriver soak N FIRST OX OY CX CY SX SY
//       picks FIRST .. FIRST+N-1 over a text with an id (O), one without (C) and one with several
//       (S): moves onto O and C, clicks on C and O, and each 100th pick the strings menu at S,
//       closed with Escape; prints "picks N" and "menu-stuck" for a menu that did not close
// Exit code 0 when it ran, 2 on bad usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MeasureClock.h"
#include "RoundTrips/RoundTripCounts.h"

namespace {

constexpr DWORD SettleMs = 60;  // more than the hook's 50 ms between moves
constexpr DWORD WaitMs = 5000;

// The counters of a counting build, read at the start of each step; no lines without one.
class TTrips {
public:
    explicit TTrips(const char* program) {
        if (!program) return;
        std::wstring name(program, program + std::strlen(program));
        FSection = OpenFileMappingW(FILE_MAP_READ, FALSE, RoundTripSectionName(name).c_str());
        if (FSection) FCounts = static_cast<const TRoundTripCounts*>(MapViewOfFile(FSection, FILE_MAP_READ, 0, 0, 0));
        if (!FCounts) std::printf("no-trips %s\n", program);
    }
    ~TTrips() {
        if (FCounts) UnmapViewOfFile(FCounts);
        if (FSection) CloseHandle(FSection);
    }
    TTrips(const TTrips&) = delete;
    TTrips& operator=(const TTrips&) = delete;

    void Mark() {
        if (!FCounts) return;
        TRoundTripCounts now{};
        for (int kind = 0; kind < rtCount; ++kind) now.Counts[kind] = FCounts->Counts[kind];
        FMarks.push_back(now);
    }
    // One line a step: what was counted between its mark and the next.
    void Print() const {
        for (size_t step = 1; step < FMarks.size(); ++step) {
            std::printf("trips");
            for (int kind = 0; kind < rtCount; ++kind)
                std::printf(" %lld", static_cast<long long>(FMarks[step].Counts[kind] - FMarks[step - 1].Counts[kind]));
            std::printf("\n");
        }
    }

private:
    HANDLE FSection = nullptr;
    const TRoundTripCounts* FCounts = nullptr;
    std::vector<TRoundTripCounts> FMarks;
};

void Send(INPUT input) { SendInput(1, &input, sizeof input); }

void Key(WORD key, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    Send(input);
}

void MoveTo(int x, int y) {
    // Rounded up, so the system's scaling back to pixels lands on x and y exactly.
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((static_cast<long long>(x) * 65536 + width - 1) / width);
    input.mi.dy = static_cast<LONG>((static_cast<long long>(y) * 65536 + height - 1) / height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    Send(input);
}

void Button(bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    Send(input);
}

void CtrlClick() {
    Key(VK_CONTROL, true);
    Button(true);
    Button(false);
    Key(VK_CONTROL, false);
}

template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs, bool spin) {
    DWORD started = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - started > timeoutMs) return false;
        if (spin)
            SwitchToThread();
        else
            Sleep(1);
    }
    return true;
}

// The lines of a file that another process appends to.
std::string ReadShared(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    CloseHandle(file);
    return text;
}

size_t CountLines(const std::string& text) {
    size_t count = 0;
    for (char c : text) count += c == '\n';
    return count;
}

unsigned long long LineAt(const std::string& text, size_t index) {
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) start = text.find('\n', start) + 1;
    return std::strtoull(text.c_str() + start, nullptr, 10);
}

int Latency(int count, int x, int y, const char* stamps, TTrips& trips) {
    MoveTo(x, y);
    Sleep(SettleMs);
    size_t seen = CountLines(ReadShared(stamps));
    for (int i = 0; i < count; ++i) {
        trips.Mark();
        unsigned long long clicked = MicrosecondsNow();
        CtrlClick();
        std::string text;
        bool arrived = WaitFor([&] { return CountLines(text = ReadShared(stamps)) > seen; }, WaitMs, false);
        unsigned long long stamp = arrived ? LineAt(text, seen) : 0;
        // A stamp from before this click belongs to a late earlier pick: no figure for this one.
        if (arrived && stamp >= clicked)
            std::printf("latency %llu\n", stamp - clicked);
        else
            std::printf("missed\n");
        std::fflush(stdout);
        Sleep(SettleMs);
        // What arrives late for a missed click is not counted against the next one.
        seen = CountLines(ReadShared(stamps));
    }
    trips.Mark();
    trips.Print();
    return 0;
}

bool Covers(HWND window, POINT point) {
    RECT rect{};
    return IsWindowVisible(window) && GetWindowRect(window, &rect) && PtInRect(&rect, point);
}

int Frames(bool moves, int count, POINT first, POINT second, const wchar_t* windowClass, TTrips& trips) {
    HWND frame = nullptr;
    WaitFor([&] { return (frame = FindWindowW(windowClass, nullptr)) != nullptr; }, WaitMs, false);
    if (!frame) {
        std::printf("no window %ls\n", windowClass);
        return 1;
    }
    if (moves) {
        MoveTo(second.x, second.y);
        Key(VK_CONTROL, true);
        Sleep(SettleMs);
    }
    for (int i = 0; i < count; ++i) {
        POINT target = moves && i % 2 ? second : first;
        trips.Mark();
        unsigned long long started = 0;
        if (moves) {
            started = MicrosecondsNow();
            MoveTo(target.x, target.y);
        } else {
            MoveTo(target.x, target.y);
            // The frame of the last click goes once the modifier is up.
            WaitFor([&] { return !Covers(frame, target); }, WaitMs, false);
            Key(VK_CONTROL, true);
            started = MicrosecondsNow();
            Button(true);
        }
        if (WaitFor([&] { return Covers(frame, target); }, WaitMs, true))
            std::printf("frame %llu\n", MicrosecondsNow() - started);
        else
            std::printf("missed\n");
        std::fflush(stdout);
        if (!moves) {
            Button(false);
            Key(VK_CONTROL, false);
        }
        Sleep(SettleMs);
    }
    trips.Mark();
    trips.Print();
    if (moves) Key(VK_CONTROL, false);
    return 0;
}

// Ctrl+Alt+R in the window at the point: Wine delivers a hotkey only while one of its windows has
// the keyboard. Ctrl goes up before Alt, so the lone Alt release opens no menu. Returns the
// moment R went down.
unsigned long long RevealKey(POINT at) {
    HWND window = WindowFromPoint(at);
    if (window) SetForegroundWindow(GetAncestor(window, GA_ROOT));
    Key(VK_CONTROL, true);
    Key(VK_MENU, true);
    unsigned long long pressed = MicrosecondsNow();
    Key('R', true);
    Key('R', false);
    Key(VK_CONTROL, false);
    Key(VK_MENU, false);
    return pressed;
}

int Reveals(int count, POINT at, const wchar_t* windowClass) {
    HWND frames = nullptr;
    WaitFor([&] { return (frames = FindWindowW(windowClass, nullptr)) != nullptr; }, WaitMs, false);
    if (!frames) {
        std::printf("no window %ls\n", windowClass);
        return 1;
    }
    MoveTo(at.x, at.y);
    Sleep(SettleMs);
    for (int i = 0; i < count; ++i) {
        unsigned long long started = RevealKey(at);
        if (WaitFor([&] { return Covers(frames, at); }, WaitMs, true))
            std::printf("frame %llu\n", MicrosecondsNow() - started);
        else
            std::printf("missed\n");
        std::fflush(stdout);
        Sleep(SettleMs);
        RevealKey(at);
        if (!WaitFor([&] { return !IsWindowVisible(frames); }, WaitMs, false)) std::printf("reveal-stuck\n");
        Sleep(SettleMs);
    }
    return 0;
}

bool MenuShown() {
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu && IsWindowVisible(menu);
}

int Soak(int count, int first, POINT withId, POINT withoutId, POINT several) {
    for (int pick = first; pick < first + count; ++pick) {
        if (pick % 100 == 99) {
            MoveTo(several.x, several.y);
            Sleep(SettleMs);
            CtrlClick();
            WaitFor(MenuShown, WaitMs, false);
            Key(VK_ESCAPE, true);
            Key(VK_ESCAPE, false);
            if (!WaitFor([] { return !MenuShown(); }, WaitMs, false)) std::printf("menu-stuck\n");
        } else if (pick % 4 < 2) {
            POINT target = pick % 4 == 0 ? withId : withoutId;
            Key(VK_CONTROL, true);
            MoveTo(target.x, target.y);
            Sleep(SettleMs);
            Key(VK_CONTROL, false);
        } else {
            POINT target = pick % 4 == 2 ? withoutId : withId;
            MoveTo(target.x, target.y);
            CtrlClick();
        }
        Sleep(SettleMs);
    }
    std::printf("picks %d\n", count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    auto number = [&](int index) { return std::atoi(argv[index]); };
    // Strips a trailing "--trips PROGRAM".
    const char* counted = nullptr;
    if (argc > 3 && std::string(argv[argc - 2]) == "--trips") {
        counted = argv[argc - 1];
        argc -= 2;
    }
    TTrips trips(counted);
    if (mode == "latency" && argc == 6) return Latency(number(2), number(3), number(4), argv[5], trips);
    if (mode == "frames" && argc == 9) {
        std::string kind = argv[2];
        std::wstring windowClass(argv[8], argv[8] + std::strlen(argv[8]));
        return Frames(kind == "move", number(3), {number(4), number(5)}, {number(6), number(7)}, windowClass.c_str(),
                      trips);
    }
    if (mode == "reveal" && argc == 6) {
        std::wstring windowClass(argv[5], argv[5] + std::strlen(argv[5]));
        return Reveals(number(2), {number(3), number(4)}, windowClass.c_str());
    }
    if (mode == "soak" && argc == 10)
        return Soak(number(2), number(3), {number(4), number(5)}, {number(6), number(7)}, {number(8), number(9)});
    return 2;
}
