#include "SelfDeleteScript.h"

namespace {

std::optional<std::string> ScriptPath(std::u16string_view path, const TAnsiEncoder& toAnsi,
                                      const TShortPathSource& shortPath) {
    if (auto exact = toAnsi(EscapePercent(path)))
        return exact;
    if (auto shortForm = shortPath(path))
        return toAnsi(EscapePercent(*shortForm));
    return std::nullopt;
}

}  // namespace

std::optional<std::string> AsciiPath(std::u16string_view path) {
    std::string out;
    for (char16_t c : path) {
        if (c >= 0x80)
            return std::nullopt;
        out += static_cast<char>(c);
    }
    return out;
}

std::u16string EscapePercent(std::u16string_view path) {
    std::u16string out;
    out.reserve(path.size());
    for (char16_t c : path) {
        out += c;
        if (c == u'%')
            out += u'%';
    }
    return out;
}

std::optional<std::string> SelfDeleteScript(std::u16string_view uninstaller, std::u16string_view folder,
                                            const TAnsiEncoder& toAnsi, const TShortPathSource& shortPath,
                                            int tries) {
    auto u = ScriptPath(uninstaller, toAnsi, shortPath);
    auto f = ScriptPath(folder, toAnsi, shortPath);
    if (!u || !f)
        return std::nullopt;
    const std::string quotedU = "\"" + *u + "\"";
    std::string script;
    for (const std::string& line : {
             std::string("@echo off"),
             std::string("set /a tries=0"),
             std::string(":retry"),
             std::string("ping -n 2 127.0.0.1 >nul"),
             "del /f /q " + quotedU + " >nul 2>&1",
             std::string("set /a tries+=1"),
             "if exist " + quotedU + " if %tries% lss " + std::to_string(tries) + " goto retry",
             "rmdir \"" + *f + "\" >nul 2>&1",
             std::string("del /f /q \"%~f0\" >nul 2>&1"),
         })
        script += line + "\r\n";
    return script;
}
