#!/usr/bin/env python3
"""The live demo, the whole story under Wine on a virtual screen: the setup window, a silent install
with TaggleanSetup.exe, the installed Tagglean started beside the sample in-context application, the
picks, and the uninstall with its question. The mouse moves over a text with an id while Ctrl is
held (violet frame), over a text without an id (grey frame), then Ctrl+clicks the text without an
id (the notice appears next to the click). A Ctrl+click on the text with an id asks where the
application's strings open; "Varnoden Desktop", chosen with the keyboard, starts the desktop tool's
stand-in with the project file found next to the application, and the stand-in takes the string.
Then the Cloud route, with the test-only WebView2 runtime beside a copy of the picker (no Edge runs
under Wine): a Shift+Ctrl+click opens the editor window on the project choice, and once a project
is chosen there the string's editor page. Between the two routes, Ctrl+Alt+R reveals every text of
the sample application with its string ids, and Ctrl+Alt+S saves the context screenshot. Screenshots of each step land in build/demo/. Everything runs in the setup tests' private prefix,
so the install never reaches the prefix the tests share."""
import pathlib
import shutil
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / 'tests' / 'e2e'))

from capture_support import SampleApp  # noqa: E402
from editor_support import EDITOR_CLASS, TestRuntimeFolder  # noqa: E402
from picker_support import (HIGHLIGHT_CLASS, NOTICE_CLASS, Picker, StandInRecord,  # noqa: E402
                            answer_question, settings_file)
from reveal_support import capture, linux_path, reveal_by_hotkey  # noqa: E402
from setup_support import FORM_CLASS, TITLE, Setup, setup_session, stop_prefix  # noqa: E402
from winetest import wait_until, windows_path  # noqa: E402

# Where the picker looks for an installed desktop tool, after its own folder.
APP_PATHS_KEY = r'HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\Varnoden.exe'


def paint_settle(seconds):
    """A moment for the windows on the screen to paint before a screenshot. The screenshots are for
    the eye: nothing is asserted on them, and every step waits for its condition before."""
    time.sleep(seconds)


def install(setup, shots):
    print('The setup window of build/win32/TaggleanSetup.exe (cancelled):')
    process = setup.start()
    wait_until(lambda: setup.texts(FORM_CLASS), timeout=60, what='the setup window')
    paint_settle(0.5)
    setup.session.screenshot(shots / '0-setup-window.png')
    setup.key('Escape')
    process.wait(timeout=30)
    print(f'  screenshot {shots / "0-setup-window.png"}')
    code, took = setup.run('/silent')
    assert code == 0, f'the silent install failed with {code}'
    print(f'TaggleanSetup.exe /silent: exit code 0 after {took:.1f} s; {setup.folder} holds '
          f'{", ".join(setup.installed())}')


def picks(setup, build, shots):
    session = setup.session
    # The application's project file lies next to a copy of it; the desktop tool's stand-in is
    # registered under App Paths, as an installed desktop tool would be.
    programs = shots / 'programs'
    shutil.rmtree(programs, ignore_errors=True)
    programs.mkdir()
    for program in ['testapps/SampleApp/SampleApp.exe', 'testapps/DesktopStandIn/Varnoden.exe']:
        shutil.copy(build / program, programs)
    (programs / 'Sample.vrx').write_text('<project><target>SampleApp.exe</target></project>', encoding='utf-8')
    setup.wine('reg', 'add', APP_PATHS_KEY, '/ve', '/d', windows_path(programs / 'Varnoden.exe'), '/f')
    record = StandInRecord(programs / 'record.txt')

    print('Starting the sample in-context application and the installed Tagglean under Wine...')
    settings_file(session).unlink(missing_ok=True)
    app = SampleApp(session, build, '--at', 120, 120, exe=programs / 'SampleApp.exe')
    picker = Picker(session, build, exe=setup.folder + r'\Tagglean.exe',
                    env={'VARNODEN_STANDIN_RECORD': windows_path(record.path)})
    paint_settle(1.0)
    session.screenshot(shots / '1-started.png')
    print(f'  both run; screenshot {shots / "1-started.png"}')

    def step(name, point, what, window_class, shot, before=None):
        session.move_mouse(point)
        session.xdotool('mousemove_relative', '--sync', '--', 2, 1)
        rect = wait_until(lambda: (r := picker.wait_shown(window_class)) != before and r,
                          timeout=10, what=f'{name} in place')
        paint_settle(0.3)
        session.screenshot(shots / shot)
        print(f'  {what}: {name} at {rect[1:]}; screenshot {shots / shot}')
        return rect

    session.keydown('ctrl')
    try:
        violet = step('violet frame', app.center('open'), 'Ctrl held over "Open" (has a string id)',
                      HIGHLIGHT_CLASS, '2-frame-with-id.png')
        step('grey frame', app.center('cancel'), 'Ctrl held over "Cancel" (no string id)',
             HIGHLIGHT_CLASS, '3-frame-without-id.png', before=violet)
        session.xdotool('click', 1)
    finally:
        session.xdotool('keyup', 'ctrl')
    rect = picker.wait_shown(NOTICE_CLASS)
    paint_settle(0.3)
    session.screenshot(shots / '4-notice.png')
    print(f'  Ctrl+click on "Cancel": the notice shows at {rect[1:]}; screenshot {shots / "4-notice.png"}')

    session.click(app.center('open'), 'ctrl')
    wait_until(lambda: (r := picker.tool.rect('#32770')) and r[0] == 1, timeout=20, what='the question')
    paint_settle(0.5)
    session.screenshot(shots / '5-question.png')
    print(f'  Ctrl+click on "Open": Tagglean asks where SampleApp.exe is translated; '
          f'screenshot {shots / "5-question.png"}')
    answer_question(session, picker.tool, ['Down', 'Return'])
    payload = wait_until(lambda: record.payloads(), timeout=60, what='the string at the desktop stand-in')[0]
    wait_until(lambda: session.find_windows('Varnoden Desktop stand-in'), timeout=30, what='the stand-in')
    paint_settle(0.5)
    session.screenshot(shots / '6-desktop.png')
    print(f'  "Varnoden Desktop" chosen with the keyboard: the stand-in was started with {record.opened()[0]}')
    print(f'  and took string {payload["si"]} "{payload["text"]}" of {payload["exe"]}; '
          f'screenshot {shots / "6-desktop.png"}')
    picker.tool.close('Varnoden.exe')
    reveal(session, picker, app, shots)
    code = picker.close()
    print(f'Tagglean closed with exit code {code}.')
    cloud(session, build, app, record, shots)


def reveal(session, picker, app, shots):
    summary = reveal_by_hotkey(session, picker, app.center('name'))
    paint_settle(0.5)
    session.screenshot(shots / '6a-revealed.png')
    print(f'  Ctrl+Alt+R over the application reveals its texts: "{summary.splitlines()[0]}"; '
          f'screenshot {shots / "6a-revealed.png"}')
    folder, name = capture(session, picker)
    shutil.copy(linux_path(session, folder) / f'{name} framed.png', shots / '6b-capture-framed.png')
    print(f'  Ctrl+Alt+S saves the context screenshot "{name}" (.png, framed.png, .json) in {folder}; '
          f'the framed image: {shots / "6b-capture-framed.png"}')
    session.xdotool('key', 'Escape')


def cloud(session, build, app, record, shots):
    print('Starting a copy of Tagglean with the test WebView2 runtime beside it...')
    runtime = TestRuntimeFolder(build, name='demo-editor')
    picker = Picker(session, build, exe=runtime.exe, env={'VARNODEN_STANDIN_RECORD': windows_path(record.path)})
    session.click(app.center('open'), 'shift', 'ctrl')
    editor = runtime.wait_webview(EDITOR_CLASS)
    base = 'https://cloud.varnoden.com/translate'
    runtime.wait_logged(f'#{editor} navigate {base}/tagglean?app=SampleApp.exe')
    rect = picker.wait_shown(EDITOR_CLASS)
    paint_settle(0.5)
    session.screenshot(shots / '7-editor-project-choice.png')
    print(f'  Shift+Ctrl+click on "Open" (Cloud for this pick): the editor window at {rect[1:]} asks for the '
          f'project; screenshot {shots / "7-editor-project-choice.png"}')
    mark = len(runtime.lines())
    runtime.page_message(session, editor, f'{base}/tagglean?app=SampleApp.exe',
                         '{"type":"varnoden-tagglean-project","guid":"demo-project","name":"Demo"}')
    line = wait_until(lambda: next((l for l in runtime.lines()[mark:] if ' navigate ' in l), None),
                      timeout=20, what='the string\'s editor page')
    paint_settle(0.5)
    session.screenshot(shots / '8-editor-string.png')
    print(f'  the page chose project "demo-project": the waiting pick opens {line.split(" navigate ", 1)[1]}; '
          f'screenshot {shots / "8-editor-string.png"}')
    code = picker.close()
    print(f'Tagglean closed with exit code {code}.')


def uninstall(setup, shots):
    uninstaller = setup.folder + r'\TaggleanUninstall.exe'
    print(f'Uninstalling with {uninstaller} /uninstall:')
    process = setup.start('/uninstall', program=uninstaller)
    question = setup.wait_message()
    paint_settle(0.5)
    setup.session.screenshot(shots / '9-uninstall-question.png')
    print(f'  the question: {[line for line in question if line != TITLE][:2]}; '
          f'screenshot {shots / "9-uninstall-question.png"}')
    setup.key('Return')
    done = wait_until(lambda: 'Tagglean has been uninstalled.' in setup.wait_message() and setup.wait_message(),
                      timeout=60, what='the closing message')
    setup.key('Return')
    process.wait(timeout=30)
    wait_until(lambda: setup.installed() is None and not setup.scripts(), timeout=60,
               what='the install folder removed by the script')
    print(f'  {done[-1]} The install folder, the shortcut, the uninstall entry and the Run value are gone.')


def main():
    build = ROOT / 'build' / 'win64'
    shots = ROOT / 'build' / 'demo'
    shots.mkdir(parents=True, exist_ok=True)
    with setup_session() as session:
        setup = Setup(session, ROOT / 'build' / 'win32')
        setup.reset()
        try:
            install(setup, shots)
            picks(setup, build, shots)
            uninstall(setup, shots)
        finally:
            setup.wine('reg', 'delete', APP_PATHS_KEY, '/f')
            setup.reset()
            session.close()
            stop_prefix()
    print('The demo ends.')


if __name__ == '__main__':
    main()
