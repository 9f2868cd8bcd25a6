"""Low-poly solids in model space: metres, +Y up, +Z the model's front, +X its right (the game's
frame; see lib/blend.py for how it is written into the glTF file).

A Part is a bag of flat faces, each painted with one palette swatch. Every builder here makes a
convex solid (or a loft of convex sections), and orients each face outwards against a point inside
the solid, so no face comes out inside-out whatever order the corners were listed in.
"""

import math


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def norm(a):
    n = length(a)
    return mul(a, 1.0 / n) if n > 1e-12 else (0.0, 1.0, 0.0)


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def centroid(pts):
    n = float(len(pts))
    return (sum(p[0] for p in pts) / n, sum(p[1] for p in pts) / n, sum(p[2] for p in pts) / n)


def newell(pts):
    """Area-weighted normal of a polygon (corners counter-clockwise seen from its front)."""
    nx = ny = nz = 0.0
    for i, a in enumerate(pts):
        b = pts[(i + 1) % len(pts)]
        nx += (a[1] - b[1]) * (a[2] + b[2])
        ny += (a[2] - b[2]) * (a[0] + b[0])
        nz += (a[0] - b[0]) * (a[1] + b[1])
    return (nx, ny, nz)


def rot_x(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_y(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rot_z(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


class Part:
    def __init__(self):
        self.faces = []  # [(corners, swatch)]

    def face(self, pts, swatch, inside=None):
        """Adds a flat face; with `inside` given, turns it to face away from that point."""
        pts = [tuple(float(c) for c in p) for p in pts]
        n = newell(pts)
        if length(n) < 1e-10:
            return
        if inside is not None and dot(n, sub(centroid(pts), inside)) < 0.0:
            pts.reverse()
        self.faces.append((pts, swatch))

    def both_sides(self, pts, swatch):
        """A thin sheet seen from either side (glass, blades)."""
        pts = [tuple(p) for p in pts]
        self.faces.append((pts, swatch))
        self.faces.append((list(reversed(pts)), swatch))

    def extend(self, other):
        self.faces.extend(other.faces)
        return self

    def transformed(self, fn):
        """A copy with every corner passed through fn (a rigid motion or a mirror)."""
        out = Part()
        for pts, sw in self.faces:
            q = [fn(p) for p in pts]
            # A mirror turns faces inside out: put the winding back.
            a, b, c = q[0], q[1], q[2]
            pa, pb, pc = pts[0], pts[1], pts[2]
            before = cross(sub(pb, pa), sub(pc, pa))
            after = cross(sub(b, a), sub(c, a))
            mapped = sub(fn(add(pa, before)), fn(pa))
            if dot(after, mapped) < 0:
                q.reverse()
            out.faces.append((q, sw))
        return out

    def moved(self, offset):
        return self.transformed(lambda p: add(p, offset))

    def mirrored_x(self):
        return self.transformed(lambda p: (-p[0], p[1], p[2]))

    def bounds(self):
        pts = [p for f, _ in self.faces for p in f]
        lo = tuple(min(p[i] for p in pts) for i in range(3))
        hi = tuple(max(p[i] for p in pts) for i in range(3))
        return lo, hi

    def triangles(self):
        return sum(len(f) - 2 for f, _ in self.faces)


def _swatch_for(colors, key, default):
    if isinstance(colors, str):
        return colors
    return colors.get(key, colors.get("all", default))


def hexa(corners, colors, part=None):
    """A six-sided solid from eight corners: bottom four then top four, each ring in the same order.

    `colors` is a swatch, or a dict with keys "top", "bottom", "front" (+z), "back", "right" (+x),
    "left" and "all".
    """
    part = part or Part()
    b = corners[:4]
    t = corners[4:]
    c = centroid(corners)
    faces = [
        ([b[0], b[1], b[2], b[3]], "bottom"),
        ([t[0], t[1], t[2], t[3]], "top"),
    ]
    for i in range(4):
        j = (i + 1) % 4
        faces.append(([b[i], b[j], t[j], t[i]], None))
    for pts, key in faces:
        if key is None:
            n = newell(pts)
            if dot(n, sub(centroid(pts), c)) < 0:
                n = mul(n, -1)
            ax = max(range(3), key=lambda k: abs(n[k]))
            key = {0: ("right", "left"), 1: ("top", "bottom"), 2: ("front", "back")}[ax][0 if n[ax] > 0 else 1]
        part.face(pts, _swatch_for(colors, key, "grey"), inside=c)
    return part


def box(center, size, colors, part=None, taper=(1.0, 1.0), shift=(0.0, 0.0)):
    """An axis-aligned box; `taper` scales the top face in x and z, `shift` slides it in x and z."""
    cx, cy, cz = center
    hx, hy, hz = size[0] / 2.0, size[1] / 2.0, size[2] / 2.0
    tx, tz = hx * taper[0], hz * taper[1]
    sx, sz = shift
    corners = [
        (cx - hx, cy - hy, cz - hz), (cx + hx, cy - hy, cz - hz), (cx + hx, cy - hy, cz + hz), (cx - hx, cy - hy, cz + hz),
        (cx - tx + sx, cy + hy, cz - tz + sz), (cx + tx + sx, cy + hy, cz - tz + sz),
        (cx + tx + sx, cy + hy, cz + tz + sz), (cx - tx + sx, cy + hy, cz + tz + sz),
    ]
    return hexa(corners, colors, part)


def span(lo, hi, colors, part=None):
    """An axis-aligned box between two corners."""
    c = tuple((a + b) / 2.0 for a, b in zip(lo, hi))
    s = tuple(abs(b - a) for a, b in zip(lo, hi))
    return box(c, s, colors, part)


def beam(a, b, width, depth, colors, part=None, up=(0.0, 1.0, 0.0)):
    """A square-section bar from point a to point b."""
    part = part or Part()
    d = norm(sub(b, a))
    side = cross(d, up)
    if length(side) < 1e-6:
        side = cross(d, (1.0, 0.0, 0.0))
    side = norm(side)
    up2 = norm(cross(side, d))
    hw, hd = width / 2.0, depth / 2.0
    ring = [add(mul(side, -hw), mul(up2, -hd)), add(mul(side, hw), mul(up2, -hd)),
            add(mul(side, hw), mul(up2, hd)), add(mul(side, -hw), mul(up2, hd))]
    corners = [add(a, r) for r in ring] + [add(b, r) for r in ring]
    return hexa(corners, colors, part)


def _axis_frame(axis):
    axis = norm(axis)
    ref = (0.0, 1.0, 0.0) if abs(axis[1]) < 0.9 else (1.0, 0.0, 0.0)
    u = norm(cross(axis, ref))
    v = norm(cross(axis, u))
    return axis, u, v


def cylinder(center, axis, radius, length_, segments, side, caps=None, part=None, radius2=None, rotate=0.0):
    """A prism of `segments` sides around `axis` through `center`; radius2 makes it a frustum
    (0 makes a cone). `caps` is the swatch of both ends (or a pair: start, end)."""
    part = part or Part()
    axis, u, v = _axis_frame(axis)
    r2 = radius if radius2 is None else radius2
    h = length_ / 2.0
    a0 = add(center, mul(axis, -h))
    a1 = add(center, mul(axis, h))
    ring0, ring1 = [], []
    for i in range(segments):
        t = 2.0 * math.pi * (i + 0.5 + rotate) / segments
        d = add(mul(u, math.cos(t)), mul(v, math.sin(t)))
        ring0.append(add(a0, mul(d, radius)))
        ring1.append(add(a1, mul(d, r2)))
    if caps is None:
        caps = side
    c0, c1 = (caps, caps) if isinstance(caps, str) else caps
    for i in range(segments):
        j = (i + 1) % segments
        if r2 < 1e-6:
            part.face([ring0[i], ring0[j], a1], side, inside=center)
        else:
            part.face([ring0[i], ring0[j], ring1[j], ring1[i]], side, inside=center)
    part.face(ring0, c0, inside=center)
    if r2 >= 1e-6:
        part.face(ring1, c1, inside=center)
    return part


def sphere(center, radius, swatch, part=None, rings=4, segments=8, scale=(1.0, 1.0, 1.0), jitter=None,
           bottom=None):
    """A low-poly ball (latitude rings); `jitter(i, j)` may nudge each corner's radius."""
    part = part or Part()
    grid = []
    for i in range(rings + 1):
        phi = math.pi * i / rings
        row = []
        for j in range(segments):
            th = 2.0 * math.pi * (j + 0.5 * (i % 2)) / segments
            r = radius * (jitter(i, j) if jitter and 0 < i < rings else 1.0)
            p = (math.sin(phi) * math.cos(th) * r, math.cos(phi) * r, math.sin(phi) * math.sin(th) * r)
            row.append(add(center, (p[0] * scale[0], p[1] * scale[1], p[2] * scale[2])))
        grid.append(row)
    for i in range(rings):
        for j in range(segments):
            k = (j + 1) % segments
            sw = bottom if bottom and i >= rings - 1 else swatch
            a, b, c, d = grid[i][j], grid[i][k], grid[i + 1][k], grid[i + 1][j]
            if i == 0:
                part.face([a, c, d], sw, inside=center)
            elif i == rings - 1:
                part.face([a, b, c], sw, inside=center)
            else:
                part.face([a, b, c], sw, inside=center)
                part.face([a, c, d], sw, inside=center)
    return part


def loft(sections, color_fn, part=None, caps=("all", "all")):
    """Joins cross-sections of equal corner count (each a list of 3D corners, convex, ordered the
    same way round) into a closed solid. color_fn(i, k, corners) paints the band between section i
    and i+1 at edge k; caps are painted color_fn(-1, -1, ...) / color_fn(len, -1, ...)."""
    part = part or Part()
    mids = [centroid(s) for s in sections]
    n = len(sections[0])
    for i in range(len(sections) - 1):
        inside = lerp(mids[i], mids[i + 1], 0.5)
        a, b = sections[i], sections[i + 1]
        for k in range(n):
            m = (k + 1) % n
            pts = [a[k], a[m], b[m], b[k]]
            # Collapse repeated corners (a section that closes to a point or an edge).
            q = []
            for p in pts:
                if not q or length(sub(p, q[-1])) > 1e-7:
                    q.append(p)
            if len(q) > 1 and length(sub(q[0], q[-1])) < 1e-7:
                q.pop()
            if len(q) >= 3:
                part.face(q, color_fn(i, k, q), inside=inside)
    first_in = lerp(mids[0], mids[1], 0.5)
    last_in = lerp(mids[-1], mids[-2], 0.5)
    if caps[0]:
        part.face(list(sections[0]), color_fn(-1, -1, sections[0]), inside=first_in)
    if caps[1]:
        part.face(list(sections[-1]), color_fn(len(sections), -1, sections[-1]), inside=last_in)
    return part


def slab(poly, normal, thickness, swatch, part=None, edge=None):
    """A flat polygon (convex, in one plane) thickened along `normal` (half each way)."""
    part = part or Part()
    nrm = norm(normal)
    off = mul(nrm, thickness / 2.0)
    top = [add(p, off) for p in poly]
    bot = [sub(p, off) for p in poly]
    c = centroid(poly)
    part.face(top, swatch, inside=c)
    part.face(bot, swatch, inside=c)
    for i in range(len(poly)):
        j = (i + 1) % len(poly)
        part.face([bot[i], bot[j], top[j], top[i]], edge or swatch, inside=c)
    return part


def clip_poly_2d(poly, axis, value, keep_above):
    """Sutherland-Hodgman: the part of a convex 2D polygon on one side of coordinate `axis` = value."""
    out = []
    for i, a in enumerate(poly):
        b = poly[(i + 1) % len(poly)]
        ina = (a[axis] >= value) if keep_above else (a[axis] <= value)
        inb = (b[axis] >= value) if keep_above else (b[axis] <= value)
        if ina:
            out.append(a)
        if ina != inb:
            t = (value - a[axis]) / (b[axis] - a[axis])
            out.append(tuple(a[k] + (b[k] - a[k]) * t for k in range(len(a))))
    return out
