// The settings file on a real file system and the Run value in the real registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "PickRegistry.h"
#include "SettingsTestSupport.h"
#include "SystemError.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace {

// Gives nullopt only when the file can't be opened, which is how the tests check that a .tmp or
// .bad file is absent. Reads once into a 1 MiB buffer, far more than any file here, and trims to
// what was read.
std::optional<std::string> FileBytes(const std::u16string& fileName) {
    UniqueHandle file(::CreateFileW(ToWide(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes(1 << 20, '\0');
    DWORD read = 0;
    EXPECT_TRUE(::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr));
    bytes.resize(read);
    return bytes;
}

// Creates or truncates the file to plant broken settings, stale temporary files and older kept
// copies. The gtest assertions end only this helper, not the calling test.
void WriteFileBytes(const std::u16string& fileName, const std::string& bytes) {
    UniqueHandle file(::CreateFileW(ToWide(fileName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

void SetReadOnly(const std::u16string& fileName, bool readOnly) {
    ASSERT_TRUE(::SetFileAttributesW(ToWide(fileName).c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL));
}

// Each test works in its own folder under the temp path, with the settings file two folders below
// it, so the first Save has to create both folders. TearDown removes the whole tree.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        FFolder = FromWide(temp) + u"tagglean-settings-" + FromWide(std::to_wstring(::GetCurrentProcessId()));
        // None of these folders exist when a test starts, and WriteFileBytes can't create them, so
        // tests that plant files call Save first.
        FFileName = FFolder + u"\\Roaming\\Varnoden\\Tagglean.json";
    }
    void TearDown() override {
        // Read-only files would stop the clean-up.
        for (const std::u16string& file : {FFileName, FFileName + u".tmp"})
            ::SetFileAttributesW(ToWide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(ToWide(FFolder)), ignored);
    }

    std::u16string FFolder;
    std::u16string FFileName;
};

// The first Save, from an empty registry, makes the missing folders; the second replaces an
// existing file through the same move.
TEST_F(SettingsFile, SaveCreatesFoldersAndReplacesTheFile) {
    TPickRegistry registry(FFileName);
    registry.Save();
    // Equal to SaveToText means the file holds exactly that text, byte-order mark included, and
    // nothing after it.
    EXPECT_EQ(FileBytes(FFileName), registry.SaveToText());

    registry.Welcomed = true;
    registry.Get(u"C:\\Apps\\\u00C4.exe").Project = u"p";
    registry.Save();
    EXPECT_EQ(FileBytes(FFileName), registry.SaveToText());
    // The move consumes the temporary file, so none is left beside the settings.
    EXPECT_EQ(FileBytes(FFileName + u".tmp"), std::nullopt);

    TPickRegistry reloaded(FFileName);
    reloaded.Load();
    EXPECT_EQ(StateOf(reloaded), StateOf(registry));
}

// Each case first gives the registry a stale.exe record that no file names, so Load must drop
// earlier records whether the file is usable or not. The unclosed object in the last case and the
// missing file both end in the default state.
TEST_F(SettingsFile, LoadTakesWhatTheFileHolds) {
    TPickRegistry writer(FFileName);
    writer.Save();
    const std::pair<std::string, TSettingsState> cases[] = {
        {R"({"welcomed":true,"applications":{"a.exe":{}}})",
         {pmCtrl, true, std::u16string(DefaultTranslateUrl), {}, {{u"a.exe", pdNone, u"", u"", false, u"", DefaultZeroWidthCharacters}}}},
        {"\xEF\xBB\xBF{\"modifier\":\"ctrl+alt\"}", {pmCtrlAlt, false, std::u16string(DefaultTranslateUrl), {}, {}}},
        {"\xEF\xBB\xBF{\"modifier\":\"ctrl+alt\"", {}},
    };
    for (const auto& [file, expected] : cases) {
        WriteFileBytes(FFileName, file);
        TPickRegistry registry(FFileName);
        registry.Get(u"stale.exe");
        registry.Load();
        EXPECT_EQ(StateOf(registry), expected) << file;
    }

    // With the file gone, ReadWholeFile gets nothing and Load sees empty text.
    ASSERT_TRUE(::DeleteFileW(ToWide(FFileName).c_str()));
    TPickRegistry missing(FFileName);
    missing.Get(u"stale.exe");
    missing.Load();
    EXPECT_EQ(StateOf(missing), TSettingsState{});
}

// A file that is there but can't be used at load is what the user had: the save that replaces it
// keeps it beside the settings first, over an older kept one.
TEST_F(SettingsFile, AnUnusableFileIsKeptBeforeItIsReplaced) {
    const std::u16string bad = FFileName + u".bad";
    TPickRegistry writer(FFileName);
    writer.Save();
    // Cut off inside a record, so the text isn't a JSON object and Load can't use it.
    const std::string broken = "\xEF\xBB\xBF{\"welcomed\": true,\r\n  \"applications\": {\"C:\\\\A.exe\": {";
    WriteFileBytes(FFileName, broken);
    // An older kept copy is already there; the copy is made with overwriting allowed, so the new
    // one must take its place.
    WriteFileBytes(bad, "older");

    TPickRegistry registry(FFileName);
    registry.Load();
    // Nothing usable was read, yet the file exists, so Load marks it to be kept on the next Save.
    EXPECT_EQ(StateOf(registry), TSettingsState{});
    registry.Welcomed = true;
    registry.Save();
    EXPECT_EQ(FileBytes(bad), broken);
    EXPECT_EQ(FileBytes(FFileName), registry.SaveToText());
    // Once replaced, the file is the picker's own: later saves keep nothing more.
    registry.Modifier = pmCtrlAlt;
    registry.Save();
    EXPECT_EQ(FileBytes(bad), broken);
    EXPECT_EQ(FileBytes(FFileName), registry.SaveToText());

    // A usable file, and a missing one, are replaced without a copy.
    ASSERT_TRUE(::DeleteFileW(ToWide(bad).c_str()));
    // The first pass loads the usable file the last save wrote; the second starts after that file
    // was deleted, so Load finds nothing and marks nothing. Neither pass may produce a .bad file.
    for (int time = 0; time < 2; ++time) {
        TPickRegistry usable(FFileName);
        usable.Load();
        usable.Save();
        EXPECT_EQ(FileBytes(bad), std::nullopt);
        ASSERT_TRUE(::DeleteFileW(ToWide(FFileName).c_str()));
    }
}

// The holder opens the file with no sharing, so Load can't read it and only notes that it exists.
// The Save inside the block fails at the copy to .bad, after the temporary file is written and
// before the move, so the old file stays. Once the holder is closed, the same registry copies the
// intact file and then replaces it.
TEST_F(SettingsFile, AFileHeldOpenAtLoadIsKeptOnceItCanBeRead) {
    const std::u16string bad = FFileName + u".bad";
    TPickRegistry writer(FFileName);
    writer.Welcomed = true;
    writer.Get(u"C:\\Apps\\App.exe").Project = u"p";
    writer.Save();
    const std::string before = writer.SaveToText();

    TPickRegistry registry(FFileName);
    {
        UniqueHandle holder(::CreateFileW(ToWide(FFileName).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_NE(holder.get(), INVALID_HANDLE_VALUE);
        registry.Load();
        EXPECT_EQ(StateOf(registry), TSettingsState{});
        // Still held: what can't be kept isn't replaced either.
        registry.Welcomed = true;
        EXPECT_THROW(registry.Save(), EError);
    }
    EXPECT_EQ(FileBytes(FFileName), before);
    EXPECT_EQ(FileBytes(bad), std::nullopt);

    // The handle closed at the end of the block, so the copy and the move now succeed.
    registry.Save();
    EXPECT_EQ(FileBytes(bad), before);
    EXPECT_EQ(FileBytes(FFileName), registry.SaveToText());
}

// True when ntdll.dll exports wine_get_version; used to skip the one check whose outcome differs
// there.
bool RunsUnderWine() {
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Saves once, blocks the replace, and checks that a failed save keeps the old file, leaves the
// temporary one behind, and that the next save after unblocking reuses it.
void ExpectFailedReplaceKeepsOldFile(const std::u16string& fileName, const std::function<void()>& block,
                                     const std::function<void()>& unblock, std::initializer_list<DWORD> errors) {
    TPickRegistry registry(fileName);
    registry.Save();
    const std::string before = registry.SaveToText();
    block();

    registry.Welcomed = true;
    // The message must hold the system's text for one of the allowed codes and the settings path,
    // which ThrowLastError passes as its subject.
    try {
        registry.Save();
        ADD_FAILURE() << "a blocked settings file was replaced";
    } catch (const EError& error) {
        bool carriesSystemMessage = false;
        for (DWORD code : errors)
            carriesSystemMessage |= error.Message().find(SystemMessage(code)) != std::u16string::npos;
        EXPECT_TRUE(carriesSystemMessage) << error.what();
        EXPECT_NE(error.Message().find(fileName), std::u16string::npos) << error.what();
    }
    EXPECT_EQ(FileBytes(fileName), before);
    // The temporary file was written before the move failed, so it holds the new text.
    EXPECT_EQ(FileBytes(fileName + u".tmp"), registry.SaveToText());

    unblock();
    // A new record makes this save differ from the failed one; the .tmp left behind is recreated
    // and then moved into place.
    registry.Get(u"b.exe");
    registry.Save();
    EXPECT_EQ(FileBytes(fileName), registry.SaveToText());
    EXPECT_EQ(FileBytes(fileName + u".tmp"), std::nullopt);
}

TEST_F(SettingsFile, ReadOnlyTargetMakesTheReplaceFail) {
    if (RunsUnderWine())
        GTEST_SKIP() << "Wine replaces read-only files here, unlike Windows";
    ExpectFailedReplaceKeepsOldFile(
        FFileName, [&] { SetReadOnly(FFileName, true); }, [&] { SetReadOnly(FFileName, false); },
        {ERROR_ACCESS_DENIED});
}

TEST_F(SettingsFile, TargetOpenElsewhereMakesTheReplaceFail) {
    // Declared outside the lambdas so the handle opened in block stays open until unblock resets
    // it.
    UniqueHandle reader;
    ExpectFailedReplaceKeepsOldFile(
        FFileName,
        [&] {
            reader.reset(::CreateFileW(ToWide(FFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       0, nullptr));
            ASSERT_NE(reader.get(), INVALID_HANDLE_VALUE);
        },
        [&] { reader.reset(); }, {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION});
}

// The stale temporary file is far longer than the new text; because writing truncates it, the
// settings file ends up with no trailing x's.
TEST_F(SettingsFile, StaleTemporaryFileIsOverwritten) {
    TPickRegistry registry(FFileName);
    registry.Save();
    WriteFileBytes(FFileName + u".tmp", std::string(100000, 'x'));
    registry.Modifier = pmCtrlAlt;
    registry.Save();
    EXPECT_EQ(FileBytes(FFileName), registry.SaveToText());
    EXPECT_EQ(FileBytes(FFileName + u".tmp"), std::nullopt);
}

TEST_F(SettingsFile, UnwritableStepsFailWithTheSystemMessage) {
    // A temporary file that another program holds open can't be rewritten.
    TPickRegistry registry(FFileName);
    registry.Save();
    const std::string before = registry.SaveToText();
    {
        // The temporary file must exist so the holder can open it with OPEN_EXISTING and no
        // sharing; the save then fails with a sharing violation before the settings file is
        // touched.
        WriteFileBytes(FFileName + u".tmp", "old");
        UniqueHandle holder(::CreateFileW(ToWide(FFileName + u".tmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          0, nullptr));
        ASSERT_NE(holder.get(), INVALID_HANDLE_VALUE);
        registry.Welcomed = true;
        try {
            registry.Save();
            ADD_FAILURE() << "a temporary file held open was rewritten";
        } catch (const EError& error) {
            EXPECT_NE(error.Message().find(SystemMessage(ERROR_SHARING_VIOLATION)), std::u16string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(FileBytes(FFileName), before);

    // A file where a folder must go.
    TPickRegistry blocked(FFileName + u"\\Tagglean.json");
    // The folder to create is FFileName itself, an existing file: CreateDirectoryW reports that it
    // already exists, IsFolder says no, so CreateFolders throws with that path in the message.
    try {
        blocked.Save();
        ADD_FAILURE() << "a folder was made where a file stands";
    } catch (const EError& error) {
        EXPECT_NE(error.Message().find(FFileName), std::u16string::npos) << error.what();
    }
    EXPECT_EQ(FileBytes(FFileName), before);
}

// APPDATA is set for each case and put back afterwards; a null value removes the variable, so the
// last case checks the relative name. The default constructor must pick the same name.
TEST(SettingsDefaultFile, FollowsAppData) {
    wchar_t saved[4096];
    DWORD savedLength = ::GetEnvironmentVariableW(L"APPDATA", saved, 4096);
    const std::pair<const wchar_t*, std::u16string> cases[] = {
        {L"C:\\Users\\u\\AppData\\Roaming", u"C:\\Users\\u\\AppData\\Roaming\\Varnoden\\Tagglean.json"},
        {L"C:\\Roaming\\", u"C:\\Roaming\\Varnoden\\Tagglean.json"},
        {nullptr, u"Varnoden\\Tagglean.json"},
    };
    for (const auto& [appData, expected] : cases) {
        ASSERT_TRUE(::SetEnvironmentVariableW(L"APPDATA", appData));
        EXPECT_EQ(TPickRegistry::GetDefaultFileName(), expected);
        EXPECT_EQ(TPickRegistry().FileName(), expected);
    }
    ::SetEnvironmentVariableW(L"APPDATA", savedLength ? saved : nullptr);
}

const wchar_t RunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Any value type is read, without expanding, and then required to be REG_SZ; nullopt means the
// value is missing.
std::optional<std::wstring> RunValue() {
    wchar_t data[4096];
    DWORD size = sizeof(data);
    DWORD type = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, RunKey, L"Tagglean", RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    return std::wstring(data);
}

// Puts back whatever Run value was there before the test.
class RunValueRestorer {
public:
    // Takes the value as it is before the test, so the destructor can write it back or remove it,
    // since the test changes the current user's real Run key.
    RunValueRestorer() : FSaved(RunValue()) {}
    ~RunValueRestorer() {
        if (FSaved)
            ::RegSetKeyValueW(HKEY_CURRENT_USER, RunKey, L"Tagglean", REG_SZ, FSaved->c_str(),
                              static_cast<DWORD>((FSaved->size() + 1) * sizeof(wchar_t)));
        else
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, RunKey, L"Tagglean");
    }

private:
    std::optional<std::wstring> FSaved;
};

// The expected data is the running module's path in quotes. Removing twice must not throw, since a
// missing value counts as removed, and writing twice leaves one value with the same data.
TEST(StartWithWindows, WritesOneQuotedPathAndRemovesIt) {
    RunValueRestorer restorer;
    wchar_t exe[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring expected = L"\"" + std::wstring(exe, length) + L"\"";

    TPickRegistry::SetStartWithWindows(false);
    EXPECT_FALSE(TPickRegistry::StartWithWindows());
    EXPECT_NO_THROW(TPickRegistry::SetStartWithWindows(false));
    EXPECT_EQ(RunValue(), std::nullopt);

    for (int time = 0; time < 2; ++time) {
        TPickRegistry::SetStartWithWindows(true);
        EXPECT_TRUE(TPickRegistry::StartWithWindows());
        EXPECT_EQ(RunValue(), expected);
    }

    // Any data counts as on.
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, RunKey, L"Tagglean", REG_SZ, L"", sizeof(wchar_t)), ERROR_SUCCESS);
    EXPECT_TRUE(TPickRegistry::StartWithWindows());

    TPickRegistry::SetStartWithWindows(false);
    EXPECT_FALSE(TPickRegistry::StartWithWindows());
    EXPECT_EQ(RunValue(), std::nullopt);
}

}  // namespace
