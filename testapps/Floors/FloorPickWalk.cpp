// Pick floor that does what every pick must: on each Ctrl+click the in-context read of the element
// under the point (FloorRead.h), the language detection's walk of the application's memory map
// (one query a region, the name of each mapped file), and the string to the desktop tool's main
// window (visible, class TMainForm, in a Varnoden.exe) as one WM_COPYDATA. On one thread, with a
// fixed payload: nothing decided, stored or shown.
#include "FloorHook.h"
#include "FloorRead.h"

#include <psapi.h>

#include <string>
#include <vector>

namespace {

constexpr ULONG_PTR DesktopMessageTag = 0x56524E50;
constexpr char FixedPayload[] =
    R"({"id":501,"text":"Open","project":"C:\\Projects\\Sample.vrx","language":"en-US","source":"floor"})";

HWND ReplyWindow = nullptr;

std::vector<std::wstring> MappedFiles(DWORD processId) {
    std::vector<std::wstring> files;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return files;
    MEMORY_BASIC_INFORMATION region{};
    char* address = nullptr;
    while (VirtualQueryEx(process, address, &region, sizeof region) == sizeof region && region.RegionSize) {
        if (region.State == MEM_COMMIT && (region.Type == MEM_IMAGE || region.Type == MEM_MAPPED) &&
            region.AllocationBase == region.BaseAddress) {
            wchar_t name[521];
            if (DWORD length = K32GetMappedFileNameW(process, region.BaseAddress, name, 521)) files.emplace_back(name, length);
        }
        address = static_cast<char*>(region.BaseAddress) + region.RegionSize;
    }
    CloseHandle(process);
    return files;
}

bool InDesktopTool(HWND window, DWORD& processId) {
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return false;
    wchar_t path[1041];
    DWORD length = 1041;
    bool read = QueryFullProcessImageNameW(process, 0, path, &length);
    CloseHandle(process);
    std::wstring image(path, read ? length : 0);
    return read && lstrcmpiW(image.substr(image.find_last_of(L'\\') + 1).c_str(), L"Varnoden.exe") == 0;
}

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_FLOOR_CLICK) return DefWindowProcW(window, message, wParam, lParam);
    TFloorRead read;
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (!FloorReadAt(ReplyWindow, point, read) || !read.HasId) return 0;
    MappedFiles(read.ProcessId);
    HWND tool = nullptr;
    while ((tool = FindWindowExW(nullptr, tool, L"TMainForm", nullptr)) != nullptr) {
        DWORD processId = 0;
        if (!IsWindowVisible(tool) || !InDesktopTool(tool, processId)) continue;
        AllowSetForegroundWindow(processId);  // the tool comes to the front when it takes the string
        COPYDATASTRUCT data{DesktopMessageTag, sizeof FixedPayload - 1, const_cast<char*>(FixedPayload)};
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(tool, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 3000, &answer) &&
            answer == 1)
            break;
    }
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ReplyWindow = CreateFloorReplyWindow();
    return RunFloorLoop(CreateFloorWindow(L"TaggleanFloorPick", FloorProc, WS_EX_TOOLWINDOW));
}
