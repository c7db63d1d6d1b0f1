#include "SelfDeleteScript.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the ANSI code page: Latin-1 letters are exact, anything above has no exact form.
std::optional<std::string> Latin1(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c > 0xFF)
            return std::nullopt;
        out += static_cast<char>(c);
    }
    return out;
}

std::optional<std::u16string> NoShortPath(std::u16string_view) { return std::nullopt; }

std::string Script(std::u16string_view u, std::u16string_view f, TShortPathSource shortPath = NoShortPath) {
    return SelfDeleteScript(u, f, Latin1, shortPath).value_or("none");
}

TEST(SelfDeleteScript, ExactBytes) {
    EXPECT_EQ(Script(u"C:\\Users\\a\\AppData\\Local\\Programs\\Tagglean\\TaggleanUninstall.exe",
                     u"C:\\Users\\a\\AppData\\Local\\Programs\\Tagglean"),
              "@echo off\r\n"
              "set /a tries=0\r\n"
              ":retry\r\n"
              "ping -n 2 127.0.0.1 >nul\r\n"
              "del /f /q \"C:\\Users\\a\\AppData\\Local\\Programs\\Tagglean\\TaggleanUninstall.exe\" >nul 2>&1\r\n"
              "set /a tries+=1\r\n"
              "if exist \"C:\\Users\\a\\AppData\\Local\\Programs\\Tagglean\\TaggleanUninstall.exe\" if %tries% lss 30 goto retry\r\n"
              "rmdir \"C:\\Users\\a\\AppData\\Local\\Programs\\Tagglean\" >nul 2>&1\r\n"
              "del /f /q \"%~f0\" >nul 2>&1\r\n");
}

TEST(SelfDeleteScript, PathsWithBlanksAmpersandsPercentAndLetters) {
    std::string script = Script(u"C:\\Users\\J\u00f6rg & Co %USERNAME%\\T\\TaggleanUninstall.exe",
                                u"C:\\Users\\J\u00f6rg & Co %USERNAME%\\T");
    // Quotes keep blanks and "&" literal; "%" would still be expanded, so it is doubled.
    EXPECT_NE(script.find("del /f /q \"C:\\Users\\J\xf6rg & Co %%USERNAME%%\\T\\TaggleanUninstall.exe\" >nul"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("rmdir \"C:\\Users\\J\xf6rg & Co %%USERNAME%%\\T\" >nul"), std::string::npos) << script;
    // Only the paths are escaped: the script's own variables stay.
    EXPECT_NE(script.find("if %tries% lss 30"), std::string::npos);
    EXPECT_NE(script.find("\"%~f0\""), std::string::npos);
}

TEST(SelfDeleteScript, PathOutsideTheCodePageUsesItsShortFormOrGivesNoScript) {
    auto shortForms = [](std::u16string_view path) -> std::optional<std::u16string> {
        if (path == u"C:\\\u03bb\\T")
            return u"C:\\5B2A~1\\T";
        if (path == u"C:\\\u03bb\\T\\TaggleanUninstall.exe")
            return u"C:\\5B2A~1\\T\\TAGGLE~1.EXE";
        return std::nullopt;
    };
    std::string script = Script(u"C:\\\u03bb\\T\\TaggleanUninstall.exe", u"C:\\\u03bb\\T", shortForms);
    EXPECT_NE(script.find("del /f /q \"C:\\5B2A~1\\T\\TAGGLE~1.EXE\""), std::string::npos) << script;
    EXPECT_NE(script.find("rmdir \"C:\\5B2A~1\\T\""), std::string::npos) << script;
    // Without a short form no look-alike is written: there is no script at all.
    EXPECT_EQ(Script(u"C:\\\u03bb\\T\\TaggleanUninstall.exe", u"C:\\\u03bb\\T"), "none");
    EXPECT_EQ(Script(u"C:\\T\\TaggleanUninstall.exe", u"C:\\\u03bb"), "none");
}

TEST(SelfDeleteScript, TheUninstallerWritesOnlyAscii) {
    EXPECT_EQ(AsciiPath(u"C:\\A b&c%d\\T"), "C:\\A b&c%d\\T");
    EXPECT_EQ(AsciiPath(u"C:\\J\u00f6rg"), std::nullopt);
    auto shortForms = [](std::u16string_view path) -> std::optional<std::u16string> {
        return path == u"C:\\J\u00f6rg & 5%" ? std::optional<std::u16string>(u"C:\\JRG5~1") : std::nullopt;
    };
    auto script = SelfDeleteScript(u"C:\\J\u00f6rg & 5%\\U.exe", u"C:\\J\u00f6rg & 5%", AsciiPath,
                                   [&](std::u16string_view path) -> std::optional<std::u16string> {
                                       if (path == u"C:\\J\u00f6rg & 5%\\U.exe")
                                           return u"C:\\JRG5~1\\U.exe";
                                       return shortForms(path);
                                   });
    ASSERT_TRUE(script);
    EXPECT_NE(script->find("rmdir \"C:\\JRG5~1\" >nul"), std::string::npos) << *script;
    EXPECT_EQ(SelfDeleteScript(u"C:\\J\u00f6rg\\U.exe", u"C:\\J\u00f6rg", AsciiPath, NoShortPath), std::nullopt);
}

TEST(SelfDeleteScript, TriesCanBeChosen) {
    auto script = SelfDeleteScript(u"C:\\T\\U.exe", u"C:\\T", Latin1, NoShortPath, 2);
    ASSERT_TRUE(script);
    EXPECT_NE(script->find("if %tries% lss 2 goto retry\r\n"), std::string::npos);
}

}  // namespace
