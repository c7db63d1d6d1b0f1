#include "GuardedRun.h"

#include <windows.h>

#include <exception>
#include <string>

#include "Error.h"
#include "Texts.h"
#include "Utf.h"
#include "WideText.h"

int RunGuarded(const std::function<void()>& body) {
    std::u16string message;
    try {
        body();
        return 0;
    } catch (const EError& error) {
        message = error.Message();
    } catch (const std::exception& error) {
        // The run-time library's own errors (a thread that could not start) carry a narrow text.
        message = Utf8ToUtf16(error.what());
    }
    std::wstring text = ToWide(FormatText(TextId::PickerStartFailed, {message}));
    MessageBoxW(nullptr, text.c_str(), ToWide(LoadText(TextId::PickerTitle)).c_str(), MB_OK | MB_ICONERROR);
    return 1;
}
