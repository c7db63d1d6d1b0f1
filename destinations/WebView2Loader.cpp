#include "WebView2Loader.h"

#include <objbase.h>

#include "PathText.h"
#include "ProcessEnvironment.h"
#include "WideText.h"

namespace {

HMODULE LoadLoader() {
    const std::wstring path = WebView2LoaderPath();
    // The loader's own imports come from the system folder only; systems without the search
    // flags (Vista, 7 before KB2533623) refuse them, and then the full path alone must do.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return module;
}

// Loaded once and kept for the rest of the run; a failed load is tried again at the next use, so
// a loader put in place later still counts.
HMODULE LoaderModule() {
    static HMODULE module = nullptr;
    if (!module)
        module = LoadLoader();
    return module;
}

template <class T>
T LoaderExport(const char* name) {
    HMODULE module = LoaderModule();
    return module ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

std::wstring WebView2LoaderPath() {
    std::wstring exe = RunningProgramPath();
    if (exe.empty())
        return {};
    return ToWide(JoinPath(FolderOf(FromWide(exe)), u"WebView2Loader.dll"));
}

bool IsWebView2RuntimeAvailable() {
    auto getVersion = LoaderExport<TGetAvailableCoreWebView2BrowserVersionString>(
        "GetAvailableCoreWebView2BrowserVersionString");
    if (!getVersion)
        return false;
    LPWSTR version = nullptr;
    HRESULT hr = getVersion(nullptr, &version);
    bool available = SUCCEEDED(hr) && version;
    CoTaskMemFree(version);
    return available;
}

HRESULT CreateWebView2Environment(const std::wstring& userDataFolder,
                                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    auto create = LoaderExport<TCreateCoreWebView2EnvironmentWithOptions>("CreateCoreWebView2EnvironmentWithOptions");
    if (!create)
        return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    return create(nullptr, userDataFolder.c_str(), nullptr, handler);
}
