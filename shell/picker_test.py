"""The real picker under Wine against the sample in-context application: first start, picking on
and off with the hotkey, frame and notice from real moves and clicks, the modifier setting through
the tray menu's command, and WM_CLOSE. Tray menu items are driven by posting their commands to the
picker's window, since clicking the notification area is impractical under Wine."""
import time

from capture_support import SampleApp, build_dir
from picker_support import (CMD_CTRL, CMD_CTRL_ALT, HIGHLIGHT_CLASS, NOTICE_CLASS, Picker,
                            menu_keys, read_settings, settings_file)
from winetest import Session, wait_until

MENU_CLASS = '#32768'  # the system's class of popup menus
TRAY_WINDOW = '^Wine System Tray$'

BUILD = build_dir()


def hold(session, keys, action):
    for key in keys:
        session.xdotool('keydown', key)
    try:
        action()
    finally:
        for key in reversed(keys):
            session.xdotool('keyup', key)


def ctrl_click(session, point):
    session.xdotool('mousemove', *point)
    time.sleep(0.3)
    hold(session, ['ctrl'], lambda: session.xdotool('click', 1))


def main():
    with Session() as session:
        settings = settings_file(session)
        settings.unlink(missing_ok=True)
        app = SampleApp(session, BUILD, '--at', 100, 100)
        picker = Picker(session, BUILD)

        # Wine shows tray icons in a window of its own while any icon exists.
        wait_until(lambda: session.find_windows(TRAY_WINDOW), timeout=20, what='the tray icon')

        # First start: the welcome was shown (as a balloon) and remembered.
        wait_until(lambda: settings.exists(), timeout=20, what='the settings file')
        assert read_settings(settings)['welcomed'] is True

        # Moving with Ctrl held over a text with an id frames it; releasing Ctrl hides the frame.
        open_rect = app.rects['open']
        session.xdotool('mousemove', *app.center('cancel'))
        time.sleep(0.3)

        def frame_open():
            session.xdotool('mousemove', *app.center('open'))
            time.sleep(0.1)
            session.xdotool('mousemove_relative', '--', 2, 1)
            return picker.wait_shown(HIGHLIGHT_CLASS)

        shown = {}
        hold(session, ['ctrl'], lambda: shown.update(rect=frame_open()))
        _, left, top, right, bottom = shown['rect']
        assert left <= open_rect[0] and top <= open_rect[1] and right >= open_rect[2] and bottom >= open_rect[3], \
            (shown, open_rect)
        picker.wait_hidden(HIGHLIGHT_CLASS, timeout=5)

        # A Ctrl+click on a text without an id: the notice shows next to the click, and the sample
        # application never sees the click.
        mark = len(app.lines.all)
        point = app.center('cancel')
        ctrl_click(session, point)
        visible, left, top, right, bottom = picker.wait_shown(NOTICE_CLASS)
        assert (left, top) == (point[0] + 16, point[1] + 20), (left, top, point)
        assert not any(line.endswith(' cancel') for line in app.lines.settle(1.0)[mark:]), app.lines.all[mark:]

        # A text with two ids offers its strings in a popup menu next to the click; Escape closes it.
        ctrl_click(session, app.center('several'))
        _, left, top, right, bottom = picker.wait_shown(MENU_CLASS)
        assert right - left > 0 and bottom - top > 0
        menu_keys(session, picker.tool, ['Escape'])
        picker.wait_hidden(MENU_CLASS, timeout=5)

        # Ctrl+Alt+P turns picking off: the next Ctrl+click reaches the application. Wine delivers
        # the hotkey only while one of its windows has the keyboard focus.
        def hotkey():
            session.xdotool('mousemove', *app.center('name'))
            session.xdotool('click', 1)
            time.sleep(0.3)
            session.xdotool('key', 'ctrl+alt+p')
            time.sleep(1.0)

        hotkey()
        mark = len(app.lines.all)
        ctrl_click(session, app.center('cancel'))
        app.lines.wait_for('down cancel', start=mark, timeout=10)
        app.lines.wait_for('up cancel', start=mark, timeout=10)
        hotkey()
        mark = len(app.lines.all)
        ctrl_click(session, app.center('cancel'))
        assert not any(line.endswith(' cancel') for line in app.lines.settle(1.5)[mark:]), 'picking is on again'

        # The modifier setting from the menu is written at once.
        picker.command(CMD_CTRL_ALT)
        wait_until(lambda: read_settings(settings)['modifier'] == 'ctrl+alt', timeout=10, what='ctrl+alt saved')
        picker.command(CMD_CTRL)
        wait_until(lambda: read_settings(settings)['modifier'] == 'ctrl', timeout=10, what='ctrl saved')

        # WM_CLOSE, as the setup sends it, ends the picker cleanly and takes its tray icon away.
        assert picker.close() == 0
        wait_until(lambda: not session.find_windows(TRAY_WINDOW), timeout=10, what='the tray icon gone')
        print('picker end-to-end: passed')


if __name__ == '__main__':
    main()
