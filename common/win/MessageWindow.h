#pragma once
// Message-only windows: the in-process mailboxes of worker threads and of the main thread.
#include <windows.h>

// Registers className once per process (a repeat registration fails harmlessly) and creates a
// message-only window of it, with userData in GWLP_USERDATA for windowProc. Null on failure.
HWND CreateMessageWindow(const wchar_t* className, WNDPROC windowProc, void* userData);

// Runs the window procedures of the messages that other threads have sent to this thread's
// windows and that wait for it; posted messages stay queued.
void DispatchSentMessages();
