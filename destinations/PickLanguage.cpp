/*
 * Finds the language a running application shows by listing the files mapped into its process,
 * then handing those names and the executable's path to DecideApplicationLanguage. Candidate names
 * are checked against the system's locale list through IsSystemLocaleName. The wide-string entry
 * points convert to UTF-16 strings and back around the shared logic.
 */
#include "PickLanguage.h"

#include <psapi.h>

#include <algorithm>
#include <cstdint>

#include "LanguageDecision.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace {

// This is the predicate the shared code uses for locale names: IsValidLocaleName asks Windows
// whether it knows the name.
bool IsSystemLocaleName(std::u16string_view name) {
    return IsValidLocaleName(ToWide(name).c_str()) != 0;
}

} // namespace

bool IsLanguageCode(const std::wstring& s) {
    return IsLanguageCode(FromWide(s), IsSystemLocaleName);
}

std::wstring GetFolderName(const std::wstring& path) {
    return ToWide(GetFolderName(std::u16string_view(FromWide(path))));
}

void GetMappedFiles(HANDLE process, std::vector<std::wstring>& files) {
    std::uintptr_t address = 0;
    MEMORY_BASIC_INFORMATION region{};
    // Walks the address space one region at a time, starting at 0; VirtualQueryEx fails past the
    // last region, which ends the loop.
    while (VirtualQueryEx(process, reinterpret_cast<LPCVOID>(address), &region, sizeof(region)) == sizeof(region)) {
        // Only the first region of each committed image or file mapping is named, so a module
        // spread over several regions is looked up once.
        if (region.State == MEM_COMMIT && (region.Type == MEM_IMAGE || region.Type == MEM_MAPPED) &&
            region.AllocationBase == region.BaseAddress) {
            wchar_t name[521];
            DWORD length = K32GetMappedFileNameW(process, region.BaseAddress, name, 521);
            if (length > 0) {
                std::wstring file(name, length);
                // A linear search drops repeats and keeps the order in which names were first
                // seen.
                if (std::find(files.begin(), files.end(), file) == files.end())
                    files.push_back(std::move(file));
            }
        }
        auto next = address + region.RegionSize;
        // A zero size would query the same address forever, and a sum smaller than address means
        // the addition wrapped.
        if (region.RegionSize == 0 || next < address)
            break; // the top of the address space
        address = next;
    }
}

std::wstring DetectApplicationLanguage(DWORD processId, const std::wstring& exePath) {
    // Every failure, the decision's included, means that no language was found.
    try {
        // An executable with an empty base name, such as C:\Apps\fi\.exe, is rejected before any
        // process is opened.
        if (ApplicationBaseName(FromWide(exePath)).empty())
            return {};
        // VirtualQueryEx and K32GetMappedFileNameW need both rights on the target; if the open
        // fails, the result is empty.
        UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
        if (!process)
            return {};
        std::vector<std::u16string> files;
        std::vector<std::wstring> mapped;
        GetMappedFiles(process.get(), mapped);
        for (const auto& file : mapped)
            files.push_back(FromWide(file));
        return ToWide(DecideApplicationLanguage(FromWide(exePath), files, IsSystemLocaleName));
    } catch (const std::exception&) {
        return {};
    }
}
