#pragma once
// Reads the hidden string ids of the element under a screen point. Lives on the reader thread,
// which must have joined the multithreaded COM apartment before creating it.
#include <windows.h>

#include <memory>

#include "InContextClient.h"
#include "PickCharsTable.h"
#include "PickRead.h"
#include "PickReaderThread.h"
#include "UiAutomationSource.h"
#include "WindowElementSource.h"

class TPickTextReader : public TPickReaderInterface, private TPickReadSystem {
public:
    // UI Automation when an automation object can be created, else the window-based source.
    TPickTextReader();
    ~TPickTextReader() override;
    TPickTextReader(const TPickTextReader&) = delete;
    TPickTextReader& operator=(const TPickTextReader&) = delete;

    // Never raises; every failure is a reason in the result.
    std::unique_ptr<TPickResult> Read(TPickKind kind, TPickPoint point, bool other) override;
    // Every text of a top-level window (RevealRead.cpp); never raises.
    std::unique_ptr<TPickResult> Reveal(std::uint64_t window, TPickPoint point) override;
    // Any thread.
    void SetChars(std::u16string_view exePath, TZeroWidthCharacters chars) override;

    bool UsesUiAutomation() const { return FUsesUiAutomation; }

private:
    std::uint32_t OwnProcessId() override;
    std::u16string ProcessPath(std::uint32_t processId) override;
    bool IsProcessElevated(std::uint32_t processId) override;
    bool ReadInApp(TPickPoint point, const TPickDecoder& decoder, TPickResult& result) override;
    void ReadWindowText(TPickPoint point, const TPickDecoder& decoder, TPickResult& result) override;
    void RevealSteps(HWND root, TPickResult& result);

    std::unique_ptr<TPickElementSource> FSource;
    // FSource when it is the window-based one, else null.
    TWindowElementSource* FWindowSource = nullptr;
    // FSource when it is UI Automation, else null.
    TUiAutomationSource* FAutomationSource = nullptr;
    bool FUsesUiAutomation = false;
    TPickCharsTable FChars;
    TInContextReplyState FReplyState;
    HWND FReplyWindow = nullptr;
};

std::u16string GetProcessPath(DWORD processId);
bool IsProcessElevated(DWORD processId);
