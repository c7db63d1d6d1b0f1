/*
 * Pins the exact text of the open message and of string literals, which addresses count as the
 * service, and how page messages and fixed are read. It also covers the page-state sequences that
 * allow or forbid posting open, and the first browser bounds. LoadOwnPage replays the calls for
 * one of the program's own editor loads.
 */
#include "EditorProtocol.h"

#include <gtest/gtest.h>

#include "Utf.h"

namespace {

// Every member is written even when empty, and a false fixed writes an empty string even when hint
// is de.
TEST(EditorProtocol, OpenMessageIsWrittenExactlyAndInAscii) {
    EXPECT_EQ(WriteOpenMessage(7, u"Hello", u"", false, u""),
              u"{\"type\":\"varnoden-incontext-open\",\"si\":7,\"match\":\"Hello\",\"hint\":\"\",\"fixed\":\"\",\"detected\":\"\"}");
    EXPECT_EQ(WriteOpenMessage(-2147483647 - 1, u"a b\u200B\u00e4", u"de", true, u"fi-FI"),
              u"{\"type\":\"varnoden-incontext-open\",\"si\":-2147483648,\"match\":\"a b\\u200B\\u00E4\","
              u"\"hint\":\"de\",\"fixed\":\"de\",\"detected\":\"fi-FI\"}");
    EXPECT_EQ(WriteOpenMessage(1, u"x", u"de", false, u""),
              u"{\"type\":\"varnoden-incontext-open\",\"si\":1,\"match\":\"x\",\"hint\":\"de\",\"fixed\":\"\",\"detected\":\"\"}");
}

TEST(EditorProtocol, StringLiteralEscapes) {
    struct Case {
        std::u16string value;
        std::u16string literal;
    };
    // / stays unescaped, 0x7F stays literal, and U+1F600 becomes its two surrogate escapes.
    const Case cases[] = {
        {u"", u"\"\""},
        {u"\"\\/", u"\"\\\"\\\\/\""},
        {u"\b\t\n\f\r", u"\"\\b\\t\\n\\f\\r\""},
        {std::u16string(u"\0\x01\x1F\x7F", 4), u"\"\\u0000\\u0001\\u001F\x7F\""},
        {u"\u0080\uFEFF\U0001F600", u"\"\\u0080\\uFEFF\\uD83D\\uDE00\""},
        {u"\xDC00", u"\"\\uDC00\""},  // a lone surrogate stays one escape
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonStringLiteral(c.value), c.literal) << Utf16ToUtf8(c.literal);
}

TEST(EditorProtocol, ServiceAddressNeedsTheBaseAndASlash) {
    const std::u16string base = u"https://t.example/translate";
    struct Case {
        std::u16string address;
        bool service;
    };
    // The base alone lacks the slash. translatex and t.example.evil put another character where
    // the slash must be. The base embedded later in the address is not a prefix, and U+0130 is not
    // folded to I.
    const Case cases[] = {
        {u"https://t.example/translate/", true},
        {u"https://t.example/translate/tagglean/P?si=1", true},
        {u"HTTPS://T.EXAMPLE/TRANSLATE/x", true},
        {u"https://t.example/translate", false},
        {u"https://t.example/translatex/", false},
        {u"https://t.example.evil/translate/", false},
        {u"https://evil.example/https://t.example/translate/", false},
        {u"", false},
        {u"https://t.example/transl\u0130te/", false},  // only A to Z fold
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsServiceAddress(base, c.address), c.service) << Utf16ToUtf8(c.address);
}

TEST(EditorProtocol, ReadsTheFourMessageTypes) {
    auto ready = ReadWebMessage(u"{\"type\":\"varnoden-incontext-ready\"}");
    EXPECT_EQ(ready.Kind, TWebMessageKind::wmReady);
    // Blanks around tokens and extra members do not change the kind.
    EXPECT_EQ(ReadWebMessage(u" {\"type\" : \"varnoden-incontext-close\", \"x\":1} ").Kind, TWebMessageKind::wmClose);

    // The parser decodes the escaped surrogate pair, and the name comes back as the single
    // character U+1F600.
    auto project = ReadWebMessage(u"{\"type\":\"varnoden-tagglean-project\",\"guid\":\"G-1\",\"name\":\"Sch\\u00f6n \\ud83d\\ude00\"}");
    EXPECT_EQ(project.Kind, TWebMessageKind::wmProject);
    EXPECT_EQ(project.Guid, u"G-1");
    EXPECT_EQ(project.Name, u"Sch\u00f6n \U0001F600");

    // A null guid and a missing name both read as empty, yet the kind is still wmProject.
    auto missing = ReadWebMessage(u"{\"type\":\"varnoden-tagglean-project\",\"guid\":null}");
    EXPECT_EQ(missing.Kind, TWebMessageKind::wmProject);
    EXPECT_EQ(missing.Guid, u"");
    EXPECT_EQ(missing.Name, u"");

    auto language = ReadWebMessage(u"{\"type\":\"varnoden-tagglean-language\",\"language\":\"de\",\"fixed\":true}");
    EXPECT_EQ(language.Kind, TWebMessageKind::wmLanguage);
    EXPECT_EQ(language.Language, u"de");
    EXPECT_TRUE(language.Fixed);
}

TEST(EditorProtocol, FixedConvertsTheUsualWay) {
    struct Case {
        const char16_t* member;  // the text after "fixed":, or null for no member
        bool fixed;
    };
    // A string counts as true only when it is true in some ASCII case, so yes and the empty string
    // are false. 18446744073709551615 lies beyond int64 and is still true. Arrays and objects are
    // false.
    const Case cases[] = {
        {nullptr, false}, {u"null", false},   {u"true", true},      {u"false", false},  {u"\"TRUE\"", true},
        {u"\"True\"", true}, {u"\"false\"", false}, {u"\"yes\"", false}, {u"\"\"", false}, {u"1", true},
        {u"0", false},     {u"-3", true},     {u"0.0", false},      {u"0.5", true},     {u"18446744073709551615", true},
        {u"[]", false},    {u"{}", false},
    };
    for (const auto& c : cases) {
        std::u16string json = u"{\"type\":\"varnoden-tagglean-language\",\"language\":\"fi\"";
        if (c.member)
            json += std::u16string(u",\"fixed\":") + c.member;
        json += u"}";
        auto message = ReadWebMessage(json);
        EXPECT_EQ(message.Kind, TWebMessageKind::wmLanguage) << Utf16ToUtf8(json);
        EXPECT_EQ(message.Fixed, c.fixed) << Utf16ToUtf8(json);
    }
}

TEST(EditorProtocol, IgnoresWhatIsNotAKnownMessage) {
    // Covers text that does not parse, JSON that is not an object, objects without a string type,
    // and a type differing only in case. Also covers the open type this side only writes,
    // truncated or trailing text, and a type that is an escaped lone surrogate.
    const char16_t* texts[] = {
        u"",
        u"not json",
        u"[{\"type\":\"varnoden-incontext-ready\"}]",
        u"\"varnoden-incontext-ready\"",
        u"{}",
        u"{\"type\":null}",
        u"{\"type\":1}",
        u"{\"type\":\"VARNODEN-INCONTEXT-READY\"}",
        u"{\"type\":\"varnoden-incontext-open\"}",
        u"{\"type\":\"varnoden-incontext-ready\"",
        u"{\"type\":\"varnoden-incontext-ready\"} x",
        u"{\"type\":\"\\ud800\"}",
    };
    for (const char16_t* text : texts)
        EXPECT_EQ(ReadWebMessage(text).Kind, TWebMessageKind::wmIgnored) << Utf16ToUtf8(text);
}

// The program's navigation to the editor page of project, started and loaded as the browser
// reports it, with the browser's navigation id.
void LoadOwnPage(TEditorPageState& state, std::u16string_view project, std::uint64_t id) {
    // Navigating must come first so that the next start is taken as the program's. ContentLoading
    // with the same id then marks the document as its own.
    state.Navigating();
    state.NavigatedToEditor(project);
    state.NavigationStarting(id, true);
    state.ContentLoading(id);
}

TEST(EditorProtocol, PageStateDecidesBetweenPostingAndNavigating) {
    TEditorPageState state;
    EXPECT_FALSE(state.CanPostOpen(u"P", true));  // nothing loaded

    LoadOwnPage(state, u"P", 1);
    // FReadyProject stays empty after ContentLoading until the page says ready.
    EXPECT_FALSE(state.CanPostOpen(u"P", true));  // loading: the page has not said ready

    state.Ready();
    EXPECT_EQ(state.ReadyProject(), u"P");
    EXPECT_TRUE(state.CanPostOpen(u"P", true));
    EXPECT_TRUE(state.CanPostOpen(u"p", true));   // A to Z in any case
    EXPECT_FALSE(state.CanPostOpen(u"Q", true));  // another project navigates
    EXPECT_FALSE(state.CanPostOpen(u"P", false)); // the browser is not fully created

    state.Navigating();
    state.NavigatedElsewhere();  // ChooseProject, SignOut
    // The start is the program's own and on the service, so the document counts, but
    // NavigatedElsewhere emptied the project that Ready copies.
    state.NavigationStarting(2, true);
    state.ContentLoading(2);
    EXPECT_FALSE(state.CanPostOpen(u"P", true));
    state.Ready();  // a ready project-choice page takes no "open" messages
    EXPECT_EQ(state.ReadyProject(), u"");
    // An empty ready project never matches, not even an empty project.
    EXPECT_FALSE(state.CanPostOpen(u"", true));
}

// Only the document the program navigated to, on the service, takes "open": the picked text never
// goes to a page the user or a script navigated to, nor is a late "ready" of the document before
// credited to the next one.
TEST(EditorProtocol, OnlyTheProgramsOwnDocumentTakesOpen) {
    // Each case starts from a fresh state and checks posting for project P with the browser
    // created.
    struct Case {
        const char* what;
        void (*steps)(TEditorPageState&);
        bool canPost;
    } cases[] = {
        {"own page ready", [](TEditorPageState& s) { LoadOwnPage(s, u"P", 1); s.Ready(); }, true},
        {"a link followed after ready (another origin)",
         [](TEditorPageState& s) {
             LoadOwnPage(s, u"P", 1);
             s.Ready();
             // Id 2 is not the own id, so its start already clears the ready project.
             s.NavigationStarting(2, false);
             s.ContentLoading(2);
         },
         false},
        {"a link followed inside the service, whose page says ready",
         [](TEditorPageState& s) {
             LoadOwnPage(s, u"P", 1);
             s.Ready();
             s.NavigationStarting(2, true);
             // Loading id 2 sets FOwnDocument false, so the later Ready is not credited even
             // though the page is on the service.
             s.ContentLoading(2);
             s.Ready();
         },
         false},
        {"a navigation started that has not loaded yet",
         [](TEditorPageState& s) {
             LoadOwnPage(s, u"P", 1);
             s.Ready();
             s.NavigationStarting(2, false);
         },
         false},
        {"the previous document's ready arrives while the program's navigation starts",
         [](TEditorPageState& s) {
             LoadOwnPage(s, u"P", 1);
             // Navigating clears both ready and own document, so the two Ready calls before
             // ContentLoading(2) are ignored, and nothing says ready afterwards.
             s.Navigating();
             s.NavigatedToEditor(u"P");
             s.Ready();
             s.NavigationStarting(2, true);
             s.Ready();
             s.ContentLoading(2);
         },
         false},
        {"the program's navigation redirected within the service",
         [](TEditorPageState& s) {
             s.Navigating();
             s.NavigatedToEditor(u"P");
             s.NavigationStarting(5, true);
             // The repeated start with id 5 is a redirect that stays on the service, so id 5
             // remains the program's own.
             s.NavigationStarting(5, true);
             s.ContentLoading(5);
             s.Ready();
         },
         true},
        {"the program's navigation redirected to another origin",
         [](TEditorPageState& s) {
             s.Navigating();
             s.NavigatedToEditor(u"P");
             s.NavigationStarting(5, true);
             // This redirect leaves the service, which forgets id 5, so its document is not own
             // and Ready is ignored.
             s.NavigationStarting(5, false);
             s.ContentLoading(5);
             s.Ready();
         },
         false},
        {"the browser's process failed", [](TEditorPageState& s) { LoadOwnPage(s, u"P", 1); s.Ready(); s.BrowserGone(); },
         false},
        {"own page again after a foreign one",
         [](TEditorPageState& s) {
             LoadOwnPage(s, u"P", 1);
             s.NavigationStarting(2, false);
             s.ContentLoading(2);
             // A fresh Navigating after the foreign page restores the normal path.
             LoadOwnPage(s, u"P", 3);
             s.Ready();
         },
         true},
    };
    for (const auto& c : cases) {
        TEditorPageState state;
        c.steps(state);
        EXPECT_EQ(state.CanPostOpen(u"P", true), c.canPost) << c.what;
    }
}

TEST(EditorProtocol, BrowserFirstBounds) {
    // 1920 by 1040 gives an eighth (240 and 130) as the margin and three quarters (1440 and 780)
    // as the size.
    EXPECT_EQ(BrowserFirstBounds({0, 0, 1920, 1040}), (TPickRect{240, 130, 1680, 910}));
    EXPECT_EQ(BrowserFirstBounds({-1920, 40, 0, 1080}), (TPickRect{-1680, 170, -240, 950}));
    // Division truncates: 7/8 is 0 and 21/4 is 5, while 9/8 is 1 and 27/4 is 6.
    EXPECT_EQ(BrowserFirstBounds({0, 0, 7, 9}), (TPickRect{0, 1, 5, 7}));
    // A width of 2^32 - 1 needs 64 bits. An eighth is 536870911, giving left -1610612737 and right
    // -1610612737 + 3221225471 = 1610612734.
    EXPECT_EQ(BrowserFirstBounds({-2147483647 - 1, 0, 2147483647, 8}), (TPickRect{-1610612737, 1, 1610612734, 7}));
}

}  // namespace
