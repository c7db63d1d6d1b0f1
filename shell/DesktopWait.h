#pragma once
// The wait for a desktop tool that was just started: which offers end it and what the user is told.
// Portable; the clock is given, so the 90-second limit and the tick count's wrap are tested without
// waiting.
#include <cstdint>
#include <optional>
#include <string>

#include "DesktopPayload.h"
#include "PickRoute.h"

constexpr std::uint32_t DesktopWaitMs = 90000;

// What the user is told when the first offer of a string had this result; nullopt when the tool
// has to be started (not running, not accepted) and for an opened string.
std::optional<std::u16string> DesktopOfferMessage(TPickDesktopResult result, std::int32_t id);

class TPickDesktopWait {
public:
    // The tool was started at tick count now; pick waits for it.
    void Start(const TPickPending& pick, std::uint32_t now);
    // A new desktop pick drops the waiting one without a word.
    void Drop() { FWaiting = false; }
    bool Waiting() const { return FWaiting; }
    const TPickPending& Pending() const { return FPending; }

    // How one offer while waiting ends.
    struct TStep {
        bool Done = false;              // the wait is over
        bool HideNotice = false;        // the string opened: the "Opening..." notice goes
        std::u16string Message;         // else, when not empty, the notice to show
    };
    // The offer at tick count now had result. Time is measured as now - start in unsigned 32-bit
    // arithmetic, so a tick count that wraps during the wait doesn't end it early.
    TStep Tick(TPickDesktopResult result, std::uint32_t now);

private:
    TPickPending FPending;
    std::uint32_t FStart = 0;
    bool FWaiting = false;
};
