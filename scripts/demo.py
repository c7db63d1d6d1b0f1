#!/usr/bin/env python3
"""The live demo: the sample in-context application and Tagglean under Wine on a virtual screen.
The mouse moves over a text with an id while Ctrl is held (violet frame), over a text without an id
(grey frame), then Ctrl+clicks the text without an id (the notice appears next to the click).
Screenshots of each step land in build/demo/."""
import pathlib
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / 'tests' / 'e2e'))

from capture_support import SampleApp  # noqa: E402
from picker_support import HIGHLIGHT_CLASS, NOTICE_CLASS, Picker  # noqa: E402
from winetest import Session, wait_until  # noqa: E402


def main():
    build = ROOT / 'build' / 'win64'
    shots = ROOT / 'build' / 'demo'
    shots.mkdir(parents=True, exist_ok=True)
    with Session() as session:
        print('Starting the sample in-context application and Tagglean (64-bit) under Wine...')
        app = SampleApp(session, build, '--at', 120, 120)
        picker = Picker(session, build)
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
        print(f'Tagglean closed with exit code {code}; the demo ends.')


if __name__ == '__main__':
    main()
