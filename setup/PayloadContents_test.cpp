/*
 * Tests ReadPayload on archives built by MakeTestZip. The two payload files, in any order and
 * letter case, are accepted and come back in the fixed order under their own spelling. Every other
 * set of entries is refused with a message that names the reason. An archive whose directory
 * entries share one compressed stream is refused from its declared sizes alone. PayloadRefusal
 * turns either outcome into text, so each case checks one substring.
 */
#include "PayloadContents.h"

#include <gtest/gtest.h>

#include "Error.h"
#include "ZipTestSupport.h"

namespace {

// Returns the refusal's text, or "accepted" when ReadPayload returns, so a case that passes
// wrongly fails the substring check and shows that word.
std::string PayloadRefusal(const std::vector<std::uint8_t>& bytes) {
    try {
        ReadPayload(bytes);
    } catch (const EError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(PayloadContents, ExactlyThePickerAndItsLoaderUnderTheirOwnNames) {
    // The archive lists the loader first and spells both names in other letter case; the result
    // still has the executable first, with names taken from the fixed table.
    auto files = ReadPayload(MakeTestZip({{"webview2loader.DLL", "loader"}, {"TAGGLEAN.exe", "picker"}}).Bytes);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].Name, u"Tagglean.exe");
    EXPECT_EQ(std::string(files[0].Data.begin(), files[0].Data.end()), "picker");
    EXPECT_EQ(files[1].Name, u"WebView2Loader.dll");
    EXPECT_EQ(std::string(files[1].Data.begin(), files[1].Data.end()), "loader");
}

TEST(PayloadContents, RefusesEveryOtherArchive) {
    struct Case {
        const char* what;
        std::vector<TTestEntry> entries;
        const char* message;
    };
    const std::string picker(3000, 'P');
    const Case cases[] = {
        {"no entries at all", {}, "lacks Tagglean.exe"},
        {"no picker", {{"WebView2Loader.dll", "loader"}}, "lacks Tagglean.exe"},
        {"no loader", {{"Tagglean.exe", picker}}, "lacks WebView2Loader.dll"},
        {"an extra entry", {{"Tagglean.exe", picker}, {"WebView2Loader.dll", "l"}, {"readme.txt", "x"}},
         "isn't part of Tagglean: readme.txt"},
        {"a look-alike instead of the loader", {{"Tagglean.exe", picker}, {"WebView2Loader.dll.exe", "l"}},
         "isn't part of Tagglean"},
        {"the picker twice, in other letter case", {{"Tagglean.exe", picker}, {"WebView2Loader.dll", "l"}, {"tagglean.EXE", "x"}},
         "more than once"},
        {"a device name", {{"Tagglean.exe", picker}, {"WebView2Loader.dll", "l"}, {"NUL.txt", "x"}}, "can't keep"},
        {"a trailing dot", {{"Tagglean.exe.", picker}, {"WebView2Loader.dll", "l"}}, "can't keep"},
        {"a trailing blank", {{"Tagglean.exe", picker}, {"WebView2Loader.dll ", "l"}}, "can't keep"},
    };
    // The second PayloadRefusal call sits in the streamed failure message, which gtest evaluates
    // only when the expectation fails.
    for (const Case& c : cases)
        EXPECT_NE(PayloadRefusal(MakeTestZip(c.entries).Bytes).find(c.message), std::string::npos)
            << c.what << ": " << PayloadRefusal(MakeTestZip(c.entries).Bytes);
}

TEST(PayloadContents, RefusesEntriesThatShareTheirDataBeyondTheCap) {
    // Five directory entries on one deflate stream of 20 MB of zeros: a few kilobytes that would
    // unpack to 100 MB. The cap refuses it from the sizes alone.
    TTestZip zip = MakeTestZip({{"Tagglean.exe", std::string(20u << 20, '\0')}, {"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}});
    for (size_t i = 1; i < 5; ++i) {
        // Copies bytes 8 to 27 of the first central directory header (flags, method, time, date,
        // CRC and both sizes) into entry i. It then sets the local header offset field at byte 42
        // to the first entry's data, so four more entries each claim 20 MB.
        std::copy_n(zip.Bytes.begin() + zip.CentralOffsets[0] + 8, 28 - 8, zip.Bytes.begin() + zip.CentralOffsets[i] + 8);
        PutU32(zip.Bytes, zip.CentralOffsets[i] + 42, static_cast<std::uint32_t>(zip.LocalOffsets[0]));
    }
    // Keeps the archive itself small, so the refusal can only come from the summed declared sizes:
    // 5 × 20 MB against the 64 MB cap.
    ASSERT_LT(zip.Bytes.size(), 100000u);
    EXPECT_NE(PayloadRefusal(zip.Bytes).find("more than 64 MB"), std::string::npos) << PayloadRefusal(zip.Bytes);
}

}  // namespace
