/*
 * Holds the editor window's portable logic: writing the JSON open message, reading the pages' JSON
 * messages, and testing whether an address lies under the service. It also holds TEditorPageState,
 * which tracks whether the shown page is the program's own editor document. That class expects
 * Navigating plus NavigatedToEditor or NavigatedElsewhere for each of the program's navigations,
 * then the browser's start, loading and ready events as they occur. CanPostOpen reads the outcome.
 */
#include "EditorProtocol.h"

#include <nlohmann/json.hpp>

#include "PathText.h"
#include "Utf.h"

namespace {

void AppendHex4(std::u16string& out, char16_t c) {
    static constexpr char16_t Hex[] = u"0123456789ABCDEF";
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += Hex[(c >> shift) & 0xF];
}

// A missing member, or one that is null, a number or any other non-string, gives an empty string.
std::u16string StringMember(const nlohmann::json& message, const char* name) {
    auto member = message.find(name);
    if (member == message.end() || !member->is_string())
        return {};
    return Utf8ToUtf16(member->get_ref<const std::string&>());
}

bool FixedMember(const nlohmann::json& message) {
    auto member = message.find("fixed");
    if (member == message.end())
        return false;
    if (member->is_boolean())
        return member->get<bool>();
    // Unsigned is tested before signed, so values above the int64 range, such as
    // 18446744073709551615, are read as uint64.
    if (member->is_number_unsigned())
        return member->get<std::uint64_t>() != 0;
    if (member->is_number_integer())
        return member->get<std::int64_t>() != 0;
    if (member->is_number_float())
        return member->get<double>() != 0.0;
    if (member->is_string()) {
        auto text = Utf8ToUtf16(member->get_ref<const std::string&>());
        return SameAsciiText(text, u"true");
    }
    return false;
}

}  // namespace

std::u16string JsonStringLiteral(std::u16string_view value) {
    std::u16string out = u"\"";
    for (char16_t c : value) {
        switch (c) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\b': out += u"\\b"; break;
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        case u'\f': out += u"\\f"; break;
        case u'\r': out += u"\\r"; break;
        default:
            if (c < 0x20 || c > 0x7F)
                AppendHex4(out, c);
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

std::u16string WriteOpenMessage(std::int32_t si, std::u16string_view text, std::u16string_view hint, bool fixed,
                                std::u16string_view detected) {
    std::string number = std::to_string(si);
    std::u16string out = u"{\"type\":\"varnoden-incontext-open\",\"si\":";
    out.append(number.begin(), number.end());
    out += u",\"match\":" + JsonStringLiteral(text);
    out += u",\"hint\":" + JsonStringLiteral(hint);
    out += u",\"fixed\":" + JsonStringLiteral(fixed ? hint : std::u16string_view());
    out += u",\"detected\":" + JsonStringLiteral(detected);
    out += u'}';
    return out;
}

bool IsServiceAddress(std::u16string_view translateUrl, std::u16string_view address) {
    std::u16string prefix(translateUrl);
    // The slash makes both the base alone and a longer segment such as translatex fail the prefix
    // test.
    prefix += u'/';
    return StartsWithAscii(address, prefix);
}

TWebMessage ReadWebMessage(std::u16string_view json) {
    TWebMessage result;
    // With exceptions off, malformed text, including trailing characters after the object, yields
    // a discarded value instead of throwing.
    auto message = nlohmann::json::parse(Utf16ToUtf8(json), nullptr, false);
    if (message.is_discarded() || !message.is_object())
        return result;
    auto type = message.find("type");
    if (type == message.end() || !type->is_string())
        return result;
    const auto& name = type->get_ref<const std::string&>();
    // Type names compare exactly, so upper-case variants and the outgoing open type are ignored.
    if (name == "varnoden-incontext-ready") {
        result.Kind = TWebMessageKind::wmReady;
    } else if (name == "varnoden-incontext-close") {
        result.Kind = TWebMessageKind::wmClose;
    } else if (name == "varnoden-tagglean-project") {
        result.Kind = TWebMessageKind::wmProject;
        result.Guid = StringMember(message, "guid");
        result.Name = StringMember(message, "name");
    } else if (name == "varnoden-tagglean-language") {
        result.Kind = TWebMessageKind::wmLanguage;
        result.Language = StringMember(message, "language");
        result.Fixed = FixedMember(message);
    }
    return result;
}

bool TEditorPageState::CanPostOpen(std::u16string_view project, bool browserCreated) const {
    // An empty FReadyProject never posts, so nothing matches after a ready project-choice page.
    return browserCreated && !FReadyProject.empty() && SameAsciiText(FReadyProject, project);
}

void TEditorPageState::Navigating() {
    FReadyProject.clear();
    FOwnStartAwaited = true;
    FOwnId.reset();
    FOwnDocument = false;
}

// The first start after Navigating is the program's, kept only when it lands on the service. Later
// starts with that id are its redirects. Any other id is a foreign navigation that withdraws
// ready.
void TEditorPageState::NavigationStarting(std::uint64_t id, bool onService) {
    if (FOwnStartAwaited) {
        FOwnStartAwaited = false;
        FOwnId.reset();
        if (onService)
            FOwnId = id;
        return;
    }
    if (FOwnId && *FOwnId == id) {
        // A redirect of the program's navigation; away from the service it is no longer ours.
        if (!onService)
            FOwnId.reset();
        return;
    }
    // A link followed in the page, or a script's navigation: what loads is not the program's page.
    FReadyProject.clear();
    FOwnId.reset();
}

void TEditorPageState::ContentLoading(std::uint64_t id) {
    // Only the document of the remembered own id counts, and any other clears the ready project. A
    // Ready that arrives before this call finds FOwnDocument still false from Navigating.
    FOwnDocument = FOwnId && *FOwnId == id;
    if (!FOwnDocument)
        FReadyProject.clear();
}

void TEditorPageState::Ready() {
    if (FOwnDocument)
        FReadyProject = FNavigatedProject;
}

void TEditorPageState::BrowserGone() {
    FReadyProject.clear();
    FOwnStartAwaited = false;
    FOwnId.reset();
    FOwnDocument = false;
}

TPickRect BrowserFirstBounds(const TPickRect& workArea) {
    // 64-bit arithmetic: a work area near the edges of the coordinate range must not overflow.
    std::int64_t width = std::int64_t(workArea.Right) - workArea.Left;
    std::int64_t height = std::int64_t(workArea.Bottom) - workArea.Top;
    // Division truncates: a 7 by 9 area gives left 0, top 1, right 0 + 21/4 = 5 and bottom 1 +
    // 27/4 = 7. With Right ≥ Left and Bottom ≥ Top each result lies inside the area, so the
    // narrowing casts keep their values.
    std::int64_t left = workArea.Left + width / 8;
    std::int64_t top = workArea.Top + height / 8;
    return {std::int32_t(left), std::int32_t(top), std::int32_t(left + width * 3 / 4),
            std::int32_t(top + height * 3 / 4)};
}
