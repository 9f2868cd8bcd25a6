"""Turns a Model into Blender objects on the shared palette and exports it as binary glTF."""

import math

import bpy
from mathutils import Euler, Matrix, Vector

from lib import palette, rig

# The game's glTF reader takes positions as they are into its left-handed world (+X right), so the
# files are written in the game's frame. A reader that converts glTF's right-handed frame (+X is
# the model's left) by negating x would need the files mirrored: set this and run scripts/make-art.
MIRROR_X = False


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def _material(name, cache):
    if name in cache:
        return cache[name]
    if not palette.exists(name):
        raise KeyError("no palette swatch named %r" % name)
    mat = bpy.data.materials.new("pal_" + name)
    mat.use_nodes = True
    mat.use_backface_culling = True  # every face is outward (glass is built two-sided)
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    r, g, b = (c / 255.0 for c in palette.rgb(name))
    # The value is written to baseColorFactor untouched: the game shows it as it stands.
    bsdf.inputs["Base Color"].default_value = (r, g, b, 1.0)
    bsdf.inputs["Metallic"].default_value = 0.0
    bsdf.inputs["Roughness"].default_value = 1.0
    k = palette.kind(name)
    if k == "glass":
        bsdf.inputs["Alpha"].default_value = palette.GLASS_ALPHA
        bsdf.inputs["Roughness"].default_value = 0.1
        mat.blend_method = "BLEND"
    elif k == "light":
        bsdf.inputs["Emission"].default_value = (r, g, b, 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    cache[name] = mat
    return mat


def _bl(p):
    """glTF (x, y, z) is Blender (x, -z, y); the exporter turns it back with +Y up."""
    return (p[0], -p[2], p[1])


def _mesh_object(node, parent, mats, origin=(0.0, 0.0, 0.0)):
    verts, faces, swatches = [], [], []
    for pts, sw in node.part.faces:
        base = len(verts)
        verts.extend(_bl((p[0] - origin[0], p[1] - origin[1], p[2] - origin[2])) for p in pts)
        faces.append(list(range(base, base + len(pts))))
        swatches.append(sw)
    me = bpy.data.meshes.new(node.name)
    me.from_pydata(verts, [], faces)
    used = []
    for sw in swatches:
        if sw not in used:
            used.append(sw)
    for sw in used:
        me.materials.append(_material(sw, mats))
    uvl = me.uv_layers.new(name="UVMap")
    for poly, sw in zip(me.polygons, swatches):
        poly.material_index = used.index(sw)
        poly.use_smooth = False
        u, v = palette.uv(sw)
        for li in poly.loop_indices:
            uvl.data[li].uv = (u, 1.0 - v)  # Blender's v runs up the image
    me.validate()
    me.update()
    obj = bpy.data.objects.new(node.name, me)
    bpy.context.scene.collection.objects.link(obj)
    obj.parent = parent
    obj.location = _bl(origin)
    for k, val in node.extras.items():
        obj[k] = val
    if obj.name != node.name:
        raise ValueError("node name %r is used twice in one model" % node.name)
    if node.skin is not None:
        _skin(obj, node)
    return obj


# ---- people: the armature, the weights and one action per clip ----

_C = Matrix(((1, 0, 0), (0, 0, -1), (0, 1, 0)))  # model space -> Blender


def _armature(model, parent):
    data = bpy.data.armatures.new("Skeleton")
    arm = bpy.data.objects.new("Skeleton", data)
    bpy.context.scene.collection.objects.link(arm)
    arm.parent = parent
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="EDIT")
    for name, head, tail, par in model.skeleton:
        eb = data.edit_bones.new(name)
        eb.head = _bl(head)
        eb.tail = _bl(tail)
        eb.roll = 0.0
        if par:
            eb.parent = data.edit_bones[par]
            eb.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return arm


def _skin(obj, node):
    if len(node.skin) != len(node.part.faces):
        raise ValueError("%s: skin weights do not match the faces" % node.name)
    groups = {}
    vi = 0
    for corners in node.skin:
        for w in corners:
            for joint, weight in sorted(w.items()):
                if joint not in groups:
                    groups[joint] = obj.vertex_groups.new(name=joint)
                groups[joint].add([vi], weight, "REPLACE")
            vi += 1


def _rotation(deg):
    """A pose rotation of lib/rig.py (degrees about the model's x, y, z) as a Blender matrix."""
    x, y, z = (math.radians(a) for a in deg)
    r = Matrix.Rotation(-z, 3, "Z") @ Matrix.Rotation(-y, 3, "Y") @ Matrix.Rotation(x, 3, "X")
    return _C @ r @ _C.transposed()


def _clips(arm):
    scene = bpy.context.scene
    scene.render.fps = rig.FPS
    arm.animation_data_create()
    rest = {b.name: b.matrix_local.to_3x3() for b in arm.data.bones}
    for pb in arm.pose.bones:
        pb.rotation_mode = "QUATERNION"
    for clip, (frames, loops, _) in rig.CLIPS.items():
        action = bpy.data.actions.new(clip)
        action.use_fake_user = True
        arm.animation_data.action = action
        last = {}
        for f in range(frames + 1):
            pose = rig.pose(clip, f)
            for pb in arm.pose.bones:
                m = rest[pb.name]
                r = _rotation(pose.get(pb.name, (0.0, 0.0, 0.0)))
                q = (m.inverted() @ r @ m).to_quaternion()
                if pb.name in last and last[pb.name].dot(q) < 0.0:
                    q.negate()  # keep to one hemisphere so the keys interpolate the short way
                last[pb.name] = q.copy()
                pb.rotation_quaternion = q
                pb.keyframe_insert("rotation_quaternion", frame=f, group=pb.name)
                if pb.name == "Hips":
                    move = Vector(_bl(pose.get("HipsMove", (0.0, 0.0, 0.0))))
                    pb.location = m.inverted() @ move
                    pb.keyframe_insert("location", frame=f, group=pb.name)
        for fc in action.fcurves:
            for k in fc.keyframe_points:
                k.interpolation = "LINEAR"
    arm.animation_data.action = None
    for pb in arm.pose.bones:
        pb.rotation_quaternion = (1.0, 0.0, 0.0, 0.0)
        pb.location = (0.0, 0.0, 0.0)


def _empty(name, parent, extras):
    obj = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(obj)
    obj.parent = parent
    for k, val in extras.items():
        obj[k] = val
    return obj


def export(model, path):
    if MIRROR_X:
        for n in model.all_nodes():
            if n.part:
                n.part = n.part.mirrored_x()
            if "pivot" in n.extras:
                n.extras["pivot"][0] = -n.extras["pivot"][0]
    reset()
    mats = {}
    root = _empty(model.root, None, model.extras)
    arm = _armature(model, root) if model.skeleton else None

    def build(node, parent):
        # A part that turns on its own stands at its pivot; everything else at the model's origin.
        origin = node.extras["pivot"] if "pivot" in node.extras else (0.0, 0.0, 0.0)
        if node.part:
            obj = _mesh_object(node, parent, mats, origin)
        else:
            obj = _empty(node.name, parent, node.extras)
        if node.skin is not None:
            mod = obj.modifiers.new("Skeleton", "ARMATURE")
            mod.object = arm
        for c in node.children:
            build(c, obj)

    for n in model.nodes:
        build(n, arm if (arm and n.skin is not None) else root)
    if arm:
        _clips(arm)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        use_selection=False,
        export_yup=True,
        export_apply=False,
        export_texcoords=True,
        # No normals: glTF readers must then make flat ones, which is the look, and the files shrink.
        export_normals=False,
        export_tangents=False,
        export_colors=False,
        export_materials="EXPORT",
        export_extras=True,
        export_cameras=False,
        export_lights=False,
        export_animations=bool(model.skeleton),
        export_frame_range=False,
        export_force_sampling=True,
        export_optimize_animation_size=True,
        export_anim_single_armature=True,
        export_skins=bool(model.skeleton),
        export_all_influences=False,
        export_morph=False,
    )
