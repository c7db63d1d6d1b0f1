#pragma once
// Replacing a set of files as one change: each new file is written beside its target first and
// moved over it in one step, and a failure anywhere puts every old file back as it was. Portable:
// the file system is reached through TFileOperations.
#include <cstdint>
#include <span>
#include <string>

class TFileOperations {
public:
    virtual ~TFileOperations() = default;
    // Writes bytes as the whole of path, replacing a leftover of that name, and flushes them to
    // the disk. Throws EError.
    virtual void WriteFlushed(const std::u16string& path, std::span<const std::uint8_t> bytes) = 0;
    virtual bool Exists(const std::u16string& path) = 0;
    // Copies from to to, replacing to. Throws EError.
    virtual void Copy(const std::u16string& from, const std::u16string& to) = 0;
    // Moves from over to in one step, replacing to, through to the disk. Throws EError.
    virtual void Move(const std::u16string& from, const std::u16string& to) = 0;
    // Deletes path if it exists; a failure is ignored.
    virtual void Delete(const std::u16string& path) noexcept = 0;
};

struct TNewFile {
    std::u16string Path;
    std::span<const std::uint8_t> Bytes;
};

// Where the new bytes wait ("<target>.new") and where the old file is kept until all are in
// place ("<target>.old").
std::u16string NewFileName(std::u16string_view target);
std::u16string OldFileName(std::u16string_view target);

// Writes every file. Either all targets hold their new bytes afterwards, or the EError of the
// first failure is thrown and every target holds its old bytes (or is absent, as it was); no
// ".new" or ".old" file stays in either case, except an old copy that can't be deleted.
void ReplaceFiles(std::span<const TNewFile> files, TFileOperations& fs);
