#include "SelfDeleteScript.h"

#include <gtest/gtest.h>

namespace {

TEST(SelfDeleteScript, ExactBytesAllAscii) {
    std::string script = SelfDeleteScript();
    EXPECT_EQ(script,
              "@echo off\r\n"
              "set /a tries=0\r\n"
              ":retry\r\n"
              "\"%TAGGLEAN_PING%\" -n 2 127.0.0.1 >nul\r\n"
              "del /f /q \"%TAGGLEAN_UNINSTALLER%\" >nul 2>&1\r\n"
              "set /a tries+=1\r\n"
              "if exist \"%TAGGLEAN_UNINSTALLER%\" if %tries% lss 30 goto retry\r\n"
              "rmdir \"%TAGGLEAN_FOLDER%\" >nul 2>&1\r\n"
              "del /f /q \"%TAGGLEAN_SCRIPT%\" >nul 2>&1\r\n");
    EXPECT_NE(SelfDeleteScript(2).find("if %tries% lss 2 goto retry\r\n"), std::string::npos);
}

TEST(SelfDeleteScript, CommandLineRunsTheScriptNamedByItsVariable) {
    EXPECT_EQ(SelfDeleteCommandLine(u"C:\\Windows\\system32\\cmd.exe"),
              u"\"C:\\Windows\\system32\\cmd.exe\" /d /v:off /c \"\"%TAGGLEAN_SCRIPT%\"\"");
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
    const TVariable variables[] = {{u"TAGGLEAN_FOLDER", u"C:\\\u03bb & 100%OS%!"}, {u"TAGGLEAN_SCRIPT", u"C:\\T\\s.cmd"}};
    EXPECT_EQ(EnvironmentWith(Block({u"=C:=C:\\Temp", u"Path=C:\\Windows", u"tagglean_folder=old", u"TEMP=C:\\T"}), variables),
              Block({u"=C:=C:\\Temp", u"Path=C:\\Windows", u"TEMP=C:\\T", u"TAGGLEAN_FOLDER=C:\\\u03bb & 100%OS%!",
                     u"TAGGLEAN_SCRIPT=C:\\T\\s.cmd"}));
    EXPECT_EQ(EnvironmentWith(Block({}), {}), Block({}));
}

}  // namespace
