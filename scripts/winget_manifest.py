"""Writes the winget manifest of a release: the multi-file form (version, installer and
defaultLocale files, manifest version 1.10.0) of a per-user `exe` installer, in the folder layout
of the community repository (manifests/v/Varnoden/Tagglean/<version>/).

    python3 scripts/winget_manifest.py --version 1.0.1123.0 --installer TaggleanSetup.exe \
        --installer-url https://example.com/TaggleanSetup.exe --out build/release

Prints the folder it wrote. The uninstall entry's values below are the ones the setup writes."""
import argparse
import hashlib
import pathlib
import sys

import yaml

IDENTIFIER = 'Varnoden.Tagglean'
MANIFEST_VERSION = '1.10.0'
LOCALE = 'en-US'
PUBLISHER = 'Varnoden'
PUBLISHER_URL = 'https://varnoden.com'
NAME = 'Tagglean'
# The setup's uninstall key, its "DisplayName" and "Publisher".
UNINSTALL_KEY = 'Tagglean'
SILENT = '/silent'
# The setup's exit code for a silent install that failed (a file it could not replace, the
# registry refused a value); 0 is success.
INSTALL_FAILED = 1


def display_version(version):
    """The "DisplayVersion" the setup writes: the first three numbers of the picker's version."""
    return '.'.join(version.split('.')[:3])


def sha256(path):
    digest = hashlib.sha256()
    with open(path, 'rb') as file:
        for block in iter(lambda: file.read(1 << 20), b''):
            digest.update(block)
    return digest.hexdigest().upper()


def manifests(version, installer_sha256, installer_url):
    """{file name: (manifest type, content)}."""
    common = {'PackageIdentifier': IDENTIFIER, 'PackageVersion': version}
    version_manifest = dict(common, DefaultLocale=LOCALE)
    installer = dict(
        common,
        InstallerLocale=LOCALE,
        MinimumOSVersion='10.0.0.0',
        InstallerType='exe',
        Scope='user',
        InstallModes=['interactive', 'silent', 'silentWithProgress'],
        InstallerSwitches={'Silent': SILENT, 'SilentWithProgress': SILENT},
        ExpectedReturnCodes=[{'InstallerReturnCode': INSTALL_FAILED, 'ReturnResponse': 'contactSupport',
                              'ReturnResponseUrl': PUBLISHER_URL}],
        UpgradeBehavior='install',
        ElevationRequirement='elevationProhibited',
        AppsAndFeaturesEntries=[{'DisplayName': NAME, 'Publisher': PUBLISHER,
                                 'DisplayVersion': display_version(version), 'ProductCode': UNINSTALL_KEY}],
        InstallationMetadata={'DefaultInstallLocation': r'%LOCALAPPDATA%\Programs\Tagglean'},
        # One 32-bit setup for every Windows: it installs the 64-bit picker on x64.
        Installers=[{'Architecture': architecture, 'InstallerUrl': installer_url,
                     'InstallerSha256': installer_sha256} for architecture in ('x64', 'x86')])
    locale = dict(
        common,
        PackageLocale=LOCALE,
        Publisher=PUBLISHER,
        PublisherUrl=PUBLISHER_URL,
        PackageName=NAME,
        PackageUrl=PUBLISHER_URL,
        License='Proprietary',
        Copyright='Copyright (c) Varnoden',
        ShortDescription='Ctrl+click a text in a Windows application to translate it in Varnoden',
        Description='Tagglean lets you translate a Windows application while it runs. Ctrl+click a text '
                    'in an in-context build of the application, and the string opens in Varnoden Cloud '
                    'for editing, or in Varnoden Desktop.',
        Moniker='tagglean',
        Tags=['localization', 'translation', 'varnoden'])
    return {
        f'{IDENTIFIER}.yaml': ('version', version_manifest),
        f'{IDENTIFIER}.installer.yaml': ('installer', installer),
        f'{IDENTIFIER}.locale.{LOCALE}.yaml': ('defaultLocale', locale),
    }


def manifest_folder(out, version):
    publisher, package = IDENTIFIER.split('.', 1)
    return pathlib.Path(out) / 'manifests' / publisher[0].lower() / publisher / package / version


def write(out, version, installer, installer_url):
    folder = manifest_folder(out, version)
    folder.mkdir(parents=True, exist_ok=True)
    for name, (kind, content) in manifests(version, sha256(installer), installer_url).items():
        content = dict(content, ManifestType=kind, ManifestVersion=MANIFEST_VERSION)
        text = (f'# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{MANIFEST_VERSION}.schema.json\n\n'
                + yaml.safe_dump(content, sort_keys=False, allow_unicode=True, width=1000))
        (folder / name).write_text(text, encoding='utf-8', newline='\n')
    return folder


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--version', required=True)
    parser.add_argument('--installer', required=True)
    parser.add_argument('--installer-url', required=True)
    parser.add_argument('--out', required=True)
    args = parser.parse_args()
    print(write(args.out, args.version, args.installer, args.installer_url))
    return 0


if __name__ == '__main__':
    sys.exit(main())
