"""Shared pieces of the measurements and the soak test: the picker started for a long run with a
prepared settings file, the measuring driver, the floors and the process counters."""
import pathlib
import statistics

from capture_support import SampleApp
from picker_support import MAIN_CLASS, WindowTool
from winetest import wait_until, windows_path

COUNTERS = ('gdi', 'user', 'handles', 'private', 'working', 'kernel_ms', 'user_ms')


def sample_app(session, build, seconds, *args):
    """The sample application for a run of up to seconds (SampleApp alone gives it 120 s)."""
    start = session.start
    session.start = lambda program, *more, **options: start(program, *more, **{'seconds': seconds, **options})
    try:
        return SampleApp(session, build, *args)
    finally:
        session.start = start


def start_picker(session, build, seconds, exe=None):
    """Tagglean.exe (or another build of the picker, exe) for a run of up to seconds; returns its
    process once its main window exists."""
    process = session.start(exe or build / 'Tagglean.exe', seconds=seconds)
    wait_until(lambda: WindowTool(session, build).rect(MAIN_CLASS), timeout=60, what='the picker main window')
    return process


def stop(process, timeout=10):
    """Ends a program started by the session (its runner passes the signal on)."""
    process.terminate()
    process.wait(timeout=timeout)


class Driver:
    """The measuring driver inside Wine (testapps/PickDriver)."""

    def __init__(self, session, build):
        self.session = session
        self.exe = build / 'testapps' / 'PickDriver.exe'

    def run(self, *args, timeout=600):
        completed = self.session.run(self.exe, *args, timeout=timeout)
        assert completed.returncode == 0, (args, completed.stdout, completed.stderr)
        return completed.stdout.splitlines()

    def times(self, *args, timeout=600):
        """Microseconds of each measured step; None for a step that never came."""
        out = []
        for line in self.run(*args, timeout=timeout):
            word = line.split()
            if word and word[0] in ('latency', 'frame'):
                out.append(int(word[1]))
            elif word == ['missed']:
                out.append(None)
        return out

    def reveals(self, count, point, frames_class='TaggleanReveal'):
        """count reveals by Ctrl+Alt+R at point, each ended by the hotkey again; returns the lines of
        those whose frames never showed or never went."""
        return [line for line in self.run('reveal', count, *point, frames_class) if not line.startswith('frame ')]

    def soak(self, count, first, with_id, without_id, several):
        lines = self.run('soak', count, first, *with_id, *without_id, *several)
        assert f'picks {count}' in lines, lines
        return [line for line in lines if line == 'menu-stuck']


def counters(session, build, image):
    """The counters of the first process of that image, as a dict (see ProcessCounters)."""
    completed = session.run(build / 'testapps' / 'ProcessCounters.exe', image, timeout=60)
    words = completed.stdout.split()
    assert completed.returncode == 0 and len(words) == 16, (image, completed.stdout, completed.stderr)
    return {words[i]: int(words[i + 1]) for i in range(0, len(words), 2)}


def unix_pid(exe):
    """The Linux process of a running Windows program, found by its command line (Wine starts the
    program as a process of its own, not as a child of the runner)."""
    wanted = windows_path(exe).lower().encode()
    for cmdline in pathlib.Path('/proc').glob('[0-9]*/cmdline'):
        try:
            if cmdline.read_bytes().split(b'\0')[0].lower() == wanted:
                return int(cmdline.parent.name)
        except OSError:
            continue
    raise AssertionError(f'no process runs {exe}')


def wakeups(pid):
    """Context switches of all the process's threads so far: how often it woke up, or was woken."""
    total = 0
    for status in pathlib.Path(f'/proc/{pid}/task').glob('*/status'):
        for line in status.read_text().splitlines():
            if line.startswith(('voluntary_ctxt_switches', 'nonvoluntary_ctxt_switches')):
                total += int(line.split()[1])
    return total


def cpu_ticks(pid):
    """User and system clock ticks of the process so far, as Linux counts them."""
    fields = pathlib.Path(f'/proc/{pid}/stat').read_text().rsplit(')', 1)[1].split()
    return int(fields[11]) + int(fields[12])


def median_p95(values):
    """(median, p95) in milliseconds of the measured microseconds, and how many were missed."""
    got = sorted(v for v in values if v is not None)
    if not got:
        return None, None, len(values)
    p95 = got[min(len(got) - 1, max(0, round(0.95 * len(got)) - 1))]
    return statistics.median(got) / 1000, p95 / 1000, len(values) - len(got)
