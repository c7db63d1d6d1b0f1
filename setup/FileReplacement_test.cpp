/*
 * Tests ReplaceFiles against an in-memory folder that can be made to throw on one operation for
 * one path. The first test runs a full update over two existing files and one absent one, and
 * expects an unrelated file untouched and no .new or .old names left. The second uses a fresh
 * folder for each failing step and requires the exact earlier contents afterwards.
 */
#include "FileReplacement.h"

#include <gtest/gtest.h>

#include <map>

#include "Error.h"
#include "Utf.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Bytes(std::string_view text) { return TBytes(text.begin(), text.end()); }

// A folder in memory that fails the chosen call, as a full disk or a held file would.
class TFakeFolder : public TFileOperations {
public:
    std::map<std::u16string, TBytes> Files;
    std::string FailOp;
    std::u16string FailPath;

    void WriteFlushed(const std::u16string& path, std::span<const std::uint8_t> bytes) override {
        // A write that fails part-way leaves a partial file, as a full disk does.
        Files[path] = TBytes(bytes.begin(), bytes.begin() + bytes.size() / 2);
        // The check comes after the half write, so a failing write leaves a partial .new file that
        // ReplaceFiles has to delete.
        Check("write", path);
        Files[path] = TBytes(bytes.begin(), bytes.end());
    }
    bool Exists(const std::u16string& path) override { return Files.count(path) > 0; }
    void Copy(const std::u16string& from, const std::u16string& to) override {
        Check("copy", from);
        Files[to] = Files.at(from);
    }
    void Move(const std::u16string& from, const std::u16string& to) override {
        // A move fails by its target, unlike Copy, which fails by its source, so a move case names
        // the file being replaced.
        Check("move", to);
        Files[to] = Files.at(from);
        Files.erase(from);
    }
    void Delete(const std::u16string& path) noexcept override { Files.erase(path); }

private:
    void Check(const char* op, const std::u16string& path) {
        if (FailOp == op && FailPath == path)
            throw EError(u"failed " + Utf8ToUtf16(op) + u" " + path);
    }
};

const TBytes NewPicker = Bytes("new picker"), NewLoader = Bytes("new loader"), NewUninstaller = Bytes("new uninstaller");

// The before states hold only the first two targets, so the uninstaller takes the path where a
// target did not exist and must be deleted on rollback.
std::vector<TNewFile> NewFiles() {
    return {{u"F\\Tagglean.exe", NewPicker}, {u"F\\WebView2Loader.dll", NewLoader},
            {u"F\\TaggleanUninstall.exe", NewUninstaller}};
}

TEST(FileReplacement, AnUpdateReplacesEveryFileAndLeavesNoHelpers) {
    TFakeFolder folder;
    folder.Files = {{u"F\\Tagglean.exe", Bytes("old picker")}, {u"F\\WebView2Loader.dll", Bytes("old loader")},
                    {u"F\\notes.txt", Bytes("mine")}};
    ReplaceFiles(NewFiles(), folder);
    std::map<std::u16string, TBytes> expected = {{u"F\\Tagglean.exe", NewPicker},
                                                 {u"F\\WebView2Loader.dll", NewLoader},
                                                 {u"F\\TaggleanUninstall.exe", NewUninstaller},
                                                 {u"F\\notes.txt", Bytes("mine")}};
    EXPECT_EQ(folder.Files, expected);
}

TEST(FileReplacement, AFailureAtAnyStepLeavesEveryOldFileAsItWas) {
    const std::map<std::u16string, TBytes> before = {{u"F\\Tagglean.exe", Bytes("old picker")},
                                                     {u"F\\WebView2Loader.dll", Bytes("old loader")}};
    struct Case {
        const char* op;
        std::u16string path;
    };
    // Write cases name .new paths, copy and move cases name targets; no copy case names the
    // uninstaller, since only targets that exist are copied.
    const Case cases[] = {
        {"write", u"F\\Tagglean.exe.new"},           {"write", u"F\\WebView2Loader.dll.new"},
        {"write", u"F\\TaggleanUninstall.exe.new"},  {"copy", u"F\\Tagglean.exe"},
        {"copy", u"F\\WebView2Loader.dll"},          {"move", u"F\\Tagglean.exe"},
        {"move", u"F\\WebView2Loader.dll"},          {"move", u"F\\TaggleanUninstall.exe"},
    };
    for (const Case& c : cases) {
        TFakeFolder folder;
        folder.Files = before;
        folder.FailOp = c.op;
        folder.FailPath = c.path;
        EXPECT_THROW(ReplaceFiles(NewFiles(), folder), EError) << c.op << " " << Utf16ToUtf8(c.path);
        // Equality with before covers every rollback at once: replaced targets restored from .old,
        // a created uninstaller deleted, and all .new and .old names gone.
        EXPECT_EQ(folder.Files, before) << c.op << " " << Utf16ToUtf8(c.path);
    }
}

}  // namespace
