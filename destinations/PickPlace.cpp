/*
 * Computes the editor's bounds from plain data: the pick's point, element and application frame,
 * the size saved last time, and the monitors' work areas and DPI. Sizes in 96-DPI units are scaled
 * to the chosen monitor and capped to its work area. They are then tried at fixed positions around
 * the application and the text, in a set order, and the first that fits wholly in the work area
 * wins. If none fits, the window goes to another monitor big enough for it, or else to a bottom
 * corner of the chosen one.
 */
#include "PickPlace.h"

#include <algorithm>
#include <optional>

namespace {

// Sizes and gap are in pixels at 96 DPI; ScaleForDpi converts them for the monitor.
constexpr std::int32_t Gap = 8;
constexpr std::int32_t DefaultWidth = 440;
constexpr std::int32_t DefaultHeight = 640;
constexpr std::int32_t MinimumWidth = 360;
constexpr std::int32_t MinimumHeight = 600;

std::int32_t Width(const TPickRect& r) { return r.Right - r.Left; }
std::int32_t Height(const TPickRect& r) { return r.Bottom - r.Top; }

// Below the range gives its lower end, above it its upper end (the lower end wins when the
// range is empty).
std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
    if (value > high) value = high;
    if (value < low) value = low;
    return value;
}

bool Inside(const TPickRect& r, const TPickRect& area) {
    return r.Left >= area.Left && r.Top >= area.Top && r.Right <= area.Right && r.Bottom <= area.Bottom;
}

std::int32_t Centre(std::int32_t low, std::int32_t high) { return low + (high - low) / 2; }

struct TCandidate {
    std::int32_t X;
    std::int32_t Y;
    bool ClampX;
    bool ClampY;
};

}  // namespace

std::int32_t ScaleForDpi(std::int32_t n, int dpi) {
    const std::int64_t product = std::int64_t{n} * dpi;
    // Adding or subtracting half of 96 before the division, which truncates toward zero, rounds
    // halves away from zero: n = 1 at 48 DPI gives (48 + 48) / 96 = 1, and n = -1 gives -1.
    const std::int64_t rounded = product >= 0 ? (product + 48) / 96 : (product - 48) / 96;
    return static_cast<std::int32_t>(rounded);
}

TPickRect PlaceEditor(const TPickPlace& place, const TPickRect& saved,
                      std::span<const TPickMonitor> monitors, std::size_t chosen) {
    TPickRect t = place.Text;
    // Without an element, the point stands in as a one-pixel rectangle, so the text candidates
    // still have something to sit beside.
    if (t.IsEmpty()) t = {place.Point.X, place.Point.Y, place.Point.X + 1, place.Point.Y + 1};
    const TPickRect& a = place.App;
    const bool hasApp = !a.IsEmpty();
    // An out-of-range index gives a monitor with an empty work area at 96 DPI.
    const TPickMonitor monitor = chosen < monitors.size() ? monitors[chosen] : TPickMonitor{};
    const TPickRect& wa = monitor.WorkArea;
    const auto scale = [&](std::int32_t n) { return ScaleForDpi(n, monitor.Dpi); };
    const std::int32_t g = scale(Gap);

    std::int32_t w = scale(DefaultWidth);
    std::int32_t h = scale(DefaultHeight);
    // Only the saved size is used, raised to the scaled minimum.
    if (!saved.IsEmpty()) {
        w = std::max(Width(saved), scale(MinimumWidth));
        h = std::max(Height(saved), scale(MinimumHeight));
    }
    // Capping to the work area can push the size below the minimum on a small screen, but it lets
    // every placement fit.
    w = std::min(w, Width(wa));
    h = std::min(h, Height(wa));

    const auto bounds = [&](std::int32_t x, std::int32_t y) { return TPickRect{x, y, x + w, y + h}; };
    const auto clampInto = [&](const TPickRect& area, std::int32_t x, std::int32_t y) {
        return bounds(Clamp(x, area.Left, area.Right - w), Clamp(y, area.Top, area.Bottom - h));
    };

    // Tried in this order: below the application, below the text, right of the application, left
    // of it, above it, then right of, left of and above the text. Candidates above or below slide
    // sideways into the work area, and those at a side slide vertically. The other axis is kept,
    // so a side that lacks room is rejected by Inside.
    std::optional<TCandidate> candidates[] = {
        hasApp ? std::optional<TCandidate>({a.Left, a.Bottom + g, true, false}) : std::nullopt,
        TCandidate{t.Left, t.Bottom + g, true, false},
        hasApp ? std::optional<TCandidate>({a.Right + g, a.Top, false, true}) : std::nullopt,
        hasApp ? std::optional<TCandidate>({a.Left - w - g, a.Top, false, true}) : std::nullopt,
        hasApp ? std::optional<TCandidate>({a.Left, a.Top - h - g, true, false}) : std::nullopt,
        TCandidate{t.Right + g, t.Top, false, true},
        TCandidate{t.Left - w - g, t.Top, false, true},
        TCandidate{t.Left, t.Top - h - g, true, false},
    };
    for (const auto& candidate : candidates) {
        if (!candidate) continue;
        const std::int32_t x = candidate->ClampX ? Clamp(candidate->X, wa.Left, wa.Right - w) : candidate->X;
        const std::int32_t y = candidate->ClampY ? Clamp(candidate->Y, wa.Top, wa.Bottom - h) : candidate->Y;
        const TPickRect r = bounds(x, y);
        // Example: with the application's bottom at 1000, gap 8, height 640 and work area bottom
        // 1040, the candidate below ends at 1648 and is passed over.
        if (Inside(r, wa)) return r;
    }

    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const TPickRect& other = monitors[i].WorkArea;
        if (i == chosen || Width(other) < w || Height(other) < h) continue;
        // The first other monitor, in system order, that holds the whole window gets it near its
        // top-left corner, a gap in from each edge.
        return clampInto(other, other.Left + g, other.Top + g);
    }

    // Bottom corner on the side away from the text, so the text stays visible.
    if (Centre(t.Left, t.Right) < Centre(wa.Left, wa.Right)) return clampInto(wa, wa.Right - w, wa.Bottom - h);
    return clampInto(wa, wa.Left, wa.Bottom - h);
}
