/*
 * Wraps the Win32 file calls the setup needs: whole-file reads and writes, the payload resource of
 * the running module, and TWin32FileOperations, the file system that ReplaceFiles drives.
 * InstallFiles ties them together. It checks the archive with ReadPayload, pairs each entry and
 * the optional uninstaller bytes with a path in the folder, and passes the list to ReplaceFiles.
 * Write failures go through FailWrite, which carries the setup's write-failed text, a path and the
 * system error code.
 */
#include "PayloadFiles.h"

#include <windows.h>

#include "Error.h"
#include "PathText.h"
#include "PayloadContents.h"
#include "SystemError.h"
#include "Texts.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace {

// [[noreturn]] lets callers end a failure branch with this call.
[[noreturn]] void FailWrite(const std::u16string& path, DWORD error) {
    ThrowSystemError(LoadText(TextId::SetupWriteFailed), path, error);
}

}  // namespace

void WriteFileBytes(const std::wstring& fileName, std::string_view bytes) {
    // Share mode 0 keeps other openers out while writing, and CREATE_ALWAYS truncates an existing
    // file.
    UniqueHandle file = OwnFileHandle(
        ::CreateFileW(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        // Read at once, before the path conversion and text loading in FailWrite can reset it.
        DWORD error = ::GetLastError();
        FailWrite(FromWide(fileName), error);
    }
}

std::vector<std::uint8_t> ReadFileBytes(const std::wstring& fileName) {
    UniqueHandle file = OwnFileHandle(::CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size))
        throw EError(SystemMessage(::GetLastError()));
    // The setup program and its payload stay far below the 4 GB that one read can take.
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        throw EError(SystemMessage(::GetLastError()));
    // Shrinks to the count actually read, so a short read leaves no trailing zeros.
    bytes.resize(read);
    return bytes;
}

std::span<const std::uint8_t> PayloadResource(const std::wstring& resourceName) {
    // A resource lives as long as the module, so its bytes need no copy.
    HRSRC resource = ::FindResourceW(nullptr, resourceName.c_str(), L"VARNODEN");
    // Each step runs only when the one before succeeded, so any missing piece reaches the single
    // throw below; a null module means the running executable.
    HGLOBAL loaded = resource ? ::LoadResource(nullptr, resource) : nullptr;
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes)
        throw EError(FormatText(TextId::SetupNoPayload, {FromWide(resourceName)}));
    return {static_cast<const std::uint8_t*>(bytes), ::SizeofResource(nullptr, resource)};
}

void TWin32FileOperations::WriteFlushed(const std::u16string& path, std::span<const std::uint8_t> bytes) {
    std::wstring name = ToWide(path);
    UniqueHandle file = OwnFileHandle(
        ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // FlushFileBuffers runs before the handle closes, so the bytes are on disk when the call
    // returns.
    if (!file || !::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !::FlushFileBuffers(file.get())) {
        DWORD error = ::GetLastError();
        FailWrite(path, error);
    }
}

bool TWin32FileOperations::Exists(const std::u16string& path) {
    // Any attributes count, so a folder at path also exists.
    return ::GetFileAttributesW(ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TWin32FileOperations::Copy(const std::u16string& from, const std::u16string& to) {
    if (!::CopyFileW(ToWide(from).c_str(), ToWide(to).c_str(), FALSE))
        FailWrite(from, ::GetLastError());
}

void TWin32FileOperations::Move(const std::u16string& from, const std::u16string& to) {
    // Replaces an existing target, and with write-through returns only after the move is flushed;
    // the error names the target.
    if (!::MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        FailWrite(to, ::GetLastError());
}

// Skips a missing file and ignores DeleteFileW's failure, keeping the noexcept promise.
void TWin32FileOperations::Delete(const std::u16string& path) noexcept {
    std::wstring name = ToWide(path);
    if (::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES)
        ::DeleteFileW(name.c_str());
}

void InstallFiles(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> uninstaller,
                  const std::wstring& folder, TFileOperations& fs) {
    std::vector<TZipEntry> entries = ReadPayload(payload);
    std::u16string base = FromWide(folder);
    std::vector<TNewFile> files;
    for (const TZipEntry& entry : entries)
        files.push_back({JoinPath(base, entry.Name), entry.Data});
    // Empty bytes leave the uninstaller out of the list handed to ReplaceFiles.
    if (!uninstaller.empty())
        files.push_back({JoinPath(base, u"TaggleanUninstall.exe"), uninstaller});
    ReplaceFiles(files, fs);
}
