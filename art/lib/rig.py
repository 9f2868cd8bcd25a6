"""The one skeleton every person shares, how a body's vertices follow its joints, and the clips.

Pure Python (no Blender), so `art/build.py --list` and the checks run anywhere; lib/blend.py turns
it into an armature, vertex groups and one action per clip.

Joints, in model space for a figure 1.8 m tall (scaled to each person's height and build): Hips at
the pelvis, Spine, Chest, Neck, Head up the middle; UpperArm/LowerArm/Hand and UpperLeg/LowerLeg/Foot
on each side (suffix L is the person's own left, -x). 17 joints.

Clip poses are rotations of each joint relative to its parent, as Euler angles in degrees about the
model's own axes (x right, y up, z front), applied in the order x, y, z:
  +x tips a bone that points up (the trunk, the head) forwards, and swings one that hangs down (an
     arm, a leg) backwards; a thigh swung forwards is negative, a knee bends with positive x;
  +y turns about the vertical, the front towards the person's left;
  +z leans a bone that points up to the person's right, and lifts a hanging left arm out sideways
     (a right arm goes out with negative z).
The hips may also move (`HipsMove`, metres in model space). Every clip is sampled at `FPS` frames a
second; the loops end on their first frame.
"""

import math

FPS = 30

# name, head, tail, parent (model space of a 1.8 m figure, +x the person's right).
_BONES = [
    ("Hips", (0, 0.97, 0), (0, 1.08, 0), None),
    ("Spine", (0, 1.08, 0), (0, 1.24, 0), "Hips"),
    ("Chest", (0, 1.24, 0), (0, 1.46, 0), "Spine"),
    ("Neck", (0, 1.46, 0), (0, 1.57, 0), "Chest"),
    ("Head", (0, 1.57, 0), (0, 1.86, 0), "Neck"),
]
for _s, _n in ((-1, "L"), (1, "R")):
    _BONES += [
        ("UpperArm" + _n, (_s * 0.255, 1.42, 0), (_s * 0.285, 1.14, 0.005), "Chest"),
        ("LowerArm" + _n, (_s * 0.285, 1.14, 0.005), (_s * 0.31, 0.875, 0.015), "UpperArm" + _n),
        ("Hand" + _n, (_s * 0.31, 0.875, 0.015), (_s * 0.315, 0.74, 0.02), "LowerArm" + _n),
        ("UpperLeg" + _n, (_s * 0.1, 0.95, 0), (_s * 0.108, 0.5, 0.005), "Hips"),
        ("LowerLeg" + _n, (_s * 0.108, 0.5, 0.005), (_s * 0.115, 0.095, 0), "UpperLeg" + _n),
        ("Foot" + _n, (_s * 0.115, 0.095, 0), (_s * 0.115, 0.03, 0.17), "LowerLeg" + _n),
    ]

JOINTS = [b[0] for b in _BONES]


def bones(sy=1.0, sx=1.0):
    """[(name, head, tail, parent)] for a figure scaled by sy up and sx across (and front to back)."""

    def fit(p):
        return (p[0] * sx, p[1] * sy, p[2] * sx)

    return [(n, fit(h), fit(t), p) for n, h, t, p in _BONES]


# ---------------------------------------------------------------- skin weights


def _ramp(v, lo, hi):
    """0 below lo, 1 above hi, linear between."""
    if v <= lo:
        return 0.0
    if v >= hi:
        return 1.0
    return (v - lo) / (hi - lo)


def _chain(y, joints):
    """Weights along a chain that runs down: joints = [(bone, y_end_of_bone, blend)] from the top;
    each joint blends the bone above into the one below over +-blend metres round its end."""
    out = {}
    rest = 1.0
    for i, (bone, end, blend) in enumerate(joints):
        if i == len(joints) - 1:
            out[bone] = out.get(bone, 0.0) + rest
            break
        w_above = _ramp(y, end - blend, end + blend)  # 1 well above the joint
        out[bone] = out.get(bone, 0.0) + rest * w_above
        rest *= 1.0 - w_above
        if rest <= 0.0:
            break
    return {k: v for k, v in out.items() if v > 1e-4}


def weights(limb, p):
    """How a vertex at p (model space of the 1.8 m figure) of one limb follows the joints:
    {joint: weight} summing to 1. limb: "Head", "Torso", "ArmL", "ArmR", "LegL", "LegR"."""
    y = p[1]
    if limb == "Head":
        return {"Head": 1.0} if y > 1.58 else _chain(y, [("Head", 1.575, 0.02), ("Neck", 0.0, 0.0)])
    if limb == "Torso":
        if y < 0.9:  # skirt hem and the seat of the trousers
            return {"Hips": 1.0}
        return _chain(y, [("Neck", 1.47, 0.03), ("Chest", 1.25, 0.05), ("Spine", 1.07, 0.05), ("Hips", 0.0, 0.0)])
    if limb in ("ArmL", "ArmR"):
        n = limb[-1]
        return _chain(y, [("Chest", 1.46, 0.02), ("UpperArm" + n, 1.14, 0.07), ("LowerArm" + n, 0.885, 0.025),
                          ("Hand" + n, 0.0, 0.0)])
    n = limb[-1]
    return _chain(y, [("Hips", 0.95, 0.03), ("UpperLeg" + n, 0.5, 0.07), ("LowerLeg" + n, 0.1, 0.02),
                      ("Foot" + n, 0.0, 0.0)])


# ---------------------------------------------------------------- clips


def _smooth(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3.0 - 2.0 * t)


def _mix(a, b, t):
    """Blend of two poses (dicts of joint -> (x, y, z) degrees, and "HipsMove")."""
    out = {}
    for k in set(a) | set(b):
        va = a.get(k, (0.0, 0.0, 0.0))
        vb = b.get(k, (0.0, 0.0, 0.0))
        out[k] = tuple(x + (y - x) * t for x, y in zip(va, vb))
    return out


# The speeds the locomotion loops were made for (the controller's walk and run speeds): at these the
# foot on the ground moves back under the body as fast as the body goes forward, so the feet do not
# skate; the game scales the playback rate for other speeds.
WALK_SPEED = 2.5
RUN_SPEED = 6.0
THIGH, SHIN = 0.45, 0.405  # hip to knee, knee to ankle (metres, 1.8 m figure)


def _ankle(thigh, knee):
    """Ankle below and in front of the hip for a thigh swung `thigh` degrees (back positive) and a
    knee bent `knee` degrees: (forward, down) in metres."""
    a, b = math.radians(thigh), math.radians(thigh + knee)
    return -(THIGH * math.sin(a) + SHIN * math.sin(b)), THIGH * math.cos(a) + SHIN * math.cos(b)


def _swing_for(speed, contact_seconds, knee):
    """The thigh swing (degrees either side) that carries the planted foot back speed *
    contact_seconds metres, the knee bent `knee` degrees where the foot lands and leaves."""
    lo, hi = 1.0, 60.0
    for _ in range(40):
        mid = (lo + hi) / 2.0
        sweep = _ankle(-mid, knee)[0] - _ankle(mid, knee)[0]
        lo, hi = (mid, hi) if sweep < speed * contact_seconds else (lo, mid)
    return (lo + hi) / 2.0


def _leg_cycle(u, contact, swing, end_knee, mid_knee, lift_knee):
    """One leg through a stride, u in [0, 1): on the ground for `contact` of it, the thigh going
    back at a steady rate from -swing to +swing and the knee giving to `mid_knee` half-way; then
    the foot lifts (the knee bends towards `lift_knee`) and swings forward again.
    Returns [thigh, knee, planted, s] (s: 0..1 through the swing)."""
    if u < contact:
        c = 2.0 * u / contact - 1.0
        return [-swing + 2.0 * swing * u / contact, end_knee + (mid_knee - end_knee) * (1.0 - c * c), True, 0.0]
    s = (u - contact) / (1.0 - contact)
    return [swing - 2.0 * swing * _smooth(s), end_knee + (lift_knee - end_knee) * math.sin(math.pi * s), False, s]


def _stride(t, period, contact, swing, end_knee, mid_knee, lift_knee, lift):
    """Both legs half a cycle apart, the hips at the height that holds the planted foot on the
    ground (while neither is down they rise by `lift` at most), the swinging foot kept clear of the
    ground by bending its knee further where it would reach down too far."""
    u = (t / period) % 1.0
    legs = [_leg_cycle(u, contact, swing, end_knee, mid_knee, lift_knee),
            _leg_cycle((u + 0.5) % 1.0, contact, swing, end_knee, mid_knee, lift_knee)]
    rest = THIGH + SHIN

    def drop(thigh, knee):
        return rest - _ankle(thigh, knee)[1]

    planted = [l for l in legs if l[2]]
    if planted:
        dy = -min(drop(l[0], l[1]) for l in planted)
    else:
        # In the air between the one foot's push-off (+swing) and the other's landing (-swing).
        k = ((u % 0.5) - contact) / (0.5 - contact)
        d0, d1 = drop(swing, end_knee), drop(-swing, end_knee)
        dy = -(d0 + (d1 - d0) * k) + lift * 4.0 * k * (1.0 - k)
    for leg in legs:
        if leg[2]:
            continue
        clearance = 0.03 * math.sin(math.pi * leg[3]) ** 0.3
        room = rest + dy - clearance  # the farthest the ankle may be below the hip
        knee = leg[1]
        while _ankle(leg[0], knee)[1] > room and knee < 150.0:
            knee += 1.0
        leg[1] = knee
    out = []
    for thigh, knee, on, _ in legs:
        out += [thigh, knee, -(thigh + knee) if on else -0.5 * (thigh + knee)]
    return out + [dy, 2.0 * math.pi * u]


WALK_FRAMES = 20  # 0.67 s a cycle of two steps
RUN_FRAMES = 15  # 0.5 s
_WALK_CONTACT = 0.56  # each foot on the ground for 56% of the cycle (both at once for a moment)
_WALK_SWING = _swing_for(WALK_SPEED, _WALK_CONTACT * WALK_FRAMES / FPS, 0.0)
_RUN_CONTACT = 0.3
_RUN_SWING = _swing_for(RUN_SPEED, _RUN_CONTACT * RUN_FRAMES / FPS, 8.0)


def _walk(t, period):
    tl, kl, fl, tr, kr, fr, dy, p = _stride(t, period, _WALK_CONTACT, _WALK_SWING, 0.0, 12.0, 60.0, 0.0)
    s = math.sin(p)
    return {
        "Hips": (0.0, 5.0 * s, 0.0),
        "Spine": (3.0, 0.0, 0.0),
        "Chest": (0.0, -8.0 * s, 0.0),
        "Head": (-2.0, 3.0 * s, 0.0),
        "UpperLegL": (tl, 0.0, 0.0), "UpperLegR": (tr, 0.0, 0.0),
        "LowerLegL": (kl, 0.0, 0.0), "LowerLegR": (kr, 0.0, 0.0),
        "FootL": (fl, 0.0, 0.0), "FootR": (fr, 0.0, 0.0),
        # Each arm swings with the opposite leg.
        "UpperArmL": (-0.7 * tr, 0.0, 5.0), "UpperArmR": (-0.7 * tl, 0.0, -5.0),
        "LowerArmL": (-14.0 - 8.0 * max(0.0, -tr) / 20.0, 0.0, 0.0),
        "LowerArmR": (-14.0 - 8.0 * max(0.0, -tl) / 20.0, 0.0, 0.0),
        "HipsMove": (0.0, dy, 0.0),
    }


def _run(t, period):
    tl, kl, fl, tr, kr, fr, dy, p = _stride(t, period, _RUN_CONTACT, _RUN_SWING, 8.0, 35.0, 105.0, 0.06)
    s = math.sin(p)
    return {
        "Hips": (0.0, 8.0 * s, 0.0),
        "Spine": (10.0, 0.0, 0.0),
        "Chest": (2.0, -12.0 * s, 0.0),
        "Head": (-8.0, 4.0 * s, 0.0),
        "UpperLegL": (tl, 0.0, 0.0), "UpperLegR": (tr, 0.0, 0.0),
        "LowerLegL": (kl, 0.0, 0.0), "LowerLegR": (kr, 0.0, 0.0),
        "FootL": (fl, 0.0, 0.0), "FootR": (fr, 0.0, 0.0),
        "UpperArmL": (-0.9 * tr, 0.0, 8.0), "UpperArmR": (-0.9 * tl, 0.0, -8.0),
        "LowerArmL": (-80.0, 0.0, 0.0), "LowerArmR": (-80.0, 0.0, 0.0),
        "HipsMove": (0.0, dy, 0.0),
    }


def _idle(t, period):
    p = 2.0 * math.pi * t / period
    s = math.sin(p)
    return {
        "Chest": (1.5 * s, 0.0, 0.0),
        "Neck": (-1.0 * s, 0.0, 0.0),
        "Head": (0.0, 3.0 * math.sin(p + 1.0), 0.0),
        "UpperArmL": (-2.0, 0.0, 3.0 + 1.5 * s), "UpperArmR": (-2.0, 0.0, -3.0 - 1.5 * s),
        "LowerArmL": (-10.0, 0.0, 0.0), "LowerArmR": (-10.0, 0.0, 0.0),
        "LowerLegL": (3.0, 0.0, 0.0), "LowerLegR": (3.0, 0.0, 0.0),
        "UpperLegL": (-1.5, 0.0, 0.0), "UpperLegR": (-1.5, 0.0, 0.0),
        "FootL": (-1.5, 0.0, 0.0), "FootR": (-1.5, 0.0, 0.0),
        "HipsMove": (0.0, -0.004 + 0.003 * s, 0.0),
    }


_TUCK = {
    "Spine": (8.0, 0.0, 0.0), "Head": (-6.0, 0.0, 0.0),
    "UpperLegL": (-45.0, 0.0, 0.0), "UpperLegR": (-20.0, 0.0, 0.0),
    "LowerLegL": (60.0, 0.0, 0.0), "LowerLegR": (45.0, 0.0, 0.0),
    "FootL": (-10.0, 0.0, 0.0), "FootR": (-10.0, 0.0, 0.0),
    "UpperArmL": (-60.0, 0.0, 25.0), "UpperArmR": (-60.0, 0.0, -25.0),
    "LowerArmL": (-40.0, 0.0, 0.0), "LowerArmR": (-40.0, 0.0, 0.0),
}

_AIRBORNE = {
    "Spine": (-6.0, 0.0, 0.0), "Head": (-8.0, 0.0, 0.0),
    "UpperLegL": (-28.0, 0.0, 0.0), "UpperLegR": (8.0, 0.0, 0.0),
    "LowerLegL": (35.0, 0.0, 0.0), "LowerLegR": (50.0, 0.0, 0.0),
    "FootL": (10.0, 0.0, 0.0), "FootR": (15.0, 0.0, 0.0),
    "UpperArmL": (-30.0, 0.0, 75.0), "UpperArmR": (-30.0, 0.0, -75.0),
    "LowerArmL": (-25.0, 0.0, 0.0), "LowerArmR": (-25.0, 0.0, 0.0),
}


def _jump(t, period):
    # A quick push off, then the legs tuck up.
    u = t / period
    if u < 0.3:
        crouch = {"HipsMove": (0.0, -0.08, 0.0), "UpperLegL": (-25.0, 0, 0), "UpperLegR": (-25.0, 0, 0),
                  "LowerLegL": (45.0, 0, 0), "LowerLegR": (45.0, 0, 0), "FootL": (-20.0, 0, 0),
                  "FootR": (-20.0, 0, 0), "Spine": (15.0, 0, 0), "UpperArmL": (25.0, 0, 8.0),
                  "UpperArmR": (25.0, 0, -8.0)}
        return _mix({}, crouch, _smooth(u / 0.3))
    return _mix({"HipsMove": (0.0, -0.08, 0.0), "UpperLegL": (-25.0, 0, 0), "UpperLegR": (-25.0, 0, 0),
                 "LowerLegL": (45.0, 0, 0), "LowerLegR": (45.0, 0, 0), "FootL": (-20.0, 0, 0),
                 "FootR": (-20.0, 0, 0), "Spine": (15.0, 0, 0), "UpperArmL": (25.0, 0, 8.0),
                 "UpperArmR": (25.0, 0, -8.0)}, _TUCK, _smooth((u - 0.3) / 0.5))


def _fall(t, period):
    # Off his feet (thrown, or dropping from a height): arms flung out and up, legs apart, held
    # there (played once). Whoever lays him down on the ground turns the whole figure.
    return _mix({}, _AIRBORNE, _smooth(t / (0.8 * period)))


_GUARD = {"UpperArmL": (-35.0, 0.0, 10.0), "LowerArmL": (-95.0, 0.0, 0.0), "UpperArmR": (-10.0, 0.0, -10.0),
          "LowerArmR": (-110.0, 0.0, 0.0), "UpperLegL": (-12.0, 0, 0), "LowerLegL": (12.0, 0, 0),
          "UpperLegR": (6.0, 0, 0), "LowerLegR": (8.0, 0, 0), "Chest": (0.0, -10.0, 0.0)}
_WINDUP = dict(_GUARD, UpperArmR=(20.0, 0.0, -15.0), LowerArmR=(-120.0, 0.0, 0.0), Chest=(0.0, -22.0, 0.0),
               Spine=(4.0, -8.0, 0.0))
_STRIKE = dict(_GUARD, UpperArmR=(-88.0, 0.0, 8.0), LowerArmR=(-4.0, 0.0, 0.0), Chest=(4.0, 28.0, 0.0),
               Spine=(8.0, 10.0, 0.0), Head=(0.0, -15.0, 0.0))


def _punch(t, period):
    u = t / period
    if u < 0.3:
        return _mix(_mix({}, _GUARD, _smooth(u / 0.15)), _WINDUP, _smooth(u / 0.3))
    if u < 0.5:
        return _mix(_WINDUP, _STRIKE, _smooth((u - 0.3) / 0.2))
    return _mix(_STRIKE, {}, _smooth((u - 0.5) / 0.5))


_RECOIL = {"Spine": (-10.0, 0.0, 4.0), "Chest": (-14.0, 6.0, 0.0), "Neck": (-10.0, 0.0, 0.0), "Head": (-18.0, 0.0, 6.0),
           "UpperArmL": (25.0, 0.0, 25.0), "UpperArmR": (25.0, 0.0, -25.0), "LowerArmL": (-30.0, 0, 0),
           "LowerArmR": (-30.0, 0, 0), "UpperLegL": (-15.0, 0, 0), "LowerLegL": (20.0, 0, 0),
           "HipsMove": (0.0, -0.03, -0.04)}


def _hit(t, period):
    u = t / period
    if u < 0.2:
        return _mix({}, _RECOIL, _smooth(u / 0.2))
    return _mix(_RECOIL, {}, _smooth((u - 0.2) / 0.8))


# In a car seat: thighs forward, shins down, hands forward on the wheel.
_SIT = {"Spine": (-8.0, 0.0, 0.0), "Chest": (2.0, 0.0, 0.0), "Head": (6.0, 0.0, 0.0),
        "UpperLegL": (-88.0, 0.0, 4.0), "UpperLegR": (-88.0, 0.0, -4.0),
        "LowerLegL": (80.0, 0.0, 0.0), "LowerLegR": (80.0, 0.0, 0.0),
        "FootL": (0.0, 0.0, 0.0), "FootR": (0.0, 0.0, 0.0),
        "UpperArmL": (-50.0, 0.0, 12.0), "UpperArmR": (-50.0, 0.0, -12.0),
        "LowerArmL": (-40.0, 0.0, 0.0), "LowerArmR": (-40.0, 0.0, 0.0)}


def _sit(t, period):
    p = 2.0 * math.pi * t / period
    pose = dict(_SIT)
    pose["Chest"] = (2.0 + 1.0 * math.sin(p), 0.0, 0.0)
    return pose


# Where getin starts: standing on the ground beside the driver's door, from the seat the figure
# ends in (the game stands the figure at the seat, low enough that the head clears the roof).
GETIN_FROM = (-0.85, 0.45, 0.05)


def _getin(t, period):
    # A step towards the door with a duck of the head, then in and down into the seat.
    u = t / period
    duck = {"Spine": (24.0, 0.0, 0.0), "Neck": (10.0, 0.0, 0.0), "UpperLegL": (-50.0, 0.0, 0.0),
            "LowerLegL": (55.0, 0.0, 0.0), "UpperLegR": (-15.0, 0, 0), "LowerLegR": (30.0, 0, 0),
            "UpperArmL": (-30.0, 0.0, 20.0), "UpperArmR": (-40.0, 0.0, -10.0), "LowerArmR": (-30.0, 0, 0)}
    k = _smooth(u)
    move = tuple(a * (1.0 - k) for a in GETIN_FROM)
    move = (move[0], move[1] - 0.1 * math.sin(math.pi * u), move[2])
    pose = _mix({}, duck, _smooth(u / 0.5)) if u < 0.5 else _mix(duck, _SIT, _smooth((u - 0.5) / 0.5))
    pose["HipsMove"] = move
    return pose


# name: (frames, loops, pose(t seconds, period seconds))
CLIPS = {
    "idle": (60, True, _idle),
    "walk": (WALK_FRAMES, True, _walk),
    "run": (RUN_FRAMES, True, _run),
    "jump": (12, False, _jump),
    "fall": (15, False, _fall),
    "punch": (13, False, _punch),
    "hit": (12, False, _hit),
    "sit": (30, True, _sit),
    "getin": (36, False, _getin),
}


def pose(clip, frame):
    """The pose of `clip` at a frame: {joint: (x, y, z) degrees, "HipsMove": (x, y, z) metres}."""
    frames, loops, fn = CLIPS[clip]
    period = frames / float(FPS)
    t = (frame % frames if loops else min(frame, frames)) / float(FPS)
    return fn(t, period)
