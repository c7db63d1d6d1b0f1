/*
 * Builds the read time-out error with its message loaded from the texts.
 */
#include "PickResult.h"

#include "Texts.h"

EPickTimeout::EPickTimeout() : EError(LoadText(TextId::Timeout)) {}
