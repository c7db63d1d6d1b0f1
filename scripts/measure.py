#!/usr/bin/env python3
"""Measures the 64-bit picker as its users feel it, each figure beside two floors taken in the same
run under the same Wine: one that does the same necessary work as the picker in the least way, and
a bare one for reference. Pick latency to the desktop tool, move-to-frame and click-to-frame, the
reveal of a window with 200 texts, footprint, idle cost, a soak, and the round trips to other
processes per read and per pick, counted by the counting builds (testapps/RoundTrips). Prints the
tables. Not a test: nothing here passes or fails.
  measure.py [--picks N] [--idle-seconds S] [--soak N] [--counted-steps N]"""
import argparse
import os
import pathlib
import signal
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / 'tests' / 'e2e'))

from measure_support import (Driver, counters, cpu_ticks, median_p95, sample_app, start_picker, stop,  # noqa: E402
                             unix_pid, wakeups)
from picker_support import CMD_PICKING, MAIN_CLASS, WM_COMMAND, WindowTool, write_settings  # noqa: E402
from reveal_support import focus_at  # noqa: E402
from winetest import Session, wait_until, windows_path  # noqa: E402

BUILD = ROOT / 'build' / 'win64'
TESTAPPS = BUILD / 'testapps'
BLOCKS = 4
HIGHLIGHT, FLOOR_FRAME = 'TaggleanHighlight', 'TaggleanFloorFrame'
REVEAL, FLOOR_REVEAL = 'TaggleanReveal', 'TaggleanFloorReveal'
REVEAL_TEXTS = 200
REVEAL_WITHIN_MS = 200
FRAME_CLASS = object()  # the frame window of whichever side runs
PICKER = 'picker'
ROUND_TRIPS = ('incontext', 'text', 'copydata', 'send', 'post', 'region', 'filename', 'open')  # RoundTripCounts.h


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


def verdict(a, b, target):
    """The target as a factor ("1.5x") and whether the ratio a/b holds it."""
    if a is None or b is None or b == 0 or not target.endswith('x'):
        return target
    return f"{target}: {'met' if a / b <= float(target[:-1]) else 'missed'}"


def timing_rows(name, picker, floor, bare, target, bare_target):
    """Rows (measure, picker, floor, ratio, target, bare floor, ratio, bare target) of the median and p95."""
    pm, pp, pmiss = median_p95(picker) if picker else (None, None, 0)
    fm, fp, fmiss = median_p95(floor)
    bm, bp, bmiss = median_p95(bare)

    def missed(count):
        return f' ({count} missed)' if count else ''
    return [(f'{name} median', ms(pm) + missed(pmiss), ms(fm) + missed(fmiss), ratio(pm, fm), verdict(pm, fm, target[0]),
             ms(bm) + missed(bmiss), ratio(pm, bm), bare_target[0]),
            (f'{name} p95', ms(pp), ms(fp), ratio(pp, fp), verdict(pp, fp, target[1]), ms(bp), ratio(pp, bp),
             bare_target[1])]


def trips_per_step(lines):
    """The round trips of each step, as the driver prints them with --trips (a tuple a step)."""
    steps = [tuple(int(n) for n in line.split()[1:]) for line in lines if line.startswith('trips ')]
    assert steps, ('no round-trip counts; is the counting build running?', lines)
    return steps


def trips_text(steps):
    """Average round trips a step, by kind: "1 incontext, 1 open"; "0" when none."""
    if not steps:
        return '-'
    words = []
    for kind, name in enumerate(ROUND_TRIPS):
        mean = sum(step[kind] for step in steps) / len(steps)
        if mean:
            words.append(f"{mean:.3g} {name}")
    return ', '.join(words) or '0'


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
    parser.add_argument('--counted-steps', type=int, default=10, help='steps a kind for the round-trip counts')
    args = parser.parse_args()
    rows = []
    soak_rows = []
    trip_rows = []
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

        trays = ['FloorTrayThreads.exe', 'FloorTray.exe']
        tray_processes = [session.start(TESTAPPS / exe, seconds=3600) for exe in trays]
        picker = start_picker(session, BUILD, seconds=3600)
        time.sleep(5)
        at_rest = {exe: counters(session, BUILD, exe) for exe in trays + ['Tagglean.exe']}
        # The floors idle at the same time, under the same load.
        programs = [BUILD / 'Tagglean.exe'] + [TESTAPPS / exe for exe in trays]
        idle_on = idle(programs, args.idle_seconds)
        toggle_picking(tool)
        idle_off = idle(programs, args.idle_seconds)
        for process in tray_processes:
            stop(process)

        # Picker and floors take turns in blocks, the order turned round each block, so a change in
        # the machine's load falls on all of them.
        def turns(floors, *step, with_picker=True):
            sides = floors + ([PICKER] if with_picker else [])
            times = {side: [] for side in sides}
            for block in range(BLOCKS):
                for side in (sides if block % 2 == 0 else sides[::-1]):
                    if side == PICKER:
                        toggle_picking(tool)
                        times[side] += driver.times(*(HIGHLIGHT if word == FRAME_CLASS else word for word in step))
                        toggle_picking(tool)
                    else:
                        floor = session.start(TESTAPPS / side, seconds=3600)
                        time.sleep(1.5)
                        times[side] += driver.times(*(FLOOR_FRAME if word == FRAME_CLASS else word for word in step))
                        stop(floor)
            return times

        per_block = max(1, args.picks // BLOCKS)
        frame_floors = ['FloorFrameRead.exe', 'FloorFrame.exe']
        pick_floors = ['FloorPickWalk.exe', 'FloorPick.exe']
        moves = turns(frame_floors, 'frames', 'move', per_block, *with_id, *without_id, FRAME_CLASS)
        clicks = turns(frame_floors, 'frames', 'click', per_block, *without_id, 0, 0, FRAME_CLASS)
        # The pick route to the desktop tool: measured only where picks open there.
        toggle_picking(tool)
        probe = driver.times('latency', 3, *with_id, windows_path(stamps), timeout=60)
        toggle_picking(tool)
        picks_open = any(v is not None for v in probe)
        latency = turns(pick_floors, 'latency', per_block, *with_id, windows_path(stamps), with_picker=picks_open)
        if not picks_open:
            notes.append('pick latency: no pick reached the stand-in; this build opens no string in the desktop tool')
        toggle_picking(tool)

        # Soak: counters at the start, every 250 picks and at the end; a reveal of the application's
        # window by the hotkey for each 10 picks.
        done = 0
        soak_rows.append((0, counters(session, BUILD, 'Tagglean.exe')))
        while done < args.soak:
            count = min(250, args.soak - done)
            stuck = driver.soak(count, done, with_id, without_id, several)
            if stuck:
                notes.append(f'soak: {len(stuck)} strings menu(s) did not close with Escape')
            focus_at(session, with_id)
            failed = driver.reveals(max(1, count // 10), with_id)
            if failed:
                notes.append(f'soak: {len(failed)} reveal(s) whose frames did not show or go')
            done += count
            time.sleep(1.5)  # the last pick's frame, notice and desktop open finish first
            soak_rows.append((done, counters(session, BUILD, 'Tagglean.exe')))
        stop(picker)

        # Reveal: all frames of a window with 200 texts, from the hotkey's press. Picker and floor
        # both own Ctrl+Alt+R, so each runs only in its turns; the first reveal of a turn makes
        # what a program keeps (fonts, the frames' window's surface) and is not counted.
        texts_app = sample_app(session, BUILD, 3600, '--texts', REVEAL_TEXTS, '--at', 100, 100)
        texts_point = texts_app.center(f'text{REVEAL_TEXTS // 2 - 4}')
        reveal_sides = ['FloorReveal.exe', PICKER]
        reveals = {side: [] for side in reveal_sides}
        reveal_steps = max(2, per_block // 2)
        for block in range(BLOCKS):
            for side in (reveal_sides if block % 2 == 0 else reveal_sides[::-1]):
                process = (start_picker(session, BUILD, seconds=3600) if side == PICKER
                           else session.start(TESTAPPS / side, seconds=3600))
                time.sleep(1.5)
                focus_at(session, texts_point)
                reveals[side] += driver.times('reveal', reveal_steps + 1, *texts_point,
                                              REVEAL if side == PICKER else FLOOR_REVEAL)[1:]
                stop(process)

        # Round trips: the counting builds, one at a time, over the same steps. Counts, not times.
        steps = max(2, args.counted_steps)
        counted = {}

        def count(program, frame_class, picker_side):
            trips = ['--trips', program]
            process = (start_picker(session, BUILD, seconds=3600, exe=TESTAPPS / f'{program}.exe') if picker_side
                       else session.start(TESTAPPS / f'{program}.exe', seconds=3600))
            time.sleep(1.5)
            moved = trips_per_step(driver.run('frames', 'move', steps, *with_id, *without_id, frame_class, *trips))
            clicked = trips_per_step(driver.run('frames', 'click', steps, *without_id, 0, 0, frame_class, *trips))
            stop(process)
            return {'move with id': moved[0::2], 'move without id': moved[1::2], 'click without id': clicked}

        def count_picks(program, picker_side):
            process = (start_picker(session, BUILD, seconds=3600, exe=TESTAPPS / f'{program}.exe') if picker_side
                       else session.start(TESTAPPS / f'{program}.exe', seconds=3600))
            time.sleep(1.5)
            picked = trips_per_step(driver.run('latency', steps, *with_id, windows_path(stamps), '--trips', program))
            stop(process)
            return {'pick to the desktop tool': picked}

        counted[PICKER] = {**count('TaggleanCounted', HIGHLIGHT, True), **count_picks('TaggleanCounted', True)}
        counted['floor'] = {**count('FloorFrameReadCounted', FLOOR_FRAME, False),
                            **count_picks('FloorPickWalkCounted', False)}
        counted['bare'] = {**count('FloorFrameCounted', FLOOR_FRAME, False), **count_picks('FloorPickCounted', False)}
        for action in counted[PICKER]:
            trip_rows.append((action, trips_text(counted[PICKER][action]), trips_text(counted['floor'][action]),
                              trips_text(counted['bare'][action])))
        stop(standin)

    rows += timing_rows('pick latency', latency.get(PICKER), latency[pick_floors[0]], latency[pick_floors[1]],
                        ('1.5x', '2x'), ('2x', '3x'))
    rows += timing_rows('move-to-frame', moves[PICKER], moves[frame_floors[0]], moves[frame_floors[1]],
                        ('1.5x', '2x'), ('2x', '-'))
    rows += timing_rows('click-to-frame', clicks[PICKER], clicks[frame_floors[0]], clicks[frame_floors[1]],
                        ('1.5x', '2x'), ('2x', '-'))
    reveal_rows = timing_rows(f'reveal, {REVEAL_TEXTS} texts', reveals[PICKER], reveals[reveal_sides[0]], [],
                              ('2x', '2x'), ('-', '-'))
    rows += [row[:5] + ('-', '-', '-') for row in reveal_rows]
    reveal_p95 = median_p95(reveals[PICKER])[1]
    if reveal_p95 is not None:
        notes.append(f"reveal of {REVEAL_TEXTS} texts: p95 {reveal_p95:.2f} ms against {REVEAL_WITHIN_MS} ms: "
                     f"{'met' if reveal_p95 <= REVEAL_WITHIN_MS else 'missed'}")
    mb = 1024 * 1024
    picker_rest, threads_rest, tray_rest = (at_rest[exe] for exe in ['Tagglean.exe'] + trays)
    for key, name, target, bare_target in (('private', 'private bytes at rest', '1.25x', '1.5x'),
                                           ('working', 'working set at rest', '-', '-')):
        rows.append((name, f'{picker_rest[key] / mb:.1f} MB', f'{threads_rest[key] / mb:.1f} MB',
                     ratio(picker_rest[key], threads_rest[key]), verdict(picker_rest[key], threads_rest[key], target),
                     f'{tray_rest[key] / mb:.1f} MB', ratio(picker_rest[key], tray_rest[key]), bare_target))
    for name, measured in (('idle, picking on', idle_on), ('idle, picking off', idle_off)):
        picked, threads, tray = measured
        off = 'off' in name
        rows.append((f'{name}: CPU ticks / {args.idle_seconds} s', str(picked[0]), str(threads[0]), '',
                     '0' if off else '-', str(tray[0]), '', '0' if off else '-'))
        rows.append((f'{name}: wake-ups / {args.idle_seconds} s', str(picked[1]), str(threads[1]), '', '-',
                     str(tray[1]), '', '-'))

    width = max(len(r[0]) for r in rows) + 2
    print(f'Tagglean (win64) under Wine, {args.picks} picks a figure; load average {started_load} at the start, '
          f'{load()} at the end')
    print('floor: the same necessary work in the least way; bare: the bare floor, for reference')
    print(f"{'measure':<{width}}{'picker':<22}{'floor':<14}{'ratio':<8}{'target':<14}{'bare':<14}{'ratio':<8}target")
    for name, picked, floored, rate, target, bare, bare_rate, bare_target in rows:
        print(f'{name:<{width}}{picked:<22}{floored:<14}{rate:<8}{target:<14}{bare:<14}{bare_rate:<8}{bare_target}')
    print()
    print(f'round trips to other processes, a step on average ({steps} steps; counting builds)')
    trip_width = max(len(r[0]) for r in trip_rows) + 2
    for action, picked, floored, bare in trip_rows:
        print(f'{action:<{trip_width}}picker: {picked}')
        print(f"{'':<{trip_width}}floor:  {floored}")
        print(f"{'':<{trip_width}}bare:   {bare}")
    print()
    print('soak: a reveal each 10 picks')
    print(f"{'soak picks':<12}{'GDI':>6}{'USER':>6}{'handles':>9}{'private MB':>12}{'working MB':>12}")
    for picks, c in soak_rows:
        print(f"{picks:<12}{c['gdi']:>6}{c['user']:>6}{c['handles']:>9}{c['private'] / mb:>12.2f}{c['working'] / mb:>12.2f}")
    for note in notes:
        print('note:', note)


if __name__ == '__main__':
    main()
