#pragma once
// A path for Win32 calls, joined by the portable path rules.
#include <string>
#include <string_view>

#include "PathText.h"
#include "WideText.h"

inline std::wstring JoinWidePath(const std::wstring& folder, std::u16string_view name) {
    return ToWide(JoinPath(FromWide(folder), name));
}
