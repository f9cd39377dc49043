#!/usr/bin/env python3
"""End-to-end tests of the Windows program under Wine: the real executables, a pseudo-terminal as the
radio on COM1, a second Windows process as the host, the registry as the store, X11 screenshots and
synthetic mouse and key events on the Xvfb display.

Usage: e2e.py CASE --bin DIR --build DIR. The session (WINEPREFIX, DISPLAY, TAVILO_WINE_COM1: the path
that COM1 is mapped to) comes from scripts/test-windows.sh; without it a case skips (exit 77), or fails
when TAVILO_WINE_REQUIRED is set.
"""
import os
import re
import subprocess
import sys
import termios
import time
import zipfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from wine_session import (  # noqa: E402
    CHECK1, CHECK2, CLIENT_HEIGHT, COMBO1, COMMAND1, DPI, EXPANDED_CLIENT_BEFORE_FRAME, GREEN, RED, SHAPE1,
    TEXT1, Radio, box_centre, check, client_point, expect_compact, expect_equal, frame_width, main, px, rect)
from host_requests import command  # noqa: E402 (tests/common, on the path wine_session sets)
from sender_arguments import NUMBER_FORMS, bad_command_lines, project_version, range_cases  # noqa: E402


def sender_output(s, *args):
    """tavilo-ptt-send.exe with these arguments: its exit code, standard output and standard error, each
    read with Windows line ends as plain ones."""
    paths = [os.path.join(s.tmp, name) for name in ("sender.out", "sender.err")]
    with open(paths[0], "w") as out, open(paths[1], "w") as err:
        code = subprocess.run(["wine", s.exe("tavilo-ptt-send.exe"), *args], stdin=subprocess.DEVNULL,
                              stdout=out, stderr=err, env=s.env, timeout=60).returncode
    texts = []
    for path in paths:
        with open(path, errors="replace") as f:
            texts.append(f.read())
    return code, texts[0], texts[1]


def case_sender_arguments(s):
    s.reg_clear()   # a stored port that fails would keep the window hidden behind its box
    code, usage, err = sender_output(s, "--help")
    expect_equal((code, err), (0, ""), "--help: exit code and error output")
    check(usage.startswith("usage: tavilo-ptt-send"), f"--help prints the usage, not {usage!r}")
    # -h is --help, and either wins over every other argument.
    for args in (["-h"], ["x", "--help"], ["--help", "--verbose"]):
        expect_equal(sender_output(s, *args), (0, usage, ""), f"tavilo-ptt-send {' '.join(args)}")
    expect_equal(sender_output(s, "--version"), (0, f"tavilo-ptt-send {project_version(s.build)}\n", ""),
                 "--version")
    for args, reason in bad_command_lines(64):
        expect_equal(sender_output(s, *args), (2, "", f"tavilo-ptt-send: {reason}\n{usage}"),
                     f"tavilo-ptt-send {args}")
    expect_equal(s.send(0, 1), (1, "reached 0 windows"), "no window: exit code and count")
    s.start_program()
    hwnd = s.probe("state")["hwnd"]
    expect_equal(s.send(0, 1, "--window", hwnd), (0, "reached 1 window"), "--window with the program's handle")
    s.radio.expect(b"TX;", "request through --window")
    expect_equal(s.send(0, 0, "--window", hex(int(hwnd))), (0, "reached 1 window"), "--window in hexadecimal")
    s.radio.expect(b"RX;", "request through --window in hexadecimal")
    expect_equal(s.send(0, 1, "--window", "123456"), (1, "reached 0 windows"), "--window with a handle that is no window")
    s.radio.expect(b"", "request to a handle that is no window")
    # Every form of number, and the edges of the message's 64 bits. SendMessage returns once the program
    # has served the message, so the bytes at the radio come in the order of the cases.
    forms = NUMBER_FORMS + range_cases(64)
    cases = [(text, "1", value, 1) for text, value in forms] + [("0", text, 0, value) for text, value in forms]
    expected = b""
    recorder = s.radio.record()
    try:
        for function_text, state_text, function, state in cases:
            what = f"tavilo-ptt-send --window {hex(int(hwnd))} {function_text} {state_text}"
            code, out, err = sender_output(s, "--window", hex(int(hwnd)), function_text, state_text)
            if function is None or state is None:
                expect_equal((code, out), (2, ""), what)
                check(err.startswith(f"tavilo-ptt-send: '{function_text if function is None else state_text}' is "
                                     "out of range for "), f"{what}: {err!r}")
            else:
                expect_equal((code, out, err), (0, "reached 1 window\n", ""), what)
                expected += command(function, state)
        recorder.expect(expected, "every form of number")
    finally:
        recorder.stop()
    # A second copy is a second window with the title: the sender reaches both.
    with open(os.path.join(s.tmp, "second.log"), "w") as log:
        second = subprocess.Popen(["wine", s.exe("tavilo-ptt.exe")], stdin=subprocess.DEVNULL, stdout=log,
                                  stderr=subprocess.STDOUT, env=s.env)
        try:
            end = time.time() + 30
            seen = None
            while time.time() < end and seen != (0, "reached 2 windows"):
                s.probe("box", "Com port error", "300", "dismiss")   # where the port is exclusive
                seen = s.send(0, 0)
            expect_equal(seen, (0, "reached 2 windows"), "two copies")
        finally:
            expect_equal(s.probe("close-all")["closed"], "2", "windows closed")
            try:
                second.wait(timeout=15)
            except subprocess.TimeoutExpired:
                second.kill()
                second.wait(timeout=10)


def case_executables(s):
    objdump = "x86_64-w64-mingw32-objdump"
    allowed = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "COMCTL32.dll", "ADVAPI32.dll", "msvcrt.dll"}
    for name, subsystem in (("tavilo-ptt.exe", "(Windows GUI)"), ("tavilo-ptt-send.exe", "(Windows CUI)")):
        dump = subprocess.run([objdump, "-p", s.exe(name)], check=True, capture_output=True, text=True).stdout
        dlls = {line.split(":", 1)[1].strip() for line in dump.splitlines() if "DLL Name:" in line}
        check(dlls and dlls <= allowed, f"{name} needs DLLs beyond the system's: {sorted(dlls - allowed)}")
        check(any(line.startswith("Subsystem") and subsystem in line for line in dump.splitlines()),
              f"{name} is not a {subsystem} program")
        res = s.probe("resources", s.exe(name))
        expect_equal(res.get("manifest"), "1", f"{name}: manifest")
        expect_equal(res.get("common_controls_6"), "1", f"{name}: common controls 6 in the manifest")
        expect_equal(res.get("dpi_aware"), "1", f"{name}: DPI awareness in the manifest")
        expect_equal(res.get("icon_images"), "16x16,32x32,48x48", f"{name}: icon images")
        expect_equal(res.get("version.ProductName"), "TAVILO Kenwood PTT", f"{name}: version resource")
        expect_equal(res.get("version.OriginalFilename"), name, f"{name}: version resource file name")


SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEVELOPERS_SECTION = "Building and testing (developers)"


def markdown_sections(path):
    """(level, title, lines of its text) for each heading of a Markdown file (indented code starts with
    spaces, so a '#' in it is no heading)."""
    sections = []
    with open(path) as f:
        for line in f.read().splitlines():
            heading = re.match(r"(#+) (.*)", line)
            if heading:
                sections.append((len(heading.group(1)), heading.group(2), []))
            elif sections:
                sections[-1][2].append(line)
    return sections


def case_package(s):
    out = os.path.join(s.tmp, "package")
    subprocess.run(["cpack", "-G", "ZIP", "-B", out, "--config", os.path.join(s.build, "CPackConfig.cmake")],
                   check=True, capture_output=True, timeout=120)
    zips = [f for f in os.listdir(out) if f.endswith(".zip")]
    expect_equal(len(zips), 1, "zip files made")
    with zipfile.ZipFile(os.path.join(out, zips[0])) as z:
        names = {n.split("/", 1)[1] for n in z.namelist() if "/" in n and not n.endswith("/")}
        expect_equal(names, {"tavilo-ptt.exe", "tavilo-ptt-send.exe", "README.txt", "LICENSE.txt"}, "files in the zip")
        top = zips[0][:-4]
        for exe in ("tavilo-ptt.exe", "tavilo-ptt-send.exe"):
            with open(s.exe(exe), "rb") as f:
                check(z.read(f"{top}/{exe}") == f.read(), f"the zip holds the built {exe}")
        readme, licence = z.read(top + "/README.txt"), z.read(top + "/LICENSE.txt")
    for name, data in (("README.txt", readme), ("LICENSE.txt", licence)):
        check(data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n") == data.count(b"\r"),
              f"{name} has CRLF line ends, and only those")
    with open(os.path.join(SOURCE_DIR, "LICENSE"), "rb") as f:
        expect_equal(licence, f.read().replace(b"\n", b"\r\n"), "LICENSE.txt is the licence")
    check(b"Copyright (c) 2026 The TAVILO Kenwood PTT developers" in licence, "the licence's copyright line")

    text = readme.decode("utf-8-sig")
    lines = text.split("\r\n")
    marked = [line for line in lines if line.startswith("#") or "`" in line or "**" in line]
    expect_equal(marked, [], "README.txt lines with Markdown markers")
    for needed in ("Windows", "COM1", "tavilo-ptt-send.exe", "Safety"):
        check(needed in text, f"README.txt says {needed!r}")
    # Every section of docs/windows.md but the developers' is there, its title underlined; the
    # developers' section is not, in any line of its own.
    sections = markdown_sections(os.path.join(SOURCE_DIR, "docs", "windows.md"))
    check(any(title == DEVELOPERS_SECTION for _, title, _ in sections), "docs/windows.md has a developers' section")
    for level, title, body in sections:
        if title == DEVELOPERS_SECTION:
            check(title not in text, "README.txt has the developers' section's title")
            left = [line for line in body if line.strip() and line.strip() in lines]
            expect_equal(left, [], "lines of the developers' section in README.txt")
            continue
        underline = ("=" if level == 1 else "-") * len(title)
        check(f"\r\n{title}\r\n{underline}\r\n" in "\r\n" + text, f"README.txt has the title {title!r}, underlined")
    # List items stay list items.
    items = [line for _, title, body in sections if title != DEVELOPERS_SECTION
             for line in body if line.startswith("- ")]
    check(items, "docs/windows.md has list items")
    expect_equal(sum(line.startswith("- ") for line in lines), len(items), "list items in README.txt")


def case_serial_line(s):
    # What each settings string makes of the line, read back from the pseudo-terminal's attributes.
    table = [
        # settings, settings after reconfiguring, supported by the line
        ("9600,n,8,1", None, True),
        ("4800,e,7,1", None, True),
        ("19200,o,8,2", None, True),
        ("1200,n,7,2", None, True),
        ("9600,m,8,1", None, True),
        ("9600,s,8,1", None, True),
        ("110,n,5,1.5", None, True),
        ("9600,n,8,1", "4800,e,7,2", True),
        ("9600,n,8,1.5", None, False),
        ("9600,n,5,2", None, False),
    ]
    radio = s.radio = Radio(s.com1)
    parts = os.path.join(s.build, "tavilo-wine-parts.exe")
    for opened, changed, supported in table:
        what = f"line {opened}" + (f" then {changed}" if changed else "")
        code, out = s.wine(parts, "line", opened, *([changed] if changed else []), "TX;")
        values = dict(line.strip().split("=", 1) for line in out.splitlines() if "=" in line)
        expect_equal(code, 0, what + ": exit code")
        expect_equal(values.get("supports"), "1" if supported else "0", what + ": supported")
        expect_equal(values.get("open"), "1" if supported else "0", what + ": opened")
        if not supported:
            radio.expect(b"", what)
            continue
        if changed:
            expect_equal(values.get("reconfigure"), "1", what + ": reconfigured")
        expect_equal((values.get("write"), values.get("write_closed")), ("1", "0"), what + ": write open, closed")
        radio.expect(b"TX;", what)
        baud, _, _, stop = (changed or opened).split(",")
        iflag, _, cflag, _, ispeed, ospeed, _ = termios.tcgetattr(radio.slave)
        speed = getattr(termios, "B" + baud)
        expect_equal((ispeed, ospeed), (speed, speed), what + ": speed")
        # A Linux pseudo-terminal keeps 8 data bits and no parity whatever it is asked (pty_set_termios),
        # so only what it keeps can be read back: speed, stop bits, handshaking.
        expect_equal(cflag & (termios.CSIZE | termios.PARENB), termios.CS8, what + ": the pty's own framing")
        expect_equal(bool(cflag & termios.CSTOPB), stop != "1", what + ": stop bits")
        expect_equal(bool(cflag & termios.CRTSCTS), False, what + ": no hardware handshake")
        expect_equal(bool(iflag & (termios.IXON | termios.IXOFF)), False, what + ": no XON/XOFF")


def case_registry_store(s):
    root = "HKCU\\Software\\VELMTEST"
    s.wine("reg", "delete", root, "/f")
    code, out = s.wine("reg", "add", root + "\\Wrong", "/v", "Number", "/t", "REG_DWORD", "/d", "7", "/f")
    check(code == 0, f"reg add: {out}")
    try:
        code, out = s.wine(os.path.join(s.build, "tavilo-wine-parts.exe"), "store")
        failed = [line for line in out.splitlines() if line.endswith("=FAIL")]
        check(code == 0 and not failed and "read_long=ok" in out, f"registry store cases: {out}")
        code, out = s.wine("reg", "query", root + "\\Com", "/v", "Settings")
        check(code == 0 and "REG_SZ" in out, f"the store writes REG_SZ values: {out}")
    finally:
        s.wine("reg", "delete", root, "/f")


def case_startup_empty_store(s):
    s.reg_clear()
    state = s.start_program()
    s.radio.expect(b"", "start-up writes nothing")
    expect_equal(s.reg_query("Com", "Settings"), "9600,n,8,1", "stored settings")
    expect_equal(s.reg_query("Com", "ComPort"), "1", "stored port")
    expect_equal(s.reg_query("Win", "Min"), None, "Win/Min before any click")
    expect_equal(s.reg_query("Win", "Top"), None, "Win/Top before any click")
    expect_equal(state["caption"], "TAVILO Kenwood PTT", "caption")
    expect_equal((state["iconic"], state["topmost"]), ("0", "0"), "minimized, topmost")
    expect_equal((state["style_minimizebox"], state["style_maximizebox"], state["style_thickframe"],
                  state["style_appwindow"]), ("1", "0", "0", "1"), "frame: minimize, maximize, sizing, taskbar")
    expect_equal(int(state["dpi"]), DPI, "screen DPI")
    expect_compact(state, "after start-up")
    expect_equal(state["Check2.enabled"], "1", "Check2 enabled")
    expect_equal((state["Check1.check"], state["Check2.check"]), ("0", "0"), "check boxes")
    # Three-state and not automatic: a click changes nothing until the program sets the value.
    BS_3STATE = "5"
    expect_equal((state["Check1.style"], state["Check2.style"]), (BS_3STATE, BS_3STATE), "check box styles")
    expect_equal((state["Combo1.index"], state["Combo1.count"]), ("0", "4"), "port list")
    expect_equal(state["Text1.text"], "9600,n,8,1", "settings field")
    lamp = tuple(px(v) for v in SHAPE1)
    expect_equal(rect(state, "Label3"), lamp, "Label3 moved onto Shape1's box")
    expect_equal(rect(state, "Command1"), tuple(px(v) for v in COMMAND1), "Command1 box")
    shot = s.screenshot("collapsed-full")
    s.crop_window(shot, state, "collapsed")
    cx, cy = client_point(state, box_centre(SHAPE1))
    expect_equal(s.pixel(shot, cx, cy), GREEN, "lamp colour at start")
    # The circle is as high as the box and centred in it: the box's corners are not lamp.
    corner = s.pixel(shot, *client_point(state, (lamp[0] + 1, lamp[1] + 1)))
    check(corner != GREEN, "Shape1's corner is painted as lamp: the circle does not fit the box")
    edge_left = s.pixel(shot, *client_point(state, (lamp[0] + (lamp[2] - lamp[3]) // 2 + 3, lamp[1] + lamp[3] // 2)))
    expect_equal(edge_left, GREEN, "the circle reaches the box's height")


def case_host_messages(s):
    s.reg_clear()
    s.start_program()
    big = 2 ** 32
    table = [
        (0, 1, b"TX;", RED),
        (0, 1, b"TX;", RED),
        (0, big, b"", RED),          # state 0 only if cut to 32 bits
        (big, 0, b"", RED),          # function 0 only if cut to 32 bits
        (1, 1, b"", RED),
        (-1, 0, b"", RED),
        (0, 2, b"", RED),
        (0, -1, b"", RED),
        (0, 0, b"RX;", GREEN),
        (0, big + 1, b"", GREEN),    # state 1 only if cut to 32 bits
        (0, -big, b"", GREEN),
        (0, 1, b"TX;", RED),
    ]
    for function, state, wanted, colour in table:
        what = f"request ({function}, {state})"
        expect_equal(s.send(function, state), (0, "reached 1 window"), what + ": sender's exit code and count")
        s.radio.expect(wanted, what)
        s.wait_lamp(colour, what)
    # Closing with the transmitter keyed sends it back to receive.
    s.probe("close")
    s.program.wait(timeout=15)
    s.radio.expect(b"RX;", "closing while transmitting")


def case_stalled_line(s):
    # A line that takes no more bytes: the write gives up within its time-out, the host is answered,
    # the lamp keeps its colour and its tooltip says so; once the line drains, requests go through.
    s.reg_clear()
    state = s.start_program()
    radio = s.radio
    filled = radio.fill()
    check(filled > 0, "the line could not be filled")
    started = time.time()
    expect_equal(s.send(0, 1), (0, "reached 1 window"), "request on a stalled line")
    check(time.time() - started < 4.5, f"the request on a stalled line took {time.time() - started:.1f} s")
    s.wait_lamp(GREEN, "a write that timed out keeps the lamp")
    tip = s.tooltip_at(state, box_centre(SHAPE1))["tooltip_text"]
    check("was not sent" in tip, f"the lamp's tooltip after a timed-out write: {tip!r}")
    radio.drain()
    expect_equal(s.send(0, 1), (0, "reached 1 window"), "request after the line drained")
    radio.expect(b"TX;", "request after the line drained")
    s.wait_lamp(RED, "request after the line drained")


def case_lamp_clicks(s):
    s.reg_clear()
    state = s.start_program()
    centre = box_centre(SHAPE1)
    s.click(state, centre)
    s.radio.expect(b"TX;", "click on a green lamp")
    s.wait_lamp(RED, "click on a green lamp")
    corner = (px(SHAPE1[0]) + 2, px(SHAPE1[1]) + 2)   # inside the box, outside the circle
    s.click(state, corner)
    s.radio.expect(b"RX;", "click on the box's corner")
    s.wait_lamp(GREEN, "click on the box's corner")
    s.click(state, centre, repeat=2)
    s.radio.expect(b"TX;", "double click")
    s.wait_lamp(RED, "double click")
    s.click(state, centre)
    s.radio.expect(b"RX;", "click on a red lamp")
    s.wait_lamp(GREEN, "click on a red lamp")
    s.click(state, (px(SHAPE1[0]) - 4, centre[1]))
    s.radio.expect(b"", "click beside the lamp")


def case_options_panel(s):
    s.reg_clear()
    state = s.start_program()
    frame = frame_width(state)
    placed = (state["outer_left"], state["outer_top"], state["outer_height"])
    button = box_centre(COMMAND1)
    s.click(state, button)
    state = s.probe("state")
    expect_equal((state["outer_left"], state["outer_top"], state["outer_height"]), placed,
                 "position and height after opening")
    expect_equal(state["Command1.text"], "&Less<<", "Command1 after opening")
    for name in ("Combo1", "Text1", "Check1", "Check2"):
        expect_equal(state[name + ".enabled"], "1", f"{name} enabled after opening")
    expect_equal(int(state["client_width"]), EXPANDED_CLIENT_BEFORE_FRAME + frame, "expanded client width")
    expect_equal(int(state["outer_width"]), EXPANDED_CLIENT_BEFORE_FRAME + 2 * frame, "expanded outer width")
    expect_equal(int(state["client_height"]), CLIENT_HEIGHT, "height after opening")
    time.sleep(0.3)
    s.crop_window(s.screenshot("expanded-full"), state, "expanded")

    s.click(state, box_centre(CHECK2))
    expect_equal(s.reg_query("Win", "Top"), "1", "Top stored after checking")
    state = s.probe("state")
    expect_equal((state["Check2.check"], state["topmost"]), ("1", "1"), "Check2 and topmost after checking")
    s.click(state, box_centre(CHECK2))
    expect_equal(s.reg_query("Win", "Top"), "0", "Top stored after unchecking")
    state = s.probe("state")
    expect_equal((state["Check2.check"], state["topmost"]), ("0", "0"), "Check2 and topmost after unchecking")

    s.click(state, box_centre(CHECK1))
    expect_equal(s.reg_query("Win", "Min"), "1", "Min stored after checking")
    state = s.probe("state")
    expect_equal((state["Check1.check"], state["iconic"]), ("1", "0"), "Check1 checked, window not minimized")
    s.click(state, box_centre(CHECK1))
    expect_equal(s.reg_query("Win", "Min"), "0", "Min stored after unchecking")

    s.click(state, button)
    state = s.probe("state")
    expect_compact(state, "after closing the panel")
    expect_equal((state["outer_left"], state["outer_top"], state["outer_height"]), placed,
                 "position and height after closing")
    expect_equal(state["Check2.enabled"], "0", "Check2 after one open-and-close")
    expect_equal(s.send(0, 1), (0, "reached 1 window"), "request after the panel")
    s.radio.expect(b"TX;", "request after the panel")


def case_settings_field(s):
    s.reg_clear()
    state = s.start_program()
    s.click(state, box_centre(COMMAND1))
    state = s.probe("state")
    s.click(state, box_centre(TEXT1))
    s.keys("End", "shift+Home")
    s.type_text("4")
    expect_equal(s.reg_query("Com", "Settings"), "4", "stored after the first key")
    s.type_text("800,n,8,1")
    expect_equal(s.reg_query("Com", "Settings"), "4800,n,8,1", "stored after the last key")
    s.keys("Tab")
    expect_equal(s.probe("box", "Invalid comport settings", "1500")["box"], "0", "message after a valid text")
    expect_equal(s.probe("state")["focus"], "Check1", "focus after Tab from the settings field")
    s.send(0, 1)
    s.radio.expect(b"TX;", "request at 4800 baud")

    s.click(state, box_centre(TEXT1))
    s.keys("End", "shift+Home")
    s.type_text("9600,x,8,1")
    s.radio.expect(b"RX;", "typing while transmitting: the radio goes back to receive first")
    s.keys("Tab")
    found = s.probe("box", "Invalid comport settings", "5000", "dismiss")
    expect_equal(found["box"], "1", "\"Invalid comport settings\" after leaving the field")
    expect_equal((found["buttons"], found["icon"], found["dismissed"]), ("1", "0", "1"), "the box: OK only, no icon")
    expect_equal(s.reg_query("Com", "Settings"), "9600,x,8,1", "the rejected text is stored")
    s.send(0, 0)
    s.radio.expect(b"RX;", "request after the rejected text")

    s.stop_program()
    state = s.start_program()
    expect_equal(state["Text1.text"], "9600,x,8,1", "the rejected text restored at the next start")
    expect_equal(s.probe("box", "Invalid comport settings", "1000")["box"], "0", "no message at start-up")
    s.send(0, 1)
    s.radio.expect(b"TX;", "request after starting with a rejected text")


def case_keyboard(s):
    s.reg_clear()
    state = s.start_program()
    s.click(state, box_centre(SHAPE1))       # gives the window the keyboard; the lamp toggles
    s.radio.expect(b"TX;", "click to focus")
    expect_equal(s.probe("state")["focus"], "Command1", "first focus")
    s.keys("alt+t")
    expect_equal(s.reg_query("Win", "Top"), "1", "Alt+T before the panel was ever opened")
    expect_equal(s.probe("state")["topmost"], "1", "topmost after Alt+T")
    s.keys("alt+t")
    expect_equal(s.reg_query("Win", "Top"), "0", "Alt+T again")
    s.keys("alt+p")
    expect_equal(s.probe("state")["focus"], "Command1", "Alt+P while Check1 is disabled")
    s.keys("space")
    state = s.probe("state")
    expect_equal(state["Command1.text"], "&Less<<", "space on Command1")
    s.keys("alt+s")
    expect_equal(s.probe("state")["focus"], "Check1", "Alt+S while Check1 is enabled")
    order = []
    for _ in range(5):
        s.keys("Tab")
        order.append(s.probe("state")["focus"])
    expect_equal(order, ["Command1", "Check2", "Combo1", "Text1", "Check1"], "Tab order")
    # Enter and Escape mean nothing to this window: no default button, no cancel.
    s.keys("Return", "Escape")
    state = s.probe("state")
    expect_equal((state["found"], state["Command1.text"], state["Check1.check"]), ("1", "&Less<<", "0"),
                 "after Enter and Escape")
    expect_equal(s.reg_query("Win", "Min"), None, "Min after Enter and Escape")
    s.keys("alt+l")
    state = s.probe("state")
    expect_compact(state, "after Alt+L")
    s.keys("alt+t")
    expect_equal(s.reg_query("Win", "Top"), "0", "Alt+T after one open-and-close reaches a disabled Check2")


def case_tooltips(s):
    s.reg_clear()
    state = s.start_program()
    s.click(state, box_centre(COMMAND1))
    state = s.probe("state")
    table = [
        (SHAPE1, "Turns red on TX; Click to toggle TX state"),
        (COMMAND1, "Click to set options"),
        (COMBO1, "Set COM port for radio"),
        (TEXT1, "Enter baud rate, parity, bits, stop bits"),
        (CHECK1, "Always run minimized"),
        (CHECK2, "Always on top of other windows"),
    ]
    for box, text in table:
        tip = s.tooltip_at(state, box_centre(box))
        expect_equal((tip["tooltip"], tip["tooltip_text"]), ("1", text), f"tooltip over the box {box}")


def case_high_dpi(s):
    # The screen at 144 dots per inch: every twip position is converted with it.
    s.reg_clear()
    dpi = 144
    desktop = "HKCU\\Control Panel\\Desktop"
    code, out = s.wine("reg", "add", desktop, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
    check(code == 0, f"setting LogPixels: {out}")
    try:
        state = s.start_program()
        expect_equal(int(state["dpi"]), dpi, "screen DPI")
        frame = frame_width(state)
        expect_equal(int(state["client_height"]), px(1605, dpi), "client height")
        # The compact outer width in twips, 1185 + FrameWidth, in pixels: 1185 twips plus the frame.
        expect_equal(int(state["client_width"]), px(1185, dpi), "compact client width")
        check(frame > 0, "the frame has a width")
        expect_equal(rect(state, "Label3"), tuple(px(v, dpi) for v in SHAPE1), "Label3 on Shape1's box")
        expect_equal(rect(state, "Command1"), tuple(px(v, dpi) for v in COMMAND1), "Command1's box")
        s.click(state, (px(COMMAND1[0], dpi) + px(COMMAND1[2], dpi) // 2, px(COMMAND1[1], dpi) + px(COMMAND1[3], dpi) // 2))
        state = s.probe("state")
        expect_equal(rect(state, "Text1"), tuple(px(v, dpi) for v in TEXT1), "Text1's box")
        expect_equal(rect(state, "Check2"), tuple(px(v, dpi) for v in CHECK2), "Check2's box")
        time.sleep(0.3)
        s.crop_window(s.screenshot("expanded-144dpi-full"), state, "expanded-144dpi")
        lamp = tuple(px(v, dpi) for v in SHAPE1)
        x, y = client_point(state, (lamp[0] + lamp[2] // 2, lamp[1] + lamp[3] // 2))
        expect_equal(s.pixel(s.screenshot(), x, y), GREEN, "lamp at 144 DPI")
    finally:
        s.stop_program()
        s.wine("reg", "delete", desktop, "/v", "LogPixels", "/f")


def case_start_minimized(s):
    s.store({("Win", "Min"): "1"})
    s.start_program(wait=False)
    end = time.time() + 30
    state = {}
    while time.time() < end:
        state = s.probe("state")
        if state.get("iconic") == "1" and state.get("visible") == "1":
            break
        time.sleep(0.2)
    expect_equal((state.get("visible"), state.get("iconic")), ("1", "1"), "shown minimized")
    expect_equal(state["Check1.check"], "1", "Check1 checked")
    s.send(0, 1)
    s.radio.expect(b"TX;", "request while minimized")
    s.probe("restore")
    time.sleep(0.5)
    state = s.probe("state")
    expect_equal(state["iconic"], "0", "restored")
    # The compact width holds the frame of the normal window, measured while it was to start minimized.
    expect_compact(state, "restored")
    s.click(state, box_centre(COMMAND1))
    state = s.probe("state")
    expect_equal(int(state["client_width"]), EXPANDED_CLIENT_BEFORE_FRAME + frame_width(state),
                 "expanded width after starting minimized")


def case_start_on_top(s):
    s.store({("Win", "Top"): "1"})
    state = s.start_program()
    expect_equal((state["topmost"], state["iconic"], state["Check2.check"]), ("1", "0", "1"), "topmost, Check2")
    expect_equal(s.reg_query("Win", "Top"), "1", "Top stored again")
    expect_compact(state, "on top")


def case_missing_port(s):
    s.store({("Com", "ComPort"): "2"})
    s.start_program(wait=False)
    seen = s.probe("box", "Com port error", "30000")
    expect_equal(seen["box"], "1", "\"Com port error\" at start-up")
    expect_equal((seen["main_exists"], seen["main_visible"]), ("1", "0"), "the window exists and is not shown yet")
    expect_equal((seen["buttons"], seen["icon"]), ("1", "0"), "the box: OK only, no icon")
    # The host is served while the box is open, before the window is shown; the port is closed.
    expect_equal(s.probe("send", "0", "1")["served"], "1", "request while the box is open")
    s.radio.expect(b"", "request while the port is closed")
    expect_equal(s.probe("box", "Com port error", "2000", "dismiss")["dismissed"], "1", "OK closes the box")
    state = s.wait_shown()
    expect_equal(state["Combo1.index"], "1", "COM2 selected")
    expect_equal(s.reg_query("Com", "ComPort"), "2", "the number in force is stored")
    expect_equal(s.send(0, 1), (0, "reached 1 window"), "request with the port closed")
    s.radio.expect(b"", "request with the port closed")
    s.wait_lamp(GREEN, "a failed write keeps the lamp")
    tip = s.tooltip_at(state, box_centre(SHAPE1))["tooltip_text"]
    check(tip.startswith("Turns red on TX; Click to toggle TX state") and "was not sent" in tip,
          f"the lamp's tooltip after a failed write: {tip!r}")
    # Choosing COM1 again opens it.
    s.click(state, box_centre(COMMAND1))
    state = s.probe("state")
    s.click(state, box_centre(COMBO1))
    s.keys("Escape")
    s.keys("Up")
    expect_equal(s.reg_query("Com", "ComPort"), "1", "COM1 chosen and stored")
    expect_equal(s.probe("box", "Com port error", "1000")["box"], "0", "no message for a port that opens")
    s.send(0, 1)
    s.radio.expect(b"TX;", "request after choosing COM1")
    # Picking the missing port from the list says so too, and leaves the line closed.
    # The radio on COM1 is transmitting: it goes back to receive before its port closes.
    s.keys("Down")
    s.radio.expect(b"RX;", "picking COM2 while transmitting")
    found = s.probe("box", "Com port error", "5000", "dismiss")
    expect_equal((found["box"], found["main_visible"], found["dismissed"]), ("1", "1", "1"), "picking COM2")
    expect_equal(s.reg_query("Com", "ComPort"), "2", "COM2 chosen and stored")
    s.send(0, 0)
    s.radio.expect(b"", "request after picking the missing port")


def case_port_list(s):
    # Entries that the arrow keys, the wheel or the pointer pass over in the open list are no choice:
    # no port is closed or opened, nothing is stored, no message shows. The entry the list shows when
    # it closes is the choice, applied once; Escape or leaving the list puts back the port in force.
    # In the closed list each change is a choice at once. COM1 is the radio, COM2 leads nowhere.
    opened = ("click", None)
    table = [
        # what, gestures that leave the list open, gestures that close it, port in force afterwards;
        # each row starts with COM1 in force and the focus on the closed list
        ("arrow over COM2 and past it, Escape", [opened, "Down", "Down"], ["Escape"], 1),
        ("arrow over COM2, Return", [opened, "Down"], ["Return"], 2),
        ("Up on the closed list", [], ["Up"], 1),
        ("Down on the closed list", [], ["Down"], 2),
        ("Up on the closed list", [], ["Up"], 1),
        ("arrow down and back, Return on COM1", [opened, "Down", "Down", "Up", "Up"], ["Return"], 1),
        ("pointer on COM2 in the list", [opened], [("pick", 1)], 2),
        ("wheel up on the closed list", [], [("wheel", 4)], 1),
        ("wheel down on the closed list", [], [("wheel", 5)], 2),
        ("wheel up on the closed list", [], [("wheel", 4)], 1),
        ("wheel down in the open list, Escape", [opened, ("wheel", 5)], ["Escape"], 1),
        ("Alt+Down, Down, Return", ["alt+Down", "Down"], ["Return"], 2),
        ("Up on the closed list", [], ["Up"], 1),
        ("arrow over COM2, Tab to the next field and back", [opened, "Down"], ["Tab", "shift+Tab"], 1),
    ]
    s.reg_clear()
    state = s.start_program()
    s.click(state, box_centre(COMMAND1))
    state = s.probe("state")
    s.click(state, box_centre(COMBO1))   # the list takes the focus and opens; Escape closes it again
    s.keys("Escape")
    expect_equal(s.probe("state")["focus"], "Combo1", "focus on the port list")

    def point_at(point):
        # xdotool's mousemove --sync waits long for a pointer that is already there: come from elsewhere.
        s.hover(state, (1, 1))
        s.hover(state, point)

    def line_works(what):
        expect_equal(s.send(0, 1), (0, "reached 1 window"), what + ": request")
        s.radio.expect(b"TX;", what + ": the port in force stays open")
        s.send(0, 0)
        s.radio.expect(b"RX;", what + ": back to receive")

    def do(gesture):
        kind, arg = gesture if isinstance(gesture, tuple) else ("key", gesture)
        if kind in ("click", "wheel"):
            point_at(box_centre(COMBO1))
            s.xdotool("click", "1" if kind == "click" else str(arg))
            time.sleep(0.3)
        elif kind == "pick":
            x, top, width, height = rect(state, "Combo1")
            row = int(s.probe("state")["Combo1.item_height"])
            point_at((x + width // 2, top + height + 1 + row * arg + row // 2))
            s.xdotool("click", "1")
            time.sleep(0.3)
        else:
            s.keys(arg)
        return arg if kind == "key" else kind

    for what, while_open, closing, port in table:
        started = time.time()
        for gesture in while_open:
            step = f"{what}: after {do(gesture)}"
            expect_equal(s.probe("state")["Combo1.dropped"], "1", step + ": the list is open")
            expect_equal(s.probe("box", "Com port error", "300")["box"], "0", step + ": no message while open")
            expect_equal(s.reg_query("Com", "ComPort"), "1", step + ": stored port while open")
            if gesture is not opened:
                line_works(step)
        for gesture in closing:
            do(gesture)
        current = s.probe("state")
        expect_equal((current["Combo1.dropped"], current["Combo1.index"]), ("0", str(port - 1)),
                     f"{what}: the list closed, showing COM{port}")
        if port == 2:
            found = s.probe("box", "Com port error", "5000", "dismiss")
            expect_equal((found["box"], found["dismissed"]), ("1", "1"), f"{what}: \"Com port error\"")
            expect_equal(s.probe("box", "Com port error", "1000")["box"], "0", f"{what}: one message only")
            expect_equal(s.probe("state")["focus"], "Combo1", f"{what}: focus after the message")
            expect_equal(s.reg_query("Com", "ComPort"), "2", f"{what}: stored port")
            s.send(0, 1)
            s.radio.expect(b"", f"{what}: request with the port closed")
        else:
            expect_equal(s.probe("box", "Com port error", "1000")["box"], "0", f"{what}: no message")
            expect_equal(current["focus"], "Combo1", f"{what}: focus")
            expect_equal(s.reg_query("Com", "ComPort"), "1", f"{what}: stored port")
            line_works(what)
        print(f"{what}: {time.time() - started:.1f} s")


def case_stored_oddities(s):
    table = [
        ({("Com", "ComPort"): "a"}, {"Combo1.index": "-1"}, b"TX;"),
        ({("Com", "ComPort"): "7"}, {"Combo1.index": "-1"}, b"TX;"),
        ({("Com", "ComPort"): "1.4"}, {"Combo1.index": "0"}, b"TX;"),
        ({("Com", "Settings"): "9600,x,8,1"}, {"Text1.text": "9600,x,8,1"}, b"TX;"),
        ({("Win", "Top"): "2"}, {"Check2.check": "2", "topmost": "0"}, b"TX;"),
        ({("Win", "Min"): "2"}, {"Check1.check": "2", "iconic": "1"}, b"TX;"),
    ]
    for stored, wanted, line in table:
        what = f"stored {stored}"
        s.store(stored)
        s.start_program(wait=False)
        end = time.time() + 30
        state = {}
        while time.time() < end:
            state = s.probe("state")
            if state.get("visible") == "1":
                break
            time.sleep(0.2)
        time.sleep(0.3)
        state = s.probe("state")
        for key, value in wanted.items():
            expect_equal(state.get(key), value, f"{what}: {key}")
        expect_equal(s.probe("box", "Com port error", "500")["box"], "0", f"{what}: no message")
        s.send(0, 1)
        s.radio.expect(line, f"{what}: request")
        s.stop_program()
        s.radio.expect(b"RX;", f"{what}: closing while transmitting")


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(main(CASES, no_session={"package"}))
