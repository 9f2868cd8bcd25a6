#!/usr/bin/env python3
"""Writes the mission content of the gameplay scene: scenes/prefabs/Levels.json and
scenes/prefabs/LevelCubes.json, instantiated by scenes/GamePlay.json (scripts/gen-gameplay-scene.py).

Levels holds what the five missions switch on and off: the level content, the start and end
cut-scenes (keyframed camera and actor paths), the start, end and cut-scene markers, the chased
cars, the level-2 thugs and arrows, the level-3 robber on his bike, the police-station doors, and
the free-roam extras the player's vehicle reacts to: pedestrians, hurdles and honking vans.
LevelCubes holds the five mission cubes with the zones around them.

The city layout (road lines, ground height) comes from the gameplay scene generator, so the two
stay in step, and the cut-scenes last as long as the controller waits for them: their lengths are
read from the game's table, game/gameplay/LevelData.h. Every component is written as given; the
scene loader refuses a type the game does not register.

Usage: scripts/gen-levels.py [--check]   (--check: fail if the committed files differ)
"""
import importlib.util
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_spec = importlib.util.spec_from_file_location("gen_gameplay", os.path.join(ROOT, "scripts", "gen-gameplay-scene.py"))
G = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(G)

obj, comp, part, mesh, box_collider = G.obj, G.comp, G.part, G.mesh, G.box_collider
model_obj, glass_obj, empty_wheel = G.model_obj, G.glass_obj, G.empty_wheel
figure, walking, wheel_objs, WHEEL_NODES = G.figure, G.walking, G.wheel_objs, G.WHEEL_NODES
X, Z = G.line_x, G.line_z
GY = G.GROUND_Y
KERB = 0.15
GM = G.GM
SCRIPT = "scripts/gen-levels.py"

# Seconds each level's start and end cut-scene runs (levels 1 to 5), and the level 1 wait at the
# cut-scene marker that follows its start cut-scene.
START_CUT = G.LEVEL_DATA["StartCutScene"]
END_CUT = G.LEVEL_DATA["EndCutScene"]
L1_MARKER_WAIT = G.LEVEL_DATA["Level1MarkerWait"]

# ---------------------------------------------------------------- helpers

# The robber on his bike: seated in the saddle (his sit clip), a little behind the tank.
RIDER_SEAT = [0, 0.02, -0.36]
# Who is led away at the end of levels 1, 3, 4 and 5 (by level index).
ARRESTED = {0: "thug1", 2: "robber", 3: "robber", 4: "thug3"}


def r2(v):
    return [round(c, 2) for c in v]


def at_ground(x, z, dy=0.0):
    return r2([x, GY + dy, z])


def yaw_of(a, b):
    """Euler yaw (degrees) that faces from a to b (+z forward)."""
    return round(math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])), 2)


def marker(name, pos, yaw=0.0):
    return obj(name, position=r2(pos), rotation=[0, yaw, 0])


def trigger_zone(name, tag, size, pos, active=True, visual=None):
    comps = [box_collider(size, [0, size[1] / 2, 0], trigger=True)]
    if visual:
        comps.append(mesh("box", [size[0], 0.05, size[2]], visual, emissive=visual, emissiveOn=True))
    o = obj(name, comps, tag=tag, position=r2(pos))
    if not active:
        o["active"] = False
    return o


def path(target, points, duration=None, times=None, look_at=None, face=True):
    c = comp("CutscenePath", target=target, points=[r2(p) for p in points])
    if times:
        c["times"] = times
    if duration:
        c["duration"] = duration
    if look_at:
        c["lookAt"] = look_at
    if not face:
        c["faceAlongPath"] = False
    return c


def car_visual(model, glass, light=None):
    """A car's model without its wheels, its windows and the wheels its controller turns, each
    drawing the model's own."""
    kids = [model_obj("Body", model, castShadow=True, excludeNodes=",".join(WHEEL_NODES.values()))]
    kids += wheel_objs(model) + [glass_obj(glass)]
    if light:
        kids.append(part("Light", "box", [1.2, 0.1, 0.25], light, [0, 1.72, -0.2], emissive=light, emissiveOn=True))
    return kids


# Paths starting with ./ are taken from the prefab's root (Levels).
WHEEL_NAMES = ["WheelFL", "WheelFR", "WheelRL", "WheelRR"]


def chase_car(name, tag, model, glass, pos, yaw, route, cruise):
    """A chased car: drives its route with the AI driver until it is rammed (its tag is the goal)."""
    kids = car_visual(model, glass)
    # Where a scenario (or a tester) puts the player's car to ram it from behind.
    kids.append(marker("RamPoint", [0, 0.3, -3.9]))
    return obj(name, [
        comp("RigidBody", mass=1100, drag=0.01, angularDrag=0.5, centerOfMass=[0, -0.3, 0]),
        box_collider([2.0, 1.3, 4.4], [0, 0.75, 0]),
        comp("CarController", wheelObjects=["./AICars/%s/%s" % (name, w) for w in WHEEL_NAMES], maxSpeed=70,
             **G.wheel_tuning(model)),
        comp("AIDriver", points=[r2(p) for p in route], loop=True, cruiseSpeed=cruise, cornerSpeed=7),
        comp("AudioSource", clip="engine", loop=True, spatial=True, volume=0.4, minDistance=3, maxDistance=40),
    ], kids, tag=tag, position=r2(pos), rotation=[0, yaw, 0], active=False)


def person(name, model, pos, yaw=0.0, tag="Untagged", comps=(), active=True, kids=()):
    """A person: the skinned body, animated by how the person moves (its controller, its route
    or its path)."""
    # Drawn as the crowd's walkers are: lighter from CROWD_MID on, the plain figure from where
    # the crowd's clips stop.
    body = figure("Body", model, castShadow=True, **G.lighter_person(model, G.CROWD_MID, G.CROWD_ANIMATE))
    children = [body] + list(kids)
    has_animator = any(c["type"] == "Animator" for c in comps)
    o = obj(name, list(comps) + walking(animator=not has_animator), children, tag=tag, position=r2(pos),
            rotation=[0, yaw, 0])
    if not active:
        o["active"] = False
    return o


def loop_route(x0, z0, x1, z1, lane=2.0):
    """The corners of a rectangle of roads driven anticlockwise, kept `lane` metres to the right."""
    return [[x0 + lane, GY + 0.3, z0 + lane], [x0 + lane, GY + 0.3, z1 - lane],
            [x1 - lane, GY + 0.3, z1 - lane], [x1 - lane, GY + 0.3, z0 + lane]]


def arrow(name, pos, yaw, colour="#30ff60", active=True, size=1.0):
    o = obj(name, [], [
        part("Shaft", "box", [0.6 * size, 0.2, 2.4 * size], colour, [0, 0, -0.6 * size], emissive=colour, emissiveOn=True),
        part("Head", "cone", [1.6 * size, 1.4 * size, 0.3], colour, [0, 0, 1.1 * size], rotation=[90, 0, 0],
             emissive=colour, emissiveOn=True),
    ], position=r2(pos), rotation=[0, yaw, 0])
    if not active:
        o["active"] = False
    return o


def cut_scene(name, camera_points, look_at, duration, actors=(), active=False):
    """A cut-scene: a camera on a path looking at a subject, and actors moving on their paths."""
    cam = obj("Cam", [comp("Camera", fov=55, depth=5),
                      path(None, camera_points, duration=duration, look_at=look_at)])
    o = obj(name, [], [cam] + list(actors))
    if not active:
        o["active"] = False
    return o


def actor_car(name, model, glass, points, duration, light=None):
    o = obj(name, [path(None, points, duration=duration)], car_visual(model, glass, light))
    return o


# ---------------------------------------------------------------- layout

# Mission cubes stand beside the north-south roads, 20 m north of road line 4: on the east pavement,
# in front of the lots, so a car keeping to its lane passes them and only one that pulls over onto
# the pavement takes the mission.
CUBE_SIDE = G.ROAD / 2 + 3.5
CUBES = [[X(1 + i) + CUBE_SIDE, GY, Z(4) + 20] for i in range(5)]

# Level 1: a gang car loops round the blocks between road lines 1 and 5.
L1_ROUTE = loop_route(X(1), Z(1), X(5), Z(5))
L1_CAR = [L1_ROUTE[0][0], GY + 0.5, Z(2) + 20]
L1_START = [L1_ROUTE[0][0], GY + 0.5, Z(2) - 5]
L1_CUT_POS = [X(1) - 8.0, GY + 0.5, Z(2) + 8]

# Level 2: down road 4 to an old warehouse south of the city, where three robbers wait.
L2_START = [X(4) + 2, GY + 0.5, Z(2) - 6]
WAREHOUSE = [X(4), GY, Z(0) - 46]
L2_GOAL = [X(4), GY, Z(0) - 30]
L2_PATH1 = [X(4), GY, Z(1)]
L2_PATH2 = [X(4), GY, Z(0) - 10]

# Level 3: the robber on a motorbike loops round the northern blocks.
L3_ROUTE = loop_route(X(2), Z(4), X(4), Z(6), lane=1.5)
L3_BIKE = [L3_ROUTE[0][0], GY + 0.1, Z(4) + 40]
L3_START = [L3_ROUTE[0][0], GY + 0.5, Z(4) + 14]

# Level 4: the stolen car loops the eastern blocks.
L4_ROUTE = loop_route(X(4), Z(0), X(6), Z(3))
L4_CAR = [L4_ROUTE[0][0], GY + 0.5, Z(1) + 10]
L4_START = [L4_ROUTE[0][0], GY + 0.5, Z(1) - 14]

# Level 5: the black car loops the western blocks.
L5_ROUTE = loop_route(X(0), Z(2), X(2), Z(6))
L5_CAR = [L5_ROUTE[0][0], GY + 0.5, Z(3) + 20]
L5_START = [L5_ROUTE[0][0], GY + 0.5, Z(3) - 6]

# The police station (lot 2,3): the yard faces the road at line 3; the doors are in its entrance.
S_LO = [X(2) + G.ROAD / 2, Z(3) + G.ROAD / 2]
S_HI = [X(3) - G.ROAD / 2, Z(4) - G.ROAD / 2]
_PAVE = 3.5
_W = (S_HI[0] - S_LO[0]) - 2 * _PAVE - 6.0
_D = ((S_HI[1] - S_LO[1]) - 2 * _PAVE) * 0.45
S_BASE_Z = S_HI[1] - _PAVE - 2.0 - _D * 0.5
DOORS = [(S_LO[0] + S_HI[0]) / 2 - _W * 0.2, GY + KERB, S_BASE_Z - _D * 0.5 - 0.45]
# Levels 1, 3, 4 and 5 end in the road in front of the station.
ENDS = [[S_LO[0] + 14 + 7 * e, GY + 0.5, Z(3) + 1.5] for e in range(4)]


def level_cubes():
    cubes = []
    for i, c in enumerate(CUBES):
        cubes.append(obj("Cube%d" % (i + 1), [box_collider([6, 4, 6], [0, 2, 0], trigger=True),
                                              mesh("box", [4, 4, 4], "#ffd00080", emissive="#ffd000", emissiveOn=True)],
                         [part("Badge", "sphere", [1.2, 1.2, 1.2], "#ffffff", [0, 5.2, 0], emissive="#ffd000", emissiveOn=True)],
                         tag="strtL%d" % (i + 1), position=r2(c)))
    # The zones: a cube comes back once the vehicle has left the zone round it.
    for i, c in enumerate(CUBES):
        cubes.append(trigger_zone("Zone%d" % (i + 1), "Levelcube", [24, 6, 24], c))
    return obj("LevelCubes", children=cubes, active=False)


def content():
    l2 = obj("L2", children=[
        trigger_zone("Goal", "cmpL2", [14, 6, 14], L2_GOAL, visual="#ff303080"),
        trigger_zone("Path1", "1stpath", [12, 6, 8], L2_PATH1),
        trigger_zone("Path2", "2ndpath", [12, 6, 8], L2_PATH2),
        obj("Warehouse", [box_collider([26, 9, 16], [0, 4.5, 0])], [
            part("Shed", "box", [26, 9, 16], "#6d5c4a", [0, 4.5, 0], castShadow=True),
            part("Roof", "box", [27, 0.6, 17], "#3c3a38", [0, 9.3, 0]),
            part("Door", "box", [8, 6, 0.2], "#2a2520", [0, 3, 8.05]),
        ], position=r2(WAREHOUSE)),
    ], active=False)
    route_marks = lambda name, route, colour: obj(name, [], [  # noqa: E731
        part("Mark%d" % i, "cylinder", [1.2, 0.1, 1.2], colour, [p[0], GY + 0.06, p[2]], emissive=colour, emissiveOn=True)
        for i, p in enumerate(route)])
    return obj("Content", children=[
        obj("L1", children=[route_marks("Route", L1_ROUTE, "#ff4040")], active=False),
        l2,
        obj("L3", children=[route_marks("Route", L3_ROUTE, "#ffb000")], active=False),
        obj("L4", children=[route_marks("Route", L4_ROUTE, "#40a0ff")], active=False),
        obj("L5", children=[route_marks("Route", L5_ROUTE, "#a040ff")], active=False),
    ])


def start_cuts():
    cuts = []
    # 1: the gang car races past the station while the camera sweeps after it (30 s), then the
    # police car waits at its marker (the car's own cut-scene child shows for the last 9 s).
    gang = [L1_CAR, [L1_CAR[0], GY + 0.5, Z(4)], [X(3), GY + 0.5, Z(4) + 2], [X(4), GY + 0.5, Z(4) + 2]]
    cuts.append(cut_scene("Start1", [[L1_CAR[0] - 14, GY + 9, L1_CAR[2] - 20], [X(1) - 12, GY + 14, Z(4) - 10],
                                     [X(3), GY + 18, Z(4) - 24], [L1_CUT_POS[0] - 10, GY + 5, L1_CUT_POS[2] - 12]],
                          "Levels/StartCuts/Start1/Gang", START_CUT[0] + L1_MARKER_WAIT,
                          [actor_car("Gang", "gang_car", "gang_car_glass", gang, START_CUT[0])]))
    # 2: flying over road 4 down to the warehouse, where the robbers pace.
    robbers = [person("Robber%d" % i, "thug%d" % (i + 1), [WAREHOUSE[0] - 4 + 4 * i, GY, WAREHOUSE[2] + 12],
                      comps=[path(None, [[WAREHOUSE[0] - 4 + 4 * i, GY, WAREHOUSE[2] + 12],
                                         [WAREHOUSE[0] - 6 + 4 * i, GY, WAREHOUSE[2] + 16],
                                         [WAREHOUSE[0] - 4 + 4 * i, GY, WAREHOUSE[2] + 12]], duration=22)])
               for i in range(3)]
    cuts.append(cut_scene("Start2", [[X(4), GY + 30, Z(2)], [X(4), GY + 22, Z(0)], [X(4) + 16, GY + 8, WAREHOUSE[2] + 26],
                                     [X(4) - 16, GY + 6, WAREHOUSE[2] + 24]],
                          "Levels/StartCuts/Start2/Robber1", START_CUT[1], robbers))
    # 3: the robber speeds off on his bike.
    bike_path = [L3_BIKE, L3_ROUTE[1], L3_ROUTE[2], L3_ROUTE[3]]
    cuts.append(cut_scene("Start3", [[L3_BIKE[0] + 10, GY + 4, L3_BIKE[2] - 10], [X(2) + 20, GY + 25, Z(5)],
                                     [X(4) - 10, GY + 12, Z(5)]],
                          "Levels/StartCuts/Start3/Bike", START_CUT[2], [obj("Bike", [path(None, bike_path, duration=START_CUT[2])], [
                              model_obj("Frame", "motorbike"), figure("Rider", "robber", RIDER_SEAT, clip="sit")])]))
    # 4: the thief breaks into a car and drives off.
    thief = [L4_CAR, L4_ROUTE[1], L4_ROUTE[2]]
    cuts.append(cut_scene("Start4", [[L4_CAR[0] + 12, GY + 3, L4_CAR[2] - 8], [L4_CAR[0] + 14, GY + 20, Z(2)],
                                     [X(5), GY + 30, Z(3) - 20]],
                          "Levels/StartCuts/Start4/Stolen", START_CUT[3],
                          [actor_car("Stolen", "saloon_silver", "saloon_glass", thief, START_CUT[3]),
                           person("Thief", "robber", [L4_CAR[0] + 3, GY, L4_CAR[2]],
                                  comps=[path(None, [[L4_CAR[0] + 4, GY, L4_CAR[2] + 2], [L4_CAR[0] + 1.2, GY, L4_CAR[2]]],
                                              duration=4)])]))
    # 5: the black car slips out of the western blocks.
    black = [L5_CAR, L5_ROUTE[1], L5_ROUTE[2]]
    cuts.append(cut_scene("Start5", [[L5_CAR[0] - 10, GY + 6, L5_CAR[2] - 12], [X(1), GY + 20, Z(5)]],
                          "Levels/StartCuts/Start5/Black", START_CUT[4], [actor_car("Black", "thief_car", "thief_car_glass", black, START_CUT[4])]))
    return obj("StartCuts", children=cuts)


def end_cuts():
    cuts = []
    for k in range(5):
        if k == 1:
            # Level 2: the robbers are led out of the warehouse to a waiting police car.
            focus = [WAREHOUSE[0], GY, WAREHOUSE[2] + 20]
            actors = [actor_car("Van", "police_suv", "police_suv_glass", [[focus[0] + 12, GY + 0.5, focus[2] + 12], [focus[0] + 4, GY + 0.5, focus[2] + 4]],
                                5.0, light="#2040ff")]
            actors += [person("Arrested%d" % i, "thug%d" % (i + 1), [focus[0] - 3 + 2 * i, GY, focus[2] - 6],
                              comps=[path(None, [[focus[0] - 3 + 2 * i, GY, focus[2] - 6], [focus[0] + 2 + i, GY, focus[2] + 2]],
                                          duration=END_CUT[1])]) for i in range(3)]
            cuts.append(cut_scene("End2", [[focus[0] - 14, GY + 5, focus[2] + 14], [focus[0] + 14, GY + 7, focus[2] + 14]],
                                  "Levels/EndCuts/End2/Arrested1", END_CUT[1], actors))
            continue
        e = {0: 0, 2: 1, 3: 2, 4: 3}[k]
        end = ENDS[e]
        wait = END_CUT[k]
        # The arrested driver walks from the stopped car to the police car.
        walk = [[end[0] + 6, GY + KERB, end[2] + 6], [end[0] + 1.5, GY + KERB, end[2] + 1.5]]
        cuts.append(cut_scene("End%d" % (k + 1), [[end[0] - 10, GY + 3, end[2] - 9], [end[0] + 10, GY + 5, end[2] - 9]],
                              "Levels/EndPositions/P%d" % (k + 1), wait,
                              [person("Arrested", ARRESTED[k], walk[0], comps=[path(None, walk, duration=wait * 0.8)])]))
    return obj("EndCuts", children=cuts)


def enemies():
    thugs = []
    for i in range(3):
        pos = [WAREHOUSE[0] - 5 + 5 * i, GY, WAREHOUSE[2] + 13]
        thugs.append(person("Thug%d" % (i + 1), "thug%d" % (i + 1), pos, yaw=180, comps=[
            comp("CharacterController", playerControlled=False, walkSpeed=2.2, runSpeed=3.6),
            comp("Health", maxHealth=60),
            comp("MeleeAttack", damage=6, cooldown=1.4, range=1.6),
            comp("EnemyAI", targetTag="Player", detectRadius=30, loseRadius=60),
        ]))
    return obj("EnemiesL2", children=thugs, active=False)


def robber_bike():
    return obj("RobberBikeL3", [
        comp("RigidBody", mass=250, isKinematic=True, useGravity=False),
        box_collider([1.0, 1.6, 2.2], [0, 0.8, 0]),
        comp("WaypointFollower", points=[r2(p) for p in L3_ROUTE], currentIndex=1, speed=9.0, loop=True, followHeight=True,
             turnSpeed=180),
        comp("AudioSource", clip="engine", loop=True, spatial=True, volume=0.5, pitch=1.6, minDistance=3, maxDistance=40),
    ], [
        model_obj("Frame", "motorbike", castShadow=True),
        figure("Rider", "robber", RIDER_SEAT, clip="sit"),
        empty_wheel("WheelF", [0, 0.3, 0.8]),
        empty_wheel("WheelR", [0, 0.3, -0.8]),
        marker("RamPoint", [0, 0.3, -3.0]),
    ], tag="cmpL3", position=r2(L3_BIKE), rotation=[0, 0, 0], active=False)


def pedestrians():
    walkers = []
    # On pavements away from the parked vehicles: every vehicle the player may drive makes a
    # walker wait while it stands near, and a parked one never leaves.
    specs = [("Man", "pedestrian_man1", X(1) + 7.8, Z(2) + 8, Z(3) - 8),
             ("Girl", "pedestrian_woman1", X(2) - 7.8, Z(3) + 10, Z(4) - 10),
             ("Man", "pedestrian_man2", X(3) + 7.8, Z(3) + 10, Z(4) - 10),
             ("Girl", "pedestrian_woman2", X(4) - 7.8, Z(2) + 10, Z(3) - 10)]
    for i, (tag, model, x, za, zb) in enumerate(specs):
        a, b = [x, GY + KERB, za], [x, GY + KERB, zb]
        walkers.append(person("%s%d" % (tag, i + 1), model, a, yaw=yaw_of(a, b), tag=tag, comps=[
            comp("RigidBody", mass=70, freezeRotationX=True, freezeRotationY=True, freezeRotationZ=True),
            comp("CapsuleCollider", radius=0.35, height=1.8, center=[0, 0.9, 0]),
            # Knocked down, he is thrown with the hit and lies where he lands (KnockDown tips the
            # model); the follower leaves one who is down where he lies.
            comp("Animator"),
            comp("WaypointFollower", points=[r2(a), r2(b)], speed=1.3, pingPong=True),
            comp("characterStop"),
            comp("KnockDown", model="./Pedestrians/%s%d/Body" % (tag, i + 1), fallSeconds=0.45),
        ], kids=[obj("Near", [comp("SphereCollider", radius=3.5, center=[0, 1, 0], isTrigger=True)], tag="population"),
                 # Where a car stands close enough to make the walker wait, without touching.
                 marker("Beside", [3.2, 0.4, 0])]))
    return obj("Pedestrians", children=walkers)


def hurdles():
    spots = [[X(3) + 36, Z(2), 90], [X(3), Z(5) + 30, 0]]
    return obj("Hurdles", children=[
        obj("Hurdle%d" % (i + 1), [box_collider([5, 1.1, 0.5], [0, 0.55, 0])], [
            part("Bar", "box", [5, 0.35, 0.3], "#f0f0f0", [0, 0.85, 0]),
            part("Stripe", "box", [1.2, 0.36, 0.31], "#e02020", [0, 0.85, 0]),
            part("LegL", "box", [0.2, 0.8, 0.4], "#808080", [-2.2, 0.4, 0]),
            part("LegR", "box", [0.2, 0.8, 0.4], "#808080", [2.2, 0.4, 0]),
        ], tag="hurdles", position=at_ground(x, z), rotation=[0, yaw, 0]) for i, (x, z, yaw) in enumerate(spots)])


def vans():
    spots = [[X(3) - 8.2, Z(2) + 30], [X(4) + 8.2, Z(3) + 24]]
    return obj("Vans", children=[
        obj("Van%d" % (i + 1), [box_collider([2.2, 2.4, 5.2], [0, 1.2, 0])], [
            model_obj("Body", "van_white", castShadow=True),
            trigger_zone("HornZone", "Traffichorn", [9, 4, 10], [0, 0, 0]),
            glass_obj("van_glass"),
        ], position=at_ground(x, z, KERB)) for i, (x, z) in enumerate(spots)])


def doors():
    leaves = []
    for i, side in enumerate((-1, 1)):
        leaves.append(obj("Door%d" % (i + 1), [
            comp("Animator", poseParameter="open", poseOffset=[1.5 * side, 0, 0], poseSeconds=0.8),
        ], [part("Leaf", "box", [1.6, 2.6, 0.15], "#4a6a9a", [0, 1.3, 0])],
            position=r2([DOORS[0] + 0.8 * side, DOORS[1], DOORS[2]])))
    zone = trigger_zone("DoorZone", "dooropen", [12, 4, 12], [DOORS[0], GY, DOORS[2] - 7])
    return [obj("StationDoors", children=leaves), zone]


def levels():
    starts = [L1_START, L2_START, L3_START, L4_START, L5_START]
    start_yaw = [0, 180, 0, 0, 0]
    return obj("Levels", children=[
        content(),
        start_cuts(),
        end_cuts(),
        obj("StartPositions", children=[marker("P%d" % (k + 1), starts[k], start_yaw[k]) for k in range(5)]),
        obj("EndPositions", children=[marker("P%d" % k, ENDS[e], 90) for e, k in enumerate((1, 3, 4, 5))]),
        obj("CutscenePositions", children=[marker("P1", L1_CUT_POS, 90)]),
        obj("AICars", children=[
            chase_car("AICar1", "cmpL1", "gang_car", "gang_car_glass", L1_CAR, 0, L1_ROUTE[1:] + L1_ROUTE[:1], 15),
            chase_car("AICar2", "cmpL4", "saloon_silver", "saloon_glass", L4_CAR, 0, L4_ROUTE[1:] + L4_ROUTE[:1], 14),
            chase_car("AICar3", "cmpL5", "thief_car", "thief_car_glass", L5_CAR, 0, L5_ROUTE[1:] + L5_ROUTE[:1], 16),
        ]),
        enemies(),
        obj("ArrowsL2", children=[arrow("Arrow%d" % i, [X(4), GY + 4, Z(1) - 30 - 24 * i], 180, size=1.5) for i in range(3)],
            active=False),
        obj("PathArrows", children=[arrow("Path1", [X(4) + 3, GY + 5, Z(1) - 12], 180, "#ffd000", False, 2.0),
                                    arrow("Path2", [X(4) + 3, GY + 5, Z(0) - 20], 180, "#ffd000", False, 2.0)]),
    ] + doors() + [
        robber_bike(),
        arrow("Arrow", [L2_GOAL[0], GY + 3.5, L2_GOAL[2] - 6], 180, "#ff3030", False, 1.2),
        pedestrians(), hurdles(), vans(),
        # Places a scenario (or a tester) puts the player's car: in each mission cube, and in the
        # level-2 destination.
        obj("Markers", children=[marker("AtCube%d" % (i + 1), [c[0], GY + 0.5, c[2]], 0) for i, c in enumerate(CUBES)]
            + [marker("AtWarehouse", [L2_GOAL[0], GY + 0.5, L2_GOAL[2]], 180),
               marker("Parking", [X(3) + 2, GY + 0.5, Z(1) + 20], 0),
               marker("NearThugs", [WAREHOUSE[0], GY + 0.05, WAREHOUSE[2] + 17], 180)]),
    ])


def main():
    G.write_all([
        ("scenes/prefabs/Levels.json", G.described(levels(), "The five missions' content, cut-scenes and markers.", SCRIPT)),
        ("scenes/prefabs/LevelCubes.json", G.described(level_cubes(), "The five mission cubes and their zones.", SCRIPT)),
    ], SCRIPT)


if __name__ == "__main__":
    main()
