#pragma once
// What the reader needs from a tree of user-interface elements. UI Automation is the real
// source; a window-based one stands in where no UI Automation object can be created.
#include <cstdint>
#include <memory>
#include <string>

#include "PickResult.h"

// Property ids of the texts the reader asks for (UI Automation's documented values).
enum TPickProperty : std::int32_t {
    PickLocalizedControlTypeProperty = 30004,
    PickNameProperty = 30005,
    PickHelpTextProperty = 30013,
    PickFrameworkIdProperty = 30024,
    PickValueProperty = 30045,
    PickLegacyNameProperty = 30092,
    PickLegacyDescriptionProperty = 30094,
};

class TPickElement {
public:
    virtual ~TPickElement() = default;
    // Raises EPickTimeout or EPickCallFailed when the owner cannot be read.
    virtual std::uint32_t ProcessId() = 0;
    // The property as a string; empty when unavailable or not a string; EPickTimeout on time-out.
    virtual std::u16string GetString(TPickProperty property) = 0;
    // The element's area; all zero when it cannot be read.
    virtual TPickRect GetRect() = 0;
    // The parent element, or null when there is none or the call fails.
    virtual std::unique_ptr<TPickElement> Parent() = 0;
};

class TPickElementSource {
public:
    virtual ~TPickElementSource() = default;
    // The element at a screen point, or null when there is none or the call fails.
    virtual std::unique_ptr<TPickElement> ElementFromPoint(TPickPoint point) = 0;
};
