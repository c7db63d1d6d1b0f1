#include "WindowElementSource.h"

#include <windows.h>

#include "PickRead.h"
#include "Win32Check.h"
#include "WindowText.h"

namespace {

// What UI Automation would call the control kinds of the standard window classes.
std::u16string ControlTypeOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    struct Kind {
        const wchar_t* className;
        const char16_t* controlType;
    } kinds[] = {{L"Button", u"button"}, {L"Static", u"text"}, {L"Edit", u"edit"}, {L"ComboBox", u"combo box"},
                 {L"ListBox", u"list"}, {L"SysListView32", u"list"}, {L"SysTreeView32", u"tree"}};
    for (const auto& kind : kinds)
        if (lstrcmpiW(name, kind.className) == 0) return kind.controlType;
    return GetParent(window) ? u"pane" : u"window";
}

class TWindowElement : public TPickElement {
public:
    // Each element of the walk keeps its window's raw text in *texts when its name is read.
    TWindowElement(HWND window, TWindowElementSource::TReadTexts* texts) : FWindow(window), FTexts(texts) {}

    std::uint32_t ProcessId() override {
        DWORD processId = 0;
        if (!IsWindow(FWindow) || !GetWindowThreadProcessId(FWindow, &processId))
            throw EPickCallFailed(UIA_E_ELEMENTNOTAVAILABLE_CODE, SystemMessage(ERROR_INVALID_WINDOW_HANDLE));
        return processId;
    }

    std::u16string GetString(TPickProperty property) override {
        switch (property) {
        case PickNameProperty: {
            std::wstring text;
            // One message: the name is read for every element of the walk.
            auto outcome = ReadWindowTextInOneMessage(FWindow, PickMaxWindowText, text);
            if (outcome == TWindowTextOutcome::TimedOut) throw EPickTimeout();
            if (outcome == TWindowTextOutcome::Read) FTexts->emplace_back(FWindow, text);
            // As UI Automation names a Win32 control: without the access-key marker.
            return TPickDecoder::RemoveAccessKey(FromWide(text), u'&');
        }
        case PickFrameworkIdProperty:
            return u"Win32";
        case PickLocalizedControlTypeProperty:
            return ControlTypeOf(FWindow);
        default:
            return {};
        }
    }

    TPickRect GetRect() override {
        RECT rect{};
        if (!GetWindowRect(FWindow, &rect)) return {};
        return {rect.left, rect.top, rect.right, rect.bottom};
    }

    std::unique_ptr<TPickElement> Parent() override {
        HWND parent = GetAncestor(FWindow, GA_PARENT);
        if (!parent || parent == GetDesktopWindow()) return nullptr;
        return std::make_unique<TWindowElement>(parent, FTexts);
    }

private:
    HWND FWindow;
    TWindowElementSource::TReadTexts* FTexts;
};

}  // namespace

std::unique_ptr<TPickElement> TWindowElementSource::ElementFromPoint(TPickPoint point) {
    HWND window = DeepestWindowAt({point.X, point.Y});
    FReadTexts.clear();
    if (!window) return nullptr;
    return std::make_unique<TWindowElement>(window, &FReadTexts);
}

const std::wstring* TWindowElementSource::ReadText(HWND window) const {
    // The latest reading of the window, should a name be read twice.
    for (auto read = FReadTexts.rbegin(); read != FReadTexts.rend(); ++read)
        if (read->first == window) return &read->second;
    return nullptr;
}
