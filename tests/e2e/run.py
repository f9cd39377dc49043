#!/usr/bin/env python3
"""Runs the behaviour cases of one folder (ptt, serial, settings, mainwindow, or the driver's own linux or
windows), or of one case file in it, on the program TAVILO_E2E_DRIVER names, with plain unittest
discovery; TAVILO_E2E_CASES narrows them to the cases whose names contain one of its words (unittest's
-k). Exit 77 (skipped) when the platform was not prepared, unless TAVILO_E2E_REQUIRED is set."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77


def main():
    if len(sys.argv) not in (2, 3) or not os.path.isfile(os.path.join(HERE, sys.argv[1], "__init__.py")):
        sys.exit(f"usage: {sys.argv[0]} FOLDER [FILE] (a folder of tests/e2e with cases, a test_*.py in it)")
    pattern = "test_*.py"
    if len(sys.argv) == 3:
        pattern = sys.argv[2]
        if not (pattern.startswith("test_") and os.path.isfile(os.path.join(HERE, sys.argv[1], pattern))):
            sys.exit(f"{sys.argv[0]}: no case file {pattern} in {sys.argv[1]}")
    driver = os.environ.get("TAVILO_E2E_DRIVER")
    if not driver:
        print("TAVILO_E2E_DRIVER is not set: scripts/test-linux.sh and scripts/test-windows.sh prepare a "
              "platform and name its driver", file=sys.stderr)
        sys.exit(1 if os.environ.get("TAVILO_E2E_REQUIRED") else SKIP)
    argv = [sys.argv[0], "discover", "--start-directory", os.path.join(HERE, sys.argv[1]), "--top-level-directory",
            HERE, "--pattern", pattern, "--verbose"]
    for word in os.environ.get("TAVILO_E2E_CASES", "").split():
        argv += ["-k", word]
    sys.path.insert(0, HERE)
    unittest.main(module=None, argv=argv)


if __name__ == "__main__":
    main()
