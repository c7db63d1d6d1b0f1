#pragma once
// A small ZIP writer for the reader's tests and fuzzer: stored or deflate entries, and the
// offsets of the fields that the tests damage.
#include <cstdint>
#include <string>
#include <vector>

struct TTestEntry {
    std::string Name;
    std::string Data;
    bool Deflate = true;
    std::uint16_t Flags = 0;
};

struct TTestZip {
    std::vector<std::uint8_t> Bytes;
    std::vector<size_t> LocalOffsets;    // per entry
    std::vector<size_t> CentralOffsets;  // per entry
    std::vector<size_t> DataOffsets;     // per entry
    size_t EndOffset = 0;
};

TTestZip MakeTestZip(const std::vector<TTestEntry>& entries);
void PutU32(std::vector<std::uint8_t>& bytes, size_t at, std::uint32_t value);
