"""The real picker under Wine, on what the first end-to-end test leaves out: the notice's messages
as its window text, the modifier setting reaching the mouse hook (chosen in the menu, and read from
the settings file at start), and the frame of a click whose result comes after picking was turned
off."""
from capture_support import SampleApp, build_dir
from picker_support import (CMD_CTRL, CMD_CTRL_ALT, CMD_PICKING, HIGHLIGHT_CLASS, NOTICE_CLASS, Picker,
                            read_settings, settings_file)
from winetest import Session, wait_until

BUILD = build_dir()
SAMPLE_CLASS = 'TaggleanSampleApp'
NO_ID = ('The text "Cancel" has no string id. The application may be running in its original language, '
         "or it isn't an in-context build.")
NO_TEXT = ("This control doesn't give its text to other programs, so it can't be picked. Some controls draw "
           'their text themselves, for example labels in Delphi VCL applications.')


def notice_says(picker, text):
    wait_until(lambda: picker.tool.text(NOTICE_CLASS) == text, timeout=10,
               what=f'the notice "{text}"; it says "{picker.tool.text(NOTICE_CLASS)}"')
    picker.wait_shown(NOTICE_CLASS)


def reaches(app, session, point, keys):
    """Whether a click with keys reaches the application's Cancel button."""
    mark = len(app.lines.all)
    session.click(point, *keys)
    return any(line == 'down cancel' for line in app.lines.settle(1.5)[mark:])


def expect_ctrl_alt_picks(picker, app, session):
    cancel = app.center('cancel')
    assert reaches(app, session, cancel, ('ctrl',)), 'a plain Ctrl+click reaches the application'
    assert not reaches(app, session, cancel, ('ctrl', 'alt')), 'a Ctrl+Alt+click is swallowed'
    notice_says(picker, NO_ID)


def main():
    with Session() as session:
        settings = settings_file(session)
        settings.unlink(missing_ok=True)
        # Without the in-context protocol, so that the drawn label gives no text.
        app = SampleApp(session, BUILD, '--at', 100, 100, '--protocol', 'off')
        picker = Picker(session, BUILD)
        wait_until(lambda: settings.exists(), timeout=20, what='the first start')

        # The notice's messages, read as its window text. The notices leave the keyboard with the
        # application the user works in: the window manager focuses new windows that take it.
        session.xdotool('windowactivate', '--sync', session.find_windows('^Tagglean Sample$')[0])
        wait_until(lambda: picker.tool.active(SAMPLE_CLASS), timeout=10, what='the application with the keyboard')
        session.click(app.center('cancel'), 'ctrl')
        notice_says(picker, NO_ID)
        session.click(app.center('drawn'), 'ctrl')
        notice_says(picker, NO_TEXT)
        assert picker.tool.active(SAMPLE_CLASS), 'the application keeps the keyboard under the notices'

        # Ctrl+Alt+click chosen in the menu reaches the hook at once.
        picker.command(CMD_CTRL_ALT)
        wait_until(lambda: read_settings(settings)['modifier'] == 'ctrl+alt', timeout=10, what='ctrl+alt saved')
        expect_ctrl_alt_picks(picker, app, session)
        assert picker.close() == 0

        # And so does "ctrl+alt" in the settings file at start.
        picker = Picker(session, BUILD)
        expect_ctrl_alt_picks(picker, app, session)
        picker.command(CMD_CTRL)
        wait_until(lambda: read_settings(settings)['modifier'] == 'ctrl', timeout=10, what='ctrl saved')
        assert picker.close() == 0

        # An application that answers its in-context request after the reader's time-out (its
        # window text still in time): the click's result comes a second later, after picking was
        # turned off. The modifier is up, so its frame goes like any other.
        slow = SampleApp(session, BUILD, '--at', 100, 450, '--protocol', 'slow:1150')
        picker = Picker(session, BUILD)
        session.click(slow.center('cancel'), 'ctrl')
        picker.command(CMD_PICKING)
        picker.wait_shown(NOTICE_CLASS, timeout=15)
        picker.wait_hidden(HIGHLIGHT_CLASS, timeout=3)
        assert picker.close() == 0
    print('picker behaviour: ok')


if __name__ == '__main__':
    main()
