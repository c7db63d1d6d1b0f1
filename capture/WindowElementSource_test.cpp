#include "WindowElementSource.h"

#include <gtest/gtest.h>

#include <map>

#include "HiddenId.h"
#include "PickDecoder.h"
#include "WideText.h"

namespace {

// The reader decodes the window's raw text the element's name was read from: taking the access key
// out first joins an id's run with the stray digit after the marker, and the id is lost.
TEST(WindowElementSource, KeepsTheRawTextTheNameWasReadFrom) {
    const std::u16string id = THiddenId().Encode(7);
    const std::u16string raw = u"Open" + id + u"&" + id.substr(0, 1);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", ToWide(raw).c_str(), WS_POPUP | WS_VISIBLE, 200, 200, 200,
                                  40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    TWindowElementSource source;
    auto element = source.ElementFromPoint({205, 205});
    ASSERT_TRUE(element);
    EXPECT_EQ(source.ReadText(window), nullptr);

    const std::u16string name = element->GetString(PickNameProperty);
    ASSERT_NE(source.ReadText(window), nullptr);
    EXPECT_EQ(FromWide(*source.ReadText(window)), raw);
    TPickDecoder decoder(DefaultZeroWidthCharacters);
    std::vector<TPickString> fromName, fromRaw;
    EXPECT_EQ(decoder.Add(name, psName, fromName), 0);
    ASSERT_EQ(decoder.Add(raw, psWindowText, fromRaw, u'&'), 1);
    EXPECT_EQ(fromRaw[0].Id, 7);

    // A new point forgets the old text.
    DestroyWindow(window);
    source.ElementFromPoint({205, 205});
    EXPECT_EQ(source.ReadText(window), nullptr);
}

// Each name of the walk is one round trip to the application: WM_GETTEXT alone, no length first.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* counts = reinterpret_cast<std::map<UINT, int>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (counts && (message == WM_GETTEXT || message == WM_GETTEXTLENGTH)) ++(*counts)[message];
    return DefWindowProcW(window, message, wParam, lParam);
}

// A label that hit tests pass through: the window under the point is then its parent, whose text the
// walk has already read as the first ancestor's name, with the one message the reader sends it.
TEST(WindowElementSource, ReadsEachNameInOneMessageAndKeepsItsWindowsText) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.lpszClassName = L"TaggleanCountingText";
    RegisterClassW(&windowClass);
    HWND parent = CreateWindowExW(WS_EX_TOPMOST, L"TaggleanCountingText", L"Counted", WS_POPUP | WS_VISIBLE, 200, 200,
                                  300, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent);
    std::map<UINT, int> counts;
    SetWindowLongPtrW(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&counts));
    HWND label = CreateWindowExW(0, L"STATIC", L"La&bel", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, parent, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(label);
    TWindowElementSource source;
    auto element = source.ElementFromPoint({215, 215});
    ASSERT_TRUE(element);
    EXPECT_EQ(element->GetString(PickNameProperty), u"Label");
    auto ancestor = element->Parent();
    ASSERT_TRUE(ancestor);
    EXPECT_EQ(ancestor->GetString(PickNameProperty), u"Counted");
    EXPECT_EQ(counts, (std::map<UINT, int>{{WM_GETTEXT, 1}}));
    ASSERT_NE(source.ReadText(label), nullptr);
    EXPECT_EQ(*source.ReadText(label), L"La&bel");
    ASSERT_NE(source.ReadText(parent), nullptr);
    EXPECT_EQ(*source.ReadText(parent), L"Counted");
    EXPECT_EQ(source.ReadText(GetDesktopWindow()), nullptr);
    DestroyWindow(parent);
}

}  // namespace
