"""The icons an X11 window gives the desktop (_NET_WM_ICON): the Linux program's own window, and the X11
window that carries a Windows window's big and small icons under Wine."""
import subprocess


def icons(window, env=None):
    """{(width, height): [ARGB pixel, row by row]}; empty when the window has no icon."""
    out = subprocess.run(["xprop", "-id", str(window), "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"],
                         capture_output=True, text=True, timeout=30, env=env).stdout
    if "=" not in out:
        return {}
    values = [int(v) for v in out.split("=", 1)[1].replace("\n", "").split(",")]
    found = {}
    at = 0
    while at + 2 <= len(values):
        width, height = values[at], values[at + 1]
        found[(width, height)] = values[at + 2:at + 2 + width * height]
        at += 2 + width * height
    return found


def rgb(argb):
    return (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF


def centre_colour(window, env=None):
    """(r, g, b) of the centre pixel of the window's largest icon, or None when it has none."""
    found = icons(window, env)
    if not found:
        return None
    (width, height), pixels = max(found.items(), key=lambda item: item[0][0])
    return rgb(pixels[(height // 2) * width + width // 2])


# The grey of the lamp in the icon the window shows while no port is open (tools/make-icons.sh), narrowly:
# Wine's grey caption behind a small icon (128) is no such grey.
GREY_LAMP = range(132, 149)


def colour_name(argb_pixels):
    """"red", "green" or "grey" by the opaque pixels that are mostly the one or the other, "other" where
    too few are any."""
    counts = {"red": 0, "green": 0, "grey": 0}
    for p in argb_pixels:
        if (p >> 24) & 0xFF < 128:
            continue
        r, g, b = rgb(p)
        counts["red"] += r > 2 * g and r > 2 * b
        counts["green"] += g > 2 * r and g > 2 * b
        counts["grey"] += all(c in GREY_LAMP for c in (r, g, b)) and max(r, g, b) - min(r, g, b) <= 6
    name = max(counts, key=counts.get)
    return name if counts[name] >= len(argb_pixels) // 4 else "other"


def marked(found):
    """Whether the largest of these icons ({(width, height): pixels}) carries the amber mark the window
    shows while the radio disagrees with what it was told or does not answer."""
    if not found:
        return False
    pixels = max(found.items(), key=lambda item: item[0][0])[1]
    amber = 0
    for p in pixels:
        if (p >> 24) & 0xFF < 128:
            continue
        r, g, b = rgb(p)
        amber += r > 200 and 120 < g < 220 and b < 90
    return amber > len(pixels) // 20
