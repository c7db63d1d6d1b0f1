#pragma once
// Points and rectangles in physical screen pixels, shared by capture, placement and settings.
#include <cstdint>

struct TPickPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPickPoint&, const TPickPoint&) = default;
};

// Right and bottom are exclusive; a rectangle without width or height is empty.
struct TPickRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const TPickRect&, const TPickRect&) = default;
};
