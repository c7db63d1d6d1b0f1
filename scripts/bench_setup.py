#!/usr/bin/env python3
"""The setup's figures: the size of TaggleanSetup.exe (target under 2 MB with both payloads) and
the time of a silent install under Wine into an empty folder, in the setup tests' private prefix.
Not a test: it prints what it measured."""
import pathlib
import shutil
import statistics
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / 'tests' / 'e2e'))

from setup_support import Setup, setup_session, stop_prefix  # noqa: E402


def main():
    build = ROOT / 'build' / 'win32'
    exe = build / 'TaggleanSetup.exe'
    print(f'TaggleanSetup.exe: {exe.stat().st_size:,} bytes')
    for payload in sorted((build / 'payload').glob('*.zip')):
        print(f'  {payload.name}: {payload.stat().st_size:,} bytes')
    with setup_session() as session:
        setup = Setup(session, build)
        setup.reset()
        baseline, installs = [], []
        for _ in range(7):
            start = time.monotonic()
            setup.program(build / 'testapps' / 'SetupProbe.exe', 'none')
            baseline.append(time.monotonic() - start)
            shutil.rmtree(setup.linux(setup.folder), ignore_errors=True)
            code, took = setup.run('/silent')
            assert code == 0
            installs.append(took)
        setup.run('/uninstall', '/silent')
        setup.reset()
        session.close()
        stop_prefix()
    print(f'silent install under Wine, 7 runs: median {statistics.median(installs):.2f} s, '
          f'min {min(installs):.2f} s, max {max(installs):.2f} s '
          f'(starting a small program alone: median {statistics.median(baseline):.2f} s)')


if __name__ == '__main__':
    main()
