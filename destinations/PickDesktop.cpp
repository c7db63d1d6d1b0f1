/*
 * Talks to running instances of the desktop tool and locates its program and an application's
 * project file. Sending finds the tool's visible main windows by class and image name, builds one
 * payload and offers it to each window by WM_COPYDATA, leaving the combining of the replies to
 * AskDesktopWindows. Finding the program tries a fixed list of places in order. Finding a project
 * walks the folders that ProjectSearchFolders yields and reads each .vrx file whole, asking
 * ProjectNamesApplication whether its text names the executable.
 */
#include "PickDesktop.h"

#include <shellapi.h>

#include <algorithm>
#include <array>
#include <new>
#include <optional>

#include "PathText.h"
#include "ProcessEnvironment.h"
#include "ProjectFileText.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace {

constexpr wchar_t DesktopWindowClass[] = L"TMainForm";
constexpr char16_t DesktopExeName[] = u"Varnoden.exe";

// The full image path of a process, or "" when it can't be read.
std::wstring ProcessImagePath(DWORD processId) {
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    // 32768 characters covers the longest extended-length path; size goes in as the buffer's
    // capacity and comes back as the count written, without the terminator.
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &size))
        return {};
    path.resize(size);
    return path;
}

bool IsDesktopMainWindow(HWND hwnd) {
    if (!IsWindowVisible(hwnd))
        return false;
    // Class names hold at most 256 characters plus the terminator; a failed GetClassNameW returns
    // 0, which gives an empty name that never matches.
    std::array<wchar_t, 257> className{};
    int length = GetClassNameW(hwnd, className.data(), static_cast<int>(className.size()));
    if (std::wstring_view(className.data(), length) != DesktopWindowClass)
        return false;
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    std::wstring image = ProcessImagePath(processId);
    // Only the file name is compared, ignoring ASCII case, so the tool matches from any install
    // folder; a window whose process can't be opened is skipped.
    return !image.empty() && SameAsciiText(FileNameOf(FromWide(image)), DesktopExeName);
}

BOOL CALLBACK CollectDesktopWindow(HWND hwnd, LPARAM windows) {
    if (IsDesktopMainWindow(hwnd))
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(hwnd);
    return TRUE;
}

bool FileExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring AppPathsValue(HKEY root) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Varnoden.exe", 0,
                      KEY_READ, &opened) != ERROR_SUCCESS)
        return {};
    UniqueRegKey key(opened);
    DWORD bytes = 0;
    // REG_SZ; a REG_EXPAND_SZ value comes expanded, so the existence test sees the real path.
    const DWORD types = RRF_RT_REG_SZ;
    // A null subkey and value name read the key's default value; this first call only measures it
    // in bytes.
    if (RegGetValueW(key.get(), nullptr, nullptr, types, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return {};
    // One spare character leaves room for a terminator; if the value grows between the two calls,
    // the second call fails and the lookup gives empty.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(key.get(), nullptr, nullptr, types, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return {};
    // Cut at the first terminator so the spare characters don't end up in the path; Dequote lets a
    // quoted entry, like the one the tests write, name a file.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return ToWide(Dequote(FromWide(value)));
}

std::wstring OwnFolder() { return ToWide(FolderOf(FromWide(RunningProgramPath()))); }

// The whole file, or nullopt when it can't be read or has grown past the limit.
std::optional<std::string> ReadProjectBytes(const std::wstring& path) {
    UniqueHandle file = OwnFileHandle(CreateFileW(path.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // The size is checked before any buffer is allocated; a file at or above MaxProjectFileSize is
    // refused as if it were unreadable.
    if (!file || !GetFileSizeEx(file.get(), &size) || static_cast<std::uint64_t>(size.QuadPart) >= MaxProjectFileSize)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    // ReadFile may return fewer bytes than asked, so the read loops until the buffer is full;
    // bytes added after the size was taken are never read.
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read, nullptr))
            return std::nullopt;
        if (read == 0)
            break; // the file shrank meanwhile; what was there is the text
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

std::u16string DecodeAnsi(std::string_view bytes) {
    // Returns early because MultiByteToWideChar fails on zero-length input; the first call
    // measures, the second converts in the system ANSI code page.
    if (bytes.empty())
        return {};
    int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(length, L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    return FromWide(text);
}

// Linguistic casing follows the user's locale (Turkish dotted and dotless i); the plain flag would
// use the file system's locale-independent table. Casing maps one unit to one, so the text is
// lowered a chunk at a time through a small buffer instead of a second copy of a large file.
void LowerCaseByUserLocale(std::u16string& text) {
    LowerCaseInChunks(text, [](const char16_t* chunk, size_t count, char16_t* lower) {
        int length = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING,
                                   reinterpret_cast<const wchar_t*>(chunk), static_cast<int>(count),
                                   reinterpret_cast<wchar_t*>(lower), static_cast<int>(count), nullptr, nullptr, 0);
        // A chunk counts as lowered only when the output is exactly as long as the input; a failed
        // call returns 0 and so fails the test too.
        return length == static_cast<int>(count);
    });
}

} // namespace

std::vector<HWND> FindDesktopWindows() {
    std::vector<HWND> windows;
    EnumWindows(CollectDesktopWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

TPickDesktopResult SendToDesktop(const std::wstring& exePath, const std::wstring& project, std::int32_t si,
                                 const std::wstring& text, const std::wstring& language, UINT replyTimeoutMs) {
    std::vector<HWND> windows = FindDesktopWindows();
    if (windows.empty())
        return TPickDesktopResult::drNotRunning;
    std::string payload = BuildDesktopPayload(FromWide(project), FromWide(exePath), si, FromWide(text), FromWide(language));
    // The structure points into payload, which outlives every send because the lambda below runs
    // inside AskDesktopWindows; WM_COPYDATA hands the receiver its own copy.
    COPYDATASTRUCT data{};
    data.dwData = DesktopMessageTag;
    data.cbData = static_cast<DWORD>(payload.size());
    data.lpData = payload.data();
    return AskDesktopWindows(windows.size(), [&](std::size_t i) -> std::optional<std::intptr_t> {
        DWORD processId = 0;
        GetWindowThreadProcessId(windows[i], &processId);
        // The tool brings itself to the front when it takes the string.
        AllowSetForegroundWindow(processId);
        DWORD_PTR reply = 0;
        // SMTO_ABORTIFHUNG returns at once for a window the system already deems hung; on any
        // failure the window gives nullopt and is passed over.
        if (!SendMessageTimeoutW(windows[i], WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                 replyTimeoutMs, &reply))
            return std::nullopt;
        return static_cast<std::intptr_t>(reply);
    });
}

std::wstring FindDesktopExe() {
    // Order of preference: beside the picker, the user's App Paths entry, the machine's, then
    // Program Files and its x86 twin; the last two slots stay empty when their variable is unset.
    std::wstring candidates[] = {
        ToWide(JoinPath(FromWide(OwnFolder()), DesktopExeName)),
        AppPathsValue(HKEY_CURRENT_USER),
        AppPathsValue(HKEY_LOCAL_MACHINE),
        L"",
        L"",
    };
    for (auto [index, variable] : {std::pair{3, L"ProgramFiles"}, std::pair{4, L"ProgramFiles(x86)"}}) {
        std::wstring folder = EnvironmentText(variable);
        if (!folder.empty())
            candidates[index] = ToWide(JoinPath(FromWide(folder), u"Varnoden\\Varnoden.exe"));
    }
    // Every candidate is computed first, registry reads included; the first one that exists as a
    // file wins.
    for (const auto& candidate : candidates)
        if (!candidate.empty() && FileExists(candidate))
            return candidate;
    return {};
}

std::wstring FindProjectFile(const std::wstring& exePath) {
    std::u16string exeName(FileNameOf(FromWide(exePath)));
    for (const auto& folder : ProjectSearchFolders(FromWide(exePath))) {
        WIN32_FIND_DATAW found{};
        HANDLE first = FindFirstFileW(ToWide(JoinPath(folder, u"*.vrx")).c_str(), &found);
        if (first == INVALID_HANDLE_VALUE)
            continue;
        UniqueFindHandle search(first);
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            // The listing's size lets oversized files be skipped without opening them;
            // ReadProjectBytes checks again, since the file may have grown since.
            auto size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            if (size >= MaxProjectFileSize)
                continue;
            std::wstring path = ToWide(JoinPath(folder, FromWide(found.cFileName)));
            try {
                auto bytes = ReadProjectBytes(path);
                // The first matching file in listing order is returned, so later files in the same
                // folder are never read.
                if (bytes && ProjectNamesApplication(*bytes, exeName, DecodeAnsi, LowerCaseByUserLocale))
                    return path;
            } catch (const std::bad_alloc&) {
                // A file too large for this process's memory (the 32-bit picker) can't be read.
            }
        } while (FindNextFileW(search.get(), &found));
    }
    return {};
}

bool LaunchDesktop(const std::wstring& projectFile) {
    std::wstring exe = FindDesktopExe();
    if (exe.empty())
        return false;
    // Quoted so that a path with spaces reaches the tool as one argument; the tool starts with its
    // own folder as working directory.
    std::wstring parameters = L"\"" + projectFile + L"\"";
    std::wstring folder = ToWide(FolderOf(FromWide(exe)));
    auto started = ShellExecuteW(nullptr, L"open", exe.c_str(), parameters.c_str(), folder.c_str(), SW_SHOWNORMAL);
    // ShellExecuteW signals success with a value above 32; smaller values are error codes.
    return reinterpret_cast<INT_PTR>(started) > 32;
}
