#pragma once
// Which addresses the picker hands to the default web browser. Portable.
#include <string_view>

// True for an "http://" or "https://" address, the scheme compared ignoring ASCII case. Anything
// else (another scheme, a path, a relative or empty address) is never given to the shell, which
// would open files and run programs as readily as it opens web pages.
bool IsWebAddress(std::u16string_view url);
