/*
 * Stores the message together with the UTF-8 form that what() returns.
 */
#include "Error.h"

#include "Utf.h"

// Because of member order, FUtf8 is built from the already moved-in FMessage.
EError::EError(std::u16string message) : FMessage(std::move(message)), FUtf8(Utf16ToUtf8(FMessage)) {}
