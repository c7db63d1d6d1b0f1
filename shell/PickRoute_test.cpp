/*
 * These are table-driven tests of the routing decisions. Each row feeds inputs to
 * DestinationOfPick, ApplyEditorLanguage or a fresh TPickProjectWait, then compares both the
 * returned value and the state left behind. The waiting-pick test replays a sequence of steps per
 * row and records what the last Chosen or Failed step handed out.
 */
#include "PickRoute.h"

#include <gtest/gtest.h>

#include "Utf.h"

TEST(PickRoute, ShiftSwapsTheDestinationForOnePick) {
    const struct {
        TPickDestination stored;
        bool other;
        TPickDestination opened;
    } cases[] = {
        {pdTranslate, false, pdTranslate}, {pdTranslate, true, pdDesktop},
        {pdDesktop, false, pdDesktop},     {pdDesktop, true, pdTranslate},
        {pdNone, false, pdNone},           {pdNone, true, pdNone},
    };
    // Streaming the stored destination and the flag names the failing row, since one loop checks
    // all six.
    for (const auto& c : cases)
        EXPECT_EQ(DestinationOfPick(c.stored, c.other), c.opened) << int(c.stored) << c.other;
}

TEST(PickRoute, EditorLanguageKeepsWhatTheUserFixed) {
    const struct {
        const char* what;
        std::u16string language;  // stored
        bool languageFixed;       // stored
        std::u16string reported;
        bool fixed;
        bool changed;
        std::u16string newLanguage;
        bool newFixed;
    } cases[] = {
        {"detected after the user fixed another", u"de", true, u"fi", false, false, u"de", true},
        {"the same language not fixed clears the mark", u"de", true, u"de", false, true, u"de", false},
        {"empty not fixed clears the mark", u"de", true, u"", false, true, u"de", false},
        {"a fixed language replaces a fixed one", u"de", true, u"fi", true, true, u"fi", true},
        {"a new language, not fixed", u"de", false, u"fi", false, true, u"fi", false},
        {"the same again changes nothing", u"de", false, u"de", false, false, u"de", false},
        {"empty changes nothing", u"de", false, u"", false, false, u"de", false},
        {"empty but fixed sets the mark only", u"de", false, u"", true, true, u"de", true},
        {"fixing the same language", u"de", false, u"de", true, true, u"de", true},
        {"case counts", u"de", false, u"DE", false, true, u"DE", false},
        {"first language", u"", false, u"fi-FI", false, true, u"fi-FI", false},
    };
    for (const auto& c : cases) {
        // A fresh app per row means no row sees the language another row stored.
        TPickApp app(u"C:\\App.exe");
        app.Language = c.language;
        app.LanguageFixed = c.languageFixed;
        EXPECT_EQ(ApplyEditorLanguage(app, c.reported, c.fixed), c.changed) << c.what;
        EXPECT_EQ(app.Language, c.newLanguage) << c.what;
        EXPECT_EQ(app.LanguageFixed, c.newFixed) << c.what;
    }
}

namespace {

// Detected "de" and point (5, 6) differ from the defaults, so a test can check that the pending
// pick comes back whole.
TPickPending Pick(std::u16string exe, std::int32_t id) {
    return {std::move(exe), id, u"Open", TPickPlace::FromPoint({5, 6}), {}, u"de"};
}

}  // namespace

TEST(PickRoute, AChosenProjectOpensThePickThatWaitsForIt) {
    TPickProjectWait wait;
    wait.Wait(Pick(u"C:\\Apps\\App.exe", 501));
    wait.StartChoosing(u"C:\\Apps\\App.exe");
    ASSERT_TRUE(wait.HasPending());

    // An empty guid is no choice: the pick keeps waiting, the question stays.
    EXPECT_FALSE(wait.ProjectChosen(u"").Store);
    EXPECT_TRUE(wait.HasPending());
    EXPECT_EQ(wait.ChoosingExe(), u"C:\\Apps\\App.exe");

    // The pending pick's exe equals the asked exe, so this first nonempty guid both stores the
    // project and opens pick 501.
    auto chosen = wait.ProjectChosen(u"guid-1");
    EXPECT_TRUE(chosen.Store);
    EXPECT_EQ(chosen.Exe, u"C:\\Apps\\App.exe");
    ASSERT_TRUE(chosen.Open);
    EXPECT_EQ(chosen.Open->Id, 501);
    EXPECT_EQ(chosen.Open->Detected, u"de");
    EXPECT_EQ(chosen.Open->Place.Point, (TPickPoint{5, 6}));
    EXPECT_FALSE(wait.HasPending());
    EXPECT_TRUE(wait.ChoosingExe().empty());

    // Nobody asked any more: a late report is ignored.
    EXPECT_FALSE(wait.ProjectChosen(u"guid-2").Store);
}

TEST(PickRoute, WaitingPickTransitions) {
    // WaitApp queues pick 1 of App.exe and WaitOther queues pick 2 of Other.exe. ChooseOtherCase
    // asks about App.exe in other letter case, and FailedSending hands Failed pick 3 of Other.exe
    // as the sent string.
    enum Step { WaitApp, WaitOther, ChooseApp, ChooseOtherCase, Chosen, Failed, FailedSending, Discard, SignOut };
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool pending;               // afterwards
        std::u16string choosing;    // afterwards
        bool opened;                // the last Chosen opened the waiting pick
        bool toBrowser;             // the last Failed handed a pick to the browser
        std::int32_t id;            // the pick opened or handed on
    } cases[] = {
        {"a new waiting pick replaces the old", {WaitApp, WaitOther, ChooseApp, Chosen}, true, u"", false, false, 0},
        {"ASCII case of the path is ignored", {WaitApp, ChooseOtherCase, Chosen}, false, u"", true, false, 1},
        {"the tray's project choice drops the pick", {WaitApp, ChooseApp, Discard, Chosen}, false, u"", false, false, 0},
        {"signing out drops pick and question", {WaitApp, ChooseApp, SignOut, Chosen}, false, u"", false, false, 0},
        {"a failed editor sends the pick to the browser", {WaitApp, ChooseApp, Failed}, false, u"C:\\A\\App.exe",
         false, true, 1},
        {"a failed editor without a pick", {ChooseApp, Failed}, false, u"C:\\A\\App.exe", false, false, 0},
        // A string of another application was sent after the question: the newer pick opens.
        {"a failed editor sends its latest string", {WaitApp, ChooseApp, FailedSending}, false, u"C:\\A\\App.exe",
         false, true, 3},
        {"a failed editor's string without a wait", {FailedSending}, false, u"", false, true, 3},
        {"the tray's choice with no pick announces", {ChooseApp, Chosen}, false, u"", false, false, 0},
    };
    // Trace of the first row: pick 2 replaces pick 1, and Chosen answers the App.exe question
    // without a match. So nothing opens, pick 2 stays pending and choosing ends empty.
    for (const auto& c : cases) {
        TPickProjectWait wait;
        // opened and toBrowser reflect only the last Chosen or Failed step, while id keeps the
        // last pick handed out and stays 0 when none was.
        bool opened = false, toBrowser = false;
        std::int32_t id = 0;
        for (Step step : c.steps) {
            switch (step) {
            case WaitApp: wait.Wait(Pick(u"C:\\A\\App.exe", 1)); break;
            case WaitOther: wait.Wait(Pick(u"C:\\B\\Other.exe", 2)); break;
            case ChooseApp: wait.StartChoosing(u"C:\\A\\App.exe"); break;
            case ChooseOtherCase: wait.StartChoosing(u"c:\\a\\APP.EXE"); break;
            case Chosen: {
                auto chosen = wait.ProjectChosen(u"guid");
                opened = chosen.Open.has_value();
                id = opened ? chosen.Open->Id : id;
                break;
            }
            case Failed:
            case FailedSending: {
                // A sent pick is returned ahead of the waiting one, which is why the FailedSending
                // rows expect id 3.
                auto pick = wait.Failed(step == FailedSending ? std::optional(Pick(u"C:\\B\\Other.exe", 3)) : std::nullopt);
                toBrowser = pick.has_value();
                id = toBrowser ? pick->Id : id;
                break;
            }
            case Discard: wait.Discard(); break;
            case SignOut: wait.SignOut(); break;
            }
        }
        EXPECT_EQ(wait.HasPending(), c.pending) << c.what;
        // Failed never clears ChoosingExe, so the rows that end in a failure still expect the
        // App.exe path here.
        EXPECT_EQ(wait.ChoosingExe(), c.choosing) << c.what;
        EXPECT_EQ(opened, c.opened) << c.what;
        EXPECT_EQ(toBrowser, c.toBrowser) << c.what;
        EXPECT_EQ(id, c.id) << c.what;
    }
}
