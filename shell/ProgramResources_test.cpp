// What the built Tagglean.exe carries: subsystem, version, icon, manifest and string table.
#include <gtest/gtest.h>

#include <windows.h>

#include "Version.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The program lands in the build folder, one level above this test.
std::wstring ProgramPath() {
    wchar_t self[MAX_PATH]{};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    // The first cut drops the file name, and the second drops the test's folder but keeps the
    // trailing backslash, so C:\b\t\x.exe becomes C:\b\t and then C:\b\.
    path.resize(path.find_last_of(L'\\'));
    path.resize(path.find_last_of(L'\\') + 1);
    return path + L"Tagglean.exe";
}

struct ModuleFreer {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using TModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

// Maps the file for its resources only, so none of its code runs and its imports need not resolve.
TModule LoadProgramResources() {
    return TModule(LoadLibraryExW(ProgramPath().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

// Returns an empty string when the resource is missing or cannot be locked, so the size assertions
// that follow fail instead of reading past the data.
std::string ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = static_cast<const char*>(LockResource(loaded));
    return data ? std::string(data, SizeofResource(module, found)) : std::string();
}

#pragma pack(push, 2)
// The layout of one entry in an icon group resource; packing at 2 keeps it at the 14 bytes the
// file uses, with no padding after Id.
struct TGroupIconEntry {
    BYTE Width, Height, Colours, Reserved;
    WORD Planes, BitCount;
    DWORD Bytes;
    WORD Id;
};
#pragma pack(pop)

}  // namespace

TEST(ProgramResources, IsAGuiProgramOfThisWidth) {
    std::ifstream file(std::filesystem::path(ProgramPath()), std::ios::binary);
    ASSERT_TRUE(file) << "Tagglean.exe beside the tests";
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 0x200u);
    const auto at = [&](size_t offset) { return *reinterpret_cast<const WORD*>(&bytes[offset]); };
    // Offset 0x3C of the DOS header holds the file offset of the PE signature.
    const size_t pe = *reinterpret_cast<const DWORD*>(&bytes[0x3C]);
    ASSERT_EQ(std::string(&bytes[pe], 4), std::string("PE\0\0", 4));
#ifdef _WIN64
    EXPECT_EQ(at(pe + 4), IMAGE_FILE_MACHINE_AMD64);
#else
    EXPECT_EQ(at(pe + 4), IMAGE_FILE_MACHINE_I386);
#endif
    // The optional header starts 24 bytes after the signature (4 for the signature, 20 for the
    // file header). Its Subsystem field sits 68 bytes in, for both 32- and 64-bit images.
    EXPECT_EQ(at(pe + 24 + 68), IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST(ProgramResources, CarriesItsVersion) {
    const std::wstring path = ProgramPath();
    DWORD ignored = 0;
    // A size of zero means the file carries no version resource.
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query yields the fixed block, where each 32-bit field packs two version parts with
    // the first in its high word, so MAKELONG takes the later part first.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The project's one version (1.0.1123.0 when this was written).
    constexpr WORD version[] = {TAGGLEAN_VERSION_NUMBERS};
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(version[1], version[0]));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(version[3], version[2]));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(version[1], version[0]));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(version[3], version[2]));

    struct Field { PCWSTR name; PCWSTR value; } fields[] = {
        {L"CompanyName", L"Varnoden"},  {L"ProductName", L"Varnoden"},         {L"FileDescription", L"Tagglean"},
        {L"InternalName", L"Tagglean"}, {L"OriginalFilename", L"Tagglean.exe"}, {L"FileVersion", L"" TAGGLEAN_VERSION_TEXT},
        {L"ProductVersion", L"" TAGGLEAN_VERSION_TEXT},
    };
    for (const auto& field : fields) {
        PWSTR value = nullptr;
        // The block name must match the language and code page under which the build writes its
        // strings, or every query fails.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + field.name;
        ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
            << static_cast<int>(query.size());
        EXPECT_EQ(std::wstring(value), field.value);
    }
}

TEST(ProgramResources, CarriesTheIconManifestAndTexts) {
    TModule module = LoadProgramResources();
    ASSERT_TRUE(module);

    const std::string group = ResourceBytes(module.get(), L"MAINICON", RT_GROUP_ICON);
    // The 6-byte group header is followed by one entry per image, and this check requires room for
    // three.
    ASSERT_GE(group.size(), 6u + 3 * sizeof(TGroupIconEntry));
    const auto* entries = reinterpret_cast<const TGroupIconEntry*>(group.data() + 6);
    const int sizes[] = {48, 32, 16};
    // Offset 4 of the group header holds the image count.
    ASSERT_EQ(*reinterpret_cast<const WORD*>(group.data() + 4), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].Width, sizes[i]);
        EXPECT_EQ(entries[i].BitCount, 32);
        const std::string image = ResourceBytes(module.get(), MAKEINTRESOURCEW(entries[i].Id), RT_ICON);
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
        const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
        // Only the width is compared, because an icon's bitmap header counts both the image and
        // its mask in the height.
        EXPECT_EQ(header->biWidth, sizes[i]);
        EXPECT_EQ(header->biBitCount, 32);
    }

    // Resource id 1 of type manifest is the one a program applies at startup.
    const std::string manifest = ResourceBytes(module.get(), MAKEINTRESOURCEW(1), RT_MANIFEST);
    // Each needle is searched for as an exact substring, so a change of attribute order or spacing
    // in the manifest fails the test.
    for (const char* needle : {
             "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
             ">PerMonitorV2</dpiAwareness>",
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             "level=\"asInvoker\" uiAccess=\"false\"",
             "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10
         })
        EXPECT_NE(manifest.find(needle), std::string::npos) << needle;

    wchar_t text[64]{};
    EXPECT_GT(LoadStringW(module.get(), 100, text, 64), 0) << "the string table is linked in";
}
