/*
 * Turns reveal counts into the notice text, and decides from a watch snapshot whether a reveal
 * ends. The summary picks one of three openings by count, may add the cap and timeout sentences,
 * and always closes with the keys.
 */
#include "RevealRules.h"

#include <string>

#include "Texts.h"

namespace {

// Widens each decimal digit to one UTF-16 code unit, so 2300 becomes u"2300".
std::u16string Number(std::size_t value) {
    std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

}  // namespace

std::u16string RevealSummary(const TRevealCounts& counts) {
    std::u16string text;
    const std::size_t without = counts.Shown - counts.WithId;
    if (counts.Shown == 0)
        text = LoadText(TextId::RevealNothingNotice);
    else if (counts.Shown == 1)
        text = LoadText(counts.WithId == 1 ? TextId::RevealOneWithIdNotice : TextId::RevealOneWithoutIdNotice);
    else
        text = FormatText(TextId::RevealSummaryNotice,
                          {Number(counts.Shown), Number(counts.WithId), Number(without)});
    if (counts.Found > counts.Shown)
        text += u' ' + FormatText(TextId::RevealCappedNotice, {Number(counts.Shown), Number(counts.Found)});
    if (counts.TimedOut) text += u' ' + LoadText(TextId::RevealTimeoutNotice);
    text += u'\n' + LoadText(TextId::RevealKeysNotice);
    return text;
}

TRevealEnd RevealEndReason(const TRevealWatch& watch) {
    if (!watch.TargetAlive) return TRevealEnd::TargetGone;
    if (!watch.TargetInFront) return TRevealEnd::OtherInFront;
    // Only width and height are compared, so a window that only moved keeps its reveal. Target
    // gone and other in front are checked before size, and idle only after it.
    const bool sameSize = watch.Now.Right - watch.Now.Left == watch.Revealed.Right - watch.Revealed.Left &&
                          watch.Now.Bottom - watch.Now.Top == watch.Revealed.Bottom - watch.Revealed.Top;
    if (!sameSize) return TRevealEnd::Resized;
    if (watch.IdleMilliseconds >= RevealIdleMilliseconds) return TRevealEnd::Idle;
    return TRevealEnd::None;
}
