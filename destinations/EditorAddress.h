#pragma once
// Addresses of the translation service's pages that the picker opens. Portable.
#include <cstdint>
#include <string>
#include <string_view>

// Letters, digits and ! $ ' ( ) * - . @ _ stay; a blank becomes "+"; everything else becomes
// upper-case percent-encoded UTF-8 (a surrogate pair as one character).
std::u16string EncodeParameter(std::u16string_view value);

// translateUrl/projects/<project>?si=<si>: the string in the project grid, for a plain browser.
std::u16string GetGridUrl(std::u16string_view translateUrl, std::u16string_view project, std::int32_t si);

// translateUrl/tagglean/<project>?si=..&match=..[&hint=..][&fixed=..][&detected=..]; each optional
// part only when its value is not empty. fixed repeats hint when the language is fixed.
std::u16string GetEditorUrl(std::u16string_view translateUrl, std::u16string_view project, std::int32_t si,
                            std::u16string_view text, std::u16string_view hint, bool fixed,
                            std::u16string_view detected);

// translateUrl/tagglean?app=<file name of exePath>: where the user chooses the application's project.
std::u16string GetChooseProjectUrl(std::u16string_view translateUrl, std::u16string_view exePath);

// translateUrl/tagglean-signout.
std::u16string GetSignOutUrl(std::u16string_view translateUrl);
