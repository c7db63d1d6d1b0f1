#!/usr/bin/env python3
"""Turns resources/Strings.txt into TextIds.h, TextTable.inc and Texts.rc."""
import pathlib
import re
import sys

LINE = re.compile(r'^([A-Za-z][A-Za-z0-9]*)\s+([0-9]+)\s+(.*)$')


def read_entries(path):
    entries, names, ids = [], set(), set()
    for number, raw in enumerate(path.read_text(encoding='utf-8').splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith('#'):
            continue
        match = LINE.match(line)
        if not match:
            sys.exit(f'{path}:{number}: expected "Name Id Text"')
        name, ident, text = match.group(1), int(match.group(2)), match.group(3)
        if name in names or ident in ids or not 0 < ident < 65536:
            sys.exit(f'{path}:{number}: duplicate or invalid name or id')
        names.add(name)
        ids.add(ident)
        text = text.replace('\\n', '\n').replace('\\t', '\t').replace('\\\\', '\\')
        entries.append((name, ident, text))
    return sorted(entries, key=lambda e: e[1])


def cxx_literal(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in '"\\':
            out.append('\\' + ch)
        elif 0x20 <= code < 0x7F:
            out.append(ch)
        elif code <= 0xFFFF:
            out.append(f'\\u{code:04X}')
        else:
            out.append(f'\\U{code:08X}')
    return 'u"' + ''.join(out) + '"'


def rc_literal(text):
    out = []
    for unit in text.encode('utf-16-le').hex(' ', 2).split():
        code = int(unit[2:4] + unit[0:2], 16)
        ch = chr(code) if code < 0xD800 or code > 0xDFFF else None
        if ch == '"':
            out.append('""')
        elif ch == '\\':
            out.append('\\\\')
        elif ch is not None and 0x20 <= code < 0x7F:
            out.append(ch)
        else:
            out.append(f'\\x{code:04x}')
    return 'L"' + ''.join(out) + '"'


def write_if_changed(path, content):
    if not path.exists() or path.read_text(encoding='utf-8') != content:
        path.write_text(content, encoding='utf-8', newline='\n')


def main():
    source, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    entries = read_entries(source)
    ids = ''.join(f'  {name} = {ident},\n' for name, ident, _ in entries)
    write_if_changed(out / 'TextIds.h', '#pragma once\n// Generated from resources/Strings.txt.\n'
                     '#include <cstdint>\n\nenum class TextId : std::uint16_t {\n' + ids + '};\n')
    table = ''.join(f'{{{ident}, {cxx_literal(text)}}},\n' for _, ident, text in entries)
    write_if_changed(out / 'TextTable.inc', '// Generated from resources/Strings.txt.\n' + table)
    rc = ''.join(f'  {ident}, {rc_literal(text)}\n' for _, ident, text in entries)
    write_if_changed(out / 'Texts.rc', '// Generated from resources/Strings.txt.\n'
                     'LANGUAGE 0x09, 0x01\nSTRINGTABLE\nBEGIN\n' + rc + 'END\n')


if __name__ == '__main__':
    main()
