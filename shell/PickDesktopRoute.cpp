// The main form's route to the desktop tool: offer the string to a running tool, else start the
// tool with the application's project file and keep offering the string until the tool takes it.
#include "PathText.h"
#include "PickDesktop.h"
#include "PickMain.h"
#include "PickProjectFileDialog.h"
#include "Texts.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace {

// Opening follows a link to its target, so a link whose target is gone counts as missing.
bool TargetFileExists(const std::u16string& path) {
    UniqueHandle file = OwnFileHandle(CreateFileW(ToWide(path).c_str(), 0,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file != nullptr;
}

TPickDesktopResult Offer(const TPickPending& pick) {
    return SendToDesktop(ToWide(pick.ExePath), ToWide(pick.Project), pick.Id, ToWide(pick.Text),
                         ToWide(pick.Detected));
}

}  // namespace

void TPickMainForm::SetDesktopTimer(bool enabled) {
    if (enabled)
        SetTimer(FHandle, DesktopTimerId, DesktopTimerMs, nullptr);
    else
        KillTimer(FHandle, DesktopTimerId);
}

void TPickMainForm::OpenInDesktop(const std::u16string& exePath, const std::u16string& project, std::int32_t id,
                                  const std::u16string& text, const std::u16string& detected) {
    // A string that still waited for the starting tool is dropped without a word.
    SetDesktopTimer(false);
    FDesktopWait.Drop();
    TPickDesktopResult result = Offer({exePath, id, text, {}, project, detected});
    if (result == TPickDesktopResult::drNotRunning || result == TPickDesktopResult::drNotAccepted) {
        StartDesktop(exePath, project, id, text, detected);
        return;
    }
    if (std::optional<std::u16string> message = DesktopOfferMessage(result, id))
        ShowNotice(*message);
}

void TPickMainForm::StartDesktop(const std::u16string& exePath, const std::u16string& project, std::int32_t id,
                                 const std::u16string& text, const std::u16string& detected) {
    if (FindDesktopExe().empty()) {
        ShowNotice(LoadText(TextId::DesktopNotInstalledNotice));
        return;
    }
    std::u16string file = FRegistry->Get(exePath).ProjectFile;
    if (file.empty() || !TargetFileExists(file))
        file = FromWide(FindProjectFile(ToWide(exePath)));
    if (file.empty())
        file = ChooseProjectFile(exePath);
    if (file.empty())
        return;  // the user cancelled the file dialog
    // Stored before the tool starts, so the next pick in this application goes straight to the start.
    TPickApp& app = FRegistry->Get(exePath);
    if (!SameAsciiText(file, app.ProjectFile)) {
        app.ProjectFile = file;
        SaveSettings();
    }
    std::u16string fileName(FileNameOf(file));
    if (!LaunchDesktop(ToWide(file))) {
        ShowNotice(FormatText(TextId::DesktopStartFailedNotice, {fileName}));
        return;
    }
    FDesktopWait.Start({exePath, id, text, {}, project, detected}, GetTickCount());
    SetDesktopTimer(true);
    ShowNotice(FormatText(TextId::DesktopOpeningNotice, {fileName}));
}

std::u16string TPickMainForm::ChooseProjectFile(const std::u16string& exePath) {
    SetForegroundWindow(FHandle);
    TFlagScope dialog(FDialogOpen);
    return ChooseProjectFileDialog(FHandle, exePath);
}

void TPickMainForm::DesktopTimerTimer() {
    if (!FDesktopWait.Waiting()) {
        SetDesktopTimer(false);
        return;
    }
    TPickDesktopResult result = Offer(FDesktopWait.Pending());
    TPickDesktopWait::TStep step = FDesktopWait.Tick(result, GetTickCount());
    if (!step.Done)
        return;
    SetDesktopTimer(false);
    if (step.HideNotice)
        FNotice->HideNotice();
    else if (!step.Message.empty())
        ShowNotice(step.Message);
}
