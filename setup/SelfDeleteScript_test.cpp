/*
 * Checks the script byte for byte, and how Quoted chooses between a literal path and a variable
 * while every byte stays ASCII. It also checks the command line's relative script name, and that
 * EnvironmentWith keeps other entries in order, drops one of its variable names in any letter case
 * and appends the new values.
 */
#include "SelfDeleteScript.h"

#include <gtest/gtest.h>

namespace {

const std::u16string_view Ping = u"C:\\Windows\\system32\\PING.EXE";

TEST(SelfDeleteScript, ExactBytes) {
    // An ASCII-only uninstaller path, whatever its file name, is written literally in both the del
    // line and the if exist line; tries defaults to 30.
    EXPECT_EQ(SelfDeleteScript(u"C:\\Users\\a\\AppData\\Local\\Programs\\Tagglean\\TaggleanUninstall.exe.7.ended",
                               u"C:\\Users\\a\\AppData\\Local\\Programs\\Tagglean", Ping),
              "@echo off\r\n"
              "set /a tries=0\r\n"
              ":retry\r\n"
              "\"C:\\Windows\\system32\\PING.EXE\" -n 2 127.0.0.1 >nul\r\n"
              "del /f /q \"C:\\Users\\a\\AppData\\Local\\Programs\\Tagglean\\TaggleanUninstall.exe.7.ended\" >nul 2>&1\r\n"
              "set /a tries+=1\r\n"
              "if exist \"C:\\Users\\a\\AppData\\Local\\Programs\\Tagglean\\TaggleanUninstall.exe.7.ended\" if %tries% lss 30 goto retry\r\n"
              "rmdir \"C:\\Users\\a\\AppData\\Local\\Programs\\Tagglean\" >nul 2>&1\r\n"
              "del /f /q \"TaggleanUninstall.cmd\" >nul 2>&1\r\n");
    // An explicit tries value appears as the bound in the loop test.
    EXPECT_NE(SelfDeleteScript(u"C:\\T\\U.exe", u"C:\\T", Ping, 2).find("if %tries% lss 2 goto retry\r\n"),
              std::string::npos);
}

TEST(SelfDeleteScript, AsciiPathsAreWrittenAndOthersNamedByTheirVariable) {
    struct Case {
        std::u16string_view folder;
        const char* written;
    };
    const Case cases[] = {
        // Quotes keep blanks, "&", "(" and "!" (no delayed expansion) literal; "%" is doubled.
        {u"C:\\Jo & (Co) 100%OS%!\\T", "rmdir \"C:\\Jo & (Co) 100%%OS%%!\\T\" >nul"},
        // Letters beyond ASCII, whatever the code page: the variable, never a look-alike or short name.
        {u"C:\\J\u00f6rg\\T", "rmdir \"%TAGGLEAN_FOLDER%\" >nul"},
        {u"C:\\\u03bb\u03ac\u03bc\u03b4\u03b1 5%\\T", "rmdir \"%TAGGLEAN_FOLDER%\" >nul"},
    };
    for (const Case& c : cases) {
        std::string script = SelfDeleteScript(u"C:\\x\\U.exe", c.folder, Ping);
        EXPECT_NE(script.find(c.written), std::string::npos) << script;
        // Every byte of every script must stay below 0x80.
        for (char byte : script)
            EXPECT_LT(static_cast<unsigned char>(byte), 0x80u);
    }
    // Each path is judged on its own: the non-ASCII uninstaller and ping paths become variables,
    // while the ASCII folder stays literal.
    std::string script = SelfDeleteScript(u"C:\\\u03bb\\U.exe", u"C:\\T", u"C:\\Windows\\\u03bb\\PING.EXE");
    EXPECT_NE(script.find("del /f /q \"%TAGGLEAN_UNINSTALLER%\" >nul"), std::string::npos) << script;
    EXPECT_NE(script.find("if exist \"%TAGGLEAN_UNINSTALLER%\" if"), std::string::npos) << script;
    EXPECT_NE(script.find("\"%TAGGLEAN_PING%\" -n 2"), std::string::npos) << script;
}

TEST(SelfDeleteScript, CommandLineNamesTheScriptRelativeToItsFolder) {
    EXPECT_EQ(SelfDeleteCommandLine(u"C:\\Windows\\system32\\cmd.exe"),
              u"\"C:\\Windows\\system32\\cmd.exe\" /d /v:off /c .\\TaggleanUninstall.cmd");
}

// "A=1\0B=2\0\0" from its entries.
std::u16string Block(std::initializer_list<std::u16string_view> entries) {
    std::u16string block;
    for (std::u16string_view entry : entries)
        block.append(entry).push_back(u'\0');
    block.push_back(u'\0');
    return block;
}

TEST(SelfDeleteScript, EnvironmentKeepsEverythingElseAndReplacesOurVariables) {
    const TVariable variables[] = {{u"TAGGLEAN_FOLDER", u"C:\\\u03bb & 100%OS%!"}, {u"TAGGLEAN_PING", u"C:\\W\\PING.EXE"}};
    // The lower-case tagglean_folder entry is dropped, the =C: drive entry is kept, and the new
    // variables follow TEMP in the order given.
    EXPECT_EQ(EnvironmentWith(Block({u"=C:=C:\\Temp", u"Path=C:\\Windows", u"tagglean_folder=old", u"TEMP=C:\\T"}), variables),
              Block({u"=C:=C:\\Temp", u"Path=C:\\Windows", u"TEMP=C:\\T", u"TAGGLEAN_FOLDER=C:\\\u03bb & 100%OS%!",
                     u"TAGGLEAN_PING=C:\\W\\PING.EXE"}));
    // An empty block with no variables stays a lone null.
    EXPECT_EQ(EnvironmentWith(Block({}), {}), Block({}));
}

}  // namespace
