// Measurement tool: the resource counters of a running process, read from outside as a task
// manager would, so the picker carries no measuring code of its own.
//   ProcessCounters <image.exe> [--regions]
// Prints one line for the first process of that image (of this tool's width):
//   "pid P gdi G user U handles H private B working B kernel_ms K user_ms M"
// Wine answers GetGuiResources, GetProcessHandleCount and PrivateUsage with 0, so where the system
// gives 0 the counts are taken the way the system keeps them: GDI objects from the process's GDI
// handle table (its address is in the process environment block), USER objects as the process's
// windows (top-level, child and message-only; menus and icons are not counted), handles from the
// system's process list, private bytes as the committed private regions of its address space.
// --regions also lists the committed private memory by allocation, largest first, to see where
// private bytes go ("region <base> <bytes>").
// Exit code 0 when the process was found and read, 1 when not, 2 on bad usage.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <vector>

#include "UniqueHandle.h"

namespace {

DWORD FindProcess(const wchar_t* image) {
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        if (_wcsicmp(entry.szExeFile, image) == 0)
            return entry.th32ProcessID;
    return 0;
}

unsigned long long Milliseconds(const FILETIME& time) {
    ULARGE_INTEGER value{};
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return value.QuadPart / 10000;
}

// One entry of the GDI handle table, as both Windows and Wine lay it out.
struct GdiHandleEntry {
    UINT64 Object;
    ULONG Owner;
    USHORT Unique;
    UCHAR Type;
    UCHAR Flags;
    UINT64 UserPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24);
constexpr size_t GdiHandleCount = 0x10000;
constexpr UCHAR GdiStockFlag = 0x80;  // in the low byte of Unique
#ifdef _WIN64
constexpr size_t GdiTableOffset = 0xF8;  // PEB.GdiSharedHandleTable
#else
constexpr size_t GdiTableOffset = 0x94;
#endif

DWORD CountGdiObjects(HANDLE process) {
    PROCESS_BASIC_INFORMATION basic{};
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) < 0)
        return 0;
    void* table = nullptr;
    if (!ReadProcessMemory(process, reinterpret_cast<char*>(basic.PebBaseAddress) + GdiTableOffset, &table,
                           sizeof table, nullptr) ||
        !table)
        return 0;
    std::vector<GdiHandleEntry> entries(GdiHandleCount);
    if (!ReadProcessMemory(process, table, entries.data(), entries.size() * sizeof(GdiHandleEntry), nullptr))
        return 0;
    DWORD count = 0;
    for (const auto& entry : entries)
        count += entry.Type != 0 && (entry.Unique & GdiStockFlag) == 0;
    return count;
}

struct WindowCount {
    DWORD processId;
    DWORD count;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM context) {
    auto* windows = reinterpret_cast<WindowCount*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    windows->count += owner == windows->processId;
    return TRUE;
}

BOOL CALLBACK CountTopLevelWindow(HWND window, LPARAM context) {
    CountWindow(window, context);
    EnumChildWindows(window, CountWindow, context);
    return TRUE;
}

DWORD CountWindows(DWORD processId) {
    WindowCount windows{processId, 0};
    EnumWindows(CountTopLevelWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND window = nullptr; (window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr;)
        CountTopLevelWindow(window, reinterpret_cast<LPARAM>(&windows));
    return windows.count;
}

DWORD HandlesFromProcessList(DWORD processId) {
    ULONG size = 1 << 20;
    std::vector<unsigned char> buffer;
    NTSTATUS status;
    do {
        buffer.resize(size);
        status = NtQuerySystemInformation(SystemProcessInformation, buffer.data(), size, &size);
        size = size > buffer.size() ? size : static_cast<ULONG>(buffer.size() * 2);
    } while (status == static_cast<NTSTATUS>(0xC0000004L));  // STATUS_INFO_LENGTH_MISMATCH
    if (status < 0)
        return 0;
    for (size_t offset = 0;;) {
        const auto* process = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + offset);
        if (reinterpret_cast<ULONG_PTR>(process->UniqueProcessId) == processId)
            return process->HandleCount;
        if (!process->NextEntryOffset)
            return 0;
        offset += process->NextEntryOffset;
    }
}

// Committed private bytes by allocation base.
std::map<void*, unsigned long long> CommittedPrivateRegions(HANDLE process) {
    std::map<void*, unsigned long long> allocations;
    MEMORY_BASIC_INFORMATION region{};
    for (char* address = nullptr;
         VirtualQueryEx(process, address, &region, sizeof region) == sizeof region;
         address = static_cast<char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            allocations[region.AllocationBase] += region.RegionSize;
        if (region.RegionSize == 0)
            break;
    }
    return allocations;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    bool regions = argc == 3 && std::wcscmp(argv[2], L"--regions") == 0;
    if (argc != 2 && !regions)
        return 2;
    DWORD processId = FindProcess(argv[1]);
    if (!processId)
        return 1;
    UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process)
        return 1;
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessMemoryInfo(process.get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory) ||
        !GetProcessTimes(process.get(), &created, &exited, &kernel, &user))
        return 1;
    DWORD gdi = GetGuiResources(process.get(), GR_GDIOBJECTS);
    DWORD userObjects = GetGuiResources(process.get(), GR_USEROBJECTS);
    DWORD handles = 0;
    GetProcessHandleCount(process.get(), &handles);
    unsigned long long privateBytes = memory.PrivateUsage;
    if (!gdi) gdi = CountGdiObjects(process.get());
    if (!userObjects) userObjects = CountWindows(processId);
    if (!handles) handles = HandlesFromProcessList(processId);
    auto allocations = CommittedPrivateRegions(process.get());
    if (!privateBytes)
        for (const auto& [base, bytes] : allocations) privateBytes += bytes;
    std::printf("pid %lu gdi %lu user %lu handles %lu private %llu working %llu kernel_ms %llu user_ms %llu\n",
                processId, gdi, userObjects, handles, privateBytes, static_cast<unsigned long long>(memory.WorkingSetSize),
                Milliseconds(kernel), Milliseconds(user));
    if (regions) {
        std::vector<std::pair<unsigned long long, void*>> largest;
        for (const auto& [base, bytes] : allocations) largest.emplace_back(bytes, base);
        std::sort(largest.rbegin(), largest.rend());
        for (const auto& [bytes, base] : largest) std::printf("region %p %llu\n", base, bytes);
    }
    return 0;
}
