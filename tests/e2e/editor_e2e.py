"""The real picker with the test-only WebView2 runtime beside it (in place of Microsoft's loader),
against the sample in-context application: Cloud picks reach the editor window; the project
choice, the ready page's "open" message, the language, the origin test, closing with the saved
bounds, new windows, and a failed creation. The page's side is played through the runtime's
web view windows; what the picker navigates to and posts is read from the runtime's log."""
import json
import time

from capture_support import SampleApp, build_dir
from editor_support import BROWSER_CLASS, EDITOR_CLASS, TestRuntimeFolder, recording_browser, write_settings
from picker_support import NOTICE_CLASS, Picker, ctrl_click, read_settings, settings_file
from winetest import Session, wait_until

BUILD = build_dir()
BASE = 'https://cloud.varnoden.com/translate'
NEEDS_PROJECT = ("The editor window needs Microsoft Edge WebView2, which isn't installed. Install the WebView2 "
                 "Runtime from Microsoft, and pick the text again.")


def app_record(settings, exe_path):
    apps = read_settings(settings)['applications']
    return next(value for key, value in apps.items() if key.lower() == exe_path.lower())


def message(runtime, session, webview, source, **members):
    assert runtime.page_message(session, webview, source, json.dumps(members)), 'the page is there'


def settle(runtime, seconds=1.0):
    """The log lines once nothing more has come for a while."""
    time.sleep(seconds)
    return runtime.lines()


def test_runtime_routes(session, settings, app):
    runtime = TestRuntimeFolder(BUILD)
    write_settings(settings, app.exe_path)
    picker = Picker(session, BUILD, exe=runtime.exe)

    # A pick in an application without a project: the editor window asks for it.
    ctrl_click(session, app.center('open'))
    editor = runtime.wait_webview(EDITOR_CLASS)
    runtime.wait_logged(f'#{editor} navigate {BASE}/tagglean?app=SampleApp.exe')
    picker.wait_shown(EDITOR_CLASS)

    # The page reports the chosen project: it is stored and the waiting pick opens its string.
    mark = len(runtime.lines())
    message(runtime, session, editor, f'{BASE}/tagglean?app=SampleApp.exe',
            type='varnoden-tagglean-project', guid='G-1', name='Demo')
    opened = wait_until(lambda: next((line for line in runtime.lines()[mark:]
                                      if line.startswith(f'#{editor} navigate {BASE}/tagglean/G-1?si=')), None),
                        timeout=20, what='the waiting pick navigating to its editor page')
    assert '&match=' in opened, opened
    wait_until(lambda: app_record(settings, app.exe_path)['project'] == 'G-1', timeout=10, what='the project saved')

    # Once the page says ready, the next pick of the same project posts one "open" and loads nothing.
    message(runtime, session, editor, f'{BASE}/tagglean/G-1', type='varnoden-incontext-ready')
    mark = len(runtime.lines())
    ctrl_click(session, app.center('open'))
    wait_until(lambda: any(line.startswith(f'#{editor} post ') for line in runtime.lines()[mark:]),
               timeout=20, what='the open message')
    new = settle(runtime)[mark:]
    assert len(new) == 1, new
    posted = json.loads(new[0].split(' post ', 1)[1])
    assert list(posted) == ['type', 'si', 'match', 'hint', 'fixed', 'detected'], posted
    assert posted['type'] == 'varnoden-incontext-open', posted

    # The language the user chose in the page is remembered for the application.
    message(runtime, session, editor, f'{BASE}/tagglean/G-1', type='varnoden-tagglean-language',
            language='de', fixed=True)
    wait_until(lambda: app_record(settings, app.exe_path)['language'] == 'de', timeout=10, what='the language')
    assert app_record(settings, app.exe_path)['languageFixed'] is True

    # A message from a document outside the service changes nothing.
    message(runtime, session, editor, 'https://evil.example/translate/', type='varnoden-tagglean-language',
            language='fi', fixed=True)
    message(runtime, session, editor, 'https://cloud.varnoden.com/translatex', type='varnoden-incontext-close')
    # The driver returns once the picker has handled the message (it is sent, not posted), and the
    # picker saves a language in its handler: what the messages changed is already on disk.
    assert app_record(settings, app.exe_path)['language'] == 'de'
    picker.wait_shown(EDITOR_CLASS)

    # New windows: a service page opens one browser window, reused for the next; mail opens nothing;
    # a web address outside the service goes to the default browser.
    record = runtime.folder / 'browser.txt'
    with recording_browser(session, BUILD, record):
        assert runtime.page_new_window(session, editor, 'mailto:someone@example.com')
        assert runtime.page_new_window(session, editor, 'https://example.com/help')
        wait_until(lambda: record.exists() and record.read_text().strip(), timeout=30, what='the default browser')
        # A settle before asserting that nothing more comes: a second start of the browser would be
        # a process of its own, with nothing to wait for.
        time.sleep(1.0)
        assert record.read_text().split() == ['https://example.com/help'], record.read_text()
    assert runtime.page_new_window(session, editor, f'{BASE}/projects/G-1')
    browser = runtime.wait_webview(BROWSER_CLASS)
    runtime.wait_logged(f'#{browser} navigate {BASE}/projects/G-1')
    picker.wait_shown(BROWSER_CLASS)
    assert runtime.page_new_window(session, editor, f'{BASE}/projects/G-1?si=2')
    runtime.wait_logged(f'#{browser} navigate {BASE}/projects/G-1?si=2')
    assert runtime.webview_of(BROWSER_CLASS) == browser, 'the browser window is reused'
    assert sum(line.endswith(f'created {BROWSER_CLASS}') for line in runtime.lines()) == 1
    assert runtime.page_title(session, browser, 'Project G-1')
    wait_until(lambda: session.find_windows('^Project G-1$'), timeout=10, what='the page title as caption')

    # The page closes the window: it hides, and its bounds are saved.
    _, left, top, right, bottom = picker.wait_shown(EDITOR_CLASS)
    message(runtime, session, editor, f'{BASE}/tagglean/G-1', type='varnoden-incontext-close')
    picker.wait_hidden(EDITOR_CLASS)
    saved = wait_until(lambda: read_settings(settings).get('editor'), timeout=10, what='the editor bounds saved')
    assert (saved['width'], saved['height']) == (right - left, bottom - top), (saved, (left, top, right, bottom))

    # A pick of another project navigates to that project's page.
    write_settings(settings, app.exe_path, project='G-2')
    assert picker.close() == 0
    picker = Picker(session, BUILD, exe=runtime.exe)
    mark = len(runtime.lines())
    ctrl_click(session, app.center('open'))
    editor = wait_until(lambda: (n := runtime.webview_of(EDITOR_CLASS)) != 0 and any(
        line.startswith(f'#{n} navigate {BASE}/tagglean/G-2?si=') for line in runtime.lines()[mark:]) and n,
        timeout=20, what='the page of the other project')
    assert picker.close() == 0


def test_failed_creation(session, settings, app):
    runtime = TestRuntimeFolder(BUILD)
    runtime.fail_creation()
    write_settings(settings, app.exe_path)
    picker = Picker(session, BUILD, exe=runtime.exe)
    # The waiting pick can't open in the editor window: without a project it asks to pick again.
    ctrl_click(session, app.center('open'))
    runtime.wait_logged(f'failed {EDITOR_CLASS}')
    wait_until(lambda: picker.tool.text(NOTICE_CLASS) == NEEDS_PROJECT, timeout=10,
               what=f'the WebView2 notice; it says {picker.tool.text(NOTICE_CLASS)!r}')
    picker.wait_hidden(EDITOR_CLASS)
    assert picker.close() == 0


def main():
    with Session() as session:
        settings = settings_file(session)
        app = SampleApp(session, BUILD, '--at', 100, 100)
        try:
            test_runtime_routes(session, settings, app)
            test_failed_creation(session, settings, app)
        finally:
            settings.unlink(missing_ok=True)


if __name__ == '__main__':
    main()
