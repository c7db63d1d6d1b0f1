// Runs a program with the limited token linked to this process's own, as Windows starts
// programs for an administrator without elevation; Wine starts every program elevated, so this
// is how a test shows the picker a target that runs elevated while the picker does not.
//   LimitedRun PROGRAM [ARGS...]    exit code: the program's, or 125 when it cannot be started
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct TOwnedHandle {
    HANDLE Handle = nullptr;
    ~TOwnedHandle() {
        if (Handle) CloseHandle(Handle);
    }
};

int Fail(const char* step) {
    std::fprintf(stderr, "LimitedRun: %s failed (%lu)\n", step, GetLastError());
    return 125;
}

}  // namespace

int wmain(int argc, wchar_t**) {
    if (argc < 2) return 2;
    // Everything after our own name, as it was given.
    std::wstring commandLine = GetCommandLineW();
    size_t start = commandLine[0] == L'"' ? commandLine.find(L'"', 1) + 1 : commandLine.find(L' ');
    commandLine = commandLine.substr(commandLine.find_first_not_of(L' ', start));
    TOwnedHandle own, limited;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &own.Handle)) return Fail("OpenProcessToken");
    TOKEN_LINKED_TOKEN linked{};
    DWORD size = 0;
    if (!GetTokenInformation(own.Handle, TokenLinkedToken, &linked, sizeof(linked), &size)) return Fail("TokenLinkedToken");
    TOwnedHandle linkedToken{linked.LinkedToken};
    if (!DuplicateTokenEx(linkedToken.Handle, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation, TokenPrimary, &limited.Handle))
        return Fail("DuplicateTokenEx");
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessAsUserW(limited.Handle, nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                              &startup, &process))
        return Fail("CreateProcessAsUserW");
    TOwnedHandle thread{process.hThread}, child{process.hProcess};
    WaitForSingleObject(child.Handle, INFINITE);
    DWORD code = 125;
    GetExitCodeProcess(child.Handle, &code);
    return static_cast<int>(code);
}
