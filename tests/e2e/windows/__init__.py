"""The Windows program's driver, and the cases that only the Windows program has."""
