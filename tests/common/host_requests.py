"""What the radio must receive for a host request; the boundary values of the message's two parameters
and the requests the programs must ignore, at the width each message carries; and the fixed
pseudo-random request mixes the floods send."""
import itertools
import random

TX, RX = b"TX;", b"RX;"

INT32_MIN, INT32_MAX = -2 ** 31, 2 ** 31 - 1
INT64_MIN, INT64_MAX = -2 ** 63, 2 ** 63 - 1
# The 32-bit boundary values, and values that only a 64-bit window message can carry: each of these
# would read as 0 or 1 if it were cut to its low 32 bits.
BOUNDARY = (0, 1, 2, -1, INT32_MIN, INT32_MAX)
WIDE = (2 ** 32, 2 ** 32 + 1, -2 ** 32, -2 ** 32 + 1, INT32_MAX + 1, INT32_MIN - 1, INT64_MIN, INT64_MAX)


def command(function, state):
    """Only function 0 with state 1 (transmit) or 0 (receive) writes anything."""
    if function != 0:
        return b""
    return {1: TX, 0: RX}.get(state, b"")


def boundary_values(bits):
    """Every boundary value a message `bits` wide carries (32: X11's client message, 64: Windows')."""
    return BOUNDARY + (WIDE if bits == 64 else ())


def ignored(bits):
    """Requests the program must ignore: other function codes, and function 0 with other states."""
    values = boundary_values(bits)
    return [(f, s) for f, s in itertools.product(values + (5, -2), values) if not command(f, s)]


def flood_pairs(count, seed, ignored):
    """A quarter drawn from `ignored`, the rest transmit and receive, some alternating (the lamp changes
    each time), some repeated (each one writes again)."""
    rng = random.Random(seed)
    pairs = []
    for i in range(count):
        pick = rng.random()
        if pick < 0.25:
            pairs.append(rng.choice(ignored))
        elif pick < 0.6:
            pairs.append((0, i % 2))
        else:
            pairs.append((0, rng.randint(0, 1)))
    return pairs


def commands(pairs):
    return b"".join(command(f, s) for f, s in pairs)


def last_state(pairs):
    return next(s for f, s in reversed(pairs) if command(f, s))
