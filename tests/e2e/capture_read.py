"""The reader against the sample in-context application under Wine: ids through the in-context
protocol and through the window text, the application's own character set, only the element's
process asked, a slow application bounded by the time-outs, and the picker's own window."""
from capture_support import (PR_NO_ID, PR_NO_TEXT, PR_NONE, PR_OWN, PR_TIMEOUT, PS_IN_APP, PS_NAME,
                             PS_WINDOW_TEXT, SampleApp, build_dir, ids, read_points)
from winetest import Session

BUILD = build_dir()
OWN = (900, 600, 120, 80)
# The reader's time-outs, the in-context reply (1000 ms) and two window-text messages (300 ms each),
# are all an application that answers only after SLOW_MS may cost a read, never its own delay. The
# bound lies far from both, so Wine's pace on a busy machine does not reach it.
SLOW_MS = 20000
SLOW_BOUND_MS = SLOW_MS // 2
OTHER_SET = '200B,200E,202A,2060'  # shares no character with the default set


def main():
    with Session() as session:
        answering = SampleApp(session, BUILD, '--at', 100, 100)
        results = read_points(session, BUILD, [answering.center(n) for n in ('open', 'several', 'drawn', 'cancel')]
                              + [(OWN[0] + 10, OWN[1] + 10)], '--own', *OWN)
        opened, several, drawn, cancel, own = results
        assert ids(opened) == [(501, 'Open', PS_IN_APP)], opened
        assert opened['rect'] == answering.rects['open'], opened
        assert opened['pid'] == answering.pid and opened['exe'].lower() == answering.exe_path.lower(), opened
        assert ids(several) == [(503, 'Save', PS_IN_APP), (504, 'all files', PS_IN_APP)], several
        assert ids(drawn) == [(505, 'Drawn', PS_IN_APP)], drawn
        assert cancel['reason'] == PR_NO_ID and cancel['text'] == 'Cancel', cancel
        assert cancel['rect'] == answering.rects['cancel'], cancel
        assert own['reason'] == PR_OWN and own['exe'] == '', own

        # Two in-context applications: only the one that owns the element is asked.
        other = SampleApp(session, BUILD, '--at', 600, 100)
        before = len(answering.lines.settle(0.2))
        [result] = read_points(session, BUILD, [other.center('name')])
        assert ids(result) == [(502, 'Name:', PS_IN_APP)], result
        other.lines.wait_for('request ')
        requests = [l for app in (answering, other) for l in app.lines.all if l.startswith('request')]
        assert requests and all(l.endswith('handle-ok') for l in requests), requests
        assert not any(l.startswith('request') for l in answering.lines.settle(0.5)[before:]), answering.lines.all

        # Without the protocol the texts come from the windows themselves; under Wine the
        # window-based element source reads the window text as the element's name.
        silent = SampleApp(session, BUILD, '--at', 100, 450, '--protocol', 'off')
        opened, drawn = read_points(session, BUILD, [silent.center('open'), silent.center('drawn')])
        assert [(i, t) for i, t, _ in ids(opened)] == [(501, 'Open')], opened
        assert ids(opened)[0][2] in (PS_NAME, PS_WINDOW_TEXT), opened
        assert opened['rect'] == silent.rects['open'], opened
        assert drawn['reason'] == PR_NO_TEXT and drawn['strings'] == [], drawn

    with Session() as session:
        # An application that writes its ids with another set is read with the set stored for
        # its executable, found under another ASCII letter case.
        custom = SampleApp(session, BUILD, '--chars', OTHER_SET, '--protocol', 'off')
        point = custom.center('name')
        [plain] = read_points(session, BUILD, [point])
        assert plain['reason'] == PR_NO_ID, plain
        [found] = read_points(session, BUILD, [point], '--chars', custom.exe_path.upper(), OTHER_SET)
        assert [(i, t) for i, t, _ in ids(found)] == [(502, 'Name:')], found

    with Session() as session:
        # An application that answers after twenty seconds costs the reader the time-outs only.
        slow = SampleApp(session, BUILD, '--protocol', f'slow:{SLOW_MS}')
        [result] = read_points(session, BUILD, [slow.center('open')])
        assert result['elapsed_ms'] < SLOW_BOUND_MS, result
        assert result['reason'] == PR_TIMEOUT, result
        slow.lines.wait_for('request ')

    with Session() as session:
        # An application that accepts the request but never replies: the read goes on with the
        # windows and finds the id there.
        for mode in ('silent', 'refuse'):
            app = SampleApp(session, BUILD, '--protocol', mode)
            [result] = read_points(session, BUILD, [app.center('open')])
            assert [(i, t) for i, t, _ in ids(result)] == [(501, 'Open')], (mode, result)
            session.processes[-1].terminate()
            session.processes[-1].wait(timeout=10)
    # Across widths, from the 32-bit tests, which the test command starts once the 64-bit build is
    # complete: a 32-bit picker sends the same 20-byte record to a 64-bit application and the
    # other way round.
    other_build = BUILD.parent / 'win64'
    if BUILD.name == 'win32' and (other_build / 'testapps' / 'SampleApp' / 'SampleApp.exe').exists():
        for reader, app_build in ((BUILD, other_build), (other_build, BUILD)):
            with Session() as session:
                app = SampleApp(session, app_build)
                [result] = read_points(session, reader, [app.center('drawn')])
                assert ids(result) == [(505, 'Drawn', PS_IN_APP)], (reader.name, result)
                assert app.lines.wait_for('request ').endswith('handle-ok'), app.lines.all
            print(f'capture read: the {reader.name} picker read the {app_build.name} application')
    print('capture read: ok')


if __name__ == '__main__':
    main()
