"""An in-context reply that comes after the reader's time-out, under Wine: the application that sent
it is not held up while the reader waits for the next pick, and the late reply is not taken for the
next pick's texts."""
import json

from capture_support import PS_IN_APP, Lines, SampleApp, build_dir, ids
from winetest import Session

BUILD = build_dir()
SLOW_MS = 2500   # the first request is answered this late, long after the reader's 1000 ms
PAUSE_MS = 6000  # the reader then idles this long before the next pick


def main():
    with Session() as session:
        app = SampleApp(session, BUILD, '--protocol', f'slow-once:{SLOW_MS}')
        blank = (app.rects['main'][2] - 80, app.rects['main'][3] - 25)
        probe = Lines(session.start(BUILD / 'testapps' / 'CaptureProbe' / 'CaptureProbe.exe', 'read',
                                    '--pause', PAUSE_MS, *app.center('open'), *app.center('name')))
        first_line = probe.wait_for('{', timeout=30)
        first = json.loads(first_line)
        assert first['strings'] == [] or all(s['source'] != PS_IN_APP for s in first['strings']), first

        # The application's late reply is taken while the reader idles, so the application answers
        # its own input again before the next pick asks it anything. A reader that stopped
        # listening would take the reply only in the next read, whose request the application
        # would see first. The bounds only catch a hang.
        mark = len(app.lines.all)
        session.click(blank)
        app.lines.wait_for('down main', start=mark, timeout=PAUSE_MS / 1000 + 30)
        second = json.loads(probe.wait_for('{', start=probe.all.index(first_line) + 1, timeout=30))
        first_request = app.lines.all.index(app.lines.wait_for('request '))
        next_request = app.lines.all.index(app.lines.wait_for('request ', start=first_request + 1), first_request + 1)
        order = app.lines.all.index('replied'), app.lines.all.index('down main', mark), next_request
        assert order == tuple(sorted(order)), f'the application was held until the next pick: {app.lines.all}'

        # The next pick reports the next element, not the late reply of the first.
        assert ids(second) == [(502, 'Name:', PS_IN_APP)], second
    print('capture late reply: ok')


if __name__ == '__main__':
    main()
