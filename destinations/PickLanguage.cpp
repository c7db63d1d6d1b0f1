#include "PickLanguage.h"

#include <psapi.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "LanguageDecision.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace {

bool IsSystemLocaleName(std::u16string_view name) {
    return IsValidLocaleName(ToWide(name).c_str()) != 0;
}

// The end of the image mapped at base, from its headers, once the last page before that end is
// confirmed to belong to the same allocation; 0 when it cannot be told. Each query of another
// process's memory is a round trip to that process (under Wine a call it must answer), and an
// image has a region per section, so the walk steps over an image in one stride.
std::uintptr_t ImageEnd(HANDLE process, const MEMORY_BASIC_INFORMATION& first) {
    const auto base = reinterpret_cast<std::uintptr_t>(first.BaseAddress);
    IMAGE_DOS_HEADER dos{};
    DWORD signature = 0;
    IMAGE_FILE_HEADER file{};
    DWORD sizeOfImage = 0;
    // SizeOfImage sits at the same offset in the optional headers of both widths.
    constexpr std::uintptr_t SizeOfImageOffset = offsetof(IMAGE_OPTIONAL_HEADER32, SizeOfImage);
    static_assert(SizeOfImageOffset == offsetof(IMAGE_OPTIONAL_HEADER64, SizeOfImage));
    const auto read = [&](std::uintptr_t at, void* into, std::size_t size) {
        SIZE_T got = 0;
        return ReadProcessMemory(process, reinterpret_cast<LPCVOID>(at), into, size, &got) && got == size;
    };
    if (!read(base, &dos, sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew <= 0)
        return 0;
    const std::uintptr_t headers = base + static_cast<std::uintptr_t>(dos.e_lfanew);
    if (!read(headers, &signature, sizeof signature) || signature != IMAGE_NT_SIGNATURE ||
        !read(headers + sizeof signature + sizeof file + SizeOfImageOffset, &sizeOfImage, sizeof sizeOfImage))
        return 0;
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::uintptr_t page = system.dwPageSize;
    const std::uintptr_t end = base + (static_cast<std::uintptr_t>(sizeOfImage) + page - 1) / page * page;
    const std::uintptr_t regionEnd = base + first.RegionSize;
    if (end <= regionEnd)
        return 0;
    // The headers belong to the application and may say anything: the allocation decides.
    MEMORY_BASIC_INFORMATION last{};
    if (VirtualQueryEx(process, reinterpret_cast<LPCVOID>(end - page), &last, sizeof last) != sizeof last ||
        last.AllocationBase != first.AllocationBase || last.State != MEM_COMMIT ||
        reinterpret_cast<std::uintptr_t>(last.BaseAddress) + last.RegionSize != end)
        return 0;
    return end;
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
    while (VirtualQueryEx(process, reinterpret_cast<LPCVOID>(address), &region, sizeof(region)) == sizeof(region)) {
        if (region.State == MEM_COMMIT && (region.Type == MEM_IMAGE || region.Type == MEM_MAPPED) &&
            region.AllocationBase == region.BaseAddress) {
            wchar_t name[521];
            DWORD length = K32GetMappedFileNameW(process, region.BaseAddress, name, 521);
            if (length > 0) {
                std::wstring file(name, length);
                if (std::find(files.begin(), files.end(), file) == files.end())
                    files.push_back(std::move(file));
            }
        }
        auto next = address + region.RegionSize;
        if (region.State == MEM_COMMIT && region.Type == MEM_IMAGE && region.AllocationBase == region.BaseAddress)
            if (std::uintptr_t end = ImageEnd(process, region)) next = end;
        if (region.RegionSize == 0 || next < address)
            break; // the top of the address space
        address = next;
    }
}

std::wstring DetectApplicationLanguage(DWORD processId, const std::wstring& exePath) {
    // Every failure, the decision's included, means that no language was found.
    try {
        if (ApplicationBaseName(FromWide(exePath)).empty())
            return {};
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
