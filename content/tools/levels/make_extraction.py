#!/usr/bin/env python3
"""Writes the extraction pieces a squad level places (content/templates/extraction_*.json) and
the second squad level "Test1" (content/scenes/Test1.json). Run from anywhere:

    python3 content/tools/levels/make_extraction.py

The files are generated; edit this script, not them. Test1 shares the squad, HUD and panels of
"Test" (make_test.py) and has its own ground, buildings, riflemen and extraction.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_test as T  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "models"))
import figure_models  # noqa: E402
import soldier  # noqa: E402

comp, box, write = T.comp, T.box, T.write

HELI_TEX = "textures/world/helicopter_body.png"
OLIVE = [0.5, 0.56, 0.44]
DARK = [0.1, 0.1, 0.1]


def mesh(name, shape, parent, pos=None, scale=None, rot=None, material=None, id_=None):
    o = {"name": name, "parent": "#" + parent,
         "components": [comp("MeshRenderer", {"mesh": shape, "material": material or {"color": DARK}})]}
    if id_:
        o["id"] = id_
    if pos:
        o["position"] = pos
    if scale:
        o["scale"] = scale
    if rot:
        o["rotation"] = rot
    return o


# --- templates ------------------------------------------------------------------------------

def helicopter():
    """The helicopter (field `heli`): its origin is on the ground between the skids, so a landed
    helicopter stands at its place. The rotors turn by themselves."""
    body = {"texture": HELI_TEX, "color": OLIVE, "specular": 0.35}
    o = [{"id": "heli", "name": "Helicopter"}]
    # Modelled: a teardrop fuselage with its nose to +z, the tail boom rising a little to the
    # fin so it never reads as hanging, a glass canopy over the cockpit.
    fuselage = figure_models.machine_mesh("meshes/helicopter/fuselage.obj", [
        {"name": "Fuselage", "position": [0, 0, 0], "rotation": [90, 0, 0], "scale": [1.9, 1.9, 1.7]}],
        "helicopter: the fuselage")
    boom = figure_models.machine_mesh("meshes/helicopter/boom.obj", [
        {"name": "Boom", "position": [0, 0, 0], "rotation": [95, 0, 0], "scale": [0.55, 2.3, 0.6]}],
        "helicopter: the tail boom")
    canopy = figure_models.machine_mesh("meshes/helicopter/canopy.obj", [
        {"name": "Canopy", "position": [0, 0, 0], "rotation": [100, 0, 0], "scale": [1.35, 0.75, 1.0]}],
        "helicopter: the canopy")
    o.append(mesh("Heli Body", fuselage, "heli", [0, 1.75, 0.2], material=body))
    o.append(mesh("Heli Cockpit", canopy, "heli", [0, 2.05, 1.45],
                  material={"color": [0.22, 0.3, 0.36], "specular": 0.9}))
    o.append(mesh("Heli Tail", boom, "heli", [0, 2.15, -3.3], material=body))
    fin = figure_models.machine_mesh("meshes/helicopter/fin.obj", [
        {"name": "Fin", "position": [0, 0, 0], "rotation": [-15, 0, 0], "scale": [0.1, 1.1, 0.7]}],
        "helicopter: the tail fin")
    skid = figure_models.machine_mesh("meshes/helicopter/skid.obj", [
        {"name": "Skid", "position": [0, 0, 0], "rotation": [90, 0, 0], "scale": [0.14, 1.7, 0.14]}],
        "helicopter: a landing skid")
    strut = figure_models.machine_mesh("meshes/helicopter/strut.obj", [
        {"name": "Strut", "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [0.08, 0.375, 0.08]}],
        "helicopter: a skid strut")
    metal = {"color": DARK, "specular": 0.4}
    o.append(mesh("Heli Fin", fin, "heli", [0, 2.75, -5.5], material=body))
    for side, x in (("L", -1.0), ("R", 1.0)):
        o.append(mesh("Heli Skid " + side, skid, "heli", [x, 0.08, 0], material=metal))
        for z in (-0.9, 0.9):
            o.append(mesh("Heli Strut " + side + str(z), strut, "heli", [x * 0.85, 0.45, z], material=metal))
    o.append({"id": "fan", "name": "Upper Fan", "parent": "#heli", "position": [0, 2.75, 0], "rotation": [90, 0, 0],
              "components": [comp("slowlyRotateMe", {"iAmHeliUpperFan": True})]})
    rotor = figure_models.machine_mesh("meshes/helicopter/rotor_blades.obj", [
        {"name": "Blade", "position": [0, 0, 0], "rotation": [0, 0, 90], "scale": [0.3, 8.5, 0.05]}],
        "helicopter: a pair of main rotor blades")
    tail = figure_models.machine_mesh("meshes/helicopter/tail_blades.obj", [
        {"name": "Blade", "position": [0, 0, 0], "rotation": [0, 0, 90], "scale": [0.15, 1.7, 0.04]}],
        "helicopter: a pair of tail rotor blades")
    blades = {"color": [0.12, 0.12, 0.12], "specular": 0.3}
    o.append(mesh("Rotor Blade 1", rotor, "fan", material=blades))
    o.append(mesh("Rotor Blade 2", rotor, "fan", rot=[0, 0, 90], material=blades))
    o.append({"id": "backfan", "name": "Back Fan", "parent": "#heli", "position": [0.3, 2.5, -5.55],
              "rotation": [0, 90, 0], "components": [comp("slowlyRotateMe", {"iAmHeliBackfan": True})]})
    o.append(mesh("Tail Blade 1", tail, "backfan", material=blades))
    o.append(mesh("Tail Blade 2", tail, "backfan", rot=[0, 0, 90], material=blades))
    return {"name": "extraction_helicopter", "objects": o}


def key(t, v):
    return [t, v]


def heli_flight():
    """`activateHeli`: the flight of the helicopter placed under it as "Helicopter" (local to
    the landing zone, +z the way it leaves). In from behind and high, down on the zone by 7 s,
    waits for the squad, lifts at 11 s and climbs away."""
    clip = {"name": "Flight", "wrapMode": "ClampForever", "tracks": [{
        "path": "Helicopter",
        "position": [key(0, [0, 32, -80]), key(4.5, [0, 10, -14]), key(7, [0, 0, 0]), key(11, [0, 0, 0]),
                     key(13, [0, 4, 3]), key(16, [0, 14, 22]), key(24, [0, 45, 90])],
        "rotation": [key(0, [12, 0, 0]), key(4.5, [8, 0, 0]), key(6.5, [-6, 0, 0]), key(7, [0, 0, 0]),
                     key(11, [0, 0, 0]), key(13, [8, 0, 0]), key(24, [14, 0, 0])],
    }]}
    return {"name": "extraction_heli_flight", "objects": [
        {"id": "flight", "name": "HeliFlight",
         "components": [comp("ClipPlayer", {"clips": [clip], "clip": "Flight"})]}]}


def extraction_soldier(template, name, camo, helmet, clip):
    parts = soldier.figure("x", camo, helmet_tint=helmet)
    root = {"id": "x", "name": name,
            "components": [comp("ClipPlayer", {"clips": soldier.SOLDIER_CLIPS, "clip": clip})]}
    return {"name": template, "objects": [root] + parts}


def dying_enemy():
    """A rifleman falling as the wall goes; not a target (no tag, no collider)."""
    parts = soldier.figure("d", T.ENEMY_CAMO, helmet_tint=(0.55, 0.56, 0.55), skin=(0.7, 0.55, 0.44))
    root = {"id": "d", "name": "DyingEnemy",
            "components": [comp("ClipPlayer", {"clips": ["clips/soldier/fall.json"], "clip": "Fall"})]}
    # Not "Blood": that is the name of a hit's splash, which the level looks for.
    blood = {"name": "DyingEnemy Blood", "parent": "#d", "position": [0, 1.2, 0],
             "components": [comp("ParticleEffect", {"kind": "blood", "texture": "textures/world/blood_splat.png",
                                                    "burst": 18, "startSize": 0.18, "playOnAwake": True})]}
    return {"name": "extraction_dying_enemy", "objects": [root] + parts + [blood]}


BRICK = "textures/world/brick.png"


def wall_intact():
    """`hideWall`: 8 m of brick wall, 3 m high, centred on its origin at ground level."""
    return {"name": "extraction_wall_intact", "objects": [
        {"id": "w", "name": "ExtractionWall"},
        {"name": "Wall Face", "parent": "#w", "position": [0, 1.5, 0], "scale": [8, 3, 0.6], "tag": "Building",
         "components": [comp("MeshRenderer", {"mesh": "box", "material": {"texture": BRICK, "textureScale": [2.2, 1]}}),
                        comp("BoxCollider", {"size": [1, 1, 1]})]},
    ]}


def wall_broken():
    """`brokenWall`: the same wall with a hole blown through it, rubble and dust."""
    o = [{"id": "b", "name": "BrokenWall"}]
    stubs = [("Stub West", [-3.1, 1.5, 0], [1.8, 3, 0.6]), ("Stub East", [3.1, 1.5, 0], [1.8, 3, 0.6]),
             ("Lintel Stump West", [-1.7, 2.4, 0], [1.0, 1.2, 0.6]), ("Sill", [0.6, 0.25, 0], [3.2, 0.5, 0.6])]
    for name, pos, scale in stubs:
        o.append({"name": name, "parent": "#b", "position": pos, "scale": scale, "tag": "Building",
                  "components": [comp("MeshRenderer", {"mesh": "box", "material": {"texture": BRICK,
                                                                                   "textureScale": [1, 1]}}),
                                 comp("BoxCollider", {"size": [1, 1, 1]})]})
    rubble = [([-1.2, 0.2, 1.1], [0.7, 0.4, 0.5], [12, 30, 8]), ([0.4, 0.15, 1.6], [0.5, 0.3, 0.6], [0, -20, 15]),
              ([1.5, 0.25, 0.9], [0.8, 0.5, 0.4], [-10, 50, 0]), ([-0.3, 0.12, 2.4], [0.4, 0.25, 0.3], [20, 10, 5]),
              ([2.2, 0.1, 2.0], [0.35, 0.2, 0.35], [0, 70, 25]), ([-2.0, 0.15, 1.9], [0.5, 0.3, 0.4], [5, -40, 10]),
              ([0.9, 0.18, -1.3], [0.6, 0.35, 0.5], [15, 25, 0])]
    for i, (pos, scale, rot) in enumerate(rubble):
        o.append({"name": "Rubble %d" % (i + 1), "parent": "#b", "position": pos, "scale": scale, "rotation": rot,
                  "components": [comp("MeshRenderer", {"mesh": "box", "material": {"texture": BRICK,
                                                                                   "color": [0.85, 0.8, 0.75]}})]})
    o.append({"name": "Wall Dust", "parent": "#b", "position": [0, 1, 0.8],
              "components": [comp("ParticleEffect", {"kind": "smoke", "texture": "textures/world/smoke_puff.png",
                                                     "loop": False, "duration": 3, "rate": 10, "burst": 8,
                                                     "startSize": 1.2, "endSize": 4, "color": [0.55, 0.5, 0.45, 0.6],
                                                     "playOnAwake": True})]})
    return {"name": "extraction_wall_broken", "objects": o}


def explosion():
    """One of `explosion1` .. `explosion8`: a fireball, then smoke. Silent: the sound is
    `explosionSound`, which only plays with sound on."""
    return {"name": "extraction_explosion", "objects": [
        {"id": "e", "name": "Explosion",
         "components": [comp("ParticleEffect", {"kind": "explosion", "texture": "textures/world/explosion_sheet.png",
                                                "playOnAwake": True})]},
        {"name": "Explosion Smoke", "parent": "#e", "position": [0, 0.5, 0],
         "components": [comp("ParticleEffect", {"kind": "smoke", "texture": "textures/world/smoke_puff.png",
                                                "loop": False, "duration": 4, "rate": 6, "burst": 4,
                                                "startSize": 1.5, "endSize": 5, "color": [0.2, 0.19, 0.18, 0.6],
                                                "playOnAwake": True})]},
    ]}


def sound(template, name, clip, loop, volume):
    return {"name": template, "objects": [
        {"id": "s", "name": name,
         "components": [comp("AudioSource", {"clip": clip, "loop": loop, "volume": volume, "playOnAwake": True,
                                             "spatialBlend": 0})]}]}


def camera():
    """`extractionCam`: the view while the squad leaves. The level adds its SmoothFollow with
    Brown's extraction soldier as the first target."""
    return {"name": "extraction_camera", "objects": [
        {"id": "c", "name": "ExtractionCamera", "tag": "MainCamera",
         "components": [comp("Camera", {"fieldOfView": 50, "nearClipPlane": 0.3, "farClipPlane": 600})]}]}


def end_popup():
    """`gameOverPopup`: a rising line of text, 15 s after the last rifleman."""
    return {"name": "extraction_end_popup", "objects": [
        {"id": "p", "name": "GameOverPopup", "position": [0.5, 0.86, 5],
         "components": [comp("ScreenText", {"text": "MISSION ACCOMPLISHED", "color": [0.98, 0.92, 0.6, 1],
                                            "anchor": "MiddleCenter"}),
                        comp("Popup_Text")]}]}


def gui_root():
    """`fullGUI`: the root the level's widgets (pause button and panels) hang under."""
    return {"name": "extraction_gui_root", "objects": [{"id": "g", "name": "FullGUI"}]}


def templates():
    return {
        "extraction_helicopter": helicopter(),
        "extraction_heli_flight": heli_flight(),
        "extraction_soldier_green": extraction_soldier("extraction_soldier_green", "ExtractionSoldierGr",
                                                       T.GREEN_CAMO, (0.62, 0.7, 0.5), "Idle"),
        "extraction_soldier_brown": extraction_soldier("extraction_soldier_brown", "ExtractionSoldierBr",
                                                       T.BROWN_CAMO, (0.72, 0.62, 0.48), "Idle"),
        "extraction_dying_enemy": dying_enemy(),
        "extraction_wall_intact": wall_intact(),
        "extraction_wall_broken": wall_broken(),
        "extraction_explosion": explosion(),
        "extraction_explosion_sound": sound("extraction_explosion_sound", "ExplosionSound",
                                            "sounds/explosion.wav", False, 1.0),
        "extraction_heli_sound": sound("extraction_heli_sound", "HeliSound", "sounds/helicopter_loop.wav", True, 0.8),
        "extraction_camera": camera(),
        "extraction_end_popup": end_popup(),
        "extraction_gui_root": gui_root(),
    }


# --- the extraction as a level places it ------------------------------------------------------

def extraction_objects(wall_at, wall_rot, lz, lz_rot, route, explosions, green_at, brown_at, dying_at,
                       controls, hud):
    """Every object of the extraction and the two scripts that run it. `controls` and `hud`
    name the ids of the level's own objects (control objects, soldiers, joystick, pause button,
    zoom overlay)."""
    o = [
        {"id": "hideWall", "name": "ExtractionWall", "template": "template:extraction_wall_intact",
         "position": wall_at, "rotation": wall_rot},
        {"id": "brokenWall", "name": "BrokenWall", "template": "template:extraction_wall_broken", "active": False,
         "position": wall_at, "rotation": wall_rot},
        {"id": "heliFlight", "name": "HeliFlight", "template": "template:extraction_heli_flight", "active": False,
         "position": lz, "rotation": lz_rot},
        {"id": "heli", "name": "Helicopter", "template": "template:extraction_helicopter", "parent": "#heliFlight"},
        {"id": "heliSound", "name": "HeliSound", "template": "template:extraction_heli_sound", "active": False,
         "parent": "#heli"},
        {"id": "explosionSound", "name": "ExplosionSound", "template": "template:extraction_explosion_sound",
         "active": False},
        {"id": "exSoldierGr", "name": "ExtractionSoldierGr", "template": "template:extraction_soldier_green",
         "active": False, "position": green_at[0], "rotation": green_at[1]},
        {"id": "exSoldierBr", "name": "ExtractionSoldierBr", "template": "template:extraction_soldier_brown",
         "active": False, "position": brown_at[0], "rotation": brown_at[1],
         "components": [comp("PatrolWalk", {"positions": route, "speed": 3.2, "angularSpeed": 540}, enabled=False)]},
        {"id": "dyingEnemy", "name": "DyingEnemy", "template": "template:extraction_dying_enemy", "active": False,
         "position": dying_at[0], "rotation": dying_at[1]},
        {"id": "exCam", "name": "ExtractionCamera", "template": "template:extraction_camera", "active": False,
         "position": [brown_at[0][0], 4, brown_at[0][2] - 7],
         "components": [comp("SmoothFollow", {"target": "#exSoldierBr", "distance": 9, "height": 4,
                                              "heightDamping": 1.2, "rotationDamping": 1.0})]},
        {"id": "gameOverPopup", "name": "GameOverPopup", "template": "template:extraction_end_popup",
         "active": False},
    ]
    for i, pos in enumerate(explosions):
        o.append({"id": "explosion%d" % (i + 1), "name": "Explosion %d" % (i + 1),
                  "template": "template:extraction_explosion", "active": False, "position": pos})
    fields = {
        "joystickBG": hud["joystickBG"], "joystick": hud["joystick"], "pausebtn": hud["pause"],
        "ExtractionSoldierBr": "#exSoldierBr", "ExtractionSoldierGr": "#exSoldierGr",
        "TPC_GR": controls["TPC_GR"], "GR_Soldier": controls["GR_Soldier"],
        "TPC_BR": controls["TPC_BR"], "BR_Soldier": controls["BR_Soldier"],
        "extractionCam": "#exCam", "dyingEnemy": "#dyingEnemy", "heli": "#heli",
    }
    fields.update({"explosion%d" % (i + 1): "#explosion%d" % (i + 1) for i in range(8)})
    fields.update({"brokenWall": "#brokenWall", "hideWall": "#hideWall", "fullGUI": hud["fullGUI"],
                   "zoomTex": hud["zoomTex"], "explosionSound": "#explosionSound", "heliSound": "#heliSound",
                   "activateHeli": "#heliFlight"})
    o.append({"id": "startExtraction", "name": "StartExtraction", "active": False,
              "components": [comp("ExtractionTrigger", fields)]})
    o.append({"id": "missionCheck", "name": "MissionCompleteCheck",
              "components": [comp("missionCompleteCheck", {"startExtraction": "#startExtraction",
                                                           "gameOverPopup": "#gameOverPopup",
                                                           "gamePauseBtn": hud["pause"]})]})
    return o


# --- Test1 --------------------------------------------------------------------------------------

# The squad starts at the south-west of a river depot, looking north up the depot road. The
# riflemen hold the road one behind the other; the extraction wall closes the north yard and the
# helicopter comes down in the field beyond it.
SPAWN1 = [-14, 0.02, -22]
BROWN1 = [-17, 0.02, -21]
LANE_X = SPAWN1[0] + 0.7


def depot():
    o = []
    o.append(box("Ground", [0, -0.5, 0], [140, 1, 140], texture="textures/world/dirt.png", tex_scale=[28, 28],
                 tag="Building", walkable=True))
    o.append(box("Field", [0, 0.004, 36], [70, 0.01, 30], texture="textures/world/grass.png", tex_scale=[14, 6],
                 collider=False))
    o.append(box("Depot Road", [LANE_X, 0.005, 0], [6, 0.01, 50], texture="textures/world/concrete.png",
                 tex_scale=[2, 14], collider=False))
    o.append(box("River", [32, -0.2, 0], [10, 0.2, 140], color=[0.22, 0.34, 0.4], collider=False))
    o.append(box("River Bank", [26.5, 0.3, 0], [1, 0.6, 140], texture="textures/world/concrete.png",
                 tex_scale=[1, 30], tag="Concrete"))
    brick = "textures/world/brick.png"
    # the yard wall along the north, with the extraction wall in its gap at x -14
    o.append(box("North Wall West", [-24, 1.5, 22], [12, 3, 0.6], texture=brick, tex_scale=[3, 1.5],
                 tag="Building"))
    o.append(box("North Wall East", [7, 1.5, 22], [34, 3, 0.6], texture=brick, tex_scale=[9, 1.5], tag="Building"))
    o.append(box("West Fence", [-30, 1.2, 0], [0.3, 2.4, 44], color=[0.4, 0.4, 0.38], tag="Metal"))
    o.append(box("South Fence", [0, 1.2, -30], [60, 2.4, 0.3], color=[0.4, 0.4, 0.38], tag="Metal"))
    metal = "textures/world/metal_corrugated.png"
    plaster = "textures/world/plaster.png"
    o.append(box("Warehouse", [4, 3, -6], [12, 6, 18], texture=metal, tex_scale=[5, 2], tag="Metal",
                 color=[0.62, 0.6, 0.55]))
    o.append(box("Warehouse Door", [-2.03, 1.5, -8], [0.06, 3, 3.5], color=[0.28, 0.3, 0.26], collider=False))
    o.append(box("Pump House", [-24, 2, 8], [6, 4, 7], texture=plaster, tex_scale=[3, 2], tag="Building"))
    o.append(box("Pump House Roof", [-24, 4.1, 8], [6.6, 0.25, 7.6], texture="textures/world/concrete.png",
                 tag="Concrete"))
    o.append(box("Office", [14, 2.5, 12], [8, 5, 8], texture=plaster, tex_scale=[3, 2], tag="Building"))
    o.append(box("Office Door", [9.97, 1.1, 12], [0.06, 2.2, 1.3], color=[0.3, 0.22, 0.15], collider=False))
    # tank farm by the river
    for i, (x, z) in enumerate(((20, -16), (20, -8), (20, 0))):
        o.append(box("Fuel Tank %d" % (i + 1), [x, 2, z], [5, 2, 5], shape="cylinder", color=[0.7, 0.7, 0.66],
                     tag="Metal"))
    # cover beside the road, clear of the line of fire up it
    conc = "textures/world/concrete.png"
    for i, (x, z, r) in enumerate(((-18.5, -14, 0), (-10, -10, 15), (-18, -2, -10), (-9.5, 4, 0))):
        o.append(box("Jersey Barrier %d" % (i + 1), [x, 0.5, z], [2.4, 1, 0.6], texture=conc, tag="Concrete",
                     rot=[0, r, 0]))
    crate = "textures/world/crate_wood.png"
    for i, (x, y, z, r) in enumerate(((-22, 0.5, -12, 10), (-22.8, 0.5, -10.9, -20), (-22.3, 1.5, -11.5, 5),
                                      (-6, 0.5, 14, 30), (-5, 0.5, 15.2, 0))):
        o.append(box("Crate %d" % (i + 1), [x, y, z], [1, 1, 1], texture=crate, tex_scale=[1, 1], tag="Building",
                     rot=[0, r, 0]))
    for i, (x, z) in enumerate(((-20, 16), (-19.2, 16.8), (-8, -18), (-7.3, -17.2), (-7.6, -18.9))):
        o.append(box("Drum %d" % (i + 1), [x, 0.6, z], [0.7, 0.6, 0.7], shape="cylinder", color=[0.55, 0.2, 0.15],
                     tag="Metal"))
    for i, (x, z) in enumerate(((-20.5, 4), (-19, 4), (-7, -4), (-8.5, -4))):
        o.append(box("Sandbags %d" % (i + 1), [x, 0.4, z], [1.5, 0.8, 0.8], color=[0.58, 0.52, 0.38],
                     tag="Building", texture="textures/world/dirt.png", tex_scale=[1, 1]))
    # the landing zone beyond the wall
    o.append(box("Landing Pad", [-14, 0.006, 36], [9, 0.01, 9], color=[0.3, 0.32, 0.28], collider=False))
    o.append(box("Landing Mark", [-14, 0.008, 36], [4, 0.01, 0.6], color=[0.9, 0.88, 0.8], collider=False))
    return o


def scene1():
    objs = [
        {"id": "sun", "name": "Sun", "rotation": [40, -60, 0],
         "components": [comp("Light", {"color": [1, 0.9, 0.78], "intensity": 1.1})]},
        T.controller(),
    ]
    objs += T.control_object("Green", "green", True, SPAWN1, spawn_child=True)
    objs += T.control_object("Brown", "brown", False, BROWN1, spawn_child=False)
    g = T.soldier_model("green", "PlayerSolider", T.GREEN_CAMO, "PlayerHealthGreen", (0.62, 0.7, 0.5))
    g[0]["parent"] = "#parentGreen"
    b = T.soldier_model("brown", "BootCampSoldier", T.BROWN_CAMO, "PlayerHealthBrown", (0.72, 0.62, 0.48))
    b[0]["position"] = BROWN1
    objs += g + [T.muzzle_flash("green")]
    objs += b + [T.muzzle_flash("brown")]
    objs.append({"id": "brownFakeCollider", "name": "Collider", "tag": "PlayerSoldier", "parent": "#brown",
                 "components": [comp("CapsuleCollider", {"radius": 0.3, "height": 1.7, "center": [0, 0.85, 0]})]})
    rag = T.brown_ragdoll("ragdoll")
    rag[0]["parent"] = "#ctlBrown"
    rag[0]["active"] = False
    objs += rag
    # the riflemen hold the depot road, one behind the other
    sz = SPAWN1[2]
    objs += [
        {"name": "Marine_Troop_rifle_Road", "template": "template:rifleman", "position": [LANE_X, 0, sz + 9],
         "rotation": [0, 180, 0]},
        {"name": "Marine_Troop_rifle_Checkpoint", "template": "template:rifleman",
         "position": [LANE_X + 0.1, 0, sz + 14], "rotation": [0, 175, 0]},
        {"name": "Marine_Troop_rifle_Gate", "template": "template:rifleman", "position": [LANE_X - 0.1, 0, sz + 19],
         "rotation": [0, 185, 0]},
    ]
    # health boxes and a burning drum
    objs.append(box("Healthbox (Green)", [-11.5, 0.3, -24], [0.6, 0.6, 0.6], texture="textures/world/health_box.png",
                    tex_scale=[1, 1], collider=False, rot=[0, 20, 0]))
    objs[-1]["components"].append(comp("Healthbox", {"forGreenSoldier": True, "forBrownSoldier": False,
                                                      "greenPlayer": "#green", "brownPlayer": "#brown"}))
    objs.append(box("Healthbox (Brown)", [-20, 0.3, -18], [0.6, 0.6, 0.6], texture="textures/world/health_box.png",
                    tex_scale=[1, 1], collider=False, rot=[0, -15, 0]))
    objs[-1]["components"].append(comp("Healthbox", {"forGreenSoldier": False, "forBrownSoldier": True,
                                                      "greenPlayer": "#green", "brownPlayer": "#brown"}))
    objs.append({"id": "fire", "name": "Fire", "position": [-9, 0, -20],
                 "components": [
                     comp("HealthDownFire", {"player": "#green"}),
                     comp("ParticleEffect", {"kind": "smoke", "texture": "textures/world/flame.png", "loop": True,
                                             "rate": 30, "burst": 6, "lifetime": 0.7, "duration": 1,
                                             "startSize": 0.9, "endSize": 0.3, "speed": 1.4, "spread": 12,
                                             "gravity": -1.5, "color": [1, 0.75, 0.35, 0.95],
                                             "endColor": [1, 0.3, 0.05, 0], "additive": True}),
                 ]})
    objs.append(box("Burning Drum", [-9, 0.45, -20], [0.7, 0.45, 0.7], shape="cylinder", color=[0.2, 0.16, 0.12],
                    collider=False))
    objs += depot()
    hud = T.hud_objects()
    objs += hud
    # the level's widgets hang under the GUI root the extraction hides
    objs.append({"id": "fullGUI", "name": "FullGUI", "template": "template:extraction_gui_root"})
    for p in T.panels():
        if "parent" not in p:
            p["parent"] = "#fullGUI"
        objs.append(p)
    wall_at = [-14, 0, 22]
    objs += extraction_objects(
        wall_at=wall_at, wall_rot=[0, 0, 0], lz=[-14, 0, 36], lz_rot=[0, 0, 0],
        # from the yard through the hole in the wall to the helicopter's door
        route=[[-14, 0, 18], [-14, 0, 25], [-12.6, 0, 33.5]],
        explosions=[[-14, 1.5, 22.5], [-16, 0.5, 21], [-11.5, 0.8, 23], [-14, 2.5, 24], [-18, 0.3, 19],
                    [-10, 0.3, 19.5], [-15, 0.4, 17], [-12.5, 3, 21.5]],
        green_at=([-16, 0, 16], [0, 20, 0]), brown_at=([-13, 0, 14], [0, 0, 0]),
        dying_at=([-11.5, 0, 20.5], [0, 160, 0]),
        controls={"TPC_GR": "#ctlGreen", "GR_Soldier": "#green", "TPC_BR": "#ctlBrown", "BR_Soldier": "#brown"},
        hud={"joystickBG": "#joystickBG", "joystick": "#joystick", "pause": "#pauseButton", "fullGUI": "#fullGUI",
             "zoomTex": "#zoomTex"})
    return {
        "name": "Test1",
        "settings": {"ambientLight": [0.45, 0.42, 0.4],
                     "fog": {"color": [0.8, 0.74, 0.66], "start": 40, "end": 160},
                     "sky": {"top": [0.42, 0.55, 0.72], "horizon": [0.86, 0.8, 0.7]}},
        "objects": objs,
    }


def main():
    for name, doc in templates().items():
        write("templates/%s.json" % name, doc)
    write("scenes/Test1.json", scene1())


if __name__ == "__main__":
    main()
