"""A second start of Tagglean in the same session ends at once with exit code 0, and the first
keeps running."""
import argparse
import pathlib
import sys

from picker_support import Picker
from winetest import Session


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build-dir', required=True)
    build = pathlib.Path(parser.parse_args().build_dir)
    program = build / 'Tagglean.exe'
    with Session() as session:
        # The main window is made after the instance mutex is taken: once it exists, the first
        # instance holds the mutex. It never ends by itself.
        first = Picker(session, build).process
        assert first.poll() is None, f'the first instance ended with {first.returncode}'
        second = session.run(program, timeout=30)
        assert second.returncode == 0, f'second start: exit code {second.returncode}'
        assert first.poll() is None, 'the first instance ended when the second started'
    print('second start ended with exit code 0; the first kept running')
    return 0


if __name__ == '__main__':
    sys.exit(main())
