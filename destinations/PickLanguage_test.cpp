// Language detection against a real process that holds language modules.
#include "PickLanguage.h"

#include <gtest/gtest.h>

#include <memory>

#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// IsValidLocaleName decides: regional and script forms pass, while a made-up code, a folder name,
// an extension, a single letter and the empty string fail.
TEST(LanguageCodeOfWindows, AsksTheSystemForLocaleNames) {
    for (const wchar_t* code : {L"fi", L"de-DE", L"zh-Hans", L"fi-FI"})
        EXPECT_TRUE(IsLanguageCode(code)) << fs::path(code).string();
    for (const wchar_t* code : {L"xx", L"Resources", L"dll", L"f", L""})
        EXPECT_FALSE(IsLanguageCode(code)) << fs::path(code).string();
}

// Our own executable's image must be among the mapped names, compared by file name only, and no
// name may appear twice.
TEST(MappedFiles, NameTheImagesOfAProcess) {
    std::vector<std::wstring> files;
    GetMappedFiles(GetCurrentProcess(), files);
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring ownName = fs::path(own).filename().wstring();
    bool found = false;
    for (const auto& file : files)
        found = found || fs::path(file).filename().wstring() == ownName;
    EXPECT_TRUE(found);
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            EXPECT_NE(files[i], files[j]);
}

class ApplicationLanguage : public testing::Test {
protected:
    void SetUp() override {
        // Each test process gets its own folder, so test programs running at the same time don't
        // share files; it is emptied first in case an earlier run left it behind.
        FFolder = fs::temp_directory_path() / ("TaggleanLanguage" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(FFolder);
    }
    void TearDown() override {
        // The host is stopped first, because its executable and modules are mapped while it runs
        // and Windows refuses to delete mapped files.
        FHost.reset();
        std::error_code ignored;
        fs::remove_all(FFolder, ignored);
    }

    // Copies the host as exe (relative to the test folder), the module under each name, starts
    // it with those modules loaded, and returns the detected language.
    std::wstring Detect(const fs::path& exe, const std::vector<fs::path>& modules) {
        fs::path exePath = FFolder / exe;
        fs::create_directories(exePath.parent_path());
        fs::copy_file(BuiltProgram(TAGGLEAN_LANGUAGE_HOST_EXE), exePath);
        // The first argument names the event the host signals once its modules are loaded; the
        // remaining arguments are the module paths.
        std::vector<std::wstring> arguments = {L"Local\\TaggleanLanguageHost" + std::to_wstring(GetCurrentProcessId())};
        for (const auto& module : modules) {
            fs::create_directories((FFolder / module).parent_path());
            fs::copy_file(BuiltProgram(TAGGLEAN_LANGUAGE_MODULE), FFolder / module);
            arguments.push_back((FFolder / module).wstring());
        }
        // The event is created before the host starts, manual-reset and unsignalled, so a signal
        // sent early is not lost.
        HANDLE loaded = CreateEventW(nullptr, TRUE, FALSE, arguments[0].c_str());
        FHost = std::make_unique<ChildProcess>(exePath, arguments);
        HANDLE waits[] = {loaded, FHost->Handle()};
        // Waits up to 30 seconds for whichever comes first: the event (index 0) or the host's exit
        // (index 1). Only the event counts as success.
        DWORD waited = WaitForMultipleObjects(2, waits, FALSE, 30000);
        CloseHandle(loaded);
        if (waited != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the host did not load its modules";
            return L"?";
        }
        std::wstring language = DetectApplicationLanguage(FHost->Id(), exePath.wstring());
        // Each case stops its host and removes the folder, since copy_file refuses to overwrite
        // and the next case copies to the same paths.
        FHost.reset();
        fs::remove_all(FFolder);
        return language;
    }

    fs::path FFolder;
    std::unique_ptr<ChildProcess> FHost;
};

TEST_F(ApplicationLanguage, ReadsModulesSatellitesAndFolder) {
    struct Case {
        fs::path exe;
        std::vector<fs::path> modules;
        std::wstring expected;
    };
    // A module named App.<code> gives its code. A satellite for the executable's base name beats
    // one for another library. A folder that isn't a locale gives nothing. A module's code wins
    // over the executable's folder, which is used only when no module names one.
    const Case cases[] = {
        {"Apps/App.exe", {"Apps/App.fi"}, L"fi"},
        {"Apps/App.exe", {"Apps/App.dll"}, L""},
        {"Apps/App.exe", {"Apps/de/Lib.resources.dll", "Apps/fr/App.resources.dll"}, L"fr"},
        {"Apps/App.exe", {"Apps/de/App.resources.dll"}, L"de"},
        {"Apps/App.exe", {"Apps/de/Lib.resources.dll"}, L"de"},
        {"Apps/App.exe", {"Apps/Resources/App.resources.dll"}, L""},
        {"Apps/fi/App.exe", {"Apps/fi/App.de-DE"}, L"de-DE"},
        {"Apps/fi-FI/App.exe", {}, L"fi-FI"},
        {"Apps/App.exe", {}, L""},
    };
    for (const auto& c : cases) {
        std::string modules;
        for (const auto& module : c.modules)
            modules += module.string() + " ";
        EXPECT_EQ(Detect(c.exe, c.modules), c.expected) << c.exe.string() << " with " << modules;
    }
}

TEST(ApplicationLanguageOfNoProcess, IsEmpty) {
    // A process id the test doesn't expect to exist and an executable with an empty base name both
    // give the empty string.
    EXPECT_EQ(DetectApplicationLanguage(0xFFFFFFF0, L"C:\\Apps\\fi\\App.exe"), L"");
    EXPECT_EQ(DetectApplicationLanguage(GetCurrentProcessId(), L"C:\\Apps\\fi\\.exe"), L"");
}

} // namespace
