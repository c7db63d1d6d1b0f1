#pragma once
// The bridge to the desktop localization tool Varnoden Desktop: offer it a string, find its
// executable and an application's project file, and start it with that file. Main thread only.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DesktopPayload.h"

// How long one window of the tool may take to answer.
constexpr UINT DesktopReplyTimeoutMs = 3000;

// Asks every running instance of the tool, in window order, to select the string si; a window
// that doesn't answer within replyTimeoutMs is passed over.
TPickDesktopResult SendToDesktop(const std::wstring& exePath, const std::wstring& project, std::int32_t si,
                                 const std::wstring& text, const std::wstring& language,
                                 UINT replyTimeoutMs = DesktopReplyTimeoutMs);

// The tool's main windows in enumeration order: visible, class "TMainForm", in a Varnoden.exe.
std::vector<HWND> FindDesktopWindows();

// The tool's executable, or "" when it isn't installed.
std::wstring FindDesktopExe();

// A ".vrx" file near exePath whose text names the application, or "".
std::wstring FindProjectFile(const std::wstring& exePath);

// Starts the tool with projectFile; true when the shell started it.
bool LaunchDesktop(const std::wstring& projectFile);
