/*
 * Tests the first-offer messages and how each result ends a wait, using given tick counts. Cases
 * sit just under and at DesktopWaitMs after the start, and near 2^32, where the count wraps. Every
 * case starts a fresh wait, so no state carries over between them.
 */
#include "DesktopWait.h"

#include <gtest/gtest.h>

#include "Utf.h"

using enum TPickDesktopResult;

TEST(DesktopWait, FirstOfferMessages) {
    EXPECT_EQ(DesktopOfferMessage(drNoString, -42),
              u"The project open in Varnoden has no string -42. Build the application again from the current project.");
    EXPECT_EQ(DesktopOfferMessage(drDialogOpen, 1), u"Varnoden has a dialog open. Close it and pick again.");
    EXPECT_FALSE(DesktopOfferMessage(drNotRunning, 1));
    EXPECT_FALSE(DesktopOfferMessage(drNotAccepted, 1));
    EXPECT_FALSE(DesktopOfferMessage(drOpened, 1));
}

TEST(DesktopWait, EachResultEndsTheWaitWithItsMessage) {
    const std::u16string wrongProject =
        u"The project open in Varnoden isn't the project of App.exe. Check the project file Tagglean opened, or open "
        u"the right project in Varnoden.";
    const std::u16string noString =
        u"The project open in Varnoden has no string 501. Build the application again from the current project.";
    const std::u16string dialog = u"Varnoden has a dialog open. Close it and pick again.";
    // From 1000 to 90999 is 89999 ms, still waiting; 91000 is exactly DesktopWaitMs and ends the
    // wait. drNoString and drOpened end it at once, at any time. In the wrapped cases, 0x1000 ms
    // pass before zero, plus the new count.
    const struct {
        TPickDesktopResult result;
        std::uint32_t start;
        std::uint32_t now;
        bool done;
        bool hide;
        std::u16string message;
    } cases[] = {
        {drNotRunning, 1000, 1500, false, false, u""},
        {drNotAccepted, 1000, 90999, false, false, u""},
        {drDialogOpen, 1000, 90999, false, false, u""},
        {drNotRunning, 1000, 91000, true, false, wrongProject},
        {drNotAccepted, 1000, 200000, true, false, wrongProject},
        {drDialogOpen, 1000, 91000, true, false, dialog},
        {drNoString, 1000, 1500, true, false, noString},
        {drOpened, 1000, 1500, true, true, u""},
        {drOpened, 1000, 95000, true, true, u""},
        // The tick count wraps past 2^32 during the wait: 2.5 s have passed, not a deadline missed.
        {drNotRunning, 0xFFFFF000u, 0x00000500u, false, false, u""},
        {drNotRunning, 0xFFFFF000u, 0xFFFFF000u + 90000u, true, false, wrongProject},
        {drOpened, 0xFFFFF000u, 0x00000100u, true, true, u""},
    };
    for (const auto& c : cases) {
        TPickDesktopWait wait;
        // The pending pick has id 501 and path C:\Apps\App.exe, which the no-string and
        // wrong-project texts quote.
        wait.Start({u"C:\\Apps\\App.exe", 501, u"Open", {}, u"p", u"de"}, c.start);
        auto step = wait.Tick(c.result, c.now);
        // c.now - c.start is unsigned, so the trace shows the elapsed milliseconds even when the
        // count wraps.
        SCOPED_TRACE(testing::Message() << int(c.result) << " at " << c.now - c.start << " ms");
        EXPECT_EQ(step.Done, c.done);
        EXPECT_EQ(step.HideNotice, c.hide);
        EXPECT_EQ(Utf16ToUtf8(step.Message), Utf16ToUtf8(c.message));
        // Waiting must be the opposite of Done after every single Tick.
        EXPECT_EQ(wait.Waiting(), !c.done);
    }
}

TEST(DesktopWait, ANewPickDropsTheWaitingOne) {
    TPickDesktopWait wait;
    wait.Start({u"C:\\A.exe", 1, u"a", {}, u"", u""}, 10);
    wait.Drop();
    EXPECT_FALSE(wait.Waiting());
    // Once Drop has cleared the wait, Tick returns before looking at the result, so even drOpened
    // hides nothing.
    auto step = wait.Tick(drOpened, 20);
    EXPECT_TRUE(step.Done);
    EXPECT_FALSE(step.HideNotice);  // a dropped pick hides nobody's notice
    EXPECT_TRUE(step.Message.empty());
}
