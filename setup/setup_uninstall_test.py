"""The real uninstaller under Wine, in a private prefix: silent from another folder, with a file
of the user's and a Run value of another picker, declined, confirmed from the install folder
(where the script deletes it after it ended), and an install folder whose path has a blank, "&",
"%" and letters beyond ASCII."""
import argparse
import pathlib
import shutil
import sys

from setup_support import (DIALOG_CLASS, TITLE, UNINSTALL_KEY, VOLATILE_KEY, Setup, setup_session,
                           stop_prefix)
from winetest import wait_until

INSTALLED = ['Tagglean.exe', 'TaggleanUninstall.exe', 'WebView2Loader.dll']


def user_data(setup):
    settings = setup.settings_file()
    settings.parent.mkdir(parents=True, exist_ok=True)
    settings.write_bytes(b'\xef\xbb\xbf{}')
    web = setup.web_data() / 'WebView2' / 'Default'
    web.mkdir(parents=True, exist_ok=True)
    (web / 'Cookies').write_bytes(b'sign-in')
    return settings, setup.web_data()


def assert_removed(setup):
    assert setup.installed() is None, setup.installed()
    assert not setup.linux(setup.shortcut).exists()
    assert setup.values(UNINSTALL_KEY) is None
    assert setup.run_value() is None, setup.run_value()


def silent_from_another_folder(setup):
    setup.reset()
    assert setup.run('/silent')[0] == 0 and setup.installed() == INSTALLED
    settings, web = user_data(setup)
    code, _ = setup.run('/uninstall', '/silent')
    assert code == 0, code
    assert_removed(setup)
    assert settings.exists() and web.exists(), 'a silent uninstall keeps the settings and the sign-in'
    assert not setup.scripts(), 'no script when the uninstaller runs from elsewhere'
    print('/uninstall /silent from another folder removes everything directly; settings and web data stay')


def user_file_and_other_run_value_stay(setup):
    assert setup.run('/silent')[0] == 0
    setup.set_run_value(r'"C:\Other\Tagglean.exe"')
    (setup.linux(setup.folder) / 'notes.txt').write_text('mine')
    code, _ = setup.run('/silent', '/uninstall')
    assert code == 0
    assert setup.installed() == ['notes.txt'], setup.installed()
    assert setup.run_value() == ('REG_SZ', r'"C:\Other\Tagglean.exe"'), setup.run_value()
    assert setup.values(UNINSTALL_KEY) is None and not setup.linux(setup.shortcut).exists()
    setup.reset()
    print("a user's file keeps the folder; a Run value of another folder survives")


def declined(setup, shots):
    assert setup.run('/silent')[0] == 0
    before = setup.values(UNINSTALL_KEY), setup.run_value()
    process = setup.start('/uninstall', program=setup.folder + r'\TaggleanUninstall.exe')
    lines = setup.wait_message()
    assert 'Uninstall Tagglean?' in lines and 'Tagglean is closed and removed from this computer.' in lines, lines
    setup.session.screenshot(shots / 'uninstall-question.png')
    # Wine's task dialog ignores Esc (TDF_ALLOW_DIALOG_CANCELLATION), so the answer is No.
    setup.key('alt+n')
    assert process.wait(timeout=30) == 0
    assert setup.installed() == INSTALLED and (setup.values(UNINSTALL_KEY), setup.run_value()) == before
    print('declining the question changes nothing and exits 0')


def confirmed_from_the_install_folder(setup):
    settings, web = user_data(setup)
    process = setup.start('/uninstall', program=setup.folder + r'\TaggleanUninstall.exe')
    setup.wait_message()
    box = 'Also remove my Tagglean &settings and Varnoden Cloud sign-in'
    assert [c for _, c, t in setup.texts(DIALOG_CLASS, TITLE) if t == box] == [False]
    setup.key('alt+s')
    checked = lambda: [c for _, c, t in setup.texts(DIALOG_CLASS, TITLE) if t == box]  # noqa: E731
    wait_until(lambda: checked() == [True], timeout=10, what=f'the box checked; {checked()}')
    setup.key('Return')
    lines = wait_until(lambda: 'Tagglean has been uninstalled.' in setup.wait_message() and setup.wait_message(),
                       timeout=30, what='the closing message')
    # While the message is open the uninstaller still runs: a script started now could run out of
    # tries before its file can go, so it is written, but started only once the message is closed.
    assert setup.scripts(), 'the script is written before the message'
    assert setup.count('cmd.exe') == 0, 'the script runs while the closing message is open'
    setup.key('Return')
    assert process.wait(timeout=30) == 0
    # The script deletes the uninstaller and the folder once the uninstaller has ended, then itself.
    wait_until(lambda: setup.installed() is None and not setup.scripts(), timeout=40,
               what='the folder and the script gone')
    assert_removed(setup)
    assert not settings.exists() and not web.exists(), 'settings and sign-in removed on request'
    assert settings.parent.exists() and web.parent.exists(), 'the Varnoden folders themselves stay'
    print(f'confirmed from the install folder: {lines[-1]!r}; the script removed the rest and itself')


def reinstall_right_after_uninstall(setup):
    """A scripted reinstall: a silent uninstall from the install folder, at once a silent
    install. The uninstaller moved itself aside, so its script deletes only the old one."""
    setup.reset()
    assert setup.run('/silent')[0] == 0
    code, _ = setup.run('/uninstall', '/silent', program=setup.folder + r'\TaggleanUninstall.exe')
    assert code == 0
    assert setup.run('/silent')[0] == 0
    wait_until(lambda: not setup.scripts(), timeout=60, what='the script done')
    entry = setup.values(UNINSTALL_KEY)['QuietUninstallString'][1]
    named = entry.split('"')[1]
    assert setup.linux(named).exists(), f'the uninstall entry names a missing program: {named}'
    assert setup.installed() == INSTALLED, setup.installed()
    print('a silent install right after a silent uninstall keeps its new uninstaller')


def awkward_profile(setup, local):
    """Installs and uninstalls with LOCALAPPDATA (a profile setting) pointing at local."""
    original = setup.values(VOLATILE_KEY)['LOCALAPPDATA'][1]
    escaped = local.replace('\\', '\\\\')
    setup.import_reg([f'[{VOLATILE_KEY.replace("HKCU", "HKEY_CURRENT_USER")}]', f'"LOCALAPPDATA"="{escaped}"'])
    setup.local = local
    try:
        assert setup.expand('%LOCALAPPDATA%') != original, 'the profile moved'
        setup.reset()
        assert setup.run('/silent')[0] == 0
        assert setup.installed() == INSTALLED, setup.installed()
        assert setup.run_value() is not None
        code, _ = setup.run('/uninstall', '/silent', program=setup.folder + r'\TaggleanUninstall.exe')
        assert code == 0
        wait_until(lambda: setup.installed() is None and not setup.scripts(), timeout=40,
                   what=f'the folder under {local} and the script gone')
        assert setup.linux(local + r'\Programs').exists(), 'only the install folder went'
        assert setup.values(UNINSTALL_KEY) is None and setup.run_value() is None
    finally:
        setup.local = None
        shutil.rmtree(setup.linux(local), ignore_errors=True)
        escaped = original.replace('\\', '\\\\')
        setup.import_reg([f'[{VOLATILE_KEY.replace("HKCU", "HKEY_CURRENT_USER")}]', f'"LOCALAPPDATA"="{escaped}"'])
    print(f'install and uninstall under {local!r}')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build-dir', required=True)
    build = pathlib.Path(parser.parse_args().build_dir)
    shots = build.parent / 'demo'
    shots.mkdir(parents=True, exist_ok=True)
    with setup_session() as session:
        setup = Setup(session, build)
        try:
            silent_from_another_folder(setup)
            user_file_and_other_run_value_stay(setup)
            declined(setup, shots)
            confirmed_from_the_install_folder(setup)
            reinstall_right_after_uninstall(setup)
            # Blank, "&" and "%" in plain ASCII: the script names the folder exactly, "%" doubled.
            awkward_profile(setup, 'C:\\users\\root\\Jo & 100% Local')
            # Letters beyond ASCII: the script names the folder through its environment. Not with
            # a "%" here: Wine's cmd expands a variable's value a second time (Windows' doesn't), so
            # under Wine such a path can't pass through any variable.
            awkward_profile(setup, 'C:\\users\\root\\\u03bb\u03ac\u03bc\u03b4\u03b1 & (x) Local')
        finally:
            setup.reset()
            session.close()
            stop_prefix()
    return 0


if __name__ == '__main__':
    sys.exit(main())
