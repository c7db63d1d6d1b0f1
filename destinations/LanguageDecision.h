#pragma once
// Which language a running application shows, decided from the names of the files its process
// has mapped and from its executable's folder. Portable; the system's locale check is passed in.
#include <functional>
#include <span>
#include <string>
#include <string_view>

using TLocaleNameCheck = std::function<bool(std::u16string_view name)>;

// 2 to 16 characters, no module extension, two ASCII letters first, and a locale name.
bool IsLanguageCode(std::u16string_view s, const TLocaleNameCheck& isLocaleName);

// The last component of path's folder: de for C:\App\de\App.resources.dll.
std::u16string GetFolderName(std::u16string_view path);

// A resource module App.<code> wins, then a satellite <code>\*.resources.dll (the last named
// after the executable, else the first), then the executable's own folder; else "".
std::u16string DecideApplicationLanguage(std::u16string_view exePath,
                                         std::span<const std::u16string> mappedFiles,
                                         const TLocaleNameCheck& isLocaleName);

// The file name of exePath without its last extension (App for C:\Apps\App.exe).
std::u16string_view ApplicationBaseName(std::u16string_view exePath);
