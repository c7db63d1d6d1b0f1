// Uninstall: everything Install made goes, and the uninstaller's own file goes through a script
// that waits for it to end.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "Error.h"
#include "PathText.h"
#include "PayloadFiles.h"
#include "ProcessEnvironment.h"
#include "SelfDeleteScript.h"
#include "SystemError.h"
#include "TaggleanInstaller.h"
#include "Texts.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace {

const wchar_t UninstallParent[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::wstring Join(const std::wstring& folder, std::u16string_view name) {
    return ToWide(JoinPath(FromWide(folder), name));
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The folder with everything in it; what can't be deleted stays.
void DeleteTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(Join(folder, u"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        UniqueFindHandle owner(search);
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = Join(folder, FromWide(name));
            // A link to a folder is removed as a link: what it points to isn't ours.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                DeleteTree(path);
            } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                ::RemoveDirectoryW(path.c_str());
            } else {
                ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(path.c_str());
            }
        } while (::FindNextFileW(search, &found));
    }
    ::RemoveDirectoryW(folder.c_str());
}

std::optional<std::u16string> ShortPath(std::u16string_view path) {
    std::wstring wide = ToWide(path);
    DWORD length = ::GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (length == 0)
        return std::nullopt;
    std::wstring shortForm(length, L'\0');
    length = ::GetShortPathNameW(wide.c_str(), shortForm.data(), length);
    if (length == 0 || length >= shortForm.size())
        return std::nullopt;
    shortForm.resize(length);
    return FromWide(shortForm);
}

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    std::wstring folder(temp, length <= MAX_PATH ? length : 0);
    std::wstring longForm(MAX_PATH * 2, L'\0');
    length = ::GetLongPathNameW(folder.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
    if (length > 0 && length < longForm.size())
        folder.assign(longForm.c_str(), length);
    return folder;
}

}  // namespace

void TTaggleanInstaller::ScheduleSelfDelete(const std::wstring& folder, const std::wstring& uninstaller, int tries) {
    std::wstring temp = TempFolder();
    std::wstring scriptName = Join(temp, u"TaggleanUninstall.cmd");
    std::optional<std::string> script =
        SelfDeleteScript(FromWide(uninstaller), FromWide(folder), AsciiPath, ShortPath, tries);
    // A path that can't be written exactly stays behind rather than risk deleting another one.
    if (!script)
        return;
    WriteFileBytes(scriptName, *script);
    // cmd.exe /c drops the first and last quote of its command when the path holds "&", "(" or
    // ")" (a user name can), which would split the command there; the outer pair keeps the path quoted.
    std::wstring commandLine = L"cmd.exe /c \"\"" + scriptName + L"\"\"";
    // The system's own cmd.exe: a bare name would be looked for in the uninstaller's folder first.
    wchar_t system[MAX_PATH] = {};
    UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    std::wstring shell = length > 0 && length < MAX_PATH ? Join(system, u"cmd.exe") : std::wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(shell.empty() ? nullptr : shell.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                         CREATE_NO_WINDOW, nullptr, temp.c_str(), &startup, &info)) {
        UniqueHandle process(info.hProcess), thread(info.hThread);
    }
}

void TTaggleanInstaller::Uninstall(bool removeSettings) {
    std::wstring folder = GetInstallFolder();
    StopTagglean(folder);
    WriteRunValue(false, Join(folder, u"Tagglean.exe"));

    std::wstring shortcut = GetShortcutFileName();
    if (!shortcut.empty() && Exists(shortcut))
        ::DeleteFileW(shortcut.c_str());

    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, UninstallParent, 0, KEY_READ | KEY_WRITE, &opened) == ERROR_SUCCESS) {
        UniqueRegKey parent(opened);
        ::RegDeleteTreeW(parent.get(), L"Tagglean");
    }

    ::DeleteFileW(Join(folder, u"Tagglean.exe").c_str());
    ::DeleteFileW(Join(folder, u"WebView2Loader.dll").c_str());

    if (removeSettings) {
        ::DeleteFileW(Join(EnvironmentText(L"APPDATA"), u"Varnoden\\Tagglean.json").c_str());
        std::wstring localAppData = EnvironmentText(L"LOCALAPPDATA");
        // Without the variable the join would be a relative path: nothing of ours to delete there.
        if (!localAppData.empty())
            DeleteTree(Join(localAppData, u"Varnoden\\Tagglean"));
    }

    std::wstring uninstaller = Join(folder, u"TaggleanUninstall.exe");
    if (SameAsciiText(FromWide(RunningProgramPath()), FromWide(uninstaller))) {
        ScheduleSelfDelete(folder, uninstaller);
    } else {
        ::DeleteFileW(uninstaller.c_str());
        ::RemoveDirectoryW(folder.c_str());
    }
}

int RunUninstall(bool silent) {
    bool removeSettings = false;
    if (!silent) {
        std::wstring caption = ToWide(LoadText(TextId::SetupTitle));
        std::wstring question = ToWide(LoadText(TextId::UninstallQuestion));
        std::wstring content = ToWide(LoadText(TextId::UninstallContent));
        std::wstring verification = ToWide(LoadText(TextId::UninstallRemoveSettings));
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof config;
        config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
        config.pszWindowTitle = caption.c_str();
        config.pszMainInstruction = question.c_str();
        config.pszContent = content.c_str();
        config.pszVerificationText = verification.c_str();
        config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
        config.nDefaultButton = IDYES;
        config.pszMainIcon = TD_INFORMATION_ICON;
        int button = 0;
        BOOL verified = FALSE;
        if (FAILED(::TaskDialogIndirect(&config, &button, nullptr, &verified)) || button != IDYES)
            return 0;
        removeSettings = verified;
    }
    std::wstring caption = ToWide(LoadText(TextId::SetupTitle));
    try {
        TTaggleanInstaller::Uninstall(removeSettings);
    } catch (const EError& error) {
        if (!silent)
            ::MessageBoxW(nullptr, ToWide(FormatText(TextId::UninstallFailed, {error.Message()})).c_str(),
                          caption.c_str(), MB_OK | MB_ICONERROR);
        return 1;
    }
    if (!silent)
        ::MessageBoxW(nullptr, ToWide(LoadText(TextId::Uninstalled)).c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
    return 0;
}
