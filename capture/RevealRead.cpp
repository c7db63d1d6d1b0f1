// Reveal's read on the reader thread: every text of one top-level window, from the same sources a
// pick reads (UI Automation, the window texts of its child windows, and the in-context
// application's report), within the same time-outs. Nothing of the application's memory is read.
#include <algorithm>
#include <chrono>
#include <vector>

#include "InContextRecord.h"
#include "PickRead.h"
#include "PickTextReader.h"
#include "RevealElements.h"
#include "Utf.h"
#include "WideText.h"
#include "WindowText.h"

namespace {

using Clock = std::chrono::steady_clock;

// Drawn texts without a window are searched for on a grid of points in the client area, this far
// apart in pixels (about a line of text, and a short word). The search asks at most so many
// points, so that a reveal finds the same texts however busy the machine, and gives up after two
// seconds when the application answers slowly (picks wait behind it on the reader thread).
constexpr std::int32_t GridStepX = 32;
constexpr std::int32_t GridStepY = 16;
constexpr int GridMaxAsks = 300;
constexpr auto GridBudget = std::chrono::milliseconds(2000);

TPickRect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

BOOL CALLBACK CollectChild(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// The caption of the window itself: the strip above its client area, empty when it has none.
TPickRect CaptionRect(HWND root) {
    RECT window{}, client{};
    if (!GetWindowRect(root, &window) || !GetClientRect(root, &client)) return {};
    POINT origin{0, 0};
    ClientToScreen(root, &origin);
    return {window.left, window.top, window.right, origin.y};
}

TPickRect ClientRect(HWND root) {
    RECT client{};
    GetClientRect(root, &client);
    POINT origin{0, 0};
    ClientToScreen(root, &origin);
    return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

std::u16string JoinCleaned(const std::vector<std::u16string>& texts) {
    std::u16string joined;
    for (const auto& text : texts) {
        std::u16string cleaned = TPickDecoder::Clean(TPickDecoder::RemoveAccessKey(text, u'&'));
        if (cleaned.empty()) continue;
        if (!joined.empty()) joined += u' ';
        joined += cleaned;
    }
    return joined;
}

}  // namespace

std::unique_ptr<TPickResult> TPickTextReader::Reveal(std::uint64_t handle, TPickPoint point) {
    auto result = std::make_unique<TPickResult>(pkReveal, point, false);
    try {
        RevealSteps(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle)), *result);
    } catch (const EError& error) {
        result->Reason = prError;
        result->Message = error.Message();
    } catch (const std::exception& error) {
        result->Reason = prError;
        result->Message = Utf8ToUtf16(error.what());
    }
    return result;
}

void TPickTextReader::RevealSteps(HWND root, TPickResult& result) {
    DWORD processId = 0;
    if (!root || !IsWindow(root) || !GetWindowThreadProcessId(root, &processId)) {
        result.Reason = prNothing;
        return;
    }
    result.ProcessId = processId;
    if (processId == GetCurrentProcessId()) {
        result.Reason = prOwn;
        return;
    }
    RECT windowRect{};
    GetWindowRect(root, &windowRect);
    result.Rect = FromRECT(windowRect);
    result.Revealed = TRevealList(result.Rect);
    result.Revealed.WindowHandle = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(root));
    result.ExePath = GetProcessPath(processId);
    if (::IsProcessElevated(processId)) {
        result.Reason = prElevated;
        return;
    }
    TPickDecoder decoder(FChars.GetChars(result.ExePath));
    TRevealList& list = result.Revealed;
    // A time-out of the application ends its reading; one of UI Automation's search, which may
    // only be a large window, leaves the other sources to read it. Either makes the result partial.
    bool timedOut = false;
    bool searchTimedOut = false;
    auto partial = [&] { return timedOut || searchTimedOut ? prTimeout : prNone; };

    std::vector<TPickPoint> asks;

    // UI Automation: the window's descendants with their texts and rectangles in one cached
    // request, bounded by the transaction time-out the source sets; the elements are read from
    // the cache, with no further call to the application.
    if (FAutomationSource) {
        try {
            FAutomationSource->VisitDescendants(root, [&](TPickElement& found) {
                TRevealElement element = RevealElementOf(found, decoder);
                // The application is asked where the element gave no id, as a pick there would.
                const bool ask = !element.HasId() && !element.Text.empty();
                const TPickPoint centre = Center(Intersect(element.Rect, list.Window()));
                if (list.Add(std::move(element)) && ask) asks.push_back(centre);
            });
        } catch (const EPickTimeout&) {
            searchTimedOut = true;
        } catch (const EError&) {
            // A window UI Automation cannot search still has its other sources.
        }
    }

    // The window-based source: the window's caption and each visible child window's text.
    std::vector<HWND> windows{root};
    EnumChildWindows(root, CollectChild, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
        if (!IsWindowVisible(window)) continue;
        RECT rect{};
        GetWindowRect(window, &rect);
        TRevealElement element;
        element.Rect = window == root ? CaptionRect(root) : FromRECT(rect);
        element.Source = psWindowText;
        if (element.Rect.IsEmpty()) continue;
        std::wstring text;
        // After one time-out the application is taken as hung: its other windows would only add theirs.
        // One WM_GETTEXT into a buffer of the longest text kept, as the element source reads a name:
        // a window of many texts costs one round trip a text, not two.
        if (!timedOut && ReadWindowTextInOneMessage(window, PickMaxWindowText, text) == TWindowTextOutcome::TimedOut)
            timedOut = true;
        decoder.Add(FromWide(text), psWindowText, element.Strings, u'&');
        element.Text = JoinCleaned({FromWide(text)});
        // The application is asked where the window gave no id, as a pick there would, once for
        // a place that UI Automation's element already asks about.
        const TPickPoint centre = Center(element.Rect);
        if (window != root && !element.HasId() && std::find(asks.begin(), asks.end(), centre) == asks.end())
            asks.push_back(centre);
        list.Add(std::move(element));
    }

    // The in-context application: at the centre of each window without an id, then on a grid
    // for texts it draws without a window.
    if (timedOut || !FReplyWindow || !FindInContextWindow(processId)) {
        result.Reason = partial();
        return;
    }
    // Every question to the application, at the elements and on the grid, within one budget: an
    // application that answers each just in time must not hold the reader (and the picks behind
    // it) for a question a text.
    const auto deadline = Clock::now() + GridBudget;
    auto ask = [&](TPickPoint at) {
        TPickResult one(pkClick, at, false);
        one.ProcessId = processId;
        const auto start = Clock::now();
        const bool answered = ::ReadInApp(FReplyWindow, FReplyState, at, decoder, one);
        if (!answered && Clock::now() - start >= std::chrono::milliseconds(InContextRequestTimeout)) timedOut = true;
        if (!answered) return;
        TRevealElement element;
        element.Rect = one.Rect;
        element.Strings = one.Strings();
        element.Text = JoinCleaned(ParseInContextReply(FReplyState.Reply).Texts);
        element.Source = psInApp;
        list.Add(std::move(element));
    };
    for (TPickPoint at : asks) {
        if (timedOut || Clock::now() >= deadline) break;
        ask(at);
    }
    // Two passes, the second between the points of the first, so a short budget still spans
    // the whole window rather than its top rows.
    const TPickRect client = Intersect(ClientRect(root), list.Window());
    int asked = 0;
    for (std::int32_t pass = 0; pass < 2; ++pass) {
        const std::int32_t firstX = client.Left + GridStepX / 2 + (pass == 0 ? GridStepX : 0);
        for (std::int32_t y = client.Top + GridStepY / 2; y < client.Bottom; y += GridStepY) {
            for (std::int32_t x = firstX; x < client.Right; x += 2 * GridStepX) {
                if (timedOut || asked >= GridMaxAsks || Clock::now() >= deadline) {
                    result.Reason = partial();
                    return;
                }
                if (list.Covers({x, y})) continue;
                // Only points where this very window is on top: a point over another window
                // would report that window's texts.
                if (GetAncestor(WindowFromPoint({x, y}), GA_ROOT) != root) continue;
                ++asked;
                ask({x, y});
            }
        }
    }
    result.Reason = partial();
}
