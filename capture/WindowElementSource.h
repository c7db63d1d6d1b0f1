#pragma once
// The element tree as plain windows: the window at the point, its text, its parent windows.
// It stands in where no UI Automation object can be created, so picking still answers.
#include "PickElementSource.h"

class TWindowElementSource : public TPickElementSource {
public:
    std::unique_ptr<TPickElement> ElementFromPoint(TPickPoint point) override;
};
