"""The real picker under Wine: a click whose result comes after picking was turned off does not
leave its frame on screen once the modifier is up."""
import time

from capture_support import SampleApp, build_dir
from picker_support import CMD_PICKING, HIGHLIGHT_CLASS, NOTICE_CLASS, Picker, settings_file
from winetest import Session, wait_until

BUILD = build_dir()


def hold(session, keys, action):
    for key in keys:
        session.xdotool('keydown', key)
    try:
        action()
    finally:
        for key in reversed(keys):
            session.xdotool('keyup', key)


def ctrl_click(session, point):
    session.xdotool('mousemove', *point)
    time.sleep(0.3)
    hold(session, ['ctrl'], lambda: session.xdotool('click', 1))


def main():
    with Session() as session:
        settings_file(session).unlink(missing_ok=True)
        # The application answers its in-context request after the reader's time-out (its window
        # text still in time), so the click's result comes a second later.
        app = SampleApp(session, BUILD, '--at', 100, 100, '--protocol', 'slow:1150')
        picker = Picker(session, BUILD)
        wait_until(lambda: settings_file(session).exists(), timeout=20, what='the first start')

        ctrl_click(session, app.center('cancel'))
        picker.command(CMD_PICKING)
        picker.wait_shown(NOTICE_CLASS, timeout=15)
        # The modifier is up; the frame of that late click goes like any other.
        picker.wait_hidden(HIGHLIGHT_CLASS, timeout=3)
        assert picker.close() == 0
    print('picker frame: ok')


if __name__ == '__main__':
    main()
