"""The mouse hook against a real application under Wine: picked clicks are swallowed with their
button-up and posted with the Shift flag, other clicks pass through, moves are throttled."""

from capture_support import Lines, SampleApp, build_dir
from winetest import Session

BUILD = build_dir()
PROBE = BUILD / 'testapps' / 'CaptureProbe' / 'CaptureProbe.exe'
OWN = (700, 100, 200, 150)  # the probe's own window: left, top, width, height


def start_hook(session, *options):
    lines = Lines(session.start(PROBE, 'hook', '--own', *OWN, *options))
    lines.wait_for('installed 1', timeout=60)
    return lines


def events_until_mark(app, session):
    """A plain click on a blank spot of the main window marks the end: anything an earlier click
    caused in the application was printed before it."""
    mark = len(app.lines.all)
    session.click(app.blank)
    app.lines.wait_for('down main', start=mark)
    return app.lines.all[mark:]


def main():
    with Session() as session:
        app = SampleApp(session, BUILD)
        app.blank = (app.rects['main'][2] - 80, app.rects['main'][3] - 25)
        hook = start_hook(session)
        open_button = app.center('open')

        # Ctrl+click and Ctrl+Shift+click: posted with the Shift flag, swallowed with the button-up.
        for keys, shift in ((('ctrl',), 0), (('ctrl', 'shift'), 1)):
            mark = len(hook.all)
            session.click(open_button, *keys)
            line = hook.wait_for(f'click {shift} ', start=mark)
            assert line == f'click {shift} {open_button[0]} {open_button[1]}', line
            seen = events_until_mark(app, session)
            assert not any(e.endswith(' open') for e in seen), f'{keys}: the application saw {seen}'

        # Under the Ctrl setting, Ctrl+Alt is not a pick; right clicks always pass.
        for keys, button, event in ((('ctrl', 'alt'), 1, 'down open'), (('ctrl',), 3, 'rdown open')):
            mark = len(hook.all)
            seen_mark = len(app.lines.all)
            session.click(open_button, *keys, button=button)
            app.lines.wait_for(event, start=seen_mark)
            assert not any(l.startswith('click') for l in hook.settle(0.5)[mark:]), hook.all[mark:]

        # A Ctrl+click on the picker's own window reaches that window and posts nothing.
        mark = len(hook.all)
        session.click((OWN[0] + 50, OWN[1] + 50), 'ctrl')
        hook.wait_for('own down', start=mark)
        assert not any(l.startswith('click') for l in hook.settle(0.5)[mark:]), hook.all[mark:]

        # Moves: none without the modifier; with it, posted at least 50 ms apart by the tick count
        # the messages were posted at (the throttle's own clock), however fast they came.
        def sweep():
            steps = []
            for i in range(30):
                steps += ['mousemove', 200 + 5 * i, 330, 'sleep', '0.02']
            session.xdotool(*steps)

        mark = len(hook.all)
        sweep()
        assert not any(l.startswith('move') for l in hook.settle(0.5)[mark:]), hook.all[mark:]
        session.keydown('ctrl')
        mark = len(hook.all)
        sweep()
        session.xdotool('keyup', 'ctrl')
        moves = [l for l in hook.settle(0.5)[mark:] if l.startswith('move')]
        ticks = [int(l.split()[3]) for l in moves]
        # Unsigned 32-bit differences, as the tick count wraps. The time stamp of a posted message
        # may lag the tick count the hook read by one step of Wine's tick (up to 16 ms); moves
        # posted without the throttle come as fast as the sweep's, 20 ms apart.
        apart = [(b - a) % 2**32 for a, b in zip(ticks, ticks[1:])]
        assert moves and all(gap >= 50 - 16 for gap in apart), f'{moves}: {apart} ms apart'

        # Under the Ctrl+Alt setting, Ctrl alone passes and Ctrl+Alt picks.
        session.processes[-1].terminate()
        session.processes[-1].wait(timeout=10)
        alt = start_hook(session, '--alt')
        seen_mark = len(app.lines.all)
        session.click(open_button, 'ctrl')
        app.lines.wait_for('down open', start=seen_mark)
        assert not any(l.startswith('click') for l in alt.settle(0.5)), alt.all
        session.click(open_button, 'ctrl', 'alt')
        alt.wait_for('click 0 ')
    print('capture hook: ok')


if __name__ == '__main__':
    main()
