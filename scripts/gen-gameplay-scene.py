#!/usr/bin/env python3
"""Writes scenes/GamePlay.json and the vehicle prefabs it uses (PoliceCar, QuadBike, TrafficCar).

The free-roam scene: a generated city around the spawn point, the five garage cars, parked cars,
quad bikes, the helicopter on its pad, the fixed car rig, the on-foot character, the cameras, the
HUD with every button and panel the gameplay scripts switch, and placeholders for level content.

The layout of a vehicle's children and the spawn point are not written here: they are read from
the game's own tables, game/gameplay/VehicleParts.h and game/gameplay/LevelData.h, so the scene
and the scripts cannot drift apart. Every component is written as given; the scene loader's
validation (tests/game/gameplay/GamePlaySceneTest.cpp and every scenario) refuses a type the game
does not register.

Usage: scripts/gen-gameplay-scene.py [--check]   (--check: fail if the committed files differ)
"""
import json
import math
import os
import re
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---------------------------------------------------------------- the game's tables


def cpp_tables(path):
    """The `static constexpr` entries of each struct in a header of the game, by struct and name:
    a number, or a list of numbers for a braced list."""
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        text = re.sub(r"//[^\n]*", "", f.read())
    tables = {}
    for struct, body in re.findall(r"struct (\w+) \{(.*?)\n\};", text, re.S):
        entries = {}
        for kind, name, value in re.findall(r"static constexpr (int|float|double) (\w+)(?:\[\])? = ([^;]+);", body):
            number = int if kind == "int" else lambda v: float(v.rstrip("f"))
            value = value.strip()
            if value.startswith("{"):
                entries[name] = [number(v.strip()) for v in value.strip("{}").split(",")]
            else:
                entries[name] = number(value)
        tables[struct] = entries
    if not tables:
        sys.exit("%s: no table found" % path)
    return tables


PARTS = cpp_tables("game/gameplay/VehicleParts.h")
LEVEL_DATA = cpp_tables("game/gameplay/LevelData.h")["LevelData"]


def in_slots(layout, parts, slots=0):
    """The objects of `parts` (by part name) at the child indices a struct of VehicleParts.h gives
    them, with an empty inactive "Unused<i>" object at every free index up to `slots`."""
    if set(parts) != set(layout):
        sys.exit("vehicle parts differ from game/gameplay/VehicleParts.h: %s"
                 % ", ".join(sorted(set(parts) ^ set(layout))))
    at_index = {i: parts[name] for name, i in layout.items()}
    size = max(slots, max(at_index) + 1)
    return [at_index[i] if i in at_index else obj("Unused%d" % i, active=False) for i in range(size)]


def comp(type_, **fields):
    d = {"type": type_}
    d.update(fields)
    return d


def obj(name, components=(), children=(), **keys):
    o = {"name": name}
    o.update(keys)
    cs = [c for c in components if c]
    if cs:
        o["components"] = cs
    if children:
        o["children"] = list(children)
    return o


def mesh(shape, size, color, **kw):
    return comp("MeshRenderer", shape=shape, size=size, color=color, **kw)


def box_collider(size, center=(0, 0, 0), trigger=False):
    c = comp("BoxCollider", size=list(size), center=list(center))
    if trigger:
        c["isTrigger"] = True
    return c


def part(name, shape, size, color, position=(0, 0, 0), active=True, rotation=None, **kw):
    o = obj(name, [mesh(shape, list(size), color, **kw)], position=list(position))
    if rotation:
        o["rotation"] = list(rotation)
    if not active:
        o["active"] = False
    return o


def blinking(o, period=0.8):
    """An indicator lamp: on and off while its object is shown."""
    o["components"].append(comp("LightFlasher", mode="blink", period=period))
    return o


WHITE = [1, 1, 1, 1]     # a model's own colours, unchanged
GLASS = [1, 1, 1, 0.98]  # see-through: the panes' own alpha does the rest


def model_file(name):
    return "assets/models/%s.glb" % name


def stand_in(name, kind):
    """The file of the model's simpler ("lod") or lighter ("mid") version (art/README.md), or ""
    when the art has none."""
    f = model_file("%s_%s" % (name, kind))
    return f if os.path.exists(os.path.join(ROOT, f)) else ""


def lod_fields(name, distance, key="lodMesh", distance_key="lodDistance"):
    """The fields drawing the model's simpler version from `distance` metres on, when the art has
    one (`key`, `distance_key`: the fields naming the file and the distance)."""
    lod = stand_in(name, "lod")
    return {key: lod, distance_key: distance} if lod else {}


def model_mesh(name, colour=WHITE, **kw):
    """A MeshRenderer drawing one of the art models (art/README.md)."""
    return comp("MeshRenderer", mesh=model_file(name), color=colour, **kw)


def model_obj(name, model, position=(0, 0, 0), rotation=None, **kw):
    o = obj(name, [model_mesh(model, **kw)], position=list(position))
    if rotation:
        o["rotation"] = list(rotation)
    return o


def glass_obj(model):
    """The windows of a vehicle: its own file, drawn see-through after the body."""
    return model_obj("Glass", model, colour=GLASS, castShadow=False)


# The wheel objects of a four-wheeled prefab and the model node each one draws.
WHEEL_NODES = {"WheelFL": "Wheel_FL", "WheelFR": "Wheel_FR", "WheelRL": "Wheel_RL", "WheelRR": "Wheel_RR"}
# The suspension of the car controller (engine/kit/vehicles/CarController.h): travel at rest and
# stiffness per unit of chassis mass, the car's and the quad bike's.
SUSPENSION = {"car": {"rest": 0.3, "stiffness": 30.0}, "quad": {"rest": 0.25, "stiffness": 35.0}}
GRAVITY = 9.81
PHYSICS_STEP = 1.0 / 60.0
# A vehicle's linear drag: standing (parked, or stopped at a cube or a goal) and driven.
STANDING_DRAG, DRIVEN_DRAG = 10.0, 0.01
STANDS_AND_DRIVES = (STANDING_DRAG, DRIVEN_DRAG)  # the player's vehicles; traffic and chased cars only drive


def model_overrides(body, glass=None, hood=None, wheels=WHEEL_NODES, driver=True, drags=(DRIVEN_DRAG,), lod=None):
    """Overrides that give one instance of a vehicle prefab another model (and its windows, and
    the point its hood view is seen from): the body without its wheels, each wheel object drawing
    its wheel of the model where the model has it and the controller's wheels fitted to them
    (`drags`: as it stands and drives), the officer in its driver's seat. With `lod` (metres) the
    body's simpler model, wheels and windows in it, is drawn from there on, and the turning wheels
    and the glass stop there."""
    far = lod_fields(body, lod) if lod else {}
    cut = {"drawDistance": lod} if far else {}
    o = {"Body#MeshRenderer": {"type": "MeshRenderer", "mesh": model_file(body), "color": WHITE,
                               "excludeNodes": ",".join(wheels.values()), **far},
         "#CarController": {"type": "CarController", **wheel_tuning(body, drags=drags)}}
    centres = model_nodes(body)
    for wheel, node in wheels.items():
        o[wheel] = {"position": centres[node]}
        o[wheel + "#MeshRenderer"] = {"type": "MeshRenderer", "mesh": model_file(body), "node": node, **cut}
    if glass:
        o["Glass#MeshRenderer"] = {"type": "MeshRenderer", "mesh": model_file(glass), "color": GLASS, **cut}
    if hood:
        o["HoodView"] = {"position": hood}
    if driver and body in DRIVER_SEATS:
        o["Driving"] = {"position": DRIVER_SEATS[body]}
        o["Boarding/Officer"] = {"position": boarding_figure(DRIVER_SEATS[body])}
    return o


# ---------------------------------------------------------------- people and moving parts


def model_nodes(name):
    """The translation of every named node of a model file (a wheel's or a rotor's centre; the
    other parts sit at the model's origin), read from the committed .glb."""
    with open(os.path.join(ROOT, model_file(name)), "rb") as f:
        data = f.read()
    size, = struct.unpack("<I", data[12:16])
    doc = json.loads(data[20:20 + size])
    return {n["name"]: [round(v, 4) for v in n.get("translation", [0, 0, 0])] for n in doc["nodes"] if "name" in n}


def skinned(model, **kw):
    """A SkinnedMeshRenderer drawing one of the people (art/README.md): the Animator on the
    person's object (or on this one) plays its clips."""
    return comp("SkinnedMeshRenderer", mesh=model_file(model), color=WHITE, **kw)


def lighter_person(model, mid_from, lod_from=0):
    """The fields drawing a person as the lighter skinned model from `mid_from` metres on and,
    with `lod_from`, as the simpler rest-pose one from there on, where the art has them."""
    out = {}
    mid = stand_in(model, "mid")
    if mid:
        out.update(midMesh=mid, midDistance=mid_from)
    if lod_from:
        out.update(lod_fields(model, lod_from))
    return out


def figure(name, model, position=(0, 0, 0), clip=None, rotation=None, **kw):
    """A person's body; with `clip`, an Animator of its own playing that clip (a seated driver)."""
    cs = [skinned(model, **kw)]
    if clip:
        cs.append(comp("Animator", clip=clip))
    o = obj(name, cs, position=list(position))
    if rotation:
        o["rotation"] = list(rotation)
    return o


def walking(animator=True, **kw):
    """The components that animate a person from the way it moves (the Animator unless the
    object has one already)."""
    return ([comp("Animator")] if animator else []) + [comp("CharacterAnimation", **kw)]


# Where the seated officer stands in each drivable model: on the driver's side (left), his hips
# over the seat, his cap just under the roof so his head shows over the headrest
# (art/models/vehicles.py: seats, roof).
DRIVER_SEATS = {"police_sedan": [-0.4, -0.45, -0.18], "police_suv": [-0.4, -0.1, 0.02],
                "interceptor": [-0.4, -0.62, -0.45], "muscle_car": [-0.4, -0.62, -0.6],
                "pickup": [-0.4, -0.07, 0.12], "taxi": [-0.4, -0.47, -0.2], "hatchback_white": [-0.4, -0.46, -0.42],
                "saloon_blue": [-0.4, -0.48, -0.2], "van_white": [-0.4, 0.22, 0.55]}
# The seated officer is drawn as his lighter model from this far off: from the chase cameras, not
# from the hood.
DRIVER_MID = 5
# Where the Boarding cue stands in a car (the figure climbing in is its child).
BOARDING_CUE = [-1.15, 0.9, 0.3]


def boarding_figure(seat):
    """The officer climbing in: at the seat (his getin clip starts him beside the door), relative
    to the Boarding cue."""
    return [round(a - b, 3) for a, b in zip(seat, BOARDING_CUE)]


# ---------------------------------------------------------------- world layout

SPAWN = LEVEL_DATA["Spawn"]
BLOCK = 60.0
ROAD = 12.0
STEP = BLOCK + ROAD
GROUND_Y = 32.6  # road surface; vehicles spawn a little above it
# Road line 3 (along z) runs through the spawn point; the spawn sits half-way between lines 2 and 3 in z.
CITY_ORIGIN = [SPAWN[0] - 3 * STEP, GROUND_Y, SPAWN[2] - 2.5 * STEP]


def line_x(i):
    return CITY_ORIGIN[0] + i * STEP


def line_z(j):
    return CITY_ORIGIN[2] + j * STEP


def block_centre(bx, bz):
    return [line_x(bx) + STEP / 2, GROUND_Y, line_z(bz) + STEP / 2]


PAD = block_centre(3, 2)      # helipad: open lot east of the spawn road
HELI_NODES = model_nodes("helicopter")
STATION = (2, 3)              # police station lot
RIG_LOT = block_centre(2, 2)  # the fixed car rig stands in the open lot west of the spawn road

# ---------------------------------------------------------------- prefabs


def vehicle_children(kind):
    """The indexed parts (game/gameplay/VehicleParts.h), then the model. Both kinds keep a car's
    number of indexed children, so the model starts at one index on both."""
    red = "#ff2020"
    amber = "#ffb000"
    slots = len(PARTS["CarPart"])
    if kind == "car":
        indicators = in_slots(PARTS["IndicatorPart"], {
            "Left": blinking(part("Left", "box", [0.2, 0.12, 0.05], amber, [-0.85, 0.75, 2.22], active=False, emissive=amber, emissiveOn=True)),
            "Right": blinking(part("Right", "box", [0.2, 0.12, 0.05], amber, [0.85, 0.75, 2.22], active=False, emissive=amber, emissiveOn=True)),
        })
        return in_slots(PARTS["CarPart"], {
            # The officer at the wheel while the car is driven.
            "Driving": figure("Driving", "officer", DRIVER_SEATS["police_sedan"], clip="sit", castShadow=False,
                              **lighter_person("officer", DRIVER_MID)) | {"active": False},
            "BrakeLights": obj("BrakeLights", active=False, children=[
                part("L", "box", [0.4, 0.15, 0.05], red, [-0.7, 0.75, -2.22], emissive=red, emissiveOn=True),
                part("R", "box", [0.4, 0.15, 0.05], red, [0.7, 0.75, -2.22], emissive=red, emissiveOn=True)]),
            "SirenLights": obj("SirenLights", [comp("LightFlasher")], active=False, position=[0, 1.62, -0.2], children=[
                part("Red", "box", [0.5, 0.14, 0.25], "#ff1010", [-0.3, 0, 0], emissive="#ff1010", emissiveOn=True),
                part("Blue", "box", [0.5, 0.14, 0.25], "#1040ff", [0.3, 0, 0], emissive="#1040ff", emissiveOn=True)]),
            "Indicators": obj("Indicators", children=indicators),
            # The door opening, and the officer climbing in through it (Boarding plays his getin).
            "Boarding": obj("Boarding", [mesh("box", [0.08, 0.8, 1.0], "#e8e8f0")], [
                figure("Officer", "officer", boarding_figure(DRIVER_SEATS["police_sedan"]), clip="sit",
                       castShadow=False)], position=BOARDING_CUE, active=False),
            "CutScene": part("CutScene", "cone", [0.6, 0.8, 0.6], "#ffd000", [0, 2.6, 0], active=False),
            "Marker": part("Marker", "box", [0.3, 0.3, 0.3], "#ffc020", [0, 2.3, 0], rotation=[45, 0, 45], emissive="#ffc020", emissiveOn=True),
        }, slots) + [
            # The model stands on the car's origin without its wheels; each wheel object the
            # controller turns draws its own.
            model_obj("Body", "police_sedan", castShadow=True, excludeNodes=",".join(WHEEL_NODES.values())),
        ] + wheel_objs("police_sedan") + [
            glass_obj("police_sedan_glass"),
            # Where the car camera's hood view stands (each model sets its own).
            obj("HoodView", position=HOOD_VIEWS["police_sedan"]),
        ]
    return in_slots(PARTS["QuadPart"], {
        "Driving": figure("Driving", "officer", QUAD_SEAT, clip="sit", castShadow=False,
                          **lighter_person("officer", DRIVER_MID)) | {"active": False},
        "SirenLights": obj("SirenLights", [comp("LightFlasher")], active=False, position=[0, 1.3, -0.7], children=[
            part("Red", "box", [0.2, 0.1, 0.1], "#ff1010", [-0.12, 0, 0], emissive="#ff1010", emissiveOn=True),
            part("Blue", "box", [0.2, 0.1, 0.1], "#1040ff", [0.12, 0, 0], emissive="#1040ff", emissiveOn=True)]),
        "CutScene": part("CutScene", "cone", [0.5, 0.7, 0.5], "#ffd000", [0, 2.2, 0], active=False),
        "Cover": part("Cover", "box", [1.0, 0.1, 1.2], "#3a6e2c", [0, 1.0, 0]),
    }, slots) + [
        model_obj("Body", "quad_bike", castShadow=True, excludeNodes=",".join(WHEEL_NODES.values())),
    ] + wheel_objs("quad_bike")


def empty_wheel(name, position, model=None, node=None):
    """A wheel's turning point for the car controller; with a model, it draws that model's wheel
    node (the body leaves it out)."""
    return obj(name, [model_mesh(model, node=node, castShadow=False)] if model else [], position=list(position))


def wheel_objs(model, names=WHEEL_NODES):
    """The wheel objects of a vehicle, where the model has its wheels, each drawing its own."""
    centres = model_nodes(model)
    return [empty_wheel(name, centres[node], model, node) for name, node in names.items()]


# ---------------------------------------------------------------- wheels the controller turns

def glb(name):
    """A model file's glTF document and its binary chunk."""
    with open(os.path.join(ROOT, model_file(name)), "rb") as f:
        data = f.read()
    size, = struct.unpack("<I", data[12:16])
    doc = json.loads(data[20:20 + size])
    at = 20 + size
    bin_size, = struct.unpack("<I", data[at:at + 4])
    return doc, data[at + 8:at + 8 + bin_size]


def tyre_radius(name, node):
    """How far the tyre of a wheel node reaches from its axle (the node's x axis): its farthest
    vertex, read from the model's mesh."""
    doc, blob = glb(name)
    n = next(n for n in doc["nodes"] if n.get("name") == node)
    radius = 0.0
    for prim in doc["meshes"][n["mesh"]]["primitives"]:
        acc = doc["accessors"][prim["attributes"]["POSITION"]]
        view = doc["bufferViews"][acc["bufferView"]]
        start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        stride = view.get("byteStride", 12)
        for i in range(acc["count"]):
            _, y, z = struct.unpack_from("<3f", blob, start + i * stride)
            radius = max(radius, math.hypot(y, z))
    return radius


def wheel_tuning(model, quad=False, centre_of_mass_z=0.0, drags=(DRIVEN_DRAG,)):
    """The car controller's wheels for a model, from its wheel nodes: the top of each suspension
    and the tyre's radius, so that each wheel the controller poses sits at rest on the model's
    wheel centre. The springs settle by the share of the weight each axle carries (the body's
    centre of mass between the axles); the drag the engine takes off each step (also vertically)
    leaves the car resting that much lower, so a vehicle that stands as well as drives is
    fitted half-way between the two."""
    centres = model_nodes(model)
    corners = [centres[node] for node in WHEEL_NODES.values()]
    spring = SUSPENSION["quad" if quad else "car"]
    front_z, rear_z = corners[0][2], corners[2][2]
    front_share = (centre_of_mass_z - rear_z) / (front_z - rear_z)
    load = sum(1.0 + d * PHYSICS_STEP for d in drags) / len(drags)
    positions = []
    for i, (x, y, z) in enumerate(corners):
        share = front_share if i < 2 else 1.0 - front_share
        sag = GRAVITY * load * share / (2.0 * spring["stiffness"])
        positions.append([round(x, 4), round(y + spring["rest"] - sag, 4), round(z, 4)])
    radius = max(tyre_radius(model, node) for node in WHEEL_NODES.values())
    return {"wheelPositions": positions, "wheelRadius": round(radius, 4), "suspensionRestLength": spring["rest"],
            "suspensionStiffness": spring["stiffness"]}


# The officer on the quad bike's seat.
QUAD_SEAT = [0, 0.08, -0.3]


WHEELS = ["./WheelFL", "./WheelFR", "./WheelRL", "./WheelRR"]

# ---------------------------------------------------------------- rear lamps and driving feel

# Where each model's rear lamps sit: on its tail, at its lamp height (the prefab's own model first).
TAIL_LAMPS = {"police_sedan": [0, 0.8, -2.37], "police_suv": [0, 1.0, -2.5], "interceptor": [0, 0.78, -2.42],
              "muscle_car": [0, 0.74, -2.44], "pickup": [0, 0.95, -2.68], "hatchback_white": [0, 0.85, -2.03],
              "taxi": [0, 0.8, -2.38], "saloon_blue": [0, 0.8, -2.36], "van_white": [0, 1.0, -2.58],
              "quad_bike": [0, 0.62, -1.03]}
LAMP_PARTS = {"car": {"brake": ([0.34, 0.14, 0.05], 0.68), "reverse": ([0.16, 0.1, 0.05], 0.38)},
              "quad": {"brake": ([0.16, 0.08, 0.04], 0.34), "reverse": ([0.1, 0.06, 0.04], 0.18)}}
BRAKE_LAMPS = ["./TailLamps/BrakeL#MeshRenderer", "./TailLamps/BrakeR#MeshRenderer"]
REVERSE_LAMPS = ["./TailLamps/ReverseL#MeshRenderer", "./TailLamps/ReverseR#MeshRenderer"]

# Engine and grip of the garage vehicles (0-100 km/h as measured by tests/game/world/VehicleTuningTest.cpp):
# the sedan the all-rounder, the interceptor quickest and grippiest, the muscle car quick but loose
# at the back, the SUV heavy-footed with all-wheel drive, the pickup slowest.
CAR_TUNING = {
    "police_sedan": {"motorForce": 6000, "tyreGrip": 2.0},
    "police_suv": {"motorForce": 4800, "tyreGrip": 2.2, "driveWheels": 2, "maxSpeed": 110},
    "interceptor": {"motorForce": 8200, "tyreGrip": 2.5, "maxSpeed": 150},
    "muscle_car": {"motorForce": 7400, "tyreGrip": 1.7, "maxSpeed": 140},
    "pickup": {"motorForce": 4600, "tyreGrip": 1.8, "maxSpeed": 105},
}
QUAD_TUNING = {"motorForce": 1600, "tyreGrip": 2.3}


def tail_lamps(kind, model):
    """Red brake lamps outboard and white reversing lamps inboard, dark until TailLights lights
    them; hung after every indexed child."""
    (bsize, bx), (rsize, rx) = LAMP_PARTS[kind]["brake"], LAMP_PARTS[kind]["reverse"]
    lamp = lambda name, size, x, colour, glow: part(name, "box", size, colour, [x, 0, 0], emissive=glow,  # noqa: E731
                                                    emissiveOn=False, castShadow=False)
    return obj("TailLamps", position=TAIL_LAMPS[model], children=[
        lamp("BrakeL", bsize, -bx, "#5a1010", "#ff1818"), lamp("BrakeR", bsize, bx, "#5a1010", "#ff1818"),
        lamp("ReverseL", rsize, -rx, "#9a9aa0", "#ffffff"), lamp("ReverseR", rsize, rx, "#9a9aa0", "#ffffff")])


def feel_overrides(model, overrides, tuned=False):
    """A vehicle instance's overrides with its rear lamps moved onto its model and, for a garage
    vehicle, its engine and grip."""
    o = dict(overrides)
    if model in TAIL_LAMPS:
        o["TailLamps"] = {"position": TAIL_LAMPS[model]}
    if tuned:
        o["#CarController"] = {**o.get("#CarController", {"type": "CarController"}), **CAR_TUNING[model]}
    return o


def vehicle_prefab(kind):
    tag = "Car" if kind == "car" else "Quard"
    if kind == "car":
        components = [
            comp("RigidBody", mass=1200, drag=10, angularDrag=0.5, centerOfMass=[0, -0.3, 0]),
            box_collider([2.0, 1.3, 4.4], [0, 0.75, 0]),
            box_collider([6.0, 3.0, 7.0], [0, 1.5, 0], trigger=True),
            comp("CarController", wheelObjects=WHEELS, **wheel_tuning("police_sedan", drags=STANDS_AND_DRIVES)),
            comp("AudioSource", clip="engine", loop=True, spatial=True, volume=0.0, minDistance=3, maxDistance=40),
            comp("Player", DriveExitSys=DES, GameManager=GM, hitForce=900),
        ]
    else:
        components = [
            comp("RigidBody", mass=350, drag=10, angularDrag=0.5, centerOfMass=[0, -0.2, 0]),
            box_collider([1.1, 1.0, 2.0], [0, 0.6, 0]),
            box_collider([4.0, 3.0, 4.5], [0, 1.5, 0], trigger=True),
            comp("CarController", quadBike=True, wheelObjects=WHEELS, **QUAD_TUNING,
                 **wheel_tuning("quad_bike", quad=True, drags=STANDS_AND_DRIVES)),
            comp("AudioSource", clip="engine", loop=True, spatial=True, volume=0.0, minDistance=3, maxDistance=30),
            comp("Player", DriveExitSys=DES, GameManager=GM, hitForce=900),
        ]
    components.append(comp("TailLights", brakeLamps=BRAKE_LAMPS, reverseLamps=REVERSE_LAMPS))
    root = obj("PoliceCar" if kind == "car" else "QuadBike", components, vehicle_children(kind), tag=tag)
    root["children"].append(tail_lamps(kind, "police_sedan" if kind == "car" else "quad_bike"))
    return root


# ---------------------------------------------------------------- UI helpers


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return comp("UIRect", anchorMin=list(anchor_min), anchorMax=list(anchor_max),
                anchoredPosition=list(pos), sizeDelta=list(size), pivot=list(pivot))


def at(ax, ay, x, y, w, h):
    """A rectangle of w x h pixels placed at (x, y) from an anchor point (0..1, y down)."""
    return rect((ax, ay), (ax, ay), (x, y), (w, h))


def full():
    return rect((0, 0), (1, 1))


def label(name, text, r, size=30, colour="#ffffff", active=True, align=4):
    o = obj(name, [r, comp("Text", text=text, fontSize=size, color=colour, alignment=align)])
    if not active:
        o["active"] = False
    return o


def act(target, method, arg=None):
    a = {"target": target, "method": method}
    if arg is not None:
        a["arg"] = arg
    return a


def button(name, r, caption, on_click=(), colour="#203050e0", active=True, sprite=None, children=(),
           on_down=None, on_up=None, size=28, key=None):
    img = comp("Image", color=colour)
    if sprite:
        img["sprite"] = sprite
    btn = comp("Button", onClick=list(on_click))
    if on_down is not None:
        btn["onDown"] = on_down
    if on_up is not None:
        btn["onUp"] = on_up
    kids = list(children)
    if caption:
        kids.append(label("Label", caption, full(), size))
    o = obj(name, [r, img, btn, comp("ButtonShortcut", action=key) if key else None], kids)
    if not active:
        o["active"] = False
    return o


def icon(sprite, colour="#ffffffff", inset=12):
    """A drawn symbol filling its button, `inset` units in from each edge."""
    return obj("Icon", [rect((0, 0), (1, 1), (0, 0), (-2 * inset, -2 * inset)),
                        comp("Image", color=colour, sprite=sprite, preserveAspect=True, raycastTarget=False)])


def panel(name, r, colour, children=(), active=True):
    o = obj(name, [r, comp("Image", color=colour)], children)
    if not active:
        o["active"] = False
    return o


HUD = "Canvas/Hud"
DES = "Character#DriveExitSys"
GM = "GameController#GameManager"


def typewriter(text_obj):
    """A mission text types itself out while its effect is enabled (the offer enables it)."""
    text_obj.setdefault("components", []).append(comp("Typewriter", charactersPerSecond=28, enabled=False))
    return text_obj


def swap(show, hide):
    return [act(hide, "SetActive", False), act(show, "SetActive", True)]


def joystick(name, path, active=True):
    o = obj(name, [at(0, 1, 170, -170, 240, 240), comp("Image", color="#ffffff40", sprite="round"),
                   comp("Joystick", handle=path + "/Handle")],
            [obj("Handle", [at(0.5, 0.5, 0, 0, 100, 100), comp("Image", color="#ffffffb0", sprite="round")])])
    if not active:
        o["active"] = False
    return o


def hud():
    vh = HUD + "/VehicleHud"
    siren_on, siren_off = vh + "/SirenOn", vh + "/SirenOff"
    l_on, l_off, r_on, r_off = vh + "/LeftOn", vh + "/LeftOff", vh + "/RightOn", vh + "/RightOff"
    vehicle_hud = obj("VehicleHud", [full()], [
        button("SirenOn", at(1, 0, -90, 150, 130, 70), None, [act(DES, "Siren_ON")] + swap(siren_off, siren_on), key="Siren",
               children=[icon("icon_siren", inset=8)]),
        button("SirenOff", at(1, 0, -90, 150, 130, 70), None, [act(DES, "Siren_OFF")] + swap(siren_on, siren_off),
               colour="#c02020e0", active=False, key="Siren", children=[icon("icon_siren", "#ffe040ff", inset=8)]),
        button("LeftOn", at(0.5, 0, -120, 60, 90, 60), None, children=[icon("icon_chevron_left", inset=8)],
               on_click=[act(DES, "LeftInd_ON")] + swap(l_off, l_on) + swap(r_on, r_off), key="IndicatorLeft"),
        button("LeftOff", at(0.5, 0, -120, 60, 90, 60), None, children=[icon("icon_chevron_left", inset=8)],
               on_click=[act(DES, "LeftInd_OFF")] + swap(l_on, l_off),
               colour="#d09000e0", active=False, key="IndicatorLeft"),
        button("RightOn", at(0.5, 0, 120, 60, 90, 60), None, children=[icon("icon_chevron_right", inset=8)],
               on_click=[act(DES, "RightInd_ON")] + swap(r_off, r_on) + swap(l_on, l_off), key="IndicatorRight"),
        button("RightOff", at(0.5, 0, 120, 60, 90, 60), None, children=[icon("icon_chevron_right", inset=8)],
               on_click=[act(DES, "RightInd_OFF")] + swap(r_on, r_off),
               colour="#d09000e0", active=False, key="IndicatorRight"),
        button("HazardOn", at(0.5, 0, 0, 60, 90, 60), None, children=[icon("triangle", "#ff4030ff", inset=10)],
               on_click=[act(DES, "Double_Ind_ON")] + swap(vh + "/HazardOff", vh + "/HazardOn")),
        button("HazardOff", at(0.5, 0, 0, 60, 90, 60), None, children=[icon("triangle", "#ff4030ff", inset=10)],
               on_click=[act(DES, "Double_Ind_OFF")] + swap(vh + "/HazardOn", vh + "/HazardOff"),
               colour="#d09000e0", active=False),
        speedometer(),
    ], active=False)

    pedal = lambda name, x, y, action, sprite, down=None, up=None: obj(  # noqa: E731
        name, [at(1 if x < 0 else 0, 1, x, y, 140, 140), comp("Image", color="#ffffff30"),
               comp("Button", onClick=[], onDown=down or [], onUp=up or []), comp("ActionButton", action=action),
               comp("ButtonShortcut", action=action) if down else None],
        [obj("Icon", [full(), comp("Image", color="#ffffffff", sprite=sprite)])])
    car_controls = obj("CarControls", [full(), comp("TouchControls", touchButtons=HUD + "/CarControls/Buttons",
                                                    steeringWheel=HUD + "/CarControls/Wheel")], [
        obj("Buttons", [full()], [
            pedal("Race", -100, -110, "Throttle", "pedal_gas"),
            pedal("Brake", -260, -100, "Brake", "pedal_brake", [act(DES, "Brake_Down")], [act(DES, "Brake_Up")]),
            pedal("Left", 100, -110, "SteerLeft", "arrow_left"),
            pedal("Right", 260, -110, "SteerRight", "arrow_right"),
        ]),
        obj("Wheel", [full()], [
            obj("SteeringWheel", [at(0, 1, 190, -190, 280, 280), comp("Image", color="#ffffffa0", sprite="round"),
                                  comp("SteeringWheel")]),
            pedal("Race", -100, -110, "Throttle", "pedal_gas"),
            pedal("Brake", -260, -100, "Brake", "pedal_brake", [act(DES, "Brake_Down")], [act(DES, "Brake_Up")]),
        ], active=False),
    ], active=False)

    # The fly button sits with the on-foot controls, so it hides while the player flies or drives.
    on_foot = obj("OnFootControls", [full()], [
        button("ChopperDriveBtn", at(1, 0.5, -110, -110, 170, 90), "FLY", [act(GM, "Drive_Chopper")], active=False,
               key="EnterExit"),
        joystick("Joystick", HUD + "/OnFootControls/Joystick"),
        # Near and far view of the on-foot camera (the C key does the same), in the top row.
        obj("CameraBtn", [at(1, 0, -290, 45, 70, 70), comp("Image", color="#203050e0"), comp("Button", onClick=[]),
                          comp("ActionButton", action="NextCamera")], [icon("icon_camera", inset=10)]),
        obj("Attack", [at(1, 1, -110, -120, 130, 130), comp("Image", color="#ffffff40", sprite="round"),
                       comp("Button", onClick=[]), comp("ActionButton", action="Attack")],
            [icon("icon_fist", inset=28)]),
    ])

    chopper = obj("ChopperControls", [full()], [
        # Lift: a tall slider on the right, between the camera button above and LAND below.
        obj("Propeller", [at(1, 0.5, -80, 40, 60, 260), comp("Image", color="#ffffff30"),
                          comp("Slider")], [
            obj("Fill", [full(), comp("Image", color="#30c0ff90")]),
            obj("Handle", [at(0.5, 0.5, 0, 0, 80, 40), comp("Image", color="#ffffffe0")])]),
        joystick("MoveJoystick", HUD + "/ChopperControls/MoveJoystick", active=False),
        button("Camera", at(1, 0, -90, 150, 130, 70), None, [act("Helipad/Helicopter#HelicopterFlight", "SwitchCamera")],
               children=[icon("icon_camera", inset=6)]),
    ], active=False)

    return obj("Hud", [full()], [
        button("DriveBtn", at(1, 0.5, -110, 0, 170, 90), "DRIVE", [act(DES, "Drive")], active=False,
               children=[obj("AdMark", [at(1, 0, -18, 18, 40, 40), comp("Image", color="#ffd000ff", sprite="round")],
                             [icon("icon_play", "#000000ff", inset=6)], active=False)], key="EnterExit"),
        button("ExitBtn", at(1, 0.5, -110, 0, 170, 90), "EXIT", [act(DES, "Exit")], active=False, key="EnterExit"),
        button("RigDriveBtn", at(1, 0.5, -110, 100, 170, 70), "DRIVE RIG", [act(GM, "Drive_Car"),
               act(HUD + "/RigDriveBtn", "SetActive", False)], active=False, key="EnterExit"),
        button("ChopperExitBtn", at(1, 1, -110, -90, 170, 90), "LAND", [act(GM, "Exit_Chopper"),
               act(HUD + "/ChopperExitBtn", "SetActive", False)], active=False, key="EnterExit"),
        button("PauseBtn", at(1, 0, -50, 45, 70, 70), None, children=[icon("icon_pause", inset=10)],
               on_click=[act(GM, "Pause"), act("Canvas/PauseMenu", "SetActive", True)], key="Pause"),
        vehicle_hud, car_controls, on_foot, chopper, music_buttons(),
    ])


def speedometer():
    """The speed of the driven vehicle, bottom centre between the pedals; it takes no touches."""
    back = comp("Image", color="#0b1530c0", sprite="rounded", raycastTarget=False)
    back["imageType"] = 2
    return obj("Speedometer", [at(0.5, 1, 0, -70, 200, 64), back], [
        obj("Speed", [full(), comp("Text", text="0 km/h", fontSize=36, font="bold", color="#ffffff", alignment=4, wrap=False),
                      comp("Speedometer")])])


def music_buttons():
    """Background and level music switches on the HUD: the level start reads which background
    button is visible, and shows a level button to match."""
    m = HUD + "/Music"
    bg_on, bg_off, lv_on, lv_off = m + "/BgMusicOn", m + "/BgMusicOff", m + "/LvlMusicOn", m + "/LvlMusicOff"
    return obj("Music", [full()], [
        # Off: the crossed-out notes (tap to play); on: the notes. The chase music's switch is amber.
        button("BgMusicOn", at(1, 0, -130, 45, 70, 70), None, [act(GM, "Music_ON")] + swap(bg_off, bg_on),
               active=False, children=[icon("icon_music_off", inset=10)]),
        button("BgMusicOff", at(1, 0, -130, 45, 70, 70), None, [act(GM, "Music_OFF")] + swap(bg_on, bg_off),
               children=[icon("icon_music", inset=10)]),
        button("LvlMusicOn", at(1, 0, -210, 45, 70, 70), None, [act(GM, "LvlMusic_ON")] + swap(lv_off, lv_on),
               active=False, colour="#805010e0", children=[icon("icon_music_off", inset=10)]),
        button("LvlMusicOff", at(1, 0, -210, 45, 70, 70), None, [act(GM, "LvlMusic_OFF")] + swap(lv_on, lv_off),
               active=False, colour="#805010e0", children=[icon("icon_music", inset=10)]),
    ])


# What the markers and the minimap point at: the mission cubes in the free roam, then the level's
# quarry (each is shown only while it is active).
MISSION_TARGETS = (["LevelCubes/Cube%d" % i for i in range(1, 6)] +
                   ["Levels/AICars/AICar1", "Levels/Content/L2/Goal", "Levels/EnemiesL2/Thug1", "Levels/EnemiesL2/Thug2",
                    "Levels/EnemiesL2/Thug3", "Levels/RobberBikeL3", "Levels/AICars/AICar2", "Levels/AICars/AICar3"])


# The band the navigation pins and edge arrows are kept in: clear of the minimap and the left-hand
# controls, the right-hand buttons, the top row and the pedals.
NAV_INSETS = {"left": 340, "right": 205, "top": 100, "bottom": 190}


def nav_area():
    i = NAV_INSETS
    return rect((0, 0), (1, 1), ((i["left"] - i["right"]) / 2, (i["top"] - i["bottom"]) / 2),
                (-(i["left"] + i["right"]), -(i["top"] + i["bottom"])))


def menus():
    pause = panel("PauseMenu", full(), "#000000b0", [
        label("Title", "PAUSED", at(0.5, 0.25, 0, 0, 500, 80), 56),
        button("Resume", at(0.5, 0.5, 0, -60, 320, 80), "RESUME", [act(GM, "Resume"), act("Canvas/PauseMenu", "SetActive", False)], key="Pause"),
        button("Replay", at(0.5, 0.5, 0, 40, 320, 80), "REPLAY", [act(GM, "Replay")], key="Jump"),
        button("Home", at(0.5, 0.5, 0, 140, 320, 80), "HOME", [act(GM, "Home")], key="EnterExit"),
    ], active=False)
    no_net = panel("NoInternet", full(), "#000000c0", [
        panel("Box", at(0.5, 0.5, 0, 0, 620, 300), "#1d2840f0", [
            label("Message", "No advert available right now.\nCheck your connection and try again.", at(0.5, 0.4, 0, 0, 560, 140), 28),
            button("Close", at(0.5, 1, 0, -60, 220, 70), "CLOSE", [act("Canvas/NoInternet", "SetActive", False)], key="EnterExit"),
        ])], active=False)
    mission_texts = [
        "A gang car is racing through the city. Chase it down and ram it to stop it.",
        "Robbers are hiding near the old warehouse. Drive there and arrest them.",
        "A robber is escaping on a motorbike. Catch him before he gets away.",
        "A thief has stolen a car. Follow it and stop the thief.",
        "A wanted criminal is fleeing in a black car. Chase him and bring him in.",
    ]
    mission = panel("MissionPanel", at(0.5, 0.5, 0, 0, 760, 380), "#1d2840f0", [
        typewriter(label("Text%d" % (i + 1), t, at(0.5, 0.4, 0, 0, 700, 200), 28, active=False)) for i, t in enumerate(mission_texts)
    ] + [button("Accept", at(0.3, 1, 0, -60, 220, 70), "ACCEPT", [act(GM, "Mission_Accept")], key="EnterExit"),
         button("Reject", at(0.7, 1, 0, -60, 220, 70), "REJECT", [act(GM, "Missin_Reject")], key="Pause")],
        active=False)
    complete = panel("CompletePanel", full(), "#000000c0", [
        label("Title", "MISSION COMPLETE", at(0.5, 0.25, 0, 0, 700, 90), 56),
        label("LevelCaption", "REWARD", at(0.5, 0.45, -170, 0, 300, 60), 30, colour="#9fb4e0", align=5),
        label("LevelScore", "500", at(0.5, 0.45, 120, 0, 240, 60), 40, colour="#ffd23f", align=3),
        label("TotalCaption", "CASH", at(0.5, 0.55, -170, 0, 300, 60), 30, colour="#9fb4e0", align=5),
        label("TotalScore", "0", at(0.5, 0.55, 120, 0, 240, 60), 40, align=3),
        button("Next", at(0.5, 0.75, 240, 0, 200, 80), "NEXT", [act(GM, "Next")], key="EnterExit"),
        button("Home", at(0.5, 0.75, -240, 0, 200, 80), "HOME", [act(GM, "Home")], key="Pause"),
        button("Replay", at(0.5, 0.75, 0, 0, 200, 80), "REPLAY", [act(GM, "Replay")], key="Jump"),
    ], active=False)
    return [
        obj("Minimap", [at(0, 0, 130, 215, 220, 220), comp("Image", color="#10182080"),
                        comp("Minimap", target="PlayerMarker", blips=MISSION_TARGETS)]),
        obj("NavCanvas", [nav_area(), comp("NavigationMarkers", targets=MISSION_TARGETS, player="PlayerMarker")],
            active=False),
        panel("BlackPanel", full(), "#000000ff", active=False),
        panel("FadePanel", full(), "#00000080", active=False),
        label("Arrested", "ARRESTED!", at(0.5, 0.3, 0, 0, 600, 100), 64, "#ffd000", active=False),
        mission, complete, pause, no_net,
    ]


# What keeps the paced interstitial away: the level start and end cut-scenes, the black screen
# around them, the mission offer, the complete panel, and the level content, which is shown from
# the accept until the scene is left, so no advert breaks into a chase.
AD_PACING_MONITORED = (["Levels/StartCuts/Start%d" % i for i in range(1, 6)] +
                       ["Levels/EndCuts/End%d" % i for i in range(1, 6)] +
                       ["Canvas/MissionPanel", "Canvas/CompletePanel", "Canvas/BlackPanel"] +
                       ["Levels/Content/L%d" % i for i in range(1, 6)])


def ad_warning():
    """The countdown badge before a paced interstitial: top centre, under the indicator row and
    clear of the corner banners, the minimap, the siren and the music and pause buttons."""
    back = comp("Image", color="#0b1530e0", sprite="rounded", raycastTarget=False)
    back["imageType"] = 2  # sliced, so the corners keep their shape
    return obj("AdWarning", [at(0.5, 0, 0, 132, 292, 54), back], [
        obj("Icon", [at(0, 0.5, 30, 0, 34, 34),
                     comp("Image", color="#ffd23f", sprite="icon_clock", preserveAspect=True, raycastTarget=False)]),
        obj("Text", [rect((0, 0), (1, 1), (24, 0), (-76, 0)),
                     comp("Text", text="Ad loads in: 5", fontSize=26, color="#ffffff", alignment=3, wrap=False)]),
    ], active=False)


# ---------------------------------------------------------------- first-time hints

HINTS = "Hints#FirstTimeHints"
# While any of these is shown no hint comes up: cut-scenes, the black screen, the offer, the level
# content, the panels and the advert countdown.
HINT_BLOCKERS = AD_PACING_MONITORED + ["Canvas/PauseMenu", "Canvas/NoInternet", "Canvas/AdWarning"]


def hint_banner():
    """The first-time hint: bottom centre, above the speedometer, between the pedals (and the
    joystick and the attack button on foot), below the navigation markers' band and away from the
    corner banners. A tap on it or on its close button puts it away."""
    back = comp("Image", color="#0b1530e8", sprite="rounded")
    back["imageType"] = 2
    return obj("Hint", [at(0.5, 1, 0, -152, 440, 72), back, comp("Button", onClick=[act(HINTS, "Dismiss")])], [
        obj("Text", [rect((0, 0), (1, 1), (-30, 0), (-84, -12)),
                     comp("Text", text="", fontSize=22, color="#ffffff", alignment=3)]),
        button("Close", at(1, 0.5, -34, 0, 52, 52), None, [act(HINTS, "Dismiss")], colour="#00000000",
               children=[icon("close", "#ffffffd0", inset=4)]),
    ], active=False)


def hints():
    return obj("Hints", [comp("FirstTimeHints", banner="Canvas/Hint", message="Canvas/Hint/Text#Text",
                              character="Character", driveButton=HUD + "/DriveBtn", carControls=HUD + "/CarControls",
                              sirenOff=HUD + "/VehicleHud/SirenOff", helicopterControls=HUD + "/ChopperControls",
                              missionCubes=MISSION_TARGETS[:5], blockers=HINT_BLOCKERS, aheadDistance=100)])


def ad_pacing():
    return obj("AdPacing", [comp("InterstitialAdManager", timerImage="Canvas/AdWarning",
                                 countdownText="Canvas/AdWarning/Text#Text", monitoredObjects=AD_PACING_MONITORED)])


# ---------------------------------------------------------------- the scene


TREE_MODELS = ["tree_round", "tree_pine", "tree_poplar"]
# Metres from which trees, lamps and street furniture are drawn as their simpler models (the
# renderer switches them a 32 m cell of the ground at a time) and from which traffic cars are.
PROP_LOD, TRAFFIC_LOD = 70, 60
STATION_LOD = 45  # the police station's simpler model from here on (its 32 m cell's distance)

# Street furniture on the pavements of the spawn road: (model, metres across from the road's centre
# line (+ east), metres along it from the spawn point, yaw). Kept off the walkers' lines and the
# places the player is put; drawn only, so nothing here stops a car.
PROPS = [("hydrant", 6.7, -20, 0), ("bin", 6.7, -4, -90), ("bench", 8.6, 6, -90), ("bin", 6.7, 20, -90),
         ("bus_stop", -8.4, -6, 90), ("bin", -6.7, 22, 90), ("hydrant", -6.7, -22, 0), ("bench", -8.6, 12, 90),
         # Before the junctions at both ends of the block.
         ("traffic_light", 6.6, STEP / 2 - 7, 0), ("traffic_light", -6.6, -STEP / 2 + 7, 180)]


def props():
    return [obj("%s%d" % (m.title().replace("_", ""), i),
                [model_mesh(m, isStatic=True, drawDistance=160, **lod_fields(m, PROP_LOD))],
                position=[round(SPAWN[0] + dx, 2), GROUND_Y + 0.15, round(SPAWN[2] + dz, 2)], rotation=[0, yaw, 0])
            for i, (m, dx, dz, yaw) in enumerate(PROPS)]


def trees():
    """Trees along the pavements of the blocks around the spawn point (a group the controller can
    switch off on small devices)."""
    out = []
    n = 0
    for bx in range(1, 5):
        for bz in range(1, 5):
            x0, z0 = line_x(bx) + ROAD / 2 + 1.5, line_z(bz) + ROAD / 2 + 1.5
            for k in range(3):
                for (dx, dz) in ((k * 20 + 6, 0), (0, k * 20 + 6)):
                    x, z = x0 + dx, z0 + dz
                    if abs(x - PAD[0]) < 34 and abs(z - PAD[2]) < 34:
                        continue
                    kind = TREE_MODELS[(n * 7 + bx * 3 + bz) % len(TREE_MODELS)]
                    out.append(obj("Tree%d" % n,
                                   [model_mesh(kind, isStatic=True, drawDistance=220, **lod_fields(kind, PROP_LOD))],
                                   position=[round(x, 2), GROUND_Y + 0.15, round(z, 2)], rotation=[0, (n * 47) % 360, 0]))
                    n += 1
    return out


# Traffic loops as road line indices (x0, z0, x1, z1), away from the spawn road.
TRAFFIC_LOOPS = [(1, 4, 5, 6), (0, 0, 2, 2), (4, 0, 6, 3)]
TRAFFIC_MODELS = [("saloon_silver", "saloon_glass"), ("hatchback_red", "hatchback_glass"),
                  ("saloon_darkgreen", "saloon_glass"), ("hatchback_yellow", "hatchback_glass"),
                  ("van_blue", "van_glass"), ("hatchback_blue", "hatchback_glass")]


# The cars the traffic groups build besides their own two: every body with its windows.
SPAWNED_MODELS = TRAFFIC_MODELS + [("saloon_white", "saloon_glass"), ("taxi", "taxi_glass"),
                                   ("van_white", "van_glass"), ("saloon_blue", "saloon_glass")]
TRAFFIC_SPAWN = 24    # cars built per group at the high density (the memory or the setting thins them)
LANE = ROAD / 4       # right-hand lane: half-way between the centre line and the kerb
# Far from the camera a car is parked out of the world (beyond what is drawn of it) and decides
# its inputs at a quarter of the frame rate.
TRAFFIC_SLEEP, TRAFFIC_SLOW, TRAFFIC_DRAW = 160, 90, 130
# The pavements' crowd: pedestrians of every model, men and women in turn.
CROWD_MODELS = [("pedestrian_man1", "Man"), ("pedestrian_woman1", "Girl"), ("pedestrian_man2", "Man"),
                ("pedestrian_woman2", "Girl"), ("pedestrian_man3", "Man"), ("pedestrian_woman3", "Girl")]
CROWD_COUNT = 50
CROWD_DRAW, CROWD_ANIMATE = 110, 50  # metres: drawn within, walking clips played within
CROWD_MID = 15  # metres from which they walk as their lighter skinned models


def junctions():
    """Every junction of the city's grid, where traffic takes turns."""
    return [[line_x(i), GROUND_Y, line_z(j)] for j in range(7) for i in range(7)]


def traffic_group(i, loop):
    x0, z0, x1, z1 = loop
    pts = [[line_x(x0), GROUND_Y, line_z(z0)], [line_x(x0), GROUND_Y, line_z(z1)],
           [line_x(x1), GROUND_Y, line_z(z1)], [line_x(x1), GROUND_Y, line_z(z0)]]
    # In the lane, heading north up the loop's west side (right of north is east).
    cars = [{"prefab": "TrafficCar", "name": "Car%d" % k,
             "position": [line_x(x0) + LANE, GROUND_Y + 0.5, line_z(z0) + 20 + 40 * k],
             "overrides": model_overrides(*TRAFFIC_MODELS[(2 * i + k) % len(TRAFFIC_MODELS)], lod=TRAFFIC_LOD)}
            for k in range(2)]
    return obj("Group%d" % i, [comp("TrafficSystem", routePoints=pts, cruiseSpeed=30, spawnCount=TRAFFIC_SPAWN,
                                    laneOffset=LANE, trafficRules=True, junctions=junctions(),
                                    sleepRadius=TRAFFIC_SLEEP, slowRadius=TRAFFIC_SLOW,
                                    wheelPoseRadius=TRAFFIC_SLOW)], cars)


def crowd():
    lods = [stand_in(m, "lod") for m, _ in CROWD_MODELS]
    mids = [stand_in(m, "mid") for m, _ in CROWD_MODELS]
    extra = {"lodModels": lods} if any(lods) else {}
    if any(mids):
        extra.update(midModels=mids, midDistance=CROWD_MID)
    return obj("Crowd", [comp("Crowd", count=CROWD_COUNT, seed=3, models=[model_file(m) for m, _ in CROWD_MODELS],
                              tags=[t for _, t in CROWD_MODELS], drawDistance=CROWD_DRAW,
                              animateDistance=CROWD_ANIMATE, **extra)])


def city_life():
    """Dresses the cars the traffic groups build, sets traffic and crowd to the density in force
    and tells them where the player is."""
    lods = [stand_in(b, "lod") for b, _ in SPAWNED_MODELS]
    extra = {"lodModels": lods, "lodDistance": TRAFFIC_LOD} if any(lods) else {}
    return obj("CityLife", [comp("CityLife", Traffic="ENV/Traffic", Crowd="ENV/Crowd#Crowd",
                                 carModels=[model_file(b) for b, _ in SPAWNED_MODELS],
                                 glassModels=[model_file(g) for _, g in SPAWNED_MODELS],
                                 wheelNodes=list(WHEEL_NODES.values()),
                                 wheelPoints=[p for b, _ in SPAWNED_MODELS for p in wheel_tuning(b)["wheelPositions"]],
                                 wheelRadii=[wheel_tuning(b)["wheelRadius"] for b, _ in SPAWNED_MODELS],
                                 drawDistance=TRAFFIC_DRAW, **extra)])


# The car camera's close views, fitted to the models: from the hood only the front of the bonnet
# shows at the bottom of the screen; beside the front wheel the camera stands clear of the body, so the road ahead
# fills most of the picture.
CAR_VIEWS = {"hoodOffset": [0, 1.5, 0.8], "wheelOffset": [1.75, 0.8, 0.9]}
# The hood view of each drivable model: over the bonnet, in front of the windscreen, high enough
# that the bonnet keeps to the bottom of the screen (the SUV and the pickup stand taller).
HOOD_VIEWS = {"police_sedan": [0, 1.5, 0.8], "police_suv": [0, 1.75, 1.0], "interceptor": [0, 1.5, 0.8],
              "muscle_car": [0, 1.5, 0.8], "pickup": [0, 1.85, 1.1], "van_white": [0, 2.0, 1.8]}


def scene():
    players = ["Garage/Car%d" % i for i in range(5)]
    parked = ["Cars/Parked%d" % i for i in range(4)]
    quads = ["Quards/Quad0", "Quards/Quad1"]
    # In the order of the menu's garage: sedan, SUV, interceptor, muscle car, pickup.
    garage_models = ["police_sedan", "police_suv", "interceptor", "muscle_car", "pickup"]
    on_road_x = SPAWN[0]

    garage = obj("Garage", children=[
        {"prefab": "PoliceCar", "name": "Car%d" % i, "active": False,
         "position": [on_road_x + 3.0, GROUND_Y + 0.5, line_z(1) + 10 + i * 8],
         "overrides": feel_overrides(m, model_overrides(m, m + "_glass", HOOD_VIEWS[m], drags=STANDS_AND_DRIVES),
                                     tuned=True)}
        for i, m in enumerate(garage_models)])
    cars = obj("Cars", children=[
        {"prefab": "PoliceCar", "name": "Parked%d" % i,
         "position": p, "rotation": [0, r, 0],
         "overrides": feel_overrides(m, model_overrides(m, g, HOOD_VIEWS.get(m), drags=STANDS_AND_DRIVES))}
        for i, (p, r, m, g) in enumerate([
            ([SPAWN[0] + 3.2, GROUND_Y + 0.5, SPAWN[2] + 14], 0, "hatchback_white", "hatchback_glass"),
            ([SPAWN[0] - 3.2, GROUND_Y + 0.5, SPAWN[2] - 16], 180, "taxi", "taxi_glass"),
            ([line_x(3) + 30, GROUND_Y + 0.5, line_z(3) + 3.2], 90, "saloon_blue", "saloon_glass"),
            ([line_x(2) + 20, GROUND_Y + 0.5, line_z(2) - 3.2], 270, "van_white", "van_glass")])])
    quad_objs = obj("Quards", children=[
        {"prefab": "QuadBike", "name": "Quad%d" % i, "position": p}
        for i, p in enumerate([[SPAWN[0] + 4.0, GROUND_Y + 0.4, SPAWN[2] - 8],
                               [line_x(3) + 12, GROUND_Y + 0.4, line_z(3) - 3.5]])])

    heli = obj("Helicopter", [
        comp("RigidBody", mass=1000, drag=1, angularDrag=2, useGravity=True),
        box_collider([2.4, 2.2, 7.0], [0, 1.2, -0.8]),
        box_collider([12, 6, 14], [0, 2.5, 0], trigger=True),
        comp("HelicopterFlight", enabled=False, propellerSlider="Canvas/Hud/ChopperControls/Propeller", maxHeight=100,
             mainRotor="Helipad/Helicopter/MainRotor", tailRotor="Helipad/Helicopter/TailRotor",
             thirdPersonCamera="Cameras/HeliCamTP", firstPersonCamera="Cameras/HeliCamFP"),
        comp("AudioSource", clip="engine", loop=True, spatial=True, volume=0.0),
    ], in_slots(PARTS["HelicopterPart"], {
        "Parked": part("Parked", "box", [3.0, 0.1, 3.0], "#ffd000", [0, 0.06, 4.5]),
    }) + [
        model_obj("Body", "helicopter", castShadow=True, excludeNodes="MainRotor,TailRotor"),
        # The rotors the flight script spins, each drawing the model's rotor about its hub.
        model_obj("MainRotor", "helicopter", HELI_NODES["MainRotor"], node="MainRotor", castShadow=False),
        model_obj("TailRotor", "helicopter", HELI_NODES["TailRotor"], node="TailRotor", castShadow=False),
        glass_obj("helicopter_glass"),
    ], tag="chopper", position=[0, 0.2, 0])
    helipad = obj("Helipad", [], [
        part("Pad", "cylinder", [18, 0.2, 18], "#505860", [0, 0.1, 0], isStatic=True),
        part("H", "box", [1.2, 0.22, 7], "#f0f0f0", [0, 0.11, 0], isStatic=True),
        heli,
    ], position=PAD)

    rig = obj("CarRig", [
        comp("RigidBody", mass=1200, drag=10, angularDrag=0.5, centerOfMass=[0, -0.3, 0]),
        box_collider([2.0, 1.3, 4.4], [0, 0.75, 0]),
        comp("CarController", enabled=False),
    ], [part("Body", "box", [2.0, 0.7, 4.4], "#ff8000", [0, 0.6, 0]),
        part("Cabin", "box", [1.8, 0.6, 2.2], "#20242c", [0, 1.2, -0.2])],
        position=[RIG_LOT[0], GROUND_Y + 0.5, RIG_LOT[2]])
    drive_area = obj("DriveArea", [box_collider([8, 3, 9], [0, 1.5, 0], trigger=True)], tag="DriveArea",
                     position=[RIG_LOT[0], GROUND_Y, RIG_LOT[2]])

    player = obj("Character", [
        comp("CharacterController", cameraObject="Cameras/OnFootCam"),
        comp("Health", maxHealth=100),
        comp("MeleeAttack", useInput=True, damage=34, cooldown=0.5),
        comp("DriveExitSys", GameManager=GM, driveButton=HUD + "/DriveBtn", exitButton=HUD + "/ExitBtn",
             Cars=players + parked, Quards=quads),
        comp("ThirdPersonChar", GameManager=GM),
    ] + walking(), [figure("Body", "officer", castShadow=True)],
        tag="Player", position=[SPAWN[0] - 4.0, GROUND_Y + 0.05, SPAWN[2]])

    cameras = obj("Cameras", children=[
        obj("OnFootCam", [comp("Camera", fov=60, depth=0), comp("ThirdPersonCamera", target="Character"),
                          comp("AudioListener")], position=[SPAWN[0] - 8, GROUND_Y + 3, SPAWN[2] - 6]),
        obj("CarCam", [comp("Camera", fov=60, depth=1), comp("CarCamera", **CAR_VIEWS), comp("CameraViewRules"), comp("AudioListener")],
            active=False),
        obj("ChopperCam", [comp("Camera", fov=60, depth=1)], active=False,
            position=[RIG_LOT[0], GROUND_Y + 6, RIG_LOT[2] - 10], rotation=[20, 0, 0]),
        obj("HeliCamTP", [comp("Camera", fov=60, depth=2), comp("HelicopterCamera", target="Helipad/Helicopter")],
            active=False),
        obj("HeliCamFP", [comp("Camera", fov=70, depth=2)], active=False),
    ])

    sound = lambda name, clip, **kw: obj(name, [comp("AudioSource", clip=clip, **kw)])  # noqa: E731
    audio = obj("Audio", children=[
        sound("Siren", "siren", loop=True, volume=0.6),
        sound("Indicator", "indicator", loop=True, volume=0.5),
        sound("Music", "menu_music", loop=True, volume=0.5, music=True),
        sound("LevelMusic", "chase_music", loop=True, volume=0.5, music=True),
        sound("Horn", "horn"),
        sound("Scream", "shout_girl"),
        sound("ManShout", "shout_man"),
        sound("GirlShout", "shout_girl"),
    ] + [sound("Voice%d" % i, "assets/voice/mission%d.wav" % i) for i in range(1, 6)])

    env = obj("ENV", [], [
        obj("Sun", [comp("Light", direction=[-0.4, -1.0, -0.3], intensity=1.0),
                    comp("SkyMaterial"), comp("RotateSkyBox")]),
        obj("City", [comp("CityGenerator", blocksX=6, blocksZ=6, blockSize=BLOCK, roadWidth=ROAD, seed=7,
                          origin=CITY_ORIGIN, trees=False, lampModel=model_file("street_lamp"),
                          **lod_fields("street_lamp", PROP_LOD, key="lampLodModel"),
                          stationModel=model_file("police_station"),
                          **lod_fields("police_station", STATION_LOD, key="stationLodModel",
                                       distance_key="stationLodDistance"),
                          reservedLots=[[3, 2, 0], [STATION[0], STATION[1], 1], [2, 2, 0]],
                          clearAreas=[[SPAWN[0], SPAWN[2], 10]])]),
        obj("Trees", children=trees()),
        obj("Props", children=props()),
        obj("Traffic", children=[traffic_group(i, loop) for i, loop in enumerate(TRAFFIC_LOOPS)]),
        crowd(),
        city_life(),
        obj("Birds", [comp("BirdFlock", count=9, radius=60, height=60)],
            position=[SPAWN[0] + 40, GROUND_Y, SPAWN[2] + 40]),
    ], active=False)

    # The mission cubes with their zones (scripts/gen-levels.py writes the prefab).
    level_cubes = {"prefab": "LevelCubes", "name": "LevelCubes", "active": False}

    lv = "Levels"
    # The mission content (scripts/gen-levels.py writes the prefab).
    levels = {"prefab": "Levels", "name": lv}

    # The advert warning goes over the HUD, under the panels.
    canvas = obj("Canvas", [comp("Canvas", sortOrder=0), full()], [hud(), ad_warning(), hint_banner()] + menus())

    game = obj("GameController", [comp(
        "GameManager",
        DriveExitSys=DES,
        HelicopterCanvas="Canvas/Hud/ChopperControls/Propeller#Slider",
        Thirdperson="Character",
        CarCam="Cameras/CarCam",
        CarControls=HUD + "/CarControls",
        Thirdperson_Control=HUD + "/OnFootControls",
        CarCanvas="Canvas",
        ThirdpersonController_Cam="Cameras/OnFootCam",
        Dive_Btn=HUD + "/RigDriveBtn",
        Exit_Btn=HUD + "/VehicleHud",
        CarRig="CarRig",
        CarController="CarRig#CarController",
        Chopperbtn_Drive=HUD + "/OnFootControls/ChopperDriveBtn",
        Chopperbtn_Exit=HUD + "/ChopperExitBtn",
        Chopper_Controller=HUD + "/ChopperControls",
        Chopper_Cam="Cameras/ChopperCam",
        HelicopterFlight="Helipad/Helicopter#HelicopterFlight",
        ENV="ENV",
        Players=players,
        SirenON_Button=HUD + "/VehicleHud/SirenOn",
        SirenOFF_Button=HUD + "/VehicleHud/SirenOff",
        Police_Siren="Audio/Siren#AudioSource",
        Indicator_Sound="Audio/Indicator#AudioSource",
        Helicoptermove_Joystick=HUD + "/ChopperControls/MoveJoystick",
        Race_ON="pedal_gas", Brake_ON="pedal_brake", Right_ON="arrow", Left_ON="arrow",
        Race_OFF="pedal_gas", Brake_OFF="pedal_brake", Left_OFF="arrow", Right_OFF="arrow",
        Race_Btn=HUD + "/CarControls/Buttons/Race",
        Brake_Btn=HUD + "/CarControls/Buttons/Brake",
        Left_Btn=HUD + "/CarControls/Buttons/Left",
        Right_Btn=HUD + "/CarControls/Buttons/Right",
        LeftINd_OFF=HUD + "/VehicleHud/LeftOff",
        RightINd_OFF=HUD + "/VehicleHud/RightOff",
        LeftINd_ON=HUD + "/VehicleHud/LeftOn",
        RightINd_ON=HUD + "/VehicleHud/RightOn",
        Player_Transform="PlayerMarker",
        Levels=[lv + "/Content/L%d" % i for i in range(1, 6)],
        LevelSart_Timelines=[lv + "/StartCuts/Start%d" % i for i in range(1, 6)],
        LevelEnd_Timelines=[lv + "/EndCuts/End%d" % i for i in range(1, 6)],
        Player_Level_Position=[lv + "/StartPositions/P%d" % i for i in range(1, 6)],
        Player_LevelEnd_Position=[lv + "/EndPositions/P%d" % i for i in (1, 3, 4, 5)],
        Player_in_Cutscene_Position=[lv + "/CutscenePositions/P1"],
        AI_Car=[lv + "/AICars/AICar%d" % i for i in range(1, 4)],
        Hud_Navigation_canvas="Canvas/NavCanvas",
        Level_Cubes="LevelCubes",
        Minimap="Canvas/Minimap",
        Complete_Panel="Canvas/CompletePanel",
        fade_panel="Canvas/FadePanel",
        GamePlay_Bg="Audio/Music#AudioSource",
        Lvl1Chasing_Bg="Audio/LevelMusic#AudioSource",
        Traffic_Horn="Audio/Horn#AudioSource",
        Mission_Panel="Canvas/MissionPanel",
        Mission_Text=["Canvas/MissionPanel/Text%d" % i for i in range(1, 6)],
        Black_Panel="Canvas/BlackPanel",
        arrested_Text="Canvas/Arrested",
        EnemiesL2=lv + "/EnemiesL2",
        ArrowsL2=lv + "/ArrowsL2",
        PathArrowL2=[lv + "/PathArrows/Path1", lv + "/PathArrows/Path2"],
        Scream_Sound="Audio/Scream#AudioSource",
        Police_Station_Door=[lv + "/StationDoors/Door1", lv + "/StationDoors/Door2"],
        RobberBike_L3=lv + "/RobberBikeL3",
        ManShout="Audio/ManShout#AudioSource",
        GirlShout="Audio/GirlShout#AudioSource",
        Lvl_Instruction_Voice=["Audio/Voice%d#AudioSource" % i for i in range(1, 6)],
        Arrow=lv + "/Arrow",
        thief_Car=lv + "/AICars/AICar2",
        NoInternet_Panel="Canvas/NoInternet",
        BgMusicON_Btn=HUD + "/Music/BgMusicOn",
        BgMusicOFF_Btn=HUD + "/Music/BgMusicOff",
        LvlMusicON_Btn=HUD + "/Music/LvlMusicOn",
        LvlMusicOFF_Btn=HUD + "/Music/LvlMusicOff",
        Level_Score="Canvas/CompletePanel/LevelScore#Text",
        Total_Score="Canvas/CompletePanel/TotalScore#Text",
        Trees="ENV/Trees",
        Crow_Flock="ENV/Birds",
        Traffic_Component=["ENV/Traffic/Group%d" % i for i in range(3)],
    )])

    marker = obj("PlayerMarker", position=SPAWN)
    spawn_marks = obj("Markers", children=[
        obj("BesideOwnCar", position=[SPAWN[0] - 2.6, GROUND_Y + 0.05, SPAWN[2]]),
        obj("BesideParked0", position=[SPAWN[0] + 0.6, GROUND_Y + 0.05, SPAWN[2] + 14]),
        obj("BesideQuad0", position=[SPAWN[0] + 1.9, GROUND_Y + 0.05, SPAWN[2] - 8]),
        obj("BesideHelicopter", position=[PAD[0] - 5.0, GROUND_Y + 0.05, PAD[2]]),
        obj("AwayFromVehicles", position=[SPAWN[0] - 8, GROUND_Y + 0.05, SPAWN[2] + 40]),
    ])
    objects = [game, env, garage, cars, quad_objs, helipad, rig, drive_area, level_cubes, player, marker,
               spawn_marks, cameras, audio, canvas, levels, ad_pacing(), hints()]
    return described({"objects": objects},
                     "Free-roam driving: the city, the garage vehicles, parked cars, quad bikes, "
                     "the helicopter, the on-foot player, cameras and the HUD.")


def described(doc, text, script="scripts/gen-gameplay-scene.py"):
    """`doc` with a description first: what it holds and which script writes it."""
    return {"description": "%s Written by %s: edit the script, not this file." % (text, script), **doc}


def dump(doc):
    return json.dumps(doc, indent=1) + "\n"


def write_all(files, script):
    """Writes each (path, document) of `files`; with --check on the command line, only compares
    them with the committed files and fails naming those that differ."""
    check = "--check" in sys.argv[1:]
    stale = []
    for path, doc in files:
        full_path = os.path.join(ROOT, path)
        data = dump(doc)
        if check:
            try:
                with open(full_path, encoding="utf-8") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(path)
            continue
        with open(full_path, "w", encoding="utf-8") as f:
            f.write(data)
    if stale:
        sys.exit("out of date or edited by hand (run %s): %s" % (script, ", ".join(stale)))


def traffic_prefab():
    """A civilian car driven by the traffic system: not boardable, no trigger; brake lamps."""
    return obj("TrafficCar", [
        comp("RigidBody", mass=1100, drag=0.01, angularDrag=0.5),
        box_collider([1.9, 1.3, 4.2], [0, 0.75, 0]),
        comp("CarController", wheelObjects=WHEELS, **wheel_tuning("saloon_white")),
    ], [
        model_obj("Body", "saloon_white", castShadow=True, excludeNodes=",".join(WHEEL_NODES.values())),
    ] + wheel_objs("saloon_white") + [
        # Honks at the player's vehicle pulling up close.
        obj("HornZone", [box_collider([6, 3, 10], [0, 1.5, 0], trigger=True),
                         comp("AudioSource", clip="horn", spatial=True, minDistance=4, maxDistance=60),
                         comp("TrafficCarHorn", Horn="./HornZone#AudioSource")]),
        glass_obj("saloon_glass"),
        # Brake lamps, shown by the traffic driver while it brakes.
        obj("BrakeLights", active=False, children=[
            part("L", "box", [0.35, 0.14, 0.05], "#ff1a14", [-0.68, 0.8, -2.18], emissive="#ff1a14", emissiveOn=True, castShadow=False),
            part("R", "box", [0.35, 0.14, 0.05], "#ff1a14", [0.68, 0.8, -2.18], emissive="#ff1a14", emissiveOn=True, castShadow=False)]),
    ])


def main():
    write_all([
        ("scenes/prefabs/TrafficCar.json", described(traffic_prefab(), "A civilian car of the traffic groups.")),
        ("scenes/prefabs/PoliceCar.json", described(vehicle_prefab("car"),
                                                    "A drivable police car; its children follow game/gameplay/VehicleParts.h.")),
        ("scenes/prefabs/QuadBike.json", described(vehicle_prefab("quad"),
                                                   "A quad bike; its children follow game/gameplay/VehicleParts.h.")),
        ("scenes/GamePlay.json", scene()),
    ], "scripts/gen-gameplay-scene.py")


if __name__ == "__main__":
    main()
