/*
 * Checks the capture record against fixed expectations: stems for letter case, extension, an empty
 * name and attempt numbers; the whole JSON text, character by character; and the name of every
 * text source. Element builds a TRevealElement from its four parts, so that each case fits in one
 * call.
 */
#include "CaptureRecord.h"

#include <gtest/gtest.h>

namespace {

TRevealElement Element(TPickRect rect, std::u16string text, std::vector<TPickString> strings,
                       TPickTextSource source) {
    TRevealElement element;
    element.Rect = rect;
    element.Text = std::move(text);
    element.Strings = std::move(strings);
    element.Source = source;
    return element;
}

}  // namespace

TEST(CaptureRecord, StemNamesTheApplicationAndTimeWithoutOverwriting) {
    // Month, day, hour, minute and second all have one digit here, so the zero padding shows:
    // "12-03" and "090507".
    const TCaptureTime time{2026, 12, 3, 9, 5, 7};
    const struct {
        std::u16string path;
        int attempt;
        std::u16string expected;
    } cases[] = {
        {u"C:\\Apps\\Sample.EXE", 1, u"Sample 2026-12-03 090507"},
        {u"Z:\\work\\SampleApp.exe", 2, u"SampleApp 2026-12-03 090507 (2)"},
        {u"C:\\Apps\\tool.v2.com", 12, u"tool.v2.com 2026-12-03 090507 (12)"},
        {u"", 1, u"Window 2026-12-03 090507"},
        {u"C:\\dir\\.exe", 1, u"Window 2026-12-03 090507"},
    };
    // The cases cover an upper-case ".EXE" that is removed and a ".com" kept with its inner dot.
    // Both an empty path and a bare ".exe" fall back to "Window", and attempts 2 and 12 add their
    // numbers.
    for (const auto& c : cases) EXPECT_EQ(CaptureStem(c.path, time, c.attempt), c.expected);
}

TEST(CaptureRecord, JsonIsExactInImagePixels) {
    // The window is 480 by 300 pixels at (100, 100), so every rectangle below moves by 100 on both
    // axes: Cancel at 264, 143 is written as 164, 43.
    TRevealList list({100, 100, 580, 400});
    list.Add(Element({124, 143, 244, 173}, u"Open", {{501, u"Open", psWindowText}}, psWindowText));
    list.Add(Element({124, 233, 384, 257}, u"Save all files",
                     {{503, u"Save", psInApp}, {504, u"all \"files\"", psInApp}}, psInApp));
    list.Add(Element({264, 143, 384, 173}, u"Cancel", {}, psWindowText));
    // The record's window matches the list's, and its time gives the "captured" text
    // 2026-12-13T12:30:05.
    TCaptureRecord record{u"C:\\Apps\\Sample.exe", {2026, 12, 13, 12, 30, 5}, u"Sample 2026-12-13 123005.png",
                          u"Sample 2026-12-13 123005 framed.png", {100, 100, 580, 400}};
    // The expected text uses CRLF line ends and a two-space indent, with no line end after the
    // last brace. Backslashes and quotes are escaped, and Cancel's empty strings array still opens
    // and closes on separate lines.
    const std::string expected =
        "{\r\n"
        "  \"version\": 1,\r\n"
        "  \"application\": \"C:\\\\Apps\\\\Sample.exe\",\r\n"
        "  \"captured\": \"2026-12-13T12:30:05\",\r\n"
        "  \"image\": \"Sample 2026-12-13 123005.png\",\r\n"
        "  \"framedImage\": \"Sample 2026-12-13 123005 framed.png\",\r\n"
        "  \"width\": 480,\r\n"
        "  \"height\": 300,\r\n"
        "  \"elements\": [\r\n"
        "    {\r\n"
        "      \"strings\": [\r\n"
        "        {\r\n"
        "          \"id\": 501,\r\n"
        "          \"text\": \"Open\"\r\n"
        "        }\r\n"
        "      ],\r\n"
        "      \"text\": \"Open\",\r\n"
        "      \"left\": 24,\r\n"
        "      \"top\": 43,\r\n"
        "      \"right\": 144,\r\n"
        "      \"bottom\": 73,\r\n"
        "      \"source\": \"windowText\"\r\n"
        "    },\r\n"
        "    {\r\n"
        "      \"strings\": [\r\n"
        "        {\r\n"
        "          \"id\": 503,\r\n"
        "          \"text\": \"Save\"\r\n"
        "        },\r\n"
        "        {\r\n"
        "          \"id\": 504,\r\n"
        "          \"text\": \"all \\\"files\\\"\"\r\n"
        "        }\r\n"
        "      ],\r\n"
        "      \"text\": \"Save all files\",\r\n"
        "      \"left\": 24,\r\n"
        "      \"top\": 133,\r\n"
        "      \"right\": 284,\r\n"
        "      \"bottom\": 157,\r\n"
        "      \"source\": \"inApp\"\r\n"
        "    },\r\n"
        "    {\r\n"
        "      \"strings\": [\r\n"
        "      ],\r\n"
        "      \"text\": \"Cancel\",\r\n"
        "      \"left\": 164,\r\n"
        "      \"top\": 43,\r\n"
        "      \"right\": 284,\r\n"
        "      \"bottom\": 73,\r\n"
        "      \"source\": \"windowText\"\r\n"
        "    }\r\n"
        "  ]\r\n"
        "}";
    // An exact comparison: any change to field order, spacing or escaping fails here.
    EXPECT_EQ(CaptureJson(record, list), expected);
}

TEST(CaptureRecord, EverySourceHasItsName) {
    const struct {
        TPickTextSource source;
        std::u16string_view name;
    } cases[] = {{psName, u"name"},           {psValue, u"value"},
                 {psHelpText, u"helpText"},   {psLegacyName, u"legacyName"},
                 {psLegacyDescription, u"legacyDescription"}, {psWindowText, u"windowText"},
                 {psInApp, u"inApp"}};
    // Each of the seven enumerators that CaptureSourceName lists is checked; a value outside them
    // falls back to "windowText".
    for (const auto& c : cases) EXPECT_EQ(CaptureSourceName(c.source), c.name);
}
