/*
 * Checks how TRevealList merges elements at one rectangle, clips them to its window, covers points
 * and counts past its cap, and checks the geometry helpers with worked numbers. Each table step
 * gives an element and what Add must return, in order, since later steps depend on what earlier
 * ones kept.
 */
#include "RevealElements.h"

#include <gtest/gtest.h>

namespace {

// A 480 by 300 window from (100,100): an element starting at x 600 lies wholly to its right.
const TPickRect Window{100, 100, 580, 400};

// Each id becomes one string carrying the whole text and the source; with no ids the element has
// no id, even with a text.
TRevealElement Element(TPickRect rect, std::u16string text, std::vector<std::int32_t> ids = {},
                       TPickTextSource source = psWindowText) {
    TRevealElement element;
    element.Rect = rect;
    element.Text = text;
    element.Source = source;
    for (auto id : ids) element.Strings.push_back({id, text, source});
    return element;
}

}  // namespace

TEST(RevealList, MergesTheSourcesOfOnePlace) {
    const TPickRect open{120, 120, 240, 150};
    const TPickRect drawn{120, 250, 380, 274};
    struct Step {
        const char* what;
        TRevealElement element;
        bool added;
    } steps[] = {
        {"a window text", Element(open, u"Open", {501}), true},
        {"the same window text again", Element(open, u"Open", {501}), false},
        {"the application's report without ids does not replace it", Element(open, u"Open", {}, psInApp), false},
        {"the application's report with ids does", Element(open, u"Open", {601}, psInApp), true},
        {"a later window text does not undo that", Element(open, u"Open", {501}), false},
        {"a text only the application reports", Element(drawn, u"Drawn", {505}, psInApp), true},
        {"an element without any text", Element({300, 120, 400, 150}, u""), false},
        {"an element outside the window", Element({600, 120, 700, 150}, u"Far", {9}), false},
        {"a text without an id", Element({300, 120, 400, 150}, u"Cancel"), true},
    };
    TRevealList list(Window);
    for (auto& step : steps) EXPECT_EQ(list.Add(step.element), step.added) << step.what;

    // Three places remain: open, now the in-app report with 601; drawn; and Cancel. The empty and
    // outside elements were never counted, so Found is also 3, and only Cancel lacks an id.
    ASSERT_EQ(list.Elements().size(), 3u);
    EXPECT_EQ(list.Elements()[0].Source, psInApp);
    EXPECT_EQ(list.Elements()[0].Strings.at(0).Id, 601);
    EXPECT_EQ(list.Found(), 3u);
    EXPECT_EQ(list.WithId(), 2u);
}

// Neither psName nor the window text is in-app, so between them only the first element with an id
// wins; the in-app report with ids then replaces it.
TEST(RevealList, AgreesWithAPickWhereUiAutomationAndAWindowShowTheSamePlace) {
    const TPickRect button{120, 120, 240, 150};
    struct Step {
        const char* what;
        TRevealElement element;
        bool added;
    } steps[] = {
        {"UI Automation's element without an id", Element(button, u"Save", {}, psName), true},
        {"the window's text without an id is the same text", Element(button, u"Save"), false},
        {"the window's text with an id replaces it", Element(button, u"Save", {701}), true},
        {"UI Automation's element with an id adds nothing then", Element(button, u"Save", {702}, psName), false},
        {"the application's report with ids still replaces both", Element(button, u"Save", {703}, psInApp), true},
    };
    TRevealList list(Window);
    for (auto& step : steps) EXPECT_EQ(list.Add(step.element), step.added) << step.what;
    ASSERT_EQ(list.Elements().size(), 1u);
    EXPECT_EQ(list.Elements()[0].Strings.at(0).Id, 703);
    EXPECT_EQ(list.Found(), 1u);
}

TEST(RevealList, ClipsToTheWindowAndCoversPoints) {
    TRevealList list(Window);
    ASSERT_TRUE(list.Add(Element({50, 380, 150, 450}, u"Partly outside", {7})));
    // {50,380,150,450} meets the window {100,100,580,400} in {100,380,150,400}.
    EXPECT_EQ(list.Elements()[0].Rect, (TPickRect{100, 380, 150, 400}));
    const struct {
        TPickPoint point;
        bool covered;
    } cases[] = {{{100, 380}, true}, {{149, 399}, true}, {{150, 390}, false}, {{120, 400}, false}, {{99, 390}, false}};
    // Right and bottom edges lie outside: x 150 and y 400 are not covered, x 149 and y 399 are.
    for (const auto& c : cases) EXPECT_EQ(list.Covers(c.point), c.covered) << c.point.X << "," << c.point.Y;
}

TEST(RevealList, CountsWhatTheCapLeavesOut) {
    TRevealList list(Window, 2);
    // Five distinct places inside the window with a cap of 2: the last three are counted but not
    // kept.
    for (int i = 0; i < 5; ++i) list.Add(Element({100 + i * 10, 100, 105 + i * 10, 110}, u"t", {i}));
    EXPECT_EQ(list.Elements().size(), 2u);
    EXPECT_EQ(list.Found(), 5u);
}

TEST(RevealGeometry, ScreenToImageAndCentres) {
    EXPECT_EQ(ToImage({120, 130, 240, 160}, {100, 100}), (TPickRect{20, 30, 140, 60}));
    EXPECT_EQ(ToImage({-1900, 10, -1800, 40}, {-1920, 0}), (TPickRect{20, 10, 120, 40}));
    EXPECT_EQ(Center({10, 20, 31, 41}), (TPickPoint{20, 30}));
    // The X span from INT32_MIN + 2 to INT32_MAX does not fit in 32 bits; Y is 0 + 2/2 = 1.
    EXPECT_EQ(Center({INT32_MIN + 2, 0, INT32_MAX, 2}).Y, 1);
    EXPECT_EQ(Intersect({0, 0, 10, 10}, {10, 0, 20, 10}), TPickRect{});
}
