"""A second start of Tagglean in the same session ends at once with exit code 0, and the first
keeps running."""
import argparse
import pathlib
import sys
import time

from winetest import Session


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build-dir', required=True)
    program = pathlib.Path(parser.parse_args().build_dir) / 'Tagglean.exe'
    with Session() as session:
        first = session.start(program, seconds=120)
        # Give the first start time to take the instance mutex; it never ends by itself.
        time.sleep(4)
        assert first.poll() is None, f'the first instance ended with {first.returncode}'
        second = session.run(program, timeout=30)
        assert second.returncode == 0, f'second start: exit code {second.returncode}'
        assert first.poll() is None, 'the first instance ended when the second started'
    print('second start ended with exit code 0; the first kept running')
    return 0


if __name__ == '__main__':
    sys.exit(main())
