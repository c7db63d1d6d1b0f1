/*
 * Asks, in a task dialog with two command links and a Cancel button, where an application's picked
 * strings should open, and turns the button the user clicked into a TPickDestination. The dialog
 * runs modally and returns only once it is answered or dismissed.
 */
#include "PickDestinationQuestion.h"

#include <windows.h>

#include <commctrl.h>

#include "PathText.h"
#include "Texts.h"
#include "WideText.h"

namespace {

// These ids only need to differ from the common button ids. IDCANCEL comes back for Cancel, Escape
// or the close box and falls to pdNone.
constexpr int CloudButton = 100;
constexpr int DesktopButton = 101;

// A command link shows its note under the caption, after a line break.
std::wstring CommandLink(TextId caption, TextId note) {
    // The task dialog draws the part before the line break as the link's caption and the rest as
    // its note.
    return ToWide(LoadText(caption)) + L"\n" + ToWide(LoadText(note));
}

}  // namespace

TPickDestination AskDestinationDialog(const std::u16string& exePath) {
    std::wstring caption = ToWide(LoadText(TextId::PickerTitle));
    std::wstring title = ToWide(FormatText(TextId::DestinationTitle, {FileNameOf(exePath)}));
    std::wstring text = ToWide(LoadText(TextId::DestinationText));
    std::wstring cloud = CommandLink(TextId::TrayTranslateItem, TextId::DestinationCloudNote);
    std::wstring desktop = CommandLink(TextId::TrayDesktopItem, TextId::DestinationDesktopNote);
    // The buttons hold pointers into the local strings, so those strings must live until
    // TaskDialogIndirect returns.
    const TASKDIALOG_BUTTON buttons[] = {{CloudButton, cloud.c_str()}, {DesktopButton, desktop.c_str()}};

    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    // No owner: the question belongs to the picked application's moment, not to a window of ours.
    config.hwndParent = nullptr;
    // Command links make each button a large caption with its note below it. Cancellation lets
    // Escape and the close box end the dialog as Cancel would.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_USE_COMMAND_LINKS | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
    config.pszWindowTitle = caption.c_str();
    config.pszMainInstruction = title.c_str();
    config.pszContent = text.c_str();
    config.cButtons = ARRAYSIZE(buttons);
    config.pButtons = buttons;
    // A failed call returns pdNone before the button is read, so its starting value of 0 is never
    // used.
    int button = 0;
    if (FAILED(TaskDialogIndirect(&config, &button, nullptr, nullptr)))
        return pdNone;
    switch (button) {
    case CloudButton: return pdTranslate;
    case DesktopButton: return pdDesktop;
    default: return pdNone;
    }
}
