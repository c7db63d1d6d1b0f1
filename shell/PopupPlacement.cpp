/*
 * Places the click notice and the highlight frame. The left and top clamps in NoticePosition run
 * last, so a notice larger than the work area is pinned to its top-left corner.
 */
#include "PopupPlacement.h"

TPickPoint NoticePosition(TPickPoint point, std::int32_t width, std::int32_t height, const TPickRect& workArea) {
    std::int32_t x = point.X + 16;
    if (x + width > workArea.Right) x = workArea.Right - width;
    std::int32_t y = point.Y + 20;
    if (y + height > workArea.Bottom) y = point.Y - height - 8;
    if (x < workArea.Left) x = workArea.Left;
    if (y < workArea.Top) y = workArea.Top;
    return {x, y};
}

TPickRect HighlightBounds(const TPickRect& element, int dpi) {
    const std::int32_t band = ScaleForDpi(HighlightBand, dpi);
    return {element.Left - band, element.Top - band, element.Right + band, element.Bottom + band};
}
