#pragma once
// The read of the element under a point, over any element source: the in-context application
// first, then the element's texts and those of up to five ancestors in its process, then the
// window text. Every failure becomes a reason; nothing raises out of ReadPick.
#include <memory>
#include <span>
#include <string_view>

#include "InContextRecord.h"
#include "PickCharsTable.h"
#include "PickElementSource.h"
#include "PickResult.h"

// The steps of a read that ask the system rather than the element tree.
class TPickReadSystem {
public:
    virtual ~TPickReadSystem() = default;
    virtual std::uint32_t OwnProcessId() = 0;
    // Full image path of a process, or empty when it cannot be queried.
    virtual std::u16string ProcessPath(std::uint32_t processId) = 0;
    virtual bool IsProcessElevated(std::uint32_t processId) = 0;
    // Asks an in-context build of result.ProcessId; true when it reported strings.
    virtual bool ReadInApp(TPickPoint point, const TPickDecoder& decoder, TPickResult& result) = 0;
    virtual void ReadWindowText(TPickPoint point, const TPickDecoder& decoder, TPickResult& result) = 0;
};

constexpr int PickMaxAncestors = 5;
constexpr std::size_t PickMaxWindowText = 4096;

std::unique_ptr<TPickResult> ReadPick(TPickKind kind, TPickPoint point, bool other, TPickElementSource& source,
                                      TPickReadSystem& system, const TPickCharsTable& chars);

// The five texts of one element, in the reader's order, with the WPF access-key rule.
void AddElementStrings(TPickElement& element, const TPickDecoder& decoder, TPickResult& result);

// One element of reveal's UI Automation search, read as a pick reads the element at a point: its
// five texts with the WPF rule, its own text and its rectangle. Its ancestors are elements of the
// same search, so none is walked here.
TRevealElement RevealElementOf(TPickElement& element, const TPickDecoder& decoder);

// Turns an accepted in-context reply into strings; true when it gave at least one, in which case
// the result's Rect becomes the reported rectangle.
bool AddInAppReply(std::span<const std::uint8_t> reply, const TPickDecoder& decoder, TPickResult& result);

// The last step of the window-text source, once the text has been read.
void AddWindowText(std::u16string_view text, TPickRect windowRect, const TPickDecoder& decoder, TPickResult& result);
