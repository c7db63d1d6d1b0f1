#pragma once
// Where the notice and the highlight frame go on the screen; portable so it is tested anywhere.
#include <cstdint>

#include "PickPlace.h"

// Lengths at 96 dpi; on a monitor of another scale they grow with it (ScaleForDpi).
constexpr std::int32_t NoticeLabelWidth = 340;
constexpr std::int32_t NoticeMargin = 10;
constexpr std::int32_t HighlightBand = 3;

// Top-left corner of a notice of the given outer size for a click at point: below and right of
// the point, above it when it would run off the bottom, always inside the work area.
TPickPoint NoticePosition(TPickPoint point, std::int32_t width, std::int32_t height, const TPickRect& workArea);

// The frame window's bounds on a monitor of the given DPI: the band lies just outside the element.
TPickRect HighlightBounds(const TPickRect& element, int dpi);
