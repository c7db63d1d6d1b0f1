#pragma once
// What a payload archive must hold to be installed. Portable.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ZipArchive.h"

// The files of an installation that come from the payload, in the order they are written.
inline constexpr std::u16string_view PayloadFileNames[] = {u"Tagglean.exe", u"WebView2Loader.dll"};

// The payload's entries under these names, in this order. Throws EError, before anything can be
// written, unless the archive reads (ReadZipArchive) and holds exactly these files, each once,
// named ignoring the case of A to Z.
std::vector<TZipEntry> ReadPayload(std::span<const std::uint8_t> archive);
