/*
 * Builds the file names and the JSON record of a context screenshot. CaptureStem makes a file stem
 * from the executable's file name, the capture time and the attempt number. CaptureJson writes the
 * record through TJsonLayoutWriter, moving each element's rectangle into the image's pixels and
 * naming its source with CaptureSourceName. Digits pads the numbers with zeros, so the stem and
 * the "captured" field both show the same time.
 */
#include "CaptureRecord.h"

#include "JsonLayoutWriter.h"

namespace {

// Pads with leading zeros to at least width characters and leaves a longer number whole: Digits(7,
// 2) is "07" and Digits(12, 1) is "12". The digits are ASCII, so copying them char by char into
// char16_t keeps them as they are.
std::u16string Digits(int value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return {text.begin(), text.end()};
}

// Ignores case for ASCII A-Z only, so "Sample.EXE" matches. A name shorter than four characters
// never matches.
bool EndsWithExe(std::u16string_view name) {
    if (name.size() < 4) return false;
    std::u16string_view tail = name.substr(name.size() - 4);
    const char16_t lower[] = u".exe";
    for (std::size_t i = 0; i < 4; ++i) {
        char16_t c = tail[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

std::u16string CaptureStem(std::u16string_view exePath, const TCaptureTime& time, int attempt) {
    // Both backslash and forward slash end a folder name; a path with neither is taken whole as
    // the name.
    const auto slash = exePath.find_last_of(u"\\/");
    std::u16string_view name = slash == std::u16string_view::npos ? exePath : exePath.substr(slash + 1);
    // Only ".exe" is removed; "tool.v2.com" stays whole. A bare ".exe" leaves an empty name, which
    // becomes "Window" on the next line.
    if (EndsWithExe(name)) name.remove_suffix(4);
    std::u16string stem = name.empty() ? u"Window" : std::u16string(name);
    stem += u' ' + Digits(time.Year, 4) + u'-' + Digits(time.Month, 2) + u'-' + Digits(time.Day, 2) + u' ' +
            Digits(time.Hour, 2) + Digits(time.Minute, 2) + Digits(time.Second, 2);
    // Attempt 1 adds nothing and later attempts add " (n)", e.g. 12 gives " (12)". Width 1 never
    // pads.
    if (attempt > 1) stem += u" (" + Digits(attempt, 1) + u')';
    return stem;
}

std::u16string_view CaptureSourceName(TPickTextSource source) {
    switch (source) {
    case psName: return u"name";
    case psValue: return u"value";
    case psHelpText: return u"helpText";
    case psLegacyName: return u"legacyName";
    case psLegacyDescription: return u"legacyDescription";
    case psWindowText: return u"windowText";
    case psInApp: return u"inApp";
    }
    // Reached only for a value outside the listed enumerators.
    return u"windowText";
}

std::string CaptureJson(const TCaptureRecord& record, const TRevealList& list) {
    // ToImage takes each element's rectangle relative to the window's top-left corner: with the
    // window at (100, 100), an element at left 124, top 143 is written as 24, 43.
    const TPickPoint origin{record.Window.Left, record.Window.Top};
    const TCaptureTime& t = record.Captured;
    TJsonLayoutWriter writer;
    writer.BeginObject();
    writer.Add(u"version", CaptureJsonVersion);
    writer.Add(u"application", record.ExePath);
    // Uses a "T" and colons, e.g. "2026-12-13T12:30:05", where the stem writes "2026-12-13
    // 123005".
    writer.Add(u"captured", Digits(t.Year, 4) + u'-' + Digits(t.Month, 2) + u'-' + Digits(t.Day, 2) + u'T' +
                                Digits(t.Hour, 2) + u':' + Digits(t.Minute, 2) + u':' + Digits(t.Second, 2));
    writer.Add(u"image", record.Image);
    writer.Add(u"framedImage", record.FramedImage);
    writer.Add(u"width", record.Window.Right - record.Window.Left);
    writer.Add(u"height", record.Window.Bottom - record.Window.Top);
    // Elements keep the list's order. Each one writes its strings array first, then its text,
    // rectangle and source; an element without strings gets an empty array.
    writer.BeginArray(u"elements");
    for (const auto& element : list.Elements()) {
        writer.BeginObject();
        writer.BeginArray(u"strings");
        for (const auto& string : element.Strings) {
            writer.BeginObject();
            writer.Add(u"id", string.Id);
            writer.Add(u"text", string.Text);
            writer.EndObject();
        }
        writer.EndArray();
        writer.Add(u"text", element.Text);
        const TPickRect rect = ToImage(element.Rect, origin);
        writer.Add(u"left", rect.Left);
        writer.Add(u"top", rect.Top);
        writer.Add(u"right", rect.Right);
        writer.Add(u"bottom", rect.Bottom);
        writer.Add(u"source", CaptureSourceName(element.Source));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return writer.Text();
}
