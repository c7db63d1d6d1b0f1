"""Picks while the picker asks, and picks whose string can't open where it should, end to end: the
real picker and the sample in-context application under Wine. One question at a time (the
destination question and the project-file dialog); an editor whose browser can't start sends its
strings to the default browser; the editor's language goes to the application whose page it shows;
a settings file whose service address isn't a web address says so. The editor runs on the
test-only WebView2 runtime; a recording handler for https stands in for the default browser."""
import json
import pathlib
import shutil
import tempfile
import time

from capture_support import SampleApp, build_dir
from editor_support import EDITOR_CLASS, TestRuntimeFolder, recording_browser
from picker_support import (DIALOG_CLASS, NOTICE_CLASS, Picker, StandInRecord, answer_question, ctrl_click,
                            press_keys, read_settings, settings_file, windows_path, write_settings)
from winetest import Session, wait_until

BUILD = build_dir()
SERVICE = 'https://cloud.varnoden.com/translate'
FILE_DIALOG = 'Choose the Varnoden project of SampleApp.exe'
NOT_WEB = ("The address of Varnoden Cloud in Tagglean's settings file isn't a web address (http:// or https://), "
           "so the string can't open in your browser. Correct \"translateUrl\" in the settings file.")


def make_folder(parent, name):
    """The picker, the sample application and the desktop tool's stand-in in a folder of their own;
    no project file, so a desktop pick asks for one."""
    folder = parent / name
    folder.mkdir()
    shutil.copy(BUILD / 'Tagglean.exe', folder)
    if (BUILD / 'WebView2Loader.dll').exists():
        shutil.copy(BUILD / 'WebView2Loader.dll', folder)
    shutil.copy(BUILD / 'testapps' / 'SampleApp' / 'SampleApp.exe', folder)
    shutil.copy(BUILD / 'testapps' / 'DesktopStandIn' / 'Varnoden.exe', folder)
    return folder


def record_of(session, exe_path):
    apps = read_settings(settings_file(session))['applications']
    return next((value for key, value in apps.items() if key.lower() == exe_path.lower()), None)


def shown_dialogs(tool):
    """The texts of the picker's dialogs on screen (the task dialog and the file dialog)."""
    lines = tool.run('shown', DIALOG_CLASS).stdout.splitlines()
    return lines[1:1 + int(lines[0])]


def stays(predicate, seconds, what):
    """predicate holds all along for seconds: for what must not happen after a pick."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        assert predicate(), what
        time.sleep(0.2)


def outside_dialog(tool, app, names):
    """The first control of the application that no dialog of the picker covers."""
    _, left, top, right, bottom = tool.rect(DIALOG_CLASS)
    for name in names:
        x, y = app.center(name)
        if not (left <= x < right and top <= y < bottom):
            return name
    raise AssertionError(f'the dialog {left, top, right, bottom} covers the application {app.rects}')


def one_question_at_a_time(session, parent):
    """A pick while the destination question or the project-file dialog is open brings that one to
    the front and opens nothing else; the answer belongs to the pick it was asked for."""
    folder = make_folder(parent, 'questions')
    record = StandInRecord(folder / 'record.txt')
    write_settings(session, {})
    app = SampleApp(session, BUILD, '--at', 20, 560, exe=folder / 'SampleApp.exe')
    picker = Picker(session, BUILD, exe=folder / 'Tagglean.exe', seconds=300,
                    env={'VARNODEN_STANDIN_RECORD': windows_path(record.path)})
    tool = picker.tool

    ctrl_click(session, app.center('open'))
    picker.wait_shown(DIALOG_CLASS, timeout=30)
    ctrl_click(session, app.center(outside_dialog(tool, app, ['name', 'several', 'open'])))
    stays(lambda: shown_dialogs(tool) == ['Tagglean'], 3, f'one question; shown {shown_dialogs(tool)}')

    # Varnoden Desktop: no project file is stored or next to the application, so the file dialog
    # asks. The question is answered as a user does: a click gives it the keyboard.
    _, left, top, right, _ = tool.rect(DIALOG_CLASS)
    press_keys(session, tool, DIALOG_CLASS, ['Down', 'Return'], focus_point=((left + right) // 2, top + 34))
    wait_until(lambda: shown_dialogs(tool) == [FILE_DIALOG], timeout=60, what='the file dialog')
    assert record_of(session, app.exe_path)['destination'] == 'desktop'
    ctrl_click(session, app.center(outside_dialog(tool, app, ['name', 'several', 'open'])))
    stays(lambda: shown_dialogs(tool) == [FILE_DIALOG], 3, f'one file dialog; shown {shown_dialogs(tool)}')

    # Cancelled: the keyboard goes to the file name box, as a user's click there gives it.
    _, left, top, right, bottom = tool.rect(DIALOG_CLASS)
    press_keys(session, tool, DIALOG_CLASS, ['Escape'], focus_point=(left + (right - left) * 45 // 100, bottom - 47))
    wait_until(lambda: not shown_dialogs(tool), timeout=15, what='the file dialog closed')
    stays(lambda: not shown_dialogs(tool) and not record.opened(), 2,
          f'nothing more asked or started; shown {shown_dialogs(tool)}, started {record.opened()}')
    assert picker.close() == 0


def editor_routes(session, parent):
    """An editor whose browser can't start sends each string to the default browser, and tries the
    browser again at the next pick; the language chosen in the editor goes to the application whose
    page it shows, not to the one picked last."""
    folder = make_folder(parent, 'editor')
    runtime = TestRuntimeFolder(BUILD, folder=folder)
    runtime.fail_creation()
    other = make_folder(parent, 'other')
    write_settings(session, {windows_path(folder / 'SampleApp.exe'): {'destination': 'translate', 'project': 'G-1'}})
    app = SampleApp(session, BUILD, '--at', 20, 560, exe=folder / 'SampleApp.exe')
    browser = folder / 'browser.txt'
    with recording_browser(session, BUILD, browser):
        picker = Picker(session, BUILD, exe=runtime.exe, seconds=300)
        opened = lambda: browser.read_text().split() if browser.exists() else []
        ctrl_click(session, app.center('open'))
        runtime.wait_logged(f'failed {EDITOR_CLASS}')
        wait_until(lambda: opened() == [f'{SERVICE}/projects/G-1?si=501'], timeout=30,
                   what=f'the string in the default browser; it got {opened()}')
        picker.wait_hidden(EDITOR_CLASS)
        ctrl_click(session, app.center('drawn'))  # below the notice, which covers the controls next to "Open"
        wait_until(lambda: len(opened()) == 2, timeout=30, what='the next string in the default browser')
        assert opened()[1] == f'{SERVICE}/projects/G-1?si=505', opened()

        # The runtime works again: the next pick opens in the editor, nothing more in the browser.
        runtime.fail_creation(False)
        ctrl_click(session, app.center('open'))
        editor = runtime.wait_webview(EDITOR_CLASS)
        wait_until(lambda: any(line.startswith(f'#{editor} navigate {SERVICE}/tagglean/G-1?si=501')
                               for line in runtime.lines()), timeout=20, what='the editor page')
        assert len(opened()) == 2, opened()

    # A pick in another application (the question cancelled) while the editor shows G-1's string,
    # closed by its page: the language chosen in the page is G-1's application's.
    close = json.dumps({'type': 'varnoden-incontext-close'})
    assert runtime.page_message(session, editor, f'{SERVICE}/tagglean/G-1', close)
    picker.wait_hidden(EDITOR_CLASS)
    second = SampleApp(session, BUILD, '--at', 780, 20, exe=other / 'SampleApp.exe')
    wait_until(lambda: (r := picker.tool.rect('TaggleanSampleApp')) and list(r[1:]) == second.rects['main'],
               timeout=20, what=f'the second application in front where it says; {picker.tool.rect("TaggleanSampleApp")}')
    ctrl_click(session, second.center('open'))
    picker.wait_shown(DIALOG_CLASS, timeout=20)
    answer_question(session, picker.tool, ['Escape'])
    language = json.dumps({'type': 'varnoden-tagglean-language', 'language': 'de', 'fixed': True})
    assert runtime.page_message(session, editor, f'{SERVICE}/tagglean/G-1', language)
    wait_until(lambda: record_of(session, app.exe_path).get('language') == 'de', timeout=10,
               what=f'the language of the shown application; settings {read_settings(settings_file(session))}')
    assert (record_of(session, second.exe_path) or {}).get('language', '') == '', record_of(session, second.exe_path)
    assert picker.close() == 0


def service_address_not_web(session, parent):
    """A service address in the settings that isn't a web address opens nothing, and says why."""
    folder = make_folder(parent, 'notweb')
    write_settings(session, {windows_path(folder / 'SampleApp.exe'): {'destination': 'translate', 'project': 'G-1'}},
                   translateUrl='file:///C:/service')
    app = SampleApp(session, BUILD, '--at', 20, 560, exe=folder / 'SampleApp.exe')
    picker = Picker(session, BUILD, exe=folder / 'Tagglean.exe')
    ctrl_click(session, app.center('open'))
    wait_until(lambda: (r := picker.tool.rect(NOTICE_CLASS)) and r[0] == 1 and picker.tool.text(NOTICE_CLASS) == NOT_WEB,
               timeout=30, what=f'the notice; it says {picker.tool.text(NOTICE_CLASS)!r}')
    assert picker.close() == 0


def main():
    with Session() as session, tempfile.TemporaryDirectory(dir=BUILD) as parent:
        try:
            one_question_at_a_time(session, pathlib.Path(parent))
            editor_routes(session, pathlib.Path(parent))
            service_address_not_web(session, pathlib.Path(parent))
        finally:
            settings_file(session).unlink(missing_ok=True)


if __name__ == '__main__':
    main()
