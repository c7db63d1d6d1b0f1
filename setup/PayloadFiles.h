#pragma once
// The picker builds packed into the setup program, and the files of an installation written as
// one change.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FileReplacement.h"

// Writes bytes as the whole of fileName, replacing it; raises the setup's write error on failure.
void WriteFileBytes(const std::wstring& fileName, std::string_view bytes);

// The whole of a file; raises the operating system's message when it can't be read.
std::vector<std::uint8_t> ReadFileBytes(const std::wstring& fileName);

// The bytes of the setup's ZIP resource of type "VARNODEN" and that name; raises the setup's
// "doesn't contain Tagglean" error when there is none.
std::span<const std::uint8_t> PayloadResource(const std::wstring& resourceName);

// The Windows file system as ReplaceFiles uses it.
class TWin32FileOperations : public TFileOperations {
public:
    void WriteFlushed(const std::u16string& path, std::span<const std::uint8_t> bytes) override;
    bool Exists(const std::u16string& path) override;
    void Copy(const std::u16string& from, const std::u16string& to) override;
    void Move(const std::u16string& from, const std::u16string& to) override;
    void Delete(const std::u16string& path) noexcept override;
};

// Writes the payload's two files, and the uninstaller unless its bytes are empty, into folder
// as one change (ReplaceFiles). The payload is read and checked whole (ReadPayload) before the
// first byte is written, so a refused archive writes nothing.
void InstallFiles(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> uninstaller,
                  const std::wstring& folder, TFileOperations& fs);
