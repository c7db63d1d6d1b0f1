/*
 * Builds small ZIP archives in memory for the tests. For each entry it writes a local header, the
 * name and the stored or raw-deflated data, while it collects the matching central record in a
 * separate buffer; the directory is appended afterwards, followed by a 22-byte end record with no
 * comment. Every record start it writes is kept in TTestZip, so tests can overwrite exact fields.
 */
#include "ZipTestSupport.h"

#include <zlib.h>

namespace {

// All fields are little-endian: low byte first, and Add32 writes the low half before the high
// half.
void Add16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back(v >> 8 & 0xFF);
}
void Add32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Add16(out, v & 0xFFFF);
    Add16(out, v >> 16);
}

// Negative window bits give raw deflate with no zlib header or trailer, as Inflate expects; the
// output buffer exceeds deflateBound, so a single Z_FINISH call can finish the stream.
std::string RawDeflate(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

// Writes a little-endian value over four existing bytes; the caller keeps at + 4 within the
// vector.
void PutU32(std::vector<std::uint8_t>& bytes, size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = value >> (8 * i) & 0xFF;
}

TTestZip MakeTestZip(const std::vector<TTestEntry>& entries) {
    TTestZip zip;
    std::vector<std::uint8_t> central;
    for (const TTestEntry& entry : entries) {
        std::string packed = entry.Deflate ? RawDeflate(entry.Data) : entry.Data;
        // The checksum covers the unpacked data, which is what the reader compares after
        // unpacking.
        auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.Data.data()), static_cast<uInt>(entry.Data.size())));
        std::uint16_t method = entry.Deflate ? 8 : 0;
        // The local header's position goes into the central record, which is where the reader
        // looks for it.
        size_t local = zip.Bytes.size();
        zip.LocalOffsets.push_back(local);
        Add32(zip.Bytes, 0x04034b50);
        Add16(zip.Bytes, 20);
        Add16(zip.Bytes, entry.Flags);
        Add16(zip.Bytes, method);
        Add32(zip.Bytes, 0);  // time and date
        Add32(zip.Bytes, crc);
        Add32(zip.Bytes, static_cast<std::uint32_t>(packed.size()));
        Add32(zip.Bytes, static_cast<std::uint32_t>(entry.Data.size()));
        // Name length, then an extra-field length of 0, so the data starts right after the name.
        Add16(zip.Bytes, static_cast<std::uint32_t>(entry.Name.size()));
        Add16(zip.Bytes, 0);
        zip.Bytes.insert(zip.Bytes.end(), entry.Name.begin(), entry.Name.end());
        zip.DataOffsets.push_back(zip.Bytes.size());
        zip.Bytes.insert(zip.Bytes.end(), packed.begin(), packed.end());

        // Stored relative to the directory buffer for now; they are shifted once the directory's
        // position is known.
        zip.CentralOffsets.push_back(central.size());
        Add32(central, 0x02014b50);
        Add16(central, 20);
        Add16(central, 20);
        Add16(central, entry.Flags);
        Add16(central, method);
        Add32(central, 0);
        Add32(central, crc);
        Add32(central, static_cast<std::uint32_t>(packed.size()));
        Add32(central, static_cast<std::uint32_t>(entry.Data.size()));
        // Name, extra and comment lengths, start disk and internal attributes, then four bytes of
        // external attributes: only the name has any content.
        Add16(central, static_cast<std::uint32_t>(entry.Name.size()));
        Add16(central, 0);
        Add16(central, 0);
        Add16(central, 0);
        Add16(central, 0);
        Add32(central, 0);
        Add32(central, static_cast<std::uint32_t>(local));
        central.insert(central.end(), entry.Name.begin(), entry.Name.end());
    }
    size_t directory = zip.Bytes.size();
    // The directory begins where the last entry's data ends, so every recorded central offset
    // moves by that amount.
    for (size_t& offset : zip.CentralOffsets)
        offset += directory;
    zip.Bytes.insert(zip.Bytes.end(), central.begin(), central.end());
    zip.EndOffset = zip.Bytes.size();
    Add32(zip.Bytes, 0x06054b50);
    // Both disk numbers are 0, and the two entry counts that follow are equal, as the reader
    // requires.
    Add32(zip.Bytes, 0);
    Add16(zip.Bytes, static_cast<std::uint32_t>(entries.size()));
    Add16(zip.Bytes, static_cast<std::uint32_t>(entries.size()));
    Add32(zip.Bytes, static_cast<std::uint32_t>(central.size()));
    Add32(zip.Bytes, static_cast<std::uint32_t>(directory));
    // A comment length of 0 makes the end record the last 22 bytes of the archive.
    Add16(zip.Bytes, 0);
    return zip;
}
