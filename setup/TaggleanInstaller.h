#pragma once
// Installing, updating and uninstalling Tagglean for the current user. Every operation is static;
// failures throw EError with a message that the setup window or the uninstaller shows.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

class TTaggleanInstaller {
public:
    // How long a picker gets to end after WM_CLOSE, and again after it was terminated.
    static constexpr DWORD StopWaitMilliseconds = 5000;

    using TPickerProcessEvent = std::function<void(HANDLE process, DWORD processId, const std::wstring& path)>;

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

    static void Uninstall(bool removeSettings);
    // tries is there for tests, which don't wait for 30 attempts a second apart.
    static void ScheduleSelfDelete(const std::wstring& folder, const std::wstring& uninstaller, int tries = 30);
};

// The uninstaller's whole flow with its questions and messages; returns the exit code.
int RunUninstall(bool silent);

