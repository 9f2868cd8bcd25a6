"""What a model file holds: a root node named after the model and its named parts.

A node keeps its mesh in model space with an identity transform, except a part that the game moves
on its own (a wheel, a rotor): that node stands at the point it turns about (its translation) with
its mesh around that origin, so a renderer can draw it alone at the object that carries it. Such a
node also records the point as its extras "pivot" ([x, y, z] in model space).

A person is one skinned mesh ("Body") on the shared skeleton of lib/rig.py, with the clips there:
its node carries `skin`, the joint weights of every corner of every face.
"""


class Node:
    def __init__(self, name, part=None, pivot=None, children=(), extras=None, skin=None):
        self.name = name
        self.part = part
        self.pivot = pivot
        self.skin = skin  # [[{joint: weight} per corner] per face of part], or None
        self.children = list(children)
        self.extras = dict(extras or {})
        if pivot is not None:
            self.extras["pivot"] = [round(float(c), 4) for c in pivot]


class Model:
    def __init__(self, file, root, nodes, extras=None, skeleton=None):
        self.file = file  # file name under assets/models, without ".glb"
        self.root = root  # name of the root node
        self.nodes = list(nodes)
        self.extras = dict(extras or {})
        self.skeleton = skeleton  # [(joint, head, tail, parent)] of lib/rig.py for a skinned model

    def all_nodes(self):
        out = []

        def walk(n):
            out.append(n)
            for c in n.children:
                walk(c)

        for n in self.nodes:
            walk(n)
        return out

    def triangles(self):
        return sum(n.part.triangles() for n in self.all_nodes() if n.part)

    def bounds(self):
        los, his = [], []
        for n in self.all_nodes():
            if n.part and n.part.faces:
                lo, hi = n.part.bounds()
                los.append(lo)
                his.append(hi)
        lo = tuple(min(b[i] for b in los) for i in range(3))
        hi = tuple(max(b[i] for b in his) for i in range(3))
        return lo, hi
