// The main form's side of reveal: its hotkey and tray item, the reader's result shown as frames
// with a summary notice, and the capture of a shown reveal.
#include "PickMain.h"

#include <utility>

#include "PickCapture.h"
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
        FCapturePending = false;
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
        FCapturePending = false;
        FReveal->Hide();
        return;
    case RevealCaptureHotKeyId:
        CaptureHotKey();
        return;
    default:
        return;
    }
}

void TPickMainForm::RevealItemClick() {
    FCapturePending = false;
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
    const bool capture = std::exchange(FCapturePending, false);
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
        if (capture) return CaptureReveal();
        text = RevealSummary({result->Revealed.Elements().size(), result->Revealed.WithId(), result->Revealed.Found(),
                              result->Reason == prTimeout});
        break;
    }
    // Below the window rather than over the frames; by the point the user asked at when no window was read.
    const TPickRect window = result->Revealed.Window();
    FNotice->ShowAt(window.IsEmpty() ? result->Point() : TPickPoint{window.Left, window.Bottom}, text,
                    kRevealNoticeSeconds);
}

void TPickMainForm::CaptureHotKey() {
    if (!FReveal->Shown()) return;
    // The window is read again first, so the record lists the texts the picture shows, also
    // those that changed since the reveal.
    FCapturePending = true;
    HWND target = FReveal->Target();
    FReader->RequestReveal(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(target)),
                           {FReveal->List().Window().Left, FReveal->List().Window().Bottom});
}

void TPickMainForm::CaptureReveal() {
    const TPickRect window = FReveal->List().Window();
    const TPickPoint at{window.Left, window.Bottom};
    try {
        TCaptureSaved saved = ::CaptureReveal(*FReveal, FHandle);
        FNotice->ShowAt(at, FormatText(TextId::CaptureSavedNotice, {saved.Folder, saved.Stem}), kRevealNoticeSeconds);
    } catch (const EError& error) {
        FNotice->ShowAt(at, FormatText(TextId::CaptureFailedNotice, {error.Message()}), kRevealNoticeSeconds);
    }
}
