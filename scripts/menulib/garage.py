"""The main menu's 3D stage: a night-time police garage with a lit turntable podium, the five
vehicles the garage screen browses, the camera and sun that show them, and the festive close-up
the daily reward screen shows behind its panel.

Everything is built from the renderer's flat-shaded primitives. The showroom never moves, so its
parts are static and merge into one batch; the vehicles turn, so they are drawn as moving parts
(only the one on show is active). Units are metres; +z is a vehicle's front, +x its right side.

Run it to write a preview scene (the stage only, named "Stage") and a screenshot scenario:

    python3 scripts/menulib/garage.py /tmp/stage
    siren-city --scenes /tmp/stage --scene Stage --scenario /tmp/stage/shot.scn --screenshots /tmp/stage/shots
"""
import json
import os
import sys

if __package__ in (None, ""):
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from menulib.ui import BLUE, GOLD, NAVY, RED, comp, obj  # noqa: E402
else:
    from .ui import BLUE, GOLD, NAVY, RED, comp, obj

VEHICLE_NAMES = ["PATROL SEDAN", "HIGHWAY SUV", "INTERCEPTOR", "STREET MUSCLE", "K-9 PICKUP"]

# Body paint of the five garage cars, in the order the gameplay scene gives them.
BODY_COLOURS = ["#f2f2f2", "#1d3f8a", "#202020", "#b01818", "#2a6e3a"]

PODIUM_TOP = 0.42          # height of the turntable's surface: the vehicles stand on it
PODIUM_DIAMETER = 6.4
SPIN_SPEED = 25.0          # degrees a second while the garage screen shows the vehicle
SHOW_YAW = 215.0           # resting angle: front three-quarter view towards the camera
REWARD_ORIGIN = (0.0, 0.0, -400.0)  # far behind the garage camera, so only the reward camera sees it

# ---------------------------------------------------------------- shared colours

GLASS = "#1a2636d8"        # tinted windows: see-through, dark blue-grey
TYRE = "#16171b"
RIM = "#b9bec8"
HUB = "#3a3e46"
TRIM = "#1c1e24"           # bumpers, grilles, push bars
CHROME = "#d8dce4"
INTERIOR = "#262a33"
HEAD = "#fff4d6"
TAIL = "#ff2a1a"
SIREN_RED = "#ff1a1a"
SIREN_BLUE = "#1a4dff"
WHITE_PAINT = "#f4f5f8"
POLICE_BLUE = "#1d47b8"


def hexrgb(c):
    return [int(c[i:i + 2], 16) for i in (1, 3, 5)]


def shade(c, k):
    """A colour scaled by k (0..1 darker), alpha dropped."""
    return "#%02x%02x%02x" % tuple(max(0, min(255, round(v * k))) for v in hexrgb(c))


# ---------------------------------------------------------------- parts


def part(name, shape, size, colour, pos, rot=None, glow=None, static=False, segments=None):
    """One primitive on an object of its own. `glow` makes it emissive in that colour.

    Moving boxes and round parts use the shape's unit mesh scaled by their object: the renderer
    draws every instance of one mesh in a single call, so a whole vehicle takes a handful of draws.
    (Scaling keeps a box's or an upright cylinder's face normals right; a wedge's slope it would
    tilt, so wedges keep their own size.)"""
    size = [round(v, 4) for v in size]
    scale = None
    if not static and (shape == "box" or (shape == "cylinder" and size[0] == size[2])):
        mr = comp("MeshRenderer", shape=shape, color=colour)
        scale = size
    else:
        mr = comp("MeshRenderer", shape=shape, size=size, color=colour)
    if segments:
        mr["segments"] = segments
    if glow:
        mr["emissive"] = glow
        mr["emissiveOn"] = True
    if static:
        mr["isStatic"] = True
    else:
        mr["castShadow"] = False  # no collider under them for blob shadows: each car carries a contact shadow
    o = obj(name, [mr], position=[round(v, 4) for v in pos])
    if rot:
        o["rotation"] = list(rot)
    if scale:
        o["scale"] = list(scale)
    return o


class Build:
    """Collects the parts of one model; `pair` mirrors a part to both sides (x and -x)."""

    def __init__(self, static=False):
        self.parts = []
        self.static = static

    def add(self, name, shape, size, colour, pos, **kw):
        kw.setdefault("static", self.static)
        self.parts.append(part(name, shape, size, colour, pos, **kw))

    def box(self, name, size, colour, pos, **kw):
        self.add(name, "box", size, colour, pos, **kw)

    def pair(self, name, shape, size, colour, pos, rot=None, **kw):
        x, y, z = pos
        for side, sx in (("L", -1), ("R", 1)):
            r = None
            if rot:
                r = [rot[0], rot[1] * sx, rot[2] * sx]
            self.add(name + side, shape, size, colour, (sx * x, y, z), rot=r, **kw)

    def pair_box(self, name, size, colour, pos, **kw):
        self.pair(name, "box", size, colour, pos, **kw)


# ---------------------------------------------------------------- vehicle pieces


def wheels(b, diameter, width, track, front_z, rear_z, rim=RIM, body_width=None):
    """Four wheels on their side: tyre, rim and hub, the rim standing proud of the tyre; with
    `body_width`, a dark wheel arch on the flanks above each axle."""
    y = diameter / 2
    if body_width:
        for name, z in (("ArchF", front_z), ("ArchR", rear_z)):
            b.box(name, [body_width + 0.012, diameter * 0.62, diameter * 1.14], "#0e0f12", [0, y + 0.06, z])
    ws = []
    for name, x, z in (("WheelFL", -track, front_z), ("WheelFR", track, front_z),
                       ("WheelRL", -track, rear_z), ("WheelRR", track, rear_z)):
        side = -1 if x < 0 else 1
        ws.append(obj(name, [], [
            part("Tyre", "cylinder", [diameter, width, diameter], TYRE, [0, 0, 0], rot=[0, 0, 90], segments=14),
            part("Rim", "cylinder", [diameter * 0.62, 0.04, diameter * 0.62], rim,
                 [side * (width / 2 + 0.005), 0, 0], rot=[0, 0, 90], segments=10),
            part("Hub", "cylinder", [diameter * 0.2, 0.05, diameter * 0.2], HUB,
                 [side * (width / 2 + 0.02), 0, 0], rot=[0, 0, 90], segments=8),
        ], position=[x, y, z]))
    b.parts.append(obj("Wheels", [], ws))


def contact_shadow(b, width, length):
    """Two dark plates under the car on the podium's top: a soft-edged shadow that turns with it."""
    top = PODIUM_TOP_COLOUR
    b.box("ShadowOuter", [width + 0.3, 0.004, length + 0.3], shade(top, 0.78), [0, 0.003, 0])
    b.box("ShadowInner", [width - 0.05, 0.004, length - 0.05], shade(top, 0.5), [0, 0.006, 0])


def light_bar(b, y, z, width=1.2, depth=0.3, height=0.12, slim=False):
    """A roof light bar: black base, red half on the left, blue half on the right, both lit."""
    base_h = 0.04 if slim else 0.06
    b.box("LightBarBase", [width, base_h, depth], TRIM, [0, y + base_h / 2, z])
    half = width / 2 - 0.04
    lamp_y = y + base_h + height / 2
    b.box("LightBarRed", [half, height, depth - 0.04], SIREN_RED, [-half / 2 - 0.02, lamp_y, z], glow=SIREN_RED)
    b.box("LightBarBlue", [half, height, depth - 0.04], SIREN_BLUE, [half / 2 + 0.02, lamp_y, z], glow=SIREN_BLUE)
    if not slim:
        b.box("LightBarCentre", [0.08, height * 0.7, depth - 0.06], WHITE_PAINT, [0, lamp_y, z], glow="#ffffff")


def lamps(b, x, y, front_z, rear_z, head_size=(0.34, 0.12), tail_size=(0.34, 0.12)):
    b.pair_box("HeadLight", [head_size[0], head_size[1], 0.04], HEAD, (x, y, front_z), glow=HEAD)
    b.pair_box("TailLight", [tail_size[0], tail_size[1], 0.04], TAIL, (x, y, rear_z), glow=TAIL)


def cabin(b, width, bottom, height, front, rear, screen_rake, rear_rake, roof_colour, roof_inset=0.04):
    """Glasshouse from `rear` to `front` (z): a glass box with a sloped windscreen ahead of it and
    (when rear_rake > 0) a sloped rear window behind it, a roof in the body colour and pillars."""
    y = bottom + height / 2
    box_front, box_rear = front - screen_rake, rear + rear_rake
    length = box_front - box_rear
    mid = (box_front + box_rear) / 2
    b.box("Glass", [width, height, length], GLASS, [0, y, mid])
    b.add("Windscreen", "wedge", [width, height, screen_rake], GLASS, [0, y, box_front + screen_rake / 2])
    if rear_rake > 0:
        b.add("RearWindow", "wedge", [width, height, rear_rake], GLASS, [0, y, box_rear - rear_rake / 2],
              rot=[0, 180, 0])
    b.box("Roof", [width - roof_inset, 0.07, length + 0.02], roof_colour, [0, bottom + height + 0.03, mid])
    # Pillars: a slim band of paint through the glass at the middle and the back.
    b.box("PillarB", [width + 0.02, height, 0.09], roof_colour, [0, y, mid + length * 0.08])
    if rear_rake <= 0:
        b.box("PillarC", [width + 0.02, height, 0.12], roof_colour, [0, y, box_rear + 0.06])
    # Inside: dark floor and seat backs, seen through the tint.
    b.box("Interior", [width - 0.1, 0.06, length + screen_rake * 0.5], INTERIOR, [0, bottom + 0.03, mid])
    b.pair_box("Seat", [width * 0.3, height * 0.75, 0.14], "#30343e", (width * 0.22, bottom + height * 0.375,
                                                                          mid - length * 0.12))
    b.box("Dash", [width - 0.12, 0.14, 0.3], "#202329", [0, bottom + 0.07, box_front - 0.05])


def mirrors(b, width, y, z, colour):
    b.pair_box("Mirror", [0.2, 0.11, 0.1], colour, (width / 2 + 0.1, y, z))
    b.pair_box("MirrorArm", [0.12, 0.04, 0.05], TRIM, (width / 2 + 0.03, y - 0.03, z + 0.01))


def push_bar(b, y, z, width=0.9, height=0.42):
    b.pair_box("PushBarPost", [0.06, height, 0.06], TRIM, (width / 2 - 0.05, y, z))
    b.box("PushBarTop", [width, 0.06, 0.06], TRIM, [0, y + height / 2 - 0.06, z])
    b.box("PushBarLow", [width, 0.06, 0.06], TRIM, [0, y - height / 4, z])


def vehicle(index, b):
    """A display model's root: stands on the podium at its show angle, turned by a turntable the
    garage screen switches on; only the first is shown at the start."""
    return obj("Vehicle%d" % index, [comp("Spinner", enabled=False, axis=[0, 1, 0], degreesPerSecond=SPIN_SPEED)],
               b.parts, active=index == 0, position=[0, PODIUM_TOP, 0], rotation=[0, SHOW_YAW, 0])


# ---------------------------------------------------------------- the five vehicles


def patrol_sedan():
    """White four-door saloon, blue doors with a gold badge, full light bar, push bar."""
    body = BODY_COLOURS[0]
    b = Build()
    w, l = 1.8, 4.5
    contact_shadow(b, w, l)
    b.box("Body", [w, 0.52, l], body, [0, 0.61, 0])
    b.box("Sill", [w + 0.02, 0.12, l - 1.9], TRIM, [0, 0.36, 0])
    b.box("Doors", [w + 0.02, 0.34, 2.0], POLICE_BLUE, [0, 0.63, -0.2])
    b.pair("Badge", "cylinder", [0.26, 0.02, 0.26], GOLD, (w / 2 + 0.015, 0.64, 0.22), rot=[0, 0, 90], segments=10)
    b.box("Bonnet", [w - 0.06, 0.05, 1.3], body, [0, 0.895, 1.45])
    b.box("BumperF", [w + 0.04, 0.2, 0.16], TRIM, [0, 0.44, l / 2 + 0.04])
    b.box("BumperR", [w + 0.04, 0.2, 0.16], TRIM, [0, 0.44, -l / 2 - 0.04])
    b.box("Grille", [0.7, 0.12, 0.03], TRIM, [0, 0.72, l / 2 + 0.01])
    lamps(b, 0.62, 0.73, l / 2 + 0.01, -l / 2 - 0.01)
    cabin(b, 1.56, 0.87, 0.46, 0.95, -1.35, 0.6, 0.45, body)
    light_bar(b, 1.41, -0.25)
    mirrors(b, w, 1.0, 0.7, body)
    push_bar(b, 0.6, l / 2 + 0.17)
    wheels(b, 0.68, 0.26, 0.79, 1.38, -1.38, body_width=w)
    return vehicle(0, b)


def highway_suv():
    """Dark blue, tall and boxy: flat roof with rails, white flank stripe, spare wheel on the tail."""
    body = BODY_COLOURS[1]
    b = Build()
    w, l = 1.95, 4.8
    contact_shadow(b, w, l)
    b.box("Body", [w, 0.72, l], body, [0, 0.77, 0])
    b.box("Cladding", [w + 0.03, 0.2, l + 0.02], "#23262e", [0, 0.48, 0])
    b.box("Stripe", [w + 0.02, 0.12, l - 0.3], WHITE_PAINT, [0, 0.9, -0.05])
    b.box("BumperF", [w + 0.04, 0.26, 0.18], TRIM, [0, 0.5, l / 2 + 0.05])
    b.box("BumperR", [w + 0.04, 0.26, 0.18], TRIM, [0, 0.5, -l / 2 - 0.05])
    b.box("Grille", [1.0, 0.22, 0.03], TRIM, [0, 0.9, l / 2 + 0.01])
    lamps(b, 0.74, 0.95, l / 2 + 0.01, -l / 2 - 0.01, head_size=(0.3, 0.16), tail_size=(0.16, 0.34))
    cabin(b, 1.82, 1.13, 0.56, 1.45, -2.34, 0.5, 0.0, body)
    b.pair_box("RoofRail", [0.05, 0.06, 2.8], "#2a2d35", (0.8, 1.8, -0.45))
    light_bar(b, 1.76, 0.1, width=1.4)
    mirrors(b, w, 1.28, 1.05, body)
    push_bar(b, 0.72, l / 2 + 0.19, width=1.1, height=0.55)
    b.add("Spare", "cylinder", [0.74, 0.26, 0.74], TYRE, [0, 1.05, -l / 2 - 0.14], rot=[90, 0, 0], segments=14)
    b.add("SpareCover", "cylinder", [0.5, 0.04, 0.5], body, [0, 1.05, -l / 2 - 0.28], rot=[90, 0, 0], segments=12)
    wheels(b, 0.8, 0.3, 0.84, 1.52, -1.52, body_width=w)
    return vehicle(1, b)


def interceptor():
    """Black, low and raked: sloping nose, fastback, slim light bar, blue-red grille strobes."""
    body = BODY_COLOURS[2]
    b = Build()
    w, l = 1.9, 4.7
    contact_shadow(b, w, l)
    b.box("Body", [w, 0.44, l], body, [0, 0.54, 0])
    b.add("Nose", "wedge", [w - 0.04, 0.16, 1.6], body, [0, 0.84, 1.5])
    b.box("Sill", [w + 0.02, 0.1, l - 1.9], "#0c0c0e", [0, 0.36, 0])
    b.box("Stripe", [w + 0.02, 0.07, l - 0.6], "#c9ced8", [0, 0.6, -0.1])
    b.box("BumperF", [w + 0.02, 0.16, 0.14], "#101012", [0, 0.4, l / 2 + 0.03])
    b.box("BumperR", [w + 0.02, 0.16, 0.14], "#101012", [0, 0.4, -l / 2 - 0.03])
    b.box("Grille", [0.8, 0.1, 0.03], "#0a0a0c", [0, 0.62, l / 2 + 0.01])
    b.box("StrobeRed", [0.22, 0.05, 0.03], SIREN_RED, [-0.22, 0.62, l / 2 + 0.03], glow=SIREN_RED)
    b.box("StrobeBlue", [0.22, 0.05, 0.03], SIREN_BLUE, [0.22, 0.62, l / 2 + 0.03], glow=SIREN_BLUE)
    b.pair_box("HeadLight", [0.4, 0.07, 0.04], HEAD, (0.6, 0.68, l / 2 + 0.01), glow=HEAD)
    b.box("TailLight", [w - 0.2, 0.07, 0.04], TAIL, [0, 0.68, -l / 2 - 0.01], glow=TAIL)
    cabin(b, 1.6, 0.76, 0.4, 0.75, -1.85, 0.85, 0.8, body)
    b.box("Beltline", [1.63, 0.035, 1.75], "#9aa2b0", [0, 0.78, -0.5])
    light_bar(b, 1.19, -0.45, width=1.0, depth=0.22, height=0.07, slim=True)
    b.box("Spoiler", [w - 0.2, 0.04, 0.22], body, [0, 0.8, -l / 2 + 0.15])
    mirrors(b, w, 0.92, 0.55, body)
    wheels(b, 0.7, 0.3, 0.81, 1.42, -1.42, rim="#6d7380", body_width=w)
    return vehicle(2, b)


def street_muscle():
    """Red, long bonnet with a scoop, short fastback cabin set back, white twin stripes, rear wing."""
    body = BODY_COLOURS[3]
    b = Build()
    w, l = 1.9, 4.8
    contact_shadow(b, w, l)
    b.box("Body", [w, 0.54, l], body, [0, 0.63, 0])
    b.box("Sill", [w + 0.02, 0.1, l - 2.0], TRIM, [0, 0.4, 0])
    top = 0.9
    b.box("Scoop", [0.62, 0.1, 0.8], "#141416", [0, top + 0.05, 1.35])
    b.box("ScoopMouth", [0.5, 0.06, 0.02], "#050506", [0, top + 0.06, 1.76])
    b.box("BumperF", [w + 0.04, 0.14, 0.12], CHROME, [0, 0.42, l / 2 + 0.03])
    b.box("BumperR", [w + 0.04, 0.14, 0.12], CHROME, [0, 0.42, -l / 2 - 0.03])
    b.box("Grille", [1.1, 0.18, 0.03], "#0c0c0e", [0, 0.7, l / 2 + 0.01])
    # Unmarked: strobes hidden in the grille and a dash light behind the windscreen.
    b.box("StrobeRed", [0.16, 0.05, 0.03], SIREN_RED, [-0.36, 0.66, l / 2 + 0.025], glow=SIREN_RED)
    b.box("StrobeBlue", [0.16, 0.05, 0.03], SIREN_BLUE, [0.36, 0.66, l / 2 + 0.025], glow=SIREN_BLUE)
    b.box("DashRed", [0.28, 0.06, 0.08], SIREN_RED, [-0.16, 0.94, -0.48], glow=SIREN_RED)
    b.box("DashBlue", [0.28, 0.06, 0.08], SIREN_BLUE, [0.16, 0.94, -0.48], glow=SIREN_BLUE)
    b.pair("HeadLight", "cylinder", [0.2, 0.04, 0.2], HEAD, (0.7, 0.7, l / 2 + 0.02), rot=[90, 0, 0], glow=HEAD,
           segments=10)
    lamps_rear = [w - 0.5, 0.1, 0.04]
    b.box("TailLight", lamps_rear, TAIL, [0, 0.76, -l / 2 - 0.01], glow=TAIL)
    cabin(b, 1.6, top, 0.4, -0.05, -1.65, 0.55, 0.7, body)
    # Twin racing stripes over bonnet, roof and boot lid.
    stripe = WHITE_PAINT
    for side, sx in (("L", -1), ("R", 1)):
        x = sx * 0.2
        b.box("StripeBonnet" + side, [0.2, 0.012, 2.3], stripe, [x, top + 0.006, 1.25])
        b.box("StripeRoof" + side, [0.2, 0.012, 0.92], stripe, [x, top + 0.4 + 0.071, -0.85])
        b.box("StripeBoot" + side, [0.2, 0.012, 0.7], stripe, [x, top + 0.006, -2.05])
        b.box("StripeNose" + side, [0.2, 0.4, 0.012], stripe, [x, 0.69, l / 2 + 0.004])
    b.box("Wing", [w - 0.1, 0.05, 0.32], "#141416", [0, 1.2, -l / 2 + 0.22])
    b.pair_box("WingPost", [0.06, 0.26, 0.14], "#141416", (0.6, 1.05, -l / 2 + 0.24))
    b.pair("Exhaust", "cylinder", [0.1, 0.14, 0.1], CHROME, (0.55, 0.38, -l / 2 - 0.08), rot=[90, 0, 0],
           segments=8)
    mirrors(b, w, 0.98, -0.15, body)
    wheels(b, 0.72, 0.32, 0.8, 1.5, -1.45, rim=CHROME, body_width=w)
    return vehicle(3, b)


def k9_pickup():
    """Green double-cab pickup: open load bed with a dog kennel, light bar, push bar."""
    body = BODY_COLOURS[4]
    b = Build()
    w, l = 1.95, 5.3
    contact_shadow(b, w, l)
    b.box("Body", [w, 0.62, l], body, [0, 0.78, 0])
    b.box("Cladding", [w + 0.03, 0.16, l + 0.02], "#23262e", [0, 0.52, 0])
    b.box("Stripe", [w + 0.02, 0.1, l - 0.4], WHITE_PAINT, [0, 0.86, 0])
    top = 1.09
    # Load bed behind the cab: side walls, tailgate and a dark liner.
    bed_front, bed_rear = -0.55, -l / 2
    bed_len = bed_front - bed_rear
    bed_mid = (bed_front + bed_rear) / 2
    b.box("BedLiner", [w - 0.16, 0.02, bed_len - 0.1], "#1b1d22", [0, top + 0.01, bed_mid])
    b.pair_box("BedSide", [0.08, 0.36, bed_len], body, (w / 2 - 0.04, top + 0.18, bed_mid))
    b.box("Tailgate", [w, 0.36, 0.08], body, [0, top + 0.18, bed_rear + 0.04])
    b.box("Kennel", [1.1, 0.6, 0.9], "#5b6170", [0, top + 0.3, bed_mid - 0.15])
    b.box("KennelDoor", [0.5, 0.4, 0.02], "#1a1c22", [0, top + 0.26, bed_mid - 0.15 - 0.46])
    b.box("KennelVent", [1.12, 0.08, 0.5], "#2c303a", [0, top + 0.48, bed_mid - 0.15])
    b.box("BumperF", [w + 0.04, 0.26, 0.18], TRIM, [0, 0.55, l / 2 + 0.05])
    b.box("BumperR", [w + 0.04, 0.2, 0.16], TRIM, [0, 0.52, -l / 2 - 0.05])
    b.box("Grille", [1.1, 0.24, 0.03], TRIM, [0, 0.92, l / 2 + 0.01])
    lamps(b, 0.74, 0.95, l / 2 + 0.01, -l / 2 - 0.01, head_size=(0.3, 0.15), tail_size=(0.14, 0.3))
    cabin(b, 1.82, top, 0.55, 1.2, -0.5, 0.5, 0.0, body)
    light_bar(b, top + 0.62, 0.2, width=1.4)
    mirrors(b, w, 1.3, 0.95, body)
    push_bar(b, 0.78, l / 2 + 0.19, width=1.1, height=0.6)
    wheels(b, 0.82, 0.3, 0.84, 1.7, -1.6, body_width=w)
    return vehicle(4, b)


# ---------------------------------------------------------------- the showroom

PODIUM_TOP_COLOUR = "#3a4458"
FLOOR = "#121a2e"
WALL = "#0f1733"
WALL_PANEL = "#172246"
DOOR = "#1a2750"
STRIP = "#bcd4ff"
ACCENT_RED = "#ff3040"
ACCENT_BLUE = "#3a6cff"


def podium(b):
    """A round turntable: dark plinth, a glowing blue band around it, a lit rim ring on top."""
    d = PODIUM_DIAMETER
    b.add("Plinth", "cylinder", [d, 0.26, d], "#1e2536", [0, 0.13, 0], segments=40)
    b.add("GlowBand", "cylinder", [d + 0.12, 0.07, d + 0.12], "#4a86ff", [0, 0.2, 0], segments=40, glow="#4a86ff")
    b.add("Deck", "cylinder", [d - 0.1, 0.12, d - 0.1], "#252d40", [0, 0.32, 0], segments=40)
    b.add("RimRing", "cylinder", [d - 0.3, 0.02, d - 0.3], "#7fb0ff", [0, PODIUM_TOP - 0.01, 0], segments=40,
          glow="#7fb0ff")
    b.add("Top", "cylinder", [d - 0.6, 0.02, d - 0.6], PODIUM_TOP_COLOUR, [0, PODIUM_TOP - 0.005, 0], segments=40)
    # A faint halo on the floor around the podium.
    b.add("FloorHalo", "cylinder", [d + 2.2, 0.01, d + 2.2], "#1a2a52", [0, 0.005, 0], segments=40)


def garage_walls(b):
    # Floor and back wall; the wall is wide enough for 19.5:9 screens.
    b.box("Floor", [70, 0.1, 40], FLOOR, [0, -0.05, 4])
    b.box("BackWall", [60, 14, 0.4], WALL, [0, 7, 12.2])
    # Three roller doors in the back wall, each under a bright strip lamp.
    for i, x in enumerate((-8.5, 0.0, 8.5)):
        b.box("Door%d" % i, [6.6, 4.8, 0.1], DOOR, [x, 2.4, 11.95])
        for k in range(6):
            b.box("Door%dSlat%d" % (i, k), [6.6, 0.05, 0.04], "#101a3a", [x, 0.5 + 0.75 * k, 11.88])
        b.box("Door%dFrame" % i, [7.0, 0.3, 0.2], WALL_PANEL, [x, 4.95, 11.9])
        b.box("Door%dLamp" % i, [5.6, 0.12, 0.1], STRIP, [x, 5.35, 11.85], glow=STRIP)
    # Pillars between the doors with red and blue accent lights running up them.
    for i, (x, c) in enumerate(((-12.9, ACCENT_BLUE), (-4.25, ACCENT_RED), (4.25, ACCENT_BLUE), (12.9, ACCENT_RED))):
        b.box("Pillar%d" % i, [1.2, 14, 0.6], WALL_PANEL, [x, 7, 11.8])
        b.box("Pillar%dLight" % i, [0.14, 6.5, 0.06], c, [x, 3.45, 11.47], glow=c)
    # Outer bays: darker wall panels with a blue strip at knee height.
    for side, sx in (("L", -1), ("R", 1)):
        b.box("SidePanel" + side, [14, 5.4, 0.1], WALL_PANEL, [sx * 20.6, 2.7, 11.95])
        b.box("SideStrip" + side, [14, 0.1, 0.06], ACCENT_BLUE, [sx * 20.6, 1.1, 11.88], glow=ACCENT_BLUE)
    # High line of light along the whole wall.
    b.box("TopStrip", [60, 0.16, 0.1], "#6f9cff", [0, 7.0, 11.95], glow="#6f9cff")
    # Floor markings: parking bay lines either side of the podium.
    for side, sx in (("L", -1), ("R", 1)):
        for k, x in enumerate((5.6, 9.6, 13.6)):
            b.box("Bay%s%d" % (side, k), [0.14, 0.012, 5.5], "#c9a227", [sx * x, 0.006, 3.5])
        b.box("BayEnd" + side, [8.14, 0.012, 0.14], "#c9a227", [sx * 9.6, 0.006, 6.25])
    # Props in the outer bays: traffic cones and a stack of tyres.
    for i, (x, z) in enumerate(((-6.6, 1.2), (-7.4, 2.6), (7.0, 1.6))):
        b.add("Cone%d" % i, "cone", [0.42, 0.7, 0.42], "#ff6a1a", [x, 0.35, z], segments=10)
        b.add("Cone%dBand" % i, "cylinder", [0.3, 0.1, 0.3], "#f4f4f4", [x, 0.42, z], segments=10)
        b.box("Cone%dBase" % i, [0.5, 0.04, 0.5], "#222222", [x, 0.02, z])
    for k in range(4):
        b.add("Tyre%d" % k, "cylinder", [0.75, 0.26, 0.75], "#15161a", [9.8, 0.13 + 0.27 * k, 6.8], segments=14)
    b.box("Toolbox", [1.6, 1.1, 0.6], "#b01818", [-11.0, 0.55, 10.9])
    b.box("ToolboxTop", [1.64, 0.06, 0.64], "#22252c", [-11.0, 1.13, 10.9])
    for k in range(3):
        b.box("ToolboxDrawer%d" % k, [1.4, 0.03, 0.02], "#d8dce4", [-11.0, 0.35 + 0.3 * k, 10.59])


def garage_showroom():
    b = Build(static=True)
    podium(b)
    garage_walls(b)
    return obj("Showroom", [], b.parts)


# ---------------------------------------------------------------- daily reward close-up


def reward_stage():
    """A gift box with a gold ribbon and bow on a little plinth, a pile of gold coins beside it,
    sparkles and a blue sunburst behind."""
    b = Build(static=True)
    gift_red, ribbon = RED[:7], GOLD[:7]
    b.add("Plinth", "cylinder", [3.6, 0.3, 3.6], "#1b2f66", [0, 0.15, 0], segments=32)
    b.add("PlinthGlow", "cylinder", [3.72, 0.06, 3.72], "#ffc83d", [0, 0.24, 0], segments=32, glow="#ffc83d")
    y0 = 0.3
    b.box("Gift", [1.1, 0.9, 1.1], gift_red, [-0.35, y0 + 0.45, 0], rot=[0, 20, 0])
    b.box("GiftLid", [1.2, 0.22, 1.2], shade(gift_red, 0.92), [-0.35, y0 + 1.0, 0], rot=[0, 20, 0])
    b.box("RibbonA", [1.12, 1.14, 0.18], ribbon, [-0.35, y0 + 0.57, 0], rot=[0, 20, 0])
    b.box("RibbonB", [0.18, 1.14, 1.12], ribbon, [-0.35, y0 + 0.57, 0], rot=[0, 20, 0])
    b.box("RibbonLidA", [1.22, 0.24, 0.2], ribbon, [-0.35, y0 + 1.0, 0], rot=[0, 20, 0])
    b.box("RibbonLidB", [0.2, 0.24, 1.22], ribbon, [-0.35, y0 + 1.0, 0], rot=[0, 20, 0])
    b.add("BowL", "cylinder", [0.42, 0.12, 0.42], ribbon, [-0.55, y0 + 1.28, -0.07], rot=[0, 20, 60], segments=10)
    b.add("BowR", "cylinder", [0.42, 0.12, 0.42], ribbon, [-0.15, y0 + 1.28, 0.07], rot=[0, 20, -60], segments=10)
    b.add("BowKnot", "sphere", [0.2, 0.2, 0.2], shade(ribbon, 0.9), [-0.35, y0 + 1.2, 0], segments=8)
    # Coins: two stacks and a few lying loose, some tipped against the pile.
    coin, coin_edge = "#ffd24a", "#e0a81e"
    k = 0
    for x, z, n in ((0.75, 0.15, 6), (1.2, -0.35, 4), (0.55, -0.5, 3)):
        for j in range(n):
            b.add("Coin%d" % k, "cylinder", [0.4, 0.07, 0.4], coin if j % 2 else coin_edge,
                  [x + 0.015 * ((j * 7) % 3 - 1), y0 + 0.035 + 0.07 * j, z], segments=12)
            k += 1
    for x, z, tilt, turn in ((0.95, 0.55, 70, 30), (1.45, 0.2, 15, 0), (0.3, 0.7, 0, 0), (1.3, -0.8, 25, 60)):
        b.add("Coin%d" % k, "cylinder", [0.4, 0.07, 0.4], coin, [x, y0 + 0.05 + 0.17 * (tilt > 45), z],
              rot=[tilt, turn, 0], segments=12)
        k += 1
    # Sparkles: small glowing diamonds around the gift.
    for i, (x, y, z, s) in enumerate(((-1.3, 2.0, 0.2, 0.16), (0.5, 2.3, -0.2, 0.12), (1.5, 1.5, 0.3, 0.1),
                                       (-1.6, 1.0, -0.4, 0.1), (0.2, 1.75, 0.5, 0.08), (1.9, 2.4, -0.6, 0.14),
                                       (-0.8, 2.6, -0.5, 0.1))):
        b.box("Sparkle%d" % i, [s, s, s], "#fff3c0", [x, y, z], rot=[45, 30 * i, 45], glow="#fff3c0")
    # Confetti in the party colours, tumbling in the air and lying on the plinth.
    confetti = (RED[:7], BLUE[:7], GOLD[:7], "#23a55a", "#ffffff")
    for i, (x, y, z) in enumerate(((-2.2, 2.9, -0.8), (-1.9, 1.6, 0.6), (-0.9, 3.1, -1.2), (1.0, 3.0, -1.0),
                                   (2.3, 2.0, -0.4), (2.0, 0.9, 0.8), (-2.4, 0.7, -0.2), (0.1, 2.9, -1.5),
                                   (-1.2, 0.32, 1.2), (1.6, 0.32, 1.0), (-0.2, 0.32, 1.5))):
        flat = y < 0.5
        b.box("Confetti%d" % i, [0.16, 0.02, 0.09], confetti[i % len(confetti)], [x, y, z],
              rot=[0 if flat else 40 + 23 * i, 37 * i, 0 if flat else 65 - 17 * i])
    # Sunburst behind: rays fanning out from behind the gift around a warm glow disc.
    for i in range(12):
        b.box("Ray%d" % i, [0.55, 16, 0.05], "#182c6c", [0, 2.0, -3.0], rot=[0, 0, 15 * i], glow="#182c6c")
    b.add("Halo", "cylinder", [3.0, 0.06, 3.0], "#22408f", [0, 2.0, -2.95], rot=[90, 0, 0], segments=32,
          glow="#22408f")
    b.add("HaloCore", "cylinder", [2.0, 0.06, 2.0], "#2f55b8", [0, 2.0, -2.9], rot=[90, 0, 0], segments=32,
          glow="#2f55b8")
    b.box("Backdrop", [30, 16, 0.2], "#100c30", [0, 4, -3.2])
    b.box("Floor", [30, 0.1, 14], "#1a1444", [0, -0.05, 2])
    # Gold light strips running along the floor either side of the plinth.
    for side, sx in (("L", -1), ("R", 1)):
        b.box("StripFloor" + side, [0.08, 0.02, 6], GOLD[:7], [sx * 3.0, 0.01, 0.5], glow=GOLD[:7])
    return obj("RewardStage", [], b.parts, position=list(REWARD_ORIGIN), rotation=[0, 180, 0])


# ---------------------------------------------------------------- the scene's roots


def garage_stage():
    """Root objects for the main menu scene: cameras, sun, showroom with vehicles, reward close-up."""
    camera = obj("MenuCamera", [comp("Camera", fov=40, near=0.5, far=120, depth=0, clearColor=NAVY)],
                 position=[0, 2.9, -9.2], rotation=[9, 0, 0])
    sun = obj("Sun", [comp("Light", direction=[0.45, -0.75, 0.55], color="#ffe9ccff", intensity=0.95,
                           ambient="#6470a0ff")])
    stage = obj("Stage", [], [
        garage_showroom(),
        obj("Vehicles", [], [patrol_sedan(), highway_suv(), interceptor(), street_muscle(), k9_pickup()]),
    ])
    ox, oy, oz = REWARD_ORIGIN
    reward_cam = obj("RewardCam", [comp("Camera", fov=40, near=0.3, far=60, depth=1, clearColor="#140f3aff")],
                     active=False, position=[ox, oy + 1.9, oz - 5.2], rotation=[10, 0, 0])
    return [camera, sun, stage, reward_cam, reward_stage()]


# ---------------------------------------------------------------- preview


def preview_scene():
    return {"description": "Preview of the main menu's 3D stage: garage showroom and reward close-up.",
            "objects": garage_stage()}


PREVIEW_SHOTS = """# The garage stage: each vehicle, then the reward close-up.
frames 10
screenshot garage_v0
call Stage/Vehicles/Vehicle0 SetActive false
call Stage/Vehicles/Vehicle1 SetActive true
frames 2
screenshot garage_v1
call Stage/Vehicles/Vehicle1 SetActive false
call Stage/Vehicles/Vehicle2 SetActive true
frames 2
screenshot garage_v2
call Stage/Vehicles/Vehicle2 SetActive false
call Stage/Vehicles/Vehicle3 SetActive true
frames 2
screenshot garage_v3
call Stage/Vehicles/Vehicle3 SetActive false
call Stage/Vehicles/Vehicle4 SetActive true
frames 2
screenshot garage_v4
call RewardCam SetActive true
frames 2
screenshot reward
"""


def main(argv):
    if len(argv) != 1:
        sys.exit("usage: garage.py OUT_DIR   (writes OUT_DIR/Stage.json and OUT_DIR/shot.scn)")
    out = argv[0]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "Stage.json"), "w", encoding="utf-8") as f:
        json.dump(preview_scene(), f, indent=1)
        f.write("\n")
    with open(os.path.join(out, "shot.scn"), "w", encoding="utf-8") as f:
        f.write(PREVIEW_SHOTS)


if __name__ == "__main__":
    main(sys.argv[1:])
