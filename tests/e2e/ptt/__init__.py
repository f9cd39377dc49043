"""Behaviour cases of the host link, the lamp and the transmitter's release, for ptt/ (both programs)."""
