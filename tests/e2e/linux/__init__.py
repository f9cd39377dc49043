"""The Linux program's driver, and the cases that only the Linux program has."""
