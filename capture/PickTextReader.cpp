#include "PickTextReader.h"

#include "UniqueHandle.h"
#include "UiAutomationSource.h"
#include "Win32Check.h"
#include "WindowElementSource.h"
#include "WindowText.h"

namespace {

// False when the token or its elevation cannot be read (GetLastError tells why).
bool ReadTokenElevation(HANDLE process, DWORD& elevated) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return false;
    UniqueHandle owned(token);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size)) return false;
    elevated = elevation.TokenIsElevated;
    return true;
}

}  // namespace

std::u16string GetProcessPath(DWORD processId) {
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return {};
    wchar_t path[1041];
    DWORD length = 1041;
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &length)) return {};
    return FromWide(std::wstring_view(path, length));
}

bool IsProcessElevated(DWORD processId) {
    DWORD ownElevated = 0;
    if (ReadTokenElevation(GetCurrentProcess(), ownElevated) && ownElevated) return false;  // an elevated picker reads everything
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return false;
    DWORD elevated = 0;
    if (ReadTokenElevation(process.get(), elevated)) return elevated != 0;
    return GetLastError() == ERROR_ACCESS_DENIED;
}

TPickTextReader::TPickTextReader() {
    try {
        auto automation = std::make_unique<TUiAutomationSource>();
        FAutomationSource = automation.get();
        FSource = std::move(automation);
        FUsesUiAutomation = true;
    } catch (const EError&) {
        // Without UI Automation, clicks would be swallowed and never answered: read windows instead.
        auto windows = std::make_unique<TWindowElementSource>();
        FWindowSource = windows.get();
        FSource = std::move(windows);
    }
    FReplyWindow = CreateReplyWindow(FReplyState);
}

TPickTextReader::~TPickTextReader() {
    if (FReplyWindow) DestroyWindow(FReplyWindow);
}

std::unique_ptr<TPickResult> TPickTextReader::Read(TPickKind kind, TPickPoint point, bool other) {
    return ReadPick(kind, point, other, *FSource, *this, FChars);
}

void TPickTextReader::SetChars(std::u16string_view exePath, TZeroWidthCharacters chars) { FChars.SetChars(exePath, chars); }

std::uint32_t TPickTextReader::OwnProcessId() { return GetCurrentProcessId(); }

std::u16string TPickTextReader::ProcessPath(std::uint32_t processId) { return GetProcessPath(processId); }

bool TPickTextReader::IsProcessElevated(std::uint32_t processId) { return ::IsProcessElevated(processId); }

bool TPickTextReader::ReadInApp(TPickPoint point, const TPickDecoder& decoder, TPickResult& result) {
    return ::ReadInApp(FReplyWindow, FReplyState, point, decoder, result);
}

void TPickTextReader::ReadWindowText(TPickPoint point, const TPickDecoder& decoder, TPickResult& result) {
    HWND window = WindowFromPoint({point.X, point.Y});
    if (!window) return;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != result.ProcessId) return;
    std::wstring text;
    // The window-based source already read this window's text as the name of the element at the
    // point or, when the point is on a label that hit tests pass through, of an ancestor; asking
    // again costs two more cross-process sends. Its raw text is decoded here, not the name: taking
    // out the access key can join or drop the runs of an id.
    const std::wstring* known = FWindowSource ? FWindowSource->ReadText(window) : nullptr;
    if (known)
        text = *known;
    else if (ReadWindowTextTimed(window, PickMaxWindowText, text) != TWindowTextOutcome::Read)
        return;
    if (text.empty()) return;
    RECT rect{};
    GetWindowRect(window, &rect);
    AddWindowText(FromWide(text), {rect.left, rect.top, rect.right, rect.bottom}, decoder, result);
}
