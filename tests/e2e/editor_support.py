"""The picker with the test-only WebView2 runtime beside it, for end-to-end tests of the editor
and browser windows: a copy of Tagglean.exe in a folder of its own with the runtime's
WebView2Loader.dll, the runtime's log, and the page's side played through WebViewDriver."""
import contextlib
import pathlib
import shutil

from picker_support import write_settings_file
from winetest import wait_until, windows_path

EDITOR_CLASS = 'TPickEditorForm'
BROWSER_CLASS = 'TPickBrowserForm'
LOG_NAME = 'WebView2TestRuntime.log'
FAIL_NAME = 'WebView2TestRuntime.fail'


class TestRuntimeFolder:
    """build/<preset>/editor-e2e: Tagglean.exe and the test runtime, freshly copied. With folder:
    the runtime is put beside the picker that folder already holds."""

    def __init__(self, build, name='editor-e2e', folder=None):
        self.build = pathlib.Path(build)
        if folder is None:
            self.folder = self.build / name
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder.mkdir(parents=True)
            shutil.copy2(self.build / 'Tagglean.exe', self.folder / 'Tagglean.exe')
        else:
            self.folder = pathlib.Path(folder)
        shutil.copy2(self.build / 'testruntime' / 'WebView2Loader.dll', self.folder / 'WebView2Loader.dll')
        self.exe = self.folder / 'Tagglean.exe'
        self.log = self.folder / LOG_NAME
        self.log.unlink(missing_ok=True)
        self.driver = self.build / 'testapps' / 'WebViewDriver.exe'

    def fail_creation(self, fail=True):
        path = self.folder / FAIL_NAME
        if fail:
            path.write_bytes(b'')
        else:
            path.unlink(missing_ok=True)

    def lines(self):
        try:
            return self.log.read_text(encoding='utf-8').splitlines()
        except FileNotFoundError:
            return []

    def webview_of(self, window_class):
        """The number of the last web view created in a window of that class, or 0."""
        number = 0
        for line in self.lines():
            head, _, rest = line.partition(' created ')
            if head.startswith('#') and rest == window_class:
                number = int(head[1:])
        return number

    def wait_webview(self, window_class, timeout=20):
        return wait_until(lambda: self.webview_of(window_class), timeout=timeout,
                          what=f'a web view in {window_class}')

    def wait_logged(self, line, start=0, timeout=20):
        """Index of the first log line from start on that equals line."""
        def found():
            lines = self.lines()
            return next((i + 1 for i in range(start, len(lines)) if lines[i] == line), 0)
        return wait_until(found, timeout=timeout, what=f'log line {line!r}; log: {self.lines()[start:]}') - 1

    def page_message(self, session, webview, source, json_text):
        return session.run(self.driver, 'message', webview, source, json_text, timeout=30).returncode == 0

    def page_new_window(self, session, webview, url):
        return session.run(self.driver, 'newwindow', webview, url, timeout=30).returncode == 0

    def page_title(self, session, webview, title):
        return session.run(self.driver, 'title', webview, title, timeout=30).returncode == 0


def write_settings(path, exe_path, project='', destination='translate'):
    """Settings of a user who was welcomed and whose application opens its strings at destination
    ('' for one not chosen yet)."""
    record = {'destination': destination, 'project': project, 'language': '', 'languageFixed': False}
    write_settings_file(path, {exe_path: record})


# Wine's shell reads URL handlers from HKEY_CLASSES_ROOT only.
BROWSER_KEY = r'HKCR\https\shell\open\command'


@contextlib.contextmanager
def recording_browser(session, build, record):
    """The window tool's "record" stands in for the default browser of https addresses while the
    block runs; the prefix's own handler is put back after."""
    query = session.wine('reg', 'query', BROWSER_KEY, '/ve').stdout
    original = next((line.split('REG_SZ', 1)[1].strip() for line in query.splitlines() if 'REG_SZ' in line), None)
    recorder = windows_path(pathlib.Path(build) / 'testapps' / 'WindowTool.exe')
    session.wine('reg', 'add', BROWSER_KEY, '/ve', '/f', '/d', f'"{recorder}" record "{windows_path(record)}" "%1"')
    try:
        yield
    finally:
        if original is None:
            session.wine('reg', 'delete', BROWSER_KEY, '/ve', '/f')
        else:
            session.wine('reg', 'add', BROWSER_KEY, '/ve', '/f', '/d', original)
