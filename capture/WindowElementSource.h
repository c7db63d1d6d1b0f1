#pragma once
// The element tree as plain windows: the window at the point, its text, its parent windows.
// It stands in where no UI Automation object can be created, so picking still answers.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "PickElementSource.h"

class TWindowElementSource : public TPickElementSource {
public:
    std::unique_ptr<TPickElement> ElementFromPoint(TPickPoint point) override;
    // The text of a window whose name was read since the last ElementFromPoint (the element at the
    // point or an ancestor), before the access key was taken out; null when it was not read.
    const std::wstring* ReadText(HWND window) const;

    // The windows whose names were read, with their raw texts.
    using TReadTexts = std::vector<std::pair<HWND, std::wstring>>;

private:
    TReadTexts FReadTexts;
};
