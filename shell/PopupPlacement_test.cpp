/*
 * Checks the placement functions against worked cases: notices near each edge, at exact fits,
 * larger than the work area and on a monitor with negative coordinates, and highlight frames at
 * several scales.
 */
#include "PopupPlacement.h"

#include <gtest/gtest.h>

TEST(PopupPlacement, NoticeStaysNearThePointInsideTheWorkArea) {
    const TPickRect work{0, 0, 1920, 1040};
    // Bottom-right corner traced: x = 1915 + 16 = 1931 runs past 1920, so it becomes 1920 - 362 =
    // 1558; y = 1055 runs past 1040, so it becomes 1035 - 38 - 8 = 989.
    struct Case { const char* what; TPickPoint point; std::int32_t width, height; TPickRect area; TPickPoint expected; } cases[] = {
        {"below and right of the click", {100, 100}, 362, 38, work, {116, 120}},
        {"near the right edge: ends at the edge", {1800, 100}, 362, 38, work, {1558, 120}},
        {"exactly fitting on the right stays", {1542, 100}, 362, 38, work, {1558, 120}},
        {"near the bottom: above the click, 8 pixels up", {100, 1020}, 362, 38, work, {116, 974}},
        {"exactly fitting at the bottom stays below", {100, 982}, 362, 38, work, {116, 1002}},
        {"bottom-right corner", {1915, 1035}, 362, 38, work, {1558, 989}},
        {"taller than the space above: pinned to the top", {100, 300}, 362, 1000, work, {116, 0}},
        {"wider than the work area: pinned to the left", {100, 100}, 2000, 38, work, {0, 120}},
        {"monitor left of and above the primary", {-1900, -1000}, 362, 38, {-1920, -1080, 0, 0}, {-1884, -980}},
        {"click left of the work area", {-50, 100}, 362, 38, work, {0, 120}},
    };
    for (const auto& c : cases) EXPECT_EQ(NoticePosition(c.point, c.width, c.height, c.area), c.expected) << c.what;
}

TEST(PopupPlacement, FrameBandLiesOutsideTheElementAndGrowsWithTheScale) {
    EXPECT_EQ(HighlightBounds({100, 100, 200, 130}, 96), (TPickRect{97, 97, 203, 133}));
    EXPECT_EQ(HighlightBounds({-10, -20, 0, 5}, 96), (TPickRect{-13, -23, 3, 8}));
    // The expected rectangles mean the 3-pixel band becomes 4 at 120 dpi, 5 at 144 and 6 at 192.
    EXPECT_EQ(HighlightBounds({100, 100, 200, 130}, 120), (TPickRect{96, 96, 204, 134})) << "125 %: 3.75 is 4";
    EXPECT_EQ(HighlightBounds({100, 100, 200, 130}, 144), (TPickRect{95, 95, 205, 135})) << "150 %: 4.5 is 5";
    EXPECT_EQ(HighlightBounds({100, 100, 200, 130}, 192), (TPickRect{94, 94, 206, 136}));
}
