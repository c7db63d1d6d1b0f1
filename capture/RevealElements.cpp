/*
 * Geometry helpers on half-open screen rectangles, and the list a reveal fills. Add clips each
 * element to the window, keeps one element per rectangle, and counts each new place in Found
 * before the cap is checked, so Found can exceed the number listed. WithId and Covers scan the
 * kept elements.
 */
#include "RevealElements.h"

#include <algorithm>

TPickRect Intersect(TPickRect a, TPickRect b) {
    TPickRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom)};
    // Any empty overlap returns TPickRect{}: {0,0,10,10} with {10,0,20,10} would give Left = Right
    // = 10.
    return r.IsEmpty() ? TPickRect{} : r;
}

bool Contains(TPickRect rect, TPickPoint point) {
    return point.X >= rect.Left && point.X < rect.Right && point.Y >= rect.Top && point.Y < rect.Bottom;
}

TPickPoint Center(TPickRect rect) {
    // In 64 bits, so the span of two extreme coordinates can't overflow.
    auto middle = [](std::int32_t low, std::int32_t high) {
        // Center({10,20,31,41}) is {20,30}: half of an odd span rounds toward the low edge.
        return static_cast<std::int32_t>(low + (static_cast<std::int64_t>(high) - low) / 2);
    };
    return {middle(rect.Left, rect.Right), middle(rect.Top, rect.Bottom)};
}

TPickRect ToImage(TPickRect rect, TPickPoint origin) {
    return {rect.Left - origin.X, rect.Top - origin.Y, rect.Right - origin.X, rect.Bottom - origin.Y};
}

bool TRevealList::Add(TRevealElement element) {
    if (element.Text.empty() && element.Strings.empty()) return false;
    element.Rect = Intersect(element.Rect, FWindow);
    if (element.Rect.IsEmpty()) return false;
    auto same = std::find_if(FElements.begin(), FElements.end(),
                             [&](const TRevealElement& listed) { return listed.Rect == element.Rect; });
    if (same != FElements.end()) {
        // An element with ids wins over one without, and an in-app one wins over the other
        // sources; of two in-app elements with ids, the first is kept.
        bool replaces = element.HasId() && (!same->HasId() || (element.Source == psInApp && same->Source != psInApp));
        if (!replaces) return false;
        *same = std::move(element);
        return true;
    }
    ++FFound;
    if (FElements.size() >= FCap) return false;
    FElements.push_back(std::move(element));
    return true;
}

std::size_t TRevealList::WithId() const {
    return static_cast<std::size_t>(
        std::count_if(FElements.begin(), FElements.end(), [](const TRevealElement& e) { return e.HasId(); }));
}

bool TRevealList::Covers(TPickPoint point) const {
    return std::any_of(FElements.begin(), FElements.end(),
                       [&](const TRevealElement& e) { return Contains(e.Rect, point); });
}
