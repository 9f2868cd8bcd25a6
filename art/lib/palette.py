"""The one palette every model is painted from.

Each swatch is a flat square of colour in assets/models/palette.png; a model's faces carry UVs at
the centre of their swatch and a material named "pal_<swatch>" whose base colour is the swatch's
colour, so a reader that only looks at material colours draws the same picture as one that samples
the texture. Colours are the values the game shows (the engine uses vertex colours as they are, with
no sRGB conversion), written as the bytes of the PNG.
"""

import struct
import zlib

# name: (hex colour, kind) -- kind is "solid", "glass" (see-through) or "light" (glows).
SWATCHES = [
    # neutrals
    ("white", "#f4f4f2", "solid"),
    ("offwhite", "#e4e0d6", "solid"),
    ("silver", "#c4c9cf", "solid"),
    ("grey", "#8c9298", "solid"),
    ("darkgrey", "#50555c", "solid"),
    ("charcoal", "#303338", "solid"),
    ("black", "#17181b", "solid"),
    ("tyre", "#222224", "solid"),
    # police
    ("policeblue", "#1f4aa8", "solid"),
    ("navy", "#1d2d52", "solid"),
    ("darknavy", "#121c36", "solid"),
    ("skyblue", "#4d8fd8", "solid"),
    ("gold", "#e2b53a", "solid"),
    ("chrome", "#dfe4ea", "solid"),
    ("interior", "#3a3c42", "solid"),
    ("seat", "#2b2d33", "solid"),
    # paint
    ("red", "#cc2430", "solid"),
    ("darkred", "#8c1620", "solid"),
    ("orange", "#e5762a", "solid"),
    ("yellow", "#f3c623", "solid"),
    ("green", "#2f8f45", "solid"),
    ("darkgreen", "#1f5a30", "solid"),
    ("blue", "#2d62b8", "solid"),
    ("teal", "#1f8c8c", "solid"),
    ("purple", "#6c3c94", "solid"),
    ("beige", "#d9c9a0", "solid"),
    ("brown", "#6d4a2c", "solid"),
    ("darkbrown", "#4a3120", "solid"),
    ("wood", "#a06e3c", "solid"),
    ("pink", "#dc6f9c", "solid"),
    ("olive", "#6d7240", "solid"),
    ("khaki", "#b9a574", "solid"),
    # people
    ("skin1", "#f2cba4", "solid"),
    ("skin2", "#d9a373", "solid"),
    ("skin3", "#a86d43", "solid"),
    ("skin4", "#6f4629", "solid"),
    ("hairblack", "#1b1612", "solid"),
    ("hairbrown", "#5b3b21", "solid"),
    ("hairblonde", "#d9b25a", "solid"),
    ("hairgrey", "#a3a3a0", "solid"),
    ("denim", "#355583", "solid"),
    ("leather", "#26211e", "solid"),
    # world
    ("leaf", "#3f9140", "solid"),
    ("leafdark", "#2a6b32", "solid"),
    ("leaflight", "#74b043", "solid"),
    ("pine", "#22593b", "solid"),
    ("bark", "#6b4a2e", "solid"),
    ("concrete", "#b4afa6", "solid"),
    ("brick", "#a45a42", "solid"),
    ("roof", "#3c4047", "solid"),
    ("binGreen", "#2e5c3c", "solid"),
    ("hydrant", "#d42a22", "solid"),
    ("pane", "#3e5b75", "solid"),
    # see-through
    ("glass", "#34495e", "glass"),
    ("glasslight", "#8fb8d0", "glass"),
    # lights
    ("headlight", "#fff7dc", "light"),
    ("taillight", "#d0141c", "light"),
    ("amber", "#f5a422", "light"),
    ("sirenred", "#ff2020", "light"),
    ("sirenblue", "#2050ff", "light"),
    ("lamp", "#fff1b0", "light"),
    ("signalgreen", "#22d050", "light"),
    ("signalred", "#ff3020", "light"),
]

GRID = 8  # swatches per row and column
CELL = 8  # pixels per swatch side
GLASS_ALPHA = 0.6

_INDEX = {name: i for i, (name, _, _) in enumerate(SWATCHES)}
assert len(SWATCHES) <= GRID * GRID, "palette grid is full"


def rgb(name):
    """Colour of a swatch as three bytes."""
    h = SWATCHES[_INDEX[name]][1]
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


def kind(name):
    return SWATCHES[_INDEX[name]][2]


def exists(name):
    return name in _INDEX


def uv(name):
    """Centre of a swatch in glTF texture coordinates (origin at the image's top left)."""
    i = _INDEX[name]
    col, row = i % GRID, i // GRID
    return ((col + 0.5) / GRID, (row + 0.5) / GRID)


def write_png(path):
    size = GRID * CELL
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter: none
        for x in range(size):
            i = (y // CELL) * GRID + x // CELL
            if i < len(SWATCHES):
                r, g, b = rgb(SWATCHES[i][0])
                a = int(round(GLASS_ALPHA * 255)) if SWATCHES[i][2] == "glass" else 255
            else:
                r, g, b, a = 255, 0, 255, 255  # unused cell: loud magenta
            row += bytes((r, g, b, a))
        rows.append(bytes(row))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
