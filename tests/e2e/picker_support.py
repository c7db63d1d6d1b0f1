"""The real picker under Wine, for end-to-end tests and the demo: where its settings live, how to
start and stop it, and how to read its windows with the window tool."""
import json
import pathlib
import subprocess
import time

from winetest import wait_until

NOTICE_CLASS = 'TaggleanNotice'
HIGHLIGHT_CLASS = 'TaggleanHighlight'
MAIN_CLASS = 'TPickMainForm'
WM_CLOSE, WM_COMMAND, WM_HOTKEY = 0x0010, 0x0111, 0x0312
CMD_PICKING, CMD_CTRL, CMD_CTRL_ALT, CMD_START, CMD_QUIT = 100, 107, 108, 109, 110
DIALOG_CLASS = '#32770'  # the system's dialog class: the destination question is a task dialog
DESKTOP_TAG = '56524E50'


def windows_path(path):
    """A Linux path as a Wine program sees it."""
    return 'Z:' + str(path).replace('/', '\\')


class StandInRecord:
    """The desktop stand-in's record file: the projects it opened and the payloads it took."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        return self.path.read_text(encoding='utf-8').splitlines() if self.path.exists() else []

    def opened(self):
        return [line[len('opened '):] for line in self.lines() if line.startswith('opened ')]

    def payloads(self):
        prefix = f'payload {DESKTOP_TAG} '
        return [json.loads(line[len(prefix):]) for line in self.lines() if line.startswith(prefix)]


def answer_question(session, tool, keys):
    """Waits for the destination question, gives it the keyboard as a user's click would, presses
    keys and waits until it is gone."""
    _, left, top, right, _ = wait_until(lambda: (r := tool.rect(DIALOG_CLASS)) and r[0] == 1 and r,
                                        timeout=20, what='the destination question')
    session.xdotool('mousemove', (left + right) // 2, top + 34)  # its main instruction
    session.xdotool('click', 1)
    time.sleep(0.5)
    for key in keys:
        session.xdotool('key', key)
        time.sleep(0.3)
    wait_until(lambda: (r := tool.rect(DIALOG_CLASS)) is None or r[0] == 0, timeout=15,
               what='the question closed')


def menu_keys(session, tool, keys, menu_class='#32768'):
    """Presses keys in the popup menu on the screen, once it shows. The picker's menus belong to
    its hidden main window, which Wine cannot give the X keyboard focus under a window manager, so
    the keys would reach the window focused before; the menu's own X window takes them instead, as
    Windows gives them to the menu."""
    _, left, top, right, bottom = wait_until(lambda: (r := tool.rect(menu_class)) and r[0] == 1 and r,
                                             timeout=20, what='the menu')
    def menu_window():
        for window in session.xdotool('search', '--onlyvisible', '--name', '^$').split():
            shape = dict(line.split('=', 1) for line in
                         session.xdotool('getwindowgeometry', '--shell', window).splitlines())
            if (int(shape['X']), int(shape['Y']), int(shape['WIDTH']), int(shape['HEIGHT'])) == \
                    (left, top, right - left, bottom - top):
                return window
        return None
    session.xdotool('windowfocus', '--sync', wait_until(menu_window, timeout=10, what='the menu window'))
    for key in keys:
        session.xdotool('key', key)


def settings_file(session):
    """%APPDATA%\\Varnoden\\Tagglean.json of the prefix, as a Linux path."""
    out = session.wine('cmd', '/c', 'echo %APPDATA%').stdout.strip()
    drive, rest = out.split(':', 1)
    prefix = pathlib.Path(session.env['WINEPREFIX'])
    folder = prefix / f'drive_{drive.lower()}' / rest.strip('\\').replace('\\', '/')
    return folder / 'Varnoden' / 'Tagglean.json'


def read_settings(path):
    raw = path.read_bytes()
    assert raw.startswith(b'\xef\xbb\xbf'), 'the settings file starts with a byte-order mark'
    return json.loads(raw[3:].decode('utf-8'))


class WindowTool:
    def __init__(self, session, build):
        self.session = session
        self.exe = build / 'testapps' / 'WindowTool.exe'

    def run(self, *args):
        return self.session.run(self.exe, *args, timeout=30)

    def rect(self, window_class):
        """(visible, left, top, right, bottom) of the first window of that class, or None."""
        out = self.run('rect', window_class).stdout.split()
        return tuple(int(n) for n in out) if len(out) == 5 else None

    def text(self, window_class):
        """The text of the first window of that class, or None when there is none."""
        completed = self.run('text', window_class)
        return completed.stdout if completed.returncode == 0 else None

    def client(self, window_class):
        """(left, top, right, bottom) of the client area on screen of that window, or None."""
        out = self.run('client', window_class).stdout.split()
        return tuple(int(n) for n in out) if len(out) == 4 else None

    def monitors(self):
        """[(monitor, work area, dpi)] in the system's order, each rectangle (left, top, right, bottom)."""
        found = []
        for line in self.run('monitors').stdout.splitlines():
            monitor, work, dpi = line.split('|')
            found.append((tuple(map(int, monitor.split())), tuple(map(int, work.split())), int(dpi)))
        return found

    def controls(self, window_class, title=None):
        """[(class, (left, top, right, bottom) of its client area, inside the window's client area,
        text)] of the window's visible child controls that show a text."""
        found = []
        for line in self.run('controls', window_class, *([title] if title else [])).stdout.splitlines():
            name, rect, inside, text = line.split('|', 3)
            found.append((name, tuple(map(int, rect.split())), inside == '1', text))
        return found

    def post(self, window_class, message, wparam=0, lparam=0):
        return self.run('post', window_class, message, wparam, lparam).returncode == 0

    def close(self, image):
        return self.run('close', image).returncode == 0

    def count(self, image):
        return int(self.run('count', image).stdout.strip() or 0)


class Picker:
    """Tagglean.exe started in the session; waits until its main window exists. exe: another copy
    of the program; env: more environment for it and for what it starts."""

    def __init__(self, session, build, exe=None, env=None, seconds=120):
        self.session = session
        self.tool = WindowTool(session, build)
        self.process = session.start(exe or build / 'Tagglean.exe', env=env, seconds=seconds)
        wait_until(lambda: self.tool.rect(MAIN_CLASS), timeout=60, what='the picker main window')

    def command(self, command):
        assert self.tool.post(MAIN_CLASS, WM_COMMAND, command), 'the picker window takes commands'

    def wait_shown(self, window_class, timeout=10):
        return wait_until(lambda: (r := self.tool.rect(window_class)) and r[0] == 1 and r,
                          timeout=timeout, what=f'{window_class} shown')

    def wait_hidden(self, window_class, timeout=10):
        return wait_until(lambda: (r := self.tool.rect(window_class)) is None or r[0] == 0,
                          timeout=timeout, what=f'{window_class} hidden')

    def close(self, timeout=15):
        """Closes the picker as the setup does; returns its exit code."""
        self.tool.close('Tagglean.exe')
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError('the picker did not end after WM_CLOSE')


def ctrl_click(session, point):
    """A pick as the user makes it: the mouse onto the point, then a click with Ctrl held."""
    session.xdotool('mousemove', *point)
    time.sleep(0.3)
    session.xdotool('keydown', 'ctrl')
    try:
        session.xdotool('click', 1)
    finally:
        session.xdotool('keyup', 'ctrl')
