#pragma once
// The system's file-open dialog in which the user points to an application's desktop project.
#include <windows.h>

#include <string>

// The chosen ".vrx" file's full path for exePath, or "" when the user cancels or the dialog
// can't be shown. owner is disabled while the dialog is open.
std::u16string ChooseProjectFileDialog(HWND owner, const std::u16string& exePath);
