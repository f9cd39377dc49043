"""Command lines for both senders, tavilo-ptt-send on Linux and on Windows. They read numbers alike and
give the same reason for a bad command line; only the width of FUNCTION and STATE differs (the X11
message carries 32 bits, the Windows one 64)."""
import os

# As written, on the command line or on a --stdin line, and the value the sender reads.
NUMBER_FORMS = [
    ("0", 0), ("1", 1), ("+1", 1), ("-1", -1), ("-0", 0), ("+0", 0),
    ("00", 0), ("01", 1), ("08", 8), ("010", 10),  # a leading zero is decimal, not octal
    ("0x0", 0), ("0x1", 1), ("0X1", 1), ("0x01", 1), ("-0x1", -1), ("+0x1", 1), ("-0x0", 0),
    ("0xa", 10), ("0XA", 10), ("0x1F", 31),
]

# Texts that are no integer at all, whatever the width.
NOT_INTEGERS = ["x", "1.5", "1x", "0x", "0xg", "0x-1", "0x+1", "+", "-", "+-1", "-+1", "1e3", "0b1", "0o7",
                "1_000", "", " 1", "1 ", "0x 1", "99999999999999999999x"]


def range_cases(bits):
    """Texts at the edges of a signed range `bits` wide, with their value, or None when out of range."""
    low, high = -2 ** (bits - 1), 2 ** (bits - 1) - 1
    return [
        (str(high), high), (str(high + 1), None), (hex(high), high), (hex(high + 1), None),
        (str(low), low), (str(low - 1), None), ("-" + hex(-low), low), ("-" + hex(-low + 1), None),
        ("0" + format(high, "o"), None),  # the highest value's octal digits, read as decimal, are far above it
        (str(2 ** 64), None), ("-" + str(2 ** 64), None),  # beyond every width
    ]


def shown(text):
    """An argument as the sender names it in a reason: as typed, in quotes where it is empty or holds a space."""
    return text if text and not any(c.isspace() for c in text) else f"'{text}'"


def not_a_number(text, what):
    return f"{shown(text)}: not a number ({what})"


def out_of_range(text, what, bits):
    return f"{shown(text)}: out of range for {what} ({-2 ** (bits - 1)} to {2 ** (bits - 1) - 1})"


def bad_command_lines(bits):
    """(arguments, the reason the sender must give), for a sender whose FUNCTION and STATE are `bits` wide."""
    cases = [
        ([], "FUNCTION and STATE are missing"),
        (["0"], "STATE is missing"),
        (["0", "1", "2"], "2: one argument too many"),
        (["x", "1"], "x: not a number (FUNCTION)"),
        (["abc", "1"], "abc: not a number (FUNCTION)"),
        (["0", "1", "--window"], "--window: needs a value"),
        (["--window", "zz", "0", "1"], "zz: not a number (--window)"),
        (["--window", "1.5", "0", "1"], "1.5: not a number (--window)"),
        (["0", "1", "--window", "0"], "0: no window (--window)"),
        (["--window", "-0x0", "0", "1"], "-0x0: no window (--window)"),
        (["--window", "1", "--window", "2", "0", "1"], "--window: given twice"),
        (["--stdin", "0", "1"], "0: not taken with --stdin, which reads the requests from standard input"),
        (["0", "--stdin"], "0: not taken with --stdin, which reads the requests from standard input"),
        (["--verbose", "0", "1"], "--verbose: unknown option"),
        # A dash and a letter is an option; a dash and a digit a number.
        (["-V", "0", "1"], "-V: unknown option"),
        (["0", "-x"], "-x: unknown option"),
        (["0", "1", "-window", "5"], "-window: unknown option"),
    ]
    cases += [(["0", text], not_a_number(text, "STATE")) for text in NOT_INTEGERS]
    cases += [([text, "0"], out_of_range(text, "FUNCTION", bits)) for text, value in range_cases(bits) if value is None]
    return cases


def window_out_of_range(low, high):
    """--window values beyond the range of window ids a sender takes, with the reason it must give."""
    below = -1 if low > 0 else low - 1  # 0 is no window, whatever the range
    return [(["--window", text, "0", "1"], f"{text}: out of range for --window ({low} to {high})")
            for text in (str(high + 1), hex(high + 1), str(below))]


# What a sender says when no window took its messages, and its exit code.
NO_WINDOW_RUNNING = "tavilo-ptt-send: no TAVILO Kenwood PTT window is running\n"


def window_not_reached(given):
    return f"tavilo-ptt-send: window {given} did not take the message\n"


# The exit codes the usage lists, on both senders; the X11 sender adds 3, a display it cannot open.
EXIT_STATUS_LINES = ["Exit status:", "  0  a window took every message",
                     '  1  no "TAVILO Kenwood PTT" window is running, or the one given did not take them',
                     "  2  bad arguments or input"]


def project_version(build_dir):
    """The CMake project version the build was configured with."""
    with open(os.path.join(build_dir, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    raise AssertionError(f"no project version in {build_dir}/CMakeCache.txt")
