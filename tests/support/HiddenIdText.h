#pragma once
// The hidden characters of an id in the default set, for the texts of tests.
#include <cstdint>
#include <string>

#include "HiddenId.h"

inline std::u16string Id(std::int32_t id) { return THiddenId().Encode(id); }
