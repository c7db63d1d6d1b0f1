"""The test-only UI Automation server under Wine: its registration in the runner's prefix for one
test's run, the element tree a test describes, the scene application that draws it, and the
server's call log. The server serves nobody without TAGGLEAN_UIA_TREE in the environment, so a
registration left behind by a test that was killed does not change what other tests see."""
import contextlib
import json
import pathlib
import struct

from capture_support import Lines
from picker_support import windows_path
from winetest import wait_until

CLASSES = {
    'CUIAutomation8': '{E22AD333-B25F-460C-83D0-0581107395C9}',
    'CUIAutomation': '{FF48DBA4-60EF-4201-AA87-54103EEF594E}',
}
UIA_E_ELEMENTNOTAVAILABLE = '0x80040201'
E_FAIL = '0x80004005'
NAME, VALUE, HELP, LEGACY_NAME, LEGACY_DESCRIPTION = 30005, 30045, 30013, 30092, 30094
FRAMEWORK, CONTROL_TYPE = 30024, 30004
# The default zero-width digits, in digit order.
DIGITS = '\u200c\u200d\u202c\u202d'


def hidden(text, string_id):
    """text with string_id written behind it in the default character set."""
    return text + ''.join(DIGITS[int(d, 16) // 4] + DIGITS[int(d, 16) % 4] for d in f'{string_id:X}')


def server_dir(build):
    return build / 'testapps' / 'UiaTestServer'


def registry_view(dll):
    """/reg:64 for a 64-bit DLL, /reg:32 for a 32-bit one, read from its PE header."""
    data = dll.read_bytes()
    (offset,) = struct.unpack_from('<I', data, 0x3C)
    (machine,) = struct.unpack_from('<H', data, offset + 4)
    return {0x8664: '/reg:64', 0x14C: '/reg:32'}[machine]


class Registration:
    """The server registered for some classes in the prefix's registry view of its width."""

    def __init__(self, session, build):
        self.session = session
        self.dll = server_dir(build) / 'UiaTestServer.dll'
        self.view = registry_view(self.dll)

    def _reg(self, *commands):
        args = []
        for command in commands:
            args += [*(['&'] if args else []), 'reg', *command, '/f', self.view]
        self.session.wine('cmd', '/c', *args)

    def set(self, *classes):
        """Exactly these classes served by the test server; none for an empty list."""
        commands = [['delete', fr'HKLM\Software\Classes\CLSID\{CLASSES[name]}'] for name in CLASSES
                    if name not in classes]
        for name in classes:
            key = fr'HKLM\Software\Classes\CLSID\{CLASSES[name]}\InprocServer32'
            # Both: the reader thread lives in the multithreaded apartment.
            commands += [['add', key, '/ve', '/d', windows_path(self.dll)],
                         ['add', key, '/v', 'ThreadingModel', '/d', 'Both']]
        self._reg(*commands)


@contextlib.contextmanager
def registered(session, build, *classes):
    registration = Registration(session, build)
    registration.set(*classes)
    try:
        yield registration
    finally:
        registration.set()


class Tree:
    """An element tree in a file the server reads at every ElementFromPoint, and the log of the
    server's calls. Elements: dicts as testapps/UiaTestServer/ServerTree.h describes them."""

    def __init__(self, window, folder, title=''):
        self.folder = pathlib.Path(folder)
        self.title = title
        self.path = self.folder / 'tree.json'
        self.log_path = self.folder / 'calls.log'
        self.window = window
        self.elements = []

    def env(self):
        return {'TAGGLEAN_UIA_TREE': windows_path(self.path), 'TAGGLEAN_UIA_LOG': windows_path(self.log_path)}

    def write(self, pids=None):
        """Writes the tree with each symbolic pid ('app', ...) replaced from pids."""
        pids = pids or {}
        elements = [dict(e, pid=pids.get(e.get('pid', 'app'), e.get('pid', 0))) for e in self.elements]
        self.path.write_text(json.dumps({'window': self.window, 'title': self.title, 'elements': elements}),
                             encoding='utf-8')

    def log(self):
        return self.log_path.read_text(encoding='utf-8').splitlines() if self.log_path.exists() else []

    def mark(self):
        return len(self.log())


class Scene:
    """The scene application drawing a tree's texts; pid is its process id."""

    def __init__(self, session, build, tree):
        tree.write()
        self.lines = Lines(session.start(server_dir(build) / 'UiaScene.exe', windows_path(tree.path)))
        self.pid = int(self.lines.wait_for('ready ', timeout=60).split()[1])


def reference_faults(lines):
    """Log lines that show a reference taken and never released, or released too often."""
    faults = [l for l in lines if l.startswith(('over-release', 'use-after-free', 'unexpected', 'tree-error'))]
    # Between picks the reader holds the automation object and its walker, nothing else; once
    # the automation object goes, nothing is left.
    faults += [l for l in lines if l.startswith('point ') and not l.endswith(' live=2')]
    faults += [l for l in lines if l.startswith('free automation ') and not l.endswith(' live=0')]
    return faults


def wait_for_release(tree, start=0, timeout=30):
    """The log from line start on, once a reader has released its automation object there."""
    return wait_until(lambda: (lines := tree.log()[start:]) and any(l.startswith('free automation ') for l in lines)
                      and lines, timeout=timeout, what='the automation object released')
