"""Sound effects and music (filled in below)."""
