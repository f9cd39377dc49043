"""What the radio must receive for a host request, and the fixed pseudo-random request mixes the flood
tests of both programs send."""
import random

TX, RX = b"TX;", b"RX;"


def command(function, state):
    """Only function 0 with state 1 (transmit) or 0 (receive) writes anything."""
    if function != 0:
        return b""
    return {1: TX, 0: RX}.get(state, b"")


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


def last_state(pairs):
    return next(s for f, s in reversed(pairs) if command(f, s))
