#!/usr/bin/env python3
"""Writes the sniper range "SniperRange" (content/scenes/SniperRange.json): a watch tower over a
small town, three runners on their routes, a group of three behind a wall that rise to fire in
turn, a wanderer, a standing target, a thin steel plate and a far board for zeroing. Also the
templates it copies (targets, their ragdoll, bullets, enemy projectiles) and the clips the
targets need beyond the riflemen's. Run from anywhere:

    python3 content/tools/levels/make_sniper_range.py

The files are generated; edit this script, not them.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soldier  # noqa: E402
from make_test import box, comp, effect, ui, write  # noqa: E402,F401

ENEMY_CAMO = "textures/world/camo_khaki.png"
# The ground's top: the targets stand on it (a target that is hit is set upright at this height).
GROUND = 0.26
TOWER_FLOOR = GROUND + 14.3
EYE = 1.6
# Where the runners aim: the player's feet on the platform. They turn their whole body to it and
# fire from their chest, so their shots arrive at the player's chest.
# (A little low: the shots rise on the way, as they slow down under their push.)
AIM_ONE = [0.3, TOWER_FLOOR - 0.3, 1.9]
AIM_TWO = [-0.3, TOWER_FLOOR - 0.4, 1.9]

TARGET_CLIPS = ["clips/soldier/idle.json", "clips/sniper/run.json", "clips/sniper/fire_standing.json", "clips/sniper/injured.json",
                "clips/soldier/death.json", "clips/sniper/fire_ready_squat.json"]


# --- clips ----------------------------------------------------------------------------------

def clips():
    S = soldier
    injured = S.clip("Injured", 1.4, [
        (0, S.merge(S.STAND, S.LOW, {S.HIPS: S.hips_at(S.HIPS_HEIGHT)})),
        (0.25, {S.HIPS: S.hips_at(S.HIPS_HEIGHT - 0.12, (8, 0, 4)), S.TORSO: [28, -10, 6], S.HEAD: [15, 10, 0],
                S.LEG_R: [-25, 0, 0], S.SHIN_R: [40, 0, 0], S.LEG_L: [10, 0, 0], S.SHIN_L: [20, 0, 0],
                S.ARM_L: [-20, 0, -10], S.FOREARM_L: [-100, 0, 0]}),
        (0.8, {S.HIPS: S.hips_at(S.HIPS_HEIGHT - 0.16, (10, 0, 5)), S.TORSO: [32, -12, 8], S.HEAD: [18, 8, 0]}),
        (1.4, {S.HIPS: S.hips_at(S.HIPS_HEIGHT - 0.12, (8, 0, 4)), S.TORSO: [28, -10, 6], S.HEAD: [15, 10, 0]}),
    ])
    squat = S.clip("FireReady_squat", 0.5, [
        (0, S.merge(S.AIM, {S.HIPS: S.hips_at(0.5), S.TORSO: [15, 0, 0], S.LEG_R: [-90, 0, 0], S.SHIN_R: [95, 0, 0],
                            S.LEG_L: [-10, 0, 0], S.SHIN_L: [120, 0, 0], S.HEAD: [-5, 0, 0]})),
        (0.5, {S.HIPS: S.hips_at(0.5), S.TORSO: [15, 0, 0]}),
    ], wrap="ClampForever")
    fire = S.clip("Fire_standing", 0.6, [
        (0, S.merge(S.STAND, S.AIM, {S.HIPS: S.hips_at(S.HIPS_HEIGHT), S.TORSO: [2, 0, 0]})),
        (0.06, {S.TORSO: [-6, 0, 0], S.ARM_R: [-64, 0, 8], S.ARM_L: [-78, 0, 15], S.HEAD: [-4, 0, 0]}),
        (0.25, {S.TORSO: [2, 0, 0], S.ARM_R: [-55, 0, 0], S.ARM_L: [-70, 0, 15], S.HEAD: [0, 0, 0]}),
        (0.6, {S.TORSO: [2, 0, 0]}),
    ])
    # The player's rifle after a shot: the bolt lifts, goes back, comes home and locks, and the
    # rifle rocks a little with it.
    bolt = {"name": "Reload", "length": 0.6, "wrapMode": "Once", "tracks": [
        {"path": "Bolt", "position": [[0, [0.055, 0.0, 0.02]], [0.1, [0.055, 0.035, 0.02]], [0.25, [0.055, 0.035, -0.1]],
                                      [0.42, [0.055, 0.035, 0.02]], [0.52, [0.055, 0.0, 0.02]], [0.6, [0.055, 0.0, 0.02]]],
         "rotation": [[0, [0, 0, 0]], [0.1, [0, 0, -70]], [0.42, [0, 0, -70]], [0.52, [0, 0, 0]], [0.6, [0, 0, 0]]]},
        {"path": "Body", "rotation": [[0, [0, 0, 0]], [0.2, [0, 0, -6]], [0.45, [0, 0, -6]], [0.6, [0, 0, 0]]]},
    ]}
    return {"rifle_reload.json": bolt, "injured.json": injured, "fire_ready_squat.json": squat, "fire_standing.json": fire,
            "run.json": S.run_cycle("Run", 0.7, S.LOW, 10, 38)}


# --- templates ------------------------------------------------------------------------------

def target_model(prefix, name, tag=None):
    """A rifleman to shoot at: Status on the root, body colliders with Hit_Body on the torso and
    the legs, a head sphere with Hit_Head, the animator with its run, fire, injured and death
    states over the clip player, an audio source for the hit sound, and its ragdoll."""
    parts = soldier.figure(prefix, ENEMY_CAMO, helmet_tint=(0.5, 0.46, 0.36), skin=(0.74, 0.58, 0.45),
                           pose=soldier.LOW)
    animator = comp("Animator", {
        "parameters": [{"name": "fire_standing", "type": "Bool", "value": False},
                       {"name": "injured", "type": "Bool", "value": False},
                       {"name": "die", "type": "Bool", "value": False}],
        "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"},
                   {"name": "Fire", "clip": "Fire_standing"},
                   {"name": "Injured", "clip": "Injured"}, {"name": "Death", "clip": "Death"}],
        "defaultState": "Idle",
        "transitions": [
            {"from": "*", "to": "Death", "fade": 0.1, "when": [{"param": "die", "op": "true"}]},
            {"from": "*", "to": "Injured", "fade": 0.15,
             "when": [{"param": "injured", "op": "true"}, {"param": "die", "op": "false"}]},
            {"from": "Run", "to": "Fire", "fade": 0.2, "when": [{"param": "fire_standing", "op": "true"}]},
            {"from": "Fire", "to": "Run", "fade": 0.2, "when": [{"param": "fire_standing", "op": "false"}]},
        ]})
    root = {"id": prefix, "name": name, "components": [
        comp("ClipPlayer", {"clips": TARGET_CLIPS, "clip": "Idle"}),
        animator,
        comp("AudioSource", {"playOnAwake": False, "spatialBlend": 1, "minDistance": 20, "volume": 0.9}),
        comp("Status", {"hp": 100, "hitsound": ["sounds/flesh_hit.wav"],
                        "deadbody": ["#" + prefix, "#" + prefix], "EnemyBody": "#%s/Animator" % prefix}),
        comp("Ragdoll", {"ragdollTemplate": "template:sniper_target_ragdoll", "pushScale": 0.06}),
    ]}
    if tag:
        root["tag"] = tag
    receiver = {"impactEffect": "template:fx_blood", "impactSounds": ["sounds/flesh_hit.wav"]}
    for p in parts:
        pid = p.get("id")
        if pid == prefix + "Torso":
            p["components"] = [comp("CapsuleCollider", {"radius": 0.24, "height": 0.7, "center": [0, 0.24, 0]}),
                               comp("Hit_Body", dict(receiver))]
        elif pid in (prefix + "LegR", prefix + "LegL"):
            p["components"] = [comp("CapsuleCollider", {"radius": 0.11, "height": 0.9, "center": [0, -0.4, 0]}),
                               comp("Hit_Body", dict(receiver))]
        elif pid == prefix + "Head":
            p["components"] = [comp("SphereCollider", {"radius": 0.15, "center": [0, 0.16, 0]}),
                               comp("Hit_Head", dict(receiver))]
    return [root] + parts


def ragdoll():
    """The target's ragdoll: one body per part, all children of the root (so none is dragged by
    another), held together by joints at the hips, knees, shoulders, elbows and neck. Each bone
    carries the same limbs as the target's part of the same name, so it looks the same."""
    parts = soldier.figure("g", ENEMY_CAMO, helmet_tint=(0.5, 0.46, 0.36), skin=(0.74, 0.58, 0.45))
    bones = {
        # name: (parent bone, collider, mass, joint)
        "Hips": (None, ("Box", {"size": [0.34, 0.22, 0.22]}), 12, None),
        "Torso": ("Hips", ("Capsule", {"radius": 0.2, "height": 0.62, "center": [0, 0.24, 0]}), 20,
                  {"kind": "Cone", "axis": [0, 1, 0], "swing": 25, "twist": 15}),
        "Head": ("Torso", ("Sphere", {"radius": 0.14, "center": [0, 0.16, 0]}), 5,
                 {"kind": "Cone", "axis": [0, 1, 0], "swing": 35, "twist": 30}),
        "ArmR": ("Torso", ("Capsule", {"radius": 0.06, "height": 0.32, "center": [0, -0.14, 0]}), 3,
                 {"kind": "Cone", "axis": [0, -1, 0], "swing": 80, "twist": 30}),
        "ForearmR": ("ArmR", ("Capsule", {"radius": 0.05, "height": 0.32, "center": [0, -0.14, 0]}), 2,
                     {"kind": "Hinge", "axis": [1, 0, 0], "lowLimit": -130, "highLimit": 0}),
        "ArmL": ("Torso", ("Capsule", {"radius": 0.06, "height": 0.32, "center": [0, -0.14, 0]}), 3,
                 {"kind": "Cone", "axis": [0, -1, 0], "swing": 80, "twist": 30}),
        "ForearmL": ("ArmL", ("Capsule", {"radius": 0.05, "height": 0.32, "center": [0, -0.14, 0]}), 2,
                     {"kind": "Hinge", "axis": [1, 0, 0], "lowLimit": -130, "highLimit": 0}),
        "LegR": ("Hips", ("Capsule", {"radius": 0.09, "height": 0.46, "center": [0, -0.2, 0]}), 8,
                 {"kind": "Cone", "axis": [0, -1, 0], "swing": 50, "twist": 15}),
        "ShinR": ("LegR", ("Capsule", {"radius": 0.07, "height": 0.46, "center": [0, -0.2, 0]}), 5,
                  {"kind": "Hinge", "axis": [1, 0, 0], "lowLimit": 0, "highLimit": 130}),
        "LegL": ("Hips", ("Capsule", {"radius": 0.09, "height": 0.46, "center": [0, -0.2, 0]}), 8,
                 {"kind": "Cone", "axis": [0, -1, 0], "swing": 50, "twist": 15}),
        "ShinL": ("LegL", ("Capsule", {"radius": 0.07, "height": 0.46, "center": [0, -0.2, 0]}), 5,
                  {"kind": "Hinge", "axis": [1, 0, 0], "lowLimit": 0, "highLimit": 130}),
    }
    objs = [{"id": "g", "name": "TargetRagdoll"}]
    by_id = {p["id"]: p for p in parts if "id" in p}
    for name, (parent, (shape, cf), mass, joint) in bones.items():
        bid = "g" + name
        node = by_id[bid]
        comps = [comp(shape + "Collider", cf), comp("RigidBody", {"mass": mass, "drag": 0.05, "angularDrag": 0.3})]
        if joint:
            j = dict(joint)
            j["connectedBody"] = "#g%s/RigidBody" % parent
            comps.append(comp("Joint", j))
        # The pose is set from the target when the ragdoll replaces it; here only the structure.
        objs.append({"id": bid, "name": name, "parent": "#g", "components": comps})
    for p in parts:
        if "id" in p and p["id"] in [("g" + n) for n in bones]:
            continue
        if p.get("id") in ("g", "gRifle", "gMuzzle") or p.get("parent") in ("#gRifle",):
            continue
        objs.append(p)
    return objs


def bullet():
    """The player's bullet: a short bright tracer, and what each kind of surface shows."""
    return [{"id": "b", "name": "Bullet", "components": [
        comp("RifleBullet", {"impacts": [
            {"tag": "Metal", "effect": "template:fx_metal", "lifetime": 2, "sound": "sounds/metal_ring.wav"},
            {"tag": "Concrete", "effect": "template:fx_concrete", "lifetime": 3, "sound": "sounds/bullet_impact.wav"},
            {"tag": "", "effect": "template:fx_dirt", "lifetime": 3, "sound": "sounds/bullet_impact.wav"}]}),
    ]}, {"name": "Tracer", "parent": "#b", "scale": [0.02, 0.25, 0.02], "position": [0, 0, -0.25], "rotation": [90, 0, 0],
         "components": [comp("MeshRenderer", {"mesh": "capsule",
                                              "material": {"color": [1, 0.85, 0.45], "emission": [1, 0.7, 0.3], "unlit": True}})]}]


def projectile():
    """An enemy's shot: a small body pushed on by moveBullet, gone after its lifetime."""
    return [{"id": "p", "name": "EnemyShot", "components": [
        comp("SphereCollider", {"radius": 0.05}),
        comp("RigidBody", {"mass": 1, "useGravity": False, "continuousCollision": True}),
        comp("moveBullet", {"lifetime": 4}),
    ]}, {"name": "Glow", "parent": "#p", "scale": [0.04, 0.2, 0.04], "rotation": [90, 0, 0],
         "components": [comp("MeshRenderer", {"mesh": "capsule",
                                              "material": {"color": [1, 0.6, 0.3], "emission": [1, 0.5, 0.2], "unlit": True}})]}]


def templates():
    return {
        "sniper_target": {"name": "sniper_target", "objects": target_model("e", "Target")},
        "sniper_target_ragdoll": {"name": "sniper_target_ragdoll", "objects": ragdoll()},
        "sniper_bullet": {"name": "sniper_bullet", "objects": bullet()},
        "enemy_projectile": {"name": "enemy_projectile", "objects": projectile()},
    }


# --- the town -------------------------------------------------------------------------------

PLASTER = "textures/world/plaster.png"
BRICK = "textures/world/brick.png"
CONCRETE = "textures/world/concrete.png"
ROOF = "textures/world/metal_corrugated.png"
WOOD = "textures/world/crate_wood.png"


def house(name, x, z, w, d, h, wall=PLASTER, roof_color=None, heading=0):
    """A house: walls (tag Concrete), a pitched tin roof (tag Metal), a door and windows."""
    o = [box(name, [x, GROUND + h / 2, z], [w, h, d], texture=wall, tag="Concrete", rot=[0, heading, 0])]
    slope = 22
    half = w / 2 / 0.927
    for side in (-1, 1):
        o.append(box(name + " Roof", [x + side * w / 4 * (1 if heading % 180 == 0 else 0),
                                      GROUND + h + w * 0.1, z + side * w / 4 * (0 if heading % 180 == 0 else 1)],
                     [half + 0.4, 0.15, d + 0.6], texture=ROOF, tag="Metal",
                     rot=[0, heading, -side * slope], color=roof_color, tex_scale=[2, 2]))
    # Windows and a door on the side that faces the tower (-z).
    fx = -1 if heading % 360 == 0 else 1
    front = z - d / 2 - 0.02 if heading % 180 == 0 else z
    if heading % 180 == 0:
        for i in range(max(1, int(w // 4))):
            wx = x - w / 2 + 2 + i * 4
            if wx > x + w / 2 - 1:
                break
            o.append(box(name + " Window", [wx, GROUND + h * 0.62, front], [1.2, 1.3, 0.05],
                         color=[0.12, 0.14, 0.17], collider=False))
        o.append(box(name + " Door", [x + w / 4, GROUND + 1.1, front], [1.2, 2.2, 0.05],
                     color=[0.3, 0.2, 0.12], collider=False))
    del fx
    return o


def town():
    o = []
    # The streets: a main street away from the tower, two cross streets.
    o.append(box("Main Street", [0, GROUND - 0.24, 150], [12, 0.5, 230], texture=CONCRETE, tag="Concrete",
                 tex_scale=[3, 60], color=[0.75, 0.74, 0.7]))
    for z in (100, 150):
        o.append(box("Cross Street", [0, GROUND - 0.24, z + 10], [200, 0.5, 10], texture=CONCRETE, tag="Concrete",
                     tex_scale=[50, 3], color=[0.75, 0.74, 0.7]))
    rows = [
        # (name, x, z, width, depth, height, wall)
        ("Bakery", -16, 76, 12, 10, 6, PLASTER), ("Post Office", 17, 78, 14, 10, 7, BRICK),
        ("Chapel", -20, 128, 11, 16, 11, PLASTER), ("Inn", 18, 125, 16, 12, 8, BRICK),
        ("Store", -40, 82, 10, 10, 5, BRICK), ("Barn", 44, 90, 14, 12, 7, PLASTER),
        ("Hall", -18, 176, 14, 14, 9, BRICK), ("Mill", 20, 178, 12, 12, 10, PLASTER),
        ("Cottage", -46, 140, 9, 8, 5, PLASTER), ("Smithy", 48, 140, 10, 9, 5, BRICK),
        ("Depot", -52, 205, 16, 10, 6, BRICK), ("Garage", 50, 210, 12, 10, 5, PLASTER),
        ("Row House", 0, 232, 30, 9, 8, BRICK),
    ]
    for name, x, z, w, d, h, wall in rows:
        o += house(name, x, z, w, d, h, wall=wall)
    # The chapel's tower.
    o.append(box("Chapel Tower", [-20, GROUND + 8, 118], [4, 16, 4], texture=PLASTER, tag="Concrete"))
    o.append(box("Chapel Spire", [-20, GROUND + 17.2, 118], [3, 2.4, 3], texture=ROOF, tag="Metal", rot=[0, 45, 0]))
    # Low walls, crates and a car to hide behind.
    # The barricade across the main street that the pop-up group hides behind.
    o.append(box("Barricade", [0, GROUND + 0.6, 168], [12, 1.2, 0.6], texture=CONCRETE, tag="Concrete",
                 color=[0.7, 0.66, 0.58]))
    for i, (x, z) in enumerate([(6, 98), (-7, 143), (8, 160), (-5, 114)]):
        o.append(box("Crate", [x, GROUND + 0.5, z], [1, 1, 1], texture=WOOD, tag="Wood", tex_scale=[1, 1],
                     rot=[0, 15 * i, 0]))
    o.append(box("Car", [-6, GROUND + 0.7, 190], [1.9, 1.0, 4.2], color=[0.45, 0.12, 0.1], tag="Metal"))
    o.append(box("Car Top", [-6, GROUND + 1.45, 189.7], [1.7, 0.6, 2.2], color=[0.2, 0.22, 0.25], tag="Metal"))
    # Fields and trees around the town.
    for i, (x, z) in enumerate([(-70, 60), (-80, 120), (75, 60), (85, 170), (-90, 190), (70, 240),
                                (-30, 250), (30, 45), (-60, 40), (95, 110)]):
        h = 5 + (i % 3)
        o.append(box("Tree Trunk", [x, GROUND + h / 2, z], [0.4, h, 0.4], color=[0.3, 0.22, 0.14], tag="Wood"))
        o.append(box("Tree Crown", [x, GROUND + h + 1.2, z], [3.6, 3.2, 3.6], color=[0.22, 0.36, 0.16],
                     collider=False, shape="sphere"))
    return o


def tower():
    """The watch tower the player shoots from, at the near edge of the town."""
    o = []
    top = TOWER_FLOOR
    for x in (-2.2, 2.2):
        for z in (-2.2, 2.2):
            o.append(box("Tower Leg", [x, GROUND + (top - GROUND) / 2, z], [0.35, top - GROUND, 0.35],
                         texture=WOOD, tag="Wood", tex_scale=[1, 8]))
    for y in (GROUND + 4, GROUND + 9):
        for z in (-2.2, 2.2):
            o.append(box("Tower Brace", [0, y, z], [4.4, 0.25, 0.25], texture=WOOD, tag="Wood"))
    o.append(box("Tower Floor", [0, top - 0.15, 0], [5.2, 0.3, 5.2], texture=WOOD, tag="Wood", tex_scale=[3, 3]))
    # Waist-high boards round the platform, lower at the front.
    o.append(box("Tower Rail", [0, top + 0.4, 2.6], [5.2, 0.8, 0.1], texture=WOOD, tag="Wood"))
    o.append(box("Tower Rail", [0, top + 0.6, -2.6], [5.2, 1.2, 0.1], texture=WOOD, tag="Wood"))
    for x in (-2.6, 2.6):
        o.append(box("Tower Rail", [x, top + 0.6, 0], [0.1, 1.2, 5.2], texture=WOOD, tag="Wood"))
    for x in (-2.5, 2.5):
        for z in (-2.5, 2.5):
            o.append(box("Tower Post", [x, top + 1.5, z], [0.15, 3, 0.15], texture=WOOD, tag="Wood", collider=False))
    o.append(box("Tower Roof", [0, top + 3.1, 0], [6, 0.2, 6], texture=ROOF, tag="Metal", tex_scale=[2, 2]))
    o.append({"id": "aimOne", "name": "TowerAimOne", "position": AIM_ONE})
    o.append({"id": "aimTwo", "name": "TowerAimTwo", "position": AIM_TWO})
    return o


def waypoint(id_, pos):
    return {"id": id_, "name": id_, "position": [pos[0], GROUND, pos[1]]}


ROUTES = {
    # name: seven waypoints (x, z); the enemy runs 1..7 and then shuttles between 6 and 7
    "RunnerA": [(-28, 92), (-8, 96), (-8, 108), (8, 110), (9, 136), (26, 140), (28, 158)],
    "RunnerB": [(30, 104), (12, 104), (12, 118), (-4, 122), (-6, 150), (-30, 150), (-32, 165)],
    "RunnerC": [(-2, 196), (6, 184), (6, 170), (-4, 165), (-5, 145), (3, 128), (4, 112)],
}


def runners():
    o = []
    for name, pts in ROUTES.items():
        ids = []
        for i, p in enumerate(pts):
            wid = "%s_w%d" % (name, i + 1)
            o.append(waypoint(wid, p))
            ids.append(wid)
        sx, sz = pts[0]
        start = [sx - 6, GROUND, sz + 8]
        fields = {"EnemyRun_Script1": dict({"target%d" % (i + 1): "#" + wid for i, wid in enumerate(ids)},
                                           targetOne="#aimOne", targetTwo="#aimTwo", moveSpeed=2.5),
                  "Status": {"bodyLabl": "#hitsLabel/UiLabel"},
                  "Hips/Torso/Head/Hit_Head": {"headLabl": "#headLabel/UiLabel"}}
        o.append({"id": name, "name": name, "template": "template:sniper_runner", "position": start,
                  "rotation": [0, 180, 0], "fields": fields})
    return o


def popup_group():
    """Three behind the barricade; in each period any of them may rise to fire at the tower."""
    o = []
    for i in range(3):
        name = "Enemy%d" % (i + 1)
        o.append({"id": name, "name": name, "template": "template:sniper_popup",
                  "position": [-3.2 + i * 3.2, GROUND, 169.2], "rotation": [0, 180, 0],
                  "fields": {"EnemyAIController": {"hitTarget": "#aimOne"},
                             "Status": {"bodyLabl": "#hitsLabel/UiLabel"}}})
    return o


def hud():
    o = [{"id": "hud", "name": "Hud", "components": [ui("MiddleCenter", [0, 0], [0, 0])]}]

    def label(id_, name, anchor, offset, text, size=(260, 44), font=30, color=(0.95, 0.93, 0.82, 1),
              align="MiddleRight"):
        o.append({"id": id_, "name": name, "parent": "#hud",
                  "components": [ui(anchor, list(offset), list(size)),
                                 comp("UiLabel", {"text": text, "fontSize": font, "color": list(color),
                                                  "alignment": align})]})

    def button(id_, name, anchor, offset, size, texture, operation, active=True):
        ob = {"id": id_, "name": name, "parent": "#hud",
              "components": [ui(anchor, list(offset), list(size)),
                             comp("UiButton", {"normal": texture, "color": [1, 1, 1, 0.85],
                                               "onClick": [{"target": "#eye", "operation": operation}]})]}
        if not active:
            ob["active"] = False
        o.append(ob)

    # The scope: drawn first, so the counters and buttons stay on top of it.
    o.append({"id": "scope", "name": "ZoomOuter", "parent": "#hud", "active": False,
              "components": [ui("MiddleCenter", [0, 0], [1280, 720]),
                             comp("UiImage", {"texture": "textures/hud/scope_overlay.png"})]})
    o.append({"name": "Crosshair", "parent": "#hud",
              "components": [ui("MiddleCenter", [0, 0], [56, 56]),
                             comp("UiImage", {"texture": "textures/hud/crosshair.png", "color": [1, 1, 1, 0.8]})]})
    label("bulletCaption", "BulletCaption", "UpperRight", (-150, 22), "BULLETS", size=(160, 36), font=22)
    label("bulletLabel", "BulletLabel", "UpperRight", (-30, 18), "010", size=(110, 44), font=34)
    label("headCaption", "HeadCaption", "UpperRight", (-150, 66), "HEADSHOTS", size=(160, 36), font=22)
    label("headLabel", "HeadLabel", "UpperRight", (-30, 62), "00", size=(110, 44), font=34)
    label("hitsCaption", "HitsCaption", "UpperRight", (-150, 110), "HITS", size=(160, 36), font=22)
    label("hitsLabel", "HitsLabel", "UpperRight", (-30, 106), "00", size=(110, 44), font=34)
    o.append({"id": "healthBar", "name": "PlayerHealth", "parent": "#hud",
              "components": [ui("UpperCenter", [0, 20], [360, 22]),
                             comp("UiSlider", {"value": 1, "backgroundColor": [0.1, 0.1, 0.1, 0.6],
                                               "fillColor": [0.75, 0.15, 0.12, 0.9],
                                               "thumbColor": [0, 0, 0, 0]})]})
    button("fireButton", "FireButton", "LowerRight", (-40, -40), (170, 170), "textures/hud/fire_button.png", "Fire")
    button("zoomIn", "ZoomInButton", "LowerRight", (-240, -60), (120, 120), "textures/hud/zoom_button.png", "ZoomIn")
    button("zoomOut", "ZoomOutButton", "LowerRight", (-240, -60), (120, 120), "textures/hud/zoom_button.png",
           "ZoomOut", active=False)
    o[-1]["components"][1]["fields"]["color"] = [1, 0.7, 0.6, 0.95]
    button("switchRifle", "SwitchRifleButton", "LowerRight", (-400, -70), (130, 60),
           "textures/menu/button.png", "SwitchRifle")
    o[-1]["components"][1]["fields"].update({"text": "RIFLE", "fontSize": 24})
    return o


def player():
    top = TOWER_FLOOR
    rifle_parts = lambda rid, color, length: [  # noqa: E731
        {"name": "Stock", "parent": "#" + rid, "position": [0, -0.03, -0.25], "scale": [0.06, 0.1, 0.3],
         "components": [comp("MeshRenderer", {"mesh": "box", "material": {"color": [0.32, 0.22, 0.13]}})]},
        {"name": "Body", "parent": "#" + rid, "position": [0, 0, 0.05], "scale": [0.06, 0.08, 0.45],
         "components": [comp("MeshRenderer", {"mesh": "box", "material": {"color": color}})]},
        {"name": "Scope", "parent": "#" + rid, "position": [0, 0.075, 0.02], "rotation": [90, 0, 0],
         "scale": [0.045, 0.16, 0.045],
         "components": [comp("MeshRenderer", {"mesh": "cylinder", "material": {"color": [0.08, 0.08, 0.09]}})]},
        {"name": "Bolt", "parent": "#" + rid, "position": [0.055, 0, 0.02], "scale": [0.07, 0.02, 0.02],
         "components": [comp("MeshRenderer", {"mesh": "box", "material": {"color": [0.35, 0.35, 0.36]}})]},
        {"name": "Barrel", "parent": "#" + rid, "position": [0, 0.01, 0.25 + length / 2], "rotation": [90, 0, 0],
         "scale": [0.025, length / 2, 0.025],
         "components": [comp("MeshRenderer", {"mesh": "cylinder", "material": {"color": [0.1, 0.1, 0.1]}})]},
    ]
    o = [
        {"id": "player", "name": "Player", "tag": "Player", "position": [0, top, 1.9],
         "components": [
             comp("FirstPersonLook", {"head": "#eye", "minimumY": -55, "maximumY": 35}),
             comp("CapsuleCollider", {"radius": 0.45, "height": 2.3, "center": [0, 1.15, 0], "layer": 2}),
             comp("healthBarController", {"PlayerHealth": "#healthBar/UiSlider"}),
         ]},
        {"id": "eye", "name": "Main Camera", "tag": "MainCamera", "parent": "#player", "position": [0, EYE, 0],
         "rotation": [4, 0, 0],
         "components": [
             comp("Camera", {"fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 1200}),
             comp("AudioSource", {"playOnAwake": False}),
             comp("Gun", {"camera": "#eye/Camera", "bulletLbl": "#bulletLabel/UiLabel",
                          "ZoomInButton": "#zoomIn", "ZoomOutButton": "#zoomOut", "ZoomOuter": "#scope",
                          "rifles": ["#rifleLight/Rifle", "#rifleHeavy/Rifle"], "bulletCamera": "#bulletCam/BulletCamera",
                          "startBullets": 10}),
         ]},
        {"id": "rifleLight", "name": "Rifle", "parent": "#eye", "position": [0.3, -0.3, 0.8], "scale": [0.8, 0.8, 0.8],
         "components": [comp("Rifle", {"displayName": "Marksman", "damage": 34, "hitForce": 300, "fireInterval": 1.2,
                                       "muzzleSpeed": 400, "bulletTemplate": "template:sniper_bullet",
                                       "shotSound": "sounds/sniper_shot.wav", "reloadSound": "sounds/bolt_reload.wav",
                                       "reloadClip": "Reload", "swayAmount": 0.6, "swaySpeed": 0.5}),
                        comp("ClipPlayer", {"clips": ["clips/sniper/rifle_reload.json"], "playAutomatically": False})]},
        {"id": "rifleHeavy", "name": "Heavy Rifle", "parent": "#eye", "position": [0.31, -0.32, 0.8], "scale": [0.8, 0.8, 0.8],
         "active": False,
         "components": [comp("Rifle", {"displayName": "Heavy", "damage": 60, "hitForce": 700, "fireInterval": 2.4,
                                       "muzzleSpeed": 560, "bulletTemplate": "template:sniper_bullet",
                                       "shotSound": "sounds/heavy_rifle_shot.wav",
                                       "reloadSound": "sounds/bolt_reload.wav", "reloadDelay": 0.4,
                                       "reloadClip": "Reload", "swayAmount": 0.9, "swaySpeed": 0.4}),
                        comp("ClipPlayer", {"clips": ["clips/sniper/rifle_reload.json"], "playAutomatically": False})]},
        {"id": "bulletCam", "name": "BulletCamera", "components": [
            comp("Camera", {"fieldOfView": 45, "nearClipPlane": 0.05, "farClipPlane": 1200}),
            comp("BulletCamera", {"minDistance": 40, "holdTime": 1.2, "hideWhileFollowing": ["#hud"], "presets": [
                {"name": "Chase", "distance": 1.6, "height": 0.25, "side": 0, "orbit": 0, "timeScale": 0.08,
                 "fieldOfView": 45},
                {"name": "Side", "distance": 0.7, "height": 1.1, "side": 90, "orbit": 15, "timeScale": 0.05,
                 "fieldOfView": 50},
                {"name": "Orbit", "distance": 1.2, "height": 0.8, "side": 30, "orbit": 140, "timeScale": 0.04,
                 "fieldOfView": 45},
                {"name": "Trailing", "distance": 3.0, "height": 0.6, "side": 200, "orbit": -25, "timeScale": 0.1,
                 "fieldOfView": 40},
            ]}),
        ]},
    ]
    o += rifle_parts("rifleLight", [0.16, 0.17, 0.15], 0.5)
    o += rifle_parts("rifleHeavy", [0.25, 0.24, 0.2], 0.7)
    return o


def scene():
    objs = [
        {"id": "sun", "name": "Sun", "rotation": [40, -30, 0],
         "components": [comp("Light", {"color": [1, 0.93, 0.82], "intensity": 1.2})]},
        # One collider under the whole range; the grass drawn in tiles, so the fog (worked out at
        # the corners of each face) stays even across it.
        {"name": "Ground", "tag": "Dirt", "position": [0, GROUND - 0.5, 120], "scale": [900, 1, 900],
         "components": [comp("BoxCollider", {"size": [1, 1, 1]})]},
        {"id": "howTo", "name": "HowTo", "components": [comp("HowTo")]},
    ]
    for ix in range(-8, 8):
        for iz in range(-6, 12):
            size = 40
            objs.append(box("Grass", [ix * size + size / 2, GROUND - 0.5, iz * size + size / 2], [size, 1, size],
                            texture="textures/world/grass.png", tex_scale=[8, 8], collider=False))
    objs += tower()
    objs += town()
    objs += player()
    objs += hud()
    objs += runners()
    objs += popup_group()
    # The wanderer, somewhere east of the town.
    objs.append({"id": "wanderer", "name": "Wanderer", "template": "template:sniper_wanderer",
                 "position": [60, GROUND, 190],
                 "fields": {"Status": {"bodyLabl": "#hitsLabel/UiLabel"},
                            "Hips/Torso/Head/Hit_Head": {"headLabl": "#headLabel/UiLabel"}}})
    # A target standing in the main street, a steel plate on the west side with a target right
    # behind it, and a far board to see where the bullets fall.
    objs.append({"id": "standing", "name": "StandingTarget", "template": "template:sniper_target",
                 "position": [1.5, GROUND, 120], "rotation": [0, 180, 0],
                 "fields": {"Status": {"bodyLabl": "#hitsLabel/UiLabel"},
                            "Hips/Torso/Head/Hit_Head": {"headLabl": "#headLabel/UiLabel"}}})
    objs.append(box("SteelPlate", [-45, GROUND + 1.6, 60], [3, 3, 0.02], color=[0.42, 0.44, 0.46], tag="Metal"))
    objs.append(box("Plate Post", [-45, GROUND + 0.05, 60.1], [0.1, 0.1, 0.1], color=[0.3, 0.3, 0.3], collider=False))
    objs.append({"id": "plateTarget", "name": "PlateTarget", "template": "template:sniper_target",
                 "position": [-45, GROUND, 61], "rotation": [0, 180, 0],
                 "fields": {"Status": {"bodyLabl": "#hitsLabel/UiLabel"},
                            "Hips/Torso/Head/Hit_Head": {"headLabl": "#headLabel/UiLabel"}}})
    objs.append(box("ZeroBoard", [95, GROUND + 8, 330], [16, 16, 0.3], color=[0.85, 0.83, 0.76], tag="Wood"))
    objs.append({"id": "zeroMark", "name": "ZeroMark", "position": [95, TOWER_FLOOR + EYE, 330]})
    return {
        "name": "SniperRange",
        "settings": {"ambientLight": [0.46, 0.46, 0.5],
                     "fog": {"color": [0.78, 0.8, 0.82], "start": 120, "end": 520},
                     "sky": {"top": [0.34, 0.52, 0.78], "horizon": [0.82, 0.85, 0.87]}},
        "objects": objs,
    }


def variant(kind):
    """The target template with what each kind of enemy adds to its root."""
    objs = json.loads(json.dumps(target_model("e", "Target")))
    root = objs[0]
    anim = next(c for c in root["components"] if c["type"] == "Animator")
    if kind == "runner":
        root["name"] = "Runner"
        anim["fields"]["defaultState"] = "Run"
        root["components"] += [
            comp("EnemyRun_Script1", {"EnemyBody": "#e/Animator"}),
            comp("EnemyRunFire", {"enemyScript": "#e/EnemyRun_Script1", "BulletPrefab": "template:enemy_projectile",
                                  "BulletSpawnPoint": "#eShotOrigin", "launchForce": 150}),
        ]
        objs.append({"id": "eShotOrigin", "name": "ShotOrigin", "parent": "#e", "position": [0, 1.35, 0.6]})
    elif kind == "popup":
        root["name"] = "Enemy"
        root["tag"] = "Enemy"
        # One collider on the root, switched on while the enemy is up: only then can it be hit.
        root["components"] += [
            comp("CapsuleCollider", {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}),
            comp("Hit_Body", {"impactEffect": "template:fx_blood", "impactSounds": ["sounds/flesh_hit.wav"]}),
            comp("EnemyAIController", {}),
        ]
        # Its own parts take no hits; the root's capsule does.
        for p in objs[1:]:
            p.pop("components", None) if any(c["type"] in ("Hit_Body", "Hit_Head") for c in p.get("components", [])) else None
        anim["fields"]["states"].append({"name": "Squat", "clip": "FireReady_squat"})
        anim["fields"]["defaultState"] = "Squat"
        anim["fields"]["transitions"] = anim["fields"]["transitions"][:2]
    elif kind == "wanderer":
        root["name"] = "Wanderer"
        anim["fields"]["defaultState"] = "Run"
        root["components"].append(comp("Enemy", {"Myself": "#e", "Speed": 3}))
    return {"name": "sniper_" + kind, "objects": objs}


def main():
    for f, doc in clips().items():
        write("clips/sniper/" + f, doc)
    t = templates()
    for kind in ("runner", "popup", "wanderer"):
        t["sniper_" + kind] = variant(kind)
    for name, doc in t.items():
        write("templates/%s.json" % name, doc)
    write("scenes/SniperRange.json", scene())


if __name__ == "__main__":
    main()
