#!/usr/bin/env python3
"""Measures the 64-bit picker as its users feel it, each figure beside a floor taken in the same
run under the same Wine: pick latency to the desktop tool, move-to-frame and click-to-frame,
footprint, idle cost, and a soak. Prints one table. Not a test: nothing here passes or fails.
  measure.py [--picks N] [--idle-seconds S] [--soak N]"""
import argparse
import os
import pathlib
import signal
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / 'tests' / 'e2e'))

from measure_support import (Driver, counters, cpu_ticks, median_p95, sample_app, start_picker, stop,  # noqa: E402
                             unix_pid, wakeups, windows_path, write_settings)
from picker_support import CMD_PICKING, MAIN_CLASS, WM_COMMAND, WindowTool  # noqa: E402
from winetest import Session, wait_until  # noqa: E402

BUILD = ROOT / 'build' / 'win64'
TESTAPPS = BUILD / 'testapps'
BLOCKS = 4
HIGHLIGHT, FLOOR_FRAME = 'TaggleanHighlight', 'TaggleanFloorFrame'
FRAME_CLASS = object()  # the frame window of whichever side runs


def toggle_picking(tool):
    """Picking on or off, as the tray menu's item does; the hook comes and goes with it."""
    tool.post(MAIN_CLASS, WM_COMMAND, CMD_PICKING)
    time.sleep(0.5)


def load():
    return ' '.join(f'{x:.2f}' for x in os.getloadavg())


def ms(value):
    return '-' if value is None else f'{value:.2f} ms'


def ratio(a, b):
    return '-' if a is None or b is None or b == 0 else f'{a / b:.2f}x'


def timing_rows(name, picker, floor, target):
    pm, pp, pmiss = median_p95(picker) if picker else (None, None, 0)
    fm, fp, fmiss = median_p95(floor)
    missed = f' ({pmiss} missed)' if pmiss else ''
    floor_missed = f' ({fmiss} missed)' if fmiss else ''
    return [(f'{name} median', ms(pm) + missed, ms(fm) + floor_missed, ratio(pm, fm), target[0]),
            (f'{name} p95', ms(pp), ms(fp), ratio(pp, fp), target[1])]


def idle(programs, seconds):
    """CPU and wake-ups of each program over the same seconds of idling: (clock ticks of 10 ms,
    context switches) a program, as the system counts them for the process. Wine's answer to
    GetProcessTimes for another process drops when a thread ends, so it is not used here."""
    pids = [unix_pid(exe) for exe in programs]
    before = [(cpu_ticks(pid), wakeups(pid)) for pid in pids]
    time.sleep(seconds)
    after = [(cpu_ticks(pid), wakeups(pid)) for pid in pids]
    return [(a[0] - b[0], a[1] - b[1]) for b, a in zip(before, after)]


def main():
    # Ended from outside, the session still ends what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    parser = argparse.ArgumentParser()
    parser.add_argument('--picks', type=int, default=200)
    parser.add_argument('--idle-seconds', type=int, default=60)
    parser.add_argument('--soak', type=int, default=1000)
    args = parser.parse_args()
    rows = []
    soak_rows = []
    notes = []
    started_load = load()

    with Session() as session:
        driver = Driver(session, BUILD)
        tool = WindowTool(session, BUILD)
        stamps = BUILD / 'measure-stamps.txt'
        stamps.unlink(missing_ok=True)
        # The stand-in's window opens at the default place, top left; the application stays clear of it.
        standin = session.start(TESTAPPS / 'DesktopStandIn' / 'Varnoden.exe', seconds=3600,
                                env={'VARNODEN_STANDIN_STAMPS': windows_path(stamps)})
        app = sample_app(session, BUILD, 3600, '--at', 700, 400)
        with_id, without_id, several = app.center('open'), app.center('cancel'), app.center('several')
        write_settings(session, {app.exe_path: {'destination': 'desktop'}})
        wait_until(lambda: tool.rect('TMainForm'), timeout=60, what='the desktop stand-in')

        tray = session.start(TESTAPPS / 'FloorTray.exe', seconds=3600)
        picker = start_picker(session, BUILD, seconds=3600)
        time.sleep(5)
        tray_at_rest = counters(session, BUILD, 'FloorTray.exe')
        picker_at_rest = counters(session, BUILD, 'Tagglean.exe')
        # The floor idles at the same time, under the same load.
        programs = [BUILD / 'Tagglean.exe', TESTAPPS / 'FloorTray.exe']
        idle_on, tray_on = idle(programs, args.idle_seconds)
        toggle_picking(tool)
        idle_off, tray_off = idle(programs, args.idle_seconds)
        stop(tray)

        # Picker and floor take turns in blocks, so a change in the machine's load falls on both.
        def turns(floor_exe, *step, with_picker=True):
            picked, floored = [], []
            for block in range(BLOCKS):
                for side in ((0, 1) if block % 2 == 0 else (1, 0)):
                    if side == 0:
                        floor = session.start(TESTAPPS / floor_exe, seconds=3600)
                        time.sleep(1.5)
                        floored += driver.times(*(FLOOR_FRAME if word == FRAME_CLASS else word for word in step))
                        stop(floor)
                    elif with_picker:
                        toggle_picking(tool)
                        picked += driver.times(*(HIGHLIGHT if word == FRAME_CLASS else word for word in step))
                        toggle_picking(tool)
            return picked, floored

        per_block = max(1, args.picks // BLOCKS)
        picker_move, floor_move = turns('FloorFrame.exe', 'frames', 'move', per_block, *with_id, *without_id,
                                        FRAME_CLASS)
        picker_click, floor_click = turns('FloorFrame.exe', 'frames', 'click', per_block, *without_id, 0, 0,
                                          FRAME_CLASS)
        # The pick route to the desktop tool: measured only where picks open there.
        toggle_picking(tool)
        probe = driver.times('latency', 3, *with_id, windows_path(stamps), timeout=60)
        toggle_picking(tool)
        if any(v is not None for v in probe):
            picker_latency, floor_latency = turns('FloorPick.exe', 'latency', per_block, *with_id, windows_path(stamps))
        else:
            picker_latency = None
            floor_latency = turns('FloorPick.exe', 'latency', per_block, *with_id, windows_path(stamps),
                                  with_picker=False)[1]
            notes.append('pick latency: no pick reached the stand-in; this build opens no string in the desktop tool')
        toggle_picking(tool)

        # Soak: counters at the start, every 250 picks and at the end.
        done = 0
        soak_rows.append((0, counters(session, BUILD, 'Tagglean.exe')))
        while done < args.soak:
            count = min(250, args.soak - done)
            stuck = driver.soak(count, done, with_id, without_id, several)
            if stuck:
                notes.append(f'soak: {len(stuck)} strings menu(s) did not close with Escape')
            done += count
            time.sleep(1.5)  # the last pick's frame, notice and desktop open finish first
            soak_rows.append((done, counters(session, BUILD, 'Tagglean.exe')))
        stop(picker)
        stop(standin)

    rows += timing_rows('pick latency', picker_latency, floor_latency, ('2x', '3x'))
    rows += timing_rows('move-to-frame', picker_move, floor_move, ('2x', '-'))
    rows += timing_rows('click-to-frame', picker_click, floor_click, ('2x', '-'))
    mb = 1024 * 1024
    rows.append(('private bytes at rest', f"{picker_at_rest['private'] / mb:.1f} MB",
                 f"{tray_at_rest['private'] / mb:.1f} MB", ratio(picker_at_rest['private'], tray_at_rest['private']), '1.5x'))
    rows.append(('working set at rest', f"{picker_at_rest['working'] / mb:.1f} MB",
                 f"{tray_at_rest['working'] / mb:.1f} MB", ratio(picker_at_rest['working'], tray_at_rest['working']), '-'))
    for name, picked, floored in (('idle, picking on', idle_on, tray_on), ('idle, picking off', idle_off, tray_off)):
        rows.append((f'{name}: CPU ticks / {args.idle_seconds} s', str(picked[0]), str(floored[0]), '',
                     '0' if 'off' in name else '-'))
        rows.append((f'{name}: wake-ups / {args.idle_seconds} s', str(picked[1]), str(floored[1]), '', '-'))

    width = max(len(r[0]) for r in rows) + 2
    print(f'Tagglean (win64) under Wine, {args.picks} picks a figure; load average {started_load} at the start, '
          f'{load()} at the end')
    print(f"{'measure':<{width}}{'picker':<22}{'floor':<14}{'ratio':<8}target")
    for name, picked, floored, rate, target in rows:
        print(f'{name:<{width}}{picked:<22}{floored:<14}{rate:<8}{target}')
    print()
    print(f"{'soak picks':<12}{'GDI':>6}{'USER':>6}{'handles':>9}{'private MB':>12}{'working MB':>12}")
    for picks, c in soak_rows:
        print(f"{picks:<12}{c['gdi']:>6}{c['user']:>6}{c['handles']:>9}{c['private'] / mb:>12.2f}{c['working'] / mb:>12.2f}")
    for note in notes:
        print('note:', note)


if __name__ == '__main__':
    main()
