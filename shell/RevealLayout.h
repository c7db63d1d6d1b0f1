#pragma once
// Where reveal's id labels go: one small label per text with ids, beside its frame, clear of the
// labels placed before it and inside the overlay.
#include <string>
#include <vector>

#include "PickGeometry.h"
#include "RevealElements.h"

struct TRevealSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// The label of an element: its ids as "#501 #502", each once, in the order found; empty without ids.
std::u16string RevealLabelText(const TRevealElement& element);

// For each frame its label's rectangle, sizes[i] large: above the frame's top-left corner, else
// below the frame, else inside its top-left corner; a candidate that overlaps a label placed
// before is moved right past it while it stays inside bounds. Every label is kept inside bounds.
// A frame with an empty size gets an empty rectangle.
std::vector<TPickRect> PlaceLabels(const std::vector<TPickRect>& frames, const std::vector<TRevealSize>& sizes,
                                   TPickRect bounds);

// The overlay's area: the window grown by a label's height above and below, so labels beside
// the outermost texts still show, within the screen.
TPickRect RevealBounds(TPickRect window, std::int32_t labelHeight, TPickRect screen);
