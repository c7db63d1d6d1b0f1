#pragma once
// The command script that deletes the uninstaller and its folder once the uninstaller has ended.
// Portable: the short form of a path comes from the caller.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The path as the script's bytes, or nullopt when one of its characters has no exact form there.
using TAnsiEncoder = std::function<std::optional<std::string>(std::u16string_view)>;
// The short (8.3) form of an existing path, or nullopt when it has none.
using TShortPathSource = std::function<std::optional<std::u16string>(std::u16string_view)>;

// The path when it is plain ASCII, else nullopt. cmd.exe reads a script in the console's code page,
// not the ANSI one, and an uninstaller started without a console can't tell which that will be;
// ASCII reads the same in all of them.
std::optional<std::string> AsciiPath(std::u16string_view path);

// Every "%" doubled, since cmd.exe expands variables even between quotes.
std::u16string EscapePercent(std::u16string_view path);

// The script's bytes: nine lines, each ending in CR LF. Each path is written exactly by toAnsi,
// else by its short form; when neither can be written exactly there is no script, since a
// look-alike could name another folder. tries is how often the uninstaller's deletion is tried, about a second
// apart.
std::optional<std::string> SelfDeleteScript(std::u16string_view uninstaller, std::u16string_view folder,
                                            const TAnsiEncoder& toAnsi, const TShortPathSource& shortPath,
                                            int tries = 30);
