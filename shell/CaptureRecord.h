#pragma once
// A context screenshot's record: its file names and the JSON file that lists, for every framed
// text, its string ids with their texts, its whole text, its rectangle in the image's pixels and
// the source it was read from. The layout is fixed (version 1, see the README) and written by the
// settings file's writer.
#include <cstdint>
#include <string>
#include <string_view>

#include "RevealElements.h"

constexpr std::int32_t CaptureJsonVersion = 1;

struct TCaptureTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

struct TCaptureRecord {
    std::u16string ExePath;
    TCaptureTime Captured;  // local time
    std::u16string Image;        // file names, without folder
    std::u16string FramedImage;
    TPickRect Window;       // screen pixels; the image's pixel (0, 0) is its top-left corner
};

// "<executable's name> 2026-12-13 123005", with " (2)", " (3)"... for later attempts, so that
// nothing already saved is overwritten.
std::u16string CaptureStem(std::u16string_view exePath, const TCaptureTime& time, int attempt);

// The record's JSON, UTF-8 without a byte-order mark (the files are meant for upload).
std::string CaptureJson(const TCaptureRecord& record, const TRevealList& list);

// The JSON name of a text source.
std::u16string_view CaptureSourceName(TPickTextSource source);
