// The main form's side of reveal: its hotkey and tray item, the reader's result shown as frames
// with a summary notice, and the capture of a shown reveal.
#include "PickMain.h"

#include "PickMessages.h"
#include "RevealRules.h"
#include "Texts.h"
#include "WideText.h"

namespace {

constexpr int kRevealNoticeSeconds = 8;

}  // namespace

void TPickMainForm::RegisterRevealHotKey() {
    FRevealHotKeyRegistered =
        RegisterHotKey(FHandle, RevealHotKeyId, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'R') != FALSE;
    if (!FRevealHotKeyRegistered)
        FTray->ShowBalloon(ToWide(LoadText(TextId::PickerTitle)), ToWide(LoadText(TextId::RevealHotKeyTakenNotice)));
}

void TPickMainForm::HandleRevealHotKey(WPARAM id) {
    switch (id) {
    case RevealHotKeyId: {
        // The hotkey again ends the reveal it started.
        if (FReveal->Shown()) {
            FReveal->Hide();
            return;
        }
        POINT cursor{};
        GetCursorPos(&cursor);
        RevealWindow(TopLevelWindowAt(cursor), cursor);
        return;
    }
    case RevealEscapeHotKeyId:
        FReveal->Hide();
        return;
    case RevealCaptureHotKeyId:
        CaptureReveal();
        return;
    default:
        return;
    }
}

void TPickMainForm::RevealItemClick() {
    POINT cursor{};
    GetCursorPos(&cursor);
    RevealWindow(FrontWindow(), cursor);
}

void TPickMainForm::RevealWindow(HWND target, POINT at) {
    FReveal->Hide();
    if (!target) return;
    FReader->RequestReveal(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(target)), {at.x, at.y});
}

void TPickMainForm::RevealResult(std::unique_ptr<TPickResult> result) {
    HWND target = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(result->Revealed.WindowHandle));
    std::u16string text;
    switch (result->Reason) {
    case prOwn:
        return;
    case prNothing:
        text = LoadText(TextId::RevealGoneNotice);
        break;
    case prElevated:
        text = LoadText(TextId::RevealElevatedNotice);
        break;
    case prError:
        text = ReasonMessage(*result);
        break;
    default:
        if (!IsWindow(target)) {
            text = LoadText(TextId::RevealGoneNotice);
            break;
        }
        FReveal->Show(*result, target);
        text = RevealSummary({result->Revealed.Elements().size(), result->Revealed.WithId(), result->Revealed.Found(),
                              result->Reason == prTimeout});
        break;
    }
    // Below the window rather than over the frames; by the point the user asked at when no window was read.
    const TPickRect window = result->Revealed.Window();
    FNotice->ShowAt(window.IsEmpty() ? result->Point() : TPickPoint{window.Left, window.Bottom}, text,
                    kRevealNoticeSeconds);
}

void TPickMainForm::CaptureReveal() {}
