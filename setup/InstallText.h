#pragma once
// The install's names and values as text, without asking the system. Portable.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// True for a full path: a drive letter with its backslash or slash ("C:\\"), or a share
// ("\\\\server\\share"). "C:x", "\\x" and "x" depend on the current folder or drive.
bool IsFullPath(std::u16string_view path);

// The profile folder to use: the environment's value when it is a full path, else the shell's,
// else none (then nothing may be written or deleted).
std::optional<std::u16string> ProfileFolder(std::u16string_view fromEnvironment, std::u16string_view fromShell);

// LOCALAPPDATA joined with "Programs\Tagglean"; no backslash is added after "\", "/" or ":".
std::u16string InstallFolderIn(std::u16string_view localAppData);

// The folder part of a process's executable: everything before the last backslash, keeping it
// for a file directly under a drive root ("C:\x.exe" gives "C:\"); empty without a backslash.
std::u16string ProcessFolder(std::u16string_view exePath);

// True when the executable runs from folder: its folder part equals folder without one trailing
// backslash, ignoring the case of A to Z.
bool RunsFrom(std::u16string_view exePath, std::u16string_view folder);

// A file or folder as the file system knows it: the volume's serial number and the file index.
struct TFileIdentity {
    std::uint32_t Volume = 0;
    std::uint64_t Index = 0;
    bool operator==(const TFileIdentity&) const = default;
};

// True when the executable runs from folder. The two folders are compared by identity when both
// could be opened, since the path of a running program has junctions and links resolved while
// the install folder's text has them as the profile names them; else as RunsFrom above.
bool RunsFrom(std::u16string_view exePath, std::u16string_view folder, std::optional<TFileIdentity> exeFolder,
              std::optional<TFileIdentity> folderIdentity);

// The path that a Run value names: surrounding quotes removed and doubled ones made single.
std::u16string RunValuePath(std::u16string_view data);

// "major.minor.build" from the product version's two double words; the fourth number is dropped.
std::u16string VersionText(std::uint32_t versionMs, std::uint32_t versionLs);

// Sum of the file sizes in units of 1024 bytes, rounded down, as a 32-bit number.
std::uint32_t FolderSizeKb(std::span<const std::uint64_t> fileSizes);

// "\"<uninstaller>\" /uninstall", with " /silent" for the quiet form.
std::u16string UninstallCommand(std::u16string_view uninstaller, bool silent);
