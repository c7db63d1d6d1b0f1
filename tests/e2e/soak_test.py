"""A short soak of the real picker: 200 picks (moves and clicks over texts with and without ids,
and the strings menu), after which its GDI objects, USER objects and handles are where they were
after a warm-up. Nothing is timed; the counters come from outside (ProcessCounters)."""
import time

from capture_support import SampleApp, build_dir
from measure_support import Driver, counters, start_picker, stop, write_settings
from winetest import Session

BUILD = build_dir()
PICKS = 200
# Allowed drift of each count: a pick in flight may hold a handle or an object for a moment.
MARGIN = {'gdi': 4, 'user': 1, 'handles': 4}


def settled_counters(session):
    # The frame and the notice come and go; let the last pick finish first.
    time.sleep(1.5)
    return counters(session, BUILD, 'Tagglean.exe')


def main():
    with Session() as session:
        app = SampleApp(session, BUILD, '--at', 700, 400)
        write_settings(session, {app.exe_path: {'destination': 'desktop'}})
        picker = start_picker(session, BUILD, seconds=300)
        driver = Driver(session, BUILD)
        points = app.center('open'), app.center('cancel'), app.center('several')
        try:
            # The first picks create what the picker keeps for its whole run (the notice's font,
            # the strings menu); the count starts after them.
            assert not driver.soak(20, 80, *points), 'the strings menu closed'
            start = settled_counters(session)
            assert not driver.soak(PICKS, 100, *points), 'the strings menu closed'
            end = settled_counters(session)
            print('start', start)
            print('end  ', end)
            grown = {k: (start[k], end[k]) for k in MARGIN if abs(end[k] - start[k]) > MARGIN[k]}
            assert not grown, f'counts changed over {PICKS} picks: {grown}'
            # Every pick went to the picker: the application never saw a click.
            assert not any(line.startswith(('down ', 'up ')) for line in app.lines.settle(0.5)), app.lines.all
            assert picker.poll() is None, 'the picker still runs'
        finally:
            stop(picker)
    print(f'soak of {PICKS} picks: passed')


if __name__ == '__main__':
    main()
