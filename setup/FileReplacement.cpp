#include "FileReplacement.h"

#include <vector>

std::u16string NewFileName(std::u16string_view target) { return std::u16string(target) + u".new"; }

std::u16string OldFileName(std::u16string_view target) { return std::u16string(target) + u".old"; }

namespace {

void DeleteHelpers(std::span<const TNewFile> files, TFileOperations& fs) {
    for (const TNewFile& file : files) {
        fs.Delete(NewFileName(file.Path));
        fs.Delete(OldFileName(file.Path));
    }
}

}  // namespace

void ReplaceFiles(std::span<const TNewFile> files, TFileOperations& fs) {
    // Nothing of the installation changes until every new file is complete on the disk: a full
    // disk or a quota fails here, with the old programs untouched.
    std::vector<bool> existed(files.size());
    try {
        for (const TNewFile& file : files)
            fs.WriteFlushed(NewFileName(file.Path), file.Bytes);
        for (size_t i = 0; i < files.size(); ++i) {
            existed[i] = fs.Exists(files[i].Path);
            if (existed[i])
                fs.Copy(files[i].Path, OldFileName(files[i].Path));
        }
    } catch (...) {
        DeleteHelpers(files, fs);
        throw;
    }

    size_t placed = 0;
    try {
        for (; placed < files.size(); ++placed)
            fs.Move(NewFileName(files[placed].Path), files[placed].Path);
    } catch (...) {
        // A target that can't be replaced (a program holds it) undoes those already replaced.
        for (size_t i = placed; i-- > 0;) {
            if (existed[i]) {
                try {
                    fs.Move(OldFileName(files[i].Path), files[i].Path);
                } catch (...) {
                }
            } else {
                fs.Delete(files[i].Path);
            }
        }
        DeleteHelpers(files, fs);
        throw;
    }
    for (const TNewFile& file : files)
        fs.Delete(OldFileName(file.Path));
}
