// Pick handling of the main form: a click result becomes a notice, the strings menu, or the string
// opened at its application's destination; the editor window's events and the tray commands that
// concern projects, destinations, the editor window and signing out.
#include <string>
#include <utility>

#include "EditorAddress.h"
#include "OpenExternal.h"
#include "PathText.h"
#include "PickDestinationQuestion.h"
#include "PickLanguage.h"
#include "PickMain.h"
#include "PickMessages.h"
#include "PickPlaceWin.h"
#include "Texts.h"
#include "WebAddress.h"
#include "WideText.h"

namespace {

TPickPoint CursorPoint() {
    POINT cursor{};
    GetCursorPos(&cursor);
    return {cursor.x, cursor.y};
}

// The task dialog and the file dialog are both dialog-class windows of this thread.
BOOL CALLBACK FindShownDialog(HWND window, LPARAM found) {
    wchar_t className[16]{};
    GetClassNameW(window, className, 16);
    if (!IsWindowVisible(window) || lstrcmpW(className, L"#32770") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

}  // namespace

void TPickMainForm::HandleClick(std::unique_ptr<TPickResult> result) {
    if (FDialogOpen) {
        // The user answers one question at a time; the pick only brings it back to the front.
        BringDialogToFront();
        return;
    }
    FLastPoint = result->Point();
    FHasLastPoint = true;
    // The frame first: hiding the last notice repaints what lay under it, and the user waits for
    // the frame, not for that.
    if (result->HasRect())
        FHighlight->ShowAt(result->Rect, !result->Strings().empty());
    FNotice->HideNotice();
    switch (result->Strings().size()) {
    case 0:
        if (std::u16string message = ReasonMessage(*result); !message.empty())
            ShowNotice(message);
        break;
    case 1:
        try {
            OpenPick(*result, 0);
        } catch (const EError& error) {
            ShowNotice(error.Message());
        }
        break;
    default:
        ShowStringsMenu(std::move(result));
        break;
    }
}

void TPickMainForm::BringDialogToFront() {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindShownDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog)
        SetForegroundWindow(dialog);
}

void TPickMainForm::ShowStringsMenu(std::unique_ptr<TPickResult> result) {
    FStringsResult = std::move(result);
    if (FStringsMenuOpen) {
        // A pick while the menu is open: the old menu ends, and its loop below offers the new
        // pick's strings, so a choice always belongs to the pick its menu was offered for.
        FStringsMenuAgain = true;
        EndMenu();
        return;
    }
    PopupStringsMenu();
}

void TPickMainForm::PopupStringsMenu() {
    do {
        FStringsMenuAgain = false;
        std::shared_ptr<TPickResult> shown = FStringsResult;
        FStringsMenu.reset(CreatePopupMenu());
        const auto& strings = shown->Strings();
        for (size_t i = 0; i < strings.size(); ++i) {
            std::wstring caption = ToWide(StringsMenuCaption(strings[i].Id, strings[i].Text));
            AppendMenuW(FStringsMenu.get(), MF_STRING, cmdFirstString + i, caption.c_str());
        }
        // The foreground dance lets the menu of a hidden window close when the user clicks elsewhere.
        SetForegroundWindow(FHandle);
        FStringsMenuOpen = true;
        UINT command = TrackPopupMenu(FStringsMenu.get(), TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                      shown->Point().X, shown->Point().Y, 0, FHandle, nullptr);
        FStringsMenuOpen = false;
        PostMessageW(FHandle, WM_NULL, 0, 0);
        if (command >= cmdFirstString)
            StringItemClick(shown, command - cmdFirstString);
    } while (FStringsMenuAgain);
}

void TPickMainForm::StringItemClick(const std::shared_ptr<TPickResult>& result, size_t index) {
    if (!result || index >= result->Strings().size())
        return;
    try {
        OpenPick(*result, index);
    } catch (const EError& error) {
        ShowNotice(error.Message());
    }
}

void TPickMainForm::OpenPick(const TPickResult& result, size_t index) {
    FHighlight->Hide();
    const TPickString& picked = result.Strings().at(index);
    if (result.ExePath.empty()) {
        // Without the program's path there is no record to keep the choices in; an empty key
        // would be one record shared by every such application.
        ShowNotice(LoadText(TextId::PickNoProgramNotice));
        return;
    }
    // Copies: a further pick handled while the question or a dialog is open may free the result.
    const std::u16string exePath = result.ExePath;
    const std::int32_t id = picked.Id;
    const std::u16string text = picked.Text;
    const TPickPoint point = result.Point();
    const TPickRect rect = result.Rect;
    const bool other = result.Other();
    const std::u16string detected = FromWide(DetectApplicationLanguage(result.ProcessId, ToWide(exePath)));

    FLastExe = exePath;
    if (FRegistry->Get(exePath).Destination == pdNone) {
        TPickDestination answer = AskDestination(exePath);
        if (answer == pdNone)
            return;
        FRegistry->Get(exePath).Destination = answer;
        SaveSettings();
    }
    const TPickApp& app = FRegistry->Get(exePath);
    switch (DestinationOfPick(app.Destination, other)) {
    case pdDesktop:
        OpenInDesktop(exePath, app.Project, id, text, detected);
        break;
    case pdTranslate:
        if (FEditor->IsWebView2Available())
            OpenInEditor(exePath, id, text, detected, TPickPlace::Create(point, rect, GetApplicationRect(point)));
        else
            OpenInBrowser(exePath, id);
        break;
    default:
        break;
    }
}

TPickDestination TPickMainForm::AskDestination(const std::u16string& exePath) {
    TFlagScope dialog(FDialogOpen);
    return AskDestinationDialog(exePath);
}

void TPickMainForm::OpenInEditor(const std::u16string& exePath, std::int32_t id, const std::u16string& text,
                                 const std::u16string& detected, const TPickPlace& place) {
    const TPickApp& app = FRegistry->Get(exePath);
    if (!app.Project.empty()) {
        FEditorExe = exePath;
        FEditorPick = TPickPending{exePath, id, text, place, app.Project, detected};
        FEditor->PlaceNear(place, FRegistry->EditorBounds);
        FEditor->OpenString(app.Project, id, text, app.Language, app.LanguageFixed, detected);
        return;
    }
    FProjectWait.Wait({exePath, id, text, place, {}, detected});
    ChooseProjectOf(exePath, place);
}

void TPickMainForm::ChooseProjectOf(const std::u16string& exePath, const TPickPlace& place) {
    FProjectWait.StartChoosing(exePath);
    FEditorExe = exePath;
    FEditorPick.reset();
    FEditor->PlaceNear(place, FRegistry->EditorBounds);
    FEditor->ChooseProject(exePath);
}

void TPickMainForm::OpenInBrowser(const std::u16string& exePath, std::int32_t id) {
    const TPickApp* app = FRegistry->Find(exePath);
    if (!app || app->Project.empty()) {
        ShowNotice(LoadText(TextId::WebView2PickAgainNotice));
        return;
    }
    std::u16string url = GetGridUrl(FRegistry->TranslateUrl, app->Project, id);
    if (!IsWebAddress(url)) {
        // The shell is never given another scheme; the user learns why nothing opens.
        ShowNotice(LoadText(TextId::TranslateUrlNotWebNotice));
        return;
    }
    ShowNotice(LoadText(TextId::WebView2BrowserNotice));
    OpenExternal(url);
}

void TPickMainForm::EditorProject(const std::u16string& guid, const std::u16string& name) {
    TPickProjectWait::TChosen chosen = FProjectWait.ProjectChosen(guid);
    if (!chosen.Store)
        return;
    TPickApp& app = FRegistry->Get(chosen.Exe);
    app.Project = guid;
    // The language of the earlier project no longer applies; whether the user fixed one stays.
    app.Language.clear();
    SaveSettings();
    if (chosen.Open) {
        const TPickPending& pick = *chosen.Open;
        OpenInEditor(pick.ExePath, pick.Id, pick.Text, pick.Detected, pick.Place);
        return;
    }
    ShowNotice(FormatText(TextId::ProjectChosenNotice, {name, FileNameOf(app.ExePath())}));
    FEditor->Close();
}

void TPickMainForm::EditorLanguage(const std::u16string& language, bool fixed) {
    // The page's language belongs to the application it shows, not to the one picked last.
    if (FEditorExe.empty())
        return;
    if (ApplyEditorLanguage(FRegistry->Get(FEditorExe), language, fixed))
        SaveSettings();
}

void TPickMainForm::EditorFailed() {
    // The string the editor could not show opens in the browser, as the notice promises.
    std::optional<TPickPending> pick = FProjectWait.Failed(std::exchange(FEditorPick, std::nullopt));
    if (pick)
        OpenInBrowser(pick->ExePath, pick->Id);
    else
        ShowNotice(LoadText(TextId::WebView2BrowserNotice));
}

void TPickMainForm::EditorHide() {
    FRegistry->EditorBounds = FEditor->BoundsRect();
    SaveSettings();
}

void TPickMainForm::TrayMenuPopup() {
    const bool webView2 = FEditor->IsWebView2Available();
    const bool editor = !FLastExe.empty() && webView2;
    FTrayMenu->SetEnabled(cmdEditor, editor);
    FTrayMenu->SetEnabled(cmdProject, editor);
    std::u16string fileName(FileNameOf(FLastExe));
    FTrayMenu->SetCaption(cmdProject, ToWide(FLastExe.empty() ? LoadText(TextId::TrayProjectItem)
                                                              : FormatText(TextId::TrayProjectOfItem, {fileName})));
    FTrayMenu->SetEnabled(cmdDestination, !FLastExe.empty());
    FTrayMenu->SetEnabled(cmdSignOut, webView2);
    if (FLastExe.empty()) {
        // The check marks stay as they were.
        FTrayMenu->SetCaption(cmdDestination, ToWide(LoadText(TextId::TrayDestinationItem)));
        return;
    }
    FTrayMenu->SetCaption(cmdDestination, ToWide(FormatText(TextId::TrayDestinationOfItem, {fileName})));
    const TPickApp& app = FRegistry->Get(FLastExe);
    FTrayMenu->SetChecked(cmdTranslate, app.Destination == pdTranslate);
    FTrayMenu->SetChecked(cmdDesktop, app.Destination == pdDesktop);
}

void TPickMainForm::EditorItemClick() {
    FEditor->PlaceNear(TPickPlace::FromPoint(CursorPoint()), FRegistry->EditorBounds);
    FEditor->Show();
}

void TPickMainForm::ProjectItemClick() {
    FProjectWait.Discard();
    ChooseProjectOf(FLastExe, TPickPlace::FromPoint(CursorPoint()));
}

void TPickMainForm::DestinationItemClick(UINT command) {
    if (FLastExe.empty())
        return;
    FRegistry->Get(FLastExe).Destination = static_cast<TPickDestination>(TrayCommandTag(command));
    SaveSettings();
}

void TPickMainForm::SignOutItemClick() {
    FProjectWait.SignOut();
    FEditorExe.clear();
    FEditorPick.reset();
    FEditor->PlaceNear(TPickPlace::FromPoint(CursorPoint()), FRegistry->EditorBounds);
    FEditor->SignOut();
}
