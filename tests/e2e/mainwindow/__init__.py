"""Behaviour cases of the window, for mainwindow/ (both programs)."""
