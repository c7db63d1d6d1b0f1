/*
 * Keeps the settings: global choices plus one TPickApp per executable path, keyed by the path with
 * ASCII letters lowercased, so paths differing only in letter case share a record. LoadFromText
 * fills them from the JSON tree, reading missing or wrongly typed members as empty, false or zero.
 * SaveToText writes them in the layout writer's format with a byte-order mark in front. The
 * document nests the root, "applications" and one object per application, which stays within the
 * three object levels that ParseJsonTree keeps.
 */
#include "PickRegistry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "PathText.h"
#include "JsonLayoutWriter.h"
#include "JsonTree.h"
#include "PickDecoder.h"
#include "Utf.h"

const std::u16string_view DefaultTranslateUrl = u"https://cloud.varnoden.com/translate";

std::u16string_view DestinationText(TPickDestination destination) {
    switch (destination) {
        case pdTranslate: return u"translate";
        case pdDesktop: return u"desktop";
        // pdNone and any other value write an empty string, which ReadApp reads back as pdNone.
        default: return u"";
    }
}

std::u16string_view ModifierText(TPickModifier modifier) {
    return modifier == pmCtrlAlt ? u"ctrl+alt" : u"ctrl";
}

TPickRegistry::TPickRegistry(std::u16string fileName)
    : FFileName(fileName.empty() ? GetDefaultFileName() : std::move(fileName)) {}

TPickApp* TPickRegistry::Find(std::u16string_view exePath) const {
    auto it = FApps.find(AsciiLowerCase(exePath));
    return it == FApps.end() ? nullptr : it->second.get();
}

TPickApp& TPickRegistry::Get(std::u16string_view exePath) {
    std::unique_ptr<TPickApp>& app = FApps[AsciiLowerCase(exePath)];
    // The record keeps the path as spelled on first creation; later calls in other letter case
    // return it unchanged.
    if (!app)
        app = std::make_unique<TPickApp>(std::u16string(exePath));
    return *app;
}

namespace {

// The settings folder joins like a path the user could have typed: no separator is added after
// one, or after a drive's colon.
std::u16string JoinSettingsPath(std::u16string_view left, std::u16string_view right) {
    std::u16string result(left);
    if (!left.empty() && left.back() != u'\\' && left.back() != u'/' && left.back() != u':')
        result += u'\\';
    result += right;
    return result;
}

}  // namespace

std::u16string TPickRegistry::DefaultFileNameIn(std::u16string_view appData) {
    // An empty appData makes the result a relative path, because JoinSettingsPath adds no
    // separator after an empty left part.
    return JoinSettingsPath(JoinSettingsPath(appData, u"Varnoden"), u"Tagglean.json");
}

#ifndef _WIN32
std::u16string TPickRegistry::GetDefaultFileName() {
    const char* appData = std::getenv("APPDATA");
    return DefaultFileNameIn(appData ? Utf8ToUtf16(appData) : std::u16string());
}
#endif

namespace {

using TKind = TJsonValue::TKind;

const TJsonValue* Member(const TJsonValue& object, std::u16string_view name, TKind kind) {
    const TJsonValue* value = object.Find(name);
    return value && value->Kind == kind ? value : nullptr;
}

std::u16string StringMember(const TJsonValue& object, std::u16string_view name) {
    const TJsonValue* value = Member(object, name, TJsonValue::jkString);
    return value ? value->String : std::u16string();
}

bool TrueMember(const TJsonValue& object, std::u16string_view name) {
    const TJsonValue* value = Member(object, name, TJsonValue::jkBoolean);
    return value && value->Boolean;
}

// Numbers that aren't whole 32-bit values count as 0, like members that aren't numbers.
std::int64_t NumberMember(const TJsonValue& object, std::u16string_view name) {
    const TJsonValue* value = Member(object, name, TJsonValue::jkNumber);
    // The result is widened to 64 bits so that left plus width can be added without overflow
    // before clamping.
    return value && value->Int32 ? *value->Int32 : 0;
}

std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void ReadApp(TPickApp& app, const TJsonValue& object) {
    const TJsonValue* destination = object.Find(u"destination");
    // A non-empty text that matches neither name in any ASCII case leaves Destination as it was,
    // which is pdNone for a new record.
    if (!destination || destination->Kind != TJsonValue::jkString || destination->String.empty())
        app.Destination = pdNone;
    else if (SameAsciiText(destination->String, DestinationText(pdTranslate)))
        app.Destination = pdTranslate;
    else if (SameAsciiText(destination->String, DestinationText(pdDesktop)))
        app.Destination = pdDesktop;
    app.Project = StringMember(object, u"project");
    app.Language = StringMember(object, u"language");
    app.LanguageFixed = TrueMember(object, u"languageFixed");
    app.ProjectFile = StringMember(object, u"projectFile");
    const TJsonValue* chars = Member(object, u"chars", TJsonValue::jkString);
    app.Chars = chars ? TPickDecoder::StringToChars(chars->String) : DefaultZeroWidthCharacters;
}

}  // namespace

bool TPickRegistry::LoadFromText(std::string_view text) {
    // Records are dropped even if parsing then fails. The other fields change only after a
    // successful parse, and Modifier, TranslateUrl and EditorBounds change only when the file
    // holds usable values.
    FApps.clear();
    std::optional<TJsonValue> root = ParseJsonTree(text);
    if (!root || root->Kind != TJsonValue::jkObject)
        return false;

    if (const TJsonValue* modifier = Member(*root, u"modifier", TJsonValue::jkString)) {
        if (SameAsciiText(modifier->String, ModifierText(pmCtrl)))
            Modifier = pmCtrl;
        else if (SameAsciiText(modifier->String, ModifierText(pmCtrlAlt)))
            Modifier = pmCtrlAlt;
    }
    Welcomed = TrueMember(*root, u"welcomed");

    std::u16string url = StringMember(*root, u"translateUrl");
    // For example, u"a//" becomes u"a".
    while (!url.empty() && url.back() == u'/')
        url.pop_back();
    // An address of slashes only would leave no base address at all; the current one stays.
    if (!url.empty())
        TranslateUrl = std::move(url);

    if (const TJsonValue* editor = Member(*root, u"editor", TJsonValue::jkObject)) {
        std::int64_t left = NumberMember(*editor, u"left");
        std::int64_t top = NumberMember(*editor, u"top");
        // Sums are taken in 64 bits: left 2147483000 with width 1000 clamps right to 2147483647,
        // and a missing width makes right equal to left.
        EditorBounds = {ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + NumberMember(*editor, u"width")),
                        ClampToInt32(top + NumberMember(*editor, u"height"))};
    }

    if (const TJsonValue* apps = Member(*root, u"applications", TJsonValue::jkObject))
        for (const TJsonMember& member : apps->Members)
            if (member.Value.Kind == TJsonValue::jkObject)
                ReadApp(Get(member.Name), member.Value);
    return true;
}

std::string TPickRegistry::SaveToText() const {
    TJsonLayoutWriter writer;
    writer.BeginObject();
    writer.Add(u"modifier", ModifierText(Modifier));
    writer.Add(u"welcomed", Welcomed);
    // When the member is left out, loading the file keeps whatever TranslateUrl the registry
    // already holds.
    if (TranslateUrl != DefaultTranslateUrl)
        writer.Add(u"translateUrl", TranslateUrl);
    if (!EditorBounds.IsEmpty()) {
        writer.BeginObject(u"editor");
        writer.Add(u"left", EditorBounds.Left);
        writer.Add(u"top", EditorBounds.Top);
        // The width is computed in 64 bits and clamped, so edges far apart can't overflow.
        writer.Add(u"width", ClampToInt32(std::int64_t{EditorBounds.Right} - EditorBounds.Left));
        writer.Add(u"height", ClampToInt32(std::int64_t{EditorBounds.Bottom} - EditorBounds.Top));
        writer.EndObject();
    }
    writer.BeginObject(u"applications");
    for (const auto& [key, app] : FApps) {
        // Each application object is named by its path as first spelled, not by the lowercased
        // key.
        writer.BeginObject(app->ExePath());
        writer.Add(u"destination", DestinationText(app->Destination));
        writer.Add(u"project", app->Project);
        writer.Add(u"language", app->Language);
        writer.Add(u"languageFixed", app->LanguageFixed);
        writer.Add(u"projectFile", app->ProjectFile);
        writer.Add(u"chars", TPickDecoder::CharsToString(app->Chars));
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    // The byte-order mark is put in front here, and ParseJsonTree strips it on load.
    return "\xEF\xBB\xBF" + writer.Text();
}
