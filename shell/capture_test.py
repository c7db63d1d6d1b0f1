"""Capture under Wine: Ctrl+Alt+S while the sample application is revealed saves its window as a
PNG without frames, the same with frames and id labels, and the exact JSON record beside them in
Pictures\\Tagglean, and puts the framed image on the clipboard. The window is read again for the
capture, so a text that changed since the reveal is recorded as it shows now."""
import json
import struct
import zlib

from capture_support import SampleApp, build_dir
from picker_support import Picker
from reveal_support import capture, linux_path, pictures_folder, reveal_by_hotkey
from winetest import Session, windows_path

BUILD = build_dir()
ID_COLOUR = (0x7C, 0x3A, 0xED)


def read_png(path):
    """(width, height, pixel(x, y) -> (r, g, b)) of an 8-bit RGB or RGBA PNG without interlacing."""
    data = path.read_bytes()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, chunks = 8, {}
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        chunks[kind] = chunks.get(kind, b'') + data[pos + 8:pos + 8 + length]
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', chunks[b'IHDR'])
    assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
    size = 4 if colour == 6 else 3
    raw, rows, previous = zlib.decompress(chunks[b'IDAT']), [], bytearray(width * size)
    stride = width * size
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up, corner = previous[i], previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        previous = line
    return width, height, lambda x, y: tuple(rows[y][x * size:x * size + 3])


def expected_elements(app):
    left, top = app.rects['main'][:2]
    caption_bottom = app.rects['open'][1] - 20 - top  # the button sits 20 pixels into the client area

    def element(name, text, strings, source):
        l, t, r, b = app.rects[name] if name else (left, top, app.rects['main'][2], top + caption_bottom)
        return {'strings': [{'id': i, 'text': s} for i, s in strings], 'text': text,
                'left': l - left, 'top': t - top, 'right': r - left, 'bottom': b - top, 'source': source}

    return [
        element(None, 'Tagglean Sample', [], 'windowText'),
        element('open', 'Open', [(501, 'Open')], 'windowText'),
        element('cancel', 'Cancel', [], 'windowText'),
        element('name', 'Name:', [(502, 'Name:')], 'windowText'),
        element('several', 'Save all files', [(503, 'Save'), (504, 'all files')], 'windowText'),
        element('three', 'Copy  paste here', [(506, 'Copy'), (507, ' paste'), (508, 'here')], 'windowText'),
        element('counter', 'Clicked 1 times', [(509, 'Clicked 1 times')], 'windowText'),
        element('drawn', 'Drawn', [(505, 'Drawn')], 'inApp'),
        element('status', 'Ready', [(510, 'Ready')], 'inApp'),
    ]


def main():
    with Session() as session:
        folder = pictures_folder(session)
        for old in folder.glob('*') if folder.exists() else ():
            old.unlink()
        app = SampleApp(session, BUILD, '--at', 100, 100)
        picker = Picker(session, BUILD)
        reveal_by_hotkey(session, picker, app.center('name'), '9 texts')
        # The counter's text changes after the reveal; a plain click keeps the reveal.
        mark = len(app.lines.all)
        session.click(app.center('cancel'))
        app.lines.wait_for('counter 1', start=mark, timeout=10)
        saved_in, stem = capture(session, picker)
        assert saved_in.endswith('\\Pictures\\Tagglean') and linux_path(session, saved_in) == folder, saved_in
        assert stem.startswith('SampleApp 2'), stem

        record_file = folder / f'{stem}.json'
        raw = record_file.read_bytes()
        assert raw.startswith(b'{\r\n  "version": 1,\r\n') and b'\n' not in raw.replace(b'\r\n', b''), raw[:40]
        record = json.loads(raw)
        exe = (BUILD / 'testapps' / 'SampleApp' / 'SampleApp.exe').resolve()
        assert record['application'] == windows_path(exe), record['application']
        assert record['image'] == f'{stem}.png' and record['framedImage'] == f'{stem} framed.png', record
        assert (record['width'], record['height']) == (480, 300), record
        assert record['elements'] == expected_elements(app), json.dumps(record['elements'], indent=1)

        clean_w, clean_h, clean = read_png(folder / record['image'])
        framed_w, framed_h, framed = read_png(folder / record['framedImage'])
        assert (clean_w, clean_h) == (framed_w, framed_h) == (480, 300)
        for element in record['elements'][1:]:
            colour_expected = ID_COLOUR if element['strings'] else (0x80, 0x80, 0x80)
            x, y = element['left'], (element['top'] + element['bottom']) // 2
            assert framed(x, y) == colour_expected, (element['text'], framed(x, y))
            assert clean(x, y) != colour_expected, (element['text'], 'a frame in the clean image')

        clip = BUILD / 'capture_clipboard.png'
        listed = picker.tool.run('clipboard', windows_path(clip)).stdout.split()
        assert listed == ['dib', '480', '300'], listed
        assert clip.read_bytes().startswith((folder / record['framedImage']).read_bytes()), 'the framed PNG'
        clip.unlink()
        assert picker.close() == 0
    print('capture end-to-end: passed')


if __name__ == '__main__':
    main()
