"""The reader through UI Automation under Wine, with the test-only server registered in the
runner's prefix for this run only: a table of elements drawn without windows, read by the real
reader thread (the order of the five properties, the WPF access key, five ancestors and no
more, the element's own process, the picker's own, elevation, failing and hanging calls), every
reference released over more than 100 picks, the fallback to CUIAutomation, and the real picker's
frame around the element's rectangle."""
import json
import tempfile

from capture_support import (PR_ELEVATED, PR_NO_ID, PR_NO_TEXT, PR_NONE, PR_NOTHING, PR_OWN, PR_TIMEOUT, SampleApp,
                             build_dir, read_points)
from picker_support import HIGHLIGHT_CLASS, NOTICE_CLASS, Picker, ctrl_click, windows_path
from uia_support import (CONTROL_TYPE, E_FAIL, FRAMEWORK, HELP, LEGACY_DESCRIPTION, LEGACY_NAME, NAME,
                         UIA_E_ELEMENTNOTAVAILABLE, VALUE, Scene, Tree, hidden, reference_faults, registered,
                         server_dir, wait_for_release)
from winetest import Session, wait_until

BUILD = build_dir()
PR_ERROR = 7
PS_NAME, PS_VALUE, PS_HELP, PS_LEGACY_NAME, PS_LEGACY_DESCRIPTION = range(5)
WINDOW = [20, 20, 1260, 560]
BLANK = (640, 540)  # inside the scene's window, outside every element
CONFIGURED_TIMEOUT = 1000  # what the reader sets on IUIAutomation2 for connections and transactions
# A read with hanging calls costs their time-outs and Wine's own pace. The server's log shows the
# time-out each hanging call was given; the clock only catches a reader left at the server's
# transaction default of 20 s, so it leaves a busy machine room.
HANG_BOUND_MS = 2 * CONFIGURED_TIMEOUT + 10000
PICKS = 100

# Each case: (name, levels, expected). Levels go from the element at the point (level 0) up to
# its outermost ancestor. Expected: reason, strings as (id, text or None, source), the level whose
# rectangle the result carries (None: all zero), the element's own text, and whose process.
CASES = [
    ('order', [{'props': {NAME: hidden('Name', 0x701), VALUE: hidden('Value', 0x702), HELP: hidden('Help', 0x703),
                          LEGACY_NAME: hidden('Name', 0x701) + hidden('Legacy', 0x704),
                          LEGACY_DESCRIPTION: hidden('Described', 0x705), FRAMEWORK: 'Win32',
                          CONTROL_TYPE: 'text'}}],
     dict(reason=PR_NONE, strings=[(0x701, 'Name', PS_NAME), (0x702, 'Value', PS_VALUE), (0x703, 'Help', PS_HELP),
                                   (0x704, 'Legacy', PS_LEGACY_NAME),
                                   (0x705, 'Described', PS_LEGACY_DESCRIPTION)],
          rect=0, framework='Win32', control_type='text')),
    ('wpf', [{'props': {FRAMEWORK: 'WPF', NAME: hidden('_Open', 0x711), VALUE: hidden('_Keep', 0x712)}}],
     dict(reason=PR_NONE, strings=[(0x711, 'Open', PS_NAME), (0x712, '_Keep', PS_VALUE)], rect=0)),
    ('not-wpf', [{'props': {FRAMEWORK: 'Win32', NAME: hidden('_Open', 0x713)}}],
     dict(reason=PR_NONE, strings=[(0x713, '_Open', PS_NAME)], rect=0)),
    ('fifth-ancestor', [{'props': {NAME: 'Caption'}}, {}, {}, {}, {}, {'props': {HELP: hidden('Panel', 0x721)}}],
     dict(reason=PR_NONE, strings=[(0x721, 'Panel', PS_HELP)], rect=5, text='Caption')),
    ('sixth-ancestor', [{'props': {NAME: 'Caption'}}, {}, {}, {}, {}, {}, {'props': {NAME: hidden('Far', 0x722)}}],
     dict(reason=PR_NO_ID, strings=[], rect=0, text='Caption', read_levels=6)),
    ('hosted', [{'props': {NAME: 'Hosted'}}, {'pid': 'other', 'props': {NAME: hidden('Host', 0x723)}}],
     dict(reason=PR_NO_ID, strings=[], rect=0, text='Hosted', read_levels=1)),
    ('other-process', [{'pid': 'other', 'props': {NAME: hidden('Elsewhere', 0x724)}}],
     dict(reason=PR_NONE, strings=[(0x724, 'Elsewhere', PS_NAME)], rect=0, process='other')),
    ('own', [{'pid': 'self', 'props': {NAME: hidden('Mine', 0x725)}}],
     dict(reason=PR_OWN, strings=[], rect=None, process='self')),
    ('no-text', [{'props': {NAME: 5}}, {}],
     dict(reason=PR_NO_TEXT, strings=[], rect=0)),
    ('fails-every-call', [{'fail': {'*': E_FAIL}, 'props': {NAME: hidden('Broken', 0x726)}}],
     dict(reason=PR_ERROR, strings=[], rect=None, process=None)),
    ('vanished', [{'fail': {'ProcessId': UIA_E_ELEMENTNOTAVAILABLE}, 'props': {NAME: hidden('Gone', 0x727)}}],
     dict(reason=PR_NOTHING, strings=[], rect=None, process=None)),
    ('failing-property', [{'fail': {f'Property:{NAME}': E_FAIL},
                           'props': {NAME: hidden('Hidden', 0x728), VALUE: hidden('Shown', 0x729)}}],
     dict(reason=PR_NONE, strings=[(0x729, 'Shown', PS_VALUE)], rect=0)),
    ('failing-ancestor', [{'props': {NAME: 'Child'}}, {'fail': {'*': E_FAIL}, 'props': {NAME: hidden('X', 0x72A)}}],
     dict(reason=PR_NO_ID, strings=[], rect=0, text='Child')),
    ('failing-rect', [{'fail': {'Rect': E_FAIL}, 'props': {NAME: hidden('Nowhere', 0x72B)}}],
     dict(reason=PR_NONE, strings=[(0x72B, 'Nowhere', PS_NAME)], rect=None)),
    ('hang-value', [{'hang': [f'Property:{VALUE}'], 'props': {NAME: hidden('Slow', 0x72C)}}],
     dict(reason=PR_TIMEOUT, strings=[(0x72C, 'Slow', PS_NAME)], rect=None, hang=[f'Property {VALUE}'])),
    ('hang-process', [{'hang': ['ProcessId'], 'props': {NAME: hidden('Stuck', 0x72D)}}],
     dict(reason=PR_TIMEOUT, strings=[], rect=None, process=None, hang=['ProcessId'])),
    ('hang-point', [{'hang': ['ElementFromPoint'], 'props': {NAME: hidden('Unreached', 0x72E)}}],
     dict(reason=PR_NOTHING, strings=[], rect=None, process=None, hang=['ElementFromPoint'])),
    ('hang-parent', [{'hang': ['Parent'], 'props': {NAME: 'Orphan'}}, {'props': {NAME: hidden('Parent', 0x72F)}}],
     dict(reason=PR_NO_ID, strings=[], rect=0, text='Orphan', hang=['Parent'])),
    # A time-out of the parent or the area ends nothing but that step: each costs its own.
    ('hang-quiet', [{'hang': ['Parent', 'Rect'], 'props': {NAME: 'Quiet'}}, {'props': {NAME: hidden('Up', 0x730)}}],
     dict(reason=PR_NO_ID, strings=[], rect=None, text='Quiet', hang=['Parent', 'Rect'])),
]


def cell(index):
    column, row = index % 6, index // 6
    left, top = 30 + column * 200, 30 + row * 130
    return [left, top, left + 190, top + 120]


def layout(tree):
    """Adds every case's elements to the tree; returns {case: (point, rect of each level)}."""
    placed = {}
    for index, (name, levels, _) in enumerate(CASES):
        outer, count = cell(index), len(levels)
        rects = []
        for level in range(count):
            inset = 6 * (count - 1 - level)
            rects.append([outer[0] + inset, outer[1] + inset, outer[2] - inset, outer[3] - inset])
        for level in reversed(range(count)):  # back to front: the outermost ancestor first
            element = {'name': f'{name}@{level}', 'rect': rects[level], 'pid': 'app', **levels[level]}
            element['props'] = {str(k): v for k, v in element.get('props', {}).items()}
            if level + 1 < count:
                element['parent'] = f'{name}@{level + 1}'
            if level == 0:
                element['text'] = name
            tree.elements.append(element)
        placed[name] = ((rects[0][0] + rects[0][2]) // 2, (rects[0][1] + rects[0][3]) // 2), rects
    return placed


def check_case(name, expected, result, rects, log, processes):
    where = (name, result)
    assert result['reason'] == expected['reason'], where
    strings = [(s['id'], s['text'], s['source']) for s in result['strings']]
    assert strings == expected['strings'], where
    rect = expected.get('rect')
    assert result['rect'] == (rects[rect] if rect is not None else [0, 0, 0, 0]), where
    assert result['text'] == expected.get('text', ''), where
    process = expected.get('process', 'app')
    if process is None:
        assert result['pid'] == 0, where
    elif process == 'self':
        # The reader's own process: neither the scene's nor the other one, and no path asked for.
        assert result['pid'] not in (0, processes['app'][0], processes['other'][0]) and result['exe'] == '', where
    else:
        pid, exe = processes[process]
        assert result['pid'] == pid and result['exe'].lower() == exe.lower(), where
    if 'framework' in expected:
        assert (result['framework'], result['control_type']) == (expected['framework'], expected['control_type']), where
    if expected['reason'] == PR_ERROR:
        assert result['message'], where
    if 'read_levels' in expected:
        # The walk reads the element and its ancestors up to the limit or the first of another
        # process, whose texts are never asked for, and asks for no parent beyond it.
        read = {int(l.split()[1].split('@')[1]) for l in log if l.startswith(f'call {name}@') and ' Property ' in l}
        assert read == set(range(expected['read_levels'])), (name, sorted(read))
        asked = {int(l.split()[1].split('@')[1]) for l in log if l.startswith(f'call {name}@') and l.endswith(' Parent')}
        assert max(asked) < expected['read_levels'], (name, sorted(asked))
    if 'hang' in expected:
        # The hanging calls waited for the time-out the reader configured, not the default.
        hangs = [l.split()[2:] for l in log if l.startswith(f'hang {name}@0 ')]
        assert [' '.join(h[:-1]) for h in hangs] == expected['hang'], (name, hangs)
        assert all(h[-1] == str(CONFIGURED_TIMEOUT) for h in hangs), (name, hangs)
        assert result['elapsed_ms'] <= HANG_BOUND_MS, where


def read(session, tree, points, **options):
    """read_points, naming the server's complaints (a slot the reader should not call, a call on
    a freed object) when the reader does not answer."""
    try:
        return read_points(session, BUILD, points, **options)
    except AssertionError as error:
        raise AssertionError(f'{error}; the server says {reference_faults(tree.log())}') from None


def read_table(session, tree, placed, processes):
    """The table, then the other cases again until more than PICKS picks, in one reader."""
    points = [placed[name][0] for name, _, _ in CASES] + [BLANK]
    quick = [name for name, _, expected in CASES if 'hang' not in expected]
    repeats = [placed[quick[i % len(quick)]][0] for i in range(PICKS)]
    results = read(session, tree, points + repeats, timeout=240)
    log = wait_for_release(tree)
    for (name, _, expected), result in zip(CASES, results):
        check_case(name, expected, result, placed[name][1], log, processes)
    blank = results[len(CASES)]
    assert blank['reason'] == PR_NOTHING and blank['pid'] == 0, blank
    first = {tuple(r['point']): r for r in results[:len(points)]}
    for again in results[len(points):]:
        earlier = first[tuple(again['point'])]
        assert (again['reason'], again['strings'], again['rect']) == \
               (earlier['reason'], earlier['strings'], earlier['rect']), (again, earlier)
    assert log[0] == 'create CUIAutomation8 live=1', log[:3]
    assert f'timeout connection {CONFIGURED_TIMEOUT}' in log and f'timeout transaction {CONFIGURED_TIMEOUT}' in log
    assert sum(l.startswith('point ') for l in log) == len(points) + PICKS
    assert not reference_faults(log), reference_faults(log)


def read_elevated(session, tree, placed, processes):
    """Wine runs every program elevated, so an elevated picker reads everything; started with
    the limited token it is told that the target runs elevated."""
    limited = server_dir(BUILD) / 'LimitedRun.exe'
    probe = BUILD / 'testapps' / 'CaptureProbe' / 'CaptureProbe.exe'
    points = [placed['no-text'][0], placed['order'][0]]
    mark = tree.mark()
    completed = session.run(limited, windows_path(probe), 'read', *[c for p in points for c in p], timeout=60)
    no_text, order = [json.loads(l) for l in completed.stdout.splitlines() if l.startswith('{')]
    assert no_text['reason'] == PR_ELEVATED and no_text['rect'] == placed['no-text'][1][0], no_text
    # Like Windows, Wine lets a limited process ask an elevated one for its path.
    assert order['reason'] == PR_NONE and order['pid'] == processes['app'][0], order
    assert order['exe'].lower() == processes['app'][1].lower(), order
    assert not reference_faults(wait_for_release(tree, mark))


def read_without_automation8(session, tree, placed):
    """Where CUIAutomation8 cannot be created, CUIAutomation, which offers no IUIAutomation2,
    serves the reader as well."""
    mark = tree.mark()
    [result] = read(session, tree, [placed['wpf'][0]], env={'TAGGLEAN_UIA_CLASSES': 'CUIAutomation'})
    assert [s['id'] for s in result['strings']] == [0x711, 0x712], result
    log = wait_for_release(tree, mark)
    assert log[:2] == ['class-refused CUIAutomation8', 'create CUIAutomation live=1'], log[:3]
    assert not any(l.startswith('timeout ') for l in log), log
    assert any(l.startswith('qi-refused automation ') and l.endswith(' 34723AFF-0C9D-49D0') for l in log), log
    assert not reference_faults(log), reference_faults(log)


def with_picker(session, tree, placed):
    """The real picker frames the element's rectangle, or that of the ancestor that had the id,
    and tells a hanging and a failing element apart at the click."""
    mark = tree.mark()
    picker = Picker(session, BUILD, env=tree.env())
    try:
        for name, level in (('order', 0), ('fifth-ancestor', 5)):
            point, rects = placed[name]
            left, top, right, bottom = rects[level]
            session.keydown('ctrl')
            try:
                def framed():
                    session.xdotool('mousemove', *point)
                    session.xdotool('mousemove_relative', '--', 1, 1)
                    frame = picker.tool.rect(HIGHLIGHT_CLASS)
                    if not frame or frame[0] != 1:
                        return None
                    _, fl, ft, fr, fb = frame
                    band = left - fl
                    return band > 0 and (top - ft, fr - right, fb - bottom) == (band, band, band) and frame
                wait_until(framed, timeout=20, interval=0.3, what=f'the frame around {name}@{level}')
            finally:
                session.xdotool('keyup', 'ctrl')
        for name, says in (('hang-process', lambda text: text == "The application doesn't respond."),
                           ('fails-every-call', lambda text: text.startswith('The text could not be read: ')
                            and len(text) > len('The text could not be read: '))):
            ctrl_click(session, placed[name][0])
            wait_until(lambda: says(picker.tool.text(NOTICE_CLASS) or ''), timeout=15,
                       what=f'the notice for {name}; it says {picker.tool.text(NOTICE_CLASS)!r}')
    finally:
        assert picker.close() == 0
    log = wait_for_release(tree, mark)
    assert log[0] == 'create CUIAutomation8 live=1', log[:3]
    hangs = [l for l in log if l.startswith('hang ')]
    assert hangs == [f'hang hang-process@0 ProcessId {CONFIGURED_TIMEOUT}'], hangs
    assert not reference_faults(log), reference_faults(log)


def main():
    with Session() as session, registered(session, BUILD, 'CUIAutomation8', 'CUIAutomation'), \
            tempfile.TemporaryDirectory(prefix='tagglean-uia-') as folder:
        tree = Tree(WINDOW, folder)
        placed = layout(tree)
        scene = Scene(session, BUILD, tree)
        other = SampleApp(session, BUILD, '--at', 100, 650, '--protocol', 'off')
        scene_exe = windows_path(server_dir(BUILD) / 'UiaScene.exe')
        tree.write({'app': scene.pid, 'other': other.pid})
        session.env.update(tree.env())
        processes = {'app': (scene.pid, scene_exe), 'other': (other.pid, other.exe_path)}
        read_table(session, tree, placed, processes)
        read_elevated(session, tree, placed, processes)
        read_without_automation8(session, tree, placed)
        with_picker(session, tree, placed)
    print(f'capture through UI Automation: {BUILD.name} ok')


if __name__ == '__main__':
    main()
