// Uninstall: everything Install made goes, and the uninstaller's own file goes through a script
// that waits for it to end.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "Error.h"
#include "ErrorText.h"
#include "PathText.h"
#include "PayloadFiles.h"
#include "ProcessEnvironment.h"
#include "SelfDeleteScript.h"
#include "SystemError.h"
#include "TaggleanInstaller.h"
#include "Texts.h"
#include "UniqueHandle.h"
#include "WidePath.h"
#include "WideText.h"

namespace {

// Parent of the per-user uninstall entries; Uninstall deletes the program's subkey under it as a
// whole tree.
const wchar_t UninstallParent[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Any failed attribute query counts as missing, including one that fails for lack of access.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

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

// GetSystemDirectoryW returns 0 on failure, or a size of MAX_PATH or more when the path does not
// fit; either way the result is empty, and StartSelfDelete then starts nothing.
std::wstring SystemFile(std::u16string_view name) {
    wchar_t system[MAX_PATH] = {};
    UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    return length > 0 && length < MAX_PATH ? JoinWidePath(system, name) : std::wstring();
}

}  // namespace

// The folder with everything in it; what can't be deleted stays. A link, at the top as below it,
// is removed as a link: what it points to isn't ours.
void DeleteFolderTree(const std::wstring& folder) {
    // A missing path is left alone, with no error.
    DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // RemoveDirectoryW removes a directory link without entering it; if that fails, the link is
    // treated as a file link and deleted as a file.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (!::RemoveDirectoryW(folder.c_str()))
            ::DeleteFileW(folder.c_str());
        return;
    }
    // The search lists "." and ".." too, which are skipped; the handle is closed when owner leaves
    // the block.
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(JoinWidePath(folder, u"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        UniqueFindHandle owner(search);
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = JoinWidePath(folder, FromWide(name));
            // Real subfolders are emptied recursively, linked folders are removed as links only,
            // and files lose read-only and similar attributes first, because DeleteFileW refuses a
            // read-only file.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                DeleteFolderTree(path);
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

// The running uninstaller can still be renamed, which frees its name: for example u.exe under
// process 4120 becomes u.exe.4120.ended. Flag 0 neither replaces an existing file nor moves across
// volumes; on failure the old path is returned, so the script targets whatever name the file still
// has.
std::wstring TTaggleanInstaller::RetireUninstaller(const std::wstring& uninstaller) {
    std::wstring retired = uninstaller + L"." + std::to_wstring(::GetCurrentProcessId()) + L".ended";
    return ::MoveFileExW(uninstaller.c_str(), retired.c_str(), 0) ? retired : uninstaller;
}

// The script goes to the temp folder under a name built from the process id. The job keeps the
// paths, so StartSelfDelete can be called later than the script is written, as RunUninstall does.
TTaggleanInstaller::TSelfDelete TTaggleanInstaller::WriteSelfDeleteScript(const std::wstring& folder,
                                                                          const std::wstring& uninstaller, int tries) {
    std::u16string name = SelfDeleteScriptName(::GetCurrentProcessId());
    TSelfDelete job{JoinWidePath(TempFolder(), name), folder, uninstaller};
    WriteFileBytes(job.Script, SelfDeleteScript(FromWide(uninstaller), FromWide(folder), FromWide(SystemFile(u"PING.EXE")),
                                                name, tries));
    return job;
}

// Without cmd.exe nothing starts, and the written script stays in the temp folder.
void TTaggleanInstaller::StartSelfDelete(const TSelfDelete& job) {
    std::wstring shell = SystemFile(u"cmd.exe");
    if (shell.empty())
        return;
    std::u16string folder = FromWide(job.Folder), uninstaller = FromWide(job.Uninstaller),
                   ping = FromWide(SystemFile(u"PING.EXE"));
    // The three paths also reach the script as environment variables, added to a copy of this
    // process's environment.
    const TVariable variables[] = {
        {ScriptUninstallerVariable, uninstaller}, {ScriptFolderVariable, folder}, {ScriptPingVariable, ping}};
    std::u16string current;
    // The block holds NUL-ended strings followed by an empty one. For "A=1\0B=2\0\0", end stops at
    // index 8, and the +1 keeps that final NUL in the copy. If the call fails, current stays
    // empty.
    if (wchar_t* strings = ::GetEnvironmentStringsW()) {
        const wchar_t* end = strings;
        while (*end)
            end += wcslen(end) + 1;
        current = FromWide(std::wstring_view(strings, static_cast<size_t>(end - strings) + 1));
        ::FreeEnvironmentStringsW(strings);
    }
    // The block is wide text, which is why CREATE_UNICODE_ENVIRONMENT is passed below.
    std::wstring environment = ToWide(EnvironmentWith(current, variables));
    std::wstring commandLine = ToWide(SelfDeleteCommandLine(FromWide(shell), FileNameOf(FromWide(job.Script))));
    // The script's folder is its current folder, given here exactly, so its path never passes
    // through cmd's parsing.
    std::wstring scriptFolder = ToWide(FolderOf(FromWide(job.Script)));
    // A hidden window plus CREATE_NO_WINDOW keeps a console from appearing; no handles are
    // inherited.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(shell.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                         CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.data(), scriptFolder.c_str(),
                         &startup, &info)) {
        // The handles are taken only to be closed: the script is not waited for, and a failed
        // start is not reported.
        UniqueHandle process(info.hProcess), thread(info.hThread);
    }
}

// Writes and starts in one step, for callers with nothing to do in between.
void TTaggleanInstaller::ScheduleSelfDelete(const std::wstring& folder, const std::wstring& uninstaller, int tries) {
    StartSelfDelete(WriteSelfDeleteScript(folder, uninstaller, tries));
}

std::optional<TTaggleanInstaller::TSelfDelete> TTaggleanInstaller::Uninstall(bool removeSettings) {
    // Every folder is known before anything is deleted: without a profile folder nothing goes.
    std::wstring folder = GetInstallFolder();
    std::wstring settings, webData;
    if (removeSettings) {
        settings = JoinWidePath(GetProfileFolder(L"APPDATA", FOLDERID_RoamingAppData), u"Varnoden\\Tagglean.json");
        webData = JoinWidePath(GetProfileFolder(L"LOCALAPPDATA", FOLDERID_LocalAppData), u"Varnoden\\Tagglean");
    }
    // The program is stopped before its files are deleted, so they are not held open, and its Run
    // value is written off for the same path.
    StopTagglean(folder);
    WriteRunValue(false, JoinWidePath(folder, u"Tagglean.exe"));

    // The shortcut is deleted only when its name is known and the file exists.
    std::wstring shortcut = GetShortcutFileName();
    if (!shortcut.empty() && Exists(shortcut))
        ::DeleteFileW(shortcut.c_str());

    // A missing parent key is skipped; the key is closed when parent goes out of scope.
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, UninstallParent, 0, KEY_READ | KEY_WRITE, &opened) == ERROR_SUCCESS) {
        UniqueRegKey parent(opened);
        ::RegDeleteTreeW(parent.get(), L"Tagglean");
    }

    ::DeleteFileW(JoinWidePath(folder, u"Tagglean.exe").c_str());
    ::DeleteFileW(JoinWidePath(folder, u"WebView2Loader.dll").c_str());

    // These paths were resolved at the start, before anything was removed.
    if (removeSettings) {
        ::DeleteFileW(settings.c_str());
        DeleteFolderTree(webData);
    }

    // When the running program is this very uninstaller (compared ignoring ASCII case), it cannot
    // delete itself: it is renamed, and a script job is returned for the caller to start. The
    // folder is then left for that script. Otherwise RemoveDirectoryW removes the folder only if
    // it is empty by now.
    std::wstring uninstaller = JoinWidePath(folder, u"TaggleanUninstall.exe");
    if (SameAsciiText(FromWide(RunningProgramPath()), FromWide(uninstaller)))
        return WriteSelfDeleteScript(folder, RetireUninstaller(uninstaller));
    ::DeleteFileW(uninstaller.c_str());
    ::RemoveDirectoryW(folder.c_str());
    return std::nullopt;
}

// Returns 0 after an uninstall or when the user says No, and 1 after a failure; silent shows no
// dialogs and never removes settings.
int RunUninstall(bool silent) {
    std::wstring caption = ToWide(LoadText(TextId::SetupTitle));
    // Shows the failure only when not silent and always yields exit code 1.
    auto fail = [&](const std::u16string& message) {
        if (!silent)
            ::MessageBoxW(nullptr, ToWide(FormatText(TextId::UninstallFailed, {message})).c_str(), caption.c_str(),
                          MB_OK | MB_ICONERROR);
        return 1;
    };
    // Declared outside the try so the job survives until after the final message.
    std::optional<TTaggleanInstaller::TSelfDelete> selfDelete;
    try {
        // Asked only when there is something it could act on.
        TTaggleanInstaller::GetInstallFolder();
        bool removeSettings = false;
        if (!silent) {
            std::wstring question = ToWide(LoadText(TextId::UninstallQuestion));
            std::wstring content = ToWide(LoadText(TextId::UninstallContent));
            std::wstring verification = ToWide(LoadText(TextId::UninstallRemoveSettings));
            // Yes or No, with a check box for removing settings; TDF_ALLOW_DIALOG_CANCELLATION
            // lets Esc or the close button end the dialog without Yes.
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
            // A dialog that fails to show counts as No, so nothing is removed.
            if (FAILED(::TaskDialogIndirect(&config, &button, nullptr, &verified)) || button != IDYES)
                return 0;
            removeSettings = verified;
        }
        selfDelete = TTaggleanInstaller::Uninstall(removeSettings);
    } catch (const std::exception& error) {
        return fail(UserMessage(error));
    }
    if (!silent)
        ::MessageBoxW(nullptr, ToWide(LoadText(TextId::Uninstalled)).c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
    // Only now: while the message is open the uninstaller still runs, and a script started
    // earlier could run out of tries before its file can go.
    if (selfDelete)
        TTaggleanInstaller::StartSelfDelete(*selfDelete);
    return 0;
}
