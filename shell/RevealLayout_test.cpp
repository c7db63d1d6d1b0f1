/*
 * Tests pin down reveal's layout and rules through worked cases: the label text built from string
 * ids, where each label sits beside its frame, how far the reveal bounds grow, the summary notice
 * and when a reveal ends. Each table row carries its own name, which is streamed with a failing
 * check.
 */
#include "RevealLayout.h"

#include <gtest/gtest.h>

#include "RevealRules.h"

namespace {

// Builds an element with one string per id, in the given order and with duplicates kept, so a
// label test decides exactly which ids appear.
TRevealElement WithIds(std::vector<std::int32_t> ids) {
    TRevealElement element;
    for (auto id : ids) element.Strings.push_back({id, u"x", psWindowText});
    return element;
}

}  // namespace

TEST(RevealLayout, LabelNamesEachIdOnce) {
    EXPECT_EQ(RevealLabelText(WithIds({})), u"");
    EXPECT_EQ(RevealLabelText(WithIds({501})), u"#501");
    // Ids come out in first-seen order, each once: the second 506 is dropped, and id 0 still gets
    // its own entry.
    EXPECT_EQ(RevealLabelText(WithIds({506, 507, 506, 0})), u"#506 #507 #0");
}

TEST(RevealLayout, PlacesLabelsBesideTheirFramesWithoutOverlap) {
    // With 40 by 16 labels, a label sits 16 above its frame's top-left corner. At frame top 85 it
    // would start at 69, above the bounds top of 80, so it goes below. A frame at left 560 would
    // end the label at 600, so the label shifts to end at 580. A label that overlaps one placed
    // before moves to one past that label's right edge (160 to 161); if that passes 580, it goes
    // below instead.
    const TPickRect bounds{100, 80, 580, 420};
    const TRevealSize size{40, 16};
    const struct {
        const char* what;
        std::vector<TPickRect> frames;
        std::vector<TPickRect> expected;
    } cases[] = {
        {"above the top-left corner", {{120, 120, 240, 150}}, {{120, 104, 160, 120}}},
        {"below when there is no room above", {{120, 85, 240, 110}}, {{120, 110, 160, 126}}},
        {"inside when there is room neither above nor below", {{120, 80, 240, 420}}, {{120, 80, 160, 96}}},
        {"kept inside on the right", {{560, 120, 580, 150}}, {{540, 104, 580, 120}}},
        {"moved right past a label placed before",
         {{120, 120, 240, 150}, {130, 120, 240, 150}},
         {{120, 104, 160, 120}, {161, 104, 201, 120}}},
        {"below when the row above is full",
         {{500, 120, 580, 150}, {520, 120, 580, 150}},
         {{500, 104, 540, 120}, {520, 150, 560, 166}}},
    };
    for (const auto& c : cases) {
        std::vector<TRevealSize> sizes(c.frames.size(), size);
        auto placed = PlaceLabels(c.frames, sizes, bounds);
        ASSERT_EQ(placed.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < placed.size(); ++i)
            EXPECT_EQ(placed[i], c.expected[i]) << c.what << " label " << i;
    }
}

TEST(RevealLayout, FramesWithoutIdsGetNoLabel) {
    // A zero size gives that frame an empty rectangle, and the next frame's label is still placed
    // above it at 144.
    auto placed = PlaceLabels({{120, 120, 240, 150}, {120, 160, 240, 190}}, {{0, 0}, {40, 16}}, {0, 0, 800, 600});
    EXPECT_TRUE(placed[0].IsEmpty());
    EXPECT_EQ(placed[1], (TPickRect{120, 144, 160, 160}));
}

TEST(RevealLayout, BoundsGrowByALabelWithinTheScreen) {
    // The bounds grow by the label height above and below, then are clipped to the screen. Top 5
    // minus 16 becomes 0 and left -10 becomes 0. On a screen starting at -1920, a left of -1900
    // stays.
    EXPECT_EQ(RevealBounds({100, 100, 580, 400}, 16, {0, 0, 1280, 1024}), (TPickRect{100, 84, 580, 416}));
    EXPECT_EQ(RevealBounds({-10, 5, 580, 1020}, 16, {0, 0, 1280, 1024}), (TPickRect{0, 0, 580, 1024}));
    EXPECT_EQ(RevealBounds({-1900, 0, 200, 300}, 16, {-1920, 0, 1280, 1024}), (TPickRect{-1900, 0, 200, 316}));
}

TEST(RevealRules, SummaryTellsCountsAndKeys) {
    // Every notice ends with the keys after a line break. 21 of 24 gives 3 without, and 2300 found
    // against 2000 shown adds the cap sentence.
    const std::u16string keys = u"\nCtrl+Alt+S saves a context screenshot. Esc ends.";
    const struct {
        TRevealCounts counts;
        std::u16string expected;
    } cases[] = {
        {{24, 21, 24, false}, u"24 texts: 21 with a string id, 3 without." + keys},
        {{1, 1, 1, false}, u"1 text, with a string id." + keys},
        {{1, 0, 1, false}, u"1 text, without a string id." + keys},
        {{0, 0, 0, false}, u"This window shows no text that other programs can read." + keys},
        {{2000, 1500, 2300, false},
         u"2000 texts: 1500 with a string id, 500 without. The first 2000 of 2300 texts are shown." + keys},
        {{3, 3, 3, true},
         u"3 texts: 3 with a string id, 0 without. The application stopped answering, so some texts may be missing." +
             keys},
    };
    for (const auto& c : cases) EXPECT_EQ(RevealSummary(c.counts), c.expected);
}

TEST(RevealRules, EndsWhenTheWindowGoesOrChanges) {
    // A move to 300,50 keeps the size of 480 by 300 and does not end the reveal, while widening to
    // 500 does. A window that is gone wins over idle time and an empty rectangle.
    const TPickRect at{100, 100, 580, 400};
    const struct {
        TRevealWatch watch;
        TRevealEnd expected;
    } cases[] = {
        {{true, true, 0, at, at}, TRevealEnd::None},
        {{true, true, RevealIdleMilliseconds - 1, at, at}, TRevealEnd::None},
        {{true, true, RevealIdleMilliseconds, at, at}, TRevealEnd::Idle},
        {{true, true, 0, at, {300, 50, 780, 350}}, TRevealEnd::None},  // moved: the frames follow
        {{true, true, 0, at, {100, 100, 600, 400}}, TRevealEnd::Resized},
        {{true, false, 0, at, at}, TRevealEnd::OtherInFront},
        {{false, false, RevealIdleMilliseconds, at, {}}, TRevealEnd::TargetGone},
    };
    for (const auto& c : cases) EXPECT_EQ(RevealEndReason(c.watch), c.expected);
}
