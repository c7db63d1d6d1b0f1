#pragma once
// Windows paths and names as text, without asking the system. Portable.
#include <optional>
#include <string>
#include <string_view>

// The part after the last backslash or slash: App.exe for C:\Apps\App.exe.
std::u16string_view FileNameOf(std::u16string_view path);
// The part before it; a drive's or share's root keeps its form (C:\ for C:\App.exe).
std::u16string_view FolderOf(std::u16string_view path);
// The folder that holds folder, or nullopt at a root (C:\, \\server\share, \).
std::optional<std::u16string_view> ParentFolder(std::u16string_view folder);
// Joins with a backslash that is added only when folder doesn't end in one.
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);
// Compares ignoring the case of A to Z only; other letters must match exactly.
// Only the ASCII letters A to Z fold; every other character must match exactly.
std::u16string AsciiLowerCase(std::u16string_view text);
bool SameAsciiText(std::u16string_view a, std::u16string_view b);
bool StartsWithAscii(std::u16string_view text, std::u16string_view prefix);
bool EndsWithAscii(std::u16string_view text, std::u16string_view suffix);
// A value in double quotes without them ("" inside becomes "); anything else as it is.
std::u16string Dequote(std::u16string_view value);
