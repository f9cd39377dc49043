"""A line that stalls, whole or part-way through a command, and what a Kenwood makes of the bytes it
received, for both programs' tests. `master` is the radio's end of a pseudo-terminal, `line` the
program's end, which the test holds open too."""
import os
import time
import tty

FILLER = b"y"  # no ';' in it: to the radio the filler is one long unknown command
SETTLE = 0.05  # the pseudo-terminal moves bytes between its buffers in the background


def _drain(master):
    """Everything that waits at the radio's end."""
    was_blocking = os.get_blocking(master)
    os.set_blocking(master, False)
    got = b""
    try:
        time.sleep(SETTLE)
        while True:
            try:
                chunk = os.read(master, 65536)
            except BlockingIOError:
                time.sleep(SETTLE)
                try:
                    chunk = os.read(master, 65536)
                except BlockingIOError:
                    break
            if not chunk:
                break
            got += chunk
    except OSError:
        pass
    finally:
        os.set_blocking(master, was_blocking)
    return got


def _fill(line):
    """Fills the queue in a fixed pattern of writes: the queue's free room depends on how it was filled."""
    os.set_blocking(line, False)
    try:
        for step in (64, 1):
            try:
                while True:
                    os.write(line, FILLER * step)
            except BlockingIOError:
                pass
            time.sleep(SETTLE)
    finally:
        os.set_blocking(line, True)


def _full_queue_with_one_byte_read(master, line):
    """From any state: drained, filled and drained once (which puts the queue's buffers in the same
    state every time), filled again, and one byte read at the radio's end, which frees one block of room.
    Returns what the radio received meanwhile."""
    got = _drain(master)
    _fill(line)
    got += _drain(master)
    _fill(line)
    was_blocking = os.get_blocking(master)
    os.set_blocking(master, True)
    try:
        got += os.read(master, 1)
    finally:
        os.set_blocking(master, was_blocking)
    time.sleep(SETTLE)
    return got


def _room(line):
    os.set_blocking(line, False)
    room = 0
    try:
        while True:
            room += os.write(line, FILLER)
    except BlockingIOError:
        return room
    finally:
        os.set_blocking(line, True)


def leave_room(master, line, count):
    """Leaves exactly `count` bytes of room in the line's queue, so that the program's next write is cut
    after that many bytes. The block of room is measured on a pseudo-terminal of its own first. Returns
    what the radio received meanwhile (the filler, and whatever was waiting before)."""
    probe_master, probe_line = os.openpty()
    try:
        tty.setraw(probe_line)
        _full_queue_with_one_byte_read(probe_master, probe_line)
        block = _room(probe_line)
    finally:
        os.close(probe_master)
        os.close(probe_line)
    if block <= count:
        raise AssertionError(f"a read at the radio's end freed {block} bytes: cannot leave {count}")
    got = _full_queue_with_one_byte_read(master, line)
    os.set_blocking(line, False)
    try:
        for written in range(block - count):
            if os.write(line, FILLER) != 1:
                raise BlockingIOError
    except BlockingIOError:
        raise AssertionError(f"the line took {written} bytes of filler, not the {block - count} measured")
    finally:
        os.set_blocking(line, True)
    return got


def stall(line):
    """Fills the line's queue from the program's side until it takes no more, as a radio that stopped
    reading; returns how many bytes of filler went in. The kernel moves bytes on between its buffers a
    moment later, so it fills until a round after a pause takes nothing."""
    os.set_blocking(line, False)
    written = 0
    try:
        for _ in range(40):
            before = written
            for chunk in (4096, 256, 16, 1):  # a refused chunk can leave room for a smaller one
                try:
                    while written < 64 * 1024 * 1024:
                        written += os.write(line, FILLER * chunk)
                except BlockingIOError:
                    pass
            if written == before:
                break
            time.sleep(0.3)
    finally:
        os.set_blocking(line, True)
    return written


def radio_state(received):
    """"TX" or "RX": the last command a Kenwood understood in these bytes, None before any. A command ends
    at ';'; anything between two ';' other than TX or RX is answered with an error and ignored."""
    state = None
    for command in received.split(b";")[:-1]:
        if command in (b"TX", b"RX"):
            state = command.decode()
    return state
