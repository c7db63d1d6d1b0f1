"""scripts/release.sh on this build's setup, with the throw-away certificate it makes when none is
given: the packing step of the release presets signs the picker it packs; the signed setup's digest
holds and breaks when one byte of a payload changes, its payload archives still open; every version
resource and application manifest of the programs agrees with the winget manifest; that manifest
passes Microsoft's schemas and winget's further rules, and each broken manifest of a table fails
them; SHA256SUMS checks. The release it leaves (build/<preset>/release-test) is what the Wine test
installs."""
import argparse
import hashlib
import io
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

import yaml

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / 'scripts'))
import pe_resources  # noqa: E402
import winget_validate  # noqa: E402

IDENTIFIER = 'Varnoden.Tagglean'
INSTALLER = f'{IDENTIFIER}.installer.yaml'
LOCALE = f'{IDENTIFIER}.locale.en-US.yaml'
RT_MANIFEST = 24


def release(build, out):
    env = {k: v for k, v in os.environ.items() if not k.startswith(('TAGGLEAN_SIGN_', 'TAGGLEAN_TIMESTAMP'))}
    result = subprocess.run(['bash', str(ROOT / 'scripts' / 'release.sh'), '--from-build', str(build),
                             '--out', str(out)], env=env, capture_output=True, text=True, timeout=240)
    assert result.returncode == 0, result.stdout + result.stderr
    assert 'throw-away self-signed certificate' in result.stdout, result.stdout
    assert 'Signature verification: ok' in result.stdout, result.stdout
    print('release.sh signed and verified the setup with a throw-away certificate')


def certificate_in(folder, password):
    """The environment of a test certificate made in folder, as a signer would give it."""
    env = dict(os.environ, TAGGLEAN_SIGN_PASSWORD=password, TAGGLEAN_SIGN_PFX=str(folder / 'given.pfx'),
               TAGGLEAN_SIGN_CAFILE=str(folder / 'given.pem'))
    subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-sha256', '-days', '1', '-noenc',
                    '-subj', '/CN=Tagglean test certificate', '-keyout', str(folder / 'key.pem'),
                    '-out', str(folder / 'given.pem')], check=True, capture_output=True)
    subprocess.run(['openssl', 'pkcs12', '-export', '-inkey', str(folder / 'key.pem'), '-in',
                    str(folder / 'given.pem'), '-passout', 'env:TAGGLEAN_SIGN_PASSWORD', '-out',
                    env['TAGGLEAN_SIGN_PFX']], check=True, env=env)
    return env


def picker_signed_when_packed(build, pack):
    """The packing step of the release presets (TAGGLEAN_SIGN_PAYLOAD): the picker in the archive
    carries a signature of the given certificate that verifies, made after stripping."""
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        env = certificate_in(folder, 'pw-' + os.urandom(12).hex())
        archive = folder / 'Tagglean32.zip'
        cmake, strip, zip_tool, loader = pack
        result = subprocess.run([cmake, f'-DPICKER={build / "Tagglean.exe"}', f'-DLOADER={loader}',
                                 f'-DSTRIP={strip}', f'-DZIP={zip_tool}', f'-DSTAGE={folder / "stage"}',
                                 f'-DOUT={archive}', f'-DSIGN={ROOT / "scripts" / "sign.sh"}',
                                 '-P', str(ROOT / 'setup' / 'PackPayload.cmake')],
                                env=env, capture_output=True, text=True, timeout=120)
        assert result.returncode == 0, result.stdout + result.stderr
        with zipfile.ZipFile(archive) as packed:
            assert sorted(packed.namelist()) == ['Tagglean.exe', 'WebView2Loader.dll'], packed.namelist()
            picker = folder / 'Tagglean.exe'
            picker.write_bytes(packed.read('Tagglean.exe'))
        verified = subprocess.run(['bash', str(ROOT / 'scripts' / 'sign.sh'), 'verify', str(picker)],
                                  env=env, capture_output=True, text=True)
        assert verified.returncode == 0 and 'Signature verification: ok' in verified.stdout, \
            verified.stdout + verified.stderr
        signed, now = digests(picker)
        assert signed == now, (signed, now)
        info = pe_resources.version_info(picker.read_bytes())
        assert info == pe_resources.version_info((build / 'Tagglean.exe').read_bytes()), info
    print('the packing step of a release signs the picker it packs, and the signature verifies')


def given_certificate_stays_hidden(build):
    """With a certificate of the environment: it signs, and its password shows in no output and
    in no command line of the tools (each logs its arguments through a wrapper first in PATH)."""
    password = 'pw-' + os.urandom(12).hex()
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        env = certificate_in(folder, password)
        tools = folder / 'tools'
        tools.mkdir()
        for tool in ('osslsigncode', 'openssl'):
            wrapper = tools / tool
            wrapper.write_text(f'#!/bin/sh\nprintf "%s\\n" "$*" >>{folder}/arguments\nexec {shutil.which(tool)} "$@"\n')
            wrapper.chmod(0o755)
        env['PATH'] = f'{tools}:{env["PATH"]}'
        result = subprocess.run(['bash', str(ROOT / 'scripts' / 'release.sh'), '--from-build', str(build),
                                 '--out', str(folder / 'release')], env=env, capture_output=True, text=True,
                                timeout=240)
        assert result.returncode == 0, result.stdout + result.stderr
        assert 'certificate in TAGGLEAN_SIGN_PFX' in result.stdout and 'Tagglean test certificate' in result.stdout
        arguments = (folder / 'arguments').read_text()
        assert 'sign -pkcs12' in arguments and 'pkcs12 -in' in arguments, arguments
        assert password not in arguments + result.stdout + result.stderr, 'the password leaked'
    print('a certificate of the environment signs; its password is in no output and no command line')


def foreign_output_folder_kept(build):
    """An --out folder that holds other files than a release's is refused before anything is
    deleted; an earlier release in it is replaced (the first run of main)."""
    with tempfile.TemporaryDirectory() as folder:
        kept = pathlib.Path(folder) / 'thesis.doc'
        kept.write_text('years of work')
        result = subprocess.run(['bash', str(ROOT / 'scripts' / 'release.sh'), '--from-build', str(build),
                                 '--out', folder], capture_output=True, text=True, timeout=60)
        assert result.returncode != 0 and 'not a release' in result.stderr, result.stdout + result.stderr
        assert kept.read_text() == 'years of work' and sorted(os.listdir(folder)) == ['thesis.doc']
    print('an output folder with other files is refused and left as it was')


def digests(path):
    """(the digest the signature carries, the digest of the file as it is now)."""
    out = subprocess.run(['osslsigncode', 'verify', '-in', str(path)], capture_output=True, text=True).stdout
    current = re.search(r'Current message digest\s*:\s*(\w+)', out)
    calculated = re.search(r'Calculated message digest\s*:\s*(\w+)', out)
    assert current and calculated, out
    return current.group(1), calculated.group(1)


def signature_covers_the_payloads(setup, build):
    data = setup.read_bytes()
    signed, now = digests(setup)
    assert signed == now, (signed, now)
    for name, archive in (('TAGGLEAN32', 'Tagglean32.zip'), ('TAGGLEAN64', 'Tagglean64.zip')):
        payload = pe_resources.resource(data, 'VARNODEN', name)
        assert payload == (build / 'payload' / archive).read_bytes(), f'{name} changed by signing'
        with zipfile.ZipFile(io.BytesIO(payload)) as packed:
            assert packed.testzip() is None and sorted(packed.namelist()) == ['Tagglean.exe', 'WebView2Loader.dll']
    at = data.index(pe_resources.resource(data, 'VARNODEN', 'TAGGLEAN64')) + 1000
    with tempfile.TemporaryDirectory() as folder:
        tampered = pathlib.Path(folder) / 'TaggleanSetup.exe'
        tampered.write_bytes(data[:at] + bytes([data[at] ^ 1]) + data[at + 1:])
        signed, now = digests(tampered)
        assert signed != now, 'a changed payload byte must break the signature'
    print('the signature covers the payloads, which open as before; one changed byte breaks it')


def versions_agree(build, picker64, setup, manifest):
    version = (build / 'generated' / 'Version.txt').read_text().strip()
    package = yaml.safe_load((manifest / f'{IDENTIFIER}.yaml').read_text())['PackageVersion']
    installer = yaml.safe_load((manifest / INSTALLER).read_text())
    shown = {e['DisplayVersion'] for e in installer['AppsAndFeaturesEntries']}
    data = setup.read_bytes()
    programs = {'Tagglean.exe (32-bit)': (build / 'Tagglean.exe').read_bytes(),
                'Tagglean.exe (64-bit)': picker64.read_bytes(), 'signed TaggleanSetup.exe': data}
    for name in ('TAGGLEAN32', 'TAGGLEAN64'):
        with zipfile.ZipFile(io.BytesIO(pe_resources.resource(data, 'VARNODEN', name))) as packed:
            programs[f'Tagglean.exe in {name}'] = packed.read('Tagglean.exe')
    for program, image in programs.items():
        info = pe_resources.version_info(image)
        found = {info['FileVersion'], info['ProductVersion'], info['strings']['FileVersion'],
                 info['strings']['ProductVersion']}
        assert found == {package}, (program, found, package)
        # The application manifest names the same version as its assembly's.
        manifest_text = pe_resources.resource(image, RT_MANIFEST, 1).decode('utf-8')
        identity = re.search(r'<assemblyIdentity type="win32" name="Varnoden\.\w+" version="([^"]*)"', manifest_text)
        assert identity and identity.group(1) == package, (program, identity and identity.group(1), package)
    # The setup writes the first three numbers of the picker's product version as DisplayVersion.
    assert package == version and shown == {'.'.join(version.split('.')[:3])}, (package, version, shown)
    print(f'version resources and application manifests of {len(programs)} programs, the build and the winget '
          f'manifest agree: {package}')


def manifest_is_valid(manifest, setup, schemas):
    assert winget_validate.validate(manifest, schemas, setup) == []
    installer = yaml.safe_load((manifest / INSTALLER).read_text())
    digest = hashlib.sha256(setup.read_bytes()).hexdigest().upper()
    assert installer['PackageIdentifier'] == IDENTIFIER
    assert (installer['InstallerType'], installer['Scope'], installer['UpgradeBehavior'],
            installer['ElevationRequirement']) == ('exe', 'user', 'install', 'elevationProhibited')
    assert set(installer['InstallModes']) >= {'silent', 'silentWithProgress'}
    assert installer['InstallerSwitches'] == {'Silent': '/silent', 'SilentWithProgress': '/silent'}
    assert [c['InstallerReturnCode'] for c in installer['ExpectedReturnCodes']] == [1]
    assert [(e['InstallerSha256'], e['InstallerUrl'].split('/')[2]) for e in installer['Installers']] == \
        [(digest, 'example.com')] * 2, installer['Installers']
    print('the manifest passes the schemas and the rules; a per-user exe with /silent, no elevation')


def set_in(path, change):
    content = yaml.safe_load(path.read_text())
    change(content)
    path.write_text(yaml.safe_dump(content, sort_keys=False))


def pop_switch(m):
    del m['InstallerSwitches']['SilentWithProgress']


def all_files(change):
    return lambda folder: [set_in(path, change) for path in folder.glob('*.yaml')]


def next_release(version):
    """The version after this one, whatever this one is: its third number one higher."""
    parts = version.split('.')
    parts[2] = str(int(parts[2]) + 1)
    return '.'.join(parts)


def shown_of_next_release(m):
    m['AppsAndFeaturesEntries'][0].update(DisplayVersion='.'.join(next_release(m['PackageVersion']).split('.')[:3]))


BROKEN = [
    ('no SilentWithProgress switch', INSTALLER, pop_switch, 'both Silent and SilentWithProgress'),
    ('another version in one file', LOCALE, lambda m: m.update(PackageVersion=next_release(m['PackageVersion'])),
     'PackageVersion'),
    ('installed version of another release', INSTALLER, shown_of_next_release, 'DisplayVersion'),
    ('unknown scope', INSTALLER, lambda m: m.update(Scope='everyone'), "'everyone' is not one of"),
    ('success listed as a failure', INSTALLER,
     lambda m: m['ExpectedReturnCodes'].append({'InstallerReturnCode': 0, 'ReturnResponse': 'custom'}),
     'InstallerReturnCode: 0 should not be valid'),
    ('one exit code with two meanings', INSTALLER,
     lambda m: m['ExpectedReturnCodes'].append({'InstallerReturnCode': 1, 'ReturnResponse': 'diskFull'}), 'listed twice'),
    ('the same installer twice', INSTALLER, lambda m: m['Installers'].append(dict(m['Installers'][1])), 'second installer'),
    ('another installer file', INSTALLER,
     lambda m: [i.update(InstallerSha256='0' * 64) for i in m['Installers']], 'InstallerSha256 is not'),
    ('no licence', LOCALE, lambda m: m.pop('License'), "'License' is a required property"),
    ('older manifest version', None, all_files(lambda m: m.update(ManifestVersion='1.9.0')), 'instead of 1.10.0'),
    ('a file of another package', LOCALE, lambda m: m.update(PackageIdentifier='Varnoden.Other'), 'PackageIdentifier'),
]


def broken_manifests_fail(manifest, setup, schemas):
    for what, file, change, expected in BROKEN:
        with tempfile.TemporaryDirectory() as folder:
            copy = pathlib.Path(folder).joinpath(*manifest.parts[-6:])
            shutil.copytree(manifest, copy)
            assert winget_validate.validate(copy, schemas, setup) == [], 'the copy is valid'
            if file:
                set_in(copy / file, change)
            else:
                change(copy)
            problems = winget_validate.validate(copy, schemas, setup)
            assert any(expected in p for p in problems), (what, problems)
    print(f'{len(BROKEN)} broken manifests each fail with their reason')


def changed_schema_refused():
    """A schema file that isn't Microsoft's, as its SHA256SUMS says, validates nothing."""
    with tempfile.TemporaryDirectory() as folder:
        shutil.copytree(winget_validate.schemas_folder(), folder, dirs_exist_ok=True)
        schema = pathlib.Path(folder) / 'v1.10.0' / 'manifest.installer.1.10.0.json'
        schema.write_bytes(schema.read_bytes().replace(b'"elevationProhibited"', b'"elevationprohibited"'))
        try:
            winget_validate.load_schemas(folder)
        except ValueError as error:
            assert 'does not match its SHA256SUMS' in str(error), error
        else:
            raise AssertionError('a changed schema was used')
    print('a changed schema file is refused')


def sums_check(out):
    result = subprocess.run(['sha256sum', '--check', '--strict', 'SHA256SUMS'], cwd=out, capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
    listed = len(result.stdout.splitlines())
    assert listed == 4, result.stdout
    print(f'SHA256SUMS checks {listed} files')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build-dir', required=True)
    parser.add_argument('--picker64', required=True)
    parser.add_argument('--pack', nargs=4, required=True, metavar=('CMAKE', 'STRIP', 'ZIP', 'LOADER'),
                        help='the tools and the loader the 32-bit payload is packed with')
    args = parser.parse_args()
    build = pathlib.Path(args.build_dir)
    out = build / 'release-test'
    release(build, out)
    release(build, out)
    foreign_output_folder_kept(build)
    given_certificate_stays_hidden(build)
    picker_signed_when_packed(build, args.pack)
    setup = out / 'TaggleanSetup.exe'
    manifest, = (out / 'manifests').glob('v/Varnoden/Tagglean/*')
    schemas = winget_validate.load_schemas(winget_validate.schemas_folder())
    signature_covers_the_payloads(setup, build)
    versions_agree(build, pathlib.Path(args.picker64), setup, manifest)
    manifest_is_valid(manifest, setup, schemas)
    broken_manifests_fail(manifest, setup, schemas)
    changed_schema_refused()
    sums_check(out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
