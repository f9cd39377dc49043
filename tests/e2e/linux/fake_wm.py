# A stand-in for the window managers that follow EWMH but draw no frame (dwm, bspwm, xmonad): it names
# a check window and lists what it supports on the root, and it never takes over mapping a window.
#   fake_wm.py            lists no _NET_REQUEST_FRAME_EXTENTS
#   fake_wm.py --request  lists it, and holds every answer back until a line "answer L R T B" comes on
#                         stdin; then sets _NET_FRAME_EXTENTS on every window that asked so far and
#                         prints "answered".
# Prints "ready" once the root's properties are in place, and "request <window>" for each frame request
# it sees, listed or not. Ends when stdin closes.
import ctypes
import ctypes.util
import os
import select
import sys

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
CLIENT_MESSAGE = 33
PROP_MODE_REPLACE = 0
XA_ATOM, XA_CARDINAL, XA_WINDOW = 4, 6, 33


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def main():
    request_mode = sys.argv[1:] == ["--request"]
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + \
        [ctypes.c_ulong] * 2
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("fake_wm: cannot open the display")
    root = x.XDefaultRootWindow(display)
    atom = lambda name: x.XInternAtom(display, name.encode(), 0)

    def set_property(window, name, kind, values):
        # Xlib takes format-32 values as longs.
        data = (ctypes.c_long * len(values))(*values)
        x.XChangeProperty(display, window, atom(name), kind, 32, PROP_MODE_REPLACE, data, len(values))

    check = x.XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0)
    set_property(check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, [check])
    set_property(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, [check])
    supported = ["_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_STATE", "_NET_WM_NAME"]
    if request_mode:
        supported.append("_NET_REQUEST_FRAME_EXTENTS")
    set_property(root, "_NET_SUPPORTED", XA_ATOM, [atom(n) for n in supported])
    # Client messages sent to the root for the window manager come to those that select this.
    x.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    x.XSync(display, 0)
    print("ready", flush=True)

    request = atom("_NET_REQUEST_FRAME_EXTENTS")
    asked = []
    pending = b""
    event = Event()
    stdin = sys.stdin.fileno()
    connection = x.XConnectionNumber(display)
    while True:
        while x.XPending(display):
            x.XNextEvent(display, ctypes.byref(event))
            message = event.xclient
            if event.type == CLIENT_MESSAGE and message.message_type == request:
                asked.append(message.window)
                print(f"request {message.window:#x}", flush=True)
        ready, _, _ = select.select([stdin, connection], [], [], 1.0)
        if stdin not in ready:
            continue
        chunk = os.read(stdin, 4096)
        if not chunk:
            return
        pending += chunk
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            words = line.decode().split()
            if words[:1] == ["answer"] and len(words) == 5:
                for window in asked:
                    set_property(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, [int(v) for v in words[1:]])
                x.XSync(display, 0)
                print("answered", flush=True)


if __name__ == "__main__":
    main()
