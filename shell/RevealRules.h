#pragma once
// What reveal tells the user and when it ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PickGeometry.h"

// Seconds without input after which a reveal ends by itself.
constexpr std::uint32_t RevealIdleMilliseconds = 30000;

struct TRevealCounts {
    std::size_t Shown = 0;   // framed texts
    std::size_t WithId = 0;  // of those, the ones with a string id
    std::size_t Found = 0;   // every text found, also beyond the cap
    bool TimedOut = false;   // the application stopped answering, so the list may be short
};

// The notice after a reveal: the counts, why the list may be short, and the keys that act on it.
std::u16string RevealSummary(const TRevealCounts& counts);

enum class TRevealEnd {
    None,
    TargetGone,    // the window or its application ended
    OtherInFront,  // another window came to the front
    Idle,          // no input for RevealIdleMilliseconds
    Resized,       // the window changed its size, so the frames no longer fit
};

struct TRevealWatch {
    bool TargetAlive = true;
    // In front is the target, one of the picker's own windows, the window that was in front when
    // the reveal began, or no window at all.
    bool TargetInFront = true;
    std::uint32_t IdleMilliseconds = 0;
    TPickRect Revealed;  // the window's rectangle when revealed
    TPickRect Now;       // its rectangle now
};

// Whether a reveal ends now; a window that only moved keeps its reveal (the frames follow it).
TRevealEnd RevealEndReason(const TRevealWatch& watch);
