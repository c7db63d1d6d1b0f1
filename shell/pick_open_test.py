"""Where picks open, end to end: the real picker, the sample in-context application and the desktop
tool's stand-in under Wine. The destination question is the real task dialog, answered with the
keyboard; the tray menu is opened by the picker's own tray message and read from the screen, since
clicking Wine's notification area is impractical. No WebView2 runtime exists under Wine, so Cloud
picks take the browser route; a recording handler for https stands in for the default browser.
The desktop tools the picker starts stay hidden until the test shows one, so that the test chooses
when a waiting string is taken."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from capture_support import SampleApp, build_dir
from editor_support import recording_browser
from picker_support import (DIALOG_CLASS, MAIN_CLASS, MENU_CLASS, NOTICE_CLASS, Picker, StandInRecord, answer_question,
                            press_keys, read_settings, settings_file, write_settings)
from winetest import Session, wait_until, windows_path

BUILD = build_dir()
WM_PICK_TRAY = 0x8000 + 20
WM_RBUTTONUP = 0x0205
CMD_TRANSLATE, CMD_DESKTOP = 104, 105
STANDIN_CLASS = 'TMainForm'  # the desktop tool's main window, and its stand-in's
NOTICE_SECONDS = 8           # how long a notice shows by itself

NO_STRING_501 = ('The project open in Varnoden has no string 501. Build the application again from the '
                 'current project.')
DIALOG_OPEN = 'Varnoden has a dialog open. Close it and pick again.'
OPENING = 'Opening Sample.vrx in Varnoden...'
PICK_AGAIN = ("The editor window needs Microsoft Edge WebView2, which isn't installed. Install the WebView2 "
              "Runtime from Microsoft, and pick the text again.")
IN_BROWSER = ("The editor window needs Microsoft Edge WebView2, which isn't installed. Install the WebView2 "
              "Runtime from Microsoft. Until then strings open in your browser.")
NO_ID = ('The text "Cancel" has no string id. The application may be running in its original language, '
         "or it isn't an in-context build.")


class Scene:
    """One picker with the sample application, both copied into a folder of their own so that the
    project file next to the application is found there, and Varnoden.exe beside the picker so that
    the picker finds the desktop tool. The tools the picker starts are hidden, so they take no
    string until the test shows one."""

    def __init__(self, session, folder):
        self.session = session
        self.folder = folder
        self.record = StandInRecord(folder / 'record.txt')
        self.standin = folder / 'Varnoden.exe'
        picker_env = {'VARNODEN_STANDIN_RECORD': windows_path(self.record.path), 'VARNODEN_STANDIN_HIDDEN': '1'}
        # Away from the top left, where the desktop stand-in's window appears.
        self.app = SampleApp(session, BUILD, '--at', 500, 400, exe=folder / 'SampleApp.exe')
        self.picker = Picker(session, BUILD, exe=folder / 'Tagglean.exe', env=picker_env, seconds=400)
        self.tool = self.picker.tool
        self.standins = []

    def pick(self, name, shift=False):
        """Ctrl+click (Shift+Ctrl+click) on a control of the sample application."""
        self.session.click(self.app.center(name), *(['shift', 'ctrl'] if shift else ['ctrl']))

    def choose(self, keys):
        """Keys pressed in the strings menu, once it shows."""
        press_keys(self.session, self.tool, MENU_CLASS, keys)

    def menu_rows(self):
        """The rows of the open menu, once it is painted (two readings of the screen agree)."""
        readings = [None]

        def painted():
            readings.append(menu_rows(self.session, *self.picker.wait_shown(MENU_CLASS)[1:]))
            return readings[-1] and readings[-1] == readings[-2] and readings[-1]
        return wait_until(painted, timeout=15, what='the menu painted')

    def notice(self):
        """The notice's text while it shows, else None."""
        rect = self.tool.rect(NOTICE_CLASS)
        return self.tool.text(NOTICE_CLASS) if rect and rect[0] == 1 else None

    def wait_notice(self, text, timeout=30):
        seen = set()

        def shows():
            seen.add(now := self.notice())
            return now == text
        try:
            return wait_until(shows, timeout=timeout, what=f'the notice "{text}"')
        except AssertionError as error:
            raise AssertionError(f'{error}; seen {seen}; stand-in record {self.record.lines()}') from None

    def no_notice(self, seconds=1.5):
        """No notice shows, for a while: what a user would see of nothing happening."""
        time.sleep(seconds)
        assert self.notice() is None, f'no notice expected, got "{self.notice()}"'

    def take_waiting_string(self):
        """Shows the tool the picker started and waits for it to take the waiting string; the taking
        ends the notice. A notice goes by itself NOTICE_SECONDS after it last showed; a pick on a
        text without an id shows one anew just before the tool is shown, so a notice gone earlier
        than that was ended by the taking."""
        count = len(self.record.payloads())
        wait_until(lambda: self.tool.rect(STANDIN_CLASS), timeout=30, what='the started tool\'s window')
        # The question that started the tool took the keyboard with it when it closed, and the
        # hidden tool never had it: a plain click on the application gives it back, so that Ctrl
        # reaches Wine.
        main = self.app.rects['main']
        mark = len(self.app.lines.all)
        self.session.click((main[2] - 80, main[3] - 25))
        self.app.lines.wait_for('down main', start=mark, timeout=10)
        for _ in range(3):
            picked = time.monotonic()
            self.pick('cancel')
            self.wait_notice(NO_ID)
            # Time enough left to tell the two ends apart even on a busy machine.
            if time.monotonic() - picked < NOTICE_SECONDS / 4:
                break
        assert self.tool.show(STANDIN_CLASS), 'the started tool is there'
        left = picked + NOTICE_SECONDS - 0.5 - time.monotonic()
        try:
            wait_until(lambda: self.notice() is None, timeout=max(left, 0), interval=0.05,
                       what='the notice ended by the taking, before its own time')
        except AssertionError as error:
            raise AssertionError(f'{error}; stand-in record {self.record.lines()}') from None
        wait_until(lambda: len(self.record.payloads()) > count, timeout=10, what='the string taken')

    def answer_question(self, keys):
        answer_question(self.session, self.tool, keys)

    def start_standin(self, reply):
        """A running desktop tool that answers every string with reply."""
        process = self.session.start(self.standin, seconds=300,
                                     env={'VARNODEN_STANDIN_RECORD': windows_path(self.record.path),
                                          'VARNODEN_STANDIN_REPLY': str(reply)})
        wait_until(lambda: self.session.find_windows('Varnoden Desktop stand-in'), timeout=30,
                   what='the stand-in window')
        self.standins.append(process)

    def stop_standins(self):
        """Ends every stand-in, also those the picker started."""
        self.tool.close('Varnoden.exe')
        wait_until(lambda: self.tool.count('Varnoden.exe') == 0, timeout=20, what='the stand-ins gone')

    def settings(self):
        return read_settings(settings_file(self.session))

    def app_record(self):
        apps = self.settings()['applications']
        return next((v for k, v in apps.items() if k.lower() == self.app.exe_path.lower()), None)

    def tray_items(self):
        """Which items of the tray menu are enabled, read from the screen: enabled captions are
        drawn black, disabled ones grey. Picking, reveal, editor, project, destinations, sign-out, pick
        with, start, quit."""
        self.session.xdotool('mousemove', 700, 200)
        assert self.tool.post(MAIN_CLASS, WM_PICK_TRAY, 0, WM_RBUTTONUP)
        rows = self.menu_rows()
        self.choose(['Escape'])
        self.picker.wait_hidden(MENU_CLASS)
        return rows


def menu_rows(session, left, top, right, bottom):
    """For each text line of the menu on the screen, top to bottom: whether it has black pixels."""
    ppm = subprocess.run(['import', '-window', 'root', '-depth', '8', 'ppm:-'], env=session.env,
                         capture_output=True, timeout=30, check=True).stdout
    # "P6 width height 255" and one blank, then three bytes a pixel.
    header = ppm.split(maxsplit=4)[:4]
    screen_width = int(header[1])
    data = ppm[len(b' '.join(header)) + 1:]
    lines, current = [], None
    # Rows and columns near the edge hold the menu's border.
    columns = range(left + 8, right - 8)
    for y in range(top + 4, bottom - 4):
        dark = grey = 0
        for x in columns:
            at = (y * screen_width + x) * 3
            r, g, b = data[at:at + 3]
            if max(r, g, b) < 60:
                dark += 1
            elif 90 < r < 200 and abs(r - g) < 20 and abs(g - b) < 20:
                grey += 1
        ink = dark + grey
        # A separator is one line across the menu; text leaves most of a row empty.
        if 0 < ink < len(columns) * 0.8:
            if current is None:
                current = [0, 0]
                lines.append(current)
            current[0] += dark
            current[1] += 1
        else:
            current = None
    return [dark >= 3 for dark, rows in lines if rows >= 4]


def make_folder(parent):
    folder = pathlib.Path(tempfile.mkdtemp(dir=parent, prefix='pick-open-'))
    shutil.copy(BUILD / 'Tagglean.exe', folder)
    # Microsoft's loader, as every build ships it: with no runtime under Wine it reports WebView2
    # missing, which is the path these tests take.
    if (BUILD / 'WebView2Loader.dll').exists():
        shutil.copy(BUILD / 'WebView2Loader.dll', folder)
    shutil.copy(BUILD / 'testapps' / 'SampleApp' / 'SampleApp.exe', folder)
    shutil.copy(BUILD / 'testapps' / 'DesktopStandIn' / 'Varnoden.exe', folder)
    # A desktop project that names the application, next to it.
    (folder / 'Sample.vrx').write_text('<project><target>SampleApp.exe</target></project>', encoding='utf-8')
    return folder


def write_app_record(session, folder, record):
    write_settings(session, {windows_path(folder / 'SampleApp.exe'): record})


def first_picks_and_the_desktop(session, folder):
    write_app_record(session, folder, {'projectFile': windows_path(folder / 'Gone.vrx')})
    scene = Scene(session, folder)
    try:
        # Before any pick: the editor, project and destination items are disabled; so is signing
        # out, since there is no WebView2 here.
        items = scene.tray_items()
        assert items == [True, True, False, False, False, False, True, True, True], items

        # The first pick asks; Esc opens nothing and stores nothing, and the next pick asks again.
        scene.pick('open')
        scene.answer_question(['Escape'])
        scene.no_notice()
        assert scene.app_record().get('destination', '') == '', scene.app_record()
        assert not scene.record.lines(), 'nothing was started or sent'

        # Varnoden Desktop, chosen with the keyboard, is stored. This pick comes from the strings
        # menu, and a further pick while the question is open only brings the question to the
        # front: it neither opens a menu nor changes the pick. The desktop isn't running and the
        # stored project file is gone: the one next to the application replaces it, is saved, and
        # the tool is started with it; the tool taking the string ends the "Opening" notice.
        scene.pick('three')
        scene.choose(['Down', 'Down', 'Return'])
        scene.tool.wait_shown(DIALOG_CLASS, timeout=20)
        scene.pick('several')
        scene.answer_question(['Down', 'Return'])
        wait_until(lambda: scene.app_record().get('destination') == 'desktop', timeout=10, what='desktop stored')
        wait_until(lambda: scene.record.opened(), timeout=60, what='the tool started')
        assert scene.record.opened() == [windows_path(folder / 'Sample.vrx')], scene.record.lines()
        assert scene.app_record()['projectFile'] == windows_path(folder / 'Sample.vrx'), scene.app_record()
        assert not scene.record.payloads(), scene.record.lines()
        scene.take_waiting_string()
        payload = scene.record.payloads()[0]
        assert (payload['si'], payload['exe'], payload['project']) == (507, scene.app.exe_path, ''), payload

        # The tool runs: the next string goes straight to it, exactly as picked, without a notice.
        scene.pick('name')
        wait_until(lambda: len(scene.record.payloads()) == 2, timeout=20, what='the second payload')
        assert scene.record.payloads()[1] == {'project': '', 'exe': scene.app.exe_path, 'si': 502,
                                              'text': 'Name:', 'language': ''}, scene.record.payloads()[1]
        scene.no_notice()

        # A pick of three strings offers them in order; the second item opens the second string.
        scene.pick('three')
        assert len(scene.menu_rows()) == 3
        scene.choose(['Down', 'Down', 'Return'])
        wait_until(lambda: len(scene.record.payloads()) == 3, timeout=20, what='the chosen string')
        assert scene.record.payloads()[2]['si'] == 507, scene.record.payloads()[2]

        # A pick while the strings menu is open replaces the menu; a choice opens a string of the
        # pick that its menu was offered for.
        scene.pick('three')
        assert len(scene.menu_rows()) == 3
        scene.pick('several')
        wait_until(lambda: len(scene.menu_rows()) == 2, timeout=15, what='the menu of the newer pick')
        scene.choose(['Down', 'Return'])
        wait_until(lambda: len(scene.record.payloads()) == 4, timeout=20, what='the newer pick\'s string')
        assert scene.record.payloads()[3]['si'] == 503, scene.record.payloads()[3]

        # Not running again: the stored project file is used even where the search would not
        # find it any more.
        scene.stop_standins()
        (folder / 'Sample.vrx').write_text('<project>another application</project>', encoding='utf-8')
        scene.pick('open')
        wait_until(lambda: len(scene.record.opened()) == 2, timeout=60, what='the tool started again')
        assert scene.record.opened()[1] == windows_path(folder / 'Sample.vrx')
        wait_until(lambda: scene.tool.show(STANDIN_CLASS), timeout=30, what='the new tool shown')
        wait_until(lambda: len(scene.record.payloads()) == 5, timeout=60, what='the string in the new tool')
        scene.stop_standins()

        # The tool's answers 2 and 3 become their notices, the first with the string's id.
        for reply, text in [(2, NO_STRING_501), (3, DIALOG_OPEN)]:
            scene.start_standin(reply)
            scene.pick('open')
            scene.wait_notice(text)
            scene.stop_standins()

        # Shift swaps the destination for this pick only: Cloud, without WebView2 and without a
        # project, only asks to install WebView2 and pick again.
        count = len(scene.record.payloads())
        scene.pick('open', shift=True)
        scene.wait_notice(PICK_AGAIN)
        assert len(scene.record.payloads()) == count and scene.app_record().get('destination') == 'desktop'

        # After a pick the destination submenu is enabled, and its items store the choice.
        items = scene.tray_items()
        assert items == [True, True, False, False, True, False, True, True, True], items
        scene.picker.command(CMD_TRANSLATE)
        wait_until(lambda: scene.app_record().get('destination') == 'translate', timeout=10, what='Cloud stored')
        scene.picker.command(CMD_DESKTOP)
        wait_until(lambda: scene.app_record().get('destination') == 'desktop', timeout=10, what='Desktop stored')
        assert scene.picker.close() == 0
    finally:
        scene.stop_standins()


def browser_and_waiting(session, folder):
    browser = folder / 'browser.txt'
    write_app_record(session, folder, {'destination': 'desktop', 'project': 'p-123',
                                       'projectFile': windows_path(folder / 'Sample.vrx')})
    with recording_browser(session, BUILD, browser):
        scene = Scene(session, folder)
        try:
            # Cloud with a project and without WebView2: the grid address reaches the default browser.
            scene.pick('open', shift=True)
            scene.wait_notice(IN_BROWSER)
            wait_until(lambda: browser.exists() and browser.read_text().strip(), timeout=30, what='the browser')
            assert browser.read_text().split() == ['https://cloud.varnoden.com/translate/projects/p-123?si=501']

            # A second desktop pick while one waits for the starting tool drops the first silently:
            # the tool that finally runs gets only the second string, and taking it ends the notice.
            scene.pick('open')
            scene.wait_notice(OPENING)
            wait_until(lambda: len(scene.record.opened()) == 1, timeout=30, what='the first start')
            scene.pick('drawn')  # below the notice, which covers the controls next to "Open"
            scene.wait_notice(OPENING)
            wait_until(lambda: len(scene.record.opened()) == 2, timeout=30, what='the second start')
            scene.take_waiting_string()
            # Were the first still waiting, the next offer, half a second on, would bring it.
            scene.no_notice()
            assert [p['si'] for p in scene.record.payloads()] == [505], scene.record.payloads()
            assert scene.record.payloads()[0]['project'] == 'p-123'

            # No project file stored or found: the system's file dialog asks, in the application's
            # folder, with the keyboard in its file name box. Cancelling ends the pick without a word;
            # a file chosen there is stored and opened.
            scene.stop_standins()
            (folder / 'Sample.vrx').unlink()
            (folder / 'Other.vrx').write_text('<project/>', encoding='utf-8')
            started = len(scene.record.opened())
            for text, keys in [(None, ['Escape']), ('Other.vrx', ['Return'])]:
                scene.pick('drawn')  # the file dialog, while it goes, may still cover "Open"
                _, left, top, right, bottom = scene.tool.wait_shown(DIALOG_CLASS, timeout=60)
                assert scene.tool.text(DIALOG_CLASS) == 'Choose the Varnoden project of SampleApp.exe'
                # A click in its file name box gives it the keyboard, as a user's would.
                press_keys(session, scene.tool, DIALOG_CLASS, keys, text=text,
                           focus_point=(left + (right - left) * 45 // 100, bottom - 47))
                scene.tool.wait_hidden(DIALOG_CLASS, timeout=15)
                if not text:
                    scene.no_notice()
                    assert len(scene.record.opened()) == started
            scene.wait_notice('Opening Other.vrx in Varnoden...')
            assert scene.app_record()['projectFile'] == windows_path(folder / 'Other.vrx'), scene.app_record()
            wait_until(lambda: scene.record.opened()[started:] == [windows_path(folder / 'Other.vrx')], timeout=30,
                       what='the tool started with the chosen file')
            assert scene.picker.close() == 0
        finally:
            scene.stop_standins()


# Each part is a CTest test of its own (--part), so that the two run side by side on desktops of
# their own; without --part both run.
PARTS = {'desktop': first_picks_and_the_desktop, 'browser': browser_and_waiting}


def main():
    part = sys.argv[sys.argv.index('--part') + 1] if '--part' in sys.argv else None
    with Session() as session, tempfile.TemporaryDirectory(dir=BUILD) as parent:
        for name, run in PARTS.items():
            if part in (None, name):
                run(session, make_folder(parent))
        settings_file(session).unlink(missing_ok=True)
        print('pick opening end-to-end: passed')


if __name__ == '__main__':
    main()
