#include "ZipArchive.h"

#include <zlib.h>

#include <limits>

#include "Error.h"
#include "PathText.h"
#include "Texts.h"
#include "Utf.h"

namespace {

constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t CentralSignature = 0x02014b50;
constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr size_t EndSize = 22;
constexpr size_t CentralSize = 46;
constexpr size_t LocalSize = 30;
constexpr std::uint16_t FlagEncrypted = 0x0001;
constexpr std::uint16_t FlagUtf8 = 0x0800;
constexpr std::uint16_t MethodStored = 0;
constexpr std::uint16_t MethodDeflate = 8;

[[noreturn]] void Fail(TextId id, std::u16string_view subject = {}) {
    throw EError(FormatText(id, {subject}));
}

// A bounds-checked view: every read names its offset and fails outside the archive.
class TBytes {
public:
    explicit TBytes(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}

    size_t Size() const { return FBytes.size(); }

    std::span<const std::uint8_t> Range(std::uint64_t offset, std::uint64_t length) const {
        if (offset > FBytes.size() || length > FBytes.size() - offset)
            Fail(TextId::ZipOutOfBounds);
        return FBytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
    }
    std::uint16_t U16(std::uint64_t offset) const {
        auto b = Range(offset, 2);
        return static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    std::uint32_t U32(std::uint64_t offset) const {
        auto b = Range(offset, 4);
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }

private:
    std::span<const std::uint8_t> FBytes;
};

// The end record is the last 22 bytes unless a comment follows it; search back over at most
// the longest comment.
size_t FindEnd(const TBytes& zip) {
    if (zip.Size() < EndSize)
        Fail(TextId::ZipNoDirectory);
    size_t lowest = zip.Size() - EndSize > 0xFFFF ? zip.Size() - EndSize - 0xFFFF : 0;
    for (size_t at = zip.Size() - EndSize + 1; at-- > lowest;)
        if (zip.U32(at) == EndSignature && at + EndSize + zip.U16(at + 20) == zip.Size())
            return at;
    Fail(TextId::ZipNoDirectory);
}

std::u16string EntryName(std::span<const std::uint8_t> bytes, std::uint16_t flags) {
    std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::u16string name = Utf8ToUtf16(raw);
    // Without the UTF-8 flag the name is in an old DOS code page; our payload names are ASCII,
    // and a name that doesn't read back exactly is refused rather than guessed.
    bool exact = Utf16ToUtf8(name) == raw;
    for (char c : raw)
        if (static_cast<unsigned char>(c) >= 0x80 && !(flags & FlagUtf8))
            exact = false;
    if (!exact)
        Fail(TextId::ZipUnsafeName, Utf8ToUtf16(raw));
    return name;
}

std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> packed, std::uint32_t size, std::u16string_view name) {
    // One spare byte, so even an empty entry hands zlib a real buffer.
    std::vector<std::uint8_t> out(size + 1);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        Fail(TextId::ZipBadData, name);
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // The spare byte lets a stream that is longer than its size field show itself.
    int result = inflate(&stream, Z_FINISH);
    bool complete = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    if (!complete)
        Fail(TextId::ZipBadData, name);
    out.resize(size);
    return out;
}

}  // namespace

bool IsSafeEntryName(std::u16string_view name) {
    if (name.empty() || name == u"." || name == u"..")
        return false;
    for (char16_t c : name)
        if (c < 0x20 || c == u'\\' || c == u'/' || c == u':')
            return false;
    return true;
}

bool IsKeepableFileName(std::u16string_view name) {
    // Windows drops a trailing dot or blank, so the file written would have another name.
    if (name.empty() || name.back() == u'.' || name.back() == u' ')
        return false;
    for (char16_t c : name)
        if (c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*')
            return false;
    // A device name stays a device with any extension and with blanks before it: NUL.txt is NUL.
    std::u16string_view base = name.substr(0, name.find(u'.'));
    while (!base.empty() && base.back() == u' ')
        base.remove_suffix(1);
    for (std::u16string_view device : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"})
        if (SameAsciiText(base, device))
            return false;
    if (base.size() == 4 && (SameAsciiText(base.substr(0, 3), u"COM") || SameAsciiText(base.substr(0, 3), u"LPT"))) {
        char16_t digit = base[3];
        // The superscript digits one to three count too.
        if ((digit >= u'0' && digit <= u'9') || digit == u'\u00b9' || digit == u'\u00b2' || digit == u'\u00b3')
            return false;
    }
    return true;
}

std::vector<TZipEntry> ReadZipArchive(std::span<const std::uint8_t> archive) {
    TBytes zip(archive);
    size_t end = FindEnd(zip);
    std::uint16_t thisDisk = zip.U16(end + 4), directoryDisk = zip.U16(end + 6);
    std::uint16_t diskEntries = zip.U16(end + 8), entries = zip.U16(end + 10);
    std::uint32_t directorySize = zip.U32(end + 12), directoryOffset = zip.U32(end + 16);
    if (thisDisk != 0 || directoryDisk != 0 || diskEntries != entries || entries == 0xFFFF ||
        directoryOffset == 0xFFFFFFFF)
        Fail(TextId::ZipUnsupported, u"ZIP64");
    zip.Range(directoryOffset, directorySize);

    // Names are checked for every entry before anything is unpacked.
    struct TPlace {
        std::u16string Name;
        std::uint16_t Flags, Method;
        std::uint32_t Crc, PackedSize, Size, LocalOffset;
    };
    std::vector<TPlace> places;
    std::uint64_t unpacked = 0;
    std::uint64_t at = directoryOffset;
    for (unsigned i = 0; i < entries; ++i) {
        if (at + CentralSize > std::uint64_t(directoryOffset) + directorySize || zip.U32(at) != CentralSignature)
            Fail(TextId::ZipNoDirectory);
        TPlace place{};
        place.Flags = zip.U16(at + 8);
        place.Method = zip.U16(at + 10);
        place.Crc = zip.U32(at + 16);
        place.PackedSize = zip.U32(at + 20);
        place.Size = zip.U32(at + 24);
        std::uint16_t nameLength = zip.U16(at + 28), extraLength = zip.U16(at + 30), commentLength = zip.U16(at + 32);
        place.LocalOffset = zip.U32(at + 42);
        place.Name = EntryName(zip.Range(at + CentralSize, nameLength), place.Flags);
        if (!IsSafeEntryName(place.Name))
            Fail(TextId::ZipUnsafeName, place.Name);
        if (!IsKeepableFileName(place.Name))
            Fail(TextId::ZipReservedName, place.Name);
        // The folder's file names ignore letter case: a second Tagglean.EXE would overwrite the first.
        for (const TPlace& earlier : places)
            if (SameAsciiText(earlier.Name, place.Name))
                Fail(TextId::ZipDuplicateName, place.Name);
        if ((place.Flags & FlagEncrypted) || (place.Method != MethodStored && place.Method != MethodDeflate) ||
            place.PackedSize == 0xFFFFFFFF || place.LocalOffset == 0xFFFFFFFF ||
            (place.Method == MethodStored && place.PackedSize != place.Size))
            Fail(TextId::ZipUnsupported, place.Name);
        // Entries may share their packed bytes, so a small archive can claim any amount of data:
        // the sizes are added up before anything is unpacked.
        unpacked += place.Size;
        if (unpacked > MaxUnpackedSize)
            Fail(TextId::ZipTooLarge, MaxUnpackedSizeText);
        places.push_back(std::move(place));
        at += CentralSize + nameLength + extraLength + commentLength;
    }

    std::vector<TZipEntry> result;
    for (const TPlace& place : places) {
        if (zip.U32(place.LocalOffset) != LocalSignature)
            Fail(TextId::ZipOutOfBounds);
        std::uint64_t data = std::uint64_t(place.LocalOffset) + LocalSize + zip.U16(place.LocalOffset + 26) +
                             zip.U16(place.LocalOffset + 28);
        auto packed = zip.Range(data, place.PackedSize);
        TZipEntry entry{place.Name, {}};
        if (place.Method == MethodStored)
            entry.Data.assign(packed.begin(), packed.end());
        else
            entry.Data = Inflate(packed, place.Size, place.Name);
        uLong crc = crc32(0L, Z_NULL, 0);
        // crc32 takes at most a uInt at a time; the whole archive is capped well below that.
        crc = crc32(crc, entry.Data.data(), static_cast<uInt>(entry.Data.size()));
        if (crc != place.Crc)
            Fail(TextId::ZipBadCrc, place.Name);
        result.push_back(std::move(entry));
    }
    return result;
}
