"""The police station, street furniture and trees. Fronts face +z (the street or the forecourt)."""

import math

from lib import geom
from lib.geom import Part, beam, box, cylinder, span, sphere
from lib.model import Model, Node

# 5x7 block letters for the station sign, top row first.
GLYPHS = {
    "P": ["XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "L": ["X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"],
    "I": ["XXX", ".X.", ".X.", ".X.", ".X.", ".X.", "XXX"],
    "C": [".XXXX", "X....", "X....", "X....", "X....", "X....", ".XXXX"],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
}


def _runs(row):
    """The (start, end) columns of each run of "X" in a glyph's row, left to right."""
    c = 0
    while c < len(row):
        if row[c] != "X":
            c += 1
            continue
        start = c
        while c < len(row) and row[c] == "X":
            c += 1
        yield start, c


def lettering(text, centre, pixel, depth, swatch, part):
    """Block letters on a wall facing +z, read left to right by someone standing in front of it
    (whose right is -x in the game's frame)."""
    cols = sum(len(GLYPHS[ch][0]) for ch in text) + len(text) - 1
    cx, cy, cz = centre
    left = cx + cols * pixel / 2.0  # the reader's left edge
    col = 0
    for ch in text:
        g = GLYPHS[ch]
        for r, row in enumerate(g):
            y1 = cy + (3.5 - r) * pixel
            for start, end in _runs(row):
                xa = left - (col + start) * pixel
                xb = left - (col + end) * pixel
                span((xb, y1 - pixel, cz), (xa, y1, cz + depth), swatch, part)
        col += len(g[0]) + 1


def _window(part, x, y, z, w, h, facing=(0, 0, 1), frame="white"):
    """A framed window on a wall; facing is the wall's outward normal (+z, -z, +x or -x)."""
    fx, _, fz = facing
    if fz:
        span((x - w / 2 - 0.08, y - h / 2 - 0.08, z), (x + w / 2 + 0.08, y + h / 2 + 0.08, z + 0.05 * fz), frame, part)
        span((x - w / 2, y - h / 2, z + 0.05 * fz), (x + w / 2, y + h / 2, z + 0.07 * fz), "pane", part)
        span((x - w / 2 - 0.1, y - h / 2 - 0.12, z), (x + w / 2 + 0.1, y - h / 2 - 0.06, z + 0.12 * fz), frame, part)
        span((x - 0.025, y - h / 2, z + 0.07 * fz), (x + 0.025, y + h / 2, z + 0.09 * fz), frame, part)
    else:
        span((x, y - h / 2 - 0.08, z - w / 2 - 0.08), (x + 0.05 * fx, y + h / 2 + 0.08, z + w / 2 + 0.08), frame, part)
        span((x + 0.05 * fx, y - h / 2, z - w / 2), (x + 0.07 * fx, y + h / 2, z + w / 2), "pane", part)
        span((x, y - h / 2 - 0.12, z - w / 2 - 0.1), (x + 0.12 * fx, y - h / 2 - 0.06, z + w / 2 + 0.1), frame, part)
        span((x + 0.07 * fx, y - h / 2, z - 0.025), (x + 0.09 * fx, y + h / 2, z + 0.025), frame, part)


def police_station():
    p = Part()
    W, D, H = 18.0, 12.0, 7.6
    hw, hd = W / 2, D / 2
    # Walls, plinth, cornice, roof and parapet.
    span((-hw, 0.0, -hd), (hw, H, hd), {"all": "offwhite", "top": "roof"}, p)
    span((-hw - 0.05, 0.0, -hd - 0.05), (hw + 0.05, 0.6, hd + 0.05), "darkgrey", p)
    span((-hw - 0.08, 3.6, -hd - 0.08), (hw + 0.08, 3.8, hd + 0.08), "policeblue", p)
    span((-hw - 0.15, H, -hd - 0.15), (hw + 0.15, H + 0.45, -hd + 0.1), "concrete", p)
    span((-hw - 0.15, H, hd - 0.1), (hw + 0.15, H + 0.45, hd + 0.15), "concrete", p)
    span((-hw - 0.15, H, -hd), (-hw + 0.1, H + 0.45, hd), "concrete", p)
    span((hw - 0.1, H, -hd), (hw + 0.15, H + 0.45, hd), "concrete", p)
    # Front: entrance in a blue frame, glass doors, canopy on posts, steps.
    span((-2.2, 0.6, hd), (2.2, 3.4, hd + 0.25), "policeblue", p)
    span((-1.6, 0.6, hd + 0.25), (1.6, 2.9, hd + 0.3), "pane", p)
    span((-0.05, 0.6, hd + 0.3), (0.05, 2.9, hd + 0.34), "silver", p)
    for x in (-1.6, 1.6):
        span((x - 0.06, 0.6, hd + 0.25), (x + 0.06, 2.9, hd + 0.34), "silver", p)
    span((-1.6, 2.85, hd + 0.25), (1.6, 2.95, hd + 0.34), "silver", p)
    span((-3.0, 3.5, hd), (3.0, 3.75, hd + 3.0), {"all": "white", "bottom": "offwhite"}, p)
    span((-3.05, 3.45, hd + 2.95), (3.05, 3.8, hd + 3.05), "policeblue", p)
    for x in (-2.8, 2.8):
        cylinder((x, 1.75, hd + 2.8), (0, 1, 0), 0.1, 3.5, 8, "white", part=p)
    for i, (z0, z1) in enumerate(((hd, hd + 3.4), (hd, hd + 3.7), (hd, hd + 4.0))):
        y = 0.6 - 0.2 * i
        span((-3.2 - 0.3 * i, y - 0.2, z0), (3.2 + 0.3 * i, y, z1), "concrete", p)
    # Sign over the canopy: blue board, white letters, a blue lamp each side.
    span((-3.6, 4.2, hd), (3.6, 5.5, hd + 0.2), "policeblue", p)
    span((-3.7, 4.1, hd), (3.7, 4.2, hd + 0.25), "white", p)
    span((-3.7, 5.5, hd), (3.7, 5.6, hd + 0.25), "white", p)
    lettering("POLICE", (0.0, 4.85, hd + 0.2), 0.14, 0.05, "white", p)
    for x in (-4.3, 4.3):
        beam((x, 4.0, hd), (x, 4.0, hd + 0.45), 0.08, 0.08, "charcoal", p)
        box((x, 4.2, hd + 0.45), (0.35, 0.45, 0.35), "sirenblue", p, taper=(0.7, 0.7))
        box((x, 4.47, hd + 0.45), (0.28, 0.1, 0.28), "charcoal", p)
    # Windows: ground floor beside the entrance, upper floor all along; sides and back.
    for x in (-7.7, -6.1, -4.5, 4.5, 6.1, 7.7):
        _window(p, x, 2.0, hd, 1.2, 1.5)
        _window(p, x, 5.6, hd, 1.2, 1.5)
    for z in (-3.5, 0.0, 3.5):
        for y in (2.0, 5.6):
            _window(p, hw, y, z, 1.3, 1.5, facing=(1, 0, 0))
            _window(p, -hw, y, z, 1.3, 1.5, facing=(-1, 0, 0))
    for x in (-6.0, -2.0, 2.0, 6.0):
        for y in (2.0, 5.6):
            _window(p, x, y, -hd, 1.3, 1.5, facing=(0, 0, -1))
    span((-1.0, 0.6, -hd - 0.05), (1.0, 2.8, -hd), "charcoal", p)  # back door
    # Roof: plant, aerial, flag.
    span((-6.0, H, -3.0), (-3.5, H + 1.0, -1.0), "silver", p)
    span((2.5, H, -2.0), (5.0, H + 0.8, 0.5), "silver", p)
    for x in (-5.6, -4.0):
        cylinder((x, H + 1.02, -2.0), (0, 1, 0), 0.45, 0.06, 8, "darkgrey", part=p)
    cylinder((6.5, H + 2.0, -4.0), (0, 1, 0), 0.05, 4.0, 6, "grey", part=p)
    for i in range(3):
        beam((6.0, H + 2.5 + i * 0.6, -4.0), (7.0, H + 2.5 + i * 0.6, -4.0), 0.04, 0.04, "grey", p)
    cylinder((-8.0, H + 2.0, 5.0), (0, 1, 0), 0.05, 4.0, 6, "white", part=p)
    span((-8.0, H + 2.9, 4.98), (-6.8, H + 3.7, 5.02), "policeblue", p)
    return [Model("police_station", "PoliceStation", [Node("Building", p)])]


def street_lamp():
    p = Part()
    box((0, 0.25, 0), (0.32, 0.5, 0.32), "darkgrey", p, taper=(0.7, 0.7))
    cylinder((0, 3.2, 0), (0, 1, 0), 0.09, 5.6, 8, "darkgrey", part=p, radius2=0.06)
    beam((0, 5.8, 0), (0, 6.05, 1.4), 0.07, 0.07, "darkgrey", p)
    box((0, 6.0, 1.6), (0.34, 0.16, 0.7), "charcoal", p, taper=(0.7, 0.8))
    lamp = Part()
    span((-0.15, 5.9, 1.3), (0.15, 5.93, 1.9), "lamp", lamp)
    return [Model("street_lamp", "StreetLamp", [Node("Post", p), Node("Lamp", lamp)])]


def traffic_light():
    p = Part()
    box((0, 0.1, 0), (0.36, 0.2, 0.36), "charcoal", p)
    cylinder((0, 1.7, 0), (0, 1, 0), 0.07, 3.2, 8, "charcoal", part=p)
    box((0, 3.65, 0.02), (0.34, 1.0, 0.26), "black", p)
    span((-0.25, 3.1, -0.1), (0.25, 4.2, -0.08), "yellow", p)  # backing board
    box((0, 1.15, 0.1), (0.14, 0.22, 0.1), "yellow", p)  # pedestrian button
    nodes = [Node("Pole", p)]
    for name, y, sw in (("LightRed", 3.97, "signalred"), ("LightAmber", 3.65, "amber"),
                        ("LightGreen", 3.33, "signalgreen")):
        hood = [(-0.13, y + 0.13, 0.15), (0.13, y + 0.13, 0.15), (0.13, y + 0.13, 0.32), (-0.13, y + 0.13, 0.32)]
        p.extend(geom.slab(hood, (0, 1, 0), 0.02, "black"))
        lens = Part()
        cylinder((0, y, 0.16), (0, 0, 1), 0.1, 0.03, 8, sw, part=lens)
        nodes.append(Node(name, lens))
    return [Model("traffic_light", "TrafficLight", nodes)]


def bench():
    p = Part()
    for x in (-0.75, 0.75):
        span((x - 0.04, 0.0, -0.25), (x + 0.04, 0.45, -0.2), "charcoal", p)
        span((x - 0.04, 0.0, 0.18), (x + 0.04, 0.42, 0.23), "charcoal", p)
        span((x - 0.04, 0.4, -0.25), (x + 0.04, 0.45, 0.23), "charcoal", p)
        beam((x, 0.45, -0.22), (x, 0.9, -0.3), 0.06, 0.04, "charcoal", p)
        span((x - 0.04, 0.62, -0.2), (x + 0.04, 0.66, 0.18), "charcoal", p)  # arm rest
    for i in range(3):
        z = -0.17 + i * 0.13
        span((-0.95, 0.45, z), (0.95, 0.49, z + 0.1), "wood", p)
    for i in range(2):
        y = 0.6 + i * 0.16
        lo = geom.lerp((0, 0.45, -0.22), (0, 0.9, -0.3), (y - 0.45) / 0.45)
        span((-0.95, y, lo[2] - 0.04), (0.95, y + 0.11, lo[2]), "wood", p)
    return [Model("bench", "Bench", [Node("Frame", p)])]


def bin_():
    p = Part()
    cylinder((0, 0.45, 0), (0, 1, 0), 0.28, 0.9, 10, "binGreen", part=p, radius2=0.3)
    cylinder((0, 0.93, 0), (0, 1, 0), 0.32, 0.06, 10, "darkgreen", part=p)
    cylinder((0, 1.0, 0), (0, 1, 0), 0.25, 0.08, 10, "darkgreen", part=p, radius2=0.15)
    span((-0.12, 0.6, 0.27), (0.12, 0.75, 0.3), "white", p)
    cylinder((0, 0.03, 0), (0, 1, 0), 0.3, 0.06, 10, "charcoal", part=p)
    return [Model("bin", "Bin", [Node("Body", p)])]


def hydrant():
    p = Part()
    cylinder((0, 0.04, 0), (0, 1, 0), 0.17, 0.08, 8, "hydrant", part=p)
    cylinder((0, 0.35, 0), (0, 1, 0), 0.12, 0.55, 8, "hydrant", part=p)
    cylinder((0, 0.63, 0), (0, 1, 0), 0.14, 0.05, 8, "hydrant", part=p)
    cylinder((0, 0.7, 0), (0, 1, 0), 0.12, 0.1, 8, "hydrant", part=p, radius2=0.05)
    cylinder((0, 0.78, 0), (0, 1, 0), 0.03, 0.06, 6, "silver", part=p)
    # Outlets: one each side and a bigger one to the front, with silver caps.
    for s in (-1, 1):
        cylinder((s * 0.15, 0.45, 0), (1, 0, 0), 0.05, 0.1, 8, "hydrant", part=p)
        cylinder((s * 0.21, 0.45, 0), (1, 0, 0), 0.06, 0.03, 6, "silver", part=p)
    cylinder((0, 0.42, 0.15), (0, 0, 1), 0.065, 0.1, 8, "hydrant", part=p)
    cylinder((0, 0.42, 0.21), (0, 0, 1), 0.075, 0.03, 6, "silver", part=p)
    return [Model("hydrant", "Hydrant", [Node("Body", p)])]


def bus_stop():
    p = Part()
    W, D, H = 3.4, 1.5, 2.5
    hw = W / 2
    for x in (-hw, hw):
        for z in (-D / 2 + 0.05, D / 2 - 0.1):
            span((x - 0.05, 0.0, z - 0.05), (x + 0.05, H, z + 0.05), "charcoal", p)
    span((-hw - 0.15, H, -D / 2 - 0.1), (hw + 0.15, H + 0.12, D / 2 + 0.15), {"all": "policeblue",
                                                                              "bottom": "white"}, p)
    span((-hw, 0.25, -D / 2 + 0.02), (hw, 2.3, -D / 2 + 0.06), "pane", p)  # back panel
    span((-hw, 0.2, -D / 2), (hw, 0.25, -D / 2 + 0.08), "charcoal", p)
    span((-hw, 2.3, -D / 2), (hw, 2.35, -D / 2 + 0.08), "charcoal", p)
    # Advert panel on one end, open on the other.
    span((hw - 0.04, 0.3, -D / 2 + 0.05), (hw + 0.04, 2.2, D / 2 - 0.15), "white", p)
    span((hw + 0.04, 0.45, -D / 2 + 0.2), (hw + 0.06, 2.05, D / 2 - 0.3), "orange", p)
    span((hw - 0.06, 0.45, -D / 2 + 0.2), (hw - 0.04, 2.05, D / 2 - 0.3), "orange", p)
    span((-1.2, 0.45, -D / 2 + 0.1), (1.2, 0.5, -D / 2 + 0.45), "wood", p)
    for x in (-1.0, 1.0):
        span((x - 0.03, 0.0, -D / 2 + 0.2), (x + 0.03, 0.45, -D / 2 + 0.35), "charcoal", p)
    # Stop sign on a pole at the kerb.
    cylinder((-hw - 0.5, 1.4, D / 2), (0, 1, 0), 0.04, 2.8, 6, "grey", part=p)
    cylinder((-hw - 0.5, 2.75, D / 2), (0, 0, 1), 0.3, 0.04, 12, "policeblue", part=p)
    cylinder((-hw - 0.5, 2.75, D / 2 + 0.025), (0, 0, 1), 0.22, 0.02, 12, "white", part=p)
    cylinder((-hw - 0.5, 2.75, D / 2 - 0.025), (0, 0, 1), 0.22, 0.02, 12, "white", part=p)
    span((-hw - 0.62, 2.7, D / 2 + 0.035), (-hw - 0.38, 2.8, D / 2 + 0.045), "policeblue", p)
    return [Model("bus_stop", "BusStop", [Node("Shelter", p)])]


def _rand(i, j, seed):
    h = math.sin(i * 12.9898 + j * 78.233 + seed * 37.719) * 43758.5453
    return h - math.floor(h)


def tree_round():
    p = Part()
    cylinder((0, 1.2, 0), (0, 1, 0), 0.2, 2.4, 7, "bark", part=p, radius2=0.13)
    beam((0, 1.9, 0), (0.6, 2.7, 0.2), 0.12, 0.12, "bark", p)
    beam((0, 2.0, 0), (-0.5, 2.8, -0.3), 0.12, 0.12, "bark", p)
    crown = Part()
    for k, (c, r, sw) in enumerate((((0, 3.6, 0), 1.55, "leaf"), ((0.8, 3.1, 0.3), 1.05, "leafdark"),
                                    ((-0.7, 3.2, -0.4), 1.1, "leaflight"), ((0.1, 4.4, -0.2), 1.0, "leaf"))):
        sphere(c, r, sw, crown, rings=4, segments=7, jitter=lambda i, j, k=k: 0.85 + 0.3 * _rand(i, j, k))
    return [Model("tree_round", "TreeRound", [Node("Trunk", p), Node("Crown", crown)])]


def tree_pine():
    p = Part()
    cylinder((0, 0.7, 0), (0, 1, 0), 0.17, 1.4, 6, "bark", part=p, radius2=0.12)
    crown = Part()
    for y, r, h, sw in ((1.1, 1.7, 2.0, "pine"), (2.3, 1.35, 1.9, "leafdark"), (3.4, 1.0, 1.8, "pine"),
                        (4.4, 0.65, 1.5, "leafdark")):
        cylinder((0, y + h / 2, 0), (0, 1, 0), r, h, 8, sw, part=crown, radius2=0.0, rotate=y)
    return [Model("tree_pine", "TreePine", [Node("Trunk", p), Node("Crown", crown)])]


def tree_poplar():
    p = Part()
    cylinder((0, 1.0, 0), (0, 1, 0), 0.15, 2.0, 6, "bark", part=p, radius2=0.1)
    crown = Part()
    sphere((0, 4.2, 0), 1.0, "leaflight", crown, rings=6, segments=7, scale=(1.0, 2.7, 1.0),
           jitter=lambda i, j: 0.88 + 0.24 * _rand(i, j, 7))
    sphere((0.3, 3.0, 0.3), 0.75, "leaf", crown, rings=4, segments=6, scale=(1.0, 1.6, 1.0),
           jitter=lambda i, j: 0.85 + 0.3 * _rand(i, j, 9))
    return [Model("tree_poplar", "TreePoplar", [Node("Trunk", p), Node("Crown", crown)])]


def all_models():
    out = []
    for fn in (police_station, street_lamp, traffic_light, bench, bin_, hydrant, bus_stop, tree_round, tree_pine,
               tree_poplar):
        out += fn()
    return out + lod_models()


# --- far versions -------------------------------------------------------------------------------
#
# What the game draws beyond a few dozen metres: the same nodes, bounds and swatches as the full
# model in a few dozen flat faces. Faces that only ever face the ground, or stand inside another
# part, are left out.


def _ngon(cx, y, cz, r, n, rotate=0.0, shift=(0.0, 0.0)):
    """A horizontal ring of n corners round (cx, cz); `rotate` turns it by that many corners."""
    out = []
    for i in range(n):
        t = 2.0 * math.pi * (i + rotate) / n
        out.append((cx + shift[0] + r * math.cos(t), y, cz + shift[1] + r * math.sin(t)))
    return out


def _flat(part):
    """Splits any face whose corners do not lie in one plane into triangles."""
    out = Part()
    for pts, sw in part.faces:
        n = geom.norm(geom.newell(pts))
        if len(pts) > 3 and max(abs(geom.dot(geom.sub(p, pts[0]), n)) for p in pts) > 1e-6:
            for i in range(1, len(pts) - 1):
                out.faces.append(([pts[0], pts[i], pts[i + 1]], sw))
        else:
            out.faces.append((pts, sw))
    return out


def _box_faces(lo, hi, colors, part, skip=(), taper=(1.0, 1.0), shift=(0.0, 0.0)):
    """An axis-aligned box (tapered like geom.box) without the faces named in `skip`."""
    tmp = geom.box(tuple((a + b) / 2.0 for a, b in zip(lo, hi)), tuple(b - a for a, b in zip(lo, hi)), colors,
                   taper=taper, shift=shift)
    c = tuple((a + b) / 2.0 for a, b in zip(lo, hi))
    for pts, sw in tmp.faces:
        n = geom.norm(geom.newell(pts))
        side = max(range(3), key=lambda k: abs(n[k]))
        name = {0: ("right", "left"), 1: ("top", "bottom"), 2: ("front", "back")}[side][0 if n[side] > 0 else 1]
        if name not in skip:
            part.face(pts, sw, inside=c)
    return part


def _blob(centre, radii, n, rows, paint, part):
    """A closed low-poly ball: a point on top, rings of n corners at (height, radius) fractions of
    `radii` from the top down, each turned half a corner from the last, and a point underneath.
    paint(centroid) gives each face's swatch."""
    cx, cy, cz = centre
    rx, ry, rz = radii
    rings = []
    for j, (ty, tr) in enumerate(rows):
        ring = []
        for i in range(n):
            t = 2.0 * math.pi * (i + 0.5 * j) / n
            ring.append((cx + rx * tr * math.cos(t), cy + ry * ty, cz + rz * tr * math.sin(t)))
        rings.append(ring)
    top, bottom = (cx, cy + ry, cz), (cx, cy - ry, cz)
    tris = []
    for i in range(n):
        k = (i + 1) % n
        tris.append([top, rings[0][i], rings[0][k]])
        tris.append([bottom, rings[-1][i], rings[-1][k]])
        for a, b in zip(rings, rings[1:]):
            tris.append([a[i], a[k], b[i]])
            tris.append([a[k], b[k], b[i]])
    for t in tris:
        part.face(t, paint(geom.centroid(t)), inside=centre)
    return part


def street_lamp_lod():
    # Post: a three-sided column, flat face to the street, splayed into the base at the foot and
    # closing to a ridge at the top.
    p = Part()
    rings = [_ngon(0, 0.0, 0, 0.2, 3, rotate=-0.75, shift=(0, 0.05)), _ngon(0, 0.5, 0, 0.13, 3, rotate=-0.75)]
    top = _ngon(0, 6.0, 0, 0.07, 3, rotate=-0.75)
    front = geom.lerp(top[1], top[2], 0.5)
    rings.append([top[0], front, front])
    p.extend(geom.loft(rings, lambda i, k, pts: "darkgrey", caps=(None, None)))
    # Arm: three-sided, flat underneath, its ends inside the post and the head.
    section = [(x, z) for x, _, z in _ngon(0, 0, 0, 0.045, 3, rotate=0.75)]
    arm = [[(x, y + y0, z0) for x, y in section] for z0, y0 in ((0.0, 5.8), (1.4, 6.0))]
    p.extend(geom.loft(arm, lambda i, k, pts: "darkgrey", caps=(None, None)))
    # Head; its underside is the lamp.
    lo, hi = (-0.16, 5.905, 1.27), (0.16, 6.08, 1.93)
    _box_faces(lo, hi, "charcoal", p, skip=("bottom",), taper=(0.744, 0.848))
    lamp = Part()
    lamp.face([(-0.16, 5.905, 1.27), (0.16, 5.905, 1.27), (0.16, 5.905, 1.93), (-0.16, 5.905, 1.93)], "lamp",
              inside=(0.0, 6.0, 1.6))
    return [Model("street_lamp_lod", "StreetLampLod", [Node("Post", _flat(p)), Node("Lamp", lamp)])]


def _nearest_ball(balls):
    """paint() for a blob standing in for several balls: the swatch of the ball a point is deepest in."""

    def paint(p):
        return min(balls, key=lambda b: geom.length(geom.sub(p, b[0])) / b[1])[2]

    return paint


def _trunk(y0, y1, r0, r1, part):
    """A three-sided trunk; its foot stands on the ground and its top inside the crown, both open."""
    rings = [_ngon(0, y0, 0, r0, 3, rotate=0.25), _ngon(0, y1, 0, r1, 3, rotate=0.25)]
    return part.extend(geom.loft(rings, lambda i, k, pts: "bark", caps=(None, None)))


def _fit(part, lo, hi):
    """The part stretched along each axis to fill the box lo..hi (a far crown keeps the full one's
    bounds)."""
    plo, phi = part.bounds()

    def f(p):
        return tuple(lo[k] + (p[k] - plo[k]) * (hi[k] - lo[k]) / (phi[k] - plo[k]) for k in range(3))

    return part.transformed(f)


def _crown_of(models):
    return [n for n in models[0].nodes if n.name == "Crown"][0].part


def _cone(cx, y0, cz, r, h, n, swatch, part, rotate=0.0, base=True):
    """An n-sided cone on a flat base (or open underneath), centred on (cx, cz) across its
    corners' extent."""
    ring = _ngon(cx, y0, cz, r, n, rotate=rotate)
    mx = (max(p[0] for p in ring) + min(p[0] for p in ring)) / 2.0 - cx
    mz = (max(p[2] for p in ring) + min(p[2] for p in ring)) / 2.0 - cz
    ring = [(p[0] - mx, p[1], p[2] - mz) for p in ring]
    apex = (cx, y0 + h, cz)
    return part.extend(geom.loft([ring, [apex] * n], lambda i, k, pts: swatch, caps=(swatch if base else None, None)))


def tree_round_lod():
    trunk = _trunk(0.0, 2.6, 0.2, 0.12, Part())
    balls = (((0, 3.6, 0), 1.55, "leaf"), ((0.8, 3.1, 0.3), 1.05, "leafdark"), ((-0.7, 3.2, -0.4), 1.1, "leaflight"),
             ((0.1, 4.4, -0.2), 1.0, "leaf"))
    crown = _blob((0.0, 0.0, 0.0), (1.0, 1.0, 1.0), 7, ((0.5, 0.93), (-0.3, 1.0)), lambda p: "leaf", Part())
    lo, hi = _crown_of(tree_round()).bounds()
    crown = _fit(crown, lo, hi)
    # Painted after the fit, each face with the swatch of the full crown's ball it lies in.
    paint = _nearest_ball(balls)
    crown.faces = [(pts, paint(geom.centroid(pts))) for pts, _ in crown.faces]
    return [Model("tree_round_lod", "TreeRoundLod", [Node("Trunk", trunk), Node("Crown", crown)])]


def tree_pine_lod():
    trunk = _trunk(0.0, 1.4, 0.17, 0.12, Part())
    crown = Part()
    # Five-sided tiers, each turned half a corner from the one below; the upper ones a little
    # wider than the full tiers' corners so the crown holds the same volume. Their undersides are
    # left out: from this far off they are seen edge on.
    for i, (y, r, h, sw) in enumerate(((1.1, 1.7, 2.0, "pine"), (2.3, 1.35, 1.9, "leafdark"),
                                       (3.4, 1.0, 1.8, "pine"), (4.4, 0.65, 1.5, "leafdark"))):
        _cone(0, y, 0, r * (1.0 if i == 0 else 1.1), h, 5, sw, crown, rotate=0.25 + 0.5 * i, base=False)
    lo, hi = _crown_of(tree_pine()).bounds()
    crown = _fit(crown, lo, hi)
    return [Model("tree_pine_lod", "TreePineLod", [Node("Trunk", trunk), Node("Crown", crown)])]


def tree_poplar_lod():
    trunk = _trunk(0.0, 2.2, 0.15, 0.1, Part())
    # One spindle for both of the full crown's, the lower one's side painted in its swatch.
    crown = _blob((0, 4.2, 0), (1.0, 2.7, 1.0), 8, ((0.5, 0.95), (-0.3, 1.0)), lambda p: "leaflight", Part())
    lo, hi = _crown_of(tree_poplar()).bounds()
    crown = _fit(crown, lo, hi)

    def paint(p):
        main = geom.length(((p[0] - 0.0) / 1.0, (p[1] - 4.2) / 2.7, (p[2] - 0.0) / 1.0))
        low = geom.length(((p[0] - 0.3) / 0.75, (p[1] - 3.0) / 1.2, (p[2] - 0.3) / 0.75))
        return "leaf" if low < main else "leaflight"

    crown.faces = [(pts, paint(geom.centroid(pts))) for pts, _ in crown.faces]
    return [Model("tree_poplar_lod", "TreePoplarLod", [Node("Trunk", trunk), Node("Crown", crown)])]


def bench_lod():
    p = Part()
    # Each end: a front leg, and the back leg running on up as the back's post.
    for x in (-0.75, 0.75):
        for a, b in (((x, 0.0, 0.205), (x, 0.45, 0.205)), ((x, 0.0, -0.225), (x, 0.92, -0.3))):
            rings = []
            for c in (a, b):
                rings.append(_ngon(c[0], c[1], c[2], 0.04, 3, rotate=0.25))
            p.extend(geom.loft(rings, lambda i, k, pts: "charcoal", caps=(None, None)))
    # Seat and back: a board each, their undersides (and the back's thin ends) left out.
    _box_faces((-0.95, 0.45, -0.17), (0.95, 0.49, 0.23), "wood", p, skip=("bottom",))
    z0, z1 = geom.lerp((0, 0.45, -0.22), (0, 0.9, -0.3), 0.15 / 0.45)[2], -0.3
    back = [(-0.95, 0.6, z0 - 0.04), (0.95, 0.6, z0 - 0.04), (0.95, 0.6, z0), (-0.95, 0.6, z0),
            (-0.95, 0.88, z1 - 0.04), (0.95, 0.88, z1 - 0.04), (0.95, 0.88, z1), (-0.95, 0.88, z1)]
    board = geom.hexa(back, "wood")
    for pts, sw in board.faces:
        n = geom.norm(geom.newell(pts))
        if n[1] > -0.9 and abs(n[0]) < 0.9:
            p.faces.append((pts, sw))
    return [Model("bench_lod", "BenchLod", [Node("Frame", _flat(p))])]


def bin_lod():
    # Body, rim and lid as one six-sided loft, turned so its corners reach as far as the round one.
    rings = [_ngon(0, 0.0, 0, 0.3, 6, rotate=0.25), _ngon(0, 0.9, 0, 0.325, 6, rotate=0.25),
             _ngon(0, 0.96, 0, 0.325, 6, rotate=0.25), _ngon(0, 1.04, 0, 0.155, 6, rotate=0.25)]
    body = geom.loft(rings, lambda i, k, pts: "binGreen" if i == 0 else "darkgreen", caps=(None, "darkgreen"))
    return [Model("bin_lod", "BinLod", [Node("Body", body)])]


def hydrant_lod():
    p = Part()
    rings = [_ngon(0, 0.0, 0, 0.15 * math.sqrt(2), 4, rotate=0.5), _ngon(0, 0.64, 0, 0.125 * math.sqrt(2), 4, rotate=0.5),
             _ngon(0, 0.81, 0, 0.03 * math.sqrt(2), 4, rotate=0.5)]
    p.extend(geom.loft(rings, lambda i, k, pts: "hydrant", caps=(None, "silver")))
    # Outlets with their silver caps: one bar through both sides, one to the front.
    _box_faces((-0.225, 0.405, -0.045), (0.225, 0.495, 0.045), {"all": "hydrant", "left": "silver", "right": "silver"}, p)
    _box_faces((-0.06, 0.355, 0.0), (0.06, 0.485, 0.225), {"all": "hydrant", "front": "silver"}, p, skip=("back",))
    return [Model("hydrant_lod", "HydrantLod", [Node("Body", p)])]


def bus_stop_lod():
    p = Part()
    W, D, H = 3.4, 1.5, 2.5
    hw = W / 2
    # Roof, the back wall (posts and pane as one), the two front posts.
    span((-hw - 0.15, H, -D / 2 - 0.1), (hw + 0.15, H + 0.12, D / 2 + 0.15), {"all": "policeblue", "bottom": "white"},
         p)
    _box_faces((-hw - 0.05, 0.0, -D / 2), (hw + 0.05, H, -D / 2 + 0.1), {"all": "pane", "left": "charcoal",
                                                                        "right": "charcoal"}, p,
               skip=("top", "bottom"))
    for x in (-hw, hw):
        rings = [_ngon(x, 0.0, D / 2 - 0.1, 0.06, 3, rotate=0.25), _ngon(x, H, D / 2 - 0.1, 0.06, 3, rotate=0.25)]
        p.extend(geom.loft(rings, lambda i, k, pts: "charcoal", caps=(None, None)))
    # Advert panel at the right-hand end, an orange poster on either side; the bench's seat.
    _box_faces((hw - 0.04, 0.3, -D / 2 + 0.05), (hw + 0.04, 2.2, D / 2 - 0.15), "white", p, skip=("back", "bottom"))
    for s in (-1, 1):
        x = hw + s * 0.06
        p.face([(x, 0.45, -D / 2 + 0.2), (x, 0.45, D / 2 - 0.3), (x, 2.05, D / 2 - 0.3), (x, 2.05, -D / 2 + 0.2)],
               "orange", inside=(hw, 1.25, 0.0))
    p.face([(-1.2, 0.5, -D / 2 + 0.1), (1.2, 0.5, -D / 2 + 0.1), (1.2, 0.5, -D / 2 + 0.45),
            (-1.2, 0.5, -D / 2 + 0.45)], "wood", inside=(0.0, 0.0, 0.0))
    # The stop sign: pole, and a disc seen from either side, blue to the street.
    sx, sz = -hw - 0.5, D / 2
    rings = [_ngon(sx, 0.0, sz, 0.04, 3, rotate=0.25), _ngon(sx, 2.5, sz, 0.04, 3, rotate=0.25)]
    p.extend(geom.loft(rings, lambda i, k, pts: "grey", caps=(None, None)))
    disc = [(sx + 0.3 * math.cos(math.radians(60 * i)), 2.75 + 0.3 * math.sin(math.radians(60 * i))) for i in range(6)]
    for z, s, sw in ((sz + 0.02, 1, "policeblue"), (sz - 0.02, -1, "white")):
        p.face([(x, y, z) for x, y in disc], sw, inside=(sx, 2.75, z - s))
    return [Model("bus_stop_lod", "BusStopLod", [Node("Shelter", p)])]


def _flat_lettering(text, centre, pixel, swatch, part):
    """The sign's block letters as flat rectangles on the board (no depth): each run of a row, and
    a run repeated in the rows below it as one taller rectangle."""
    cols = sum(len(GLYPHS[ch][0]) for ch in text) + len(text) - 1
    cx, cy, cz = centre
    left = cx + cols * pixel / 2.0
    col = 0
    for ch in text:
        g = GLYPHS[ch]
        open_runs = {}  # (start, end) -> first row
        for r in range(len(g) + 1):
            runs = set(_runs(g[r])) if r < len(g) else set()
            for run in sorted(set(open_runs) - runs):
                r0 = open_runs.pop(run)
                xa, xb = left - (col + run[0]) * pixel, left - (col + run[1]) * pixel
                y1, y0 = cy + (3.5 - r0) * pixel, cy + (3.5 - r) * pixel
                part.face([(xb, y0, cz), (xa, y0, cz), (xa, y1, cz), (xb, y1, cz)], swatch, inside=(cx, cy, cz - 1))
            for run in runs:
                open_runs.setdefault(run, r)
        col += len(g[0]) + 1


def _pane(part, x, y, z, w, h, facing, swatch, proud):
    """A flat rectangle standing `proud` off a wall whose outward normal is `facing`."""
    fx, _, fz = facing
    if fz:
        zz = z + proud * fz
        pts = [(x - w / 2, y - h / 2, zz), (x + w / 2, y - h / 2, zz), (x + w / 2, y + h / 2, zz),
               (x - w / 2, y + h / 2, zz)]
        inside = (x, y, zz - fz)
    else:
        xx = x + proud * fx
        pts = [(xx, y - h / 2, z - w / 2), (xx, y - h / 2, z + w / 2), (xx, y + h / 2, z + w / 2),
               (xx, y + h / 2, z - w / 2)]
        inside = (xx - fx, y, z)
    part.face(pts, swatch, inside=inside)


def police_station_lod():
    # The station as it shows from down the street: the walls and roof inside the parapet, the blue
    # band, the entrance with its canopy, posts and steps, the sign with flat letters and its blue
    # lamps, every window a frame and a pane flat on the wall, the roof plant and the flag.
    p = Part()
    W, D, H = 18.0, 12.0, 7.6
    hw, hd = W / 2, D / 2
    _box_faces((-hw, 0.0, -hd), (hw, H, hd), "offwhite", p, skip=("top", "bottom"))
    _box_faces((-hw - 0.15, H, -hd - 0.15), (hw + 0.15, H + 0.45, hd + 0.15), {"all": "concrete", "top": "roof"}, p,
               skip=("bottom",))
    _box_faces((-hw - 0.08, 3.6, -hd - 0.08), (hw + 0.08, 3.8, hd + 0.08), "policeblue", p, skip=("top", "bottom"))
    _box_faces((-hw - 0.05, 0.0, -hd - 0.05), (hw + 0.05, 0.6, hd + 0.05), "darkgrey", p, skip=("top", "bottom"))
    _box_faces((-2.2, 0.6, hd), (2.2, 3.4, hd + 0.25), "policeblue", p, skip=("back", "bottom"))
    _pane(p, 0.0, 1.75, hd + 0.25, 3.2, 2.3, (0, 0, 1), "pane", 0.01)
    _box_faces((-3.05, 3.45, hd), (3.05, 3.8, hd + 3.05), {"all": "policeblue", "bottom": "offwhite"}, p,
               skip=("back",))
    for x in (-2.8, 2.8):
        _box_faces((x - 0.1, 0.0, hd + 2.7), (x + 0.1, 3.45, hd + 2.9), "white", p, skip=("top", "bottom"))
    _box_faces((-3.8, 0.0, hd), (3.8, 0.6, hd + 4.0), "concrete", p, skip=("back", "bottom"))
    # Sign, trims and letters.
    _box_faces((-3.6, 4.2, hd), (3.6, 5.5, hd + 0.2), "policeblue", p, skip=("back", "bottom"))
    for y0, y1 in ((4.1, 4.2), (5.5, 5.6)):
        _pane(p, 0.0, (y0 + y1) / 2, hd, 7.4, y1 - y0, (0, 0, 1), "white", 0.25)
    _flat_lettering("POLICE", (0.0, 4.85, hd + 0.21), 0.14, "white", p)
    for x in (-4.3, 4.3):
        _box_faces((x - 0.175, 3.975, hd + 0.275), (x + 0.175, 4.425, hd + 0.625), "sirenblue", p,
                   skip=("bottom", "back"))
    # Windows: a white frame, the pane on it, its mullion and its sill.
    wins = [(x, y, hd, 1.2, 1.5, (0, 0, 1)) for x in (-7.7, -6.1, -4.5, 4.5, 6.1, 7.7) for y in (2.0, 5.6)]
    wins += [(sx * hw, y, z, 1.3, 1.5, (sx, 0, 0)) for z in (-3.5, 0.0, 3.5) for y in (2.0, 5.6) for sx in (1, -1)]
    wins += [(x, y, -hd, 1.3, 1.5, (0, 0, -1)) for x in (-6.0, -2.0, 2.0, 6.0) for y in (2.0, 5.6)]
    for x, y, z, w, h, facing in wins:
        _pane(p, x, y, z, w + 0.16, h + 0.16, facing, "white", 0.05)
        _pane(p, x, y, z, w, h, facing, "pane", 0.07)
        _pane(p, x, y, z, 0.05, h, facing, "white", 0.09)
        _pane(p, x, y - h / 2 - 0.09, z, w + 0.2, 0.06, facing, "white", 0.12)
    _pane(p, 0.0, 1.7, -hd, 2.0, 2.2, (0, 0, -1), "charcoal", 0.05)  # back door
    # Roof: plant, aerial, flag.
    _box_faces((-6.0, H, -3.0), (-3.5, H + 1.0, -1.0), "silver", p, skip=("bottom",))
    _box_faces((2.5, H, -2.0), (5.0, H + 0.8, 0.5), "silver", p, skip=("bottom",))
    for x, z, sw in ((6.5, -4.0, "grey"), (-8.0, 5.0, "white")):
        rings = [_ngon(x, H, z, 0.05, 3), _ngon(x, H + 4.0, z, 0.05, 3)]
        p.extend(geom.loft(rings, lambda i, k, pts, sw=sw: sw, caps=(None, None)))
    p.both_sides([(-8.0, H + 2.9, 5.0), (-6.8, H + 2.9, 5.0), (-6.8, H + 3.7, 5.0), (-8.0, H + 3.7, 5.0)], "policeblue")
    return [Model("police_station_lod", "PoliceStationLod", [Node("Building", _flat(p))])]


def lod_models():
    out = []
    for fn in (police_station_lod, street_lamp_lod, bench_lod, bin_lod, hydrant_lod, bus_stop_lod, tree_round_lod, tree_pine_lod,
               tree_poplar_lod):
        out += fn()
    return out
