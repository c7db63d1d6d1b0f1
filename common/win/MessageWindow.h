#pragma once
// Message-only windows: the in-process mailboxes of worker threads and of the main thread.
#include <windows.h>

// Registers className once per process (a repeat registration fails harmlessly) and creates a
// message-only window of it, with userData in GWLP_USERDATA for windowProc. Null on failure.
HWND CreateMessageWindow(const wchar_t* className, WNDPROC windowProc, void* userData);
