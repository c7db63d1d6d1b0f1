#pragma once
// Turns a Win32 error code into the system's own message, and failed calls into EError.
#include <windows.h>

#include <string>

#include "Error.h"

// The system's text for code, without the trailing line break; "Error <code>" when it has none.
std::u16string SystemMessage(DWORD code);

// An EError whose message is format with its "%s" placeholders filled by subject and the
// system's message for code, in that order.
[[noreturn]] void ThrowSystemError(std::u16string_view format, std::u16string_view subject, DWORD code);
