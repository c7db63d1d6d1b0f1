// The installer's Windows parts that don't need the setup's payload: version text, folder size,
// the Run value, and stopping pickers with a short time-out.
#include "TaggleanInstaller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../tests/support/ChildProcess.h"
#include "Error.h"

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

TEST(TaggleanInstaller, StopsOnlyPickersOfTheFolderAndTerminatesOneThatWontClose) {
    fs::path ours = TempFolder(L"TaggleanStopOurs");
    fs::path other = TempFolder(L"TaggleanStopOther");
    fs::copy_file(BuiltProgram(TAGGLEAN_IGNORES_CLOSE), ours / "Tagglean.exe");
    fs::copy_file(BuiltProgram(TAGGLEAN_IGNORES_CLOSE), other / "Tagglean.exe");
    ChildProcess stubborn(ours / "Tagglean.exe", {});
    ChildProcess elsewhere(other / "Tagglean.exe", {});
    Sleep(1500);  // let both create their windows

    // The install folder is taken from LOCALAPPDATA, so this process can point it at ours.
    fs::path local = TempFolder(L"TaggleanStopLocal");
    SetEnvironmentVariableW(L"LOCALAPPDATA", local.c_str());
    EXPECT_TRUE(TTaggleanInstaller::IsOtherRunning());

    int seen = 0;
    TTaggleanInstaller::ForEachPickerProcess([&](HANDLE, DWORD, const std::wstring& path) {
        seen += fs::path(path) == ours / "Tagglean.exe" || fs::path(path) == other / "Tagglean.exe";
    });
    EXPECT_EQ(seen, 2);

    DWORD start = GetTickCount();
    TTaggleanInstaller::StopTagglean((ours.wstring() + L"\\"), 300);
    DWORD took = GetTickCount() - start;
    EXPECT_EQ(WaitForSingleObject(stubborn.Handle(), 0), WAIT_OBJECT_0) << "terminated after the wait";
    EXPECT_GE(took, 250u);
    EXPECT_LT(took, 3000u);
    EXPECT_EQ(WaitForSingleObject(elsewhere.Handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "another folder's picker runs on";
}

bool WaitGone(const fs::path& path, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        if (!fs::exists(path))
            return true;
        Sleep(100);
    }
    return false;
}

// The script's cmd.exe holds the temporary folder as its current folder until it ends, a moment
// after the script deleted itself.
bool WaitRemoved(const fs::path& path, int seconds) {
    std::error_code error;
    for (int i = 0; i < seconds * 10; ++i) {
        fs::remove_all(path, error);
        if (!error)
            return true;
        Sleep(100);
    }
    return false;
}

TEST(TaggleanInstaller, SelfDeleteScriptRemovesTheFolderThenItself) {
    fs::path folder = TempFolder(L"TaggleanScript & 100% x");
    WriteBytes(folder / "TaggleanUninstall.exe", 10);
    fs::path script = fs::temp_directory_path() / "TaggleanUninstall.cmd";
    TTaggleanInstaller::ScheduleSelfDelete(folder.wstring(), (folder / "TaggleanUninstall.exe").wstring(), 3);
    EXPECT_TRUE(WaitGone(folder, 20)) << "the uninstaller and the folder go";
    EXPECT_TRUE(WaitGone(script, 10)) << "the script deletes itself";
}

TEST(TaggleanInstaller, SelfDeleteScriptRunsFromATempFolderWithAmpersandAndParentheses) {
    // A user name like "Tom & Jerry (Work)" puts these into the temporary folder: cmd.exe /c then
    // drops the quotes around a lone quoted path and splits the command at "&".
    fs::path temp = TempFolder(L"Tom & Jerry (Work)");
    std::wstring saved = fs::temp_directory_path().wstring();
    SetEnvironmentVariableW(L"TMP", temp.c_str());
    SetEnvironmentVariableW(L"TEMP", temp.c_str());
    fs::path folder = TempFolder(L"TaggleanScriptAmpersand");
    WriteBytes(folder / "TaggleanUninstall.exe", 10);
    TTaggleanInstaller::ScheduleSelfDelete(folder.wstring(), (folder / "TaggleanUninstall.exe").wstring(), 3);
    SetEnvironmentVariableW(L"TMP", saved.c_str());
    SetEnvironmentVariableW(L"TEMP", saved.c_str());
    EXPECT_TRUE(WaitGone(folder, 20)) << "the script ran";
    EXPECT_TRUE(WaitGone(temp / "TaggleanUninstall.cmd", 10)) << "and deleted itself";
    EXPECT_TRUE(WaitRemoved(temp, 20)) << "cmd.exe ended and let its folder go";
}

TEST(TaggleanInstaller, SelfDeleteScriptGivesUpOnALockedUninstallerAndKeepsTheFolder) {
    fs::path folder = TempFolder(L"TaggleanScriptLocked");
    fs::path uninstaller = folder / "TaggleanUninstall.exe";
    WriteBytes(uninstaller, 10);
    HANDLE held = CreateFileW(uninstaller.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    fs::path script = fs::temp_directory_path() / "TaggleanUninstall.cmd";
    // Two tries instead of thirty: the script goes on after the last one and still cleans up after itself.
    TTaggleanInstaller::ScheduleSelfDelete(folder.wstring(), uninstaller.wstring(), 2);
    EXPECT_TRUE(WaitGone(script, 20));
    EXPECT_TRUE(fs::exists(uninstaller));
    EXPECT_TRUE(fs::exists(folder)) << "a folder that isn't empty stays";
    CloseHandle(held);
    fs::remove_all(folder);
}

}  // namespace
