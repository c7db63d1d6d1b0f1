"""The real picker under Wine, for end-to-end tests and the demo: where its settings live, how to
start and stop it, and how to read its windows with the window tool."""
import json
import pathlib
import subprocess

from winetest import wait_until, windows_path  # noqa: F401 (windows_path: also imported from here)

NOTICE_CLASS = 'TaggleanNotice'
HIGHLIGHT_CLASS = 'TaggleanHighlight'
MAIN_CLASS = 'TPickMainForm'
WM_CLOSE, WM_COMMAND, WM_HOTKEY = 0x0010, 0x0111, 0x0312
CMD_PICKING, CMD_CTRL, CMD_CTRL_ALT, CMD_START, CMD_QUIT = 100, 107, 108, 109, 110
DIALOG_CLASS = '#32770'  # the system's dialog class: the destination question is a task dialog
MENU_CLASS = '#32768'    # the system's class of popup menus
DESKTOP_TAG = '56524E50'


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


def press_keys(session, tool, window_class, keys, focus_point=None, text=None, timeout=20):
    """Waits until a window of window_class shows, gives it the keyboard and waits until its thread
    has it, then types text and presses keys. A dialog is clicked at focus_point (a spot that does
    nothing), as a user clicks a window to type into it. A popup menu cannot be clicked so: it
    belongs to the picker's hidden main window, which Wine cannot give the X keyboard focus under a
    window manager, so the keys would reach the window focused before; the menu's own X window
    takes the focus instead, as Windows gives the keys to the menu."""
    _, left, top, right, bottom = tool.wait_shown(window_class, timeout=timeout)
    if focus_point:
        session.move_mouse(focus_point)
        session.xdotool('click', 1)
    else:
        def own_x_window():
            for window in session.xdotool('search', '--onlyvisible', '--name', '^$').split():
                shape = dict(line.split('=', 1) for line in
                             session.xdotool('getwindowgeometry', '--shell', window).splitlines())
                if (int(shape['X']), int(shape['Y']), int(shape['WIDTH']), int(shape['HEIGHT'])) == \
                        (left, top, right - left, bottom - top):
                    return window
            return None
        session.xdotool('windowfocus', '--sync', wait_until(own_x_window, timeout=10, what=f'the X window of {window_class}'))
    wait_until(lambda: tool.active(window_class), timeout=timeout, what=f'{window_class} with the keyboard')
    if text:
        session.xdotool('type', '--delay', 50, text)
    if keys:
        session.xdotool('key', *keys)


def answer_question(session, tool, keys):
    """Answers the destination question with keys, given after a click on its main instruction,
    and waits until it is gone."""
    _, left, top, right, _ = tool.wait_shown(DIALOG_CLASS, timeout=20)
    press_keys(session, tool, DIALOG_CLASS, keys, focus_point=((left + right) // 2, top + 34))
    tool.wait_hidden(DIALOG_CLASS, timeout=15)


def settings_file(session):
    """%APPDATA%\\Varnoden\\Tagglean.json of the prefix, as a Linux path."""
    out = session.wine('cmd', '/c', 'echo %APPDATA%').stdout.strip()
    drive, rest = out.split(':', 1)
    prefix = pathlib.Path(session.env['WINEPREFIX'])
    folder = prefix / f'drive_{drive.lower()}' / rest.strip('\\').replace('\\', '/')
    return folder / 'Varnoden' / 'Tagglean.json'


def write_settings_file(path, applications=None, **members):
    """A settings file at path after the welcome, with the given application records (keyed by
    Windows path) and any other members."""
    path.parent.mkdir(parents=True, exist_ok=True)
    data = {'modifier': 'ctrl', 'welcomed': True, 'applications': applications or {}, **members}
    path.write_bytes(b'\xef\xbb\xbf' + json.dumps(data, indent=2).encode('utf-8'))
    return path


def write_settings(session, applications=None, **members):
    """The prefix's settings file, written as write_settings_file does."""
    return write_settings_file(settings_file(session), applications, **members)


def read_settings(path):
    raw = path.read_bytes()
    assert raw.startswith(b'\xef\xbb\xbf'), 'the settings file starts with a byte-order mark'
    return json.loads(raw[3:].decode('utf-8'))


# Wine shows tray icons in a window of its own while any icon exists.
TRAY_WINDOW = '^Wine System Tray$'


class WindowTool:
    def __init__(self, session, build):
        self.session = session
        self.exe = build / 'testapps' / 'WindowTool.exe'

    def run(self, *args):
        completed = self.session.run(self.exe, *args, timeout=30)
        # The tool ends with 0, 1 (not found) or 2 (bad usage) and writes nothing to stderr; other
        # codes and text there come from Wine or the runner, which could not run it to its end.
        # That must not read as "no such window".
        if completed.returncode > 1 or (completed.returncode != 0 and completed.stderr.strip()):
            raise AssertionError(f'WindowTool {" ".join(map(str, args))} did not run ({completed.returncode}): '
                                 f'{completed.stderr.strip()}')
        return completed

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

    def answers(self, window_class):
        """Whether the window's thread took a sent message within 20 s."""
        return self.run('answers', window_class).returncode == 0

    def post(self, window_class, message, wparam=0, lparam=0):
        return self.run('post', window_class, message, wparam, lparam).returncode == 0

    def close(self, image):
        return self.run('close', image).returncode == 0

    def count(self, image):
        out = self.run('count', image).stdout.strip()
        # A tool that did not run must not read as "none runs".
        assert out.isdigit(), f'WindowTool count gave {out!r}'
        return int(out)

    def active(self, window_class):
        """Whether the thread of the first window of that class has the keyboard."""
        return self.run('active', window_class).stdout.strip() == '1'

    def show(self, window_class):
        """Shows the first window of that class without activating it."""
        return self.run('show', window_class).returncode == 0

    def wait_shown(self, window_class, timeout=10):
        return wait_until(lambda: (r := self.rect(window_class)) and r[0] == 1 and r,
                          timeout=timeout, what=f'{window_class} shown')

    def wait_hidden(self, window_class, timeout=10):
        return wait_until(lambda: (r := self.rect(window_class)) is None or r[0] == 0,
                          timeout=timeout, what=f'{window_class} hidden')


class Picker:
    """Tagglean.exe started in the session; waits until its main window and tray icon exist. exe:
    another copy of the program; env: more environment for it and for what it starts."""

    def __init__(self, session, build, exe=None, env=None, seconds=120):
        self.session = session
        self.tool = WindowTool(session, build)
        # The tray window of the display must be this picker's: no other icon shows before it starts.
        wait_until(lambda: not session.find_windows(TRAY_WINDOW), timeout=10, what='no tray icon before the picker')
        self.process = session.start(exe or build / 'Tagglean.exe', env=env, seconds=seconds)
        wait_until(lambda: self.tool.rect(MAIN_CLASS), timeout=60, what='the picker main window')
        # At start the main window comes first, then the tray icon, and the mouse hook last: a click
        # before it would reach the application unpicked. The main thread waits for the hook without
        # taking messages, so its window answers only from the message loop, after the hook is in,
        # or from inside the tray icon's add if explorer shows the tray before it replies (a moment,
        # shorter than WindowTool's start).
        wait_until(lambda: session.find_windows(TRAY_WINDOW), timeout=20, what='the tray icon')
        assert self.tool.answers(MAIN_CLASS), f'the picker takes messages after its start; {self.state()}'

    def command(self, command):
        assert self.tool.post(MAIN_CLASS, WM_COMMAND, command), f'the picker window takes commands; {self.state()}'

    def state(self):
        """Whether the picker still runs, or how it ended, for a failure's message."""
        code = self.process.poll()
        return 'the picker runs' if code is None else f'the picker ended with {code}'

    def wait_shown(self, window_class, timeout=10):
        return self.tool.wait_shown(window_class, timeout)

    def wait_hidden(self, window_class, timeout=10):
        return self.tool.wait_hidden(window_class, timeout)

    def close(self, timeout=15):
        """Closes the picker as the setup does; returns its exit code."""
        self.tool.close('Tagglean.exe')
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError('the picker did not end after WM_CLOSE')


def ctrl_click(session, point):
    """A pick as the user makes it: a click with Ctrl held."""
    session.click(point, 'ctrl')
