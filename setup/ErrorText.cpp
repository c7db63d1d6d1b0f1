/*
 * Picks the user's message for a caught exception: the project's own error text, a fixed
 * out-of-memory text, or a general text quoting what().
 */
#include "ErrorText.h"

#include <new>

#include "Error.h"
#include "Texts.h"
#include "Utf.h"

std::u16string UserMessage(const std::exception& error) {
    if (auto* own = dynamic_cast<const EError*>(&error))
        return own->Message();
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return LoadText(TextId::SetupOutOfMemory);
    return FormatText(TextId::SetupUnexpectedError, {Utf8ToUtf16(error.what())});
}
