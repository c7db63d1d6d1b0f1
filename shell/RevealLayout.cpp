/*
 * Computes reveal's labels: the text of each from its ids, and a rectangle for each, placed
 * greedily in frame order so no later frame moves an earlier label. Each frame tries three
 * positions, each shifted only sideways into bounds and then slid right past earlier labels. When
 * none fits, the first position clamped into bounds is kept, even if it overlaps.
 */
#include "RevealLayout.h"

#include <algorithm>

namespace {

// The comparisons are strict, so rectangles that only share an edge, such as 0..10 and 10..20, do
// not overlap.
bool Overlaps(const TPickRect& a, const TPickRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Moves rect horizontally and then vertically so it lies inside bounds as far as its size allows.
TPickRect KeepInside(TPickRect rect, const TPickRect& bounds) {
    const std::int32_t width = rect.Right - rect.Left;
    const std::int32_t height = rect.Bottom - rect.Top;
    // When rect is larger than bounds, the max wins and it is pinned to the left or top edge.
    std::int32_t left = std::max(bounds.Left, std::min(rect.Left, bounds.Right - width));
    std::int32_t top = std::max(bounds.Top, std::min(rect.Top, bounds.Bottom - height));
    return {left, top, left + width, top + height};
}

bool Inside(const TPickRect& rect, const TPickRect& bounds) {
    return rect.Left >= bounds.Left && rect.Top >= bounds.Top && rect.Right <= bounds.Right &&
           rect.Bottom <= bounds.Bottom;
}

// The first label placed that candidate overlaps, or null.
const TPickRect* FirstOverlap(const TPickRect& candidate, const std::vector<TPickRect>& placed) {
    for (const auto& label : placed)
        if (!label.IsEmpty() && Overlaps(candidate, label)) return &label;
    return nullptr;
}

// Slides candidate right past the labels it overlaps; true when a free spot inside bounds was found.
bool SlideFree(TPickRect& candidate, const std::vector<TPickRect>& placed, const TPickRect& bounds) {
    const std::int32_t width = candidate.Right - candidate.Left;
    // Each round sets the left edge one pixel past a blocker's right edge, so that blocker cannot
    // block again and the rounds cover every placed label. A candidate pushed past the right edge
    // fails at once.
    for (std::size_t step = 0; step <= placed.size(); ++step) {
        const TPickRect* blocker = FirstOverlap(candidate, placed);
        if (!blocker) return Inside(candidate, bounds);
        candidate.Left = blocker->Right + 1;
        candidate.Right = candidate.Left + width;
        if (candidate.Right > bounds.Right) return false;
    }
    return false;
}

}  // namespace

std::u16string RevealLabelText(const TRevealElement& element) {
    std::u16string text;
    std::vector<std::int32_t> seen;
    for (const auto& string : element.Strings) {
        if (std::find(seen.begin(), seen.end(), string.Id) != seen.end()) continue;
        seen.push_back(string.Id);
        if (!text.empty()) text += u' ';
        text += u'#';
        for (char16_t digit : std::to_string(string.Id)) text += digit;
    }
    return text;
}

std::vector<TPickRect> PlaceLabels(const std::vector<TPickRect>& frames, const std::vector<TRevealSize>& sizes,
                                   TPickRect bounds) {
    // Entries left as constructed belong to skipped frames, and FirstOverlap passes over empty
    // ones.
    std::vector<TPickRect> placed(frames.size());
    for (std::size_t i = 0; i < frames.size() && i < sizes.size(); ++i) {
        const TRevealSize size = sizes[i];
        if (size.Width <= 0 || size.Height <= 0) continue;
        const TPickRect& frame = frames[i];
        const TPickRect candidates[] = {
            {frame.Left, frame.Top - size.Height, frame.Left + size.Width, frame.Top},
            {frame.Left, frame.Bottom, frame.Left + size.Width, frame.Bottom + size.Height},
            {frame.Left, frame.Top, frame.Left + size.Width, frame.Top + size.Height},
        };
        TPickRect chosen = KeepInside(candidates[0], bounds);
        for (const auto& candidate : candidates) {
            // Only sideways: a label pushed down into its frame would cover the text it names.
            TPickRect tried = KeepInside(candidate, {bounds.Left, candidate.Top, bounds.Right, candidate.Bottom});
            // A candidate whose rows leave the bounds, such as one above a frame at the overlay's
            // top, is skipped.
            if (!Inside(tried, bounds)) continue;
            if (SlideFree(tried, placed, bounds)) {
                chosen = tried;
                break;
            }
        }
        placed[i] = chosen;
    }
    return placed;
}

TPickRect RevealBounds(TPickRect window, std::int32_t labelHeight, TPickRect screen) {
    // For example, a window 100,100..500,400 with 20-pixel labels grows to 100,80..500,420 before
    // Intersect cuts it to the screen.
    TPickRect grown{window.Left, window.Top - labelHeight, window.Right, window.Bottom + labelHeight};
    return Intersect(grown, screen);
}
