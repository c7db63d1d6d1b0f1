/*
 * Tests build archives with MakeTestZip, damage single fields at the offsets it records, and check
 * either the entries ReadZipArchive returns or a phrase of the EError message it throws. The field
 * offsets used (+8 flags, +10 method, +16 checksum, +20 packed size, +24 size, +42 local offset in
 * a central record; +4 disk, +16 directory offset in the end record) are the ones ZipArchive.cpp
 * reads.
 */
#include "ZipArchive.h"

#include <gtest/gtest.h>

#include <functional>

#include "Error.h"
#include "Utf.h"
#include "ZipTestSupport.h"

namespace {

// Turns entry data into a string so it can be compared with the text the archive was built from.
std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Returns the refusal message, or "accepted" when no EError was thrown, so each test can look for
// a phrase with find.
std::string ArchiveRefusal(const std::vector<std::uint8_t>& bytes) {
    try {
        ReadZipArchive(bytes);
    } catch (const EError& error) {
        return error.what();
    }
    return "accepted";
}

// Five thousand identical bytes deflate to far fewer, which the size check in the first test
// relies on.
const std::string Program(5000, 'M');

TEST(ZipArchive, ReadsStoredAndDeflateEntriesInOrder) {
    TTestZip zip = MakeTestZip({{"Tagglean.exe", Program, true}, {"WebView2Loader.dll", "loader", false},
                                {"empty.txt", "", true}});
    auto entries = ReadZipArchive(zip.Bytes);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, u"Tagglean.exe");
    EXPECT_EQ(Text(entries[0].Data), Program);
    // The gap between the two data offsets is entry 0's packed length plus entry 1's 30-byte
    // header and 18-byte name, so it stays under 5000 only if the data really shrank.
    EXPECT_LT(zip.DataOffsets[1] - zip.DataOffsets[0], Program.size());  // really deflated
    EXPECT_EQ(entries[1].Name, u"WebView2Loader.dll");
    EXPECT_EQ(Text(entries[1].Data), "loader");
    // The empty entry is deflated, which exercises Inflate's spare output byte for a size of zero.
    EXPECT_TRUE(entries[2].Data.empty());
}

// The comment begins with the end signature, so the backward search meets a false match first; it
// is skipped because its own comment length does not lead exactly to the end of the file.
TEST(ZipArchive, FindsTheDirectoryBehindAComment) {
    TTestZip zip = MakeTestZip({{"a.txt", "a"}});
    std::string comment = "PK\x05\x06 looks like an end record";
    zip.Bytes[zip.EndOffset + 20] = static_cast<std::uint8_t>(comment.size());
    zip.Bytes.insert(zip.Bytes.end(), comment.begin(), comment.end());
    EXPECT_EQ(ReadZipArchive(zip.Bytes).size(), 1u);
}

// Each case damages a fresh copy of the same good archive and names a phrase the message must
// contain.
TEST(ZipArchive, RefusesDamagedArchives) {
    TTestZip good = MakeTestZip({{"Tagglean.exe", Program}, {"WebView2Loader.dll", "loader"}});
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "directory is missing"},
        {"cut before the end record", [](auto& b) { b.resize(b.size() - 1); }, "directory is missing"},
        {"cut inside the data", [&](auto& b) { b.erase(b.begin() + good.DataOffsets[1], b.begin() + good.DataOffsets[1] + 3); },
         "damaged"},
        {"directory beyond the end", [&](auto& b) { PutU32(b, good.EndOffset + 16, 0x7FFFFFF0); }, "outside"},
        {"local header beyond the end", [&](auto& b) { PutU32(b, good.CentralOffsets[1] + 42, 0x7FFFFFF0); }, "outside"},
        {"packed size beyond the end", [&](auto& b) { PutU32(b, good.CentralOffsets[1] + 20, 0x7FFFFF00); }, "outside"},
        {"bad checksum", [&](auto& b) { b[good.CentralOffsets[0] + 16] ^= 1; }, "checksum of Tagglean.exe"},
        {"bad stored byte", [&](auto& b) { b[good.DataOffsets[0]] ^= 0xFF; }, "Tagglean.exe"},
        {"wrong size", [&](auto& b) { PutU32(b, good.CentralOffsets[0] + 24, 4999); }, "can't be unpacked"},
        {"encrypted", [&](auto& b) { b[good.CentralOffsets[0] + 8] |= 1; }, "can't read: Tagglean.exe"},
        {"other method", [&](auto& b) { b[good.CentralOffsets[0] + 10] = 12; }, "can't read: Tagglean.exe"},
        {"ZIP64", [&](auto& b) { PutU32(b, good.EndOffset + 16, 0xFFFFFFFF); }, "ZIP64"},
        {"second disk", [&](auto& b) { b[good.EndOffset + 4] = 1; }, "ZIP64"},
        {"huge size", [&](auto& b) { PutU32(b, good.CentralOffsets[0] + 24, 0xFFFFFFF0); }, "more than 64 MB"},
        // Each entry alone fits, together they don't: caught before either is unpacked.
        {"sizes that add up beyond the cap", [&](auto& b) {
             // Each claims 40 MB (41,943,040 bytes); together they make 83,886,080, over the
             // 67,108,864-byte cap.
             PutU32(b, good.CentralOffsets[0] + 24, 40u << 20);
             PutU32(b, good.CentralOffsets[1] + 24, 40u << 20);
         }, "more than 64 MB"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good.Bytes;
        c.damage(bytes);
        // The refusal is read a second time only to show the actual message when the expectation
        // fails.
        EXPECT_NE(ArchiveRefusal(bytes).find(c.message), std::string::npos) << c.what << ": " << ArchiveRefusal(bytes);
    }
}

TEST(ZipArchive, RefusesNamesThatLeaveTheFolderBeforeUnpackingAnything) {
    for (const char* name : {"../Tagglean.exe", "..\\x.dll", "sub/Tagglean.exe", "sub\\x", "C:x.exe", "C:\\x.exe",
                             "/etc/x", "\\\\server\\x", "..", ".", "", "x.exe:stream", "a\tb", "caf\xe9.exe"}) {
        // A good first entry with a broken checksum: the name is refused before any data is read.
        TTestZip zip = MakeTestZip({{"Tagglean.exe", Program}, {name, "x"}});
        zip.Bytes[zip.CentralOffsets[0] + 16] ^= 1;
        EXPECT_NE(ArchiveRefusal(zip.Bytes).find("would leave the install folder"), std::string::npos) << name;
    }
}

// The bad entry carries the UTF-8 flag 0x0800, so the superscript-one name gets past EntryName and
// is refused by IsKeepableFileName.
TEST(ZipArchive, RefusesNamesWindowsWouldChangeOrTakeForADevice) {
    for (const char* name : {"CON", "nul.txt", "NUL .txt", "Aux", "prn.dll", "COM1", "lpt9.exe", "CONIN$",
                             "com\xc2\xb9.exe", "Tagglean.exe.", "Tagglean.exe ", "a?b", "a*b", "a<b", "a|b", "a\"b"}) {
        TTestZip zip = MakeTestZip({{"Tagglean.exe", Program}, {name, "x", true, 0x0800}});
        zip.Bytes[zip.CentralOffsets[0] + 16] ^= 1;
        EXPECT_NE(ArchiveRefusal(zip.Bytes).find("Windows can't keep"), std::string::npos) << name << ": " << ArchiveRefusal(zip.Bytes);
    }
    // These only resemble device names: a longer base, a fifth character, a three-letter base, or
    // a device word used only as the extension.
    for (const char* name : {"CONSOLE.txt", "COM10", "LPT", "nul_x", "a.con"})
        EXPECT_EQ(ArchiveRefusal(MakeTestZip({{name, "x"}}).Bytes), "accepted") << name;
}

TEST(ZipArchive, RefusesANameThatComesTwiceInAnyLetterCase) {
    for (const char* second : {"Tagglean.exe", "TAGGLEAN.EXE", "tagglean.Exe"}) {
        // The third entry repeats the first in different letter case, which the reader counts as
        // the same name.
        TTestZip zip = MakeTestZip({{"Tagglean.exe", Program}, {"WebView2Loader.dll", "x"}, {second, "later wins"}});
        EXPECT_NE(ArchiveRefusal(zip.Bytes).find("more than once"), std::string::npos) << second;
    }
}

// The same UTF-8 bytes are accepted with flag 0x0800 and refused as unsafe without it, because
// bytes at or above 0x80 count as inexact when the flag is missing.
TEST(ZipArchive, AcceptsUtf8NamesOnlyWithTheirFlag) {
    TTestZip flagged = MakeTestZip({{"caf\xc3\xa9.txt", "x", true, 0x0800}});
    EXPECT_EQ(ReadZipArchive(flagged.Bytes)[0].Name, u"caf\u00e9.txt");
    TTestZip unflagged = MakeTestZip({{"caf\xc3\xa9.txt", "x"}});
    EXPECT_NE(ArchiveRefusal(unflagged.Bytes).find("would leave"), std::string::npos);
}

TEST(ZipArchive, SafeNames) {
    EXPECT_TRUE(IsSafeEntryName(u"Tagglean.exe"));
    // Only a name that is exactly "." or ".." is refused, so leading dots are fine; the colon in
    // "D:" is refused.
    EXPECT_TRUE(IsSafeEntryName(u"..x"));
    EXPECT_FALSE(IsSafeEntryName(u"a/b"));
    EXPECT_FALSE(IsSafeEntryName(u"D:"));
}

}  // namespace
