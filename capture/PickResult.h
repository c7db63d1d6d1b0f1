#pragma once
// The outcome of one read of the element under a screen point, carried from the reader thread to
// the main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "Error.h"
#include "PickDecoder.h"

#include "PickGeometry.h"
#include "RevealElements.h"

// pkReveal reads every text of a window at once rather than the element at a point.
enum TPickKind : std::uint8_t { pkMove, pkClick, pkReveal };

enum TPickReason : std::uint8_t {
    prNone,      // strings were found
    prNothing,   // no element at the point, or it vanished while it was read
    prOwn,       // the element belongs to the picker itself
    prNoText,    // no string and no readable text
    prNoId,      // a text was read (in Text) but it holds no hidden id
    prElevated,  // no string and no text, and the target runs elevated while the picker does not
    prTimeout,   // the target did not answer in time
    prError,     // any other failure; Message holds its text
};

// Raised inside a read when the target does not answer in time; it never leaves the read.
class EPickTimeout : public EError {
public:
    EPickTimeout();
};

// A failed call on an element, with the platform's result code (an HRESULT on Windows).
class EPickCallFailed : public EError {
public:
    EPickCallFailed(std::uint32_t code, std::u16string message) : EError(std::move(message)), FCode(code) {}
    std::uint32_t Code() const { return FCode; }

private:
    std::uint32_t FCode;
};

constexpr std::uint32_t UIA_E_TIMEOUT_CODE = 0x80131505;
constexpr std::uint32_t UIA_E_ELEMENTNOTAVAILABLE_CODE = 0x80040201;

class TPickResult {
public:
    TPickResult(TPickKind kind, TPickPoint point, bool other) : FKind(kind), FPoint(point), FOther(other) {}

    TPickKind Kind() const { return FKind; }
    TPickPoint Point() const { return FPoint; }
    bool Other() const { return FOther; }
    bool HasRect() const { return !Rect.IsEmpty(); }
    const std::vector<TPickString>& Strings() const { return FStrings; }
    std::vector<TPickString>& Strings() { return FStrings; }

    TPickReason Reason = prNone;
    std::u16string Message;
    TPickRect Rect;
    std::uint32_t ProcessId = 0;
    std::u16string ExePath;
    std::u16string Framework;
    std::u16string ControlType;
    std::u16string Text;
    // A reveal's texts, within the revealed window's rectangle.
    TRevealList Revealed;

private:
    TPickKind FKind;
    TPickPoint FPoint;
    bool FOther;
    std::vector<TPickString> FStrings;
};
