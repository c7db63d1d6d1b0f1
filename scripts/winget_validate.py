"""Validates a multi-file winget manifest offline: each file against Microsoft's JSON schema of its
type (draft-07, checked against the schemas' SHA256SUMS first), then the rules the winget client
and the community repository apply beyond the schemas.

    python3 scripts/winget_validate.py <manifest folder> [--schemas DIR] [--installer FILE]

Prints each problem and exits 1 when there is any. Needs python3-yaml and python3-jsonschema."""
import argparse
import hashlib
import json
import pathlib
import re
import sys

import jsonschema
import yaml

MANIFEST_VERSION = '1.10.0'
TYPES = ('version', 'installer', 'defaultLocale', 'locale')


def schemas_folder(given=None):
    """The schema folder: the given one, else ../shared/winget-schemas beside the source tree (or
    one level further up for a worktree)."""
    if given:
        return pathlib.Path(given)
    here = pathlib.Path(__file__).resolve().parent.parent
    candidates = [here.parent / 'shared' / 'winget-schemas', here.parent.parent / 'shared' / 'winget-schemas']
    return next((c for c in candidates if (c / 'SHA256SUMS').exists()), candidates[0])


def load_schemas(folder):
    """{manifest type: schema}, after checking every file against SHA256SUMS."""
    folder = pathlib.Path(folder)
    sums = {}
    for line in (folder / 'SHA256SUMS').read_text().splitlines():
        digest, name = line.split(None, 1)
        sums[name.lstrip('*')] = digest.lower()
    schemas = {}
    for kind in TYPES:
        name = f'v{MANIFEST_VERSION}/manifest.{kind}.{MANIFEST_VERSION}.json'
        data = (folder / name).read_bytes()
        if hashlib.sha256(data).hexdigest() != sums.get(name):
            raise ValueError(f'{folder / name} does not match its SHA256SUMS')
        schemas[kind] = json.loads(data)
    return schemas


def version_parts(text):
    """A version as winget compares it: parts split at '.', each a leading number and the rest;
    trailing parts of 0 without text are dropped (1.0.0 equals 1)."""
    parts = []
    for part in text.split('.'):
        match = re.match(r'\s*(\d*)(.*)', part)
        parts.append((int(match.group(1) or 0), match.group(2).strip().lower()))
    while parts and parts[-1] == (0, ''):
        parts.pop()
    return parts


def effective_installers(installer_manifest):
    """Each installer entry with the root level's fields filled in, as winget reads them."""
    root = {k: v for k, v in installer_manifest.items() if k != 'Installers'}
    result = []
    for entry in installer_manifest.get('Installers') or []:
        merged = dict(root)
        merged.update(entry)
        if isinstance(root.get('InstallerSwitches'), dict) and isinstance(entry.get('InstallerSwitches'), dict):
            merged['InstallerSwitches'] = dict(root['InstallerSwitches'], **entry['InstallerSwitches'])
        result.append(merged)
    return result


def read_manifests(folder):
    """{file name: content} of the folder's YAML files; problems for files that don't parse."""
    documents, problems = {}, []
    for path in sorted(pathlib.Path(folder).glob('*.yaml')):
        try:
            documents[path.name] = yaml.safe_load(path.read_text(encoding='utf-8'))
        except (yaml.YAMLError, UnicodeDecodeError) as error:
            problems.append(f'{path.name}: not readable YAML: {error}')
    return documents, problems


def validate(folder, schemas, installer=None):
    """The problems of the manifest in folder, as a list of texts (empty when it is valid)."""
    folder = pathlib.Path(folder)
    documents, problems = read_manifests(folder)
    by_type = {}
    for name, content in documents.items():
        if not isinstance(content, dict):
            problems.append(f'{name}: not a mapping')
            continue
        kind = content.get('ManifestType')
        if kind not in schemas:
            problems.append(f'{name}: unknown ManifestType {kind!r}')
            continue
        for error in sorted(jsonschema.Draft7Validator(schemas[kind]).iter_errors(content), key=str):
            where = '/'.join(map(str, error.absolute_path)) or '(top)'
            problems.append(f'{name}: {where}: {error.message}')
        by_type.setdefault(kind, []).append((name, content))

    # A multi-file manifest: one version, one installer and one defaultLocale file.
    for kind in ('version', 'installer', 'defaultLocale'):
        if len(by_type.get(kind, [])) != 1:
            problems.append(f'expected exactly one {kind} manifest, found {len(by_type.get(kind, []))}')
    if problems:
        return problems
    (version_name, version), = by_type['version']
    (_, installers), = by_type['installer']
    (_, default_locale), = by_type['defaultLocale']

    # Every file names the same package, version and manifest version.
    for name, content in documents.items():
        for field in ('PackageIdentifier', 'PackageVersion', 'ManifestVersion'):
            if content.get(field) != version.get(field):
                problems.append(f'{name}: {field} {content.get(field)!r} differs from {version.get(field)!r} '
                                f'of {version_name}')
    if version['ManifestVersion'] != MANIFEST_VERSION:
        problems.append(f'ManifestVersion {version["ManifestVersion"]} instead of {MANIFEST_VERSION}')
    if version.get('DefaultLocale') != default_locale.get('PackageLocale'):
        problems.append(f'DefaultLocale {version.get("DefaultLocale")!r} has no defaultLocale manifest '
                        f'(its PackageLocale is {default_locale.get("PackageLocale")!r})')

    # The community repository's names: <id>.yaml, <id>.installer.yaml, <id>.locale.<locale>.yaml,
    # in manifests/<first letter>/<id's parts>/<version>/.
    identifier, package_version = version['PackageIdentifier'], version['PackageVersion']
    for name, content in documents.items():
        kind = content['ManifestType']
        expected = {'version': f'{identifier}.yaml', 'installer': f'{identifier}.installer.yaml'}.get(
            kind, f'{identifier}.locale.{content.get("PackageLocale")}.yaml')
        if name != expected:
            problems.append(f'{name}: a {kind} manifest is named {expected}')
    expected_path = ['manifests', identifier[0].lower(), *identifier.split('.'), package_version]
    if list(folder.resolve().parts[-len(expected_path):]) != expected_path:
        problems.append(f'the manifest lies in {folder}, not in {"/".join(expected_path)}')

    entries = effective_installers(installers)
    seen = set()
    for index, entry in enumerate(entries):
        where = f'installer {index + 1} ({entry.get("Architecture")})'
        # winget runs an exe installer unattended only with both switches.
        switches = entry.get('InstallerSwitches') or {}
        if entry.get('InstallerType') == 'exe' and not (switches.get('Silent') and switches.get('SilentWithProgress')):
            problems.append(f'{where}: an exe installer needs both Silent and SilentWithProgress switches')
        key = tuple(entry.get(k) for k in ('InstallerType', 'Architecture', 'Scope', 'InstallerLocale'))
        if key in seen:
            problems.append(f'{where}: a second installer of the same type, architecture, scope and locale')
        seen.add(key)
        codes = [c.get('InstallerReturnCode') for c in entry.get('ExpectedReturnCodes') or []]
        if len(codes) != len(set(codes)):
            problems.append(f'{where}: an InstallerReturnCode listed twice in ExpectedReturnCodes')
        overlap = set(codes) & set(entry.get('InstallerSuccessCodes') or [])
        if overlap:
            problems.append(f'{where}: {sorted(overlap)} both a success code and an expected failure')
        # winget matches the installed version with the package's through DisplayVersion.
        for arp in entry.get('AppsAndFeaturesEntries') or []:
            shown = arp.get('DisplayVersion')
            if shown is not None and version_parts(str(shown)) != version_parts(package_version):
                problems.append(f'{where}: DisplayVersion {shown!r} is not PackageVersion {package_version!r}')
        if installer is not None:
            actual = hashlib.sha256(pathlib.Path(installer).read_bytes()).hexdigest()
            if str(entry.get('InstallerSha256', '')).lower() != actual:
                problems.append(f'{where}: InstallerSha256 is not the SHA-256 of {installer}')
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('folder')
    parser.add_argument('--schemas')
    parser.add_argument('--installer')
    args = parser.parse_args()
    try:
        schemas = load_schemas(schemas_folder(args.schemas))
    except (OSError, ValueError) as error:
        print(f'winget manifest: cannot read Microsoft\'s schemas (--schemas DIR): {error}', file=sys.stderr)
        return 1
    problems = validate(args.folder, schemas, args.installer)
    for problem in problems:
        print(f'winget manifest: {problem}', file=sys.stderr)
    if not problems:
        print(f'winget manifest valid: {args.folder}')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
