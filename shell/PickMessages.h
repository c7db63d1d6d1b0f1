#pragma once
// The texts the main form composes from a pick: what a reason tells the user, and the caption of
// a string in the strings menu.
#include <cstdint>
#include <string>

#include "PickResult.h"

// The notice for a pick without strings; empty when the reason says nothing (found, nothing, own).
std::u16string ReasonMessage(const TPickResult& result);

// "Id: Text" with every "&" doubled, so the menu shows ampersands instead of access keys.
std::u16string StringsMenuCaption(std::int32_t id, const std::u16string& text);
