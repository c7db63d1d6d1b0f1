// The bridge against real stand-in processes of the desktop tool.
#include "PickDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <tlhelp32.h>

#include "ProjectFileText.h"
#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using enum TPickDesktopResult;

// The same key the code reads; the tests write it under both roots, and TearDown removes it.
const wchar_t AppPathsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Varnoden.exe";

// Reads a whole file as bytes; a file that doesn't exist reads as empty, which the checks treat as
// a child that got nothing.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Polls every 50 ms until predicate holds; returns false once the limit passes, 30 seconds by
// default.
template <typename Predicate>
bool WaitFor(Predicate predicate, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

struct WindowOfProcess {
    DWORD processId;
    HWND found = nullptr;
};

// Returning FALSE stops EnumWindows at the first TMainForm of the process; unlike
// FindDesktopWindows, this ignores visibility.
BOOL CALLBACK MatchMainForm(HWND hwnd, LPARAM context) {
    auto* search = reinterpret_cast<WindowOfProcess*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    // 64 characters hold TMainForm; a longer class name is truncated and can't match.
    wchar_t name[64]{};
    GetClassNameW(hwnd, name, 64);
    if (owner == search->processId && std::wstring_view(name) == L"TMainForm")
        search->found = hwnd;
    return search->found == nullptr;
}

// The stand-in's main window, shown or not.
HWND MainFormOf(DWORD processId) {
    WindowOfProcess search{processId};
    EnumWindows(MatchMainForm, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class DesktopBridge : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes in separate folders; leftovers from an
        // earlier run are removed first.
        FFolder = fs::temp_directory_path() / ("TaggleanDesktop" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(FFolder);
        fs::create_directories(FFolder);
    }
    void TearDown() override {
        // The children go first, before their record folder is removed; the machine key is deleted
        // only if a test wrote it.
        FStandIns.clear();
        RegDeleteTreeW(HKEY_CURRENT_USER, AppPathsKey);
        if (FMachineAppPath)
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, AppPathsKey);
        std::error_code ignored;
        fs::remove_all(FFolder, ignored);
    }

    // record is the file the child writes what it receives to; window is its main window, found at
    // start.
    struct StandIn {
        std::unique_ptr<ChildProcess> process;
        fs::path record;
        HWND window = nullptr;
    };

    // Starts a stand-in that answers reply and waits for its main window.
    StandIn& Start(int reply, std::vector<std::pair<std::wstring, std::wstring>> variables = {},
                   const fs::path& program = BuiltProgram(TAGGLEAN_STANDIN_EXE)) {
        // Each child gets its own record file, numbered across the fixture's lifetime.
        auto record = FFolder / ("record" + std::to_string(FRecords++) + ".txt");
        // The child learns its record path and its reply through environment variables, appended
        // after the caller's.
        variables.emplace_back(L"VARNODEN_STANDIN_RECORD", record.wstring());
        variables.emplace_back(L"VARNODEN_STANDIN_REPLY", std::to_wstring(reply));
        auto process = std::make_unique<ChildProcess>(program, std::vector<std::wstring>{}, variables);
        EXPECT_TRUE(process->Started());
        // Shown windows count only once they are visible; a hidden one once it exists.
        bool hidden = false;
        for (const auto& [name, value] : variables)
            hidden = hidden || (name == L"VARNODEN_STANDIN_HIDDEN" && value == L"1");
        HWND window = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            window = MainFormOf(process->Id());
            return window && (hidden || IsWindowVisible(window));
        }));
        FStandIns.push_back({std::move(process), record, window});
        return FStandIns.back();
    }

    void SetAppPath(const std::wstring& value, HKEY root = HKEY_CURRENT_USER) {
        HKEY key = nullptr;
        // Remembers a machine-wide write so that TearDown deletes that key too.
        FMachineAppPath = FMachineAppPath || root == HKEY_LOCAL_MACHINE;
        ASSERT_EQ(RegCreateKeyExW(root, AppPathsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
        // The size counts the terminator, as REG_SZ data should include it.
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    fs::path FFolder;
    std::deque<StandIn> FStandIns; // references to started stand-ins stay valid
    int FRecords = 0;
    bool FMachineAppPath = false;
};

// Ends, when it goes, every process running the program at image: one the test had started
// through the shell, also after a failed assertion.
class ProgramEnder {
public:
    explicit ProgramEnder(fs::path image) : FImage(std::move(image)) {}
    // Walks a snapshot of all processes and ends each whose image path equals FImage, waiting up
    // to 10 seconds for it to go; processes that can't be opened are skipped.
    ~ProgramEnder() {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
            HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                         entry.th32ProcessID);
            if (!process)
                continue;
            wchar_t path[MAX_PATH * 2]{};
            DWORD size = MAX_PATH * 2;
            if (QueryFullProcessImageNameW(process, 0, path, &size) && fs::path(path) == FImage) {
                TerminateProcess(process, 1);
                WaitForSingleObject(process, 10000);
            }
            CloseHandle(process);
        }
        CloseHandle(snapshot);
    }
    ProgramEnder(const ProgramEnder&) = delete;
    ProgramEnder& operator=(const ProgramEnder&) = delete;

private:
    fs::path FImage;
};

// The text carries quotes and two zero-width characters, so the payload's encoding is exercised.
const std::wstring Exe = L"C:\\Apps\\App.exe";
const std::wstring Text = L"Save \"all\"\u200B\u200C";

std::string ExpectedRecord() {
    // What one child's record should hold after one send: a single line with the tag and the
    // payload built from these same arguments.
    return "payload 56524E50 " + BuildDesktopPayload(u"proj", u"C:\\Apps\\App.exe", 42, u"Save \"all\"\u200B\u200C", u"de") + "\n";
}

TEST_F(DesktopBridge, NothingRunningGivesNotRunning) {
    EXPECT_EQ(SendToDesktop(Exe, L"proj", 42, Text, L"de"), drNotRunning);
}

TEST_F(DesktopBridge, TwoInstancesCombineTheirReplies) {
    struct Case {
        int first, second;
        TPickDesktopResult expected;
    };
    // Reply 1 is the one that takes the string, per the check below; each pair combines into the
    // expected result whichever window comes first.
    const Case cases[] = {
        {0, 1, drOpened}, {1, 0, drOpened}, {3, 2, drNoString}, {2, 3, drNoString}, {3, 0, drDialogOpen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "replies " << c.first << ", " << c.second);
        Start(c.first);
        Start(c.second);
        // Enumeration order decides which window is asked first, so the record checks follow that
        // order, not the order of starting.
        auto order = FindDesktopWindows();
        ASSERT_EQ(order.size(), 2u);
        EXPECT_EQ(SendToDesktop(Exe, L"proj", 42, Text, L"de"), c.expected);
        // Each window got the payload once, unless an earlier window in the order took the string.
        bool taken = false;
        for (HWND hwnd : order) {
            // Maps a window back to its child by the handle recorded at start.
            auto& standIn = FStandIns[0].window == hwnd ? FStandIns[0] : FStandIns[1];
            EXPECT_EQ(ReadFile(standIn.record), taken ? "" : ExpectedRecord());
            taken = taken || (&standIn == &FStandIns[0] ? c.first : c.second) == 1;
        }
        // Clearing drops both children; the wait makes sure their windows are gone before the next
        // case starts two more.
        FStandIns.clear();
        ASSERT_TRUE(WaitFor([] { return FindDesktopWindows().empty(); }));
    }
}

TEST_F(DesktopBridge, HiddenWindowsAndOtherProgramsGetNothing) {
    auto& hidden = Start(1, {{L"VARNODEN_STANDIN_HIDDEN", L"1"}});
    // A copy of the same program under another name has the right class but the wrong image name.
    fs::path other = FFolder / "Other.exe";
    fs::copy_file(BuiltProgram(TAGGLEAN_STANDIN_EXE), other);
    auto& foreign = Start(1, {}, other);
    // Neither the hidden window nor the other program counts as running.
    EXPECT_EQ(SendToDesktop(Exe, L"proj", 42, Text, L"de"), drNotRunning);

    auto& tool = Start(0);
    // With a lone instance answering 0, the expected result is drNotAccepted, and only that
    // instance records the payload.
    EXPECT_EQ(SendToDesktop(Exe, L"proj", 42, Text, L"de"), drNotAccepted);
    EXPECT_EQ(ReadFile(tool.record), ExpectedRecord());
    EXPECT_EQ(ReadFile(hidden.record), "");
    EXPECT_EQ(ReadFile(foreign.record), "");
}

TEST_F(DesktopBridge, HungInstanceIsPassedOver) {
    // The hanging child would reply 1 if it ever answered; the result comes only from the one that
    // answers.
    Start(1, {{L"VARNODEN_STANDIN_HANG_MS", L"60000"}});
    auto& answering = Start(3);
    // The window was answering when it was asked, then sleeps for a minute: the bridge waits for
    // it as long as it is told to (its own 3 seconds by default; here less), and no longer.
    constexpr UINT timeoutMs = 500;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(SendToDesktop(Exe, L"proj", 42, Text, L"de", timeoutMs), drDialogOpen);
    auto waited = std::chrono::steady_clock::now() - started;
    // Nine tenths of the timeout allows for timer granularity while still proving that the bridge
    // waited.
    EXPECT_GE(waited, std::chrono::milliseconds(timeoutMs * 9 / 10));
    // Only a hang bound: far below the minute the window sleeps.
    EXPECT_LT(waited, std::chrono::seconds(30));
    EXPECT_EQ(ReadFile(answering.record), ExpectedRecord());
}

TEST_F(DesktopBridge, FindsTheToolThroughAppPathsAndProgramFiles) {
    fs::create_directories(FFolder / "Tool");
    fs::create_directories(FFolder / "Programs" / "Varnoden");
    fs::create_directories(FFolder / "Programs86" / "Varnoden");
    std::ofstream(FFolder / "Tool" / "Varnoden.exe") << "x";
    std::ofstream(FFolder / "Programs" / "Varnoden" / "Varnoden.exe") << "x";
    std::ofstream(FFolder / "Programs86" / "Varnoden" / "Varnoden.exe") << "x";
    // The variables are saved so they can be restored at the end; an unset variable reads as empty
    // and is deleted again then.
    std::wstring savedPrograms(32768, L'\0'), savedPrograms86(32768, L'\0');
    savedPrograms.resize(GetEnvironmentVariableW(L"ProgramFiles", savedPrograms.data(), 32768));
    savedPrograms86.resize(GetEnvironmentVariableW(L"ProgramFiles(x86)", savedPrograms86.data(), 32768));
    SetEnvironmentVariableW(L"ProgramFiles", (FFolder / "Programs").c_str());
    // The trailing separator checks that the joined path still comes out as expected.
    SetEnvironmentVariableW(L"ProgramFiles(x86)", (FFolder / "Programs86\\").c_str());

    std::wstring tool = (FFolder / "Tool" / "Varnoden.exe").wstring();
    // Quoted, so the code must strip the quotes before testing the file.
    SetAppPath(L"\"" + tool + L"\"");
    fs::create_directories(FFolder / "MachineTool");
    std::wstring machineTool = (FFolder / "MachineTool" / "Varnoden.exe").wstring();
    std::ofstream(fs::path(machineTool)) << "x";
    SetAppPath(machineTool, HKEY_LOCAL_MACHINE);
    {
        // A tool beside the picker comes before every other place.
        wchar_t self[MAX_PATH]{};
        // In the test process the running program is the test executable, so the file goes beside
        // it.
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        fs::path beside = fs::path(self).parent_path() / "Varnoden.exe";
        std::ofstream(beside) << "x";
        EXPECT_EQ(FindDesktopExe(), beside.wstring());
        fs::remove(beside);
    }
    // The user's App Paths entry before the machine's.
    EXPECT_EQ(FindDesktopExe(), tool);
    // Each removal exposes the next place in order, down to none.
    fs::remove(tool);
    EXPECT_EQ(FindDesktopExe(), machineTool);
    fs::remove(machineTool);
    EXPECT_EQ(FindDesktopExe(), (FFolder / "Programs" / "Varnoden" / "Varnoden.exe").wstring());
    fs::remove(FFolder / "Programs" / "Varnoden" / "Varnoden.exe");
    EXPECT_EQ(FindDesktopExe(), (FFolder / "Programs86" / "Varnoden" / "Varnoden.exe").wstring());
    fs::remove(FFolder / "Programs86" / "Varnoden" / "Varnoden.exe");
    EXPECT_EQ(FindDesktopExe(), L"");
    // With no tool found, LaunchDesktop fails before calling the shell.
    EXPECT_FALSE(LaunchDesktop(L"C:\\Apps\\App.vrx"));

    // A null value deletes a variable that was unset before.
    SetEnvironmentVariableW(L"ProgramFiles", savedPrograms.empty() ? nullptr : savedPrograms.c_str());
    SetEnvironmentVariableW(L"ProgramFiles(x86)", savedPrograms86.empty() ? nullptr : savedPrograms86.c_str());
}

TEST_F(DesktopBridge, LaunchStartsTheToolWithTheProjectFile) {
    fs::create_directories(FFolder / "Tool");
    fs::path tool = FFolder / "Tool" / "Varnoden.exe";
    // The child program copied under the tool's name, so that App Paths finds it.
    fs::copy_file(BuiltProgram(TAGGLEAN_STANDIN_EXE), tool);
    SetAppPath(tool.wstring());
    fs::path record = FFolder / "launched.txt";
    // Set in this process so the launched tool inherits it, and cleared right after the launch.
    SetEnvironmentVariableW(L"VARNODEN_STANDIN_RECORD", record.c_str());
    std::wstring project = (FFolder / "My Project.vrx").wstring();

    // Declared before launching so the tool is ended even when an assertion below returns early.
    ProgramEnder ender(tool);
    bool launched = LaunchDesktop(project);
    SetEnvironmentVariableW(L"VARNODEN_STANDIN_RECORD", nullptr);
    ASSERT_TRUE(launched);
    // The child records the argument it got and its working folder; the quotes are gone, which
    // shows the path with a space arrived whole.
    std::string expected = "opened " + (FFolder / "My Project.vrx").string() + "\nfolder " + (FFolder / "Tool").string() + "\n";
    EXPECT_TRUE(WaitFor([&] { return ReadFile(record) == expected; })) << ReadFile(record);

}

class ProjectFileSearch : public DesktopBridge {
protected:
    // Six folders deep, so the search runs out of levels before it reaches FFolder.
    fs::path Deep() { return FFolder / "A" / "B" / "C" / "D" / "E" / "F"; }
};

TEST_F(ProjectFileSearch, LooksAtMostFiveFoldersUp) {
    fs::create_directories(Deep());
    std::wstring exe = (Deep() / "App.exe").wstring();
    EXPECT_EQ(FindProjectFile(exe), L"");
    struct Case {
        fs::path folder;
        bool found;
    };
    // From F, the executable's folder and four above it (up to B) are searched; A, five up, is
    // not.
    const Case cases[] = {{Deep(), true}, {FFolder / "A" / "B", true}, {FFolder / "A" / "B" / "C", true}, {FFolder / "A", false}, {FFolder, false}};
    for (const auto& c : cases) {
        fs::path project = c.folder / "app.vrx";
        // The text names the executable in another case, with a relative path before it, and still
        // has to match.
        std::ofstream(project) << "<exe>" << "..\\APP.EXE</exe>";
        EXPECT_EQ(FindProjectFile(exe), c.found ? project.wstring() : L"") << project.string();
        fs::remove(project);
    }
}

TEST_F(ProjectFileSearch, ReachesTheRootAndLowerCasesByLocale) {
    // An application right below the drive's root has the root searched too.
    const std::string pid = std::to_string(GetCurrentProcessId());
    // The project goes at the drive root, and the executable one folder below it.
    fs::path root = FFolder.root_path();
    fs::path project = root / ("TaggleanRoot" + pid + ".vrx");
    // Written in binary so the bytes reach the file unchanged; the explicit length of 22 keeps the
    // embedded zero bytes.
    std::ofstream(project, std::ios::binary) << std::string("\xFE\xFF\0R\0\xC9\0S\0U\0M\0\xC9\0.\0E\0X\0E", 22);
    // The accented executable name must match the file's text, which the test's name ties to the
    // locale-aware lowering.
    std::wstring exe = (root / ("TaggleanShallow" + pid) / L"R\u00e9sum\u00e9.exe").wstring();
    EXPECT_EQ(FindProjectFile(exe), project.wstring());
    fs::remove(project);
}

TEST_F(ProjectFileSearch, PassesOverOversizedAndForeignFiles) {
    fs::create_directories(Deep());
    std::wstring exe = (Deep() / "App.exe").wstring();
    fs::path big = Deep() / "big.vrx";
    {
        std::ofstream(big, std::ios::binary) << "App.exe";
        // Grown after the name is written, so a file that names the executable is still expected
        // to be passed over for its size.
        fs::resize_file(big, 209715200);  // 200 MiB
    }
    std::ofstream(Deep() / "other.vrx") << "Other.exe";
    std::ofstream(Deep() / "ansi.vrx", std::ios::binary) << "\xFF\xFF" "app.exe";
    fs::path parent = Deep().parent_path() / "utf8.vrx";
    std::ofstream(parent, std::ios::binary) << "\xEF\xBB\xBF" "APP.EXE";
    // ansi.vrx is expected to match with two 0xFF bytes before the name, and the executable's own
    // folder is searched before its parent.
    EXPECT_EQ(FindProjectFile(exe), (Deep() / "ansi.vrx").wstring());
    fs::remove(Deep() / "ansi.vrx");
    // With ansi.vrx gone, the file one folder up is found next.
    EXPECT_EQ(FindProjectFile(exe), parent.wstring());
}

TEST_F(ProjectFileSearch, TakesTheFirstMatchTheFolderLists) {
    fs::create_directories(Deep());
    for (const char* name : {"one.vrx", "two.vrx", "three.vrx"})
        std::ofstream(Deep() / name) << "App.exe";
    // The expected winner is whatever FindFirstFileW lists first, since the listing order isn't
    // alphabetical on every file system.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((Deep() / "*.vrx").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(FindProjectFile((Deep() / "App.exe").wstring()), (Deep() / found.cFileName).wstring());
}

} // namespace
