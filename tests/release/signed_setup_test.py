"""The signed TaggleanSetup.exe that the release test left (build/<preset>/release-test) under Wine,
in the setup's private prefix: it installs silently with the manifest's switches, its uninstaller
is the signed file with its signature intact, the uninstall entry is what the manifest's
AppsAndFeaturesEntries say; it updates over itself; the installed uninstaller removes everything."""
import argparse
import pathlib
import re
import subprocess
import sys

import yaml

from setup_support import UNINSTALL_KEY, Setup, setup_session, stop_prefix
from winetest import wait_until

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / 'scripts'))
import winget_validate  # noqa: E402

INSTALLED = ['Tagglean.exe', 'TaggleanUninstall.exe', 'WebView2Loader.dll']


def signature_intact(path):
    out = subprocess.run(['osslsigncode', 'verify', '-in', str(path)], capture_output=True, text=True).stdout
    found = re.findall(r'(?:Current|Calculated) message digest\s*:\s*(\w+)', out)
    return len(found) == 2 and found[0] == found[1]


def install(setup, signed, switches, what):
    """Runs the signed setup with the switches winget would give it."""
    code, took = setup.run(*switches.split())
    assert code == 0, code
    assert setup.installed() == INSTALLED, setup.installed()
    uninstaller = setup.linux(setup.folder + r'\TaggleanUninstall.exe')
    assert uninstaller.read_bytes() == signed.read_bytes(), 'the uninstaller is the signed setup unchanged'
    assert signature_intact(uninstaller)
    print(f'{what}: exit code 0, the uninstaller carries the intact signature ({took:.1f} s)')


def entry_matches_the_manifest(setup, installer):
    values = setup.values(UNINSTALL_KEY)
    assert values, 'the uninstall entry exists'
    for arp in installer['AppsAndFeaturesEntries']:
        assert arp['ProductCode'] == UNINSTALL_KEY.rsplit('\\', 1)[1], arp
        for field in ('DisplayName', 'Publisher', 'DisplayVersion'):
            assert values[field] == ('REG_SZ', arp[field]), (field, values[field], arp[field])
    shown = winget_validate.version_parts(values['DisplayVersion'][1])
    assert shown == winget_validate.version_parts(installer['PackageVersion']), values['DisplayVersion']
    print(f'the uninstall entry is the manifest\'s AppsAndFeaturesEntries: {values["DisplayVersion"][1]}')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build-dir', required=True)
    build = pathlib.Path(parser.parse_args().build_dir)
    release = build / 'release-test'
    signed = release / 'TaggleanSetup.exe'
    installer, = release.glob('manifests/v/Varnoden/Tagglean/*/Varnoden.Tagglean.installer.yaml')
    installer = yaml.safe_load(installer.read_text())
    with setup_session() as session:
        setup = Setup(session, build)
        setup.exe = signed
        try:
            setup.reset()
            switches = installer['InstallerSwitches']
            install(setup, signed, switches['Silent'], 'signed setup, silent install (winget\'s Silent switch)')
            entry_matches_the_manifest(setup, installer)
            install(setup, signed, switches['SilentWithProgress'],
                    'signed setup, silent update over it (winget\'s SilentWithProgress switch)')
            entry_matches_the_manifest(setup, installer)
            code, _ = setup.run('/uninstall', '/silent', program=setup.folder + r'\TaggleanUninstall.exe')
            assert code == 0, code
            wait_until(lambda: setup.installed() is None and not setup.script().exists(), timeout=40,
                       what='the folder and the script gone')
            assert setup.values(UNINSTALL_KEY) is None and setup.run_value() is None
            print('the signed uninstaller removed the installation, its own file included')
        finally:
            setup.reset()
            session.close()
            stop_prefix()
    return 0


if __name__ == '__main__':
    sys.exit(main())
