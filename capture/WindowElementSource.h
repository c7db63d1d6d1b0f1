#pragma once
// The element tree as plain windows: the window at the point, its text, its parent windows.
// It stands in where no UI Automation object can be created, so picking still answers.
#include <windows.h>

#include "PickElementSource.h"

class TWindowElementSource : public TPickElementSource {
public:
    std::unique_ptr<TPickElement> ElementFromPoint(TPickPoint point) override;
    // The window of the last element handed out, or null.
    HWND LastWindow() const { return FLastWindow; }

private:
    HWND FLastWindow = nullptr;
};
