// Running pickers: found by their image name, asked to close, and ended when they don't.
#include <windows.h>
#include <tlhelp32.h>

#include <optional>

#include "InstallText.h"
#include "PathText.h"
#include "TaggleanInstaller.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace {

// Starts at MAX_PATH characters and grows the buffer fourfold while the call reports it too small,
// up to 16640 characters on the fourth try. Any other failure, or a buffer still too small, gives
// an empty path. On success, size holds the length without the terminating null.
std::wstring ProcessImage(HANDLE process) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(path.size());
        if (::QueryFullProcessImageNameW(process, 0, path.data(), &size)) {
            path.resize(size);
            return path;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        path.resize(path.size() * 4);
    }
    return {};
}

// Hands RunsFrom both paths as text, along with the volume-and-index identities of the process's
// folder and of folder.
bool RunsFromFolder(const std::wstring& exePath, const std::wstring& folder) {
    std::u16string exe = FromWide(exePath);
    return RunsFrom(exe, FromWide(folder), FolderIdentity(ProcessFolder(exe)), FolderIdentity(FromWide(folder)));
}

struct TCloseRequest {
    DWORD ProcessId;
};

// EnumWindows callback: posts WM_CLOSE, without waiting, to each top-level window the process
// owns. It returns TRUE so the walk reaches every window.
BOOL CALLBACK PostCloseToWindowsOf(HWND window, LPARAM context) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == reinterpret_cast<TCloseRequest*>(context)->ProcessId)
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

std::optional<TFileIdentity> FolderIdentity(const std::u16string& folder) {
    if (folder.empty())
        return std::nullopt;
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder; read-attributes access with full
    // sharing doesn't get in the way of others using it.
    UniqueHandle handle = OwnFileHandle(::CreateFileW(ToWide(folder).c_str(), FILE_READ_ATTRIBUTES,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle || !::GetFileInformationByHandle(handle.get(), &info))
        return std::nullopt;
    return TFileIdentity{info.dwVolumeSerialNumber, std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

void TTaggleanInstaller::ForEachPickerProcess(const TPickerProcessEvent& callback) {
    UniqueHandle snapshot = OwnFileHandle(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return;
    PROCESSENTRY32W entry{};
    // dwSize must be set before Process32FirstW reads the structure.
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        // Matches only the snapshot's image name, ignoring the case of A to Z; the full path comes
        // from ProcessImage.
        if (!SameAsciiText(FileNameOf(FromWide(entry.szExeFile)), u"Tagglean.exe"))
            continue;
        // SYNCHRONIZE lets StopTagglean wait, the query right lets ProcessImage read the path, and
        // the terminate right lets the process be ended.
        UniqueHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE,
                                           entry.th32ProcessID));
        if (!process)
            continue;  // elevated, or gone already
        callback(process.get(), entry.th32ProcessID, ProcessImage(process.get()));
    }
}

void TTaggleanInstaller::StopTagglean(const std::wstring& folder, DWORD waitMilliseconds) {
    ForEachPickerProcess([&](HANDLE process, DWORD processId, const std::wstring& path) {
        if (!RunsFromFolder(path, folder))
            return;
        TCloseRequest request{processId};
        ::EnumWindows(PostCloseToWindowsOf, reinterpret_cast<LPARAM>(&request));
        // If the close request isn't answered within waitMilliseconds, the process is terminated
        // and waited for again for the same time.
        if (::WaitForSingleObject(process, waitMilliseconds) != WAIT_OBJECT_0) {
            ::TerminateProcess(process, 0);
            ::WaitForSingleObject(process, waitMilliseconds);
        }
    });
}

bool TTaggleanInstaller::IsOtherRunning() {
    bool other = false;
    std::wstring folder = GetInstallFolder();
    // Any picker not running from the install folder sets other.
    ForEachPickerProcess([&](HANDLE, DWORD, const std::wstring& path) {
        if (!RunsFromFolder(path, folder))
            other = true;
    });
    return other;
}
