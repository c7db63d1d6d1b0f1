#pragma once
// Where the editor window goes next to a pick: the arithmetic on monitors, work areas and DPI,
// given as data, so it runs and is tested anywhere.
#include <cstddef>
#include <cstdint>
#include <span>

#include "PickGeometry.h"

// Where a pick happened.
struct TPickPlace {
    TPickPoint Point;
    TPickRect Text;  // the picked element, or empty
    TPickRect App;   // the picked application's top-level frame, or empty

    static TPickPlace Create(TPickPoint point, TPickRect text, TPickRect app) { return {point, text, app}; }
    static TPickPlace FromPoint(TPickPoint point) { return {point, {}, {}}; }
};

struct TPickMonitor {
    TPickRect WorkArea;  // the monitor without taskbars and docked bars
    int Dpi = 96;        // effective DPI
};

// n * dpi / 96 rounded to the nearest integer, halves away from zero, as MulDiv rounds.
std::int32_t ScaleForDpi(std::int32_t n, int dpi);

// The editor window's bounds for a pick. monitors are in the system's order; chosen is the index
// of the monitor nearest to the application frame (or to the point when there is none). saved is
// the size the user last gave the window (only its size counts), or empty.
TPickRect PlaceEditor(const TPickPlace& place, const TPickRect& saved,
                      std::span<const TPickMonitor> monitors, std::size_t chosen);
