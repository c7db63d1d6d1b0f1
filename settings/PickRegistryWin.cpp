// The settings file on disk and the start-with-Windows entry.
#include <windows.h>

#include <optional>
#include <string>

#include "PickRegistry.h"
#include "ProcessEnvironment.h"
#include "SystemError.h"
#include "Texts.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace {

// The error code is read before anything else runs, since composing the message may reset it.
[[noreturn]] void ThrowLastError(TextId format, std::wstring_view subject) {
    DWORD error = ::GetLastError();
    ThrowSystemError(LoadText(format), FromWide(subject), error);
}

const wchar_t RunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t RunValueName[] = L"Tagglean";

// The whole file, or nothing when it is missing or can't be read.
std::optional<std::string> ReadWholeFile(const std::wstring& fileName) {
    UniqueHandle file(::CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!::ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read, nullptr))
            return std::nullopt;
        if (read == 0)
            break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

bool IsFolder(const std::wstring& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates folder and its missing parents; throws with the system's message when it can't.
void CreateFolders(const std::wstring& folder) {
    if (folder.empty() || IsFolder(folder))
        return;
    size_t separator = folder.find_last_of(L"\\/");
    // Stop at a drive ("C:"), a root ("\") or a share ("\\server\share"): those aren't created.
    if (separator != std::wstring::npos && separator > 0 && folder[separator - 1] != L':' &&
        folder[separator - 1] != L'\\' && folder[separator - 1] != L'/')
        CreateFolders(folder.substr(0, separator));
    if (!::CreateDirectoryW(folder.c_str(), nullptr)) {
        DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS || !IsFolder(folder))
            ThrowSystemError(LoadText(TextId::SettingsFolderFailed), FromWide(folder), error);
    }
}

void WriteWholeFile(const std::wstring& fileName, const std::string& bytes) {
    UniqueHandle file(::CreateFileW(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        ThrowLastError(TextId::SettingsWriteFailed, fileName);
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        ThrowLastError(TextId::SettingsWriteFailed, fileName);
    // On the disk before the move, so a power cut can't leave a settings file without content.
    if (!::FlushFileBuffers(file.get()))
        ThrowLastError(TextId::SettingsWriteFailed, fileName);
}

std::wstring RunningExecutable() {
    std::wstring path = RunningProgramPath();
    if (path.empty())
        ThrowLastError(TextId::StartWithWindowsFailed, RunValueName);
    return path;
}

}  // namespace

std::u16string TPickRegistry::GetDefaultFileName() {
    return DefaultFileNameIn(FromWide(EnvironmentText(L"APPDATA")));
}

void TPickRegistry::Load() {
    std::wstring fileName = ToWide(FFileName);
    std::optional<std::string> text = ReadWholeFile(fileName);
    bool usable = LoadFromText(text ? *text : std::string_view());
    // Held open by another program or broken by hand: still what the user had.
    FKeepOnSave = !usable && ::GetFileAttributesW(fileName.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TPickRegistry::Save() const {
    std::string bytes = SaveToText();
    std::wstring fileName = ToWide(FFileName);
    size_t separator = fileName.find_last_of(L"\\/");
    if (separator != std::wstring::npos && separator > 0 && fileName[separator - 1] != L':')
        CreateFolders(fileName.substr(0, separator));
    std::wstring temporary = fileName + L".tmp";
    WriteWholeFile(temporary, bytes);
    // A file that can't be kept isn't replaced: this save fails and the next one tries again.
    if (FKeepOnSave && !::CopyFileW(fileName.c_str(), (fileName + L".bad").c_str(), FALSE)) {
        DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)  // gone since: nothing to keep
            ThrowSystemError(LoadText(TextId::SettingsKeepFailed), FromWide(fileName), error);
    }
    if (!::MoveFileExW(temporary.c_str(), fileName.c_str(), MOVEFILE_REPLACE_EXISTING))
        ThrowLastError(TextId::SettingsReplaceFailed, fileName);
    FKeepOnSave = false;
}

bool TPickRegistry::StartWithWindows() {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, RunKeyPath, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return false;
    UniqueRegKey key(opened);
    return ::RegQueryValueExW(key.get(), RunValueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

void TPickRegistry::SetStartWithWindows(bool value) {
    HKEY opened = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, RunKeyPath, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                          &opened, nullptr) != ERROR_SUCCESS)
        return;
    UniqueRegKey key(opened);
    LSTATUS status;
    if (value) {
        std::wstring data = L"\"" + RunningExecutable() + L"\"";
        status = ::RegSetValueExW(key.get(), RunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                  static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    } else {
        status = ::RegDeleteValueW(key.get(), RunValueName);
        if (status == ERROR_FILE_NOT_FOUND)
            status = ERROR_SUCCESS;
    }
    if (status != ERROR_SUCCESS)
        ThrowSystemError(LoadText(TextId::StartWithWindowsFailed), FromWide(RunValueName), static_cast<DWORD>(status));
}
