#pragma once
// Installing, updating and uninstalling Tagglean for the current user. Every operation is static;
// failures throw EError with a message that the setup window or the uninstaller shows.
#include <windows.h>
#include <shlobj.h>

#include "InstallText.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TTaggleanInstaller {
public:
    // How long a picker gets to end after WM_CLOSE, and again after it was terminated.
    static constexpr DWORD StopWaitMilliseconds = 5000;

    using TPickerProcessEvent = std::function<void(HANDLE process, DWORD processId, const std::wstring& path)>;

    // The environment variable's folder when it is a full path, else the shell's known folder;
    // throws EError when neither gives a full path.
    static std::wstring GetProfileFolder(const wchar_t* variable, const KNOWNFOLDERID& knownFolder);
    // Throws EError when there is no profile folder (GetProfileFolder).
    static std::wstring GetInstallFolder();
    static bool IsInstalled();
    static bool Is64BitWindows();
    static std::wstring GetShortcutFileName();
    static void CreateShortcut(const std::wstring& target, const std::wstring& linkFileName);
    static std::wstring GetVersionText(const std::wstring& fileName);
    static std::uint32_t GetFolderSize(const std::wstring& folder);

    static void ForEachPickerProcess(const TPickerProcessEvent& callback);
    // Never fails; waitMilliseconds is there for tests, which don't wait the full time out.
    static void StopTagglean(const std::wstring& folder, DWORD waitMilliseconds = StopWaitMilliseconds);
    static bool IsOtherRunning();

    static void WriteRunValue(bool on, const std::wstring& exePath);
    static void WriteUninstallEntry(const std::wstring& folder);
    static void Install(bool startWithWindows);
    static void StartPicker();

    // A written self-delete script and what it deletes: Uninstaller, then Folder if it is empty.
    struct TSelfDelete {
        std::wstring Script, Folder, Uninstaller;
    };

    // Removes everything; when the uninstaller runs from the install folder, returns the script
    // that deletes it once it has ended, written but not yet started.
    static std::optional<TSelfDelete> Uninstall(bool removeSettings);
    // The running uninstaller under a name of its own in its folder, which the script deletes: an
    // install that follows at once writes a new TaggleanUninstall.exe that the script must not
    // touch. Windows lets a running program be renamed, though not deleted. The old name when
    // the rename fails.
    static std::wstring RetireUninstaller(const std::wstring& uninstaller);
    // tries is there for tests, which don't wait for 30 attempts a second apart.
    static TSelfDelete WriteSelfDeleteScript(const std::wstring& folder, const std::wstring& uninstaller, int tries = 30);
    // Starts the script hidden, without waiting for it; a failed start leaves the files.
    static void StartSelfDelete(const TSelfDelete& job);
    static void ScheduleSelfDelete(const std::wstring& folder, const std::wstring& uninstaller, int tries = 30);
};

// The folder's identity (volume serial number and file index), or none when it can't be opened;
// opening it follows junctions and links.
std::optional<TFileIdentity> FolderIdentity(const std::u16string& folder);

// Deletes the folder with everything in it; what can't be deleted stays. A link, at the top as
// below it, is removed as a link and never followed: what it points to isn't ours.
void DeleteFolderTree(const std::wstring& folder);

// The uninstaller's whole flow with its questions and messages; returns the exit code.
int RunUninstall(bool silent);

