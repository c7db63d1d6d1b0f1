// The installer's Windows parts that don't need the setup's payload: version text, folder size,
// the Run value, and stopping pickers with a short time-out.
#include "TaggleanInstaller.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "../tests/support/ChildProcess.h"
#include "Error.h"
#include "UniqueHandle.h"

namespace {

namespace fs = std::filesystem;

const wchar_t RunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

fs::path TempFolder(const wchar_t* name) {
    fs::path folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void WriteBytes(const fs::path& file, size_t size) {
    std::ofstream(file, std::ios::binary) << std::string(size, 'x');
}

void SetRunValue(DWORD type, const std::wstring& data) {
    RegSetKeyValueW(HKEY_CURRENT_USER, RunKey, L"Tagglean", type, data.c_str(),
                    static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

std::wstring RunValue() {
    wchar_t data[512] = {};
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, RunKey, L"Tagglean", RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return L"<none>";
    return data;
}

TEST(TaggleanInstaller, VersionTextOfThePicker) {
    EXPECT_EQ(TTaggleanInstaller::GetVersionText(BuiltProgram(TAGGLEAN_PICKER).wstring()), L"" TAGGLEAN_DISPLAY_VERSION);
    fs::path folder = TempFolder(L"TaggleanVersion");
    WriteBytes(folder / "plain.exe", 10);
    EXPECT_EQ(TTaggleanInstaller::GetVersionText((folder / "plain.exe").wstring()), L"");
    EXPECT_EQ(TTaggleanInstaller::GetVersionText((folder / "missing.exe").wstring()), L"");
}

TEST(TaggleanInstaller, FolderSizeCountsTopLevelFilesOnly) {
    fs::path folder = TempFolder(L"TaggleanSize");
    EXPECT_EQ(TTaggleanInstaller::GetFolderSize(folder.wstring()), 0u);
    WriteBytes(folder / "a", 1500);
    WriteBytes(folder / "b", 1600);
    fs::create_directories(folder / "sub");
    WriteBytes(folder / "sub" / "c", 100000);
    EXPECT_EQ(TTaggleanInstaller::GetFolderSize(folder.wstring()), 3u);  // 3100 / 1024, rounded down
    EXPECT_EQ(TTaggleanInstaller::GetFolderSize((folder / "missing").wstring()), 0u);
}

TEST(TaggleanInstaller, RunValue) {
    const std::wstring exe = L"C:\\Users\\A\\AppData\\Local\\Programs\\Tagglean\\Tagglean.exe";
    TTaggleanInstaller::WriteRunValue(true, exe);
    EXPECT_EQ(RunValue(), L"\"" + exe + L"\"");

    struct Case {
        DWORD type;
        std::wstring data;
        bool removed;
    };
    const Case cases[] = {
        {REG_SZ, L"\"" + exe + L"\"", true},
        {REG_SZ, exe, true},
        {REG_SZ, L"\"c:\\users\\a\\appdata\\local\\programs\\TAGGLEAN\\Tagglean.exe\"", true},
        {REG_EXPAND_SZ, L"C:\\Users\\A\\AppData\\Local\\Programs\\Tagglean\\Other.exe", true},
        {REG_SZ, L"\"C:\\Program Files\\Varnoden\\Tagglean.exe\"", false},
        {REG_SZ, L"\"C:\\Users\\A\\AppData\\Local\\Programs\\Tagglean\\Sub\\Tagglean.exe\"", false},
    };
    for (const Case& c : cases) {
        SetRunValue(c.type, c.data);
        TTaggleanInstaller::WriteRunValue(false, exe);
        EXPECT_EQ(RunValue() == L"<none>", c.removed) << c.data;
    }

    // Data that isn't a string fails, and the value stays.
    DWORD number = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, RunKey, L"Tagglean", REG_DWORD, &number, sizeof number);
    EXPECT_THROW(TTaggleanInstaller::WriteRunValue(false, exe), EError);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, RunKey, L"Tagglean");
    EXPECT_NO_THROW(TTaggleanInstaller::WriteRunValue(false, exe));  // nothing to remove
}

// Sets an environment variable of this process for the scope, and puts the old value back.
class TScopedVariable {
public:
    TScopedVariable(const wchar_t* name, const wchar_t* value) : FName(name) {
        DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
        if (length > 0) {
            std::wstring old(length, L'\0');
            old.resize(GetEnvironmentVariableW(name, old.data(), length));
            FOld = old;
        }
        SetEnvironmentVariableW(name, value);
    }
    ~TScopedVariable() { SetEnvironmentVariableW(FName, FOld ? FOld->c_str() : nullptr); }
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    const wchar_t* FName;
    std::optional<std::wstring> FOld;
};

// True once predicate holds; false after the bound, which only catches a hang.
bool WaitFor(const std::function<bool()>& predicate, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (predicate())
            return true;
        Sleep(50);
    }
    return predicate();
}

struct TWindowSearch {
    DWORD ProcessId;
    bool Found;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<TWindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    search->Found = search->Found || owner == search->ProcessId;
    return TRUE;
}

bool HasWindow(DWORD processId) {
    TWindowSearch search{processId, false};
    EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

TEST(TaggleanInstaller, StopsOnlyPickersOfTheFolderAndTerminatesOneThatWontClose) {
    fs::path ours = TempFolder(L"TaggleanStopOurs");
    fs::path other = TempFolder(L"TaggleanStopOther");
    fs::copy_file(BuiltProgram(TAGGLEAN_IGNORES_CLOSE), ours / "Tagglean.exe");
    fs::copy_file(BuiltProgram(TAGGLEAN_IGNORES_CLOSE), other / "Tagglean.exe");
    ChildProcess stubborn(ours / "Tagglean.exe", {});
    ChildProcess elsewhere(other / "Tagglean.exe", {});
    // Both must have their windows, or WM_CLOSE would reach nothing and prove nothing.
    ASSERT_TRUE(WaitFor([&] { return HasWindow(stubborn.Id()) && HasWindow(elsewhere.Id()); }, 60));

    // The install folder is taken from LOCALAPPDATA, so this process can point it at ours.
    fs::path local = TempFolder(L"TaggleanStopLocal");
    TScopedVariable profile(L"LOCALAPPDATA", local.c_str());
    EXPECT_TRUE(TTaggleanInstaller::IsOtherRunning());

    int seen = 0;
    TTaggleanInstaller::ForEachPickerProcess([&](HANDLE, DWORD, const std::wstring& path) {
        seen += fs::path(path) == ours / "Tagglean.exe" || fs::path(path) == other / "Tagglean.exe";
    });
    EXPECT_EQ(seen, 2);

    // A short time-out instead of 5 s: the picker that ignores WM_CLOSE can only end by being
    // terminated once it ran out. The bound of the wait below only catches a hang.
    TTaggleanInstaller::StopTagglean((ours.wstring() + L"\\"), 300);
    EXPECT_EQ(WaitForSingleObject(stubborn.Handle(), 60000), WAIT_OBJECT_0) << "terminated after the time-out";
    EXPECT_EQ(WaitForSingleObject(elsewhere.Handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "another folder's picker runs on";
}

TEST(TaggleanInstaller, ProfileFolderIsAFullPathEvenWithoutTheVariable) {
    wchar_t* shell = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &shell)));
    std::wstring expected = std::wstring(shell) + L"\\Programs\\Tagglean";
    CoTaskMemFree(shell);
    for (const wchar_t* value : {static_cast<const wchar_t*>(nullptr), L"", L"Relative\\Local", L"C:Local"}) {
        TScopedVariable profile(L"LOCALAPPDATA", value);
        EXPECT_EQ(TTaggleanInstaller::GetInstallFolder(), expected) << (value ? value : L"(unset)");
    }
    TScopedVariable profile(L"LOCALAPPDATA", L"D:\\Elsewhere");
    EXPECT_EQ(TTaggleanInstaller::GetInstallFolder(), L"D:\\Elsewhere\\Programs\\Tagglean") << "a full path stays first";
}

TEST(TaggleanInstaller, FolderIdentityTellsFoldersApart) {
    fs::path a = TempFolder(L"TaggleanIdentityA"), b = TempFolder(L"TaggleanIdentityB");
    auto first = FolderIdentity(a.u16string());
    ASSERT_TRUE(first);
    EXPECT_NE(first, FolderIdentity(b.u16string()));
    EXPECT_EQ(first, FolderIdentity(a.u16string() + u"\\"));
    EXPECT_EQ(first, FolderIdentity(a.u16string() + u"\\..\\" + a.filename().u16string()));
    EXPECT_EQ(FolderIdentity((a / "missing").u16string()), std::nullopt);
    EXPECT_EQ(FolderIdentity(u""), std::nullopt);
}

bool WaitGone(const fs::path& path, int seconds) {
    return WaitFor([&] { return !fs::exists(path); }, seconds);
}

fs::path ScriptIn(const fs::path& temp) { return temp / "TaggleanUninstall.cmd"; }

// The script runs where the temporary folder is; the variables point this process's there.
class TTempFolder {
public:
    explicit TTempFolder(const wchar_t* name)
        : FPath(TempFolder(name)), FTmp(L"TMP", FPath.c_str()), FTemp(L"TEMP", FPath.c_str()) {}
    // The script's cmd.exe holds its folder as the current folder until it ends, a moment after
    // the script deleted itself.
    ~TTempFolder() {
        WaitFor(
            [this] {
                std::error_code error;
                fs::remove_all(FPath, error);
                return !error;
            },
            20);
    }
    const fs::path& Path() const { return FPath; }

private:
    fs::path FPath;
    TScopedVariable FTmp, FTemp;
};

TEST(TaggleanInstaller, SelfDeleteScriptRemovesTheFolderThenItselfWhateverThePaths) {
    struct Case {
        const wchar_t* temp;
        const wchar_t* folder;
        bool plantPing;
    };
    const Case cases[] = {
        // Blank, "&", "%": written into the script, "%" doubled.
        {L"TaggleanTemp", L"TaggleanScript & 100% x", false},
        // Letters outside every ANSI code page: named through the script's environment.
        {L"TaggleanTempLetters", L"Tagglean\u03bb\u03ac\u03bc\u03b4\u03b1 \u4e2d", false},
        // A user name like "Tom & Jerry (Work)": cmd /c would split a quoted path at "&".
        {L"Tom & Jerry (Work)", L"TaggleanScriptAmpersand", false},
        // "!" and a variable's name in the temporary folder: the command line names no path.
        {L"Tagglean 100%OS%!x!", L"TaggleanScriptBang", false},
        // A ping.bat beside the script must not run in place of the system's ping.
        {L"TaggleanPlanted", L"TaggleanScriptPing", true},
    };
    for (const Case& c : cases) {
        TTempFolder temp(c.temp);
        fs::path marker = temp.Path() / "planted-ran.txt";
        if (c.plantPing)
            std::ofstream(temp.Path() / "ping.bat") << "@echo planted > \"" << marker.string() << "\"\r\n";
        fs::path folder = TempFolder(c.folder);
        WriteBytes(folder / "TaggleanUninstall.exe", 10);
        TTaggleanInstaller::ScheduleSelfDelete(folder.wstring(), (folder / "TaggleanUninstall.exe").wstring(), 3);
        EXPECT_TRUE(WaitGone(folder, 60)) << "the uninstaller and the folder go: " << folder;
        EXPECT_TRUE(WaitGone(ScriptIn(temp.Path()), 60)) << "the script deletes itself: " << temp.Path();
        EXPECT_FALSE(fs::exists(marker)) << "the planted ping.bat ran";
    }
}

TEST(TaggleanInstaller, SelfDeleteScriptStartsThenGivesUpOnALockedUninstallerAndKeepsTheFolder) {
    TTempFolder temp(L"TaggleanTempLocked");
    fs::path folder = TempFolder(L"TaggleanScriptLocked");
    fs::path uninstaller = folder / "TaggleanUninstall.exe";
    WriteBytes(uninstaller, 10);
    UniqueHandle held(CreateFileW(uninstaller.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
    // Two tries instead of thirty. The script is there once scheduled (its first try waits a
    // second), so its disappearance below is the script running to its end, not a script that
    // was never written.
    TTaggleanInstaller::ScheduleSelfDelete(folder.wstring(), uninstaller.wstring(), 2);
    EXPECT_TRUE(fs::exists(ScriptIn(temp.Path())));
    EXPECT_TRUE(WaitGone(ScriptIn(temp.Path()), 60)) << "the script ran out of tries and deleted itself";
    EXPECT_TRUE(fs::exists(uninstaller));
    EXPECT_TRUE(fs::exists(folder)) << "a folder that isn't empty stays";
    held.reset();
    fs::remove_all(folder);
}

TEST(TaggleanInstaller, SelfDeleteScriptLeavesANewUninstallerAlone) {
    // A scripted reinstall right after an uninstall from the install folder: the old uninstaller
    // has moved aside, the new one is in place before the script's first try.
    TTempFolder temp(L"TaggleanTempReinstall");
    fs::path folder = TempFolder(L"TaggleanScriptReinstall");
    fs::path uninstaller = folder / "TaggleanUninstall.exe";
    WriteBytes(uninstaller, 10);
    std::wstring retired = TTaggleanInstaller::RetireUninstaller(uninstaller.wstring());
    EXPECT_NE(retired, uninstaller.wstring());
    TTaggleanInstaller::ScheduleSelfDelete(folder.wstring(), retired, 3);
    WriteBytes(uninstaller, 20);
    EXPECT_TRUE(WaitGone(ScriptIn(temp.Path()), 60));
    EXPECT_FALSE(fs::exists(retired)) << "the old uninstaller went";
    EXPECT_TRUE(fs::exists(uninstaller)) << "the new one stays";
    fs::remove_all(folder);
}

// Makes link a symbolic link (else a junction) to the folder target; false when this system can't.
bool LinkFolder(const fs::path& link, const fs::path& target) {
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(),
                            SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return true;
    return false;
}

TEST(TaggleanInstaller, RemovingTheWebDataNeverFollowsALink) {
    fs::path root = TempFolder(L"TaggleanLinks");
    fs::path target = root / "Elsewhere";
    fs::create_directories(target / "Sub");
    WriteBytes(target / "canary.txt", 5);
    WriteBytes(target / "Sub" / "canary.txt", 5);
    // The data folder itself is the link, and a folder holds a link below it.
    fs::path top = root / "TopLink";
    fs::path data = root / "Data";
    fs::create_directories(data);
    WriteBytes(data / "Cookies", 5);
    if (!LinkFolder(top, target) || !LinkFolder(data / "Below", target))
        GTEST_SKIP() << "this system can't create a link to a folder (error " << GetLastError() << ")";
    ASSERT_NE(GetFileAttributesW(top.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u) << "the link reads as a link";

    DeleteFolderTree(top.wstring());
    EXPECT_FALSE(fs::exists(fs::symlink_status(top))) << "the link itself goes";
    DeleteFolderTree(data.wstring());
    EXPECT_FALSE(fs::exists(fs::symlink_status(data)));
    EXPECT_TRUE(fs::exists(target / "canary.txt")) << "what the links point to stays";
    EXPECT_TRUE(fs::exists(target / "Sub" / "canary.txt"));
    fs::remove_all(root);
}

}  // namespace
