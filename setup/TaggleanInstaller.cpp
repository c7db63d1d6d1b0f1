// Install and update: the installed layout, the shortcut, the uninstall entry and the Run value.
#include "TaggleanInstaller.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <memory>
#include <vector>

#include "Error.h"
#include "InstallText.h"
#include "PathText.h"
#include "PayloadContents.h"
#include "PayloadFiles.h"
#include "ProcessEnvironment.h"
#include "SystemError.h"
#include "Texts.h"
#include "UniqueHandle.h"
#include "WidePath.h"
#include "WideText.h"
#include "Win32Check.h"

using Microsoft::WRL::ComPtr;

namespace {

// The per-user Run key, whose values the system starts at sign-in.
const wchar_t RunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t UninstallKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tagglean";
// The value name in the Run key; WriteRunValue removes it only when it names a program in the same
// folder.
const wchar_t RunValueName[] = L"Tagglean";
const wchar_t PublisherAddress[] = L"https://varnoden.com";

// Recursion stops at an ancestor that exists or where ParentFolder gives none; CreateDirectoryW's
// result is ignored, so an existing folder is no error.
void CreateFolders(const std::wstring& folder) {
    // Parents first; failures show up when the first file is written.
    std::u16string path = FromWide(folder);
    if (auto parent = ParentFolder(path))
        if (::GetFileAttributesW(ToWide(*parent).c_str()) == INVALID_FILE_ATTRIBUTES)
            CreateFolders(ToWide(*parent));
    ::CreateDirectoryW(folder.c_str(), nullptr);
}

// Registry calls return their error instead of setting the last error, so the status itself is
// turned into the message.
void CheckRegistry(LSTATUS status) {
    if (status != ERROR_SUCCESS)
        throw EError(SystemMessage(static_cast<DWORD>(status)));
}

void SetText(HKEY key, const wchar_t* name, const std::wstring& value) {
    // The size counts bytes including the terminating null: "abc" gives (3 + 1) × 2 = 8.
    CheckRegistry(::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))));
}

void SetNumber(HKEY key, const wchar_t* name, DWORD value) {
    CheckRegistry(::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value));
}

}  // namespace

std::wstring TTaggleanInstaller::GetProfileFolder(const wchar_t* variable, const KNOWNFOLDERID& knownFolder) {
    // shell stays empty when the lookup fails; path is freed either way, and CoTaskMemFree accepts
    // null.
    std::wstring shell;
    PWSTR path = nullptr;
    // Not verified: a profile folder that doesn't exist yet is still the right place to create.
    if (SUCCEEDED(::SHGetKnownFolderPath(knownFolder, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
        shell = path;
    ::CoTaskMemFree(path);
    std::optional<std::u16string> folder = ProfileFolder(FromWide(EnvironmentText(variable)), FromWide(shell));
    // A relative folder would put the installation, and the uninstaller's deletions, wherever
    // the setup happens to be started.
    if (!folder)
        throw EError(FormatText(TextId::SetupNoProfileFolder, {FromWide(variable)}));
    return ToWide(*folder);
}

std::wstring TTaggleanInstaller::GetInstallFolder() {
    // Recomputed on each call from the local application data folder, which InstallFolderIn turns
    // into the installation folder.
    return ToWide(InstallFolderIn(FromWide(GetProfileFolder(L"LOCALAPPDATA", FOLDERID_LocalAppData))));
}

bool TTaggleanInstaller::IsInstalled() {
    DWORD attributes = ::GetFileAttributesW(JoinWidePath(GetInstallFolder(), u"Tagglean.exe").c_str());
    // A folder with the picker's file name doesn't count as installed.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TTaggleanInstaller::Is64BitWindows() {
    SYSTEM_INFO info{};
    ::GetNativeSystemInfo(&info);
    // Reads the native architecture, so a 32-bit setup on 64-bit Windows still picks the 64-bit
    // payload; only AMD64 counts as 64-bit.
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
}

std::wstring TTaggleanInstaller::GetShortcutFileName() {
    wchar_t programs[MAX_PATH] = {};
    // Failure gives an empty name, and Install then skips the shortcut.
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs)))
        return {};
    return JoinWidePath(programs, u"Tagglean.lnk");
}

void TTaggleanInstaller::CreateShortcut(const std::wstring& target, const std::wstring& linkFileName) {
    ComPtr<IShellLinkW> link;
    // Needs COM to be initialized on this thread; every failure throws through CheckHResult.
    CheckHResult(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)));
    CheckHResult(link->SetPath(target.c_str()));
    CheckHResult(link->SetWorkingDirectory(ToWide(FolderOf(FromWide(target))).c_str()));
    CheckHResult(link->SetDescription(ToWide(LoadText(TextId::ShortcutDescription)).c_str()));
    ComPtr<IPersistFile> file;
    CheckHResult(link.As(&file));
    // TRUE makes the saved file the link's current file; an existing shortcut at that name is
    // overwritten.
    CheckHResult(file->Save(linkFileName.c_str(), TRUE));
}

std::wstring TTaggleanInstaller::GetVersionText(const std::wstring& fileName) {
    // version.dll isn't one of the system's known DLLs: imported, it would be looked for first
    // beside the setup, in the downloads folder. It comes from the system folder only.
    HMODULE version = ::LoadLibraryExW(L"version.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!version)
        return {};
    std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&::FreeLibrary)> owner(version, ::FreeLibrary);
    using SizeProc = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using InfoProc = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
    using QueryProc = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
    auto infoSize = reinterpret_cast<SizeProc>(reinterpret_cast<void*>(::GetProcAddress(version, "GetFileVersionInfoSizeW")));
    auto info = reinterpret_cast<InfoProc>(reinterpret_cast<void*>(::GetProcAddress(version, "GetFileVersionInfoW")));
    auto query = reinterpret_cast<QueryProc>(reinterpret_cast<void*>(::GetProcAddress(version, "VerQueryValueW")));
    if (!infoSize || !info || !query)
        return {};
    DWORD ignored = 0;
    // Zero means the file has no version resource or can't be read, and the version text is then
    // empty.
    DWORD size = infoSize(fileName.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<BYTE> block(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The root query "\" yields the fixed block, and its size is checked before the product
    // version fields are read.
    if (!info(fileName.c_str(), 0, size, block.data()) ||
        !query(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
        fixedSize < sizeof *fixed)
        return {};
    return ToWide(VersionText(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
}

std::uint32_t TTaggleanInstaller::GetFolderSize(const std::wstring& folder) {
    std::vector<std::uint64_t> sizes;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(JoinWidePath(folder, u"*").c_str(), &found);
    // A folder that can't be listed reports size 0.
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    UniqueFindHandle owner(search);
    do {
        // Only files directly in the folder count, and subfolders are skipped rather than
        // searched; FolderSizeKb turns the byte sizes into the kilobytes EstimatedSize holds.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            sizes.push_back(std::uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow);
    } while (::FindNextFileW(search, &found));
    return FolderSizeKb(sizes);
}

void TTaggleanInstaller::WriteRunValue(bool on, const std::wstring& exePath) {
    HKEY opened = nullptr;
    // Failing to open the Run key leaves start-up as it is, without an error.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, RunKeyPath, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                          &opened, nullptr) != ERROR_SUCCESS)
        return;
    UniqueRegKey key(opened);
    if (on) {
        // The path is quoted so that blanks in it don't split the command.
        SetText(key.get(), RunValueName, L"\"" + exePath + L"\"");
        return;
    }
    DWORD type = 0, size = 0;
    // A missing value means there is nothing to remove.
    if (::RegQueryValueExW(key.get(), RunValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return;
    // A value of any non-text type is refused rather than read as text.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw EError(FormatText(TextId::RunValueNotText, {FromWide(RunValueName)}));
    // One character beyond the stored size keeps the text terminated even when the stored data
    // lacks its null: 10 bytes give 6 characters, so 12 bytes are offered.
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    CheckRegistry(::RegQueryValueExW(key.get(), RunValueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                     &size));
    // Cut at the first null within the returned length.
    data.resize(wcsnlen(data.c_str(), size / sizeof(wchar_t)));
    std::u16string target = RunValuePath(FromWide(data));
    // Deleted only when the value's program lives in the same folder as exePath, ignoring the case
    // of A to Z, so a value for a copy elsewhere is kept.
    if (SameAsciiText(ProcessFolder(target), ProcessFolder(FromWide(exePath))))
        CheckRegistry(::RegDeleteValueW(key.get(), RunValueName));
}

void TTaggleanInstaller::WriteUninstallEntry(const std::wstring& folder) {
    HKEY opened = nullptr;
    LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, UninstallKeyPath, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                       nullptr, &opened, nullptr);
    CheckRegistry(status);
    UniqueRegKey key(opened);
    std::wstring location = folder;
    // Drops one trailing backslash unless the path is a single character: "C:\P\" becomes "C:\P".
    if (location.size() > 1 && location.back() == L'\\')
        location.pop_back();
    std::wstring picker = JoinWidePath(folder, u"Tagglean.exe");
    std::wstring uninstaller = JoinWidePath(folder, u"TaggleanUninstall.exe");
    SetText(key.get(), L"DisplayName", L"Tagglean");
    SetText(key.get(), L"DisplayIcon", picker);
    SetText(key.get(), L"DisplayVersion", GetVersionText(picker));
    SetText(key.get(), L"Publisher", L"Varnoden");
    SetText(key.get(), L"InstallLocation", location);
    SetText(key.get(), L"UninstallString", ToWide(UninstallCommand(FromWide(uninstaller), false)));
    SetText(key.get(), L"QuietUninstallString", ToWide(UninstallCommand(FromWide(uninstaller), true)));
    SetText(key.get(), L"URLInfoAbout", PublisherAddress);
    SetNumber(key.get(), L"NoModify", 1);
    SetNumber(key.get(), L"NoRepair", 1);
    SetNumber(key.get(), L"EstimatedSize", GetFolderSize(folder));
}

void TTaggleanInstaller::Install(bool startWithWindows) {
    std::wstring folder = GetInstallFolder();
    // A refused payload ends the setup before it creates a folder or stops a running picker.
    std::vector<TZipEntry> payload = ReadPayload(PayloadResource(Is64BitWindows() ? L"TAGGLEAN64" : L"TAGGLEAN32"));
    // Folders are created before StopTagglean runs, and pickers running from this folder are
    // stopped before their files are replaced.
    CreateFolders(folder);
    StopTagglean(folder);

    // The payload and the uninstaller are replaced together: an update that fails part-way
    // leaves the old, working installation.
    std::wstring uninstaller = JoinWidePath(folder, u"TaggleanUninstall.exe");
    std::wstring running = RunningProgramPath();
    std::vector<std::uint8_t> ownBytes;
    // When the setup already runs as the installed uninstaller, ownBytes stays empty and
    // InstallFiles leaves that file out of the change.
    if (!SameAsciiText(FromWide(running), FromWide(uninstaller)))
        ownBytes = ReadFileBytes(running);
    TWin32FileOperations fs;
    InstallFiles(payload, ownBytes, folder, fs);

    std::wstring picker = JoinWidePath(folder, u"Tagglean.exe");
    std::wstring shortcut = GetShortcutFileName();
    if (!shortcut.empty())
        CreateShortcut(picker, shortcut);
    // The uninstall entry reads the version and size from the installed files, so it and the Run
    // value come after the files are written.
    WriteUninstallEntry(folder);
    WriteRunValue(startWithWindows, picker);
}

void TTaggleanInstaller::StartPicker() {
    // The picker starts with the install folder as its working folder.
    std::wstring folder = GetInstallFolder();
    ::ShellExecuteW(nullptr, L"open", JoinWidePath(folder, u"Tagglean.exe").c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
}
