#!/usr/bin/env python3
"""The live demo, the whole story under Wine on a virtual screen: the setup window, a silent install
with TaggleanSetup.exe, the installed Tagglean started beside the sample in-context application,
the picks (the mouse moves over a text with an id while Ctrl is held: violet frame; over a text
without an id: grey frame; a Ctrl+click on the text without an id: the notice next to the click),
and the uninstall with its question. Screenshots of each step land in build/demo/. Everything runs
in the setup tests' private prefix, so the install never reaches the prefix the tests share."""
import pathlib
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / 'tests' / 'e2e'))

from capture_support import SampleApp  # noqa: E402
from picker_support import HIGHLIGHT_CLASS, NOTICE_CLASS, Picker  # noqa: E402
from setup_support import FORM_CLASS, TITLE, Setup, setup_session, stop_prefix  # noqa: E402
from winetest import wait_until  # noqa: E402


def install(setup, shots):
    print('The setup window of build/win32/TaggleanSetup.exe (cancelled):')
    process = setup.start()
    wait_until(lambda: setup.texts(FORM_CLASS), timeout=60, what='the setup window')
    time.sleep(0.5)
    setup.session.screenshot(shots / '0-setup-window.png')
    setup.key('Escape')
    process.wait(timeout=30)
    print(f'  screenshot {shots / "0-setup-window.png"}')
    code, took = setup.run('/silent')
    assert code == 0, f'the silent install failed with {code}'
    print(f'TaggleanSetup.exe /silent: exit code 0 after {took:.1f} s; {setup.folder} holds '
          f'{", ".join(setup.installed())}')


def uninstall(setup, shots):
    uninstaller = setup.folder + r'\TaggleanUninstall.exe'
    print(f'Uninstalling with {uninstaller} /uninstall:')
    process = setup.start('/uninstall', program=uninstaller)
    question = setup.wait_message()
    time.sleep(0.5)
    setup.session.screenshot(shots / '5-uninstall-question.png')
    print(f'  the question: {[line for line in question if line != TITLE][:2]}; screenshot {shots / "5-uninstall-question.png"}')
    setup.key('Return')
    done = wait_until(lambda: 'Tagglean has been uninstalled.' in setup.wait_message() and setup.wait_message(),
                      timeout=60, what='the closing message')
    setup.key('Return')
    process.wait(timeout=30)
    wait_until(lambda: setup.installed() is None and not setup.script().exists(), timeout=60,
               what='the install folder removed by the script')
    print(f'  {done[-1]} The install folder, the shortcut, the uninstall entry and the Run value are gone.')


def picks(session, build, shots, installed):
    print('Starting the sample in-context application and the installed Tagglean under Wine...')
    app = SampleApp(session, build, '--at', 120, 120)
    picker = Picker(session, build, program=installed)
    time.sleep(1.0)
    session.screenshot(shots / '1-started.png')
    print(f'  both run; screenshot {shots / "1-started.png"}')

    def step(name, point, what, window_class, shot, before=None):
        session.xdotool('mousemove', *point)
        time.sleep(0.1)
        session.xdotool('mousemove_relative', '--', 2, 1)
        rect = wait_until(lambda: (r := picker.wait_shown(window_class)) != before and r,
                          timeout=10, what=f'{name} in place')
        time.sleep(0.3)
        session.screenshot(shots / shot)
        print(f'  {what}: {name} at {rect[1:]}; screenshot {shots / shot}')
        return rect

    session.xdotool('keydown', 'ctrl')
    try:
        violet = step('violet frame', app.center('open'), 'Ctrl held over "Open" (has a string id)',
                      HIGHLIGHT_CLASS, '2-frame-with-id.png')
        step('grey frame', app.center('cancel'), 'Ctrl held over "Cancel" (no string id)',
             HIGHLIGHT_CLASS, '3-frame-without-id.png', before=violet)
        session.xdotool('click', 1)
    finally:
        session.xdotool('keyup', 'ctrl')
    rect = picker.wait_shown(NOTICE_CLASS)
    time.sleep(0.3)
    session.screenshot(shots / '4-notice.png')
    print(f'  Ctrl+click on "Cancel": the notice shows at {rect[1:]}; screenshot {shots / "4-notice.png"}')
    code = picker.close()
    print(f'Tagglean closed with exit code {code}.')


def main():
    build = ROOT / 'build' / 'win64'
    shots = ROOT / 'build' / 'demo'
    shots.mkdir(parents=True, exist_ok=True)
    with setup_session() as session:
        setup = Setup(session, ROOT / 'build' / 'win32')
        setup.reset()
        try:
            install(setup, shots)
            picks(session, build, shots, setup.folder + r'\Tagglean.exe')
            uninstall(setup, shots)
        finally:
            setup.reset()
            session.close()
            stop_prefix()
    print('The demo ends.')


if __name__ == '__main__':
    main()
