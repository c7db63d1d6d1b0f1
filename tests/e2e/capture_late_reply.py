"""An in-context reply that comes after the reader's time-out, under Wine: the application that sent
it is not held up while the reader waits for the next pick, and the late reply is not taken for the
next pick's texts."""
import json
import time

from capture_support import PS_IN_APP, Lines, SampleApp, build_dir, ids
from winetest import Session

BUILD = build_dir()
SLOW_MS = 2500   # the first request is answered this late, long after the reader's 1000 ms
PAUSE_MS = 6000  # the reader then idles this long before the next pick
# From the first result on: the rest of the application's wait, then its input, with Wine's pace.
ANSWERS_AGAIN_S = 3.0


def main():
    with Session() as session:
        app = SampleApp(session, BUILD, '--protocol', f'slow-once:{SLOW_MS}')
        blank = (app.rects['main'][2] - 80, app.rects['main'][3] - 25)
        probe = Lines(session.start(BUILD / 'testapps' / 'CaptureProbe' / 'CaptureProbe.exe', 'read',
                                    '--pause', PAUSE_MS, *app.center('open'), *app.center('name')))
        first = json.loads(probe.wait_for('{', timeout=30))
        assert first['strings'] == [] or all(s['source'] != PS_IN_APP for s in first['strings']), first

        # The application answers its own input again once its own wait is over.
        mark = len(app.lines.all)
        session.xdotool('mousemove', *blank)
        session.xdotool('click', 1)
        clicked = time.monotonic()
        app.lines.wait_for('down main', start=mark, timeout=PAUSE_MS / 1000)
        waited = time.monotonic() - clicked
        assert waited <= ANSWERS_AGAIN_S, f'the application was held {waited:.1f} s after the time-out'
        assert 'replied' in app.lines.all, app.lines.all

        # The next pick reports the next element, not the late reply of the first.
        second = json.loads(second_result(probe))
        assert ids(second) == [(502, 'Name:', PS_IN_APP)], second
    print('capture late reply: ok')


def second_result(probe):
    """The probe's second result line."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        results = [line for line in probe.settle(0.2) if line.startswith('{')]
        if len(results) >= 2:
            return results[1]
    raise AssertionError(f'no second result; got {probe.all}')


if __name__ == '__main__':
    main()
