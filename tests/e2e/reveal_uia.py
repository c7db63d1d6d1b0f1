"""Reveal through UI Automation under Wine, with the test-only server registered in the runner's
prefix for this run only: a window whose texts only UI Automation knows (drawn without windows,
in an application without the in-context protocol) is revealed with a frame on each element's
rectangle in the id or no-id colour; the server saw one cached search of the window's descendants
in the raw view, where a pick finds its element, and no call per element or property, and every
object it handed out was released."""
import tempfile

from capture_support import build_dir
from picker_support import Picker
from reveal_support import ID_COLOUR, NO_ID_COLOUR, REVEAL_CLASS, frame_wrong, reveal_by_hotkey, screen
from uia_support import FRAMEWORK, HELP, NAME, VALUE, Scene, Tree, hidden, reference_faults, registered, wait_for_release
from winetest import Session, wait_until

BUILD = build_dir()
TITLE = 'Tagglean UIA scene'
WINDOW = [60, 60, 700, 420]
BOUNDING_RECTANGLE = 30001
# Each element: (name, parent, rect, properties, has an id). The panel shows no text of its own;
# an id in the help text or the value counts as a pick's would, and WPF's access key is taken out.
ELEMENTS = [
    ('panel', None, [80, 80, 680, 400], {}, None),
    ('save', 'panel', [100, 100, 260, 140], {NAME: hidden('Save', 0x801)}, True),
    ('cancel', 'panel', [300, 100, 460, 140], {NAME: 'Cancel'}, False),
    ('field', 'panel', [100, 180, 460, 220], {NAME: 'Field', VALUE: hidden('Typed', 0x802)}, True),
    ('status', 'panel', [100, 260, 460, 300], {FRAMEWORK: 'WPF', NAME: hidden('_Status', 0x803)}, True),
    ('tip', 'status', [480, 260, 660, 300], {NAME: 'Tip', HELP: hidden('Hint', 0x804)}, True),
]
SUMMARY = '5 texts: 4 with a string id, 1 without.'


def scene_tree(folder):
    # The title lets the window manager's tools find the window; the popup shows none.
    tree = Tree(WINDOW, folder, TITLE)
    for name, parent, rect, props, _ in ELEMENTS:
        element = {'name': name, 'rect': rect, 'pid': 'app', 'props': {str(k): v for k, v in props.items()}}
        if parent:
            element['parent'] = parent
        if props:
            element['text'] = name
        tree.elements.append(element)
    return tree


def frames_wrong(session):
    """The first element whose frame differs from the server's rectangle and id, or None."""
    shot = screen(session)
    for name, _, rect, _, has_id in ELEMENTS:
        if has_id is not None and (wrong := frame_wrong(shot, name, rect, ID_COLOUR if has_id else NO_ID_COLOUR)):
            return wrong
    return None


def check_log(log):
    """One cached search of the window's descendants in the raw view, and nothing asked of any element."""
    searches = [line for line in log if line.startswith('findall ')]
    assert len(searches) == 1, log
    _, scope_of, scope, mode, view, props, found, _ = searches[0].split()
    # The request's default view is the control view, which leaves out elements a pick reads.
    assert (scope_of, scope, mode, view, found) == \
        ('window', 'scope=4', 'mode=0', 'filter=raw', f'found={len(ELEMENTS)}'), searches
    cached = {int(p) for p in props[len('props='):].split(',')}
    assert {NAME, VALUE, HELP, FRAMEWORK, BOUNDING_RECTANGLE} <= cached, searches
    # Every value came from the search: no element was asked for a property, a rectangle or its
    # process, and nothing was read that the request had not cached. A move of the mouse seen
    # while Ctrl alone is down (between the presses or the releases of Ctrl+Alt+R; Wine may
    # deliver one late under load) makes the picker read the element under the pointer as a pick
    # does, with calls of its own: that read, from its 'point' line to the next search, window or
    # read, is not the reveal's.
    asked, in_pick_read = [], False
    for line in log:
        if line.startswith(('point ', 'findall ', 'handle ')):
            in_pick_read = line.startswith('point ')
        elif line.startswith('uncached ') or (line.startswith('call ') and not in_pick_read):
            asked.append(line)
    assert not asked, log


def main():
    with Session() as session, registered(session, BUILD, 'CUIAutomation8', 'CUIAutomation'), \
            tempfile.TemporaryDirectory(prefix='tagglean-reveal-uia-') as folder:
        tree = scene_tree(folder)
        scene = Scene(session, BUILD, tree)
        tree.write({'app': scene.pid})
        session.env.update(tree.env())
        picker = Picker(session, BUILD, env=tree.env())
        mark = tree.mark()
        try:
            summary = reveal_by_hotkey(session, picker, (120, 120), SUMMARY, title=f'^{TITLE}$')
            assert summary.startswith(SUMMARY + '\n'), summary
            wait_until(lambda: frames_wrong(session) is None, timeout=10,
                       what=f'the frames on the screen; {frames_wrong(session)}')
            assert picker.tool.rect(REVEAL_CLASS)[0] == 1
        finally:
            assert picker.close() == 0
        log = wait_for_release(tree, mark)
        check_log(log)
        assert not reference_faults(log), reference_faults(log)
    print(f'reveal through UI Automation: {BUILD.name} ok')


if __name__ == '__main__':
    main()
