"""A short soak of the real picker: 200 picks (moves and clicks over texts with and without ids,
clicks that open their string in the desktop tool's stand-in, and the strings menu) and 40 reveals
of the application's window, after which its GDI objects, USER objects and handles are where they
were after a warm-up. Nothing is timed; the counters come from outside (ProcessCounters)."""
import tempfile
import pathlib

from capture_support import build_dir
from measure_support import Driver, counters, sample_app, start_picker, stop
from picker_support import write_settings
from reveal_support import focus_at
from winetest import Session, wait_until, windows_path

BUILD = build_dir()
PICKS = 200
REVEALS = 40
# Allowed drift of each count: a pick in flight may hold a handle or an object for a moment.
MARGIN = {'gdi': 4, 'user': 1, 'handles': 4}
DESKTOP_PAYLOAD = 'payload 56524E50 '


def is_32_bit(exe):
    """Whether a Windows program is built for x86 (its PE header's machine)."""
    data = exe.read_bytes()[:4096]
    pe = int.from_bytes(data[0x3C:0x40], 'little')
    return int.from_bytes(data[pe + 4:pe + 6], 'little') == 0x14C


def desktop_picks(first, count):
    """How many of the driver's picks first .. first+count-1 are clicks on the text with an id."""
    return sum(1 for pick in range(first, first + count) if pick % 100 != 99 and pick % 4 == 3)


def wait_for_payloads(record, payloads):
    wait_until(lambda: record.exists() and record.read_text().count(DESKTOP_PAYLOAD) == payloads, timeout=15,
               what=f'{payloads} strings in the desktop tool')


def settled_counters(session):
    """The counters once the last pick has finished: the frame and the notice come and go, so two
    readings in a row must agree."""
    readings = [counters(session, BUILD, 'Tagglean.exe')]

    def settled():
        readings.append(counters(session, BUILD, 'Tagglean.exe'))
        return all(readings[-1][k] == readings[-2][k] for k in MARGIN)
    wait_until(settled, timeout=60, interval=0.5, what='two equal readings of the counters')
    return readings[-1]


def main():
    with Session() as session, tempfile.TemporaryDirectory(dir=BUILD) as folder:
        # The desktop tool runs (its stand-in, top left, clear of the application), so a string
        # opened there goes straight to it.
        record = pathlib.Path(folder) / 'record.txt'
        session.start(BUILD / 'testapps' / 'DesktopStandIn' / 'Varnoden.exe', seconds=300,
                      env={'VARNODEN_STANDIN_RECORD': windows_path(record)})
        # As long as the picker and the stand-in: a slow run must not lose the application midway.
        app = sample_app(session, BUILD, 300, '--at', 700, 400)
        write_settings(session, {app.exe_path: {'destination': 'desktop'}})
        picker = start_picker(session, BUILD, seconds=300)
        driver = Driver(session, BUILD)
        points = app.center('open'), app.center('cancel'), app.center('several')
        try:
            # The first picks and reveals create what the picker keeps for its whole run (the
            # notice's font, the strings menu, the labels' font); the count starts after them.
            assert not driver.soak(20, 80, *points), 'a strings menu did not close'
            # The driver's keys reach the picker's hotkey only while the application has the keyboard.
            focus_at(session, app.center('name'))
            assert not driver.reveals(2, app.center('name')), 'a reveal failed'
            # Every click on the text with an id opened its string in the desktop tool; the counts
            # are read once those opens are done, not while one is on its way.
            wait_for_payloads(record, desktop_picks(80, 20))
            start = settled_counters(session)
            # A count that could not be read reads 0 at both ends and would prove nothing. Wine
            # keeps no GDI handle table where a 32-bit process's counters could find it.
            compared = [k for k in MARGIN if not (k == 'gdi' and is_32_bit(BUILD / 'Tagglean.exe'))]
            if len(compared) < len(MARGIN):
                print('GDI objects of a 32-bit process cannot be counted under Wine: not compared')
            assert all(start[k] > 0 for k in compared), f'counts not read: {start}'
            assert not driver.soak(PICKS, 100, *points), 'a strings menu did not close'
            focus_at(session, app.center('name'))
            failed = driver.reveals(REVEALS, app.center('name'))
            assert not failed, f'reveals whose frames did not show or go: {failed}'
            wait_for_payloads(record, desktop_picks(80, 20) + desktop_picks(100, PICKS))
            end = settled_counters(session)
            print('start', start)
            print('end  ', end)
            grown = {k: (start[k], end[k]) for k in compared if abs(end[k] - start[k]) > MARGIN[k]}
            assert not grown, f'counts changed over {PICKS} picks and {REVEALS} reveals: {grown}'
            # Every pick went to the picker: the application never saw a click.
            assert not any(line.startswith(('down ', 'up ')) for line in app.lines.settle(0.5)), app.lines.all
            assert picker.poll() is None, 'the picker ended during the soak'
        finally:
            stop(picker)
    print(f'soak of {PICKS} picks and {REVEALS} reveals: passed')


if __name__ == '__main__':
    main()
