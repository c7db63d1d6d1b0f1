#pragma once
// The texts of a whole window for reveal: one element per place on the screen that shows a text,
// gathered from the sources a pick reads, so that reveal and pick agree.
#include <cstddef>
#include <string>
#include <vector>

#include "PickDecoder.h"
#include "PickGeometry.h"

// More elements than this are counted but not listed, so a huge list can't stall the frames.
constexpr std::size_t RevealMaxElements = 2000;

struct TRevealElement {
    TPickRect Rect;                    // screen pixels, within the window
    std::vector<TPickString> Strings;  // the hidden ids with their texts; empty for a text without one
    std::u16string Text;               // the whole text without hidden characters and access keys
    TPickTextSource Source = psWindowText;

    bool HasId() const { return !Strings.empty(); }
    friend bool operator==(const TRevealElement&, const TRevealElement&) = default;
};

class TRevealList {
public:
    explicit TRevealList(TPickRect window = {}, std::size_t cap = RevealMaxElements) : FWindow(window), FCap(cap) {}

    // Adds a text. Its rectangle is clipped to the window; an element outside it, or without a
    // text, is dropped. At a rectangle already listed, as a pick there would: the application's own
    // report with ids replaces what the other sources gave (a pick asks the application first),
    // and a text with ids replaces one without (a pick goes on to the next source when the first
    // had none); anything else there is the same text seen twice and is dropped. False when
    // nothing was added or replaced.
    bool Add(TRevealElement element);

    TPickRect Window() const { return FWindow; }
    // The revealed window's handle, widened to 64 bits.
    std::uint64_t WindowHandle = 0;
    const std::vector<TRevealElement>& Elements() const { return FElements; }
    // Every distinct text found, also those beyond the cap.
    std::size_t Found() const { return FFound; }
    std::size_t WithId() const;
    // Whether a listed element covers the point; points there need no further question.
    bool Covers(TPickPoint point) const;

private:
    TPickRect FWindow;
    std::size_t FCap;
    std::size_t FFound = 0;
    std::vector<TRevealElement> FElements;
};

TPickRect Intersect(TPickRect a, TPickRect b);
bool Contains(TPickRect rect, TPickPoint point);
TPickPoint Center(TPickRect rect);
// A screen rectangle in the pixel coordinates of an image whose top-left pixel is at origin.
TPickRect ToImage(TPickRect rect, TPickPoint origin);
