"""Building blocks of the front-end scene files (splash and main menu)."""
