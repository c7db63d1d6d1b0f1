"""The real picker under Wine, for end-to-end tests and the demo: where its settings live, how to
start and stop it, and how to read its windows with the window tool."""
import json
import pathlib
import subprocess

from winetest import wait_until

NOTICE_CLASS = 'TaggleanNotice'
HIGHLIGHT_CLASS = 'TaggleanHighlight'
MAIN_CLASS = 'TPickMainForm'
WM_CLOSE, WM_COMMAND, WM_HOTKEY = 0x0010, 0x0111, 0x0312
CMD_PICKING, CMD_CTRL, CMD_CTRL_ALT, CMD_START, CMD_QUIT = 100, 107, 108, 109, 110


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

    def post(self, window_class, message, wparam=0, lparam=0):
        return self.run('post', window_class, message, wparam, lparam).returncode == 0

    def close(self, image):
        return self.run('close', image).returncode == 0

    def count(self, image):
        return int(self.run('count', image).stdout.strip() or 0)


class Picker:
    """Tagglean.exe started in the session; waits until its main window exists."""

    def __init__(self, session, build, exe=None):
        self.session = session
        self.tool = WindowTool(session, build)
        self.process = session.start(exe or build / 'Tagglean.exe')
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
