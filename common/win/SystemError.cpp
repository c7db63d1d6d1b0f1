/*
 * Builds the user-facing text of a Win32 error code and throws it as EError.
 */
#include "SystemError.h"

#include "Texts.h"
#include "Utf.h"
#include "WideText.h"

std::u16string SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A length of 0 means the system has no text for code. The buffer FormatMessageW allocated is
    // released with LocalFree.
    std::u16string message = length ? FromWide(std::wstring_view(buffer, length)) : std::u16string();
    if (buffer)
        ::LocalFree(buffer);
    while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n' || message.back() == u' '))
        message.pop_back();
    if (message.empty())
        message = FormatText(TextId::SystemErrorCode, {Utf8ToUtf16(std::to_string(code))});
    return message;
}

void ThrowSystemError(std::u16string_view format, std::u16string_view subject, DWORD code) {
    throw EError(FormatText(format, {subject, SystemMessage(code)}));
}
