#pragma once
// The read every frame and pick needs, at its least: the in-context request to the application
// under the point, one WM_COPYDATA that the application answers with the element's rectangle and
// texts, and the texts decoded. No thread hop, no other source, no result object.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "HiddenId.h"
#include "InContextRecord.h"
#include "PickDecoder.h"

struct TFloorRead {
    DWORD ProcessId = 0;
    TPickRect Rect;
    bool HasId = false;
};

inline std::vector<std::uint8_t> FloorReply;
inline bool FloorReplied = false;

inline LRESULT CALLBACK FloorReplyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (message == WM_COPYDATA && data && data->dwData == INCONTEXT_REPLY_TAG && data->lpData) {
        const auto* bytes = static_cast<const std::uint8_t*>(data->lpData);
        FloorReply.assign(bytes, bytes + data->cbData);
        FloorReplied = true;
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

inline HWND CreateFloorReplyWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = FloorReplyProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TaggleanFloorReply";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, L"TaggleanFloorReply", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// False when no in-context application answered for the point.
inline bool FloorReadAt(HWND replyWindow, POINT point, TFloorRead& read) {
    HWND window = WindowFromPoint(point);
    if (!window || !GetWindowThreadProcessId(window, &read.ProcessId)) return false;
    HWND app = nullptr;
    DWORD owner = 0;
    while ((app = FindWindowExW(HWND_MESSAGE, app, L"VarnodenInContext", nullptr)) != nullptr &&
           !(GetWindowThreadProcessId(app, &owner) && owner == read.ProcessId)) {
    }
    if (!app) return false;
    auto record = EncodeInContextRequest({point.x, point.y}, reinterpret_cast<std::intptr_t>(replyWindow));
    COPYDATASTRUCT data{INCONTEXT_REQUEST_TAG, static_cast<DWORD>(record.size()), record.data()};
    FloorReplied = false;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(app, WM_COPYDATA, reinterpret_cast<WPARAM>(replyWindow), reinterpret_cast<LPARAM>(&data),
                             SMTO_ABORTIFHUNG, 1000, &answer) ||
        !answer || !FloorReplied)
        return false;
    TInContextReply reply = ParseInContextReply(FloorReply);
    TPickDecoder decoder(DefaultZeroWidthCharacters);
    std::vector<TPickString> strings;
    for (const auto& text : reply.Texts) decoder.Add(text, psInApp, strings, u'&');
    read.Rect = reply.Rect;
    read.HasId = !strings.empty();
    return true;
}
