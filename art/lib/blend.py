"""Turns a Model into Blender objects on the shared palette and exports it as binary glTF."""

import bpy

from lib import palette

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


def _mesh_object(node, parent, mats):
    verts, faces, swatches = [], [], []
    for pts, sw in node.part.faces:
        base = len(verts)
        # glTF (x, y, z) is Blender (x, -z, y); the exporter turns it back with +Y up.
        verts.extend((p[0], -p[2], p[1]) for p in pts)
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
    for k, val in node.extras.items():
        obj[k] = val
    if obj.name != node.name:
        raise ValueError("node name %r is used twice in one model" % node.name)
    return obj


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

    def build(node, parent):
        obj = _mesh_object(node, parent, mats) if node.part else _empty(node.name, parent, node.extras)
        for c in node.children:
            build(c, obj)

    for n in model.nodes:
        build(n, root)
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
        export_animations=False,
        export_skins=False,
        export_morph=False,
    )
