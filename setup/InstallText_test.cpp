/*
 * Checks the install text helpers against fixed inputs, most of them as tables whose failure
 * message gives the row's index. The rows cover the edges the code decides on: separators and a
 * bare drive for the install folder, relative and partial share paths for the profile folder,
 * drive roots and letter case for RunsFrom, and quoting, half-word splitting and 32-bit truncation
 * for the values.
 */
#include "InstallText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(InstallText, InstallFolder) {
    EXPECT_EQ(InstallFolderIn(u"C:\\Users\\a\\AppData\\Local"), u"C:\\Users\\a\\AppData\\Local\\Programs\\Tagglean");
    EXPECT_EQ(InstallFolderIn(u"C:\\Local\\"), u"C:\\Local\\Programs\\Tagglean");
    EXPECT_EQ(InstallFolderIn(u"C:/Local/"), u"C:/Local/Programs\\Tagglean");
    // A bare drive gets no backslash, so the result is relative to that drive's current folder.
    EXPECT_EQ(InstallFolderIn(u"D:"), u"D:Programs\\Tagglean");
}

TEST(InstallText, OnlyAFullPathServesAsTheProfileFolder) {
    struct Case {
        std::u16string_view environment, shell;
        std::optional<std::u16string> chosen;
    };
    // Each row gives the environment's value, the shell's and the expected choice: "\\server" has
    // no share and fails, so the shell's "c:/shell" is taken; "\\server\" has an empty share and,
    // with an empty shell value, gives none.
    const Case cases[] = {
        {u"C:\\Users\\a\\AppData\\Local", u"D:\\Shell", u"C:\\Users\\a\\AppData\\Local"},
        {u"", u"C:\\Users\\a\\AppData\\Local", u"C:\\Users\\a\\AppData\\Local"},  // the variable unset
        {u"AppData\\Local", u"C:\\Shell", u"C:\\Shell"},                            // relative to the current folder
        {u"C:AppData", u"C:\\Shell", u"C:\\Shell"},                                   // relative to the drive's
        {u"\\AppData", u"C:\\Shell", u"C:\\Shell"},                                  // relative to the current drive
        {u"\\\\server\\share\\a", u"", u"\\\\server\\share\\a"},
        {u"\\\\server", u"c:/shell", u"c:/shell"},
        {u"\\\\server\\", u"", std::nullopt},
        {u"", u"", std::nullopt},
        {u"Local", u"Programs", std::nullopt},
    };
    // The pointer difference gives the row's index for the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(ProfileFolder(c.environment, c.shell), c.chosen) << "case " << &c - cases;
}

TEST(InstallText, FolderOfAProcess) {
    EXPECT_EQ(ProcessFolder(u"C:\\A\\Tagglean.exe"), u"C:\\A");
    EXPECT_EQ(ProcessFolder(u"C:\\Tagglean.exe"), u"C:\\");
    EXPECT_EQ(ProcessFolder(u""), u"");
    // The folder differs from the executable's only in the case of A to Z, which the comparison
    // ignores.
    EXPECT_TRUE(RunsFrom(u"C:\\Users\\A\\Programs\\Tagglean\\TAGGLEAN.EXE", u"c:\\users\\a\\programs\\tagglean"));
    EXPECT_TRUE(RunsFrom(u"C:\\P\\Tagglean.exe", u"C:\\P\\"));
    // A subfolder is another folder: only the whole folder part before the last backslash is
    // compared.
    EXPECT_FALSE(RunsFrom(u"C:\\P\\Sub\\Tagglean.exe", u"C:\\P"));
    EXPECT_FALSE(RunsFrom(u"C:\\P\u00c4\\Tagglean.exe", u"C:\\P\u00e4"));  // only A to Z fold
    // An empty path has no backslash, so its folder is empty and can't equal "C:\P".
    EXPECT_FALSE(RunsFrom(u"", u"C:\\P"));  // a path that couldn't be read is another picker
    // ProcessFolder gives "C:\", both sides drop their trailing backslash, and "C:" equals "C:".
    EXPECT_TRUE(RunsFrom(u"C:\\Tagglean.exe", u"C:\\"));
}

TEST(InstallText, FolderOfAProcessByIdentity) {
    // The profile moved to D: behind a junction: the process's path is the resolved one.
    const std::u16string_view exe = u"D:\\Profiles\\a\\Local\\Programs\\Tagglean\\Tagglean.exe";
    const std::u16string_view folder = u"C:\\Users\\a\\AppData\\Local\\Programs\\Tagglean";
    // other differs from installed only in the index and otherVolume only in the volume, so each
    // field is shown to matter on its own.
    const TFileIdentity installed{0x1234, 77}, other{0x1234, 78}, otherVolume{0x9999, 77};
    struct Case {
        std::u16string_view exe, folder;
        std::optional<TFileIdentity> exeFolder, folderIdentity;
        bool runsFrom;
    };
    // With both identities present the text is ignored: the resolved D: path matches the C:
    // folder, and identical texts fail when the identities differ. With either absent the text
    // decides, so the junction rows fail and "c:\p\" matches.
    const Case cases[] = {
        {exe, folder, installed, installed, true},
        {exe, folder, other, installed, false},
        {exe, folder, otherVolume, installed, false},
        // Same text, another folder by identity (a folder replaced while the picker ran).
        {u"C:\\P\\Tagglean.exe", u"C:\\P", other, installed, false},
        // A folder that can't be opened: the text decides.
        {exe, folder, std::nullopt, installed, false},
        {exe, folder, installed, std::nullopt, false},
        {u"C:\\P\\Tagglean.exe", u"c:\\p\\", std::nullopt, std::nullopt, true},
        {u"", u"C:\\P", std::nullopt, installed, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunsFrom(c.exe, c.folder, c.exeFolder, c.folderIdentity), c.runsFrom) << "case " << &c - cases;
}

TEST(InstallText, RunValuePath) {
    EXPECT_EQ(RunValuePath(u"\"C:\\P\\Tagglean.exe\""), u"C:\\P\\Tagglean.exe");
    EXPECT_EQ(RunValuePath(u"C:\\P\\Tagglean.exe"), u"C:\\P\\Tagglean.exe");
    EXPECT_EQ(RunValuePath(u"\"C:\\a\"\"b\\T.exe\""), u"C:\\a\"b\\T.exe");
    // A single quote is too short to have quotes on both ends and comes back unchanged.
    EXPECT_EQ(RunValuePath(u"\""), u"\"");
    EXPECT_EQ(RunValuePath(u""), u"");
}

TEST(InstallText, VersionSizeAndCommands) {
    EXPECT_EQ(VersionText(0x00010000, 0x04630000), u"1.0.1123");
    // The low half of the second word, the fourth number, is dropped, and each number shown
    // reaches at most 65535.
    EXPECT_EQ(VersionText(0xFFFFFFFF, 0xFFFF0001), u"65535.65535.65535");
    EXPECT_EQ(FolderSizeKb(std::vector<std::uint64_t>{}), 0u);
    EXPECT_EQ(FolderSizeKb(std::vector<std::uint64_t>{1023}), 0u);
    // 1000 + 1000 + 48 is 2048 bytes, exactly 2 units, while 1023 above rounds down to 0.
    EXPECT_EQ(FolderSizeKb(std::vector<std::uint64_t>{1000, 1000, 48}), 2u);
    // The 2^32 + 5 units don't fit in 32 bits, and only the low part, 5, remains.
    EXPECT_EQ(FolderSizeKb(std::vector<std::uint64_t>{0x1'0000'0000ull * 1024 + 5 * 1024}), 5u);  // 32 bits
    EXPECT_EQ(UninstallCommand(u"C:\\P\\TaggleanUninstall.exe", false), u"\"C:\\P\\TaggleanUninstall.exe\" /uninstall");
    EXPECT_EQ(UninstallCommand(u"C:\\P\\TaggleanUninstall.exe", true),
              u"\"C:\\P\\TaggleanUninstall.exe\" /uninstall /silent");
}

}  // namespace
