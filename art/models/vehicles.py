"""Cars, bikes and the helicopter.

One parametric car: a lofted lower body up to the waist line, a glasshouse of pillars and a roof
over it, wheels in dark arches, lights, bumpers and an interior (seats, dash, steering wheel) under
the glass. The glass of each vehicle is its own file (<name>_glass.glb): the game draws a mesh
see-through only as a whole, so the panes go in a second renderer with a colour alpha below 1 and
the interior shows through them.
"""

import math

from lib import geom
from lib.geom import Part, beam, box, cylinder, hexa, loft, slab, span
from lib.model import Model, Node


class Car:
    """Dimensions and dress of one car; z runs rear (-) to front (+), x is the car's right."""

    def __init__(self, **kw):
        self.length = 4.5
        self.width = 1.86
        self.wheelbase = 2.7
        self.wheel_radius = 0.34
        self.tyre_width = 0.24
        self.front_axle = None  # defaults to the wheelbase centred
        self.bottom = 0.3
        self.belt = 0.98
        self.bonnet = 0.9
        self.boot = 0.95
        self.roof = 1.45
        self.ws = 0.55  # windscreen base (z, on the belt)
        self.rf = 0.0  # roof front
        self.rr = -1.0  # roof rear
        self.rw = -1.35  # rear window base
        self.sides = [("glass", -0.35), ("glass", -1.0), ("solid", None)]  # front to rear
        self.tumble = 0.13  # how much narrower the roof is than the waist
        self.paint = "white"
        self.door_paint = None  # doors in another colour (z from door_rear to door_front)
        self.door_front = 0.5
        self.door_rear = -1.2
        self.roof_paint = None
        self.pillar = "black"
        self.sill = "charcoal"
        self.bumper = "charcoal"
        self.rim = "silver"
        self.stripes = None  # swatch of two stripes over bonnet, roof and boot
        self.stripe_band = None  # swatch of a band along each side at the door handles
        self.lightbar = False
        self.pushbar = False
        self.spoiler = None  # swatch of a rear wing
        self.scoop = None  # swatch of a bonnet scoop
        self.taxi = False
        self.bed = False  # pickup bed behind the cab
        self.front_seats_only = False
        self.rear_door = False  # van back doors instead of a rear window
        self.beacon = None  # swatch of a single roof beacon
        self.roof_rack = False
        self.nose_drop = 0.22
        self.tail_drop = 0.12
        self.__dict__.update(kw)

    def axles(self):
        f = self.front_axle if self.front_axle is not None else self.wheelbase / 2.0
        return f, f - self.wheelbase


def _profile(c):
    """(z, top, bottom, width scale) stations of the lower body, rear to front."""
    hl = c.length / 2.0
    f, r = c.axles()
    pts = [
        (-hl, c.boot - c.tail_drop, c.bottom + 0.1, 0.9),
        (-hl + 0.12, c.boot - 0.02, c.bottom + 0.03, 0.97),
        (-hl + 0.3, c.boot, c.bottom, 1.0),
        (c.rw, c.belt, c.bottom, 1.0),
        (c.ws, c.belt, c.bottom, 1.0),
        (hl - 0.3, c.bonnet, c.bottom, 1.0),
        (hl - 0.1, c.bonnet - 0.06, c.bottom + 0.02, 0.97),
        (hl, c.bonnet - c.nose_drop, c.bottom + 0.08, 0.9),
    ]
    if c.bed:
        # Cab ends at the rear window; the bed floor runs low behind it.
        pts[2] = (-hl + 0.3, c.boot, c.bottom, 1.0)
    extra = [c.door_front, c.door_rear, f + c.wheel_radius + 0.1, f - c.wheel_radius - 0.1,
             r + c.wheel_radius + 0.1, r - c.wheel_radius - 0.1]
    zs = sorted(set([p[0] for p in pts] + [z for z in extra if -hl + 0.3 < z < hl - 0.3]))

    def at(z):
        for a, b in zip(pts, pts[1:]):
            if a[0] <= z <= b[0]:
                t = 0.0 if b[0] == a[0] else (z - a[0]) / (b[0] - a[0])
                return (z,) + tuple(x + (y - x) * t for x, y in zip(a[1:], b[1:]))
        return pts[-1]

    out = []
    for z in zs:
        if out and abs(z - out[-1][0]) < 1e-4:
            continue
        out.append(at(z))
    return out


def _section(c, z, top, bot, scale):
    w = c.width / 2.0 * scale
    wb, wt = w * 0.93, (c.width / 2.0 - 0.12) * scale
    ym = bot + 0.13
    ys = top - min(0.12, 0.3 * (top - bot))
    return [(-wb, bot, z), (wb, bot, z), (w, ym, z), (w, ys, z), (wt, top, z), (-wt, top, z), (-w, ys, z), (-w, ym, z)]


def _waist(c):
    """Half-widths of the glasshouse at the belt and at the roof."""
    wt = c.width / 2.0 - 0.12
    return wt, wt - c.tumble


def _body(c):
    prof = _profile(c)
    sections = [_section(c, *p) for p in prof]
    door = c.door_paint or c.paint

    def paint(i, k, pts):
        if k == -1:
            return c.paint
        z = geom.centroid(pts)[2]
        if k == 0:
            return "charcoal"
        if k in (1, 7):
            return c.sill
        if k == 4:
            if c.rw - 0.01 <= z <= c.ws + 0.01:
                return "interior"
            return c.paint
        in_door = c.door_rear - 1e-3 <= z <= c.door_front + 1e-3
        return door if in_door else c.paint

    body = loft(sections, paint)
    hl = c.length / 2.0
    w = c.width / 2.0
    # Bumpers, grille, lights, plates.
    nose_top = c.bonnet - c.nose_drop
    tail_top = c.boot - c.tail_drop
    span((-w * 0.9, c.bottom + 0.02, hl - 0.08), (w * 0.9, c.bottom + 0.2, hl + 0.06), c.bumper, body)
    span((-w * 0.88, c.bottom + 0.03, -hl - 0.06), (w * 0.88, c.bottom + 0.2, -hl + 0.08), c.bumper, body)
    gy0, gy1 = c.bottom + 0.22, max(c.bottom + 0.3, nose_top - 0.05)
    span((-w * 0.42, gy0, hl - 0.05), (w * 0.42, gy1, hl + 0.015), "black", body)
    for s in (-1, 1):
        hy0 = max(gy0, nose_top - 0.16)
        span((s * w * 0.5, hy0, hl - 0.06), (s * w * 0.82, nose_top - 0.03, hl + 0.01), "headlight", body)
        span((s * w * 0.55, c.bottom + 0.08, hl + 0.05), (s * w * 0.72, c.bottom + 0.15, hl + 0.075), "amber",
             body)
        ty0 = tail_top - 0.17
        span((s * w * 0.56, ty0, -hl - 0.01), (s * w * 0.86, tail_top - 0.03, -hl + 0.06), "taillight", body)
    span((-0.26, c.bottom + 0.06, hl + 0.06), (0.26, c.bottom + 0.17, hl + 0.08), "white", body)
    span((-0.26, tail_top - 0.28, -hl - 0.02), (0.26, tail_top - 0.17, -hl + 0.02), "white", body)
    # Mirrors.
    wb, wr = _waist(c)
    for s in (-1, 1):
        box((s * (w + 0.06), c.belt + 0.1, c.ws - 0.12), (0.14, 0.1, 0.08), c.paint, body)
        beam((s * (wb - 0.02), c.belt + 0.06, c.ws - 0.1), (s * (w + 0.02), c.belt + 0.08, c.ws - 0.12), 0.04, 0.04,
             "black", body)
    # Wheel arches: dark plates the tyres sit in front of.
    f, r = c.axles()
    for az in (f, r):
        for s in (-1, 1):
            ar = c.wheel_radius + 0.07
            poly = []
            for i in range(9):
                t = math.pi * i / 8
                poly.append((az + ar * math.cos(t), c.wheel_radius + ar * math.sin(t)))
            poly = geom.clip_poly_2d(poly, 1, c.bottom - 0.01, True)
            pts = [(s * (w + 0.004), y, z) for z, y in poly]
            slab(pts, (1, 0, 0), 0.01, "black", body)
    _doors(c, body)
    if c.stripes:
        _stripes(c, body, prof)
    if c.stripe_band:
        for s in (-1, 1):
            lo = c.bottom + 0.32
            span((s * (w - 0.01), lo, -hl + 0.35), (s * (w + 0.008), lo + 0.09, hl - 0.35), c.stripe_band, body)
    if c.scoop:
        box((0, c.bonnet + 0.05, hl - 0.85), (0.5, 0.1, 0.6), c.scoop, body, taper=(0.8, 0.7), shift=(0, -0.05))
    if c.pushbar:
        for s in (-1, 1):
            beam((s * 0.35, c.bottom + 0.05, hl + 0.12), (s * 0.35, nose_top + 0.02, hl + 0.12), 0.06, 0.06,
                 "black", body)
        span((-0.5, c.bottom + 0.18, hl + 0.08), (0.5, c.bottom + 0.26, hl + 0.16), "black", body)
        span((-0.5, nose_top - 0.1, hl + 0.08), (0.5, nose_top - 0.03, hl + 0.16), "black", body)
    if c.spoiler:
        wy = c.boot + 0.2
        span((-w * 0.85, wy, -hl + 0.05), (w * 0.85, wy + 0.05, -hl + 0.33), c.spoiler, body)
        for s in (-1, 1):
            span((s * w * 0.6 - 0.03, c.boot - 0.02, -hl + 0.15), (s * w * 0.6 + 0.03, wy, -hl + 0.25), c.spoiler,
                 body)
    if c.bed:
        _bed(c, body)
    return body


def _doors(c, body):
    """Door seams and handles on both sides."""
    w = c.width / 2.0
    seams = [c.door_front, c.door_rear]
    first = c.sides[0][1]
    if len(c.sides) > 2 and c.sides[0][0] == "glass" and c.sides[1][0] == "glass" and c.door_rear < first - 0.3:
        seams.append(first)  # four doors: a seam under the B pillar
    y0, y1 = c.bottom + 0.14, c.belt - 0.05
    for s in (-1, 1):
        for z in seams:
            span((s * (w - 0.01), y0, z - 0.012), (s * (w + 0.004), y1, z + 0.012), "black", body)
        # A handle near the rear edge of each door.
        for z in seams[1:]:
            span((s * (w - 0.01), y1 - 0.12, z + 0.06), (s * (w + 0.012), y1 - 0.085, z + 0.2), "charcoal", body)


def _stripes(c, body, prof):
    hl = c.length / 2.0
    for s in (-1, 1):
        x0, x1 = s * 0.1, s * 0.26
        # Bonnet: follow the lower body's top between the windscreen and the nose.
        segs = [p for p in prof if p[0] >= c.ws - 1e-3]
        for a, b in zip(segs, segs[1:]):
            if b[0] > hl - 0.09:
                break
            body.face([(x0, a[1] + 0.004, a[0]), (x1, a[1] + 0.004, a[0]), (x1, b[1] + 0.004, b[0]),
                       (x0, b[1] + 0.004, b[0])], c.stripes, inside=(0, -10, 0))
        segs = [p for p in prof if p[0] <= c.rw + 1e-3]
        for a, b in zip(segs, segs[1:]):
            if a[0] < -hl + 0.11:
                continue
            body.face([(x0, a[1] + 0.004, a[0]), (x1, a[1] + 0.004, a[0]), (x1, b[1] + 0.004, b[0]),
                       (x0, b[1] + 0.004, b[0])], c.stripes, inside=(0, -10, 0))


def _bed(c, body):
    hl = c.length / 2.0
    w = c.width / 2.0
    wt = w - 0.12
    z0, z1 = -hl + 0.05, c.rw - 0.02
    for s in (-1, 1):
        span((s * (wt - 0.07), c.boot, z0), (s * (w - 0.02), c.belt, z1), c.paint, body)
        span((s * (wt - 0.08), c.belt, z0), (s * (w - 0.0), c.belt + 0.04, z1), "charcoal", body)
    span((-wt, c.boot, z0), (wt, c.belt, z0 + 0.07), c.paint, body)
    span((-w, c.belt, z0), (w, c.belt + 0.04, z0 + 0.08), "charcoal", body)
    span((-wt + 0.05, c.boot, z1 - 0.07), (wt - 0.05, c.belt + 0.02, z1), c.paint, body)
    for i in range(4):
        x = -wt + 0.25 + i * (2 * wt - 0.5) / 3
        span((x - 0.03, c.boot, z0 + 0.1), (x + 0.03, c.boot + 0.015, z1 - 0.1), "charcoal", body)


def _side_outline(c):
    """The glasshouse seen from the side: (z, y) corners, convex."""
    return [(c.rw, c.belt), (c.ws, c.belt), (c.rf, c.roof), (c.rr, c.roof)]


def _side_point(c, s, z, y):
    wb, wr = _waist(c)
    t = (y - c.belt) / (c.roof - c.belt)
    return (s * (wb + (wr - wb) * t), y, z)


def _top_at(c, z):
    """Height of the glasshouse outline at z."""
    if z >= c.rf:
        t = (z - c.ws) / (c.rf - c.ws)
        return c.belt + (c.roof - c.belt) * t
    if z <= c.rr:
        t = (z - c.rw) / (c.rr - c.rw)
        return c.belt + (c.roof - c.belt) * t
    return c.roof


def _glasshouse(c):
    """(solid parts, glass panes)."""
    solid, glass = Part(), Part()
    wb, wr = _waist(c)
    outline = _side_outline(c)
    pillar = c.pillar
    # Side panels between the pillars, front to rear.
    front = c.ws
    bounds = []
    for kind, rear in c.sides:
        rear = c.rw if rear is None else rear
        bounds.append((kind, front, rear))
        front = rear
    for s in (-1, 1):
        for kind, z0, z1 in bounds:
            poly = geom.clip_poly_2d(outline, 0, z0, False)
            poly = geom.clip_poly_2d(poly, 0, z1, True)
            if len(poly) < 3:
                continue
            pts = [_side_point(c, s, z, y) for z, y in poly]
            if kind == "glass":
                inset = [geom.add(p, (-s * 0.012, 0, 0)) for p in pts]
                glass.both_sides(inset, "glass")
            else:
                nrm = geom.newell(pts)
                slab(pts, nrm, 0.04, c.paint if kind == "solid" else kind, solid)
        # A pillar, the pillars between panels, and the rear edge.
        a = _side_point(c, s, c.ws, c.belt)
        b = _side_point(c, s, c.rf, c.roof)
        beam(a, b, 0.09, 0.07, pillar, solid, up=(s, 0, 0))
        for kind, z0, z1 in bounds[:-1]:
            beam(_side_point(c, s, z1, c.belt), _side_point(c, s, z1, _top_at(c, z1) - 0.01), 0.1, 0.07, pillar, solid,
                 up=(s, 0, 0))
        if bounds[-1][0] == "glass":
            a = _side_point(c, s, c.rw, c.belt)
            b = _side_point(c, s, c.rr, c.roof)
            beam(a, b, 0.12, 0.07, pillar, solid, up=(s, 0, 0))
    # Roof.
    rp = c.roof_paint or c.paint
    t = 0.07
    hexa([(-wr - 0.01, c.roof - 0.02, c.rr - 0.02), (wr + 0.01, c.roof - 0.02, c.rr - 0.02),
          (wr + 0.01, c.roof - 0.02, c.rf + 0.02), (-wr - 0.01, c.roof - 0.02, c.rf + 0.02),
          (-wr + 0.03, c.roof + t, c.rr + 0.03), (wr - 0.03, c.roof + t, c.rr + 0.03),
          (wr - 0.03, c.roof + t, c.rf - 0.03), (-wr + 0.03, c.roof + t, c.rf - 0.03)], rp, solid)
    # Windscreen and rear window.
    glass.both_sides([(-wb + 0.03, c.belt, c.ws), (wb - 0.03, c.belt, c.ws), (wr - 0.02, c.roof, c.rf),
                      (-wr + 0.02, c.roof, c.rf)], "glass")
    back = [(-wb + 0.03, c.belt, c.rw), (wb - 0.03, c.belt, c.rw), (wr - 0.02, c.roof, c.rr),
            (-wr + 0.02, c.roof, c.rr)]
    if c.rear_door:
        slab(back, geom.newell(back), 0.04, c.paint, solid)
        span((-0.015, c.belt - 0.4, c.rw - 0.03), (0.015, c.roof - 0.02, c.rw + 0.02), "charcoal", solid)
    else:
        glass.both_sides(back, "glass")
    # Wipers.
    for x in (-0.3, 0.25):
        beam((x - 0.2, c.belt + 0.03, c.ws - 0.03), (x + 0.2, c.belt + 0.05, c.ws - 0.06), 0.03, 0.02, "black", solid)
    return solid, glass


def _interior(c):
    part = Part()
    wb, wr = _waist(c)
    front_seat = (c.ws + c.rf) / 2.0 - 0.75 if c.rf > c.ws - 0.6 else c.rf - 0.2
    front_seat = min(front_seat, c.ws - 0.85)
    # Seat backs and headrests scale with the cabin so they stay under the roof.
    h = min(c.roof - c.belt, 0.62)
    y0 = c.belt - 0.1
    back_top = c.belt + 0.48 * h
    head0, head1 = c.belt + 0.52 * h, c.belt + 0.74 * h
    for x in (-0.4, 0.4):
        box((x, y0 + 0.05, front_seat + 0.15), (0.5, 0.1, 0.45), "seat", part)
        box((x, (y0 + back_top) / 2, front_seat - 0.08), (0.48, back_top - y0, 0.12), "seat", part, taper=(0.9, 1.0),
            shift=(0, -0.06))
        box((x, (head0 + head1) / 2, front_seat - 0.12), (0.26, head1 - head0, 0.1), "seat", part)
    if not c.front_seats_only and c.rr < front_seat - 0.9:
        rz = front_seat - 0.9
        box((0, y0 + 0.05, rz + 0.15), (wb * 2 - 0.2, 0.1, 0.45), "seat", part)
        box((0, (y0 + back_top) / 2, rz - 0.08), (wb * 2 - 0.2, back_top - y0, 0.12), "seat", part, shift=(0, -0.06))
        for x in (-0.45, 0.45):
            box((x, (head0 + head1) / 2, rz - 0.12), (0.24, head1 - head0, 0.1), "seat", part)
    # Dash and steering wheel (the driver sits on the left).
    box((0, c.belt + 0.04, c.ws - 0.18), (wb * 2 - 0.06, 0.1, 0.36), "charcoal", part, taper=(1.0, 0.7),
        shift=(0, 0.05))
    cylinder((-0.4, c.belt + 0.18, c.ws - 0.42), geom.rot_x((0, 0, 1), -25), 0.17, 0.04, 10, "black", part=part)
    beam((-0.4, c.belt + 0.18, c.ws - 0.42), (-0.4, c.belt + 0.06, c.ws - 0.25), 0.05, 0.05, "black", part)
    box((0.0, c.belt + 0.02, c.ws - 0.55), (0.18, 0.14, 0.5), "charcoal", part)
    return part


def _wheel(c, name, x, z, part=None):
    r, tw = c.wheel_radius, c.tyre_width
    y = r
    s = 1 if x > 0 else -1
    p = Part()
    cylinder((x, y, z), (1, 0, 0), r, tw, 12, "tyre", part=p)
    cylinder((x + s * (tw / 2 + 0.005), y, z), (1, 0, 0), r * 0.62, 0.02, 12, c.rim, part=p)
    cylinder((x + s * (tw / 2 + 0.015), y, z), (1, 0, 0), r * 0.18, 0.02, 6, "darkgrey", part=p)
    return Node(name, p, pivot=(x, y, z))


def _wheels(c):
    f, r = c.axles()
    x = c.width / 2.0 - c.tyre_width / 2.0 + 0.025
    return [_wheel(c, "Wheel_FL", -x, f), _wheel(c, "Wheel_FR", x, f), _wheel(c, "Wheel_RL", -x, r),
            _wheel(c, "Wheel_RR", x, r)]


def _lightbar(c):
    """Base in the body; red (left) and blue (right) lenses as their own nodes."""
    base = Part()
    y = c.roof + 0.07
    zc = (c.rf + c.rr) / 2.0 + 0.1
    span((-0.62, y, zc - 0.14), (0.62, y + 0.05, zc + 0.14), "black", base)
    for s in (-1, 1):
        beam((s * 0.5, c.roof + 0.02, zc - 0.1), (s * 0.5, y, zc - 0.1), 0.04, 0.04, "black", base)
    red, blue = Part(), Part()
    box((-0.33, y + 0.1, zc), (0.54, 0.1, 0.24), "sirenred", red, taper=(0.95, 0.8))
    box((0.33, y + 0.1, zc), (0.54, 0.1, 0.24), "sirenblue", blue, taper=(0.95, 0.8))
    span((-0.06, y + 0.05, zc - 0.1), (0.06, y + 0.13, zc + 0.1), "white", base)
    return base, Node("LightBarRed", red), Node("LightBarBlue", blue)


def car_models(file, root, c, glass_file=None):
    body = _body(c)
    solid, glass = _glasshouse(c)
    body.extend(solid)
    nodes = [Node("Body", body), Node("Interior", _interior(c))]
    if c.lightbar:
        base, red, blue = _lightbar(c)
        body.extend(base)
        nodes += [red, blue]
    if c.beacon:
        b = Part()
        zc = (c.rf + c.rr) / 2.0
        cylinder((0, c.roof + 0.12, zc), (0, 1, 0), 0.09, 0.12, 8, c.beacon, part=b)
        body.extend(b)
    if c.taxi:
        zc = (c.rf + c.rr) / 2.0
        box((0, c.roof + 0.14, zc), (0.7, 0.16, 0.22), "yellow", body, taper=(0.9, 0.6))
        span((-0.3, c.roof + 0.1, zc + 0.105), (0.3, c.roof + 0.18, zc + 0.115), "black", body)
        span((-0.3, c.roof + 0.1, zc - 0.115), (0.3, c.roof + 0.18, zc - 0.105), "black", body)
        hl = c.length / 2.0
        w = c.width / 2.0
        for s in (-1, 1):
            for i in range(12):
                zz = -hl + 0.5 + i * 0.3
                if i % 2 == 0:
                    span((s * (w - 0.005), c.bottom + 0.44, zz), (s * (w + 0.006), c.bottom + 0.52, zz + 0.3),
                         "black", body)
    if c.roof_rack:
        wb, wr = _waist(c)
        for s in (-1, 1):
            span((s * (wr - 0.08) - 0.025, c.roof + 0.07, c.rr + 0.1), (s * (wr - 0.08) + 0.025, c.roof + 0.12,
                                                                        c.rf - 0.1), "black", body)
    nodes += _wheels(c)
    glass_file = glass_file or file + "_glass"
    return [Model(file, root, nodes), Model(glass_file, root + "Glass", [Node("Glass", glass)])]


# --- far versions -------------------------------------------------------------------------------
#
# What the game draws for a city car beyond a few dozen metres: one node `Body`, built from the same
# parameter set as the full car. The lower body and the glasshouse are one loft of eight-cornered
# sections (the glasshouse corners fold down onto the belt where there is no cabin), the windows are
# opaque "pane" faces, the lamps flat faces just proud of the ends, and the wheels six-sided and
# fixed in place, with only the faces that show outside the body. The underside is left open: it
# faces the ground.

_LOD_MERGE = 0.08  # stations closer than this are one


def _lod_stations(c):
    """(z, role) of the loft's sections, rear to front."""
    hl = c.length / 2.0
    rr, rf = c.rr + 0.03, c.rf - 0.03  # the roof's top edge, a little in from its foot
    # The ends stand halfway between the body's and the bumpers' (which are 6 cm proud of it).
    keys = [(-hl - 0.03, "end"), (c.rw, "rw"), (rr, "rr"), (rf, "rf"), (c.ws, "ws"), (hl + 0.03, "end")]
    extra = [-hl + 0.3, hl - 0.3]
    split = _lod_glass_end(c)
    if split is not None:
        extra.append(split)
    out = list(keys)
    for z in extra:
        inside_cabin = c.rw < z < c.ws and z != split
        if inside_cabin or any(abs(z - k) < max(_LOD_MERGE, 0.1 if z == split else 0.0) for k, _ in keys):
            continue
        out.append((z, "split" if z == split else "body"))
    return sorted(out)


def _lod_glass_end(c):
    """Where the side windows end and a solid rear quarter begins (None: glass to the rear)."""
    end = None
    for kind, rear in c.sides:
        if kind == "glass":
            end = c.rw if rear is None else rear
    if end is None or end <= c.rw + 1e-6:
        return None
    return end


def _lod_profile(c):
    """The full car's lower-body profile as a function of z (clamped at the ends)."""
    prof = _profile(c)

    def at(z):
        if z <= prof[0][0]:
            return prof[0][1:]
        for a, b in zip(prof, prof[1:]):
            if a[0] <= z <= b[0]:
                t = 0.0 if b[0] == a[0] else (z - a[0]) / (b[0] - a[0])
                return tuple(x + (y - x) * t for x, y in zip(a[1:], b[1:]))
        return prof[-1][1:]

    return at


def _lod_ring(c, z, at, rr, rf):
    top, bot, scale = at(z)
    if abs(z) > c.length / 2.0:
        bot = c.bottom  # the bumpers come down to the floor line
    w = c.width / 2.0 * scale
    wb, wt = w * 0.93, (c.width / 2.0 - 0.12) * scale
    ys = top - min(0.12, 0.3 * (top - bot))
    gx, gy = wt, top
    if c.rw + 1e-6 < z < c.ws - 1e-6:
        if z >= rf:
            t = (c.ws - z) / (c.ws - rf)
        elif z <= rr:
            t = (z - c.rw) / (rr - c.rw)
        else:
            t = 1.0
        t = min(1.0, max(0.0, t))
        belt_w, roof_w = _waist(c)
        gx = belt_w + (roof_w - 0.01 - belt_w) * t
        gy = c.belt + (c.roof + 0.07 - c.belt) * t
    return [(wb, bot, z), (w, ys, z), (wt, top, z), (gx, gy, z), (-gx, gy, z), (-wt, top, z), (-w, ys, z),
            (-wb, bot, z)]


def _lod_dedupe(pts):
    out = []
    for p in pts:
        if not out or geom.length(geom.sub(p, out[-1])) > 1e-7:
            out.append(p)
    if len(out) > 1 and geom.length(geom.sub(out[0], out[-1])) < 1e-7:
        out.pop()
    return out


def _lod_half_width(poly, y):
    """Half-width of a convex end outline (corners (x, y, z), symmetric in x) at height y."""
    best = 0.0
    for i, a in enumerate(poly):
        b = poly[(i + 1) % len(poly)]
        if min(a[1], b[1]) - 1e-9 <= y <= max(a[1], b[1]) + 1e-9 and abs(b[1] - a[1]) > 1e-9:
            t = (y - a[1]) / (b[1] - a[1])
            best = max(best, abs(a[0] + (b[0] - a[0]) * t))
    return best


def car_lod(file, root, c):
    at = _lod_profile(c)
    stations = _lod_stations(c)
    rr, rf = c.rr + 0.03, c.rf - 0.03
    split = _lod_glass_end(c)
    rings = [_lod_ring(c, z, at, rr, rf) for z, _ in stations]
    zs = [z for z, _ in stations]
    roof = c.roof_paint or c.paint

    def paint(i, k, pts):
        if k == 7:
            return None  # the underside
        mid = (zs[i] + zs[i + 1]) / 2.0
        if k in (2, 4):
            if split is not None and mid < split:
                return c.paint  # the solid rear quarter
            return "pane"
        if k == 3:
            if rr < mid < rf:
                return roof
            if c.rw < mid < rr:
                return c.paint if c.rear_door else "pane"  # the rear window (a van's back doors)
            if rf < mid < c.ws:
                return "pane"  # the windscreen
        return c.paint

    shell = loft(rings, paint, caps=(None, None))
    body = Part()
    body.faces = [f for f in shell.faces if f[1] is not None]
    # The ends: the bumper's band across the bottom, paint above it, a lamp each side.
    hl = c.length / 2.0
    w = c.width / 2.0
    bumper_top = c.bottom + 0.2
    nose_top = c.bonnet - c.nose_drop
    tail_top = c.boot - c.tail_drop
    for ring, sign in ((rings[0], -1), (rings[-1], 1)):
        poly = _lod_dedupe(ring)
        z = poly[0][2]
        inside = (0.0, (c.bottom + c.belt) / 2.0, z - sign * 0.5)
        flat = [(p[0], p[1]) for p in poly]
        for keep_above, sw in ((False, c.bumper), (True, c.paint)):
            part = geom.clip_poly_2d(flat, 1, bumper_top, keep_above)
            part = _lod_dedupe([(x, y, z) for x, y in part])
            if len(part) >= 3:
                body.face(part, sw, inside=inside)
        if sign > 0:
            y0, y1 = max(c.bottom + 0.22, nose_top - 0.16), nose_top - 0.03
            x0, x1, sw = w * 0.5, w * 0.82, "headlight"
        else:
            y0, y1 = tail_top - 0.17, tail_top - 0.03
            x0, x1, sw = w * 0.56, w * 0.86, "taillight"
        x1 = min(x1, _lod_half_width(poly, y1) - 0.01)
        zl = z + sign * 0.015
        for s in (-1, 1):
            body.face([(s * x0, y0, zl), (s * x1, y0, zl), (s * x1, y1, zl), (s * x0, y1, zl)], sw,
                      inside=(s * (x0 + x1) / 2.0, (y0 + y1) / 2.0, z))
    # Mirrors: a small wedge each side, where the full car has its mirror.
    for s in (-1, 1):
        x, y, z = s * (w + 0.06), c.belt + 0.1, c.ws - 0.12
        corners = [(s * (w - 0.01), y - 0.05, z - 0.04), (s * (w - 0.01), y - 0.05, z + 0.04),
                   (s * (w - 0.01), y + 0.05, z), (s * (w + 0.13), y, z - 0.02)]
        mid = geom.centroid(corners)
        for a, b, d in ((0, 1, 2), (0, 1, 3), (1, 2, 3), (2, 0, 3)):
            body.face([corners[a], corners[b], corners[d]], c.paint, inside=mid)
    # Wheels: a hexagon standing on a corner, the tread only where it shows below the body.
    f, r = c.axles()
    rad, tw = c.wheel_radius, c.tyre_width
    xc = w - tw / 2.0 + 0.025
    for az in (f, r):
        for s in (-1, 1):
            hexagon = []
            for k in range(6):
                t = math.radians(-90.0 + 60.0 * k)
                hexagon.append((az + rad * math.cos(t), rad + rad * math.sin(t)))
            centre = (s * xc, rad, az)
            xo, xi = s * (xc + tw / 2.0), s * (xc - tw / 2.0)
            body.face([(xo, y, zz) for zz, y in hexagon], "tyre", inside=centre)
            for k in (0, 1, 4, 5):
                a, b = hexagon[k], hexagon[(k + 1) % 6]
                body.face([(xi, a[1], a[0]), (xi, b[1], b[0]), (xo, b[1], b[0]), (xo, a[1], a[0])], "tyre",
                          inside=centre)
    if c.taxi:
        # The roof sign as a ridge: its two faces, front and back, and the ends.
        zc = (c.rf + c.rr) / 2.0
        y0, y1 = c.roof + 0.06, c.roof + 0.22
        base = [(-0.35, y0, zc - 0.11), (0.35, y0, zc - 0.11), (0.35, y0, zc + 0.11), (-0.35, y0, zc + 0.11)]
        ridge = [(-0.315, y1, zc), (0.315, y1, zc)]
        inside = (0.0, (y0 + y1) / 2.0, zc)
        body.face([base[0], base[1], ridge[1], ridge[0]], "yellow", inside=inside)
        body.face([base[3], base[2], ridge[1], ridge[0]], "yellow", inside=inside)
        body.face([base[0], base[3], ridge[0]], "yellow", inside=inside)
        body.face([base[1], base[2], ridge[1]], "yellow", inside=inside)
    return Model(file, root, [Node("Body", body)])


# --- the garage ---------------------------------------------------------------------------------

def police_sedan():
    c = Car(length=4.6, width=1.86, wheelbase=2.75, paint="white", door_paint="policeblue", door_front=0.55,
            door_rear=-1.05, belt=0.98, bonnet=0.9, boot=0.96, roof=1.47, ws=0.62, rf=-0.02, rr=-1.05,
            rw=-1.5, sides=[("glass", -0.4), ("glass", -1.12), ("solid", None)], pillar="black",
            lightbar=True, pushbar=True, rim="silver")
    return car_models("police_sedan", "PoliceSedan", c)


def police_suv():
    c = Car(length=4.85, width=1.98, wheelbase=2.9, wheel_radius=0.4, tyre_width=0.27, bottom=0.4, paint="navy",
            door_paint="navy", stripe_band="white", belt=1.18, bonnet=1.12, boot=1.18, roof=1.82, ws=0.95,
            rf=0.5, rr=-2.15, rw=-2.3, sides=[("glass", 0.0), ("glass", -1.1), ("glass", -1.9), ("solid", None)],
            door_front=0.9, door_rear=-1.2, pillar="black", lightbar=True, pushbar=True, nose_drop=0.18,
            tail_drop=0.08, rim="darkgrey", roof_rack=True)
    return car_models("police_suv", "PoliceSuv", c)


def interceptor():
    c = Car(length=4.7, width=1.92, wheelbase=2.8, wheel_radius=0.35, tyre_width=0.27, bottom=0.26,
            paint="black", door_paint="black", belt=0.9, bonnet=0.8, boot=0.88, roof=1.3, ws=0.45, rf=-0.3,
            rr=-1.0, rw=-1.55, sides=[("glass", -0.65), ("glass", -1.2), ("solid", None)], door_front=0.4,
            door_rear=-1.2, pillar="black", rim="charcoal", stripe_band="silver", spoiler="black", lightbar=True,
            nose_drop=0.2, tail_drop=0.1)
    return car_models("interceptor", "Interceptor", c)


def muscle_car():
    c = Car(length=4.75, width=1.94, wheelbase=2.75, wheel_radius=0.36, tyre_width=0.3, bottom=0.28,
            front_axle=1.45, paint="red", belt=0.92, bonnet=0.86, boot=0.9, roof=1.3, ws=0.2, rf=-0.4, rr=-0.95,
            rw=-1.5, sides=[("glass", -0.95), ("solid", None)], door_front=0.15, door_rear=-1.1, pillar="red",
            stripes="white", scoop="black", rim="chrome", nose_drop=0.14, tail_drop=0.08, front_seats_only=True,
            spoiler="black")
    return car_models("muscle_car", "MuscleCar", c)


def pickup():
    c = Car(length=5.2, width=1.96, wheelbase=3.2, wheel_radius=0.4, tyre_width=0.28, bottom=0.42,
            front_axle=1.75, paint="green", belt=1.2, bonnet=1.14, boot=0.92, roof=1.85, ws=1.05, rf=0.6,
            rr=-0.35, rw=-0.45, sides=[("glass", -0.1), ("solid", None)], door_front=1.0, door_rear=-0.4,
            pillar="black", bed=True, rim="silver", front_seats_only=True, nose_drop=0.16, tail_drop=0.0,
            bumper="silver", beacon="amber")
    return car_models("pickup", "Pickup", c)


# --- city cars ----------------------------------------------------------------------------------

def hatchback_car(colour):
    c = Car(length=3.9, width=1.74, wheelbase=2.45, wheel_radius=0.31, tyre_width=0.21, bottom=0.28,
            paint=colour, belt=0.94, bonnet=0.86, boot=0.94, roof=1.46, ws=0.55, rf=0.0, rr=-1.4, rw=-1.6,
            sides=[("glass", -0.45), ("glass", -1.15), ("solid", None)], door_front=0.5, door_rear=-0.5,
            pillar="black", rim="silver", nose_drop=0.2, tail_drop=0.0)
    return c


def hatchback(colour):
    return car_models("hatchback_" + colour, "Hatchback", hatchback_car(colour), "hatchback_glass")


def saloon_car(colour):
    c = Car(length=4.55, width=1.8, wheelbase=2.7, paint=colour, belt=0.96, bonnet=0.88, boot=0.94, roof=1.44,
            ws=0.6, rf=0.0, rr=-1.0, rw=-1.45, sides=[("glass", -0.42), ("glass", -1.05), ("solid", None)],
            door_front=0.55, door_rear=-1.1, pillar="black", rim="silver")
    return c


def saloon(colour):
    return car_models("saloon_" + colour, "Saloon", saloon_car(colour), "saloon_glass")


def van_car(colour):
    c = Car(length=5.0, width=1.98, wheelbase=3.1, wheel_radius=0.36, tyre_width=0.25, bottom=0.36,
            front_axle=1.75, paint=colour, belt=1.12, bonnet=1.0, boot=1.12, roof=2.2, ws=1.5, rf=1.0,
            rr=-2.4, rw=-2.46, sides=[("glass", 0.55), ("solid", None)], door_front=1.5, door_rear=0.5,
            pillar=colour, rim="silver", rear_door=True, front_seats_only=True, nose_drop=0.2, tail_drop=0.0)
    return c


def van(colour):
    return car_models("van_" + colour, "Van", van_car(colour), "van_glass")


def taxi_car():
    c = Car(length=4.6, width=1.82, wheelbase=2.72, paint="yellow", belt=0.96, bonnet=0.88, boot=0.94,
            roof=1.45, ws=0.6, rf=0.0, rr=-1.0, rw=-1.45, sides=[("glass", -0.42), ("glass", -1.05),
                                                               ("solid", None)], pillar="black", taxi=True)
    return c


def taxi():
    return car_models("taxi", "Taxi", taxi_car())


# --- mission cars -------------------------------------------------------------------------------

def gang_car():
    c = Car(length=4.4, width=1.88, wheelbase=2.6, wheel_radius=0.34, tyre_width=0.28, bottom=0.24,
            paint="red", door_paint="red", belt=0.88, bonnet=0.8, boot=0.86, roof=1.3, ws=0.35, rf=-0.3, rr=-0.9,
            rw=-1.45, sides=[("glass", -1.0), ("solid", None)], door_front=0.3, door_rear=-1.0,
            pillar="black", roof_paint="black", stripe_band="black", spoiler="black", rim="gold",
            front_seats_only=True, nose_drop=0.22, tail_drop=0.06)
    return car_models("gang_car", "GangCar", c)


def thief_car():
    c = Car(length=4.5, width=1.82, wheelbase=2.68, paint="black", belt=0.96, bonnet=0.87, boot=0.93,
            roof=1.42, ws=0.58, rf=-0.05, rr=-1.0, rw=-1.45, sides=[("glass", -0.45), ("glass", -1.05),
                                                                   ("solid", None)], pillar="black",
            sill="black", rim="darkgrey", bumper="black")
    return car_models("thief_car", "ThiefCar", c)


# --- two and four wheelers ----------------------------------------------------------------------

def _spoked_wheel(name, x, y, z, r, w, rim, hub="silver"):
    p = Part()
    cylinder((x, y, z), (1, 0, 0), r, w, 12, "tyre", part=p)
    for s in (-1, 1):
        cylinder((x + s * (w / 2 + 0.004), y, z), (1, 0, 0), r * 0.6, 0.01, 12, rim, part=p)
        cylinder((x + s * (w / 2 + 0.01), y, z), (1, 0, 0), r * 0.2, 0.01, 6, hub, part=p)
    return Node(name, p, pivot=(x, y, z))


def motorbike():
    body = Part()
    r = 0.31
    zf, zr = 0.72, -0.72
    # Frame, tank, seat, tail.
    beam((0, 0.55, zr + 0.15), (0, 0.78, 0.35), 0.1, 0.08, "charcoal", body)
    beam((0, 0.78, 0.35), (0, 0.95, 0.5), 0.08, 0.08, "charcoal", body)
    box((0, 0.52, -0.05), (0.3, 0.3, 0.5), "darkgrey", body, taper=(0.9, 0.8))  # engine
    box((0, 0.88, 0.2), (0.34, 0.22, 0.5), "darkred", body, taper=(0.7, 0.75), shift=(0, -0.03))  # tank
    box((0, 0.86, -0.32), (0.3, 0.1, 0.55), "black", body, taper=(0.9, 0.9))  # seat
    box((0, 0.82, -0.7), (0.22, 0.12, 0.32), "darkred", body, taper=(0.7, 0.6), shift=(0, -0.06))  # tail
    span((-0.08, 0.78, -0.88), (0.08, 0.82, -0.84), "taillight", body)
    beam((0.12, 0.35, -0.1), (0.14, 0.5, -0.75), 0.07, 0.07, "chrome", body)  # exhaust
    # Forks, bars, headlight.
    for s in (-1, 1):
        beam((s * 0.08, r, zf), (s * 0.08, 0.98, 0.5), 0.04, 0.04, "chrome", body)
        beam((s * 0.06, 0.42, zr), (s * 0.1, 0.7, -0.35), 0.04, 0.04, "charcoal", body)
    beam((-0.36, 1.08, 0.45), (0.36, 1.08, 0.45), 0.04, 0.04, "black", body)
    beam((-0.08, 0.98, 0.5), (-0.1, 1.08, 0.46), 0.04, 0.04, "black", body)
    beam((0.08, 0.98, 0.5), (0.1, 1.08, 0.46), 0.04, 0.04, "black", body)
    cylinder((0, 0.92, 0.6), (0, 0, 1), 0.09, 0.08, 8, "chrome", ("chrome", "headlight"), part=body)
    box((0, r + 0.27, zf), (0.14, 0.04, 0.5), "darkred", body)  # mudguard
    nodes = [Node("Body", body), _spoked_wheel("Wheel_F", 0, r, zf, r, 0.11, "silver"),
             _spoked_wheel("Wheel_R", 0, r, zr, r, 0.14, "silver")]
    return [Model("motorbike", "Motorbike", nodes)]


def quad_bike():
    body = Part()
    # Chassis, fenders, seat, racks; police blue and white with a small light bar.
    box((0, 0.55, 0), (0.55, 0.3, 1.4), "darkgrey", body, taper=(0.9, 0.95))
    box((0, 0.82, 0.1), (0.62, 0.28, 0.7), "policeblue", body, taper=(0.7, 0.8), shift=(0, 0.03))  # tank cover
    box((0, 0.9, -0.35), (0.42, 0.14, 0.6), "black", body, taper=(0.9, 0.9))  # seat
    for s in (-1, 1):
        for zc in (0.65, -0.65):
            box((s * 0.48, 0.76, zc), (0.42, 0.08, 0.66), "white", body, taper=(0.95, 0.8))
            beam((s * 0.3, 0.74, zc), (s * 0.22, 0.55, zc), 0.05, 0.05, "charcoal", body)
    span((-0.5, 0.84, 0.78), (0.5, 0.87, 1.0), "black", body)  # front rack
    span((-0.5, 0.84, -1.0), (0.5, 0.87, -0.7), "black", body)  # rear rack
    for s in (-1, 1):
        beam((s * 0.45, 0.8, 0.8), (s * 0.45, 0.86, 1.0), 0.03, 0.03, "black", body)
    beam((0, 0.85, 0.38), (0, 1.05, 0.32), 0.05, 0.05, "black", body)
    beam((-0.36, 1.06, 0.32), (0.36, 1.06, 0.32), 0.04, 0.04, "black", body)
    for s in (-1, 1):
        span((s * 0.36 - 0.05, 1.04, 0.3), (s * 0.36 + 0.05, 1.08, 0.34), "charcoal", body)
        span((s * 0.2 - 0.07, 0.76, 1.02), (s * 0.2 + 0.07, 0.82, 1.05), "headlight", body)
    span((-0.28, 0.62, 1.05), (0.28, 0.75, 1.1), "charcoal", body)
    span((-0.1, 0.8, -1.01), (0.1, 0.85, -0.98), "taillight", body)
    base = Part()
    beam((0, 0.87, -0.85), (0, 1.25, -0.85), 0.04, 0.04, "black", base)
    span((-0.22, 1.24, -0.9), (0.22, 1.27, -0.8), "black", base)
    body.extend(base)
    red, blue = Part(), Part()
    box((-0.12, 1.31, -0.85), (0.2, 0.08, 0.09), "sirenred", red)
    box((0.12, 1.31, -0.85), (0.2, 0.08, 0.09), "sirenblue", blue)
    nodes = [Node("Body", body), Node("LightBarRed", red), Node("LightBarBlue", blue)]
    for name, x, z in (("Wheel_FL", -0.5, 0.7), ("Wheel_FR", 0.5, 0.7), ("Wheel_RL", -0.5, -0.7),
                       ("Wheel_RR", 0.5, -0.7)):
        p = Part()
        cylinder((x, 0.3, z), (1, 0, 0), 0.3, 0.28, 10, "tyre", part=p)
        s = 1 if x > 0 else -1
        cylinder((x + s * 0.145, 0.3, z), (1, 0, 0), 0.16, 0.015, 8, "silver", part=p)
        nodes.append(Node(name, p, pivot=(x, 0.3, z)))
    return [Model("quad_bike", "QuadBike", nodes)]


def helicopter():
    body = Part()
    glass = Part()
    # Fuselage: a loft of octagons, nose (+z) to the start of the boom.
    stations = [
        # z, centre y, half width, half height
        (2.35, 1.3, 0.18, 0.2),
        (2.1, 1.32, 0.55, 0.55),
        (1.6, 1.42, 0.82, 0.8),
        (0.8, 1.5, 0.95, 0.9),
        (-0.4, 1.55, 0.95, 0.9),
        (-1.3, 1.65, 0.7, 0.7),
        (-1.9, 1.8, 0.38, 0.4),
    ]

    def octo(z, cy, hw, hh):
        pts = []
        for i in range(8):
            t = 2 * math.pi * (i + 0.5) / 8
            pts.append((hw * math.cos(t), cy + hh * math.sin(t), z))
        return pts

    secs = [octo(*s) for s in reversed(stations)]
    cabin_rear = -0.4

    def paint(i, k, pts):
        c = geom.centroid(pts)
        if k == -1:
            return "navy"
        if k in (0, 1, 2, 3, 7) and cabin_rear < c[2] < 2.1:
            return "GLASS"  # the canopy: moved to the glass file below
        if c[1] < 1.1:
            return "darknavy"
        return "navy"

    shell = loft(secs, paint)
    for pts, sw in shell.faces:
        if sw == "GLASS":
            glass.both_sides(pts, "glasslight")
        else:
            body.faces.append((pts, sw))
    # Inside the canopy: a bulkhead, the floor, two seats, the instrument panel and the sticks.
    bulk = octo(cabin_rear + 0.01, 1.55, 0.93, 0.88)
    body.face(bulk, "interior", inside=(0, 1.55, cabin_rear - 1.0))
    span((-0.85, 0.98, cabin_rear), (0.85, 1.12, 2.0), "interior", body)
    for x in (-0.4, 0.4):
        span((x - 0.24, 1.12, 0.3), (x + 0.24, 1.3, 0.8), "seat", body)
        box((x, 1.6, 0.2), (0.46, 0.7, 0.14), "seat", body, taper=(0.9, 1.0), shift=(0, -0.08))
        beam((x, 1.12, 1.05), (x, 1.5, 1.0), 0.04, 0.04, "black", body)
    box((0, 1.35, 1.75), (1.1, 0.45, 0.35), "charcoal", body, taper=(0.9, 0.6), shift=(0, -0.08))
    span((-0.45, 1.56, 1.62), (0.45, 1.59, 1.8), "black", body)
    # Engine housing and mast.
    box((0, 2.5, -0.3), (1.0, 0.35, 1.8), "navy", body, taper=(0.8, 0.85))
    cylinder((0, 2.75, 0.0), (0, 1, 0), 0.12, 0.3, 8, "charcoal", part=body)
    box((0, 2.45, -1.35), (0.5, 0.3, 0.5), "charcoal", body, taper=(0.7, 0.6))  # exhaust
    # Tail boom, fin, stabiliser.
    cylinder((0, 1.95, -3.6), (0, 0, 1), 0.28, 3.6, 8, "navy", part=body, radius2=0.42)
    box((0, 2.55, -5.3), (0.1, 1.1, 0.7), "navy", body, taper=(1.0, 0.6), shift=(0, -0.2))
    box((0, 1.6, -5.3), (0.1, 0.5, 0.5), "navy", body, taper=(1.0, 1.4))
    span((-0.9, 1.92, -4.9), (0.9, 1.98, -4.5), "navy", body)
    for s in (-1, 1):
        span((s * 0.9 - 0.02, 1.8, -4.9), (s * 0.9 + 0.02, 2.15, -4.5), "white", body)
    span((-0.03, 2.1, -5.1), (0.03, 2.3, -4.95), "sirenred", body)
    # Stripe and POLICE band, door, searchlight, skids.
    for s in (-1, 1):
        span((s * 0.955 - 0.006, 1.2, -1.1), (s * 0.955 + 0.006, 1.42, 0.75), "white", body)
        span((s * 0.955 - 0.008, 1.0, -0.3), (s * 0.955 + 0.008, 2.0, -0.25), "darknavy", body)
        for zc in (0.7, -0.7):
            beam((s * 0.6, 0.75, zc), (s * 1.05, 0.08, zc), 0.08, 0.08, "charcoal", body)
        span((s * 1.05 - 0.05, 0.0, -1.6), (s * 1.05 + 0.05, 0.08, 1.3), "charcoal", body)
        beam((s * 1.05, 0.03, 1.3), (s * 1.05, 0.25, 1.55), 0.1, 0.08, "charcoal", body)
    cylinder((0.0, 0.7, 1.2), (0, 0, 1), 0.12, 0.25, 8, "charcoal", ("charcoal", "headlight"), part=body)
    span((-0.12, 2.0, 2.0), (0.12, 2.05, 2.1), "sirenblue", body)
    # Main rotor: hub and four blades, as one node turning about the mast.
    rotor = Part()
    cylinder((0, 2.98, 0), (0, 1, 0), 0.22, 0.16, 8, "charcoal", part=rotor)
    for a in (0, 90, 180, 270):
        d = geom.rot_y((0, 0, 1), a)
        side = geom.rot_y((1, 0, 0), a)
        tip = geom.mul(d, 5.5)
        root_ = geom.mul(d, 0.2)
        w = geom.mul(side, 0.16)
        pts = [geom.add((root_[0], 3.0, root_[2]), geom.mul(w, -1)), geom.add((root_[0], 3.0, root_[2]), w),
               geom.add((tip[0], 3.0, tip[2]), w), geom.add((tip[0], 3.0, tip[2]), geom.mul(w, -1))]
        slab(pts, (0, 1, 0), 0.04, "black", rotor)
        tipband = [geom.add(p, (0, 0, 0)) for p in pts[2:]]
        mid = [geom.add(geom.mul(d, 5.1), geom.mul(w, -1)), geom.add(geom.mul(d, 5.1), w)]
        slab([(mid[0][0], 3.0, mid[0][2]), (mid[1][0], 3.0, mid[1][2]), tipband[0], tipband[1]], (0, 1, 0), 0.05,
             "yellow", rotor)
    # Tail rotor on the right of the fin, turning about the x axis.
    tail = Part()
    hub = (0.14, 2.35, -5.35)
    cylinder(hub, (1, 0, 0), 0.07, 0.1, 6, "charcoal", part=tail)
    for a in (0, 180):
        d = geom.rot_x((0, 1, 0), a)
        pts = [(0.17, hub[1] + d[1] * 0.05 - 0.0, hub[2] - 0.07), (0.17, hub[1] + d[1] * 0.05, hub[2] + 0.07),
               (0.17, hub[1] + d[1] * 0.85, hub[2] + 0.05), (0.17, hub[1] + d[1] * 0.85, hub[2] - 0.05)]
        slab(pts, (1, 0, 0), 0.025, "black", tail)
    nodes = [Node("Body", body), Node("MainRotor", rotor, pivot=(0, 3.0, 0)),
             Node("TailRotor", tail, pivot=hub)]
    return [Model("helicopter", "Helicopter", nodes), Model("helicopter_glass", "HelicopterGlass",
                                                            [Node("Glass", glass)])]


TRAFFIC_COLOURS = {
    "hatchback": ["red", "blue", "yellow", "white"],
    "saloon": ["silver", "darkgreen", "blue", "white"],
    "van": ["white", "blue"],
}


def all_models():
    out = []
    for fn in (police_sedan, police_suv, interceptor, muscle_car, pickup, taxi, gang_car, thief_car, motorbike,
               quad_bike, helicopter):
        out += fn()
    for kind, make in (("hatchback", hatchback), ("saloon", saloon), ("van", van)):
        for i, colour in enumerate(TRAFFIC_COLOURS[kind]):
            models = make(colour)
            out += models if i == 0 else models[:1]  # one glass file per body shape
    out += lod_models()
    return out


def lod_models():
    """The far versions of the traffic: each city car's colour, and the taxi."""
    out = []
    for kind, make, root in (("hatchback", hatchback_car, "HatchbackLod"), ("saloon", saloon_car, "SaloonLod"),
                             ("van", van_car, "VanLod")):
        for colour in TRAFFIC_COLOURS[kind]:
            out.append(car_lod(kind + "_" + colour + "_lod", root, make(colour)))
    out.append(car_lod("taxi_lod", "TaxiLod", taxi_car()))
    return out
