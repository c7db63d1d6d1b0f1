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

// Every entry of the archive, unpacked and verified, in directory order. Throws EError when the
// archive is damaged, uses what isn't supported (encryption, ZIP64, several disks, other methods)
// or holds a name that IsSafeEntryName refuses; nothing is returned then, so nothing gets written.
std::vector<TZipEntry> ReadZipArchive(std::span<const std::uint8_t> archive);
