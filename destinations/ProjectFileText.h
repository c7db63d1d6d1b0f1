#pragma once
// How a desktop project file is recognised as an application's: where it is looked for and how
// its bytes become text. Portable; the system's code page and locale are passed in.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Project files of this size or larger are never read.
constexpr std::uint64_t MaxProjectFileSize = 209715200;

using TTextDecoder = std::function<std::u16string(std::string_view bytes)>;
// Lower-cases in place: a project file may be hundreds of megabytes, so no second copy is made.
using TTextLowerCase = std::function<void(std::u16string& text)>;

// Lower-cases count units at text into lower (as many units); false when it could not.
using TChunkLowerCase = std::function<bool(const char16_t* text, size_t count, char16_t* lower)>;
constexpr size_t LowerCaseChunkUnits = 32768;

// Lower-cases text in place through lowerChunk, at most LowerCaseChunkUnits at a time and never
// between the two halves of a surrogate pair. A chunk that lowerChunk can't map is lower-cased by
// the ASCII rule, which is right for the ".vrx" names and the ASCII part of folder names.
void LowerCaseInChunks(std::u16string& text, const TChunkLowerCase& lowerChunk);

// The folders searched for exePath, nearest first: at most five, a reached root included.
std::vector<std::u16string> ProjectSearchFolders(std::u16string_view exePath);

// A byte-order mark selects UTF-8 or UTF-16 (either order); else valid UTF-8, else decodeAnsi.
std::u16string DecodeProjectText(std::string_view bytes, const TTextDecoder& decodeAnsi);

// Whether the file's text names the application, both lower-cased by lowerCase.
bool ProjectNamesApplication(std::string_view bytes, std::u16string_view exeFileName,
                             const TTextDecoder& decodeAnsi, const TTextLowerCase& lowerCase);

bool IsValidUtf8(std::string_view bytes);
