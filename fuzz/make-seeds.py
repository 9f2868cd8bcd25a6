#!/usr/bin/env python3
"""Writes the small generated seeds of the fuzz corpora into fuzz/corpus/<target>/, and the
dictionaries fuzz/dict/json.dict (scene and glTF files) and fuzz/dict/scenario.dict.

The real files of the repository (scenes, scenarios, voice clips) are added by scripts/fuzz at
run time; these are the inputs the repository has no file for: tiny PNGs of every colour type,
glTF models in each of their forms, store files good and damaged, saved-time texts and raw clock
values, short WAV files and scenes that use each prefab. Run again after changing it; the output
is the same every time.
"""
import base64
import json
import os
import shutil
import sqlite3
import struct
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def out(target, name, data):
    d = os.path.join(ROOT, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


# --- PNG -------------------------------------------------------------------------------------
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def png(w, h, colour_type, bit_depth, rows, palette=None, trns=None, interlace=0):
    ihdr = struct.pack(">IIBBBBB", w, h, bit_depth, colour_type, 0, 0, interlace)
    raw = b"".join(b"\x00" + r for r in rows)
    body = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
    if palette:
        body += chunk(b"PLTE", palette)
    if trns:
        body += chunk(b"tRNS", trns)
    return body + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def pngs():
    out("png", "gray8_2x2.png", png(2, 2, 0, 8, [b"\x00\xff", b"\x80\x40"]))
    out("png", "gray1_8x1.png", png(8, 1, 0, 1, [b"\xa5"]))
    out("png", "grayalpha_2x1.png", png(2, 1, 4, 8, [b"\x10\x20\x30\x40"]))
    out("png", "rgb8_2x2.png", png(2, 2, 2, 8, [b"\xff\x00\x00\x00\xff\x00", b"\x00\x00\xff\xff\xff\xff"]))
    out("png", "rgba8_3x2.png", png(3, 2, 6, 8, [bytes(range(12)), bytes(range(12, 24))]))
    out("png", "rgba16_1x1.png", png(1, 1, 6, 16, [b"\x12\x34\x56\x78\x9a\xbc\xde\xf0"]))
    out("png", "palette_4x1.png", png(4, 1, 3, 2, [b"\x1b"], palette=b"\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff",
                                     trns=b"\x00\x80"))
    # Interlaced (Adam7): the rows of a 3x3 grey image's passes (passes 2 and 3 are empty at this size).
    passes = [[b"\x01"], [], [], [b"\x02"], [b"\x03\x04"], [b"\x05", b"\x06"], [b"\x07\x08\x09"]]
    raw = b"".join(b"\x00" + row for p in passes for row in p)
    ihdr = struct.pack(">IIBBBBB", 3, 3, 8, 0, 0, 0, 1)
    out("png", "interlaced_3x3.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) +
        chunk(b"IEND", b""))
    # A picture as the UI ships them: a 16x16 round badge with soft edges.
    rows = []
    for y in range(16):
        r = b""
        for x in range(16):
            d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
            a = max(0, min(255, int((8 - d) * 128)))
            r += bytes([255, 200, 0, a])
        rows.append(r)
    out("png", "badge_16x16.png", png(16, 16, 6, 8, rows))
    # Other formats the image decoder knows: a sprite file must be a PNG, whatever its name says.
    out("png", "not_png.ppm", b"P6 2 1 255\n" + bytes([255, 0, 0, 0, 0, 255]))
    bmp_pixels = bytes([0, 0, 255, 0, 255, 0]) + b"\x00\x00"  # one row of two BGR pixels, padded
    out("png", "not_png.bmp", b"BM" + struct.pack("<IHHI", 54 + len(bmp_pixels), 0, 0, 54) +
        struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 24, 0, len(bmp_pixels), 2835, 2835, 0, 0) + bmp_pixels)
    out("png", "not_png.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 2, 1, 24, 0) +
        bytes([0, 0, 255, 0, 255, 0]))


# --- glTF ------------------------------------------------------------------------------------
def gltf_doc(uri, with_indices, material=True):
    positions = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0)
    indices = struct.pack("<3H", 0, 1, 2) + b"\x00\x00"
    blob = positions + (indices if with_indices else b"")
    doc = {
        "asset": {"version": "2.0"},
        "buffers": [{"byteLength": len(blob)}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                       "min": [0, 0, 0], "max": [1, 1, 0]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "mode": 4}]}],
    }
    if with_indices:
        doc["bufferViews"].append({"buffer": 0, "byteOffset": 36, "byteLength": 6})
        doc["accessors"].append({"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"})
        doc["meshes"][0]["primitives"][0]["indices"] = 1
    if material:
        doc["materials"] = [{"pbrMetallicRoughness": {"baseColorFactor": [0.8, 0.1, 0.1, 1.0]}}]
        doc["meshes"][0]["primitives"][0]["material"] = 0
    if uri == "data":
        doc["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64.b64encode(blob).decode()
    elif uri:
        doc["buffers"][0]["uri"] = uri
    return doc, blob


def glb(doc, blob):
    js = json.dumps(doc, separators=(",", ":")).encode()
    js += b" " * (-len(js) % 4)
    blob += b"\x00" * (-len(blob) % 4)
    body = struct.pack("<II", len(js), 0x4E4F534A) + js + struct.pack("<II", len(blob), 0x004E4942) + blob
    return b"glTF" + struct.pack("<II", 2, 12 + len(body)) + body


def gltfs():
    doc, _ = gltf_doc("data", True)
    out("gltf", "embedded_indexed.gltf", json.dumps(doc, indent=1))
    doc, _ = gltf_doc("data", False, material=False)
    out("gltf", "embedded_plain.gltf", json.dumps(doc))
    doc, _ = gltf_doc("tri.bin", False)  # the fuzz target puts tri.bin beside the model
    out("gltf", "side_buffer.gltf", json.dumps(doc))
    doc, blob = gltf_doc(None, True)
    out("gltf", "binary.glb", glb(doc, blob))


# --- store files -------------------------------------------------------------------------------
def store(name, statements, wal=False):
    tmp = tempfile.mkdtemp()
    path = os.path.join(tmp, "prefs.db")
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size=512")
    if wal:
        db.execute("PRAGMA journal_mode=WAL")
    for s in statements:
        db.execute(s)
    db.commit()
    if wal:
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    with open(path, "rb") as f:
        out("store", name, f.read())
    shutil.rmtree(tmp)


TABLE = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)"


def stores():
    rows = ["INSERT INTO prefs VALUES('LevelNo', 'int', 3)", "INSERT INTO prefs VALUES('Volume', 'float', 0.75)",
            "INSERT INTO prefs VALUES('LastReward', 'text', '2024-05-01 10:00:00')"]
    store("saved_game.db", [TABLE] + rows, wal=True)
    store("rollback_journal.db", [TABLE] + rows)
    store("empty_table.db", [TABLE])
    store("no_table.db", ["CREATE TABLE other(x)"])
    store("odd_values.db", [TABLE, "INSERT INTO prefs VALUES('big', 'int', 9999999999)",
                            "INSERT INTO prefs VALUES('blob', 'text', x'00ff00')",
                            "INSERT INTO prefs VALUES('kind', 'double', 1.5)",
                            "INSERT INTO prefs VALUES('null', 'int', NULL)",
                            "INSERT INTO prefs VALUES('asint', 'float', 7)",
                            "INSERT INTO prefs VALUES('nan', 'float', 'nan')"])
    store("other_layout.db", ["CREATE TABLE prefs(key TEXT PRIMARY KEY, value)",
                              "INSERT INTO prefs VALUES('a', 1)"])
    store("no_primary_key.db", ["CREATE TABLE prefs(key, kind, value)", "INSERT INTO prefs VALUES('a', 'int', 1)"])
    store("with_trigger.db", [TABLE, "CREATE TABLE log(k)",
                              "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN INSERT INTO log VALUES(new.key); END",
                              "INSERT INTO prefs VALUES('a', 'int', 1)"])
    out("store", "empty_file.db", b"")
    out("store", "not_a_database.db", b"SQLite format 3\x00" + b"\xff" * 84)


# --- saved times -------------------------------------------------------------------------------
def saved_times():
    texts = ["2024-05-01 10:00:00", "0001-01-01 00:00:00", "9999-12-31 23:59:59", "2024-02-29 12:00:00",
             "2023-02-29 12:00:00", "2024-03-31 02:30:00", "2024-10-27 02:30:00", "1970-01-01 00:00:00",
             "1969-12-31 23:59:59", "2262-04-11 23:47:16", "1677-09-21 00:12:44", "2024-13-01 00:00:00",
             "2024-01-01 24:00:00", "2024-01-01T00:00:00"]
    for i, t in enumerate(texts):
        out("saved_time", "text_%02d" % i, t)
    # Raw clock values (nanoseconds since the epoch, little-endian): now, the epoch, the range ends.
    for name, v in [("now", 1714557600 * 10**9), ("epoch", 0), ("before_epoch", -1), ("max", 2**63 - 1),
                    ("min", -2**63), ("min_plus_one", -2**63 + 1), ("near_max", (2**63 - 1) - 10**9)]:
        out("saved_time", "clock_" + name, struct.pack("<q", v))


# --- WAV -------------------------------------------------------------------------------------
def wav(channels, rate, samples, extensible=False, extra_chunk=False):
    data = struct.pack("<%dh" % len(samples), *samples)
    if extensible:
        fmt = struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, rate * channels * 2, channels * 2, 16, 22, 16, 3)
        fmt += struct.pack("<H", 1) + b"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71"
    else:
        fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * 2, channels * 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    if extra_chunk:
        body += b"LIST" + struct.pack("<I", 3) + b"abc\x00"
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wavs():
    out("wav", "mono_8.wav", wav(1, 22050, [0, 1000, -1000, 32767, -32768, 5, 0, -5]))
    out("wav", "stereo_4.wav", wav(2, 44100, [100, -100, 2000, -2000, 0, 0, 7, -7], extra_chunk=True))
    out("wav", "extensible.wav", wav(1, 48000, [1, 2, 3, 4], extensible=True))


# --- scenes using each prefab ----------------------------------------------------------------
def scenes():
    prefabs = os.path.join(os.path.dirname(ROOT), "..", "scenes", "prefabs")
    for f in sorted(os.listdir(prefabs)):
        if not f.endswith(".json"):
            continue
        name = f[:-5]
        doc = {"objects": [{"name": "Holder", "children": [
            {"prefab": name, "name": "A", "position": [0, 0, 5]},
            {"prefab": name, "name": "B", "rotation": [0, 90, 0], "overrides": {"": {"active": False}}}]}]}
        out("scene", "prefab_" + name + ".json", json.dumps(doc, indent=1))


# --- dictionaries -----------------------------------------------------------------------------
def dict_line(word):
    esc = "".join(c if 32 <= ord(c) < 127 and c not in '"\\' else "\\x%02x" % ord(c) for c in word)
    return '"%s"' % esc


def write_dict(name, header, words):
    path = os.path.join(os.path.dirname(ROOT), "dict", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("# " + header + "\n# Written by fuzz/make-seeds.py.\n")
        for w in sorted(set(words)):
            f.write(dict_line(w) + "\n")


def walk_keys(j, keys, types):
    if isinstance(j, dict):
        for k, v in j.items():
            keys.add(k)
            if k in ("type", "prefab") and isinstance(v, str):
                types.add(v)
            walk_keys(v, keys, types)
    elif isinstance(j, list):
        for v in j:
            walk_keys(v, keys, types)


def dicts():
    repo = os.path.dirname(os.path.dirname(ROOT))
    keys, types = set(), set()
    for d in ("scenes", "scenes/prefabs"):
        for f in sorted(os.listdir(os.path.join(repo, d))):
            if f.endswith(".json"):
                with open(os.path.join(repo, d, f)) as fh:
                    walk_keys(json.load(fh), keys, types)
    gltf_keys = ["asset", "version", "buffers", "bufferViews", "accessors", "meshes", "primitives", "attributes",
                 "POSITION", "NORMAL", "indices", "material", "materials", "pbrMetallicRoughness",
                 "baseColorFactor", "byteOffset", "byteStride", "byteLength", "componentType", "count", "uri",
                 "mode", "buffer", "bufferView", "VEC3", "SCALAR", "data:application/octet-stream;base64,",
                 "tri.bin", "glTF", "JSON", "BIN\x00"]
    syntax = ["{", "}", "[", "]", ":", ",", '""', "null", "true", "false", "0", "-1", "1e400", "-1e400",
              "1e-400", "9999999999", "-2147483649", "1e39", "0.5", "\\u0000", "\\ud800", "\\n", "\"#",
              "./", "../", "#0", "/#1", "#RigidBody", "#Transform"]
    words = syntax + gltf_keys + ['"%s"' % k for k in keys | types] + list(types)
    write_dict("json.dict", "JSON syntax, the keys and types of the shipped scenes and prefabs, glTF keys.", words)

    steps = ["scene", "wait", "frames", "tap", "press", "release", "hold", "call", "key", "teleport", "to", "set",
             "memory", "clock", "ads", "fill", "on", "off", "reward", "close", "expect", "active", "inactive",
             "text", "value", "pref", "int", "float", "absent", "log", "screenshot", "print", "==", "down", "up",
             "true", "false", "none", "null", "Sandbox", "Probe", "Props", "Props/Lamp", "Props/Crate",
             "Props/Hidden", "Props/Hidden/Inner", "#0", "#1", "/#0", "tag:Crate", "tag:", "SandboxProbe",
             "SandboxProbe.interval", "SandboxProbe.target", "Probe#SandboxProbe", "Time.timeScale",
             "Time.time", ".", "[0]", "#", "\"", "+1", "-1", "0", "1e30", "-5", "nan", "inf", "1e300", "4e7",
             "Throttle", "Brake", "SteerLeft", "SteerRight", "Siren", "EnterExit", "Pause", "\n", "\n#"]
    write_dict("scenario.dict", "Scenario steps, their words and the sandbox scene's objects.", steps)


if __name__ == "__main__":
    dicts()
    pngs()
    gltfs()
    stores()
    saved_times()
    wavs()
    scenes()
