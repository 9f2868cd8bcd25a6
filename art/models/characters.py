"""People: the officer, pedestrians, the level-2 thugs and the robber.

One figure standing in a relaxed A pose, skinned to the shared skeleton with its clips (lib/rig.py;
left is the person's own left, -x).
Dress is a handful of parameters: colours of top, sleeves, trousers and shoes, hair style, and the
odd extra (cap and badge, tie, hood, beanie, mask, skirt, stripes).
"""

import math

from lib import geom, rig
from lib.geom import Part, box, cylinder, loft, span
from lib.model import Model, Node


def ring(cx, y, cz, hw, hd, n=8):
    """A horizontal section: a rectangle (n=4) or a rectangle with its corners cut (n=8)."""
    if n == 4:
        return [(cx - hw, y, cz - hd), (cx + hw, y, cz - hd), (cx + hw, y, cz + hd), (cx - hw, y, cz + hd)]
    cw, cd = hw * 0.38, hd * 0.38
    return [(cx - hw + cw, y, cz - hd), (cx + hw - cw, y, cz - hd), (cx + hw, y, cz - hd + cd),
            (cx + hw, y, cz + hd - cd), (cx + hw - cw, y, cz + hd), (cx - hw + cw, y, cz + hd),
            (cx - hw, y, cz + hd - cd), (cx - hw, y, cz - hd + cd)]


def banded(sections, bands, part=None, n=8):
    """A loft of rings painted by height: bands = [(y_top, swatch)] from the bottom up."""
    # Cut the loft at every band edge so each band has faces of its own.
    cuts = []
    for a, b in zip(sections, sections[1:]):
        cuts.append(a)
        for top, _ in bands:
            if a[1] < top < b[1] and abs(top - a[1]) > 1e-3 and abs(top - b[1]) > 1e-3:
                t = (top - a[1]) / (b[1] - a[1])
                cuts.append(tuple(x + (y - x) * t for x, y in zip(a, b)))
    cuts.append(sections[-1])
    secs = [ring(*s, n=n) for s in cuts]

    def paint(i, k, pts):
        y = geom.centroid(pts)[1]
        for top, sw in bands:
            if y <= top:
                return sw
        return bands[-1][1]

    return loft(secs, paint, part)


class Person:
    def __init__(self, **kw):
        self.height = 1.8
        self.build = 1.0  # width factor
        self.female = False
        self.skin = "skin1"
        self.hair = "hairbrown"
        self.hair_style = "short"  # short, long, ponytail, bun, bald, none
        self.top = "white"
        self.sleeves = "long"  # long, short, none
        self.sleeve_colour = None
        self.trousers = "denim"
        self.shoes = "black"
        self.skirt = None  # swatch of a skirt or dress
        self.tights = None  # legs under a skirt (bare when None)
        self.belt = None
        self.badge = False
        self.police_cap = False
        self.beanie = None
        self.hood = None
        self.mask = None
        self.tie = None
        self.collar = None
        self.stripes = None  # second colour of a striped top
        self.jacket = None  # open jacket over the top
        self.glasses = False
        self.patches = None
        self.__dict__.update(kw)


def _scale(p, sy, sx):
    return (p[0] * sx, p[1] * sy, p[2] * sx)


def _leg(c, s):
    """s = -1 left, +1 right."""
    part = Part()
    x0, x1 = s * 0.1, s * 0.115
    lower = (c.tights or c.skin) if c.skirt else c.trousers
    sections = [(x1, 0.08, 0.0, 0.055, 0.06), (x1 * 0.98 + x0 * 0.02, 0.3, 0.0, 0.058, 0.064),
                (s * 0.108, 0.5, 0.005, 0.066, 0.072), (s * 0.104, 0.72, 0.0, 0.078, 0.085),
                (x0, 0.96, 0.0, 0.088, 0.095)]
    banded(sections, [(2.0, lower)], part)
    box((x1, 0.045, 0.045), (0.115, 0.09, 0.27), c.shoes, part, taper=(0.9, 0.75), shift=(0, -0.03))
    span((x1 - 0.058, 0.0, -0.09), (x1 + 0.058, 0.025, 0.18), "black", part)
    return part


def _arm(c, s):
    part = Part()
    sleeve = c.sleeve_colour or (c.jacket or c.top)
    sec = [(s * 0.255, 1.445, 0.0, 0.062, 0.062), (s * 0.27, 1.3, 0.0, 0.056, 0.058),
           (s * 0.285, 1.14, 0.005, 0.05, 0.052), (s * 0.3, 1.0, 0.01, 0.045, 0.046),
           (s * 0.31, 0.87, 0.015, 0.038, 0.04)]
    if c.sleeves == "long":
        bands = [(2.0, sleeve)]
    elif c.sleeves == "short":
        bands = [(1.3, c.skin), (2.0, sleeve)]
    else:
        bands = [(1.38, c.skin), (2.0, c.top if c.sleeves == "none" else sleeve)]
    banded(sec, bands, part)
    if c.sleeves == "long":
        cylinder((s * 0.31, 0.875, 0.015), (0, 1, 0), 0.045, 0.03, 8, sleeve, part=part)
    # Hand and thumb.
    box((s * 0.315, 0.8, 0.018), (0.06, 0.12, 0.085), c.skin, part, taper=(0.85, 0.8))
    box((s * 0.3, 0.83, 0.06), (0.03, 0.06, 0.03), c.skin, part)
    if c.patches:
        span((s * 0.31 - 0.003 * s, 1.3, -0.035), (s * 0.33, 1.38, 0.035), c.patches, part)
    return part


def _torso(c):
    part = Part()
    chest = 0.19 if c.female else 0.205
    waist = 0.145 if c.female else 0.16
    hips = 0.175 if c.female else 0.165
    top = c.jacket or c.top
    sections = [(0, 0.86, 0, hips, 0.1), (0, 0.97, 0, hips * 0.98, 0.1), (0, 1.02, 0, waist, 0.1),
                (0, 1.12, 0, waist * 1.04, 0.105), (0, 1.26, 0.005, chest, 0.12), (0, 1.4, 0, 0.215, 0.105),
                (0, 1.45, 0, 0.17, 0.09), (0, 1.48, 0, 0.09, 0.07)]
    bands = [(0.99, c.trousers)]
    if c.belt:
        bands = [(0.97, c.trousers), (1.02, c.belt)]
    if c.stripes:
        bands += [(1.12, top), (1.19, c.stripes), (1.26, top), (1.33, c.stripes), (1.4, top), (2.0, c.stripes)]
    else:
        bands += [(2.0, top)]
    banded(sections, bands, part)
    # Neck.
    cylinder((0, 1.53, 0.0), (0, 1, 0), 0.052, 0.12, 8, c.skin, part=part)
    if c.jacket:
        # The shirt shows down the front between the open sides of the jacket.
        poly = [(-0.05, 1.035, 0.1), (0.05, 1.035, 0.1), (0.07, 1.44, 0.085), (-0.07, 1.44, 0.085)]
        part.extend(geom.slab(poly, geom.newell(poly), 0.06, c.top))
    if c.tie:
        poly = [(-0.02, 1.08, 0.0), (0.02, 1.08, 0.0), (0.018, 1.44, 0.0), (-0.018, 1.44, 0.0)]
        poly = [(x, y, 0.118 + (1.26 - abs(y - 1.26)) * 0.0 + (0.012 if y < 1.3 else 0.0)) for x, y, _ in poly]
        part.extend(geom.slab(poly, (0, 0, 1), 0.03, c.tie))
    if c.collar:
        box((0, 1.47, 0.0), (0.2, 0.05, 0.16), c.collar, part, taper=(0.8, 0.8))
    if c.badge:
        # Badge on the left breast, a name bar on the right, a radio on the shoulder.
        box((-0.1, 1.3, 0.125), (0.05, 0.06, 0.02), "gold", part, taper=(0.6, 1.0))
        span((0.06, 1.3, 0.112), (0.14, 1.32, 0.13), "silver", part)
        box((0.12, 1.39, 0.1), (0.05, 0.08, 0.03), "black", part)
        for x in (-0.1, 0.1):
            span((x - 0.04, 1.22, 0.112), (x + 0.04, 1.27, 0.127), c.top, part)
    if c.belt and c.badge:
        span((-0.03, 0.975, 0.095), (0.03, 1.015, 0.11), "gold", part)
        box((0.17, 0.95, 0.02), (0.06, 0.13, 0.1), "black", part)  # holster
        box((-0.16, 0.97, 0.05), (0.05, 0.08, 0.06), "black", part)  # cuffs pouch
    if c.skirt:
        secs = [(0, 1.03, 0, waist * 1.02, 0.105), (0, 0.8, 0, hips * 1.12, 0.13), (0, 0.55, 0, hips * 1.3, 0.16)]
        banded(secs, [(2.0, c.skirt)], part)
    if c.hood:
        box((0, 1.47, -0.09), (0.28, 0.12, 0.12), c.hood, part, taper=(0.8, 0.8))
    return part


def _head(c):
    part = Part()
    sk = c.skin
    face = c.mask or sk
    sections = [(0, 1.57, 0.01, 0.07, 0.075), (0, 1.62, 0.01, 0.1, 0.11), (0, 1.72, 0.0, 0.108, 0.118),
                (0, 1.8, -0.005, 0.095, 0.105), (0, 1.84, -0.01, 0.055, 0.065)]
    banded(sections, [(2.0, face)], part)
    # Face: eyes, brows, nose, mouth, ears.
    eye_bg = sk if c.mask else "white"
    if c.mask:
        span((-0.08, 1.685, 0.1), (0.08, 1.735, 0.119), sk, part)
    for s in (-1, 1):
        span((s * 0.045 - 0.016, 1.7, 0.113), (s * 0.045 + 0.016, 1.722, 0.121), eye_bg, part)
        span((s * 0.045 - 0.008, 1.702, 0.119), (s * 0.045 + 0.008, 1.72, 0.124), "hairblack", part)
        if not c.mask:
            span((s * 0.045 - 0.02, 1.735, 0.11), (s * 0.045 + 0.02, 1.745, 0.12), c.hair if c.hair_style not in
                 ("bald",) else sk, part)
            box((s * 0.108, 1.69, -0.005), (0.02, 0.05, 0.035), sk, part)
    if not c.mask:
        box((0, 1.675, 0.12), (0.03, 0.05, 0.03), sk, part, taper=(0.8, 0.5), shift=(0, -0.006))
        span((-0.03, 1.628, 0.105), (0.03, 1.638, 0.115), "darkred", part)
    if c.glasses:
        span((-0.085, 1.698, 0.121), (0.085, 1.725, 0.128), "black", part)
    # Hair.
    hs = c.hair_style
    h = c.hair
    if hs in ("short", "long", "ponytail", "bun"):
        secs = [(0, 1.735, -0.005, 0.116, 0.126), (0, 1.8, -0.01, 0.103, 0.113), (0, 1.86, -0.015, 0.06, 0.07)]
        banded(secs, [(2.0, h)], part)
        box((0, 1.68, -0.095), (0.205, 0.2, 0.075), h, part, taper=(1.0, 1.3))  # back of the head
        for s in (-1, 1):
            box((s * 0.105, 1.7, -0.03), (0.025, 0.08, 0.1), h, part)
    if hs == "long":
        box((0, 1.52, -0.085), (0.24, 0.36, 0.08), h, part, taper=(1.0, 1.0))
        for s in (-1, 1):
            box((s * 0.115, 1.58, 0.0), (0.04, 0.26, 0.14), h, part)
    if hs == "ponytail":
        box((0, 1.62, -0.15), (0.07, 0.22, 0.06), h, part, taper=(0.6, 0.7), shift=(0, -0.02))
    if hs == "bun":
        cylinder((0, 1.82, -0.1), (0, 0.6, -1), 0.06, 0.08, 8, h, part=part)
    if c.police_cap:
        cylinder((0, 1.795, -0.005), (0, 1, 0), 0.122, 0.05, 8, "black", part=part)
        cylinder((0, 1.86, -0.005), (0, 1, 0), 0.125, 0.08, 8, "navy", part=part, radius2=0.145)
        cylinder((0, 1.905, -0.005), (0, 1, 0), 0.145, 0.012, 8, "navy", part=part)
        visor = [(-0.1, 1.79, 0.1), (0.1, 1.79, 0.1), (0.09, 1.77, 0.2), (-0.09, 1.77, 0.2)]
        part.extend(geom.slab(visor, geom.newell(visor), 0.014, "black"))
        box((0, 1.85, 0.13), (0.04, 0.045, 0.02), "gold", part, taper=(0.5, 1.0))
    if c.beanie:
        secs = [(0, 1.73, -0.005, 0.118, 0.128), (0, 1.82, -0.01, 0.108, 0.118), (0, 1.88, -0.015, 0.065, 0.075)]
        banded(secs, [(1.76, c.beanie), (2.0, c.beanie)], part)
    if c.hood:
        secs = [(0, 1.58, -0.03, 0.125, 0.12), (0, 1.74, -0.02, 0.13, 0.135), (0, 1.86, -0.03, 0.08, 0.1)]
        banded(secs, [(2.0, c.hood)], part)
        # Open front: the face shows because the hood's front is pulled back.
        span((-0.08, 1.6, 0.1), (0.08, 1.76, 0.14), sk, part)
        for s in (-1, 1):
            span((s * 0.045 - 0.016, 1.7, 0.139), (s * 0.045 + 0.016, 1.722, 0.145), "white", part)
            span((s * 0.045 - 0.008, 1.702, 0.143), (s * 0.045 + 0.008, 1.72, 0.148), "hairblack", part)
        box((0, 1.67, 0.145), (0.03, 0.04, 0.02), sk, part)
    return part


def person(file, root, c):
    """One skinned body on the shared skeleton: the limbs are built as solids, each corner weighted
    to the joints near it (lib/rig.py), then scaled to the person's height and build."""
    sy = c.height / 1.8
    sx = c.build * (0.94 if c.female else 1.0)
    body = Part()
    skin = []
    for limb, part in (("Torso", _torso(c)), ("Head", _head(c)), ("ArmL", _arm(c, -1)), ("ArmR", _arm(c, 1)),
                       ("LegL", _leg(c, -1)), ("LegR", _leg(c, 1))):
        for pts, sw in part.faces:
            skin.append([rig.weights(limb, p) for p in pts])
            body.faces.append((pts, sw))
    body = body.transformed(lambda q: _scale(q, sy, sx))
    # transformed() may turn a face's corners round (a mirror): scaling keeps the winding as it is.
    return Model(file, root, [Node("Body", body, skin=skin)], skeleton=rig.bones(sy, sx))


def all_models():
    people = [
        ("officer", "Officer", Person(height=1.82, skin="skin1", hair="hairbrown", top="navy", trousers="darknavy",
                                      shoes="black", belt="black", badge=True, police_cap=True, patches="policeblue",
                                      sleeves="long")),
        ("pedestrian_man1", "PedestrianMan1", Person(height=1.78, skin="skin2", hair="hairbrown", top="red",
                                                      sleeves="short", trousers="denim", shoes="white")),
        ("pedestrian_man2", "PedestrianMan2", Person(height=1.76, skin="skin3", hair="hairgrey", top="white",
                                                      jacket="green", trousers="khaki", shoes="brown",
                                                      glasses=True)),
        ("pedestrian_man3", "PedestrianMan3", Person(height=1.8, skin="skin1", hair="hairblack", top="white",
                                                      jacket="charcoal", tie="red", trousers="charcoal",
                                                      shoes="black")),
        ("pedestrian_woman1", "PedestrianWoman1", Person(height=1.68, female=True, skin="skin1",
                                                          hair="hairblonde", hair_style="long", top="pink",
                                                          sleeves="short", trousers="denim", shoes="white")),
        ("pedestrian_woman2", "PedestrianWoman2", Person(height=1.66, female=True, skin="skin4",
                                                          hair="hairblack", hair_style="ponytail", top="purple",
                                                          sleeves="none", skirt="purple", trousers="purple",
                                                          shoes="black")),
        ("pedestrian_woman3", "PedestrianWoman3", Person(height=1.7, female=True, skin="skin2",
                                                          hair="hairbrown", hair_style="bun", top="yellow",
                                                          sleeves="long", skirt="charcoal", trousers="charcoal",
                                                          shoes="darkred")),
        ("thug1", "Thug1", Person(height=1.85, build=1.1, skin="skin2", hair_style="bald", top="white",
                                  jacket="leather", trousers="denim", shoes="black")),
        ("thug2", "Thug2", Person(height=1.8, build=1.05, skin="skin3", hair_style="none", top="grey",
                                  hood="grey", trousers="charcoal", shoes="white")),
        ("thug3", "Thug3", Person(height=1.83, build=1.12, skin="skin1", hair_style="none", top="white",
                                  sleeves="none", beanie="red", trousers="olive", shoes="brown")),
        ("robber", "Robber", Person(height=1.78, skin="skin1", hair_style="none", top="white", stripes="black",
                                    sleeves="long", sleeve_colour="black", mask="black", beanie="black",
                                    trousers="charcoal", shoes="black")),
    ]
    out = [person(f, r, c) for f, r, c in people]
    # Far versions of the pedestrians, the people the crowd fills the streets with.
    out += [person_lod(f + "_lod", r + "Lod", c) for f, r, c in people if f.startswith("pedestrian_")]
    # And their middle versions, skinned like the full ones, for the walkers between near and far;
    # the officer's too, for him in his car, seen from the camera behind it.
    out += [person_mid(f + "_mid", r + "Mid", c) for f, r, c in people if f.startswith("pedestrian_") or
            f == "officer"]
    return out


# --- far versions -------------------------------------------------------------------------------
#
# What the game draws for a pedestrian beyond 50 m: a plain mesh (no skeleton) of the figure in the
# pose it is built in, one node `Body`, in a hundred-odd flat faces: four-sided lofts for the legs,
# torso, arms and head, a ridge for each shoe, and the same swatches and dimensions as the full one.
# Ends that stand inside another part, or only face the ground, are left open.


def _rect(y, x0, x1, z0, z1):
    return [(x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1)]


def _box_ring(cx, y, cz, hw, hd):
    return _rect(y, cx - hw, cx + hw, cz - hd, cz + hd)


def _lod_loft(rings, swatches, part, caps=(None, None)):
    """A loft painted band by band (swatches[i] between ring i and i+1), or per face when an entry
    is a function of the face's outward normal."""

    inside = geom.centroid([p for r in rings for p in r])

    def paint(i, k, pts):
        if k == -1:
            return caps[0] if i < 0 else caps[1]
        sw = swatches[i]
        if not callable(sw):
            return sw
        n = geom.norm(geom.newell(pts))
        if geom.dot(n, geom.sub(geom.centroid(pts), inside)) < 0.0:
            n = geom.mul(n, -1.0)
        return sw(n)
    shell = loft(rings, paint, caps=caps)
    for pts, sw in shell.faces:
        part.face(pts, sw, inside=inside)
    return part


def _lod_shoe(c, x, part):
    """A ridge along the foot: two sloping sides and the toe and heel ends."""
    y1, z0, z1 = 0.09, -0.09, 0.18
    hw = 0.0575
    ridge = [(x, y1, z0 + 0.02), (x, y1, z1 - 0.05)]
    base = [(x - hw, 0.0, z0), (x + hw, 0.0, z0), (x + hw, 0.0, z1), (x - hw, 0.0, z1)]
    inside = (x, 0.03, (z0 + z1) / 2.0)
    part.face([base[0], base[3], ridge[1], ridge[0]], c.shoes, inside=inside)
    part.face([base[1], base[2], ridge[1], ridge[0]], c.shoes, inside=inside)
    part.face([base[2], base[3], ridge[1]], c.shoes, inside=inside)
    part.face([base[0], base[1], ridge[0]], c.shoes, inside=inside)
    return part


def person_lod(file, root, c):
    sy = c.height / 1.8
    sx = c.build * (0.94 if c.female else 1.0)
    body = Part()
    top = c.jacket or c.top
    # Legs, ankle to hip, and shoes.
    lower = (c.tights or c.skin) if c.skirt else c.trousers
    for s in (-1, 1):
        _lod_loft([_box_ring(s * 0.115, 0.08, 0.0, 0.055, 0.06), _box_ring(s * 0.1, 0.96, 0.0, 0.088, 0.095)], [lower],
                  body)
        _lod_shoe(c, s * 0.115, body)
    # Torso: hips (or a skirt's hem), waist, shoulders, the foot of the neck.
    # (the chest is carried by the straight run from the waist to the shoulders)
    waist = 0.145 if c.female else 0.16
    hips = 0.175 if c.female else 0.165
    shoulders = [_box_ring(0, 1.4, 0, 0.215, 0.115), _box_ring(0, 1.48, 0, 0.09, 0.07)]
    if c.skirt:
        rings = [_box_ring(0, 0.55, 0, hips * 1.3, 0.16), _box_ring(0, 1.03, 0, waist * 1.02, 0.105)] + shoulders
        bands = [c.skirt, top, top]
    else:
        rings = [_box_ring(0, 0.86, 0, hips, 0.1), _box_ring(0, 0.99, 0, hips * 0.98 * 0.6 + waist * 0.4, 0.1)]
        rings += shoulders
        bands = [c.trousers, top, top]
    _lod_loft(rings, bands, body, caps=(None, top))
    if c.jacket:
        # The shirt down the front between the open sides of the jacket.
        body.face([(-0.05, 1.035, 0.111), (0.05, 1.035, 0.111), (0.07, 1.4, 0.125), (-0.07, 1.4, 0.125)], c.top,
                  inside=(0, 1.2, 0))
    if c.tie:
        body.face([(-0.02, 1.08, 0.119), (0.02, 1.08, 0.119), (0.018, 1.4, 0.131), (-0.018, 1.4, 0.131)], c.tie,
                  inside=(0, 1.2, 0))
    # Arms: shoulder, where sleeve and skin meet, hand's tip; the shoulder's top closed.
    sleeve = c.sleeve_colour or top
    for s in (-1, 1):
        if c.sleeves == "long":
            mid, colours = (0.875, 0.045, 0.046), [sleeve, c.skin]
        elif c.sleeves == "short":
            mid, colours = (1.3, 0.056, 0.058), [sleeve, c.skin]
        else:
            mid, colours = (1.38, 0.059, 0.06), [c.top, c.skin]
        y, hw, hd = mid
        x = s * (0.255 + (0.31 - 0.255) * (1.445 - y) / (1.445 - 0.87))
        rings = [_box_ring(s * 0.255, 1.445, 0.0, 0.062, 0.062), _box_ring(x, y, 0.01, hw, hd),
                 _box_ring(s * 0.315, 0.74, 0.018, 0.026, 0.034)]
        _lod_loft(rings, colours, body, caps=(colours[0], None))
    # Head and neck in one: the neck's foot, the brow (hair above it), the crown.
    hair = c.skin if c.hair_style in ("bald", "none") else c.hair
    back = hair if c.hair_style not in ("bald", "none") else c.skin

    def face_band(n):
        if n[2] < -0.7:
            return back
        if abs(n[0]) > 0.7 and c.hair_style == "long":
            return hair
        return c.mask or c.skin

    rings = [_box_ring(0, 1.47, 0.0, 0.052, 0.052), _rect(1.735, -0.108, 0.108, -0.14, 0.118),
             _box_ring(0, 1.86, -0.015, 0.06, 0.07)]
    _lod_loft(rings, [face_band, hair], body, caps=(None, hair))
    if c.hair_style == "long":
        _lod_box(body, (-0.12, 1.34, -0.125), (0.12, 1.7, -0.045), c.hair, skip=("top", "bottom"))
    elif c.hair_style == "ponytail":
        _lod_box(body, (-0.035, 1.51, -0.18), (0.035, 1.73, -0.12), c.hair, skip=("front",))
    elif c.hair_style == "bun":
        _lod_box(body, (-0.06, 1.77, -0.17), (0.06, 1.87, -0.09), c.hair, skip=("front",))
    body = body.transformed(lambda q: _scale(q, sy, sx))
    return Model(file, root, [Node("Body", body)])


def _lod_box(part, lo, hi, swatch, skip=()):
    tmp = span(lo, hi, swatch)
    c = tuple((a + b) / 2.0 for a, b in zip(lo, hi))
    names = {(0, 1): "right", (0, -1): "left", (1, 1): "top", (1, -1): "bottom", (2, 1): "front", (2, -1): "back"}
    for pts, sw in tmp.faces:
        n = geom.norm(geom.newell(pts))
        k = max(range(3), key=lambda i: abs(n[i]))
        if names[(k, 1 if n[k] > 0 else -1)] not in skip:
            part.face(pts, sw, inside=c)
    return part


# --- middle versions ----------------------------------------------------------------------------
#
# What the game draws for a pedestrian between the near figure and the far one, still walking: the
# same skeleton, clips and skin as the full figure (each corner weighted by lib/rig.py from where it
# stands, as the full one is), so its joint palette drives either, but in a quarter-odd of the
# faces: six-sided lofts for the legs, torso and head, four-sided ones for the arms and neck, a box
# for each shoe, no fingers or faces. It keeps the full figure's dimensions and swatches. Only ends
# that stand inside another part whatever the pose (the ankles in the shoes, the neck's ends, where
# the hair meets the head) are left open. The officer (seen in his car from the camera behind it)
# has his uniform so too: the cap goes on up from the head's loft with a wedge for its peak, the
# belt is a band of the torso's, badge, name bar, buckle and shoulder patches flat pieces.

_HEX_FRONT = 0.62  # the flat front and back of a six-sided section, as a share of its half-width


def _hex(cx, y, hw, zf, zb):
    """A six-sided section: flat front (z = zf) and back (z = zb), pointed at the sides (x = cx +-
    hw). Corners in order: left, back left, back right, right, front right, front left."""
    a = _HEX_FRONT * hw
    zc = (zf + zb) / 2.0
    return [(cx - hw, y, zc), (cx - a, y, zb), (cx + a, y, zb), (cx + hw, y, zc), (cx + a, y, zf), (cx - a, y, zf)]


def _hex_d(cx, y, cz, hw, hd):
    return _hex(cx, y, hw, cz + hd, cz - hd)


# Which side of a six-sided section a band's face k is on.
_HEX_SIDE = ["left back", "back", "right back", "right front", "front", "left front"]


class _Skinned:
    """A body being built: its faces and, for each, the joint weights of its corners."""

    def __init__(self):
        self.part = Part()
        self.skin = []

    def add(self, part, limb):
        """Adds the faces of one limb of rig.weights, each corner weighted from where it stands."""
        for pts, sw in part.faces:
            self.skin.append([rig.weights(limb, p) for p in pts])
            self.part.faces.append((pts, sw))


def _mid_loft(rings, paint, caps=(None, None)):
    """A loft of rings; paint(i, k) is the swatch of band i's face k, caps the swatches of the
    first and last ring (None leaves that end open)."""

    def fn(i, k, pts):
        if k == -1:
            return caps[0] if i < 0 else caps[1]
        return paint(i, k)

    return loft(rings, fn, caps=caps)


def _mid_leg(c, s):
    lower = (c.tights or c.skin) if c.skirt else c.trousers
    x0, x1 = s * 0.1, s * 0.115
    # Ankle (inside the shoe), calf, knee, hip: the knee's ring is the one the bend blends round, the
    # calf's holds the shin's line from it when the knee bends.
    rings = [_hex_d(x1, 0.08, 0.0, 0.055, 0.06), _hex_d(x1 * 0.98 + x0 * 0.02, 0.3, 0.0, 0.058, 0.064),
             _hex_d(s * 0.108, 0.5, 0.005, 0.066, 0.072), _hex_d(x0, 0.96, 0.0, 0.088, 0.095)]
    leg = _mid_loft(rings, lambda i, k: lower, caps=(None, lower))
    box((x1, 0.045, 0.045), (0.116, 0.09, 0.27), {"all": c.shoes, "bottom": "black"}, leg, taper=(0.9, 0.75),
        shift=(0, -0.03))
    return leg


def _mid_arm(c, s):
    sleeve = c.sleeve_colour or (c.jacket or c.top)
    shoulder = (s * 0.255, 1.445, 0.0, 0.062, 0.062)
    elbow = (s * 0.285, 1.14, 0.005, 0.05, 0.052)
    wrist = (s * 0.31, 0.87, 0.015, 0.038, 0.04)
    hand = (s * 0.315, 0.74, 0.018, 0.03, 0.0425)  # the hand as one block, widest at the fingers
    secs = [shoulder]
    if c.sleeves == "long":
        colours = [sleeve, sleeve, c.skin]
    else:
        # Where the sleeve (or the top's armhole) ends, on the line from shoulder to elbow.
        y = 1.3 if c.sleeves == "short" else 1.38
        t = (shoulder[1] - y) / (shoulder[1] - elbow[1])
        secs.append(tuple(a + (b - a) * t for a, b in zip(shoulder, elbow)))
        colours = [sleeve if c.sleeves == "short" else c.top, c.skin, c.skin, c.skin]
    secs += [elbow, wrist, hand]
    rings = [_box_ring(*sec) for sec in secs]
    arm = _mid_loft(rings, lambda i, k: colours[i], caps=(colours[0], c.skin))
    if c.patches:
        # The shoulder patch, just off the outer face between shoulder and elbow (x runs straight
        # down that face with the height).
        def outer(y):
            x0, x1 = shoulder[0] + s * shoulder[3], elbow[0] + s * elbow[3]
            return x0 + (x1 - x0) * (shoulder[1] - y) / (shoulder[1] - elbow[1]) + s * 0.004

        arm.face([(outer(1.3), 1.3, -0.035), (outer(1.3), 1.3, 0.035), (outer(1.38), 1.38, 0.035),
                  (outer(1.38), 1.38, -0.035)], c.patches, inside=(s * 0.27, 1.34, 0.0))
    return arm


def _mid_torso(c):
    chest = 0.19 if c.female else 0.205
    waist = 0.145 if c.female else 0.16
    hips = 0.175 if c.female else 0.165
    top = c.jacket or c.top
    upper = [_hex_d(0, 1.26, 0.005, chest, 0.12), _hex_d(0, 1.4, 0, 0.215, 0.105), _hex_d(0, 1.48, 0, 0.09, 0.07)]
    if c.skirt:
        # The skirt's hem up to the waist, the top above it: one loft.
        rings = [_hex_d(0, 0.55, 0, hips * 1.3, 0.16), _hex_d(0, 1.03, 0, waist * 1.02, 0.105)] + upper
        bands = [c.skirt, top, top, top]
    elif c.belt:
        # The belt is a band of its own, between the full figure's rings at its edges.
        rings = [_hex_d(0, 0.86, 0, hips, 0.1), _hex_d(0, 0.97, 0, hips * 0.98, 0.1), _hex_d(0, 1.02, 0, waist, 0.1)]
        rings += upper
        bands = [c.trousers, c.belt, top, top, top]
    else:
        rings = [_hex_d(0, 0.86, 0, hips, 0.1), _hex_d(0, 0.99, 0, hips * 0.98 * 0.6 + waist * 0.4, 0.1)] + upper
        bands = [c.trousers, top, top, top]
    torso = _mid_loft(rings, lambda i, k: bands[i], caps=(bands[0], top))
    # Neck, both ends inside the torso and the head.
    neck = [_box_ring(0, 1.47, 0.0, 0.045, 0.045), _box_ring(0, 1.59, 0.0, 0.045, 0.045)]
    torso.extend(_mid_loft(neck, lambda i, k: c.skin))

    def front(y, dz):
        """A point on the torso's flat front at height y, dz in front of it."""
        for a, b in zip(rings, rings[1:]):
            if a[0][1] <= y <= b[0][1]:
                t = (y - a[0][1]) / (b[0][1] - a[0][1])
                return a[4][2] + (b[4][2] - a[4][2]) * t + dz  # corner 4 is on the front
        raise ValueError(y)

    def strip(hw_lo, hw_mid, hw_hi, y0, dz, swatch):
        # Two flat pieces on the front, below and above the chest's ring.
        for (ya, wa), (yb, wb) in (((y0, hw_lo), (1.26, hw_mid)), ((1.26, hw_mid), (1.4, hw_hi))):
            torso.face([(-wa, ya, front(ya, dz)), (wa, ya, front(ya, dz)), (wb, yb, front(yb, dz)),
                        (-wb, yb, front(yb, dz))], swatch, inside=(0, 1.2, 0))

    if c.jacket:
        # The shirt down the front between the open sides of the jacket.
        strip(0.05, 0.062, 0.07, 1.035, 0.003, c.top)
    if c.tie:
        strip(0.02, 0.019, 0.018, 1.08, 0.006, c.tie)

    def plate(x0, x1, y0, y1, swatch, top_hw=None):
        """A flat piece on the front, x0..x1 wide at its foot (top_hw either side of its middle at
        its head when it narrows upwards). It stands a centimetre off, as the full figure's pieces
        do: its corners follow the chest more closely than the face under them, so nearer in it
        would sink into that face when the chest turns."""
        xm = (x0 + x1) / 2.0
        hw = (x1 - x0) / 2.0 if top_hw is None else top_hw
        torso.face([(x0, y0, front(y0, 0.01)), (x1, y0, front(y0, 0.01)), (xm + hw, y1, front(y1, 0.01)),
                    (xm - hw, y1, front(y1, 0.01))], swatch, inside=(xm, (y0 + y1) / 2.0, 0))

    if c.badge:
        # The badge on the left breast, the name bar on the right (kept on the flat of the chest).
        plate(-0.125, -0.075, 1.27, 1.33, "gold", top_hw=0.015)
        plate(0.06, 0.125, 1.3, 1.32, "silver")
    if c.belt and c.badge:
        plate(-0.03, 0.03, 0.975, 1.015, "gold")  # the buckle
    return torso


def _mid_head(c):
    haired = c.hair_style in ("short", "long", "ponytail", "bun")
    hair = c.hair if haired else c.skin
    face = c.mask or c.skin
    back = -0.144 if haired else -0.12  # the hair at the back of the head reaches past the skull
    # Jaw, cheeks, the hairline, the crown.
    rings = [_hex(0, 1.575, 0.072, 0.085, -0.13 if haired else -0.065), _hex(0, 1.66, 0.106, 0.12, back),
             _hex(0, 1.735, 0.116, 0.121, back)]
    if c.police_cap:
        # The cap goes on from the hairline: its band (1.77 to 1.82) and the crown flaring out to
        # the top, the full figure's eight-sided ones as six-sided sections about the same middle.
        flat = math.cos(math.pi / 8)  # an eight-sided section's flats, as a share of its radius
        for y, r in ((1.77, 0.122), (1.82, 0.122), (1.911, 0.145)):
            rings.append(_hex(0, y, r, r * flat - 0.005, -r * flat - 0.005))
        cap = ["black", "navy"]
    else:
        rings += [_hex(0, 1.86 if haired else 1.84, 0.07, 0.06, -0.09)]
        cap = []

    def paint(i, k):
        if i > 2:
            return cap[i - 3]
        if i == 2:
            return hair
        side = _HEX_SIDE[k]
        if "back" in side:
            return hair
        if c.hair_style == "long" and side != "front":
            return hair  # down the sides of the face
        return face

    head = _mid_loft(rings, paint, caps=(face, cap[-1] if cap else hair))
    if c.police_cap:
        # The peak: a thin wedge from the band out over the brow (its tip an edge).
        root = [(-0.1, 1.797, 0.1), (0.1, 1.797, 0.1), (0.1, 1.783, 0.1), (-0.1, 1.783, 0.1)]
        tip = [(0.09, 1.77, 0.2), (-0.09, 1.77, 0.2)]
        inside = geom.centroid(root + tip)
        for pts in (root, [root[0], root[1], tip[0], tip[1]], [root[3], root[2], tip[0], tip[1]],
                    [root[1], root[2], tip[0]], [root[0], root[3], tip[1]]):
            head.face(pts, "black", inside=inside)
        # The cap badge, just off the crown's front.
        zf0, zf1 = rings[-2][4][2], rings[-1][4][2]

        def crown_front(y):
            return zf0 + (zf1 - zf0) * (y - 1.82) / (1.911 - 1.82) + 0.006

        head.face([(-0.02, 1.8275, crown_front(1.8275)), (0.02, 1.8275, crown_front(1.8275)),
                   (0.01, 1.8725, crown_front(1.8725)), (-0.01, 1.8725, crown_front(1.8725))], "gold",
                  inside=(0, 1.85, 0))
    if c.glasses:
        head.face([(-0.06, 1.698, 0.124), (0.06, 1.698, 0.124), (0.06, 1.725, 0.124), (-0.06, 1.725, 0.124)], "black",
                  inside=(0, 1.7, 0))
    hs = c.hair_style
    if hs == "long":
        _lod_box(head, (-0.12, 1.34, -0.125), (0.12, 1.7, -0.045), c.hair, skip=("top", "bottom"))
    elif hs == "ponytail":
        tail = box((0, 1.62, -0.15), (0.07, 0.22, 0.06), c.hair, taper=(0.6, 0.7), shift=(0, -0.02))
        head.extend(_open_towards(tail, (0.0, 0.0, 1.0)))
    elif hs == "bun":
        # A four-sided knot on the full one's axis, reaching as far; its inner end is in the head.
        bun = cylinder((0, 1.82, -0.1), (0, 0.6, -1), 0.056, 0.08, 4, c.hair, rotate=0.5)
        head.extend(_open_towards(bun, (0.0, -0.6, 1.0)))
    return head


def _open_towards(part, direction):
    """The part without its face that looks most along `direction` (an end inside another part)."""
    d = geom.norm(direction)
    end = max(part.faces, key=lambda f: geom.dot(geom.norm(geom.newell(f[0])), d))
    part.faces.remove(end)
    return part


def person_mid(file, root, c):
    unsupported = [k for k in ("beanie", "hood", "stripes") if getattr(c, k)]
    if unsupported:
        raise ValueError("%s: no middle version of %s" % (file, ", ".join(unsupported)))
    sy = c.height / 1.8
    sx = c.build * (0.94 if c.female else 1.0)
    body = _Skinned()
    body.add(_mid_torso(c), "Torso")  # the neck with it, as in the full figure
    body.add(_mid_head(c), "Head")
    body.add(_mid_arm(c, -1), "ArmL")
    body.add(_mid_arm(c, 1), "ArmR")
    body.add(_mid_leg(c, -1), "LegL")
    body.add(_mid_leg(c, 1), "LegR")
    part = body.part.transformed(lambda q: _scale(q, sy, sx))
    return Model(file, root, [Node("Body", part, skin=body.skin)], skeleton=rig.bones(sy, sx))
