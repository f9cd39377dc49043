"""Behaviour cases of the stored values, for settings/ (both programs)."""
