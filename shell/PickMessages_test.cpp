/*
 * Tests both message builders against the exact English texts. Every pick reason is checked,
 * including those that give no message, and menu captions are checked with none, one or several
 * ampersands.
 */
#include "PickMessages.h"

#include <gtest/gtest.h>

TEST(PickMessages, EveryReasonHasItsMessage) {
    const struct {
        TPickReason reason;
        std::u16string expected;
    } cases[] = {
        {prNone, u""},
        {prNothing, u""},
        {prOwn, u""},
        {prNoText, u"This control doesn't give its text to other programs, so it can't be picked. Some controls "
                   u"draw their text themselves, for example labels in Delphi VCL applications."},
        {prNoId, u"The text \"Cancel\" has no string id. The application may be running in its original language, "
                 u"or it isn't an in-context build."},
        {prElevated, u"The application runs as administrator. Start Tagglean as administrator too to pick from it."},
        {prTimeout, u"The application doesn't respond."},
        {prError, u"The text could not be read: Access denied"},
    };
    // Each case builds a fresh click result with the same text and message, so only the reason
    // decides whether "Cancel" or "Access denied" shows up in the expected text.
    for (const auto& c : cases) {
        TPickResult result(pkClick, {10, 20}, false);
        result.Reason = c.reason;
        result.Text = u"Cancel";
        result.Message = u"Access denied";
        // Streaming the reason names the failing case in the test output.
        EXPECT_EQ(ReasonMessage(result), c.expected) << c.reason;
    }
}

TEST(PickMessages, StringsMenuCaptionsShowAmpersands) {
    EXPECT_EQ(StringsMenuCaption(503, u"Save"), u"503: Save");
    EXPECT_EQ(StringsMenuCaption(7, u"Save & Exit"), u"7: Save && Exit");
    // Two ampersands become four, and the id 0 still gets its digit.
    EXPECT_EQ(StringsMenuCaption(0, u"&&"), u"0: &&&&");
}
