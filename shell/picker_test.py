"""The real picker under Wine against the sample in-context application: first start, picking on
and off with the hotkey, frame and notice from real moves and clicks, the modifier setting through
the tray menu's command, and WM_CLOSE. Tray menu items are driven by posting their commands to the
picker's window, since clicking the notification area is impractical under Wine."""
from capture_support import SampleApp, build_dir
from picker_support import (CMD_CTRL, CMD_CTRL_ALT, HIGHLIGHT_CLASS, MENU_CLASS, NOTICE_CLASS, TRAY_WINDOW, Picker,
                            press_keys, read_settings, settings_file)
from winetest import Session, wait_until


BUILD = build_dir()


def reaches(app, session, name, *keys):
    """Whether a click with keys on a control reaches the application."""
    mark = len(app.lines.all)
    session.click(app.center(name), *keys)
    return any(line == f'down {name}' for line in app.lines.settle(1.0)[mark:])


def press_hotkey(session, app):
    """Ctrl+Alt+P. Wine delivers the hotkey only while one of its windows has the keyboard focus, so
    the application is clicked first (its label passes the click to the main window), and the keys
    go once that click arrived."""
    mark = len(app.lines.all)
    session.click(app.center('name'))
    app.lines.wait_for('down ', start=mark, timeout=10)
    session.xdotool('key', 'ctrl+alt+p')


def main():
    with Session() as session:
        settings = settings_file(session)
        settings.unlink(missing_ok=True)
        app = SampleApp(session, BUILD, '--at', 100, 100)
        picker = Picker(session, BUILD)

        # First start: the welcome was shown (as a balloon) and remembered.
        wait_until(lambda: settings.exists(), timeout=20, what='the settings file')
        assert read_settings(settings)['welcomed'] is True

        # Moving with Ctrl held over a text with an id frames it; releasing Ctrl hides the frame.
        open_rect = app.rects['open']
        session.move_mouse(app.center('cancel'))
        x, y = app.center('open')
        steps = iter(range(1000))

        def framed():
            # Moves keep coming, as a hand's do, until one of them is framed.
            session.move_mouse((x + next(steps) % 2, y))
            return (r := picker.tool.rect(HIGHLIGHT_CLASS)) and r[0] == 1 and r

        session.keydown('ctrl')
        try:
            _, left, top, right, bottom = wait_until(framed, timeout=10, what='the frame around "Open"')
        finally:
            session.xdotool('keyup', 'ctrl')
        assert left <= open_rect[0] and top <= open_rect[1] and right >= open_rect[2] and bottom >= open_rect[3], \
            ((left, top, right, bottom), open_rect)
        picker.wait_hidden(HIGHLIGHT_CLASS, timeout=5)

        # A Ctrl+click on a text without an id: the notice shows next to the click, and the sample
        # application never sees the click.
        mark = len(app.lines.all)
        point = app.center('cancel')
        session.click(point, 'ctrl')
        visible, left, top, right, bottom = picker.wait_shown(NOTICE_CLASS)
        assert (left, top) == (point[0] + 16, point[1] + 20), (left, top, point)
        assert not any(line.endswith(' cancel') for line in app.lines.settle(1.0)[mark:]), app.lines.all[mark:]

        # A text with two ids offers its strings in a popup menu next to the click; Escape closes it.
        session.click(app.center('several'), 'ctrl')
        _, left, top, right, bottom = picker.wait_shown(MENU_CLASS)
        assert right - left > 0 and bottom - top > 0
        press_keys(session, picker.tool, MENU_CLASS, ['Escape'])
        picker.wait_hidden(MENU_CLASS, timeout=5)

        # Ctrl+Alt+P turns picking off: a Ctrl+click then reaches the application, with its
        # button-up. The hotkey takes effect once the picker has handled it, so Ctrl+clicks are
        # tried until one reaches the application (those before are picks, and only show notices).
        press_hotkey(session, app)
        mark = len(app.lines.all)
        wait_until(lambda: reaches(app, session, 'cancel', 'ctrl'), timeout=20, what='picking off')
        app.lines.wait_for('up cancel', start=mark, timeout=10)
        # Ctrl+Alt+P again turns it on: a Ctrl+click on two strings offers them again, and a
        # Ctrl+click no longer reaches the application.
        press_hotkey(session, app)

        def strings_offered():
            session.click(app.center('several'), 'ctrl')
            try:
                return picker.wait_shown(MENU_CLASS, timeout=3)
            except AssertionError:
                return None
        wait_until(strings_offered, timeout=30, what='picking on again')
        press_keys(session, picker.tool, MENU_CLASS, ['Escape'])
        picker.wait_hidden(MENU_CLASS, timeout=5)
        assert not reaches(app, session, 'cancel', 'ctrl'), 'picking is on again'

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
