#pragma once
// The command script that deletes the uninstaller and its folder once the uninstaller has ended.
// Portable.
#include <span>
#include <string>
#include <string_view>
#include <utility>

// The script reads every path from a variable of its own cmd.exe process: cmd keeps its
// environment in UTF-16, so a path reaches del and rmdir exactly whatever its letters, where
// the script's own bytes would pass through a code page nobody can predict.
inline constexpr std::u16string_view ScriptUninstallerVariable = u"TAGGLEAN_UNINSTALLER";
inline constexpr std::u16string_view ScriptFolderVariable = u"TAGGLEAN_FOLDER";
inline constexpr std::u16string_view ScriptPingVariable = u"TAGGLEAN_PING";
inline constexpr std::u16string_view ScriptFileVariable = u"TAGGLEAN_SCRIPT";

// The script's bytes: pure ASCII, nine lines, each ending in CR LF. tries is how often the
// uninstaller's deletion is tried, about a second apart.
std::string SelfDeleteScript(int tries = 30);

// The command line that runs the script named by ScriptFileVariable with the system's cmd.exe
// at cmdPath: no AutoRun command (/d), no delayed expansion that would eat a "!" (/v:off). The
// name is expanded by cmd once, so "%" or "!" in it stay as they are; the outer quotes keep
// "&" and "(" of a user name from splitting the command.
std::u16string SelfDeleteCommandLine(std::u16string_view cmdPath);

using TVariable = std::pair<std::u16string_view, std::u16string_view>;

// A copy of an environment block ("NAME=value\0...\0\0", as GetEnvironmentStringsW gives it)
// with each variable set, replacing one of the same name (ignoring the case of A to Z).
std::u16string EnvironmentWith(std::u16string_view block, std::span<const TVariable> variables);
