/*
 * Picks an application's display language from file names alone: a resource module named after the
 * executable with a language extension, else a language folder holding a .resources.dll, else the
 * executable's own folder. Every candidate must pass IsLanguageCode, which applies cheap shape
 * rules before the locale check the caller passes in.
 */
#include "LanguageDecision.h"

#include <array>

#include "PathText.h"

namespace {

// Module extensions that a lenient locale check might still accept; the tests expect dll, DLL and
// Mui to be turned down even when the check takes them.
constexpr std::array<std::u16string_view, 10> ModuleExtensions = {
    u"dll", u"exe", u"bpl", u"ocx", u"drv", u"sys", u"cpl", u"mui", u"nls", u"tlb"};

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Splits name at its last dot; without one, the extension is empty.
std::pair<std::u16string_view, std::u16string_view> SplitExtension(std::u16string_view name) {
    size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos)
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

} // namespace

bool IsLanguageCode(std::u16string_view s, const TLocaleNameCheck& isLocaleName) {
    if (s.size() < 2 || s.size() > 16)
        return false;
    for (auto extension : ModuleExtensions)
        if (SameAsciiText(s, extension))
            return false;
    // The locale check runs last, so it only sees strings of plausible shape; 1a and a1 fail here.
    return IsAsciiLetter(s[0]) && IsAsciiLetter(s[1]) && isLocaleName(s);
}

std::u16string GetFolderName(std::u16string_view path) {
    return std::u16string(FileNameOf(FolderOf(path)));
}

std::u16string_view ApplicationBaseName(std::u16string_view exePath) {
    auto name = FileNameOf(exePath);
    size_t dot = name.rfind(u'.');
    return dot == std::u16string_view::npos ? name : name.substr(0, dot);
}

std::u16string DecideApplicationLanguage(std::u16string_view exePath,
                                         std::span<const std::u16string> mappedFiles,
                                         const TLocaleNameCheck& isLocaleName) {
    auto base = ApplicationBaseName(exePath);
    if (base.empty())
        return {};
    // Compared whole, so a satellite named after the executable replaces an earlier unnamed one,
    // but never the reverse.
    const std::u16string satelliteName = std::u16string(base) + u".resources.dll";
    std::u16string satellite;
    for (const auto& file : mappedFiles) {
        auto name = FileNameOf(file);
        auto [stem, extension] = SplitExtension(name);
        // A module match returns at once, ahead of any satellite already seen.
        if (SameAsciiText(stem, base) && IsLanguageCode(extension, isLocaleName))
            return std::u16string(extension);
        if (EndsWithAscii(name, u".resources.dll")) {
            auto folder = GetFolderName(file);
            if (IsLanguageCode(folder, isLocaleName) && (satellite.empty() || SameAsciiText(name, satelliteName)))
                satellite = folder;
        }
    }
    if (!satellite.empty())
        return satellite;
    auto folder = GetFolderName(exePath);
    return IsLanguageCode(folder, isLocaleName) ? folder : std::u16string();
}
