"""What a model file holds: a root node named after the model and its named parts.

Every node keeps an identity transform and its mesh in model space: the game's glTF reader draws
mesh data as it stands and does not walk the node tree, so a part placed by a node transform would
be drawn at the origin. A part that something will move later (a wheel, a rotor, a limb) records the
point it turns about as the node's extras "pivot" ([x, y, z] in model space), so a later change can
re-centre it without guessing.
"""


class Node:
    def __init__(self, name, part=None, pivot=None, children=(), extras=None):
        self.name = name
        self.part = part
        self.pivot = pivot
        self.children = list(children)
        self.extras = dict(extras or {})
        if pivot is not None:
            self.extras["pivot"] = [round(float(c), 4) for c in pivot]


class Model:
    def __init__(self, file, root, nodes, extras=None):
        self.file = file  # file name under assets/models, without ".glb"
        self.root = root  # name of the root node
        self.nodes = list(nodes)
        self.extras = dict(extras or {})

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
