#!/usr/bin/env python3
"""The live demo: the sample in-context application and Tagglean under Wine on a virtual screen.
The mouse moves over a text with an id while Ctrl is held (violet frame), over a text without an id
(grey frame), then Ctrl+clicks the text without an id (the notice appears next to the click).
Last, a Ctrl+click on the text with an id asks where the application's strings open; "Varnoden
Desktop", chosen with the keyboard, starts the desktop tool's stand-in with the project file found
next to the application, and the stand-in takes the string. Screenshots of each step land in
build/demo/."""
import pathlib
import shutil
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / 'tests' / 'e2e'))

from capture_support import SampleApp  # noqa: E402
from picker_support import (HIGHLIGHT_CLASS, NOTICE_CLASS, Picker, StandInRecord,  # noqa: E402
                            answer_question, settings_file, windows_path)
from winetest import Session, wait_until  # noqa: E402


def main():
    build = ROOT / 'build' / 'win64'
    shots = ROOT / 'build' / 'demo'
    shots.mkdir(parents=True, exist_ok=True)
    # The picker finds the desktop tool (here its stand-in) beside itself, and the application's
    # project file next to the application: copies of all three share one folder.
    programs = shots / 'programs'
    shutil.rmtree(programs, ignore_errors=True)
    programs.mkdir()
    for program in ['Tagglean.exe', 'testapps/SampleApp/SampleApp.exe', 'testapps/DesktopStandIn/Varnoden.exe']:
        shutil.copy(build / program, programs)
    (programs / 'Sample.vrx').write_text('<project><target>SampleApp.exe</target></project>', encoding='utf-8')
    record = StandInRecord(programs / 'record.txt')
    with Session() as session:
        print('Starting the sample in-context application and Tagglean (64-bit) under Wine...')
        settings_file(session).unlink(missing_ok=True)
        app = SampleApp(session, build, '--at', 120, 120, exe=programs / 'SampleApp.exe')
        picker = Picker(session, build, exe=programs / 'Tagglean.exe',
                        env={'VARNODEN_STANDIN_RECORD': windows_path(record.path)})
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

        session.xdotool('mousemove', *app.center('open'))
        time.sleep(0.3)
        session.xdotool('keydown', 'ctrl')
        try:
            session.xdotool('click', 1)
        finally:
            session.xdotool('keyup', 'ctrl')
        wait_until(lambda: (r := picker.tool.rect('#32770')) and r[0] == 1, timeout=20, what='the question')
        time.sleep(0.5)
        session.screenshot(shots / '5-question.png')
        print(f'  Ctrl+click on "Open": Tagglean asks where SampleApp.exe is translated; '
              f'screenshot {shots / "5-question.png"}')
        answer_question(session, picker.tool, ['Down', 'Return'])
        payload = wait_until(lambda: record.payloads(), timeout=60, what='the string at the desktop stand-in')[0]
        wait_until(lambda: session.find_windows('Varnoden Desktop stand-in'), timeout=30, what='the stand-in')
        time.sleep(0.5)
        session.screenshot(shots / '6-desktop.png')
        print(f'  "Varnoden Desktop" chosen with the keyboard: the stand-in was started with {record.opened()[0]}')
        print(f'  and took string {payload["si"]} "{payload["text"]}" of {payload["exe"]}; '
              f'screenshot {shots / "6-desktop.png"}')
        picker.tool.close('Varnoden.exe')
        code = picker.close()
        print(f'Tagglean closed with exit code {code}; the demo ends.')


if __name__ == '__main__':
    main()
