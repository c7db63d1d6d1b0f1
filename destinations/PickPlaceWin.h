#pragma once
// The editor window's placement on the real screen: monitors, work areas and DPI read from
// Windows, the arithmetic from PickPlace.
#include <windows.h>

#include "PickPlace.h"

// The effective DPI of a monitor; the screen's DPI before Windows 8.1.
int MonitorDpi(HMONITOR monitor);

// The frame of the top-level window under the point, or an empty rectangle.
TPickRect GetApplicationRect(TPickPoint point);

// Signature of DwmGetWindowAttribute, so the fallback can be exercised with a query that fails.
using TFrameBoundsQuery = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);

// The visible frame of a top-level window without its invisible resize borders, from the desktop
// window manager; the window rectangle when the query fails.
TPickRect GetVisibleFrame(HWND root, TFrameBoundsQuery query);

// Sets the bounds of window for a pick, unless it is visible: a window the user can see stays
// where the user put it.
void PlaceNear(HWND window, const TPickPlace& place, const TPickRect& saved);
