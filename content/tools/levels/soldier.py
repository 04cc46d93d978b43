"""Soldier figures: bones sketched with primitives that are modelled into one mesh per bone, and the keyframe clips that move their limbs.

Every figure (Green, Brown, the enemy riflemen) shares one skeleton, so one set of clips under
content/clips/soldier/ drives them all. The model's origin is at its feet, facing +z.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "models"))
import figure_models  # noqa: E402

# Bone paths below the model root; clips address them by these paths.
HIPS = "Hips"
TORSO = "Hips/Torso"
HEAD = "Hips/Torso/Head"
ARM_R = "Hips/Torso/ArmR"
FOREARM_R = "Hips/Torso/ArmR/ForearmR"
ARM_L = "Hips/Torso/ArmL"
FOREARM_L = "Hips/Torso/ArmL/ForearmL"
LEG_R = "Hips/LegR"
SHIN_R = "Hips/LegR/ShinR"
LEG_L = "Hips/LegL"
SHIN_L = "Hips/LegL/ShinL"

HIPS_HEIGHT = 0.95

# Rest pose: standing, rifle held forward at the chest. Rotations are Euler degrees [x, y, z];
# a negative x swings a hanging limb forward.
AIM = {
    ARM_R: [-55, 0, 0],
    FOREARM_R: [-45, 0, 0],
    ARM_L: [-70, 0, 15],
    FOREARM_L: [-30, 0, 0],
}
LOW = {  # rifle lowered a little, for plain running
    ARM_R: [-35, 0, 8],
    FOREARM_R: [-50, 0, 0],
    ARM_L: [-50, 0, -25],
    FOREARM_L: [-40, 0, 0],
}
STAND = {HIPS: [0, 0, 0], TORSO: [0, 0, 0], HEAD: [0, 0, 0], LEG_R: [0, 0, 0], SHIN_R: [0, 0, 0],
         LEG_L: [0, 0, 0], SHIN_L: [0, 0, 0]}


def mesh(name, shape, pos, scale, color=None, texture=None, tex_scale=None, rot=None):
    mat = {}
    if color is not None:
        mat["color"] = color
    if texture is not None:
        mat["texture"] = texture
        if tex_scale:
            mat["textureScale"] = tex_scale
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": shape, "material": mat}}]}
    if rot:
        o["rotation"] = rot
    return o


def figure(prefix, camo, skin=(0.78, 0.6, 0.48), helmet_tint=(0.75, 0.78, 0.7), pose=None):
    """The objects of one soldier figure, root first. Ids are `prefix` + part; the root's id is
    `prefix`. Parents are given by id, so the list drops into a scene or a template as is.

    The parts below are the sketch the model is made from: figure_models turns each bone's
    parts into one smooth mesh (content/meshes/soldier/) textured from the kind's atlas."""
    pose = dict(AIM, **(pose or {}))
    cloth = {"texture": camo, "tex_scale": [0.5, 0.5]}
    dark = [0.16, 0.16, 0.15]
    boot = [0.12, 0.1, 0.08]
    objs = []

    def node(part, name, parent, pos, rot=None):
        o = {"id": prefix + part, "name": name, "parent": "#" + parent, "position": pos}
        if rot is not None:
            o["rotation"] = rot
        objs.append(o)
        return prefix + part

    bones = []  # (bone id, bone name, parts) in the order the bones were made

    def part_mesh(parent, name, shape, pos, scale, color=None, texture=None, tex_scale=None, rot=None):
        if not bones or bones[-1][0] != parent:
            bone_name = next(o["name"] for o in objs if o["id"] == parent)
            found = [b for b in bones if b[0] == parent]
            if found:
                target = found[0]
            else:
                target = (parent, bone_name, [])
                bones.append(target)
        else:
            target = bones[-1]
        mat = {"color": list(color) if color is not None else [1, 1, 1]}
        if texture:
            mat["texture"] = texture
        target[2].append({"name": name, "shape": shape, "position": pos, "scale": scale,
                          "rotation": rot or [0, 0, 0], "material": mat})

    hips = node("Hips", "Hips", prefix, [0, HIPS_HEIGHT, 0], pose.get(HIPS))
    part_mesh(hips, "Belt", "box", [0, 0, 0], [0.36, 0.16, 0.24], color=[0.25, 0.22, 0.16])
    torso = node("Torso", "Torso", hips, [0, 0.08, 0], pose.get(TORSO))
    part_mesh(torso, "Chest", "box", [0, 0.22, 0], [0.42, 0.52, 0.25], **cloth)
    part_mesh(torso, "Vest", "box", [0, 0.25, 0.02], [0.44, 0.3, 0.28], color=[0.3, 0.3, 0.24])
    part_mesh(torso, "Pack", "box", [0, 0.3, -0.17], [0.28, 0.3, 0.1], color=[0.28, 0.26, 0.2])
    head = node("Head", "Head", torso, [0, 0.54, 0], pose.get(HEAD))
    part_mesh(head, "Neck", "cylinder", [0, 0.03, 0], [0.1, 0.06, 0.1], color=list(skin))
    part_mesh(head, "Face", "sphere", [0, 0.15, 0.01], [0.2, 0.23, 0.21], color=list(skin))
    part_mesh(head, "Helmet", "sphere", [0, 0.21, -0.005], [0.27, 0.19, 0.29], color=list(helmet_tint),
              texture=camo, tex_scale=[0.3, 0.3])
    part_mesh(head, "Goggles", "box", [0, 0.16, 0.1], [0.16, 0.04, 0.03], color=[0.1, 0.1, 0.1])

    for side, sx in (("R", 1), ("L", -1)):
        arm = node("Arm" + side, "Arm" + side, torso, [0.26 * sx, 0.46, 0], pose.get("Hips/Torso/Arm" + side))
        part_mesh(arm, "UpperArm" + side, "capsule", [0, -0.14, 0], [0.11, 0.16, 0.11], **cloth)
        fore = node("Forearm" + side, "Forearm" + side, arm, [0, -0.28, 0],
                    pose.get("Hips/Torso/Arm%s/Forearm%s" % (side, side)))
        part_mesh(fore, "LowerArm" + side, "capsule", [0, -0.13, 0], [0.1, 0.15, 0.1], **cloth)
        part_mesh(fore, "Hand" + side, "sphere", [0, -0.28, 0], [0.08, 0.09, 0.08], color=list(skin))
        leg = node("Leg" + side, "Leg" + side, hips, [0.11 * sx, -0.06, 0], pose.get("Hips/Leg" + side))
        part_mesh(leg, "Thigh" + side, "capsule", [0, -0.2, 0], [0.15, 0.24, 0.16], **cloth)
        shin = node("Shin" + side, "Shin" + side, leg, [0, -0.42, 0], pose.get("Hips/Leg%s/Shin%s" % (side, side)))
        part_mesh(shin, "Calf" + side, "capsule", [0, -0.2, 0], [0.13, 0.22, 0.13], **cloth)
        part_mesh(shin, "Boot" + side, "box", [0, -0.42, 0.04], [0.13, 0.09, 0.26], color=boot)

    rifle = node("Rifle", "Rifle", torso, [0.08, 0.3, 0.32])
    part_mesh(rifle, "Stock", "box", [0, -0.02, -0.22], [0.06, 0.12, 0.22], color=[0.3, 0.22, 0.14])
    part_mesh(rifle, "Receiver", "box", [0, 0, 0.05], [0.07, 0.1, 0.36], color=dark)
    part_mesh(rifle, "Magazine", "box", [0, -0.1, 0.08], [0.05, 0.14, 0.07], color=dark)
    part_mesh(rifle, "Barrel", "cylinder", [0, 0.015, 0.42], [0.03, 0.2, 0.03], color=dark, rot=[90, 0, 0])
    node("Muzzle", "Muzzle", rifle, [0, 0.015, 0.64])
    kind = camo.rsplit("/", 1)[-1].replace(".png", "")
    return figure_models.dress_bones(objs, figure_models.figure_renderers(bones, "soldier", kind))


# --- clips -----------------------------------------------------------------------------------

def merge(*poses):
    out = {}
    for p in poses:
        out.update(p)
    return out


def clip(name, length, keys, wrap="Loop"):
    """keys: list of (time, pose) where a pose maps a bone path to a rotation [x, y, z], or to
    {"rotation": .., "position": ..}. Bones missing from a key keep the previous key's value."""
    tracks = {}
    for t, pose in keys:
        for path, v in pose.items():
            if isinstance(v, dict):
                rot, pos = v.get("rotation"), v.get("position")
            else:
                rot, pos = v, None
            tr = tracks.setdefault(path, {"path": path})
            if rot is not None:
                tr.setdefault("rotation", []).append([round(t, 4), rot])
            if pos is not None:
                tr.setdefault("position", []).append([round(t, 4), pos])
    return {"name": name, "length": length, "wrapMode": wrap, "tracks": list(tracks.values())}


def hips_at(y, rot=(0, 0, 0)):
    return {"position": [0, y, 0], "rotation": list(rot)}


def run_cycle(name, length, arms, lean, stride, backwards=False):
    """Legs swinging, knees bending on the back swing, hips bobbing twice per cycle."""
    s = -1 if backwards else 1
    q = length / 4

    def legs(front, phase):
        # front: +1 when the right leg is forward
        r = -stride * front * s
        return {LEG_R: [r, 0, 0], LEG_L: [-r, 0, 0],
                SHIN_R: [40 if front * s < 0 else 8, 0, 0], SHIN_L: [40 if front * s > 0 else 8, 0, 0]}

    base = dict(arms, **{TORSO: [lean, 0, 0]})
    keys = [
        (0, dict(base, **legs(1, 0), **{HIPS: hips_at(HIPS_HEIGHT - 0.03)})),
        (q, dict({LEG_R: [0, 0, 0], LEG_L: [0, 0, 0], SHIN_R: [55, 0, 0], SHIN_L: [5, 0, 0],
                  HIPS: hips_at(HIPS_HEIGHT + 0.03), TORSO: [lean, 4, 0]})),
        (2 * q, dict(legs(-1, 0), **{HIPS: hips_at(HIPS_HEIGHT - 0.03), TORSO: [lean, 0, 0]})),
        (3 * q, dict({LEG_R: [0, 0, 0], LEG_L: [0, 0, 0], SHIN_R: [5, 0, 0], SHIN_L: [55, 0, 0],
                      HIPS: hips_at(HIPS_HEIGHT + 0.03), TORSO: [lean, -4, 0]})),
        (length, dict(base, **legs(1, 0), **{HIPS: hips_at(HIPS_HEIGHT - 0.03)})),
    ]
    return clip(name, length, keys)


def side_step(name, length, right):
    """Crossing steps to one side with the rifle up; the hips lean into the step."""
    d = 1 if right else -1
    h = length / 2
    keys = [
        (0, dict(AIM, **{LEG_R: [0, 0, 18 * d], LEG_L: [0, 0, 18 * d], SHIN_R: [10, 0, 0], SHIN_L: [10, 0, 0],
                         HIPS: hips_at(HIPS_HEIGHT - 0.02, (0, 0, -4 * d)), TORSO: [5, 0, 4 * d]})),
        (h, {LEG_R: [-10, 0, -12 * d], LEG_L: [-10, 0, -12 * d], SHIN_R: [35, 0, 0], SHIN_L: [35, 0, 0],
             HIPS: hips_at(HIPS_HEIGHT + 0.02, (0, 0, 4 * d)), TORSO: [5, 0, -4 * d]}),
        (length, {LEG_R: [0, 0, 18 * d], LEG_L: [0, 0, 18 * d], SHIN_R: [10, 0, 0], SHIN_L: [10, 0, 0],
                  HIPS: hips_at(HIPS_HEIGHT - 0.02, (0, 0, -4 * d)), TORSO: [5, 0, 4 * d]}),
    ]
    return clip(name, length, keys)


def fall(name):
    """Knees give, the body topples backwards and lies still (held by the caller's wrap mode)."""
    return clip(name, 1.2, [
        (0, dict(STAND, **AIM, **{HIPS: hips_at(HIPS_HEIGHT)})),
        (0.35, {HIPS: hips_at(0.7, (-10, 0, 4)), LEG_R: [-30, 0, 0], LEG_L: [-15, 0, 0], SHIN_R: [60, 0, 0],
                SHIN_L: [45, 0, 0], TORSO: [-15, 0, 0], ARM_R: [-20, 0, 30], ARM_L: [-40, 0, -40]}),
        (0.8, {HIPS: hips_at(0.3, (-70, 0, 8)), LEG_R: [-35, 0, 0], LEG_L: [-10, 0, 0], SHIN_R: [30, 0, 0],
               SHIN_L: [15, 0, 0], TORSO: [-15, 0, 0], HEAD: [-20, 15, 0], ARM_R: [-150, 0, 50],
               ARM_L: [-120, 0, -60], FOREARM_R: [-10, 0, 0], FOREARM_L: [-10, 0, 0]}),
        (1.2, {HIPS: hips_at(0.18, (-88, 0, 8)), LEG_R: [-20, 0, 5], LEG_L: [-5, 0, -5], SHIN_R: [15, 0, 0],
               SHIN_L: [5, 0, 0], TORSO: [-4, 0, 0], HEAD: [-10, 30, 0], ARM_R: [-160, 0, 70],
               ARM_L: [-150, 0, -70], FOREARM_R: [-5, 0, 0], FOREARM_L: [-5, 0, 0]}),
    ], wrap="ClampForever")


# Pose of Brown's ragdoll: lying on his back where he fell.
FALLEN = {HIPS: [-88, 0, 8], TORSO: [-4, 0, 0], HEAD: [-10, 30, 0], ARM_R: [-160, 0, 70],
          ARM_L: [-150, 0, -70], FOREARM_R: [-5, 0, 0], FOREARM_L: [-5, 0, 0], LEG_R: [-20, 0, 5],
          LEG_L: [-5, 0, -5], SHIN_R: [15, 0, 0], SHIN_L: [5, 0, 0]}


def clips():
    """File name -> clip document."""
    idle = clip("Idle", 2.0, [
        (0, dict(STAND, **AIM, **{HIPS: hips_at(HIPS_HEIGHT)})),
        (1.0, {TORSO: [3, 2, 0], HEAD: [2, -4, 0], HIPS: hips_at(HIPS_HEIGHT - 0.012)}),
        (2.0, {TORSO: [0, 0, 0], HEAD: [0, 0, 0], HIPS: hips_at(HIPS_HEIGHT)}),
    ])
    crouch = clip("CrouchIdle", 1.6, [
        (0, dict(AIM, **{HIPS: hips_at(0.55), TORSO: [12, 0, 0], LEG_R: [-85, 0, 0], SHIN_R: [90, 0, 0],
                         LEG_L: [-5, 0, 0], SHIN_L: [115, 0, 0], HEAD: [-8, 0, 0]})),
        (0.8, {TORSO: [14, 2, 0], HIPS: hips_at(0.54)}),
        (1.6, {TORSO: [12, 0, 0], HIPS: hips_at(0.55)}),
    ])
    shoot = clip("Shoot", 0.16, [
        (0, merge(STAND, AIM, {HIPS: hips_at(HIPS_HEIGHT), TORSO: [2, 0, 0], ARM_R: [-58, 0, 8]})),
        (0.05, {TORSO: [-4, 0, 0], ARM_R: [-64, 0, 8], ARM_L: [-76, 0, -25]}),
        (0.16, {TORSO: [2, 0, 0], ARM_R: [-58, 0, 8], ARM_L: [-70, 0, -25]}),
    ])
    return {
        "idle.json": idle,
        "run_forward.json": run_cycle("RunForward", 0.7, LOW, 10, 38),
        "run_backward.json": run_cycle("RunBackward", 0.9, LOW, 2, 26, backwards=True),
        "run_aim_forward.json": run_cycle("RunAimForward", 0.72, AIM, 6, 32),
        "run_aim_backward.json": run_cycle("RunAimBackward", 0.9, AIM, 0, 24, backwards=True),
        "run_aim_right.json": side_step("RunAimRight", 0.6, True),
        "run_aim_left.json": side_step("RunAimLeft", 0.6, False),
        "shoot.json": shoot,
        "death.json": fall("Death"),
        "crouch_idle.json": crouch,
        "fall.json": fall("Fall"),
    }


SOLDIER_CLIPS = ["clips/soldier/" + f for f in (
    "idle.json", "run_forward.json", "run_backward.json", "run_aim_forward.json", "run_aim_backward.json",
    "run_aim_right.json", "run_aim_left.json", "shoot.json", "death.json", "crouch_idle.json")]
