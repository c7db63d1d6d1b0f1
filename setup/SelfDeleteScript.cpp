/*
 * Builds the script that removes the uninstaller and its folder, the command line that runs it,
 * and the environment block for that cmd.exe. Quoted decides, path by path, whether the script
 * spells the path out or refers to a variable. EnvironmentWith must therefore be given the same
 * variables for those references to resolve.
 */
#include "SelfDeleteScript.h"

#include "PathText.h"

namespace {

// Any code unit below 0x20 or from 0x80 up turns the whole path into "%variable%". Otherwise each
// character is copied and each % is doubled, so C:\a%b becomes "C:\a%%b".
std::string Quoted(std::u16string_view path, std::u16string_view variable) {
    std::string text = "\"";
    for (char16_t c : path) {
        if (c >= 0x80 || c < 0x20) {
            std::string named = "\"%";
            named.append(variable.begin(), variable.end());
            return named + "%\"";
        }
        text += static_cast<char>(c);
        if (c == u'%')
            text += '%';
    }
    return text + "\"";
}

}  // namespace

std::string SelfDeleteScript(std::u16string_view uninstaller, std::u16string_view folder, std::u16string_view ping,
                             int tries) {
    const std::string u = Quoted(uninstaller, ScriptUninstallerVariable);
    std::string script;
    // Ping's two echoes give about a second between tries; rmdir without /s removes the folder
    // only if it is empty.
    for (const std::string& line : {
             std::string("@echo off"),
             std::string("set /a tries=0"),
             std::string(":retry"),
             Quoted(ping, ScriptPingVariable) + " -n 2 127.0.0.1 >nul",
             "del /f /q " + u + " >nul 2>&1",
             std::string("set /a tries+=1"),
             "if exist " + u + " if %tries% lss " + std::to_string(tries) + " goto retry",
             "rmdir " + Quoted(folder, ScriptFolderVariable) + " >nul 2>&1",
             "del /f /q \"" + std::string(ScriptFileName.begin(), ScriptFileName.end()) + "\" >nul 2>&1",
         })
        script += line + "\r\n";
    return script;
}

std::u16string SelfDeleteCommandLine(std::u16string_view cmdPath) {
    std::u16string line = u"\"";
    line.append(cmdPath).append(u"\" /d /v:off /c .\\").append(ScriptFileName);
    return line;
}

std::u16string EnvironmentWith(std::u16string_view block, std::span<const TVariable> variables) {
    std::u16string out;
    size_t at = 0;
    while (at < block.size() && block[at] != u'\0') {
        size_t end = block.find(u'\0', at);
        if (end == std::u16string_view::npos)
            end = block.size();
        std::u16string_view entry = block.substr(at, end - at);
        // Names may start with "=" (the current folder of each drive); the name ends at the next one.
        size_t equals = entry.find(u'=', 1);
        std::u16string_view name = entry.substr(0, equals);
        bool replaced = false;
        for (const TVariable& variable : variables)
            replaced = replaced || SameAsciiText(name, variable.first);
        if (!replaced)
            out.append(entry).push_back(u'\0');
        at = end + 1;
    }
    // The given variables go last, in order, after the kept entries; the final null ends the
    // block, so an empty input gives a single null.
    for (const TVariable& variable : variables)
        out.append(variable.first).append(u"=").append(variable.second).push_back(u'\0');
    out.push_back(u'\0');
    return out;
}
