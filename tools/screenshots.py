#!/usr/bin/env python3
"""Takes the read-me's screenshots of both programs: collapsed, expanded and transmitting, each window
with its frame, on the display in $DISPLAY (scripts/screenshots.sh starts Xvfb with openbox and a Wine
prefix). Usage: screenshots.py OUT_DIR LINUX_PROGRAM LINUX_SENDER [WINE_PROGRAM WINE_SENDER WINE_COM1]"""
import os
import re
import subprocess
import sys
import tempfile
import time
import tty


def run(*args, **kw):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=60, **kw)


def window_of(pid, timeout=60):
    """The program's top-level window, found by its title and the process that made it."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for w in run("xdotool", "search", "--name", "^TAVILO Kenwood PTT$").stdout.split():
            if pid is None or f"= {pid}" in run("xprop", "-id", w, "_NET_WM_PID").stdout:
                return w
        time.sleep(0.2)
    raise SystemExit("the program's window did not appear")


def shoot(window, path):
    time.sleep(0.8)  # the lamp repainted, the window manager done
    # The frame is openbox's parent of the client window.
    tree = run("xwininfo", "-tree", "-id", window).stdout
    parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)
    target = parent.group(1) if parent and "(the root window)" not in parent.group(0) else window
    subprocess.run(["import", "-window", target, path], check=True, timeout=60)
    print(path)


def click(window, x, y):
    # The pointer leaves at once, before a tooltip of the control clicked can show in the shot.
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1",
                    "mousemove", "--screen", "0", "1279", "1023"], check=True)


def take(out, name, start, sender):
    """Starts a program, shoots it collapsed, expanded (More>> clicked) and transmitting (a host request)."""
    process, pid = start()
    try:
        window = window_of(pid)
        shoot(window, os.path.join(out, f"{name}-collapsed.png"))
        click(window, 39, 85)  # More>>, in the middle of its box (105, 1080, 975, 375 twips at 96 DPI)
        shoot(window, os.path.join(out, f"{name}-expanded.png"))
        subprocess.run(sender + ["0", "1"], check=True, capture_output=True, timeout=60)
        shoot(window, os.path.join(out, f"{name}-transmit.png"))
    finally:
        process.terminate()
        process.wait(timeout=30)


def main():
    out, linux_program, linux_sender = sys.argv[1:4]
    wine = sys.argv[4:7]
    os.makedirs(out, exist_ok=True)
    master, line = os.openpty()
    tty.setraw(line)
    radio = os.ttyname(line)
    with tempfile.TemporaryDirectory(prefix="tavilo-shots-") as home:
        with open(os.path.join(home, "VELM.ini"), "w") as f:
            f.write(f"[Ports]\nCOM1={radio}\n")
        env = dict(os.environ, XDG_CONFIG_HOME=home)

        def start_linux():
            p = subprocess.Popen([linux_program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return p, p.pid

        take(out, "linux", start_linux, [linux_sender])
        if wine:
            wine_program, wine_sender, com1 = wine
            if os.path.lexists(com1):
                os.unlink(com1)
            os.symlink(radio, com1)

            def start_windows():
                log = open(os.path.join(home, "wine.log"), "w")
                p = subprocess.Popen(["wine", wine_program], stdin=subprocess.DEVNULL, stdout=log,
                                     stderr=subprocess.STDOUT)
                return p, None

            take(out, "windows", start_windows, ["wine", wine_sender])
    os.close(master)
    os.close(line)


if __name__ == "__main__":
    main()
