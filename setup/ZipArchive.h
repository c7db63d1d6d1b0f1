#pragma once
// Our own reader of the setup's payload archives: a ZIP container read with bounds checks on
// every offset and size, stored or deflate entries, CRC-32 verified. Portable.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TZipEntry {
    std::u16string Name;
    std::vector<std::uint8_t> Data;
};

// True for a plain file name that stays in the folder it is extracted to: no separators, no
// drive or stream colon, not "." or "..", no control characters.
bool IsSafeEntryName(std::u16string_view name);

// True for a name that Windows keeps as it is: no trailing dot or blank, none of < > " | ? *,
// and no device name (CON, NUL.txt, COM1, ...).
bool IsKeepableFileName(std::u16string_view name);

// The most that one archive may unpack to, all entries together: the payload holds two programs
// of a few megabytes, and the cap keeps a crafted archive from taking the machine's memory.
inline constexpr std::uint64_t MaxUnpackedSize = 64u << 20;
inline constexpr std::u16string_view MaxUnpackedSizeText = u"64 MB";

// Every entry of the archive, unpacked and verified, in directory order. Throws EError when the
// archive is damaged, uses what isn't supported (encryption, ZIP64, several disks, other methods),
// holds a name that IsSafeEntryName or IsKeepableFileName refuses or the same name twice (ignoring
// the case of A to Z), or would unpack to more than MaxUnpackedSize; nothing is returned then, so
// nothing gets written.
std::vector<TZipEntry> ReadZipArchive(std::span<const std::uint8_t> archive);
