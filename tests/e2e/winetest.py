"""Helpers for end-to-end tests that run real Windows programs under Wine and act on them with
xdotool, the way a user would. Standard library only.

Every program is started through scripts/wine-run.sh, so it shares the project's prefix and
display. A Session ends what it started when it closes, and every wait has a bound.
"""
import os
import pathlib
import shlex
import subprocess
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
WINE_RUN = ROOT / 'scripts' / 'wine-run.sh'


def wine_environment():
    """The environment of the project's prefix and display (WINEPREFIX, DISPLAY, ...)."""
    env = dict(os.environ)
    for word in shlex.split(subprocess.check_output([str(WINE_RUN), '--env'], text=True)):
        if '=' in word and word != 'export':
            key, value = word.split('=', 1)
            env[key] = value
    return env


def windows_path(path):
    """A Linux path as a Wine program sees it."""
    return 'Z:' + str(path).replace('/', '\\')


def wait_until(predicate, timeout=10.0, interval=0.1, what='condition'):
    """Polls predicate until it returns something truthy; raises AssertionError after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f'timed out after {timeout} s waiting for {what}')
        time.sleep(interval)


def read_ppm(ppm):
    """A binary PPM ("P6", width, height and maximum, each after white space, then the pixels) as
    (width, height, the pixels' bytes, three a pixel)."""
    fields, offset = [], 0
    while len(fields) < 4:
        while ppm[offset:offset + 1].isspace():
            offset += 1
        end = offset
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[offset:end])
        offset = end
    assert fields[0] == b'P6' and fields[3] == b'255', fields
    return int(fields[1]), int(fields[2]), ppm[offset + 1:]


class Session:
    """Starts Windows programs and drives the display; use it in a with-statement."""

    def __init__(self):
        self.env = wine_environment()
        self.processes = []
        # Make sure the display and prefix exist before the first xdotool call; bounded beyond the
        # runner's own bounds for a prefix's creation (300 s) and its lock (400 s).
        subprocess.run([str(WINE_RUN), 'cmd', '/c', 'exit'], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=720)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def start(self, program, *args, seconds=120, env=None):
        """Starts a Windows program in the background; returns its subprocess.Popen."""
        run_env = dict(self.env, TAGGLEAN_RUN_SECONDS=str(seconds), **(env or {}))
        process = subprocess.Popen([str(WINE_RUN), str(program), *map(str, args)], env=run_env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.processes.append(process)
        return process

    def run(self, program, *args, timeout=120, env=None):
        """Runs a Windows program to its end; returns subprocess.CompletedProcess."""
        run_env = dict(self.env, TAGGLEAN_RUN_SECONDS=str(timeout), **(env or {}))
        return subprocess.run([str(WINE_RUN), str(program), *map(str, args)], env=run_env,
                              capture_output=True, text=True, timeout=timeout + 10)

    def wine(self, *args, timeout=60):
        """Runs a Wine tool of the prefix, such as reg or cmd."""
        return subprocess.run(['wine', *args], env=self.env, capture_output=True, text=True,
                              timeout=timeout)

    def xdotool(self, *args):
        return subprocess.run(['xdotool', *map(str, args)], env=self.env, capture_output=True,
                              text=True, timeout=30).stdout.strip()

    def click(self, point, *keys, button=1):
        """A click as a user makes it: the mouse onto the point, then the button with keys held
        (for a pick, 'ctrl', 'ctrl' and 'alt', or 'shift' and 'ctrl'). The move is done before the
        keys go down, so the click lands where it is meant to."""
        self.move_mouse(point)
        if keys:
            self.keyboard_to_wine()
        for key in keys:
            self.xdotool('keydown', key)
        try:
            self.xdotool('click', button)
        finally:
            for key in reversed(keys):
                self.xdotool('keyup', key)

    def move_mouse(self, point):
        """Moves the pointer to point and returns once it is there. xdotool's --sync waits for the
        pointer to move, so a move to where it already is would wait out xdotool's 15 s."""
        if self.mouse_location() != tuple(int(c) for c in point):
            self.xdotool('mousemove', '--sync', *point)

    def mouse_location(self):
        """The pointer's (x, y) on the display."""
        pointer = self.pointer()
        return int(pointer['X']), int(pointer['Y'])

    def pointer(self):
        """xdotool's account of the pointer: X, Y, SCREEN and the WINDOW under it."""
        return dict(line.split('=', 1) for line in self.xdotool('getmouselocation', '--shell').splitlines())

    def keydown(self, key):
        """A key held down as a user holds it: into a Wine window, as the window manager may hold the
        keyboard itself when the test begins or after a window closed."""
        self.keyboard_to_wine()
        self.xdotool('keydown', key)

    def keyboard_to_wine(self):
        """Makes sure keys reach a Wine window: when the window manager holds the keyboard itself
        (its own window, without a process id, after the focused window closed), the window under
        the mouse gets it, as a user's desktop always gives it to some window. A Wine window that
        has it keeps it (an open menu would close if it lost it)."""
        focused = self.xdotool('getwindowfocus')
        if focused.isdigit() and self.xdotool('getwindowpid', focused).isdigit():
            return
        self.xdotool('windowfocus', '--sync', self.pointer()['WINDOW'])

    def find_windows(self, name):
        """Ids of visible X windows whose title matches the regular expression name."""
        out = self.xdotool('search', '--onlyvisible', '--name', name)
        return [int(w) for w in out.split()] if out else []

    def screenshot(self, path):
        subprocess.run(['import', '-window', 'root', str(path)], env=self.env, check=False,
                       timeout=30, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def pixels(self, rect):
        """The display's pixels in rect (left, top, right, bottom) as rows of (r, g, b)."""
        left, top, right, bottom = rect
        ppm = subprocess.run(['import', '-window', 'root', '-crop', f'{right - left}x{bottom - top}+{left}+{top}',
                              '-depth', '8', 'ppm:-'], env=self.env, capture_output=True, timeout=30,
                             check=True).stdout
        width, height, data = read_ppm(ppm)
        return [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
                for y in range(height)]

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
        # Only what this session started ends here: other tests may be running in the same prefix,
        # so the prefix's server is left alone.
        self.xdotool('keyup', 'ctrl', 'alt', 'shift')
