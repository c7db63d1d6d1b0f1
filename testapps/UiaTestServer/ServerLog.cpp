#include "ServerLog.h"

#include <windows.h>

void ServerLog(const std::string& line) {
    wchar_t path[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"TAGGLEAN_UIA_LOG", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    // Appending writes of one line each need no lock: every write lands whole at the end.
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}
