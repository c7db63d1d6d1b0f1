"""The real TaggleanSetup.exe under Wine, in a private prefix: a fresh silent install, the setup
window driven by the keyboard (Update caption, both choices cleared, a failed install that keeps
the window usable, another picker running), and updates over a running picker and over one that
ignores WM_CLOSE."""
import argparse
import pathlib
import select
import shutil
import sys

from setup_support import (DIALOG_CLASS, FORM_CLASS, TITLE, UNINSTALL_KEY, Setup, pe_machine,
                           setup_session, stop_prefix)
from winetest import wait_until

INSTALLED = ['Tagglean.exe', 'TaggleanUninstall.exe', 'WebView2Loader.dll']
DESCRIPTION = 'Ctrl+click a text in a Windows application to translate it in Varnoden'


def display_version(build):
    """The "DisplayVersion" of the built picker: the first three numbers of the project's version."""
    return '.'.join((build / 'generated' / 'Version.txt').read_text().strip().split('.')[:3])


def fresh_silent_install(setup):
    setup.reset()
    code, took = setup.run('/silent')
    assert code == 0, code
    folder = setup.folder
    assert setup.installed() == INSTALLED, setup.installed()
    # A 64-bit Wine gets the 64-bit payload, and with it the 64-bit loader.
    assert pe_machine(setup.linux(folder + r'\Tagglean.exe')) == 0x8664
    assert pe_machine(setup.linux(folder + r'\WebView2Loader.dll')) == 0x8664
    assert setup.linux(folder + r'\TaggleanUninstall.exe').read_bytes() == setup.exe.read_bytes()

    link = setup.probe('shortcut', setup.shortcut).stdout.splitlines()
    assert link == [folder + r'\Tagglean.exe', folder, DESCRIPTION], link

    values = setup.values(UNINSTALL_KEY)
    size = sum(p.stat().st_size for p in setup.linux(folder).iterdir()) // 1024
    uninstaller = f'"{folder}\\TaggleanUninstall.exe"'
    expected = {
        'DisplayName': ('REG_SZ', 'Tagglean'),
        'DisplayIcon': ('REG_SZ', folder + r'\Tagglean.exe'),
        'DisplayVersion': ('REG_SZ', display_version(setup.build)),
        'Publisher': ('REG_SZ', 'Varnoden'),
        'InstallLocation': ('REG_SZ', folder),
        'UninstallString': ('REG_SZ', uninstaller + ' /uninstall'),
        'QuietUninstallString': ('REG_SZ', uninstaller + ' /uninstall /silent'),
        'URLInfoAbout': ('REG_SZ', 'https://varnoden.com'),
        'NoModify': ('REG_DWORD', '0x1'),
        'NoRepair': ('REG_DWORD', '0x1'),
        'EstimatedSize': ('REG_DWORD', hex(size)),
    }
    assert values == expected, values
    assert setup.run_value() == ('REG_SZ', f'"{folder}\\Tagglean.exe"'), setup.run_value()
    # The setup has ended; a picker it had started would be running by now.
    assert setup.count() == 0, 'a silent install starts no picker'
    print(f'fresh silent install: files, shortcut, uninstall entry and Run value in place ({took:.1f} s)')


def silent_noautostart_removes_our_run_value(setup):
    code, _ = setup.run('-SILENT', '/noautostart')
    assert code == 0 and setup.run_value() is None, setup.run_value()
    setup.set_run_value(r'"C:\Other\Tagglean.exe"')
    code, _ = setup.run('/silent', '/noautostart')
    assert code == 0 and setup.run_value() == ('REG_SZ', r'"C:\Other\Tagglean.exe"'), setup.run_value()
    print('/silent /noautostart removes the Run value of the install folder and keeps another one')


def window_update_with_both_choices_cleared(setup, shots):
    setup.set_run_value(f'"{setup.folder}\\Tagglean.exe"')
    process = setup.start('/noautostart')
    wait_until(lambda: setup.texts(FORM_CLASS), timeout=30, what='the setup window')
    texts = setup.texts(FORM_CLASS)
    captions = [t for _, _, t in texts]
    assert '&Update' in captions and 'Install Tagglean' in captions, captions
    assert [c for _, c, t in texts if t in ('Start Tagglean &with Windows', '&Start Tagglean now')] == [True, True]
    assert setup.probe('client', FORM_CLASS).stdout.split()[0] == '460'  # 96 pixels per inch here
    setup.session.screenshot(shots / 'setup-window.png')
    setup.key('alt+w', 'alt+s')
    choices = lambda: [c for _, c, t in setup.texts(FORM_CLASS) if 'Tagglean' in t and '&' in t]  # noqa: E731
    wait_until(lambda: choices() == [False, False], timeout=10, what=f'both choices cleared; {choices()}')
    setup.key('Return')
    lines = setup.wait_message()
    assert 'Tagglean has been installed. You find it in the Start menu.' in lines, lines
    assert setup.run_value() is None, 'the Run value of the install folder is removed'
    setup.key('Return')
    assert process.wait(timeout=30) == 0
    assert setup.count() == 0
    print('window: "&Update" over an installation; both choices cleared: Run value removed, Start menu message')


def read_line(process, timeout):
    """A line of the process's output, or an AssertionError after timeout seconds."""
    ready, _, _ = select.select([process.stdout], [], [], timeout)
    assert ready, f'no output within {timeout} s'
    return process.stdout.readline()


def failed_install_keeps_the_window(setup):
    loader = setup.folder + r'\WebView2Loader.dll'
    # An old picker of its own bytes: a failed update must leave it exactly as it was.
    picker = setup.linux(setup.folder + r'\Tagglean.exe')
    picker.write_bytes(b'the old picker')
    lock = setup.session.start(setup.probe_exe, 'lock', loader, 60)
    assert read_line(lock, 60).strip() == 'locked'
    process = setup.start()
    wait_until(lambda: setup.texts(FORM_CLASS), timeout=30, what='the setup window')
    setup.key('Return')
    lines = setup.wait_message()
    assert any(line.startswith('Tagglean could not be installed: ') and 'WebView2Loader.dll' in line
               for line in lines), lines
    setup.key('Return')
    wait_until(lambda: not setup.texts(DIALOG_CLASS, TITLE), timeout=10, what='the error message closed')
    buttons = {t: enabled for enabled, _, t in setup.texts(FORM_CLASS) if t in ('&Update', 'Cancel')}
    assert buttons == {'&Update': True, 'Cancel': True}, buttons
    assert process.poll() is None, 'the window stays open'
    assert picker.read_bytes() == b'the old picker', 'the picker was replaced although its loader could not be'
    assert setup.installed() == INSTALLED, f'no temporary file stays: {setup.installed()}'
    setup.key('Escape')
    assert process.wait(timeout=30) == 0
    lock.terminate()
    lock.wait(timeout=30)
    print('a locked file fails the install with its message and leaves the old picker; the window stays usable')


def update_stops_the_running_picker(setup):
    setup.run('/silent')  # the real picker again, after the failed update above
    picker = setup.start(program=setup.folder + r'\Tagglean.exe')
    # WM_CLOSE goes to its windows: wait until its main window exists.
    wait_until(lambda: setup.has_window('TPickMainForm'), timeout=60, what="the installed picker's main window")
    code, took = setup.run('/silent')
    assert code == 0, code
    assert picker.wait(timeout=30) == 0, 'the picker ended normally on WM_CLOSE'
    # How long a picker gets before it is terminated is tested with a short time-out in setup_win_tests.
    print(f'update over a running picker: it got WM_CLOSE and ended ({took:.1f} s)')


def update_terminates_a_picker_that_ignores_close(setup):
    target = setup.linux(setup.folder + r'\Tagglean.exe')
    shutil.copyfile(setup.build / 'testapps' / 'IgnoresClose.exe', target)
    setup.start(program=setup.folder + r'\Tagglean.exe')
    wait_until(lambda: setup.has_window('TaggleanIgnoresClose'), timeout=60, what="the stubborn picker's window")
    code, took = setup.run('/silent')
    # It ignores WM_CLOSE, so it can only have ended by being terminated; the 5 s it gets first
    # are tested with a short time-out in setup_win_tests. The bound only catches a hang.
    assert code == 0 and setup.count() == 0, (code, setup.count())
    assert took < 60, took
    assert pe_machine(target) == 0x8664 and target.stat().st_size > 200000, 'the real picker replaced it'
    print(f'a picker that ignores WM_CLOSE was terminated after about 5 s (install took {took:.1f} s)')


def another_picker_is_left_alone(setup):
    other = setup.linux(r'C:\Other')
    other.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(setup.linux(setup.folder + r'\Tagglean.exe'), other / 'Tagglean.exe')
    shutil.copyfile(setup.linux(setup.folder + r'\WebView2Loader.dll'), other / 'WebView2Loader.dll')
    picker = setup.start(program=r'C:\Other\Tagglean.exe')
    wait_until(lambda: setup.count() == 1, timeout=60, what='the other picker')
    process = setup.start()
    wait_until(lambda: setup.texts(FORM_CLASS), timeout=30, what='the setup window')
    setup.key('Return')
    lines = setup.wait_message()
    assert any(line.startswith('Tagglean has been installed. Another Tagglean') for line in lines), lines
    setup.key('Return')
    assert process.wait(timeout=30) == 0
    assert picker.poll() is None and setup.count() == 1, 'the other picker runs on, and ours was not started'
    tool = setup.build / 'testapps' / 'WindowTool.exe'
    setup.program(tool, 'close', 'Tagglean.exe', timeout=30)
    picker.wait(timeout=30)
    print('a picker from another folder is left running, and the "Another Tagglean" message shows')


def no_profile_variables(setup):
    """LOCALAPPDATA and APPDATA unset: the folders come from the shell, never from the current folder."""
    setup.reset()
    work = setup.linux(r'C:\SetupWork')
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    try:
        command = f'cd /d C:\\SetupWork && set LOCALAPPDATA=&& set APPDATA=&& start "" /wait "{setup.windows_exe}" /silent'
        result = setup.wine('cmd', '/c', command)
        assert result.returncode == 0, (result.returncode, result.stdout, result.stderr)
        assert list(work.iterdir()) == [], f'written into the current folder: {list(work.iterdir())}'
        assert setup.installed() == INSTALLED, setup.installed()
        assert setup.values(UNINSTALL_KEY)['InstallLocation'] == ('REG_SZ', setup.folder)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print('without LOCALAPPDATA and APPDATA the install goes to the profile folder the shell names')


def window_scales_with_the_screen(setup):
    desktop = r'HKCU\Control Panel\Desktop'
    setup.wine('reg', 'add', desktop, '/v', 'LogPixels', '/t', 'REG_DWORD', '/d', '144', '/f')
    try:
        process = setup.start()
        wait_until(lambda: setup.texts(FORM_CLASS), timeout=30, what='the setup window')
        width = setup.probe('client', FORM_CLASS).stdout.split()[0]
        setup.key('Escape')
        assert process.wait(timeout=30) == 0, 'Cancel ends with exit code 0'
    finally:
        setup.wine('reg', 'delete', desktop, '/v', 'LogPixels', '/f')
    assert width == '690', width
    print('at 144 pixels per inch the client area is 690 pixels wide; Esc cancels with exit code 0')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build-dir', required=True)
    build = pathlib.Path(parser.parse_args().build_dir)
    shots = build.parent / 'demo'
    shots.mkdir(parents=True, exist_ok=True)
    with setup_session() as session:
        setup = Setup(session, build)
        try:
            fresh_silent_install(setup)
            silent_noautostart_removes_our_run_value(setup)
            window_update_with_both_choices_cleared(setup, shots)
            failed_install_keeps_the_window(setup)
            update_stops_the_running_picker(setup)
            update_terminates_a_picker_that_ignores_close(setup)
            another_picker_is_left_alone(setup)
            no_profile_variables(setup)
            window_scales_with_the_screen(setup)
        finally:
            setup.reset()
            session.close()
            stop_prefix()
    return 0


if __name__ == '__main__':
    sys.exit(main())
