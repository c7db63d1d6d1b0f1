"""The real picker (with the test-only WebView2 runtime) and the setup window on a display at 144 dpi
(150 %, the runner's "scaled-144" screen): the frame's band, the notice, the editor window's size
and the setup window's width scale, and the texts of the notice, the destination question and the
setup window are not cut off."""
import os
from collections import Counter

# Before the first session: every program of this test runs on that screen, in its own prefix.
os.environ['TAGGLEAN_SCREEN'] = 'scaled-144'

from capture_support import SampleApp, build_dir  # noqa: E402
from editor_support import EDITOR_CLASS, TestRuntimeFolder, write_settings  # noqa: E402
from picker_support import (DIALOG_CLASS, HIGHLIGHT_CLASS, NOTICE_CLASS, Picker, answer_question,  # noqa: E402
                            ctrl_click, settings_file)
from winetest import Session, wait_until  # noqa: E402

BUILD = build_dir()
DPI = 144
VIOLET = (124, 58, 237)  # the frame around a text with a string id
NOTICE_BACKGROUND = (243, 242, 248)
SETUP_FORM_CLASS = 'TTaggleanSetupForm'
WM_COMMAND, IDCANCEL = 0x0111, 2


def scaled(length):
    """MulDiv(length, DPI, 96): rounded to the nearest pixel, halves away from zero."""
    return (length * DPI + 48) // 96


def ink(pixels, background):
    """(x, y) of the pixels that differ clearly from the background: drawn text."""
    return [(x, y) for y, row in enumerate(pixels) for x, pixel in enumerate(row)
            if max(abs(a - b) for a, b in zip(pixel, background)) > 60]


def cut_off_texts(session, tool, window_class, title=None):
    """What is cut off of the texts of a window's controls: a control outside the window's client
    area, or a label that draws nothing or whose last line is clipped by its bottom edge."""
    controls = tool.controls(window_class, title)
    assert controls, f'{window_class} shows controls with texts'
    cut = []
    for name, rect, inside, text in controls:
        if not inside:
            cut.append(f'{name} {rect} outside the window: {text}')
        if name.lower() != 'static':
            continue
        pixels = session.pixels(rect)
        background = Counter(p for row in pixels for p in row).most_common(1)[0][0]
        rows = [0] * len(pixels)
        for _, y in ink(pixels, background):
            rows[y] += 1
        inked = sorted(n for n in rows if n)
        # A line clipped at the bottom edge leaves the stems of most letters in the last row; a line
        # that fits may reach it only with a few descenders.
        if not inked or rows[-1] * 2 > inked[len(inked) // 2]:
            cut.append(f'{name} {rect} clipped: {text}')
    return cut


def one_monitor_at_144(picker):
    monitors = picker.tool.monitors()
    print('monitors:', monitors)
    assert len(monitors) == 1 and monitors[0][2] == DPI, monitors
    return monitors[0][1]


def frame_band_scales(session, picker, app):
    band = scaled(3)
    element = app.rects['open']
    expected = (1, element[0] - band, element[1] - band, element[2] + band, element[3] + band)
    session.keydown('ctrl')
    try:
        session.xdotool('mousemove', *app.center('open'))
        wait_until(lambda: picker.tool.rect(HIGHLIGHT_CLASS) == expected, timeout=10,
                   what=f'the frame {expected}; it is at {picker.tool.rect(HIGHLIGHT_CLASS)}')
        # Painted as wide as it lies outside the element: the band's columns are violet, the next isn't.
        middle = (element[1] + element[3]) // 2
        row = wait_until(lambda: (r := session.pixels((expected[1], middle, expected[1] + band + 1, middle + 1))[0])
                         and r[0] == VIOLET and r, timeout=10, what='the frame painted')
        assert row[:band] == [VIOLET] * band and row[band] != VIOLET, row
    finally:
        session.xdotool('keyup', 'ctrl')
    picker.wait_hidden(HIGHLIGHT_CLASS)


def notice_scales_and_fits(session, picker, app):
    ctrl_click(session, app.center('cancel'))
    picker.wait_shown(NOTICE_CLASS)
    client = picker.tool.client(NOTICE_CLASS)
    assert client[2] - client[0] == scaled(340 + 2 * 10), client
    # The text lies inside the margins on every side: none of it is cut off at the notice's edges.
    drawn = ink(session.pixels(client), NOTICE_BACKGROUND)
    assert drawn, 'the notice shows its text'
    margin = scaled(10) - 2
    width, height = client[2] - client[0], client[3] - client[1]
    xs, ys = [x for x, _ in drawn], [y for _, y in drawn]
    assert min(xs) >= margin and min(ys) >= margin and max(xs) < width - margin and max(ys) < height - margin, \
        ('text inside the margins', (min(xs), min(ys), max(xs), max(ys)), (width, height))
    print('notice client area:', client, 'text within', (min(xs), min(ys), max(xs), max(ys)))


def question_fits_then_editor_scales(session, picker, app, work):
    ctrl_click(session, app.center('open'))
    wait_until(lambda: (r := picker.tool.rect(DIALOG_CLASS)) and r[0] == 1, timeout=20, what='the destination question')
    _, *dialog = picker.tool.rect(DIALOG_CLASS)
    print('destination question:', dialog)
    assert not (cut := cut_off_texts(session, picker.tool, DIALOG_CLASS)), cut
    answer_question(session, picker.tool, ['Return'])  # the first choice: Varnoden Cloud, in the editor window
    _, *bounds = picker.wait_shown(EDITOR_CLASS, timeout=20)
    print('editor window:', bounds)
    size = (bounds[2] - bounds[0], bounds[3] - bounds[1])
    assert size == (scaled(440), min(scaled(640), work[3] - work[1])), size


def setup_window_scales():
    """The setup window of the 32-bit build (the setup is built there), shown and cancelled."""
    setup = BUILD / 'TaggleanSetup.exe'
    if not setup.exists():
        print('setup window: not in this build')
        return
    with Session() as session:
        from picker_support import WindowTool
        tool = WindowTool(session, BUILD)
        process = session.start(setup)
        wait_until(lambda: (r := tool.rect(SETUP_FORM_CLASS)) and r[0] == 1, timeout=60, what='the setup window')
        client = tool.client(SETUP_FORM_CLASS)
        print('setup window client area:', client)
        assert client[2] - client[0] == scaled(460), client
        assert not (cut := cut_off_texts(session, tool, SETUP_FORM_CLASS)), cut
        tool.post(SETUP_FORM_CLASS, WM_COMMAND, IDCANCEL)  # Cancel
        assert process.wait(timeout=30) == 0


def main():
    with Session() as session:
        settings = settings_file(session)
        runtime = TestRuntimeFolder(BUILD, name='scaled-e2e')
        app = SampleApp(session, BUILD, '--at', 100, 100)
        write_settings(settings, app.exe_path, destination='')
        try:
            picker = Picker(session, BUILD, exe=runtime.exe)
            work = one_monitor_at_144(picker)
            frame_band_scales(session, picker, app)
            notice_scales_and_fits(session, picker, app)
            question_fits_then_editor_scales(session, picker, app, work)
            assert picker.close() == 0
        finally:
            settings.unlink(missing_ok=True)
    setup_window_scales()


if __name__ == '__main__':
    main()
