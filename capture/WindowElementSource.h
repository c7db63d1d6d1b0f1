#pragma once
// The element tree as plain windows: the window at the point, its text, its parent windows.
// It stands in where no UI Automation object can be created, so picking still answers.
#include <windows.h>

#include <string>

#include "PickElementSource.h"

class TWindowElementSource : public TPickElementSource {
public:
    std::unique_ptr<TPickElement> ElementFromPoint(TPickPoint point) override;
    // The window of the last element handed out, or null.
    HWND LastWindow() const { return FLastWindow; }
    // That window's text as its name was read, before the access key was taken out; null until
    // the name has been read.
    const std::wstring* LastWindowText() const { return FLastTextRead ? &FLastText : nullptr; }

private:
    HWND FLastWindow = nullptr;
    std::wstring FLastText;
    bool FLastTextRead = false;
};
