/*
 * Tests the portable placement rules with invented monitors, without any windows. ScaleForDpi must
 * round like MulDiv. PlaceEditor takes the first candidate beside the application or the text that
 * fits the work area, sizes the editor from saved bounds within a DPI-scaled minimum and the work
 * area, and falls back to another monitor and then to a corner. Most cases use one 1920 x 1040
 * work area at 96 DPI, where the default size is 440 x 640 and the gap is 8.
 */
#include "PickPlace.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

static std::ostream& operator<<(std::ostream& out, const TPickRect& r) {
    return out << '(' << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ')';
}

TEST(PickPlace, ScalesLikeMulDiv) {
    // Halves round away from zero: 5 * 144 / 96 = 7.5 gives 8, -5 gives -8, and 1 * 144 / 96 = 1.5
    // gives 2. Other values round to nearest: 3 * 120 / 96 = 3.75 gives 4.
    struct Case { std::int32_t n; int dpi; std::int32_t expected; } cases[] = {
        {8, 96, 8}, {8, 144, 12}, {440, 120, 550}, {1, 144, 2}, {5, 144, 8}, {-5, 144, -8}, {3, 120, 4}, {640, 72, 480},
    };
    for (const auto& c : cases) EXPECT_EQ(ScaleForDpi(c.n, c.dpi), c.expected) << c.n << " at " << c.dpi;
}

namespace {

const TPickRect Primary{0, 0, 1920, 1040};

// One PlaceEditor call: the place, the saved bounds, the monitors, the index of the chosen
// monitor, and the rect expected back.
struct PlaceCase {
    const char* what;
    TPickPlace place;
    TPickRect saved;
    std::vector<TPickMonitor> monitors;
    std::size_t chosen;
    TPickRect expected;
};

TPickPlace AtPoint(std::int32_t x, std::int32_t y) { return TPickPlace::FromPoint({x, y}); }

}  // namespace

TEST(PickPlace, TakesTheFirstCandidateThatFits) {
    const std::vector<TPickMonitor> one{{Primary, 96}};
    // Each expected rect follows from the order in which candidates are tried. Below the
    // application, a bottom of 300 plus the gap gives a top of 308 and 308 + 640 = 948. At 144 DPI
    // the gap is 12 and the size 660 x 960. Right of the application, 1472 + 8 + 440 = 1920 still
    // fits, while 1473 overflows by one pixel. A point alone is a 1 x 1 text, so below it starts
    // at 100 + 1 + 8 = 109. Left of the point at 1900 gives 1900 - 8 - 440 = 1452. Above the text
    // at 990 gives 990 - 8 - 640 = 342.
    const PlaceCase cases[] = {
        {"below the application, default size", TPickPlace::Create({150, 150}, {120, 140, 180, 160}, {100, 100, 600, 300}),
         {}, one, 0, {100, 308, 540, 948}},
        {"application left of the work area: x clamped", TPickPlace::Create({50, 150}, {}, {-100, 100, 300, 200}),
         {}, one, 0, {0, 208, 440, 848}},
        {"144 DPI scales size and gap", TPickPlace::Create({150, 150}, {}, {100, 100, 600, 300}),
         {}, {{{0, 0, 2880, 1560}, 144}}, 0, {100, 312, 760, 1272}},
        {"only a point: below a 1 x 1 text", AtPoint(100, 100), {}, one, 0, {100, 109, 540, 749}},
        {"only a point near the bottom: right of it, y clamped", AtPoint(100, 900), {}, one, 0, {109, 400, 549, 1040}},
        {"only a point at the bottom-right: left of it", AtPoint(1900, 1000), {}, one, 0, {1452, 400, 1892, 1040}},
        {"only a point low and wide: above it", TPickPlace::Create({960, 1000}, {0, 990, 1920, 1010}, {}), {}, one, 0,
         {0, 342, 440, 982}},
        {"application fills the work area: right of the text",
         TPickPlace::Create({850, 510}, {800, 500, 900, 520}, Primary), {}, one, 0, {908, 400, 1348, 1040}},
        {"right edge touching the work area is inside", TPickPlace::Create({10, 1000}, {}, {0, 0, 1472, 1040}),
         {}, one, 0, {1480, 0, 1920, 640}},
        {"one pixel past the right edge: next to the text",
         TPickPlace::Create({10, 1000}, {}, {0, 0, 1473, 1040}), {}, one, 0, {19, 400, 459, 1040}},
        {"left of the application", TPickPlace::Create({1000, 1000}, {}, {900, 100, 1920, 1040}),
         {}, one, 0, {452, 100, 892, 740}},
        {"above the application", TPickPlace::Create({1000, 1000}, {}, {100, 700, 1920, 1040}),
         {}, one, 0, {100, 52, 540, 692}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceEditor(c.place, c.saved, c.monitors, c.chosen), c.expected) << c.what;
}

TEST(PickPlace, SizesFromSavedBoundsAndWorkArea) {
    // The default 440 x 640 scales to 660 x 960 at 144 DPI and is cut to a lower work area (960
    // becomes 900). Saved bounds smaller than the minimum grow to 360 x 600, or 540 x 900 at 144
    // DPI. Larger saved bounds keep their size but not their position.
    struct Case { const char* what; TPickRect saved; TPickMonitor monitor; std::int32_t width, height; } cases[] = {
        {"empty saved at 96 DPI", {}, {Primary, 96}, 440, 640},
        {"empty saved at 144 DPI", {}, {{0, 0, 2880, 1560}, 144}, 660, 960},
        {"empty saved at 144 DPI, capped by the work area", {}, {{0, 0, 1920, 900}, 144}, 660, 900},
        {"small saved bounds grow to the minimum", {500, 500, 800, 1000}, {Primary, 96}, 360, 600},
        {"larger saved bounds keep their size, not their place", {-3000, 20, -2200, 920}, {Primary, 96}, 800, 900},
        {"minimum scales with DPI", {0, 0, 300, 500}, {{0, 0, 2880, 1560}, 144}, 540, 900},
        {"1366 x 728 work area holds the default size", {}, {{0, 0, 1366, 728}, 96}, 440, 640},
        {"work area lower than the default height", {}, {{0, 0, 1366, 600}, 96}, 440, 600},
        {"work area narrower than the default width", {}, {{0, 0, 400, 700}, 96}, 400, 640},
    };
    for (const auto& c : cases) {
        const std::vector<TPickMonitor> monitors{c.monitor};
        const TPickRect r = PlaceEditor(AtPoint(10, 10), c.saved, monitors, 0);
        EXPECT_EQ(r.Right - r.Left, c.width) << c.what;
        EXPECT_EQ(r.Bottom - r.Top, c.height) << c.what;
        // Every result, whatever its size, lies fully inside the work area.
        EXPECT_TRUE(r.Left >= c.monitor.WorkArea.Left && r.Right <= c.monitor.WorkArea.Right &&
                    r.Top >= c.monitor.WorkArea.Top && r.Bottom <= c.monitor.WorkArea.Bottom) << c.what << ' ' << r;
    }
}

TEST(PickPlace, FallsBackToAnotherMonitorThenToACorner) {
    // The application and its text cover the work area, so no candidate fits.
    const TPickRect wideLeft{0, 0, 1700, 1040};
    const TPickRect wideRight{300, 0, 1920, 1040};
    const TPickMonitor primary{Primary, 96};
    // No candidate fits here, so the monitors are tried in list order, skipping the chosen one. A
    // 280 x 300 monitor is too small, and the next one places the editor 8 pixels in from its
    // top-left at -1272, 8. Failing that, the editor goes to the chosen work area's bottom corner
    // away from the text: 1920 - 440 = 1480 and 1040 - 640 = 400.
    const PlaceCase cases[] = {
        {"first large enough monitor in system order, chosen skipped",
         TPickPlace::Create({5, 5}, wideLeft, Primary), {},
         {{{1920, 0, 2200, 300}, 96}, primary, {{-1280, 0, 0, 1024}, 96}, {{1920, 0, 3200, 1024}, 96}}, 1,
         {-1272, 8, -832, 648}},
        {"monitor exactly the window's size: clamped to its corner", TPickPlace::Create({5, 5}, wideLeft, Primary), {},
         {primary, {{1920, 0, 2360, 640}, 96}}, 0, {1920, 0, 2360, 640}},
        {"text on the left half: bottom-right corner", TPickPlace::Create({5, 5}, wideLeft, Primary), {},
         {primary}, 0, {1480, 400, 1920, 1040}},
        {"text on the right half: bottom-left corner", TPickPlace::Create({5, 5}, wideRight, Primary), {},
         {primary}, 0, {0, 400, 440, 1040}},
        {"text centred: bottom-left corner", TPickPlace::Create({5, 5}, Primary, Primary), {},
         {primary}, 0, {0, 400, 440, 1040}},
        {"negative coordinates on the chosen monitor", TPickPlace::Create({-5, 5}, {-1280, 0, -100, 1024}, {-1280, 0, 0, 1024}),
         {}, {primary, {{-1280, 0, 0, 1024}, 96}}, 1, {8, 8, 448, 648}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceEditor(c.place, c.saved, c.monitors, c.chosen), c.expected) << c.what;
}
