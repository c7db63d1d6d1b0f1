/*
 * Decides how the wait for a started desktop tool ends. Start stores the pending pick and the tick
 * count. Each Tick keeps waiting while the tool is not running, hasn't accepted or has a dialog
 * open and less than DesktopWaitMs has passed; otherwise it ends the wait with a notice or with an
 * order to hide it.
 */
#include "DesktopWait.h"

#include "PathText.h"
#include "Texts.h"

namespace {

// Keeps the sign, so -42 becomes "-42".
std::u16string Decimal(std::int32_t value) {
    std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

}  // namespace

std::optional<std::u16string> DesktopOfferMessage(TPickDesktopResult result, std::int32_t id) {
    switch (result) {
    case TPickDesktopResult::drNoString: return FormatText(TextId::DesktopNoStringNotice, {Decimal(id)});
    case TPickDesktopResult::drDialogOpen: return LoadText(TextId::DesktopDialogOpenNotice);
    default: return std::nullopt;
    }
}

void TPickDesktopWait::Start(const TPickPending& pick, std::uint32_t now) {
    FPending = pick;
    FStart = now;
    FWaiting = true;
}

TPickDesktopWait::TStep TPickDesktopWait::Tick(TPickDesktopResult result, std::uint32_t now) {
    TStep step;
    // After Drop, or once the wait has ended, a Tick reports done without a message or a hidden
    // notice.
    if (!FWaiting)
        return {true, false, {}};
    bool stillTrying = result == TPickDesktopResult::drNotRunning || result == TPickDesktopResult::drNotAccepted ||
                       result == TPickDesktopResult::drDialogOpen;
    // The difference is taken in 32 bits, so start 0xFFFFFF00 and now 0x100 give 512 ms, not a
    // huge value.
    if (stillTrying && static_cast<std::uint32_t>(now - FStart) < DesktopWaitMs)
        return step;
    FWaiting = false;
    step.Done = true;
    switch (result) {
    case TPickDesktopResult::drOpened:
        step.HideNotice = true;
        break;
    case TPickDesktopResult::drNoString:
    case TPickDesktopResult::drDialogOpen:
        // DesktopOfferMessage gives a text for both of these results, so the optional holds a
        // value here.
        step.Message = *DesktopOfferMessage(result, FPending.Id);
        break;
    // Reached by not running or not accepted once the time is up. The notice quotes the pending
    // executable's file name.
    default:
        step.Message = FormatText(TextId::DesktopWrongProjectNotice,
                                  {std::u16string(FileNameOf(FPending.ExePath))});
        break;
    }
    return step;
}
