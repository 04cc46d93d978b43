"""Modelled figures: the parts a soldier is sketched from (boxes, spheres, capsules at their
places under each bone) become one smooth low-poly mesh per bone, with normals and uvs into a
texture atlas of the figure's materials. The bones stay as they are, so the clips play on the
models unchanged; the part objects under them go, and each bone draws its mesh itself.

Meshes are shared by every figure of a skeleton (Green, Brown and the riflemen of one build look
alike in shape); each kind has its own atlas, so one mesh is one instanced draw per kind, and one
draw for all kinds in the shadow map.

Shapes are made in each primitive's own unit space (box and sphere 1 across, capsule and
cylinder 1 across and 2 tall, as the engine's primitives) and placed by the part's position,
rotation and scale, so a model fills the place its sketch did.
"""
import math
import os
import struct
import zlib

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Atlas: 4 x 4 cells of 64 x 64 texels; each part's role picks a cell. The alpha channel is the
# gloss mask the mesh program reads for specular (metal shines, cloth does not).
ATLAS = 256
CELL = 64
ROLES = ["cloth", "vest", "webbing", "skin", "helmet", "boot", "wood", "metal", "glass", "pack", "trousers",
         "sandbag", "paint", "steel", "face"]
GLOSS = {"metal": 255, "steel": 200, "paint": 90, "helmet": 70, "glass": 200, "boot": 40}

# Part name -> role and shape style.
PART_ROLES = [
    # (name prefix, role, style)
    ("Belt", "webbing", "box"), ("Pouches", "webbing", "pouches"), ("Chest", "cloth", "chest"),
    ("ChestMesh", "cloth", "chest"), ("HipsMesh", "trousers", "hips"), ("Vest", "vest", "vest"),
    ("Pack", "pack", "pack"), ("Neck", "skin", "neck"), ("Face", "face", "head"), ("HeadMesh", "face", "head"),
    ("HelmetRim", "helmet", "rim"), ("Helmet", "helmet", "helmet"), ("Goggles", "glass", "goggles"),
    ("UpperArm", "cloth", "limb"), ("LowerArm", "cloth", "forearm"), ("Forearm", "cloth", "forearm"),
    ("Hand", "skin", "hand"), ("Thigh", "trousers", "limb"), ("Calf", "trousers", "calf"), ("Shin", "trousers", "calf"),
    ("Boot", "boot", "boot"), ("Stock", "wood", "stock"), ("Handguard", "wood", "box"), ("Receiver", "metal", "box"),
    ("Magazine", "metal", "magazine"), ("Barrel", "metal", "barrel"),
    # The turret and the searchlight.
    ("SandbagTop", "sandbag", "sandbagtop"), ("Sandbags", "sandbag", "sandbags"), ("Pivot", "steel", "barrel"),
    ("GunBody", "metal", "gunbody"), ("AmmoBox", "paint", "box"), ("Shield", "paint", "shield"),
    ("GunBarrel", "metal", "barrel"), ("BarrelJacket", "steel", "jacket"), ("Grips", "wood", "box"),
    ("PostMesh", "paint", "neck"), ("PostFoot", "paint", "pouches"), ("LampHousing", "paint", "housing"),
    # The helicopter's pieces, textured whole (their own texture, not an atlas).
    ("Skid", "whole", "skid"), ("Strut", "whole", "neck"), ("Fin", "whole", "fin"), ("Blade", "whole", "blade"), ("Fuselage", "whole", "fuselage"), ("Boom", "whole", "boom"), ("Canopy", "whole", "canopy"),
]


def role_of(name, unknown=("cloth", "box")):
    for prefix, role, style in PART_ROLES:
        if name.startswith(prefix):
            return role, style
    return unknown


# --- maths ----------------------------------------------------------------------------------

def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    length = math.sqrt(dot(a, a)) or 1.0
    return (a[0] / length, a[1] / length, a[2] / length)


def euler_matrix(deg):
    """Rows of R = Ry * Rx * Rz, the engine's Euler order (degrees)."""
    x, y, z = (math.radians(d) for d in deg)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
    rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))

    def mul(a, b):
        return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))
    return mul(mul(ry, rx), rz)


def apply(m, p):
    return tuple(m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] for i in range(3))


# --- shapes: rings swept along y ---------------------------------------------------------------

SEGMENTS = 12


def superellipse(t, rx, rz, p):
    c, s = math.cos(t), math.sin(t)
    return (rx * math.copysign(abs(c) ** (2.0 / p), c), rz * math.copysign(abs(s) ** (2.0 / p), s))


def sweep(rings, p=2.0, segments=SEGMENTS, bump=None):
    """rings: (y, rx, rz[, cz]) bottom to top. Returns (positions, uvs, triangles, axis points)
    in unit space, closed at both ends."""
    pos, uv, tris, axis = [], [], [], []
    n = len(rings)
    for i, r in enumerate(rings):
        y, rx, rz = r[0], r[1], r[2]
        cz = r[3] if len(r) > 3 else 0.0
        for k in range(segments + 1):
            t = 2 * math.pi * k / segments
            x, z = superellipse(t, rx, rz, p)
            q = (x, y, z + cz)
            if bump:
                q = bump(q)
            pos.append(q)
            uv.append((k / segments, i / (n - 1)))
            axis.append((0.0, y, cz))
    row = segments + 1
    for i in range(n - 1):
        for k in range(segments):
            a, b, c, d = i * row + k, i * row + k + 1, (i + 1) * row + k, (i + 1) * row + k + 1
            tris += [(a, c, b), (b, c, d)]
    for end, i in (("bottom", 0), ("top", n - 1)):
        y, cz = rings[i][0], rings[i][3] if len(rings[i]) > 3 else 0.0
        centre = len(pos)
        pos.append((0.0, y, cz))
        uv.append((0.5, 0.0 if end == "bottom" else 1.0))
        # A point inside the shape, past the cap, so the cap is wound to face out.
        axis.append((0.0, y + 1 if end == "bottom" else y - 1, cz))
        for k in range(segments):
            tris.append((centre, i * row + k, i * row + k + 1))
    return pos, uv, tris, axis


def rounded(h, rx, rz, round_=0.1, taper_top=1.0):
    """A column from -h to h with its end edges rounded over about `round_`, narrowing to
    `taper_top` at the top."""
    ks = [(-h, 1 - 1.6 * round_), (-h + 0.3 * round_, 1 - 0.5 * round_), (-h + round_, 1.0), (h - round_, taper_top),
          (h - 0.3 * round_, taper_top * (1 - 0.5 * round_)), (h, taper_top * (1 - 1.6 * round_))]
    return [(y, rx * k, rz * k) for y, k in ks]


def capsule_rings(h, r_bottom, r_top, steps=3, bulge=0.0):
    """A limb: hemispherical ends, thicker at the top, a bulge of muscle a third down."""
    rings = []
    cyl = h - max(r_bottom, r_top)
    for i in range(steps + 1):
        a = -math.pi / 2 + (math.pi / 2) * i / steps
        rings.append((-cyl + r_bottom * math.sin(a), max(1e-3, r_bottom * math.cos(a)), max(1e-3, r_bottom * math.cos(a))))
    for j in range(1, 4):
        t = j / 4
        r = r_bottom + (r_top - r_bottom) * t + bulge * math.sin(math.pi * t)
        rings.append((-cyl + 2 * cyl * t, r, r))
    for i in range(steps + 1):
        a = (math.pi / 2) * i / steps
        rings.append((cyl + r_top * math.sin(a), max(1e-3, r_top * math.cos(a)), max(1e-3, r_top * math.cos(a))))
    return rings


def shape(style):
    """Unit-space shape of a part style: (positions, uvs, triangles, axis)."""
    if style == "chest":  # narrower at the waist, shoulders rounded
        return sweep([(-0.5, 0.4, 0.42), (-0.3, 0.43, 0.47), (0.1, 0.48, 0.5), (0.38, 0.5, 0.48),
                      (0.47, 0.42, 0.4), (0.5, 0.2, 0.25)], p=3.2)
    if style == "hips":
        return sweep([(-0.5, 0.44, 0.42), (-0.3, 0.5, 0.48), (0.3, 0.5, 0.5), (0.5, 0.46, 0.46)], p=3.2)
    if style == "vest":  # a plate carrier with a raised front
        return sweep([(-0.5, 0.46, 0.44), (-0.42, 0.5, 0.5), (0.4, 0.5, 0.5), (0.5, 0.42, 0.42)], p=4.5)
    if style == "pack":
        return sweep(rounded(0.5, 0.5, 0.5, 0.12), p=4)
    if style == "pouches":
        return sweep(rounded(0.5, 0.5, 0.5, 0.2), p=4, segments=8)
    if style == "box":
        return sweep(rounded(0.5, 0.5, 0.5, 0.08), p=5, segments=8)
    if style == "stock":  # deeper at the butt
        return sweep(rounded(0.5, 0.5, 0.5, 0.1), p=5, segments=8,
                     bump=lambda q: (q[0], q[1] * (1.0 - 0.35 * (q[2] + 0.5)) - 0.08 * (q[2] + 0.5), q[2]))
    if style == "magazine":  # curved forward as it goes down
        return sweep(rounded(0.5, 0.5, 0.5, 0.1), p=5, segments=8,
                     bump=lambda q: (q[0], q[1], q[2] + 0.35 * (0.5 - q[1]) ** 2))
    if style == "goggles":
        return sweep(rounded(0.5, 0.5, 0.5, 0.25), p=3, segments=8)
    if style == "head":  # an egg, chin below, a nose and brows in front
        def face(q):
            x, y, z = q
            if z > 0:
                z += 0.09 * math.exp(-((x / 0.09) ** 2 + ((y + 0.02) / 0.12) ** 2))  # nose
                z += 0.03 * math.exp(-((y - 0.12) / 0.05) ** 2) * (abs(x) < 0.3)    # brow
            return (x, y, z)
        rings = [(-0.5, 0.0005, 0.0005), (-0.47, 0.16, 0.2, 0.04), (-0.38, 0.3, 0.34, 0.05), (-0.2, 0.42, 0.44, 0.03),
                 (0.0, 0.48, 0.49), (0.2, 0.49, 0.5), (0.36, 0.42, 0.44), (0.46, 0.26, 0.28), (0.5, 0.0005, 0.0005)]
        return sweep(rings, p=2.2, segments=14, bump=face)
    if style == "helmet":  # a dome with a flared brim
        rings = [(-0.3, 0.56, 0.58), (-0.24, 0.55, 0.57), (-0.2, 0.5, 0.52), (0.05, 0.49, 0.5), (0.25, 0.43, 0.44),
                 (0.4, 0.3, 0.31), (0.48, 0.15, 0.16), (0.5, 0.001, 0.001)]
        return sweep(rings, p=2.1, segments=14)
    if style == "rim":
        return sweep([(-1, 0.48, 0.48), (-0.6, 0.5, 0.5), (0.6, 0.5, 0.5), (1, 0.46, 0.46)], p=2, segments=14)
    if style == "neck":
        return sweep([(-1, 0.42, 0.42), (-0.5, 0.48, 0.48), (1, 0.45, 0.45)], p=2, segments=10)
    if style == "hand":  # a gloved fist: flat on the palm side, knuckles forward
        return sweep([(-0.5, 0.001, 0.001), (-0.42, 0.3, 0.26), (-0.2, 0.46, 0.4), (0.15, 0.5, 0.42),
                      (0.4, 0.4, 0.34), (0.5, 0.001, 0.001)], p=2.6, segments=10)
    if style == "boot":  # sole, toe cap, a heel
        rings = [(-0.5, 0.5, 0.5, 0.0), (-0.35, 0.52, 0.5, 0.0), (-0.1, 0.48, 0.46, -0.02), (0.2, 0.44, 0.36, -0.1),
                 (0.5, 0.4, 0.26, -0.2)]
        return sweep(rings, p=3.5, segments=12)
    if style == "limb":
        return sweep(capsule_rings(1.0, 0.42, 0.5, bulge=0.04), p=2, segments=10)
    if style == "forearm":
        return sweep(capsule_rings(1.0, 0.4, 0.5, bulge=0.05), p=2, segments=10)
    if style == "calf":
        return sweep(capsule_rings(1.0, 0.38, 0.5, bulge=0.08), p=2, segments=10)
    if style == "barrel":
        return sweep([(-1, 0.3, 0.3), (-0.96, 0.5, 0.5), (0.8, 0.5, 0.5), (0.85, 0.7, 0.7), (1, 0.7, 0.7), (1, 0.25, 0.25)],
                     p=2, segments=8)
    if style == "sandbags":  # three courses of bags round the gun pit
        def bags(q):
            x, y, z = q
            t = math.atan2(z, x)
            course = int((y + 1) * 1.5 - 1e-6)
            swell = 1 + 0.05 * abs(math.sin(math.pi * (y + 1) * 1.5)) + 0.025 * math.cos(9 * t + course * 1.7)
            return (x * swell, y, z * swell)
        rings = [(-1 + 2 * i / 12, 0.5, 0.5) for i in range(13)]
        return sweep(rings, p=2, segments=24, bump=bags)
    if style == "sandbagtop":
        return sweep([(-1, 0.47, 0.47), (-0.2, 0.5, 0.5), (0.6, 0.48, 0.48), (1, 0.4, 0.4)], p=2, segments=24)
    if style == "gunbody":  # receiver with a rounded feed cover
        return sweep(rounded(0.5, 0.5, 0.5, 0.12, taper_top=0.85), p=4, segments=10)
    if style == "shield":  # a plate bent back at the sides
        return sweep(rounded(0.5, 0.5, 0.5, 0.3), p=6, segments=12,
                     bump=lambda q: (q[0], q[1], q[2] - 0.25 * (2 * q[0]) ** 2))
    if style == "jacket":  # a cooling jacket with rings
        rings = [(-1 + 2 * i / 10, 0.5 if i % 2 else 0.44, 0.5 if i % 2 else 0.44) for i in range(11)]
        return sweep(rings, p=2, segments=10)
    if style == "housing":  # a lamp can: round back, open rim forward (+y before its turn)
        return sweep([(-1, 0.001, 0.001), (-0.85, 0.3, 0.3), (-0.5, 0.46, 0.46), (0.5, 0.5, 0.5), (0.85, 0.56, 0.56),
                      (1, 0.56, 0.56)], p=2, segments=16)
    if style == "blade":  # a pair of rotor blades through the hub: thin, tapering to rounded tips, a little camber
        return sweep([(-0.5, 0.05, 0.05), (-0.47, 0.4, 0.32), (-0.3, 0.5, 0.45), (0, 0.55, 0.6), (0.3, 0.5, 0.45),
                      (0.47, 0.4, 0.32), (0.5, 0.05, 0.05)], p=2.5, segments=8,
                     bump=lambda q: (q[0], q[1], q[2] + 0.15 * (1 - min(1.0, (2 * q[0]) ** 2))))
    if style == "skid":  # a tube along y with rounded ends
        return sweep([(-1, 0.001, 0.001), (-0.97, 0.4, 0.4), (-0.9, 0.5, 0.5), (0.9, 0.5, 0.5), (0.97, 0.4, 0.4),
                      (1, 0.001, 0.001)], p=2, segments=8)
    if style == "fin":  # a swept plate, thin at its edges
        return sweep(rounded(0.5, 0.5, 0.5, 0.25), p=2.2, segments=10,
                     bump=lambda q: (q[0], q[1], q[2] - 0.35 * q[1]))
    if style == "fuselage":  # a teardrop: round nose at +y, thinning to the tail
        return sweep([(-1, 0.16, 0.2), (-0.75, 0.33, 0.36), (-0.35, 0.47, 0.48), (0.15, 0.5, 0.5), (0.55, 0.46, 0.45),
                      (0.8, 0.36, 0.33), (0.94, 0.2, 0.18), (1.0, 0.001, 0.001)], p=2.2, segments=16)
    if style == "boom":
        return sweep([(-1, 0.3, 0.36), (-0.9, 0.34, 0.42), (0.6, 0.45, 0.55), (1, 0.5, 0.6)], p=2.2, segments=12)
    if style == "canopy":
        return sweep([(-1, 0.001, 0.001), (-0.8, 0.3, 0.3), (-0.3, 0.48, 0.5), (0.3, 0.5, 0.5), (0.75, 0.38, 0.36),
                      (1, 0.001, 0.001)], p=2, segments=14)
    raise ValueError(style)


# --- a bone's mesh ---------------------------------------------------------------------------

def cell_rect(role):
    if role == "whole":
        return 0.0, 0.0, 1.0, 1.0
    i = ROLES.index(role)
    cx, cy = i % 4, i // 4
    inset = 3 / ATLAS
    # v = 1 is the top of the picture (GL's way), cells counted from the top.
    u0, u1 = cx * CELL / ATLAS + inset, (cx + 1) * CELL / ATLAS - inset
    v1, v0 = 1 - cy * CELL / ATLAS - inset, 1 - (cy + 1) * CELL / ATLAS + inset
    return u0, v0, u1, v1


def part_geometry(part):
    """Triangles of one part in its bone's space: (positions, normals, uvs, triangles)."""
    role, style = role_of(part["name"])
    pos, uv, tris, axis = shape(style)
    # Outward winding (cross(b - a, c - a) away from the axis), in unit space where every shape
    # is convex about its axis.
    fixed = []
    for a, b, c in tris:
        n = cross(sub(pos[b], pos[a]), sub(pos[c], pos[a]))
        centroid = tuple((pos[a][i] + pos[b][i] + pos[c][i]) / 3 for i in range(3))
        ax = tuple((axis[a][i] + axis[b][i] + axis[c][i]) / 3 for i in range(3))
        fixed.append((a, b, c) if dot(n, sub(centroid, ax)) >= 0 else (a, c, b))
    s = part.get("scale", [1, 1, 1])
    r = euler_matrix(part.get("rotation", [0, 0, 0]))
    t = part.get("position", [0, 0, 0])
    placed = [tuple(v + o for v, o in zip(apply(r, (p[0] * s[0], p[1] * s[1], p[2] * s[2])), t)) for p in pos]
    # Smooth normals: face normals summed over every vertex at the same place (the uv seam and
    # the pole rings share a place).
    key = lambda p: (round(p[0], 5), round(p[1], 5), round(p[2], 5))
    acc = {}
    for a, b, c in fixed:
        n = cross(sub(placed[b], placed[a]), sub(placed[c], placed[a]))
        for v in (a, b, c):
            k = key(placed[v])
            o = acc.get(k, (0, 0, 0))
            acc[k] = (o[0] + n[0], o[1] + n[1], o[2] + n[2])
    normals = [norm(acc[key(p)]) for p in placed]
    u0, v0, u1, v1 = cell_rect(role)
    uvs = [(u0 + (u1 - u0) * u, v0 + (v1 - v0) * v) for u, v in uv]
    return placed, normals, uvs, fixed


def write_obj(path, parts, comment):
    lines = ["# " + comment, "# written by content/tools/models/figure_models.py; edit the tool, not this file"]
    faces = []
    base = 0
    for part in parts:
        p, n, t, tris = part_geometry(part)
        for v in p:
            lines.append("v %.5f %.5f %.5f" % v)
        for v in t:
            lines.append("vt %.5f %.5f" % v)
        for v in n:
            lines.append("vn %.4f %.4f %.4f" % v)
        for a, b, c in tris:
            faces.append("f " + " ".join("%d/%d/%d" % ((i + base + 1,) * 3) for i in (a, b, c)))
        base += len(p)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(lines + faces) + "\n")


# --- atlas -----------------------------------------------------------------------------------

def read_png(path):
    d = open(path, "rb").read()
    i, idat = 8, b""
    while i < len(d):
        n, = struct.unpack(">I", d[i:i + 4])
        kind, c = d[i + 4:i + 8], d[i + 8:i + 8 + n]
        i += 12 + n
        if kind == b"IHDR":
            w, h, _, ct = struct.unpack(">IIBB", c[:10])
        elif kind == b"IDAT":
            idat += c
    bpp = {2: 3, 6: 4}[ct]
    raw = zlib.decompress(idat)
    rows, prev, k = [], bytearray(w * bpp), 0
    for _ in range(h):
        f, line = raw[k], bytearray(raw[k + 1:k + 1 + w * bpp])
        k += 1 + w * bpp
        for x in range(len(line)):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return rows


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in r for v in px) for r in rows)

    def chunk(t, c):
        return struct.pack(">I", len(c)) + t + c + struct.pack(">I", zlib.crc32(t + c) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def face_features():
    """Eyes, brows and mouth on the head's uvs: the face looks along +z, which the head's
    sweep puts at u = 0.25; the helmet's brim covers the head from a little above its middle. (u, v, radius u, radius v,
    how dark at the centre)."""
    return [(0.25 - 0.05, 0.47, 0.022, 0.02, 0.12), (0.25 + 0.05, 0.47, 0.022, 0.02, 0.12),  # eyes, under the brim
            (0.25 - 0.05, 0.515, 0.032, 0.009, 0.4), (0.25 + 0.05, 0.515, 0.032, 0.009, 0.4),  # brows
            (0.25, 0.3, 0.04, 0.009, 0.5)]                                                      # mouth


def write_atlas(path, materials):
    """materials: role -> {"color": [r, g, b], "texture": path or None}. A cell per role: the
    texture (a quarter of it, as the sketches tiled it at about half) times the colour, or the
    colour with a little grain so flat parts do not look plastic."""
    rows = [[(128, 128, 128, 0)] * ATLAS for _ in range(ATLAS)]
    cache = {}
    for role in ROLES:
        m = materials.get(role, {"color": [0.5, 0.5, 0.5]})
        col = m.get("color", [1, 1, 1])
        tex = m.get("texture")
        if tex and tex not in cache:
            cache[tex] = read_png(os.path.join(CONTENT, tex))
        src = cache.get(tex)
        i = ROLES.index(role)
        x0, y0 = (i % 4) * CELL, (i // 4) * CELL
        gloss = GLOSS.get(role, 0)
        features = face_features() if role == "face" else None
        for y in range(CELL):
            for x in range(CELL):
                if src:
                    sh, sw = len(src), len(src[0])
                    p = src[(y * sh // CELL) % sh][(x * sw // CELL) % sw]
                    c = [p[j] * col[j] for j in range(3)]
                else:
                    grain = 1.0 + 0.06 * math.sin(x * 1.7 + y * 0.9) * math.cos(y * 1.3 - x * 0.4)
                    c = [255 * col[j] * grain for j in range(3)]
                if features:
                    # Where the head's uvs put this texel (the cell's inset as in cell_rect).
                    u = (x + 0.5 - 3) / (CELL - 6)
                    v = 1 - (y + 0.5 - 3) / (CELL - 6)
                    for fu, fv, ru, rv, shade in features:
                        d = ((u - fu) / ru) ** 2 + ((v - fv) / rv) ** 2
                        if d < 1:
                            k = shade + (1 - shade) * d ** 2  # soft edge
                            c = [ch * k for ch in c]
                rows[y0 + y][x0 + x] = tuple(max(0, min(255, int(v))) for v in c) + (gloss,)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_png(path, rows)


# --- figures ---------------------------------------------------------------------------------

def bone_mesh_name(bone):
    """Mirrored bones share a mesh: their parts sit alike in each bone's own space."""
    return bone[:-1] if bone[-1:] in ("L", "R") and bone[-2:-1].islower() else bone


_written = set()


def machine_mesh(rel, parts, comment):
    """A machine's part: one mesh file of pieces textured whole (names from PART_ROLES)."""
    if rel not in _written:
        write_obj(os.path.join(CONTENT, rel), parts, comment)
        _written.add(rel)
    return rel


def figure_renderers(parts_by_bone, skeleton, kind):
    """parts_by_bone: [(bone id, bone name, [part, ...])] where a part is {"name", "shape",
    "position", "rotation", "scale", "material"}. Writes the skeleton's meshes (once) and the
    kind's atlas (once), and returns each bone's mesh renderer: [(bone id, component)]."""
    atlas = "textures/world/figure_%s.png" % kind
    materials = {}
    for _, _, parts in parts_by_bone:
        for part in parts:
            materials.setdefault(role_of(part["name"])[0], part.get("material", {}))
    if atlas not in _written:
        write_atlas(os.path.join(CONTENT, atlas), materials)
        _written.add(atlas)
    out = []
    for bone_id, bone, parts in parts_by_bone:
        rel = "meshes/%s/%s.obj" % (skeleton, bone_mesh_name(bone).lower().replace(" ", "_"))
        if rel not in _written:
            write_obj(os.path.join(CONTENT, rel), parts, "%s: the %s" % (skeleton, bone_mesh_name(bone)))
            _written.add(rel)
        out.append((bone_id, {"type": "MeshRenderer", "fields": {"mesh": rel, "material": {"texture": atlas,
                                                                                            "specular": 0.6}}}))
    return out


def dress_bones(objs, renderers):
    """Gives each bone of `objs` its model's renderer, last among its components, in place of a
    renderer of the same mesh it may have from an earlier run. The bone draws itself: a holder
    object under it would be one more object for every frame to walk and place, in every
    figure of a crowd. Returns `objs`."""
    by_id = {o["id"]: o for o in objs if o.get("id")}
    for bone_id, renderer in renderers:
        bone = by_id[bone_id]
        mesh = renderer["fields"]["mesh"]
        kept = [c for c in bone.get("components", [])
                if not (c["type"] == "MeshRenderer" and c.get("fields", {}).get("mesh") == mesh)]
        bone["components"] = kept + [renderer]
    return objs
