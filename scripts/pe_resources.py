"""Reads a Windows program's resources without Windows, straight from the resource directory of
its PE file: any resource by type and name, and the version resource's numbers and strings.

    python3 scripts/pe_resources.py version <program.exe>               the product version
    python3 scripts/pe_resources.py extract <program.exe> <type> <name> <out>
"""
import struct
import sys

RT_VERSION = 16
RESOURCE_DIRECTORY = 2


class PeError(Exception):
    pass


def _unpack(fmt, data, offset):
    try:
        return struct.unpack_from(fmt, data, offset)
    except struct.error:
        raise PeError(f'truncated PE file at {offset:#x}') from None


def _resource_section(data):
    """(bytes of the section holding the resource directory, its start within them, the
    directory's RVA, a function from RVA to file offset)."""
    if data[:2] != b'MZ':
        raise PeError('not a Windows program (no MZ header)')
    pe, = _unpack('<I', data, 0x3C)
    if data[pe:pe + 4] != b'PE\0\0':
        raise PeError('not a PE file')
    _, sections, _, _, _, optional_size, _ = _unpack('<HHIIIHH', data, pe + 4)
    optional = pe + 24
    magic, = _unpack('<H', data, optional)
    directories = optional + {0x10B: 96, 0x20B: 112}.get(magic, -1)
    if directories < optional:
        raise PeError(f'unknown optional header {magic:#x}')
    rva, size = _unpack('<II', data, directories + 8 * RESOURCE_DIRECTORY)
    if not rva or not size:
        raise PeError('the program has no resources')
    table = optional + optional_size
    spans = []
    for index in range(sections):
        _, virtual_size, address, raw_size, raw_offset = _unpack('<8sIIII', data, table + 40 * index)
        spans.append((address, max(virtual_size, raw_size), raw_offset))

    def offset_of(target):
        for address, length, raw_offset in spans:
            if address <= target < address + length:
                return raw_offset + target - address
        raise PeError(f'RVA {target:#x} lies in no section')
    return offset_of(rva), offset_of


def _name(data, root, entry_name):
    if entry_name & 0x80000000:
        at = root + (entry_name & 0x7FFFFFFF)
        length, = _unpack('<H', data, at)
        return data[at + 2:at + 2 + 2 * length].decode('utf-16-le')
    return entry_name


def _entries(data, root, directory):
    named, numbered = _unpack('<HH', data, directory + 12)
    for index in range(named + numbered):
        name, target = _unpack('<II', data, directory + 16 + 8 * index)
        yield _name(data, root, name), target


def resources(data):
    """{(type, name): bytes} of every resource in its first language; a type or name is a number
    or an upper-case string, as Windows compares them."""
    root, offset_of = _resource_section(data)
    found = {}
    for kind, kinds in _entries(data, root, root):
        if not kinds & 0x80000000:
            continue
        for name, names in _entries(data, root, root + (kinds & 0x7FFFFFFF)):
            if not names & 0x80000000:
                continue
            for _, leaf in _entries(data, root, root + (names & 0x7FFFFFFF)):
                rva, size, _, _ = _unpack('<IIII', data, root + (leaf & 0x7FFFFFFF))
                start = offset_of(rva)
                if start + size > len(data):
                    raise PeError(f'resource {kind}/{name} runs past the end of the file')
                key = tuple(k.upper() if isinstance(k, str) else k for k in (kind, name))
                found.setdefault(key, data[start:start + size])
                break
    return found


def resource(data, kind, name):
    key = tuple(k.upper() if isinstance(k, str) else k for k in (kind, name))
    found = resources(data).get(key)
    if found is None:
        raise PeError(f'no resource {kind}/{name}')
    return found


def _block(data, at):
    """One block of a version resource: (key, value bytes, children, the offset after it)."""
    length, value_length, text = _unpack('<HHH', data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b'\0\0':
        key_end += 2
        if key_end >= end:
            raise PeError('unterminated key in the version resource')
    key = data[at + 6:key_end].decode('utf-16-le')
    value_at = (key_end + 2 + 3) & ~3
    value = data[value_at:value_at + (2 * value_length if text else value_length)]
    children = []
    child = (value_at + len(value) + 3) & ~3
    while child < end:
        block = _block(data, child)
        children.append(block[:3])
        child = (block[3] + 3) & ~3
    return key, value, children, end


def version_info(data):
    """{'FileVersion', 'ProductVersion': the fixed numbers as 'a.b.c.d'; 'strings': {name: text}
    of the first string table}."""
    key, value, children, _ = _block(resource(data, RT_VERSION, 1), 0)
    if key != 'VS_VERSION_INFO':
        raise PeError(f'version resource starts with {key!r}')
    signature, _, file_ms, file_ls, product_ms, product_ls = _unpack('<6I', value, 0)
    if signature != 0xFEEF04BD:
        raise PeError('version resource without VS_FIXEDFILEINFO')
    dotted = lambda ms, ls: f'{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}'
    strings = {}
    for child_key, _, tables in children:
        if child_key == 'StringFileInfo' and tables:
            strings = {name: text.decode('utf-16-le').rstrip('\0') for name, text, _ in tables[0][2]}
    return {'FileVersion': dotted(file_ms, file_ls), 'ProductVersion': dotted(product_ms, product_ls),
            'strings': strings}


def main(argv):
    if len(argv) == 3 and argv[1] == 'version':
        with open(argv[2], 'rb') as file:
            print(version_info(file.read())['ProductVersion'])
        return 0
    if len(argv) == 6 and argv[1] == 'extract':
        with open(argv[2], 'rb') as file:
            kinds = [int(k) if k.isdigit() else k for k in argv[3:5]]
            payload = resource(file.read(), *kinds)
        with open(argv[5], 'wb') as out:
            out.write(payload)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    try:
        sys.exit(main(sys.argv))
    except (OSError, PeError) as error:
        print(f'pe_resources: {error}', file=sys.stderr)
        sys.exit(1)
