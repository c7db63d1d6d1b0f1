"""The real picker on two monitors side by side (the runner's "two-monitors" screen), with the
test-only WebView2 runtime: the frame follows an element that straddles the monitors' boundary,
and picks on the second monitor put the notice, the editor window and the browser window's first
bounds on that monitor, inside its work area."""
import os

# Before the first session: every program of this test runs on that screen, in its own prefix.
os.environ['TAGGLEAN_SCREEN'] = 'two-monitors'

from capture_support import SampleApp, build_dir  # noqa: E402
from editor_support import BROWSER_CLASS, EDITOR_CLASS, TestRuntimeFolder, write_settings  # noqa: E402
from picker_support import (HIGHLIGHT_CLASS, NOTICE_CLASS, Picker, ctrl_click, settings_file,  # noqa: E402
                            windows_path)
from winetest import Session, wait_until  # noqa: E402

BUILD = build_dir()
BASE = 'https://cloud.varnoden.com/translate'
BAND = 3  # the frame's band at 96 dpi
SAMPLE_CLASS = 'TaggleanSampleApp'


def inside(rect, area):
    return area[0] <= rect[0] and area[1] <= rect[1] and rect[2] <= area[2] and rect[3] <= area[3]


def monitors_side_by_side(picker):
    """What Wine reports: two monitors at 96 dpi, the second right of the first and not at the origin."""
    monitors = picker.tool.monitors()
    print('monitors:', monitors)
    assert len(monitors) == 2, monitors
    (first, _, first_dpi), (second, second_work, second_dpi) = monitors
    assert first[:2] == (0, 0) and second[0] == first[2] and second[1] == 0, monitors
    assert first_dpi == second_dpi == 96, monitors
    return first, second, second_work


def straddle(session, tool, app, boundary):
    """Once shown, the window is moved across the boundary as a user drags it (a window manager
    would put a new window wholly on one monitor). The control rectangles move along."""
    window = wait_until(lambda: session.find_windows('^Tagglean Sample$'), timeout=10, what='the sample window')[0]
    printed = app.rects['main']
    session.xdotool('windowmove', window, boundary - 150, printed[1])
    _, left, top, right, _ = wait_until(lambda: (r := tool.rect(SAMPLE_CLASS)) and r[1] < boundary < r[3] and r,
                                        timeout=10, what=f'the sample window across x {boundary}')
    dx, dy = left - printed[0], top - printed[1]
    app.rects = {name: [r[0] + dx, r[1] + dy, r[2] + dx, r[3] + dy] for name, r in app.rects.items()}


def move(session, x, y):
    """The mouse onto the point, from a pixel away: a move to where it already is reaches nobody."""
    session.xdotool('mousemove', x - 1, y)
    session.xdotool('mousemove', x, y)


def frame_follows_across(session, picker, app, boundary):
    """With Ctrl held, the frame sits around the element on both sides of the boundary, and moves
    with the mouse from an element on one monitor to one on the other."""
    name = app.rects['name']
    assert name[0] < boundary < name[2], ('the element straddles the boundary', name, boundary)
    middle = (name[1] + name[3]) // 2
    expected = lambda r: (1, r[0] - BAND, r[1] - BAND, r[2] + BAND, r[3] + BAND)  # noqa: E731

    session.keydown('ctrl')
    try:
        for x in (boundary - 20, boundary + 20):
            move(session, x, middle)
            wait_until(lambda: picker.tool.rect(HIGHLIGHT_CLASS) == expected(name), timeout=10,
                       what=f'the frame around {name} with the mouse at x {x}; it is at {picker.tool.rect(HIGHLIGHT_CLASS)}')
        for element in ('open', 'three'):  # the first monitor, then the second
            move(session, *app.center(element))
            wait_until(lambda: picker.tool.rect(HIGHLIGHT_CLASS) == expected(app.rects[element]), timeout=10,
                       what=f'the frame around {element}; it is at {picker.tool.rect(HIGHLIGHT_CLASS)}')
    finally:
        session.xdotool('keyup', 'ctrl')
    picker.wait_hidden(HIGHLIGHT_CLASS)


def notice_on_second(session, picker, app, second_work):
    """A click in the bottom-right corner of the second monitor: the notice goes above the point and
    ends at the second monitor's right edge."""
    left, top, right, bottom = app.rects['main']
    point = (right - 12, bottom - 12)
    assert point[1] + 20 + 40 > second_work[3], 'low enough that the notice must go above the point'
    ctrl_click(session, point)
    _, n_left, n_top, n_right, n_bottom = picker.wait_shown(NOTICE_CLASS)
    assert inside((n_left, n_top, n_right, n_bottom), second_work), ((n_left, n_top, n_right, n_bottom), second_work)
    assert n_bottom == point[1] - 8, ('above the point', n_bottom, point)
    assert n_right == second_work[2], ('at the right edge', n_right, second_work)


def editor_and_browser_on_second(session, picker, runtime, app, second_work):
    ctrl_click(session, app.center('open'))
    editor = runtime.wait_webview(EDITOR_CLASS)
    picker.wait_shown(EDITOR_CLASS)
    _, *bounds = wait_until(lambda: (r := picker.tool.rect(EDITOR_CLASS)) and inside(r[1:], second_work) and r,
                            timeout=10, what=f'the editor window on the second monitor; it is at '
                                             f'{picker.tool.rect(EDITOR_CLASS)}, the monitor at {second_work}')
    print('editor window:', bounds)
    assert (bounds[2] - bounds[0], bounds[3] - bounds[1]) == (440, 640), bounds

    # The cursor is still on the second monitor: the browser window covers the middle of its work area.
    assert runtime.page_new_window(session, editor, f'{BASE}/projects/G-1')
    runtime.wait_webview(BROWSER_CLASS)
    _, *bounds = picker.wait_shown(BROWSER_CLASS)
    print('browser window:', bounds)
    w_left, w_top, w_right, w_bottom = second_work
    width, height = w_right - w_left, w_bottom - w_top
    left, top = w_left + width // 8, w_top + height // 8
    assert bounds == [left, top, left + width * 3 // 4, top + height * 3 // 4], (bounds, second_work)


def main():
    with Session() as session:
        settings = settings_file(session)
        runtime = TestRuntimeFolder(BUILD, name='two-monitors-e2e')
        write_settings(settings, windows_path(BUILD / 'testapps' / 'SampleApp' / 'SampleApp.exe'))
        try:
            picker = Picker(session, BUILD, exe=runtime.exe)
            first, second, second_work = monitors_side_by_side(picker)
            straddling = SampleApp(session, BUILD, '--at', 1130, 100)
            straddle(session, picker.tool, straddling, second[0])
            # The other application lies wholly on the second monitor, in its bottom-right corner.
            app = SampleApp(session, BUILD, '--at', second_work[2] - 500, second_work[3] - 320)
            assert inside(app.rects['main'], second_work), app.rects['main']
            frame_follows_across(session, picker, straddling, second[0])
            notice_on_second(session, picker, app, second_work)
            editor_and_browser_on_second(session, picker, runtime, app, second_work)
            assert picker.close() == 0
        finally:
            settings.unlink(missing_ok=True)


if __name__ == '__main__':
    main()
