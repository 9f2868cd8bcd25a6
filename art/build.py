"""Builds every model of the game into assets/models/ (run by scripts/make-art).

    blender -b --factory-startup -P art/build.py -- --out assets/models [--list] [NAME ...]

With names, only the models whose file names start with one of them are written.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from lib import palette  # noqa: E402
from models import characters, props, vehicles  # noqa: E402


def catalogue():
    models = vehicles.all_models() + characters.all_models() + props.all_models()
    seen = set()
    for m in models:
        if m.file in seen:
            raise ValueError("two models write %s.glb" % m.file)
        seen.add(m.file)
    return models


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    ap = argparse.ArgumentParser(prog="art/build.py")
    ap.add_argument("--out", default="assets/models")
    ap.add_argument("--list", action="store_true", help="print the models and their sizes, write nothing")
    ap.add_argument("names", nargs="*")
    args = ap.parse_args(argv)

    models = catalogue()
    if args.names:
        models = [m for m in models if any(m.file.startswith(n) for n in args.names)]
    if args.list:
        for m in models:
            lo, hi = m.bounds()
            print("%-24s %5d triangles  %.2f x %.2f x %.2f m" % (m.file, m.triangles(), hi[0] - lo[0], hi[1] - lo[1],
                                                                 hi[2] - lo[2]))
        return
    os.makedirs(args.out, exist_ok=True)
    palette.write_png(os.path.join(args.out, "palette.png"))
    from lib import blend  # needs Blender's Python

    for m in models:
        blend.export(m, os.path.join(os.path.abspath(args.out), m.file + ".glb"))
        print("art: %s.glb (%d triangles)" % (m.file, m.triangles()))


main()
