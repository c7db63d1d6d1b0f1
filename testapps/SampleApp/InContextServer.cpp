/*
 * Answers in-context requests from a picker on behalf of the application. CreateInContextServer
 * stores the answer options and the element lookup in file-level state that ServerProc reads, then
 * creates a message-only window with ServerProc as its procedure. For each WM_COPYDATA request,
 * ServerProc decodes the record and prints the point and whether the reply handle matches. It then
 * applies the answer mode and looks up the element. Finally it sends the encoded reply to the
 * picker's window and returns only after that send comes back. A second call replaces the shared
 * state.
 */
#include "InContextServer.h"

#include <cstdint>
#include <cstdio>

#include "InContextRecord.h"

namespace {

TInContextServerOptions Options;
TElementTexts ElementTextsAt;

LRESULT CALLBACK ServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProcW(window, message, wParam, lParam);
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    TInContextRequestFields request;
    if (!data || data->dwData != INCONTEXT_REQUEST_TAG ||
        !DecodeInContextRequest({static_cast<const std::uint8_t*>(data->lpData), data->cbData}, request))
        return 0;
    // The record's handle is the reply window sign-extended to 64 bits, whatever the picker's width.
    auto low = static_cast<std::uint32_t>(request.ReplyWindow);
    // Valid only when the 64-bit field equals its own low 32 bits sign-extended and those bits
    // match wParam; e.g. a handle 0x1002A must arrive as 0x1002A, while 0x80000010 must arrive as
    // 0xFFFFFFFF80000010.
    bool handleOk = request.ReplyWindow == static_cast<std::int32_t>(low) &&
                    low == static_cast<std::uint32_t>(static_cast<std::uintptr_t>(wParam));
    std::printf("request %d %d handle-%s\n", request.Point.X, request.Point.Y, handleOk ? "ok" : "bad");
    std::fflush(stdout);
    // Refuse answers 0 and Silent answers 1 without replying, both after the request line has been
    // printed.
    if (Options.Mode == TAnswerMode::Refuse) return 0;
    if (Options.Mode == TAnswerMode::Silent) return 1;
    static bool answeredOnce = false;
    // With SlowOnce only the first request that gets this far waits; answeredOnce is set whether
    // or not a sleep happened.
    if (Options.Mode == TAnswerMode::Slow && !(Options.SlowOnce && answeredOnce)) Sleep(Options.SlowMilliseconds);
    answeredOnce = true;

    // wParam carries the reply window; the record's 64-bit field holds the same handle.
    HWND replyWindow = wParam ? reinterpret_cast<HWND>(wParam)
                              : reinterpret_cast<HWND>(static_cast<std::intptr_t>(request.ReplyWindow));
    RECT rect{};
    std::vector<std::wstring> texts;
    // No element at the point: answer 0 and send no reply.
    if (!ElementTextsAt({request.Point.X, request.Point.Y}, rect, texts)) return 0;
    std::vector<std::u16string> units;
    for (const auto& text : texts) units.emplace_back(text.begin(), text.end());
    auto reply = EncodeInContextReply({rect.left, rect.top, rect.right, rect.bottom}, units);
    COPYDATASTRUCT answer{INCONTEXT_REPLY_TAG, static_cast<DWORD>(reply.size()), reply.data()};
    // Untimed, as an application may well send it: a picker that stopped listening hangs us here.
    SendMessageW(replyWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&answer));
    std::printf("replied\n");
    std::fflush(stdout);
    return 1;
}

}  // namespace

HWND CreateInContextServer(TInContextServerOptions options, TElementTexts textsAt) {
    Options = options;
    ElementTextsAt = std::move(textsAt);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ServerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VarnodenInContext";
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, L"VarnodenInContext", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}
