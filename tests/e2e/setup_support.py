"""TaggleanSetup.exe under Wine: a private prefix of its own (installs must not leak into the
prefix that the picker's tests share), where the installed files land, the registry values it
writes, and a probe that reads the setup's windows and shortcut."""
import os
import pathlib
import subprocess
import tempfile
import time

from winetest import WINE_RUN, Session, wait_until, wine_environment, windows_path

# Every program of these tests runs in this prefix, beside the prefix of the desktop the test was
# given and on its display; it is created once (a copy of that tree's template) and reused, and
# each test starts from a clean install state.
_DESKTOP = wine_environment()
PREFIX = pathlib.Path(_DESKTOP['WINEPREFIX'] + '-setup')
UNINSTALL_KEY = r'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tagglean'
RUN_KEY = r'HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
VOLATILE_KEY = r'HKCU\Volatile Environment'
FORM_CLASS = 'TTaggleanSetupForm'
DIALOG_CLASS = '#32770'
TITLE = 'Tagglean Setup'


def stop_prefix():
    """Ends every program in the private prefix: only these tests start programs there, and a
    dialog left open by a failed step must not outlive the test."""
    if PREFIX.exists():
        subprocess.run(['wineserver', '-k'], env=dict(os.environ, WINEPREFIX=str(PREFIX)), check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def setup_session():
    """A Session in the setup's private prefix, with nothing left running from an earlier run."""
    os.environ['TAGGLEAN_WINEPREFIX'] = str(PREFIX)
    os.environ['TAGGLEAN_DISPLAY_NUMBER'] = _DESKTOP['DISPLAY'].lstrip(':')
    os.environ.pop('CTEST_RESOURCE_GROUP_0_DESKTOPS', None)
    stop_prefix()
    return Session()


def run_to_file(command, env, timeout):
    """Runs a command to its end; its output goes through files, not pipes. Wine's server and
    desktop, when a run starts them, outlive it and keep its pipes open, so reading a pipe to its
    end could wait for them instead of the program."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        result = subprocess.run(command, env=env, stdout=out, stderr=err, timeout=timeout)
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(command, result.returncode, out.read().decode('utf-8', 'replace'),
                                           err.read().decode('utf-8', 'replace'))


class Setup:
    def __init__(self, session, build):
        self.session = session
        self.build = pathlib.Path(build)
        self.exe = self.build / 'TaggleanSetup.exe'
        self.probe_exe = self.build / 'testapps' / 'SetupProbe.exe'
        # Set while a test points LOCALAPPDATA elsewhere: Wine's console shows letters beyond
        # ASCII in its own code page, so such a path is known rather than read back.
        self.local = None

    def wine(self, *args):
        """A Wine tool's run, its output read leniently."""
        return run_to_file(['wine', *args], self.session.env, 60)

    def program(self, program, *args, timeout=120, env=None):
        env = dict(self.session.env, TAGGLEAN_RUN_SECONDS=str(timeout), **(env or {}))
        return run_to_file([str(WINE_RUN), str(program), *map(str, args)], env, timeout + 10)

    # Paths ---------------------------------------------------------------------------------------
    def expand(self, text):
        return self.wine('cmd', '/c', f'echo {text}').stdout.strip()

    def linux(self, windows_path):
        drive, rest = windows_path.split(':', 1)
        return PREFIX / f'drive_{drive.lower()}' / rest.strip('\\').replace('\\', '/')

    @property
    def folder(self):
        return (self.local or self.expand('%LOCALAPPDATA%')) + r'\Programs\Tagglean'

    @property
    def shortcut(self):
        return self.expand('%APPDATA%') + r'\Microsoft\Windows\Start Menu\Programs\Tagglean.lnk'

    def settings_file(self):
        return self.linux(self.expand('%APPDATA%') + r'\Varnoden\Tagglean.json')

    def web_data(self):
        return self.linux((self.local or self.expand('%LOCALAPPDATA%')) + r'\Varnoden\Tagglean')

    def scripts(self):
        """The uninstallers' scripts (TaggleanUninstall.<process id>.cmd) in the temporary folder."""
        return sorted(self.linux(self.expand('%TEMP%')).glob('TaggleanUninstall.*.cmd'))

    def installed(self):
        folder = self.linux(self.folder)
        return sorted(p.name for p in folder.iterdir()) if folder.exists() else None

    # Registry ------------------------------------------------------------------------------------
    def values(self, key):
        """{name: (type, data)} of a key, or None when it doesn't exist."""
        out = self.wine('reg', 'query', key)
        if out.returncode != 0:
            return None
        values = {}
        for line in out.stdout.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith('REG_'):
                values[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else '')
        return values

    def run_value(self):
        return (self.values(RUN_KEY) or {}).get('Tagglean')

    def set_run_value(self, data):
        self.wine('reg', 'add', RUN_KEY, '/v', 'Tagglean', '/d', data, '/f')

    def import_reg(self, lines):
        """Imports registry lines through a UTF-16 file, so letters beyond ASCII arrive intact."""
        path = PREFIX.parent / f'{PREFIX.name}-import.reg'
        path.write_text('Windows Registry Editor Version 5.00\r\n\r\n' + '\r\n'.join(lines) + '\r\n',
                        encoding='utf-16')
        result = self.wine('reg', 'import', windows_path(path))
        assert result.returncode == 0, result.stderr

    # Running -------------------------------------------------------------------------------------
    def run(self, *args, program=None, timeout=120, env=None):
        start = time.monotonic()
        result = self.program(program or self.exe, *args, timeout=timeout, env=env)
        return result.returncode, time.monotonic() - start

    def start(self, *args, program=None):
        return self.session.start(program or self.exe, *args)

    def probe(self, *args):
        return self.program(self.probe_exe, *args, timeout=30)

    def texts(self, window_class, title=None):
        """[(enabled, checked, text)] of a window and its children, or [] when it isn't there."""
        out = self.probe('texts', window_class, *([title] if title else []))
        if out.returncode != 0:
            return []
        return [(f == '1', c == '1', t) for f, c, t in
                (line.split('|', 2) for line in out.stdout.splitlines() if line.count('|') >= 2)]

    def wait_message(self, timeout=30):
        """The text lines of the message box (or task dialog) of the setup, once it shows."""
        def shown():
            texts = self.texts(DIALOG_CLASS, TITLE)
            return texts and [t for _, _, t in texts if t.strip()]
        return wait_until(shown, timeout=timeout, what='the setup message')

    def key(self, *keys):
        """Presses keys in the newest setup window; the caller waits for what they change."""
        window = wait_until(lambda: self.session.find_windows(f'^{TITLE}$'), timeout=30, what='a setup window')
        self.session.xdotool('windowfocus', '--sync', window[-1])
        # A short settle: Wine takes the X focus a moment after the window manager gives it.
        time.sleep(0.3)
        self.session.xdotool('key', *keys)

    @property
    def windows_exe(self):
        """The setup's path as Wine's programs see it."""
        return 'Z:' + str(self.exe).replace('/', '\\')

    def has_window(self, window_class):
        """True when a window of that class exists, shown or hidden."""
        return self.program(self.build / 'testapps' / 'WindowTool.exe', 'rect', window_class, timeout=30).returncode == 0

    def count(self, image='Tagglean.exe'):
        tool = self.build / 'testapps' / 'WindowTool.exe'
        out = self.program(tool, 'count', image, timeout=30).stdout.strip()
        # A tool that didn't run must not read as "no picker runs".
        assert out.isdigit(), f'WindowTool count gave {out!r}'
        return int(out)

    # State ---------------------------------------------------------------------------------------
    def reset(self):
        """No installation, no picker, no Run value, no settings: a user who never had Tagglean."""
        self.wine('reg', 'delete', UNINSTALL_KEY, '/f')
        self.wine('reg', 'delete', RUN_KEY, '/v', 'Tagglean', '/f')
        for path in (self.linux(self.folder), self.web_data(), self.linux(r'C:\Other')):
            subprocess.run(['rm', '-rf', str(path)], check=False)
        for path in (self.linux(self.shortcut), self.settings_file(), *self.scripts()):
            path.unlink(missing_ok=True)


def pe_machine(path):
    """0x8664 for a 64-bit Windows program, 0x14c for a 32-bit one."""
    data = pathlib.Path(path).read_bytes()
    offset = int.from_bytes(data[0x3c:0x40], 'little')
    return int.from_bytes(data[offset + 4:offset + 6], 'little')
