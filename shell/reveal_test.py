"""Reveal under Wine: Ctrl+Alt+R frames every text of the sample application in one overlay, each
frame on the control's own rectangle (from the application's log) in the id or no-id colour, with
a summary notice; plain clicks and picks still work while it shows; Escape, the hotkey again and
the tray item end and start it; another window coming to the front and the application's exit
end it. With Ctrl+Alt+R owned by another program, a balloon says so once, and the tray item reveals."""
import time

from capture_support import Lines, SampleApp, build_dir
from picker_support import CMD_PICKING, MAIN_CLASS, NOTICE_CLASS, WM_COMMAND, Picker, write_settings
from reveal_support import (CMD_REVEAL, ID_COLOUR, NO_ID_COLOUR, REVEAL_CLASS, focus_at, frame_wrong, reveal_by_hotkey,
                            screen)
from winetest import Session, wait_until

BUILD = build_dir()
# The caption of the window has no id; the drawn label and the status are found through the
# in-context protocol only, the status by the grid, since no window of its own holds it.
WITH_ID = ('open', 'name', 'several', 'three', 'drawn', 'counter', 'status')
WITHOUT_ID = ('cancel',)
SUMMARY = '9 texts: 7 with a string id, 2 without.\nCtrl+Alt+S saves a context screenshot. Esc ends.'
TAKEN = "Another program uses Ctrl+Alt+R, so texts are revealed only from Tagglean's menu."
# Wine's notification area shows a balloon as a tooltip window of its own, a moment after the call.
BALLOON_CLASS = 'tooltips_class32'
BALLOON_DELAY = 3
NO_ID = ('The text "Cancel" has no string id. The application may be running in its original language, '
         "or it isn't an in-context build.")


def frames_wrong(session, app):
    """The first frame that differs from what the application's rectangles say, or None."""
    shot = screen(session)
    for names, colour in ((WITH_ID, ID_COLOUR), (WITHOUT_ID, NO_ID_COLOUR)):
        for name in names:
            if wrong := frame_wrong(shot, name, app.rects[name], colour):
                return wrong
    return None


def expect_frames(session, app):
    wait_until(lambda: frames_wrong(session, app) is None, timeout=10,
               what=f'the frames on the screen; {frames_wrong(session, app)}')


def balloons(picker):
    """The texts of the balloons on the screen."""
    return picker.tool.run('asked', BALLOON_CLASS).stdout.splitlines()[1:]


def hotkey_taken(session):
    """Another program registered Ctrl+Alt+R first: the picker's balloon says so at start, once;
    reveals from the tray item and other commands later bring it no more."""
    app = SampleApp(session, BUILD, '--at', 100, 100)
    # After the welcome, whose balloon would take the place of this one.
    write_settings(session)
    holder = Lines(session.start(BUILD / 'testapps' / 'WindowTool.exe', 'hotkey', 'r'))
    assert holder.wait_for('', timeout=30) == 'registered', holder.all
    picker = Picker(session, BUILD)
    wait_until(lambda: TAKEN in balloons(picker), timeout=30, what=f'the balloon; shown: {balloons(picker)}')
    # Gone by itself after its time, so that a second one would show anew.
    wait_until(lambda: TAKEN not in balloons(picker), timeout=60, what='the balloon gone')
    for _ in range(2):
        picker.command(CMD_PICKING)
        assert picker.tool.post(MAIN_CLASS, WM_COMMAND, CMD_REVEAL)
        picker.wait_shown(REVEAL_CLASS, timeout=30)
        focus_at(session, app.center('name'))
        session.xdotool('key', 'Escape')
        picker.wait_hidden(REVEAL_CLASS, timeout=15)
    # A balloon comes a moment after the call that asks for it: none may come in that moment.
    deadline = time.monotonic() + BALLOON_DELAY
    while time.monotonic() < deadline:
        assert TAKEN not in balloons(picker), 'the balloon came again'
    assert picker.close() == 0


def main():
    with Session() as session:
        app = SampleApp(session, BUILD, '--at', 100, 100)
        picker = Picker(session, BUILD)
        assert reveal_by_hotkey(session, picker, app.center('name'), '9 texts') == SUMMARY
        expect_frames(session, app)

        # While revealed, a plain click reaches the application and a Ctrl+click picks.
        mark = len(app.lines.all)
        session.click(app.center('cancel'))
        app.lines.wait_for('counter 1', start=mark, timeout=10)
        mark = len(app.lines.all)
        session.click(app.center('cancel'), 'ctrl')
        wait_until(lambda: picker.tool.text(NOTICE_CLASS) == NO_ID, timeout=10, what='the pick while revealed')
        assert not any(line.endswith(' cancel') for line in app.lines.settle(1.0)[mark:]), 'the pick was swallowed'
        assert picker.tool.rect(REVEAL_CLASS)[0] == 1, 'clicks into the revealed window keep the reveal'

        # Escape ends it; the tray item reveals the window in front; the hotkey again ends that.
        # Each key goes to the application's window, as Wine delivers hotkeys only while one of
        # its windows has the keyboard focus.
        focus_at(session, app.center('name'))
        session.xdotool('key', 'Escape')
        picker.wait_hidden(REVEAL_CLASS, timeout=15)
        assert picker.tool.post(MAIN_CLASS, WM_COMMAND, CMD_REVEAL)
        picker.wait_shown(REVEAL_CLASS, timeout=30)
        focus_at(session, app.center('name'))
        session.xdotool('key', 'ctrl+alt+r')
        picker.wait_hidden(REVEAL_CLASS, timeout=15)

        # Another window coming to the front ends a reveal; so does the revealed application's exit.
        assert picker.tool.post(MAIN_CLASS, WM_COMMAND, CMD_REVEAL)
        picker.wait_shown(REVEAL_CLASS, timeout=30)
        other = SampleApp(session, BUILD, '--at', 620, 100)
        picker.wait_hidden(REVEAL_CLASS, timeout=15)
        reveal_by_hotkey(session, picker, other.center('name'), '9 texts')
        assert picker.tool.close('SampleApp.exe')
        picker.wait_hidden(REVEAL_CLASS, timeout=15)
        assert picker.close() == 0
        hotkey_taken(session)
    print('reveal end-to-end: passed')


if __name__ == '__main__':
    main()
