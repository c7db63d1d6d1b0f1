"""Shared pieces of the pick-capture end-to-end tests: the sample application and the capture
probe, whose stdout lines are read on a background thread with bounded waits."""
import argparse
import json
import pathlib
import queue
import threading
import time

from winetest import Session, windows_path

# Sources and reasons as the probe prints them.
PS_NAME, PS_WINDOW_TEXT, PS_IN_APP = 0, 5, 6
PR_NONE, PR_NOTHING, PR_OWN, PR_NO_TEXT, PR_NO_ID, PR_ELEVATED, PR_TIMEOUT = range(7)


def build_dir():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build-dir', required=True)
    return pathlib.Path(parser.parse_known_args()[0].build_dir)


class Lines:
    """The stdout lines of a started program, collected as they come."""

    def __init__(self, process):
        self.process = process
        self.all = []
        self._queue = queue.Queue()
        threading.Thread(target=self._pump, daemon=True).start()

    def _pump(self):
        for line in self.process.stdout:
            self._queue.put(line.rstrip('\r\n'))

    def _drain(self, timeout):
        try:
            self.all.append(self._queue.get(timeout=timeout))
            return True
        except queue.Empty:
            return False

    def wait_for(self, prefix, timeout=30.0, start=0):
        """The first line from index start on that begins with prefix; AssertionError after timeout."""
        deadline = time.monotonic() + timeout
        while True:
            for line in self.all[start:]:
                if line.startswith(prefix):
                    return line
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError(f'no line "{prefix}" within {timeout} s; got {self.all}')
            self._drain(min(remaining, 0.2))

    def settle(self, seconds=0.5):
        """Collects whatever arrives within seconds."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._drain(0.05)
        return list(self.all)


class SampleApp:
    """The sample in-context application, with the screen rectangles of its controls."""

    def __init__(self, session, build, *args, exe=None):
        exe = exe or build / 'testapps' / 'SampleApp' / 'SampleApp.exe'
        self.lines = Lines(session.start(exe, *args))
        self.lines.wait_for('ready', timeout=60)
        self.pid = int(self.lines.wait_for('ready').split()[1])
        self.rects = {}
        for line in self.lines.all:
            if line.startswith('control '):
                _, name, *numbers = line.split()
                self.rects[name] = [int(n) for n in numbers]
        self.exe_path = windows_path(exe)

    def center(self, name):
        left, top, right, bottom = self.rects[name]
        return (left + right) // 2, (top + bottom) // 2


def read_points(session, build, points, *options, timeout=60, env=None):
    """Reads each point with the real reader thread; returns the probe's results, in order. env:
    more environment for the probe."""
    exe = build / 'testapps' / 'CaptureProbe' / 'CaptureProbe.exe'
    args = [*options]
    for x, y in points:
        args += [x, y]
    completed = session.run(exe, 'read', *args, timeout=timeout, env=env)
    results = [json.loads(line) for line in completed.stdout.splitlines() if line.startswith('{')]
    assert len(results) == len(points), f'probe gave {completed.stdout!r} {completed.stderr!r}'
    return results


def ids(result):
    return [(s['id'], s['text'], s['source']) for s in result['strings']]
