#pragma once
// Microsoft's WebView2Loader.dll, which ships beside the picker: loaded on first use from the
// program's own folder by full path, never through the DLL search path.
#include <windows.h>

#include <string>

#include "WebView2Declarations.h"

// <folder of the running program>\WebView2Loader.dll.
std::wstring WebView2LoaderPath();

// True when the loader could be loaded and reports an installed runtime's version.
bool IsWebView2RuntimeAvailable();

// CreateCoreWebView2EnvironmentWithOptions of the loader, with no browser folder and no options.
// An error code when the loader is missing; the handler is then never called.
HRESULT CreateWebView2Environment(const std::wstring& userDataFolder,
                                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
