"""Behaviour cases of the serial line: opening and choosing a port, its settings, and a line that fails, for serial/ (both programs)."""
