#pragma once
// Programs that Windows-side tests start: ended and waited for when the owner goes.
#include <windows.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The Windows form of a path the build wrote as a Unix path (Wine shows / as Z:\).
inline std::filesystem::path BuiltProgram(const char* path) {
    std::string text = path;
    if (!text.empty() && text[0] == '/')
        text = "Z:" + text;
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return std::filesystem::path(text);
}

class ChildProcess {
public:
    // Starts program with arguments (each quoted); variables are set for the child only.
    ChildProcess(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                 const std::vector<std::pair<std::wstring, std::wstring>>& variables = {}) {
        std::wstring commandLine = L"\"" + program.wstring() + L"\"";
        for (const auto& argument : arguments)
            commandLine += L" \"" + argument + L"\"";
        for (const auto& [name, value] : variables)
            SetEnvironmentVariableW(name.c_str(), value.c_str());
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &FInfo);
        for (const auto& variable : variables)
            SetEnvironmentVariableW(variable.first.c_str(), nullptr);
        if (!started)
            FInfo = {};
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (!FInfo.hProcess)
            return;
        TerminateProcess(FInfo.hProcess, 1);
        WaitForSingleObject(FInfo.hProcess, 10000);
        CloseHandle(FInfo.hThread);
        CloseHandle(FInfo.hProcess);
    }
    bool Started() const { return FInfo.hProcess != nullptr; }
    DWORD Id() const { return FInfo.dwProcessId; }
    HANDLE Handle() const { return FInfo.hProcess; }

private:
    PROCESS_INFORMATION FInfo{};
};
