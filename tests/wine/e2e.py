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
import time
import zipfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from wine_session import (  # noqa: E402
    CHECK1, CHECK2, COMBO1, COMMAND1, GREEN, SHAPE1, TEXT1, box_centre, check, client_point, expect_equal,
    frame_width, main, px, rect)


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


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(main(CASES, no_session={"package"}))
