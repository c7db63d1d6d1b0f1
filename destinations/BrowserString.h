#pragma once
// Strings that the browser hands out are allocated with CoTaskMemAlloc and belong to the caller.
#include <objbase.h>

#include <string>

#include "WideText.h"

// Reads one string through getter and frees it; false when the call failed (value is then empty).
template <class Source, class Getter>
bool ReadBrowserString(Source* source, Getter getter, std::u16string& value) {
    LPWSTR text = nullptr;
    HRESULT result = (source->*getter)(&text);
    value = SUCCEEDED(result) && text ? FromWide(text) : std::u16string();
    CoTaskMemFree(text);
    return SUCCEEDED(result);
}
