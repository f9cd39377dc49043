"""Synthetic mouse and keyboard input on the test's X display (XTest, through xdotool), as a user gives
it, for both programs: the Linux program's own window and the Windows program's window under Wine."""
import re
import subprocess
import time


def xdotool(*args, check=True, timeout=30):
    out = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=timeout)
    if check and out.returncode != 0:
        raise AssertionError(f"xdotool {' '.join(map(str, args))} failed ({out.returncode}): {out.stderr.strip()}")
    return out


class Input:
    """`settle`: how long the program takes to act on one gesture before the next one may follow."""

    def __init__(self, settle):
        self.settle = settle

    def pointer(self):
        out = xdotool("getmouselocation").stdout
        m = re.search(r"x:(-?\d+) y:(-?\d+)", out)
        return (int(m.group(1)), int(m.group(2))) if m else None

    def move(self, x, y):
        """Moves the pointer to this point of the screen and waits until it is there."""
        if self.pointer() == (x, y):
            return  # `mousemove --sync` waits long for a move that does not happen
        xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, repeat=1, button=1):
        """Clicks there; repeated clicks come within any double-click time."""
        self.move(x, y)
        xdotool("click", "--repeat", repeat, "--delay", 100, button)
        time.sleep(self.settle)

    def press(self, button=1):
        xdotool("mousedown", button)
        time.sleep(self.settle)

    def release(self, button=1):
        xdotool("mouseup", button)
        time.sleep(self.settle)

    def key(self, *keys):
        """Keys as xdotool names them ("Tab", "alt+t"), one after the other, to the window with the focus."""
        for key in keys:
            xdotool("key", "--clearmodifiers", key)
            time.sleep(self.settle)

    def type(self, text, delay_ms):
        xdotool("type", "--delay", delay_ms, text)
        time.sleep(self.settle)

    def drag(self, start, by, steps=10):
        """Presses the first button at `start` (a point of the screen), moves the pointer by (dx, dy) in
        steps, as a hand does, and lets go."""
        self.move(*start)
        self.press(1)
        for step in range(1, steps + 1):
            xdotool("mousemove", start[0] + by[0] * step // steps, start[1] + by[1] * step // steps)
            time.sleep(0.05)
        self.release(1)
