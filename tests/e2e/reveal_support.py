"""Reveal and capture of the real picker under Wine: the overlay's class, the tray command, the
hotkey as a user presses it, and where the captures go."""
import pathlib
import subprocess
import time

from picker_support import NOTICE_CLASS
from winetest import read_ppm, wait_until

REVEAL_CLASS = 'TaggleanReveal'
CMD_REVEAL = 111
ID_COLOUR = (0x7C, 0x3A, 0xED)
NO_ID_COLOUR = (0x80, 0x80, 0x80)


def reveal_by_hotkey(session, picker, point, summary_start='', title='^Tagglean Sample$'):
    """Focuses the window of that title at point (Wine delivers hotkeys only while one of its
    windows has the keyboard focus), presses Ctrl+Alt+R there and waits for the frames and a
    notice that starts with summary_start; returns the notice's text."""
    focus_at(session, point, title)
    session.xdotool('key', 'ctrl+alt+r')
    picker.wait_shown(REVEAL_CLASS, timeout=30)
    return wait_until(lambda: (t := picker.tool.text(NOTICE_CLASS) or '')[:1].isdigit() and
                      t.startswith(summary_start) and t, timeout=20,
                      what=f'the summary; the notice says {picker.tool.text(NOTICE_CLASS)!r}')


def focus_at(session, point, title='^Tagglean Sample$'):
    """Gives the keyboard focus to the window of that title at point, since Wine delivers hotkeys
    only while one of its windows has it (and the window manager focuses nothing on a click)."""
    def at_point(window):
        shell = session.xdotool('getwindowgeometry', '--shell', window).split()
        geometry = {k: int(v) for k, v in (line.split('=', 1) for line in shell) if v.lstrip('-').isdigit()}
        return (geometry.get('X', 0) <= point[0] < geometry.get('X', 0) + geometry.get('WIDTH', 0) and
                geometry.get('Y', 0) <= point[1] < geometry.get('Y', 0) + geometry.get('HEIGHT', 0))

    window = wait_until(lambda: next((w for w in session.find_windows(title) if at_point(w)), None),
                        timeout=10, what=f'a window "{title}" at {point}')
    session.xdotool('mousemove', *point)
    session.xdotool('windowfocus', '--sync', window)
    # A short settle: Wine takes the X focus a moment after the window manager gives it, and the
    # window tool's foreground check does not show that moment for this window under the manager.
    time.sleep(0.2)


def screen(session):
    """The display's pixels: (width, bytes of RGB rows)."""
    raw = subprocess.run(['import', '-window', 'root', '-depth', '8', 'ppm:-'], env=session.env, capture_output=True,
                         timeout=30, check=True).stdout
    width, _, pixels = read_ppm(raw)
    return width, pixels


def pixel(shot, x, y):
    width, data = shot
    offset = 3 * (y * width + x)
    return tuple(data[offset:offset + 3])


def frame_wrong(shot, name, rect, colour):
    """Where the frame on rect (left, top, right, bottom) is not of colour, or None."""
    left, top, right, bottom = rect
    middle = (top + bottom) // 2
    for x, y in ((left, middle), (right - 1, middle), (left, top), (right - 1, bottom - 1)):
        if pixel(shot, x, y) != colour:
            return f'{name} at {x},{y}: {pixel(shot, x, y)} not {colour}'
    return None


def capture(session, picker):
    """Presses Ctrl+Alt+S and waits for the notice; returns (folder as a Windows path, name)."""
    session.xdotool('key', 'ctrl+alt+s')
    saved = wait_until(lambda: (t := picker.tool.text(NOTICE_CLASS) or '').startswith('The context') and t,
                       timeout=30, what='the capture notice')
    folder, rest = saved[len('The context screenshot is saved in '):].split(' as ', 1)
    return folder, rest.split(', and the framed image is on the clipboard.', 1)[0]


def linux_path(session, windows_folder):
    """A C: path of the session's prefix as a Linux path."""
    drive, rest = windows_folder.split(':', 1)
    prefix = pathlib.Path(session.env['WINEPREFIX'])
    return prefix / f'drive_{drive.lower()}' / rest.strip('\\').replace('\\', '/')


def pictures_folder(session):
    """%USERPROFILE%\\Pictures\\Tagglean of the session's prefix, as a Linux path."""
    profile = session.wine('cmd', '/c', 'echo %USERPROFILE%').stdout.strip()
    return linux_path(session, profile) / 'Pictures' / 'Tagglean'
