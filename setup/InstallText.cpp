/*
 * Derives install paths, registry values and command lines from text alone, without asking the
 * system. ProfileFolder rests on IsFullPath, and the identity form of RunsFrom falls back to the
 * text form, which compares ProcessFolder's result after trimming trailing backslashes on both
 * sides.
 */
#include "InstallText.h"

#include "PathText.h"

bool IsFullPath(std::u16string_view path) {
    auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    if (path.size() >= 3 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
        path[1] == u':' && separator(path[2]))
        return true;
    // \\server\share: both names present.
    if (path.size() < 5 || !separator(path[0]) || !separator(path[1]) || separator(path[2]))
        return false;
    // The server name runs from index 2 to the next separator, and at least one non-separator must
    // follow it: "\\s\x" passes, "\\server\" fails.
    size_t share = path.find_first_of(u"\\/", 2);
    return share != std::u16string_view::npos && share + 1 < path.size() && !separator(path[share + 1]);
}

std::optional<std::u16string> ProfileFolder(std::u16string_view fromEnvironment, std::u16string_view fromShell) {
    if (IsFullPath(fromEnvironment))
        return std::u16string(fromEnvironment);
    if (IsFullPath(fromShell))
        return std::u16string(fromShell);
    return std::nullopt;
}

std::u16string InstallFolderIn(std::u16string_view localAppData) {
    std::u16string folder(localAppData);
    // An empty value gets no separator either, giving the relative "Programs\Tagglean"; after "D:"
    // the result stays relative to that drive.
    if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/' && folder.back() != u':')
        folder += u'\\';
    return folder + u"Programs\\Tagglean";
}

std::u16string ProcessFolder(std::u16string_view exePath) {
    // Only backslashes count here, so a path written with forward slashes alone yields an empty
    // folder.
    size_t separator = exePath.rfind(u'\\');
    if (separator == std::u16string_view::npos)
        return {};
    // A backslash at index 2 after a colon is the drive root: "C:\x.exe" keeps it and gives "C:\",
    // while "C:\A\x.exe" gives "C:\A".
    bool driveRoot = separator == 2 && exePath[1] == u':';
    return std::u16string(exePath.substr(0, driveRoot ? separator + 1 : separator));
}

bool RunsFrom(std::u16string_view exePath, std::u16string_view folder) {
    // Only one trailing backslash is removed, so "C:\" becomes "C:", matching the process side
    // after its own trim below.
    if (!folder.empty() && folder.back() == u'\\')
        folder.remove_suffix(1);
    std::u16string own = ProcessFolder(exePath);
    // A drive root keeps its backslash on the process's side; compare it without one, too.
    if (own.size() == 3 && own[2] == u'\\')
        own.pop_back();
    return SameAsciiText(own, folder);
}

bool RunsFrom(std::u16string_view exePath, std::u16string_view folder, std::optional<TFileIdentity> exeFolder,
              std::optional<TFileIdentity> folderIdentity) {
    // Both identities must be known; if either is missing the text decides, even when the other
    // was read.
    if (exeFolder && folderIdentity)
        return *exeFolder == *folderIdentity;
    return RunsFrom(exePath, folder);
}

std::u16string RunValuePath(std::u16string_view data) {
    if (data.size() < 2 || data.front() != u'"' || data.back() != u'"')
        return std::u16string(data);
    std::u16string path;
    std::u16string_view inner = data.substr(1, data.size() - 2);
    for (size_t i = 0; i < inner.size(); ++i) {
        path += inner[i];
        // A doubled quote adds one quote and skips its partner; a lone quote inside is kept as it
        // is.
        if (inner[i] == u'"' && i + 1 < inner.size() && inner[i + 1] == u'"')
            ++i;
    }
    return path;
}

std::u16string VersionText(std::uint32_t versionMs, std::uint32_t versionLs) {
    auto number = [](std::uint32_t n) {
        std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    };
    // The high and low halves of the first word give major and minor, the high half of the second
    // the build: 0x00010000 and 0x04630000 give 1.0.1123.
    return number(versionMs >> 16) + u"." + number(versionMs & 0xFFFF) + u"." + number(versionLs >> 16);
}

std::uint32_t FolderSizeKb(std::span<const std::uint64_t> fileSizes) {
    std::uint64_t total = 0;
    for (std::uint64_t size : fileSizes)
        total += size;
    // The sum is divided first and only then cut to 32 bits, so 2^42 + 5120 bytes gives 2^32 + 5
    // units and then 5.
    return static_cast<std::uint32_t>(total / 1024);
}

std::u16string UninstallCommand(std::u16string_view uninstaller, bool silent) {
    // The quotes keep a path with spaces together as one argument ahead of the switches.
    std::u16string command = u"\"";
    command.append(uninstaller).append(u"\" /uninstall");
    if (silent)
        command.append(u" /silent");
    return command;
}
