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
            c = 0
            while c < len(row):
                if row[c] != "X":
                    c += 1
                    continue
                start = c
                while c < len(row) and row[c] == "X":
                    c += 1
                xa = left - (col + start) * pixel
                xb = left - (col + c) * pixel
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
    return out
