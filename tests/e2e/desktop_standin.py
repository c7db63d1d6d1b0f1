"""A guard of a test program, not a test of the product: the desktop-tool stand-in that the
picker's end-to-end tests rely on, started with a project file, shows its main window and records
the file it was asked to open. When this fails, the failures of those tests say nothing about the
picker."""
import argparse
import pathlib
import sys
import tempfile

from winetest import Session, wait_until, windows_path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build-dir', required=True)
    args = parser.parse_args()
    program = pathlib.Path(args.build_dir) / 'testapps' / 'DesktopStandIn' / 'Varnoden.exe'

    with tempfile.TemporaryDirectory(dir=args.build_dir) as folder, Session() as session:
        record = pathlib.Path(folder) / 'record.txt'
        project = pathlib.Path(folder) / 'My Project.vrx'
        process = session.start(program, windows_path(project), seconds=120,
                                env={'VARNODEN_STANDIN_RECORD': windows_path(record)})
        try:
            wait_until(lambda: record.exists() and 'opened' in record.read_text(), timeout=60,
                       what='the record of the opened project')
            wait_until(lambda: session.find_windows('Varnoden Desktop stand-in'), timeout=60,
                       what='the stand-in window')
        except AssertionError:
            # Say what was there, so a failure can be told from a slow start.
            print('stand-in exit code:', process.poll())
            print('record:', record.read_text() if record.exists() else '(none)')
            raise
        first = record.read_text(encoding='utf-8').splitlines()[0]
        if first != 'opened ' + windows_path(project):
            print(f'unexpected record: {first!r}')
            return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
