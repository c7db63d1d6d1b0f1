/*
 * Turns a picked string into the ASCII JSON text sent to the desktop tool, and folds the tool's
 * windows' numeric replies into one TPickDesktopResult. AskDesktopWindows drives one round: it
 * calls ask for each window index and passes each answer to TakeDesktopReply, which updates the
 * running result that the two share.
 */
#include "DesktopPayload.h"

namespace {

void AppendJsonString(std::string& out, std::u16string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += '"';
    for (char16_t c : text) {
        switch (c) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\b': out += "\\b"; break;
        case u'\t': out += "\\t"; break;
        case u'\n': out += "\\n"; break;
        case u'\f': out += "\\f"; break;
        case u'\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c > 0x7F) {
                // Each UTF-16 unit on its own, so a pair travels as two escapes.
                out += "\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += Hex[(c >> shift) & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

} // namespace

std::string BuildDesktopPayload(std::u16string_view project, std::u16string_view exePath,
                                std::int32_t si, std::u16string_view text,
                                std::u16string_view language) {
    std::string out = "{\"project\":";
    AppendJsonString(out, project);
    out += ",\"exe\":";
    AppendJsonString(out, exePath);
    out += ",\"si\":";
    out += std::to_string(si);
    out += ",\"text\":";
    AppendJsonString(out, text);
    out += ",\"language\":";
    AppendJsonString(out, language);
    out += '}';
    return out;
}

// Reply 2 overrides drDialogOpen, but reply 3 only raises drNotAccepted, so {3,2} and {2,3} both
// end as drNoString. Reply 0 and any other value leave result unchanged.
bool TakeDesktopReply(TPickDesktopResult& result, std::intptr_t reply) {
    switch (reply) {
    case 1:
        result = TPickDesktopResult::drOpened;
        return true;
    case 2:
        result = TPickDesktopResult::drNoString;
        break;
    case 3:
        if (result == TPickDesktopResult::drNotAccepted)
            result = TPickDesktopResult::drDialogOpen;
        break;
    default:
        break;
    }
    return false;
}

TPickDesktopResult AskDesktopWindows(std::size_t count,
                                     const std::function<std::optional<std::intptr_t>(std::size_t)>& ask) {
    // Starts at drNotAccepted, so zero windows or only silent ones give that result, never
    // drNotRunning.
    auto result = TPickDesktopResult::drNotAccepted;
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<std::intptr_t> reply = ask(i);
        if (reply && TakeDesktopReply(result, *reply))
            break;
    }
    return result;
}
