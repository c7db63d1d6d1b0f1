#pragma once
// The command script that deletes the uninstaller and its folder once the uninstaller has ended.
// Portable.
#include <span>
#include <string>
#include <string_view>
#include <utility>

// Variables of the script's own cmd.exe process that carry the paths which plain ASCII can't
// write. cmd keeps its environment in UTF-16, so such a path reaches del and rmdir exactly,
// where the script's bytes would pass through a code page nobody can predict.
inline constexpr std::u16string_view ScriptUninstallerVariable = u"TAGGLEAN_UNINSTALLER";
inline constexpr std::u16string_view ScriptFolderVariable = u"TAGGLEAN_FOLDER";
inline constexpr std::u16string_view ScriptPingVariable = u"TAGGLEAN_PING";

// The script's file name in its folder, the temporary folder, which is its current folder.
inline constexpr std::u16string_view ScriptFileName = u"TaggleanUninstall.cmd";

// The script's bytes, pure ASCII: nine lines, each ending in CR LF. An ASCII path is written
// between quotes with every "%" doubled (cmd expands variables even between quotes); any other
// path is named by its variable. ping is the system's PING.EXE by its full path (a bare name
// is looked for in the current folder first). tries is how often the uninstaller's deletion is
// tried, about a second apart. The script deletes itself by its bare name from its current folder.
std::string SelfDeleteScript(std::u16string_view uninstaller, std::u16string_view folder, std::u16string_view ping,
                             int tries = 30);

// The command line that runs the script from its current folder with the system's cmd.exe at
// cmdPath: no AutoRun command (/d), no delayed expansion that would eat a "!" (/v:off), and no
// path of the temporary folder on it, where cmd would expand a "%OS%" of a user name.
std::u16string SelfDeleteCommandLine(std::u16string_view cmdPath);

using TVariable = std::pair<std::u16string_view, std::u16string_view>;

// A copy of an environment block ("NAME=value\0...\0\0", as GetEnvironmentStringsW gives it)
// with each variable set, replacing one of the same name (ignoring the case of A to Z).
std::u16string EnvironmentWith(std::u16string_view block, std::span<const TVariable> variables);
