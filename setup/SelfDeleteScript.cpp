#include "SelfDeleteScript.h"

#include "PathText.h"

std::string SelfDeleteScript(int tries) {
    std::string script;
    for (const std::string& line : {
             std::string("@echo off"),
             std::string("set /a tries=0"),
             std::string(":retry"),
             // By its full path: a bare ping would be looked for first in the current folder.
             std::string("\"%TAGGLEAN_PING%\" -n 2 127.0.0.1 >nul"),
             std::string("del /f /q \"%TAGGLEAN_UNINSTALLER%\" >nul 2>&1"),
             std::string("set /a tries+=1"),
             "if exist \"%TAGGLEAN_UNINSTALLER%\" if %tries% lss " + std::to_string(tries) + " goto retry",
             std::string("rmdir \"%TAGGLEAN_FOLDER%\" >nul 2>&1"),
             std::string("del /f /q \"%TAGGLEAN_SCRIPT%\" >nul 2>&1"),
         })
        script += line + "\r\n";
    return script;
}

std::u16string SelfDeleteCommandLine(std::u16string_view cmdPath) {
    std::u16string line = u"\"";
    line.append(cmdPath).append(u"\" /d /v:off /c \"\"%").append(ScriptFileVariable).append(u"%\"\"");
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
    for (const TVariable& variable : variables)
        out.append(variable.first).append(u"=").append(variable.second).push_back(u'\0');
    out.push_back(u'\0');
    return out;
}
