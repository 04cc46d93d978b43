#!/usr/bin/env python3
"""Writes the squad level "Test" (content/scenes/Test.json), the templates it copies (soldiers,
riflemen, effects), the soldier clips and the HUD skin. Run from anywhere:

    python3 content/tools/levels/make_test.py

The files are generated; edit this script, not them.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soldier  # noqa: E402

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

GREEN_CAMO = "textures/world/camo_green.png"
BROWN_CAMO = "textures/world/camo_brown.png"
ENEMY_CAMO = "textures/world/camo_grey.png"

# Where the squad starts. Green's camera looks along +z over his right shoulder, so the line
# through the crosshair runs 0.7 to his right and clear of his own capsule.
SPAWN = [0, 0.02, -12]
BROWN_AT = [-3, 0.02, -12]
# Inside the camera's own backing limits (local z from -2.78 to -0.57).
CAMERA_LOCAL = [0.8, 2.0, -2.7]
DRUM_AT = [6.5, 0, -1]
CAMERA_PITCH = 4
# In the gap of the north wall; the helicopter comes down in the field beyond it.
EXTRACTION_WALL = [0, 0, 24]


def write(rel, doc):
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def comp(type_, fields=None, enabled=None, **extra):
    c = {"type": type_}
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = fields
    c.update(extra)
    return c


def box(name, pos, scale, texture=None, color=None, tag=None, tex_scale=None, rot=None, collider=True,
        walkable=False, shape="box", **kw):
    mat = {}
    if texture:
        mat["texture"] = texture
        mat["textureScale"] = tex_scale or [max(1, round(scale[0] / 2)), max(1, round(scale[1] / 2))]
    if color:
        mat["color"] = color
    o = {"name": name, "position": pos, "scale": scale,
         "components": [comp("MeshRenderer", {"mesh": shape, "material": mat})]}
    if rot:
        o["rotation"] = rot
    if tag:
        o["tag"] = tag
    if collider:
        cf = {"size": [1, 1, 1]}
        if walkable:
            cf["walkable"] = True
        o["components"].append(comp("BoxCollider", cf))
    o.update(kw)
    return o


# --- soldiers ---------------------------------------------------------------------------------

def soldier_model(prefix, name, camo, health_type, helmet):
    """Green's or Brown's figure: model root with its capsule (tag "PlayerSoldier"), clips and
    health script, then the limbs."""
    parts = soldier.figure(prefix, camo, helmet_tint=helmet)
    root = {"id": prefix, "name": name, "tag": "PlayerSoldier",
            "components": [
                comp("CapsuleCollider", {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}),
                comp("ClipPlayer", {"clips": soldier.SOLDIER_CLIPS, "clip": "Idle"}),
                comp(health_type),
                comp("PlayIdleJS", {"idleAnim": "Idle", "crouchAnim": "CrouchIdle"}),
            ]}
    return [root] + parts


def take_cover(model, prefix):
    """The cover hint and pointer of the level's drum, for a soldier placed in the level."""
    model[0]["components"].append(comp("TakeCoverTex", {
        "target": "#drum1", "popUp": "#coverHint/ScreenImage", "turnPointerOn": "#pointer" + prefix.capitalize(),
        "player": "#" + prefix, "oneDrum": "#drum1"}))


def aim_marker():
    """The marker that follows the point of the world under the player's finger, and the point
    the soldiers' rifles turn to: at chest height and 20 m on along the squad's facing, so a
    finger on the ground a few metres off swings the rifles by a few degrees toward it instead
    of pointing them at the soldiers' feet."""
    return [{"id": "aimMarker", "name": "AimMarker"},
            {"id": "aimPoint", "name": "AimPoint", "parent": "#aimMarker", "position": [0, 1.4, 20]}]


def aim_rifle(model):
    """The soldier's rifle turns to the aim point (the hands keep their clip pose)."""
    rifle = next(o for o in model if o.get("id", "").endswith("Rifle"))
    rifle.setdefault("components", []).append(comp("AutoAim", {"moveThis": "#aimMarker", "tar": "#aimPoint"}))


def rifleman_model(prefix, name, clip_list, default_clip, tag="RifleEnemy", collider=True):
    parts = soldier.figure(prefix, ENEMY_CAMO, helmet_tint=(0.55, 0.56, 0.55), skin=(0.7, 0.55, 0.44))
    comps = []
    if collider:
        comps.append(comp("CapsuleCollider", {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}))
    comps.append(comp("ClipPlayer", {"clips": clip_list, "clip": default_clip}))
    root = {"id": prefix, "name": name, "components": comps}
    if tag:
        root["tag"] = tag
    return [root] + parts


def effect(name, kind, texture, **fields):
    f = {"kind": kind, "texture": texture, "playOnAwake": True}
    f.update(fields)
    return {"name": name, "objects": [{"id": "fx", "name": name, "components": [comp("ParticleEffect", f)]}]}


def templates():
    t = {}
    t["soldier_green"] = {"name": "soldier_green",
                          "objects": soldier_model("s", "PlayerSolider", GREEN_CAMO, "PlayerHealthGreen",
                                                   (0.62, 0.7, 0.5))}
    t["soldier_brown"] = {"name": "soldier_brown",
                          "objects": soldier_model("s", "BootCampSoldier", BROWN_CAMO, "PlayerHealthBrown",
                                                   (0.72, 0.62, 0.48))}
    t["soldier_brown_ragdoll"] = {"name": "soldier_brown_ragdoll", "objects": brown_ragdoll("r")}
    t["rifleman"] = {"name": "rifleman",
                     "objects": rifleman_model("e", "Marine_Troop_rifle_Static", ["clips/soldier/idle.json"], "Idle")}
    # A killed rifleman: no collider (shots pass), plays his fall once and lies still.
    t["rifleman_dying"] = {"name": "rifleman_dying",
                           "objects": rifleman_model("e", "Marine_Troop_rifle_Dying", ["clips/soldier/fall.json"],
                                                     "Fall", tag=None, collider=False)}
    t["fx_blood"] = effect("Blood", "blood", "textures/world/blood_splat.png", burst=14, startSize=0.16)
    t["fx_dirt"] = effect("Dirt", "dirt", "textures/world/dirt_puff.png", burst=10, startSize=0.3, endSize=0.7)
    t["fx_metal"] = effect("Metal", "sparks", "textures/world/spark.png", burst=18)
    t["fx_concrete"] = effect("Concrete", "concreteChips", "textures/world/concrete_chip.png", burst=12)
    return t


def brown_ragdoll(prefix, name="BrownSoldierRagdoll"):
    """Brown lying where he fell: the same figure in its fallen pose, hips near the ground."""
    parts = soldier.figure(prefix, BROWN_CAMO, helmet_tint=(0.72, 0.62, 0.48), pose=soldier.FALLEN)
    for p in parts:
        if p.get("id") == prefix + "Hips":
            p["position"] = [0, 0.18, 0]
    return [{"id": prefix, "name": name}] + parts


# --- the level --------------------------------------------------------------------------------

def control_object(color, soldier_id, active, at, spawn_child):
    """A soldier's control object: character capsule, movement script, camera pivot and camera
    (tagged "MainCamera"; only the active control's camera is found), the parent node the
    soldier hangs under while under control."""
    cid = "ctl" + color
    green = color == "Green"
    clips = {
        "runPlayerForwAnim": "RunForward", "runPlayerBackAnim": "RunBackward",
        "runPlayerAimForwAnim": "RunAimForward", "runPlayerAimBackAnim": "RunAimBackward",
        "runPlayerAimRightAnim": "RunAimRight", "runPlayerAimLeftAnim": "RunAimLeft",
        "idlePlayerAnim": "Idle", "shootFrontPlayerAnim": "Shoot", "deathAnim": "Death",
        "crouchIdlePlayerAnim": "CrouchIdle",
    }
    fields = {"moveJoystick": "#joystick/Joystick", "cameraPivot": "#pivot" + color,
              "forwardSpeed": 4, "backwardSpeed": 1, "sidestepSpeed": 1, "jumpSpeed": 8, "inAirMultiplier": 0.25}
    fields.update(clips)
    fields.update({"ThirdPerson": "#" + soldier_id, "iAmGreen": green, "iAmBrown": not green,
                   "brownSoldierRagdoll": "#ragdoll", "brownSoldierFakeCollider": "#brownFakeCollider",
                   "DeathAudio": "sounds/death_cry.wav", "bgMusic": "#music"})
    objs = [
        {"id": cid, "name": "Third Person Control (%s)" % color, "active": active, "position": at,
         "components": [
             # The movement capsule stands round the model's own capsule: on the ignore-raycast
             # layer, so shots (the riflemen's and the squad's own) find the model, tagged
             # "PlayerSoldier", and not this.
             comp("CharacterController", {"radius": 0.4, "height": 1.8, "center": [0, 0.92, 0],
                                          "stepOffset": 0.3, "layer": 2}),
             comp("PlayerRelativeControl", fields),
             comp("AudioSource", {"playOnAwake": False, "spatialBlend": 0}),
         ]},
        {"id": "parent" + color, "name": "%s Soldier Parent" % color, "parent": "#" + cid},
        {"id": "pivot" + color, "name": "Camera Pivot (%s)" % color, "parent": "#" + cid},
        {"id": "cam" + color, "name": "Camera (%s)" % color, "tag": "MainCamera", "parent": "#pivot" + color,
         "position": CAMERA_LOCAL, "rotation": [CAMERA_PITCH, 0, 0],
         "components": [
             comp("Camera", {"fieldOfView": 40, "nearClipPlane": 0.2, "farClipPlane": 400}),
             # A ray that finds nothing keeps its last distance: start them all far away.
             comp("CameraPosition", {"showSoldier": "#" + soldier_id, "allowToCheckBacking": True,
                                     "hitDistBack": 100, "hitDistRight": 100, "hitDistLeft": 100,
                                     "hitDistRightBack": 100, "hitDistLeftBack": 100}),
             comp("SmoothFollow", {"target": "#" + soldier_id, "distance": 5, "height": 3,
                                   "heightDamping": 1.5, "rotationDamping": 1.5}, enabled=False),
         ]},
    ]
    if spawn_child:
        # The spawn marks Green's start. It sits under Green's control object so that Brown's
        # control, which starts on the first switch while Green's is inactive, finds no spawn
        # and stays where Brown stands instead of jumping onto Green.
        objs.append({"id": "spawn", "name": "PlayerSpawn", "parent": "#" + cid})
    return objs


def fire_button(color, soldier_id, muzzle_id):
    # Under the soldier's control object: only the soldier under control has a live button, so
    # one held touch fires once, not once per soldier.
    return {"id": "fire" + color, "name": "Fire Button (%s)" % color, "parent": "#ctl" + color,
            "position": [0, 0, 3],
            "components": [
                # The button draws itself in the GUI pass; its screen image is only the hit area
                # the script lays out, so it stays clear.
                comp("ScreenImage", {"texture": "textures/hud/fire_button.png", "color": [1, 1, 1, 0]}),
                comp("FireButton", {
                    "FireTexture": "textures/hud/fire_button.png",
                    "shootFrontPlayerAnim": "Shoot",
                    "native_width": 1280, "native_height": 800,
                    "muzzelFlash": "#" + muzzle_id,
                    "ThirdPerson": "#" + soldier_id,
                    "crouchBtnTex": "textures/hud/crouch_button.png",
                    "myGUISkin": skin(),
                    "prefebBlood": "template:fx_blood", "prefebDirt": "template:fx_dirt",
                    "metalSound": "sounds/metal_ring.wav", "FireSound": "sounds/rifle_shot.wav",
                    "enemyPower": 10,
                    "prefebMetal": "template:fx_metal", "prefebConcrete": "template:fx_concrete",
                    "dyingEnemyPrefab": "template:rifleman_dying",
                }),
            ]}


def muzzle_flash(prefix):
    return {"id": prefix + "Flash", "name": "MuzzleFlash", "parent": "#" + prefix + "Muzzle", "active": False,
            "components": [comp("ParticleEffect", {"kind": "muzzleFlash", "texture": "textures/world/muzzle_flash.png",
                                                   "loop": True, "rate": 40, "burst": 2})]}


def ui(anchor, offset, size):
    return comp("UiRect", {"anchor": anchor, "offset": offset, "size": size})


def ui_button(id_, name, parent, offset, text, operation, size=(220, 64)):
    return {"id": id_, "name": name, "parent": "#" + parent,
            "components": [ui("MiddleCenter", list(offset), list(size)),
                           comp("UiButton", {"normal": "textures/menu/button.png",
                                             "pressed": "textures/menu/button_pressed.png",
                                             "text": text, "fontSize": 30,
                                             "onClick": [{"target": "#controller", "operation": operation}]})]}


def ui_panel(id_, name, texture, offset=(0, 20), size=(480, 360), parent=None):
    o = {"id": id_, "name": name, "active": False,
         "components": [ui("MiddleCenter", list(offset), list(size)),
                        comp("UiPanel", {}),
                        comp("UiImage", {"texture": texture})]}
    if parent:
        o["parent"] = "#" + parent
    return o


def ui_label(id_, name, parent, offset, text, size=(400, 50), font=28):
    return {"id": id_, "name": name, "parent": "#" + parent,
            "components": [ui("MiddleCenter", list(offset), list(size)),
                           comp("UiLabel", {"text": text, "fontSize": font, "color": [0.92, 0.9, 0.8, 1],
                                            "alignment": "MiddleCenter"})]}


def panels():
    o = []
    # Pause: the panel with its title, and the menu of buttons on it.
    o.append(ui_panel("pausedPanel", "PausedPanel", "textures/menu/panel_pause.png"))
    o.append({"id": "pauseMenu", "name": "PauseMenu", "parent": "#pausedPanel", "active": False,
              "components": [ui("MiddleCenter", [0, 0], [0, 0]), comp("UiPanel", {})]})
    o.append(ui_button("btnResume", "ResumeButton", "pauseMenu", (0, -40), "RESUME", "TogglePause"))
    o.append(ui_button("btnPauseRestart", "RestartButton", "pauseMenu", (0, 35), "RESTART", "Restart"))
    o.append(ui_button("btnPauseMenu", "MenuButton", "pauseMenu", (0, 110), "MENU", "MenuClicked"))
    # Lost: the lose panel (left) and the game-over menu with its way out (right).
    o.append(ui_panel("losePanel", "LosePanel", "textures/menu/panel_lose.png", offset=(-250, 20),
                      size=(460, 345)))
    o.append(ui_label("loseText", "LoseText", "losePanel", (0, 10), "A soldier of your squad is down."))
    o.append(ui_label("loseHint", "LoseHint", "losePanel", (0, 70), "Regroup and try again.", font=24))
    o.append(ui_panel("gameOverMenu", "GameOverMenu", "textures/menu/panel_game_over.png", offset=(250, 20),
                      size=(460, 345)))
    o.append(ui_button("btnOverRestart", "RestartButton", "gameOverMenu", (0, 0), "RESTART", "Restart"))
    o.append(ui_button("btnOverMenu", "MenuButton", "gameOverMenu", (0, 80), "MENU", "MenuClicked"))
    # Won.
    o.append(ui_panel("missionCompletedMenu", "MissionCompletedMenu", "textures/menu/panel_mission_complete.png"))
    o.append(ui_button("btnNext", "NextLevelButton", "missionCompletedMenu", (0, -40), "NEXT LEVEL", "NxtLevevl"))
    o.append(ui_button("btnWinRestart", "RestartButton", "missionCompletedMenu", (0, 35), "RESTART", "Restart"))
    o.append(ui_button("btnWinMenu", "MenuButton", "missionCompletedMenu", (0, 110), "MENU", "MenuClicked"))
    # The pause button, top right (the pad pauses with Start: its focus passes this one by).
    o.append({"id": "pauseButton", "name": "PauseButton",
              "components": [ui("UpperRight", [-24, 24], [84, 84]),
                             comp("UiButton", {"normal": "textures/hud/pause_button.png",
                                               "color": [1, 1, 1, 0.9], "padFocus": False,
                                               "onClick": [{"target": "#controller", "operation": "TogglePause"}]})]})
    return o


def controller():
    f = {
        "crossHair": "textures/hud/crosshair.png",
        "zoomTexGO": "#zoomTex",
        "greenControl": "#ctlGreen", "brownControl": "#ctlBrown",
        "parentOfGreenSoldier": "#parentGreen", "parentOfBrownSoldier": "#parentBrown",
        "fader": "#fader",
        "startBlink": True, "blinkHandlerbool": True,
        "brownSoldier": "#brown", "greenSoldier": "#green",
        "pauseButton": "#pauseButton", "pauseMenu": "#pauseMenu",
        "Joystick": "#joystick", "JoystickBG": "#joystickBG", "TouchPad": "#touchPad",
        "gameOverMenu": "#gameOverMenu", "missionCompletedMenu": "#missionCompletedMenu",
        "clockBGGreen": "textures/hud/health_bg_green.png", "clockBGBrown": "textures/hud/health_bg_brown.png",
        "clockFGGreen": "textures/hud/health_fill_green.png", "clockFGBrown": "textures/hud/health_fill_brown.png",
        "currentHealthGreen": 1000, "currentHealthBrown": 1000,
        "mySkin": skin(),
        "scoreTex": "textures/hud/score_panel.png", "zoomBtnTex": "textures/hud/zoom_button.png",
        "switchBtnTex": "textures/hud/switch_button.png",
        "fireButtonBrGO": "#fireBrown", "fireButtonGrGO": "#fireGreen",
        "isGameOverAds": True,
        "PausedPanel": "#pausedPanel", "losePanel": "#losePanel", "PausedBtn": "#pauseButton",
    }
    return {"id": "controller", "name": "GameController", "components": [comp("GameControllerNew", f)]}


def hud_objects():
    return [
        # Touch controls: the thumb (its ring is a child), and the pad on the right half.
        {"id": "joystick", "name": "Joystick", "position": [0, 0, 3],
         "components": [comp("ScreenImage", {"texture": "textures/hud/joystick_thumb.png", "color": [1, 1, 1, 0.85]}),
                        comp("Joystick", {"defaultScreenHeight": 320, "thumbHeight": 48,
                                          "pixelInsetX": 125, "pixelInsetY": 95})]},
        {"id": "joystickBG", "name": "JoystickBG", "parent": "#joystick", "position": [0, 0, -1],
         "components": [comp("ScreenImage", {"texture": "textures/hud/joystick_ring.png", "color": [1, 1, 1, 0.7]}),
                        comp("JoystickBG", {"defaultScreenHeight": 320, "bgHeight": 96})]},
        {"id": "touchPad", "name": "TouchPad", "position": [0, 0, 1],
         "components": [comp("ScreenImage", {"texture": "textures/hud/touch_pad.png", "color": [1, 1, 1, 0.025]}),
                        comp("TouchPad", {"touchPad": True})]},
        fire_button("Green", "green", "greenFlash"),
        fire_button("Brown", "brown", "brownFlash"),
        # The scope view: over the world, under the touch controls and the HUD.
        {"id": "zoomTex", "name": "ZoomTex", "active": False, "position": [0, 0, 0],
         "components": [comp("ScreenImage", {"texture": "textures/hud/scope_overlay.png",
                                             "pixelInset": [0, 0, 1920, 1080]})]},
        {"id": "fader", "name": "Fader", "active": False,
         "components": [comp("FadeInOut", {"fadeOutTexture": "textures/hud/fade.png", "fadeSpeed": 0.3})]},
        {"id": "music", "name": "BackgroundMusic", "active": False,
         "components": [comp("AudioSource", {"clip": "sounds/level_music.ogg", "loop": True, "volume": 0.5,
                                             "playOnAwake": True, "spatialBlend": 0})]},
    ]


def compound():
    """Ground, perimeter, buildings, sheds, bunker, crates and barrels. Tags pick the impact:
    "Building" dirt, "Metal" sparks and a ring, "Concrete" chips."""
    o = []
    o.append(box("Ground", [0, -0.5, 0], [120, 1, 120], texture="textures/world/grass.png", tex_scale=[30, 30],
                 tag="Building", walkable=True))
    o.append(box("Track", [0.5, 0.005, -2], [5, 0.01, 44], texture="textures/world/dirt.png", tex_scale=[1.5, 12],
                 collider=False))
    o.append(box("Yard", [0, 0.004, 10], [30, 0.01, 12], texture="textures/world/dirt.png", tex_scale=[8, 3],
                 collider=False))
    # perimeter wall with a gate gap behind the squad
    brick = "textures/world/brick.png"
    # the north wall leaves a gap for the extraction wall, which the extraction blows open
    o.append(box("North Wall West", [-15, 1.5, 24], [22, 3, 0.6], texture=brick, tex_scale=[6, 1.5], tag="Building"))
    o.append(box("North Wall East", [15, 1.5, 24], [22, 3, 0.6], texture=brick, tex_scale=[6, 1.5], tag="Building"))
    o.append(box("West Wall", [-26, 1.5, 0], [0.6, 3, 48], texture=brick, tex_scale=[13, 1.5], tag="Building"))
    o.append(box("East Wall", [26, 1.5, 0], [0.6, 3, 48], texture=brick, tex_scale=[13, 1.5], tag="Building"))
    o.append(box("South Wall West", [-15, 1.5, -24], [22, 3, 0.6], texture=brick, tex_scale=[6, 1.5], tag="Building"))
    o.append(box("South Wall East", [15, 1.5, -24], [22, 3, 0.6], texture=brick, tex_scale=[6, 1.5], tag="Building"))
    o.append(box("Gate Post West", [-4, 2, -24], [1, 4, 1], texture="textures/world/concrete.png", tag="Concrete"))
    o.append(box("Gate Post East", [4, 2, -24], [1, 4, 1], texture="textures/world/concrete.png", tag="Concrete"))
    # barracks and headquarters
    plaster = "textures/world/plaster.png"
    o.append(box("Barracks", [-13, 2.5, 6], [9, 5, 14], texture=plaster, tex_scale=[4, 2], tag="Building"))
    o.append(box("Barracks Roof", [-13, 5.15, 6], [9.8, 0.3, 14.8], texture="textures/world/concrete.png",
                 tex_scale=[3, 5], tag="Concrete"))
    o.append(box("Barracks Door", [-8.47, 1.1, 4], [0.06, 2.2, 1.3], color=[0.3, 0.22, 0.15], collider=False))
    for i, z in enumerate((1, 7, 11)):
        o.append(box("Barracks Window %d" % (i + 1), [-8.47, 2.8, z], [0.06, 1.1, 1.6], color=[0.12, 0.14, 0.16],
                     collider=False))
    o.append(box("Headquarters", [13, 3.5, 10], [10, 7, 10], texture=plaster, tex_scale=[4, 3], tag="Building"))
    o.append(box("Headquarters Roof", [13, 7.15, 10], [10.8, 0.3, 10.8], texture="textures/world/concrete.png",
                 tex_scale=[3, 3], tag="Concrete"))
    o.append(box("Headquarters Door", [7.97, 1.1, 8], [0.06, 2.2, 1.4], color=[0.3, 0.22, 0.15], collider=False))
    for i, (y, z) in enumerate(((2.6, 12), (5.2, 12), (5.2, 8))):
        o.append(box("Headquarters Window %d" % (i + 1), [7.97, y, z], [0.06, 1.1, 1.6], color=[0.12, 0.14, 0.16],
                     collider=False))
    # sheds and containers
    metal = "textures/world/metal_corrugated.png"
    o.append(box("Container A", [12, 1.3, -6], [6, 2.6, 2.5], texture=metal, tex_scale=[3, 1], tag="Metal",
                 color=[0.55, 0.62, 0.5]))
    o.append(box("Container B", [12.3, 3.9, -6.2], [6, 2.6, 2.5], texture=metal, tex_scale=[3, 1], tag="Metal",
                 color=[0.65, 0.45, 0.35], rot=[0, 8, 0]))
    o.append(box("Shed", [-14, 1.6, -12], [6, 3.2, 5], texture=metal, tex_scale=[3, 2], tag="Metal",
                 color=[0.7, 0.72, 0.7]))
    # bunker and road blocks
    conc = "textures/world/concrete.png"
    o.append(box("Bunker", [-6, 0.9, 16], [6, 1.8, 4], texture=conc, tex_scale=[3, 1], tag="Concrete"))
    o.append(box("Bunker Slit", [-6, 1.3, 13.98], [4, 0.25, 0.05], color=[0.05, 0.05, 0.05], collider=False))
    for i, (x, z, r) in enumerate(((5, -3, 0), (6.6, -3, 0), (-4.5, 2, 20))):
        o.append(box("Road Block %d" % (i + 1), [x, 0.45, z], [1.5, 0.9, 0.6], texture=conc, tag="Concrete",
                     rot=[0, r, 0]))
    # sandbags and crates
    for i, (x, z) in enumerate(((-2.2, 9.2), (-0.6, 9.2), (2.6, 9.2), (4.2, 9.2))):
        o.append(box("Sandbags %d" % (i + 1), [x, 0.4, z], [1.5, 0.8, 0.8], color=[0.58, 0.52, 0.38],
                     tag="Building", texture="textures/world/dirt.png", tex_scale=[1, 1]))
    crate = "textures/world/crate_wood.png"
    for i, (x, y, z, r, s) in enumerate(((5.5, 0.5, 3, 10, 1), (6.6, 0.5, 3.4, -5, 1), (6, 1.5, 3.2, 30, 1),
                                          (-5, 0.4, -6, 0, 0.8), (-9, 0.6, 18.5, 15, 1.2))):
        o.append(box("Crate %d" % (i + 1), [x, y, z], [s, s, s], texture=crate, tex_scale=[1, 1], tag="Building",
                     rot=[0, r, 0]))
    for i, (x, z) in enumerate(((9, -2), (9.8, -1.4), (-10, -6))):
        o.append(box("Barrel %d" % (i + 1), [x, 0.6, z], [0.7, 0.6, 0.7], shape="cylinder", color=[0.3, 0.38, 0.26],
                     tag="Metal"))
    # watchtower by the north wall
    for i, (x, z) in enumerate(((17, 18), (20, 18), (17, 21), (20, 21))):
        o.append(box("Tower Leg %d" % (i + 1), [x, 2.5, z], [0.25, 5, 0.25], color=[0.35, 0.27, 0.18],
                     tag="Building"))
    o.append(box("Tower Deck", [18.5, 5.1, 19.5], [3.6, 0.2, 3.6], texture=crate, tex_scale=[2, 2], tag="Building"))
    o.append(box("Tower Roof", [18.5, 7.2, 19.5], [4, 0.15, 4], texture=metal, tag="Metal", color=[0.5, 0.55, 0.45]))
    return o


def scene():
    objs = [
        {"id": "sun", "name": "Sun", "rotation": [48, 35, 0],
         "components": [comp("Light", {"color": [1, 0.95, 0.86], "intensity": 1.15})]},
        controller(),
    ]
    objs += control_object("Green", "green", True, SPAWN, spawn_child=True)
    objs += control_object("Brown", "brown", False, BROWN_AT, spawn_child=False)
    # Green hangs under his parent node; Brown stands free, not under control.
    g = soldier_model("green", "PlayerSolider", GREEN_CAMO, "PlayerHealthGreen", (0.62, 0.7, 0.5))
    g[0]["parent"] = "#parentGreen"
    take_cover(g, "green")
    b = soldier_model("brown", "BootCampSoldier", BROWN_CAMO, "PlayerHealthBrown", (0.72, 0.62, 0.48))
    b[0]["position"] = BROWN_AT
    take_cover(b, "brown")
    objs += g + [muzzle_flash("green")]
    objs += b + [muzzle_flash("brown")]
    objs += aim_marker()
    for model in (g, b):
        aim_rifle(model)
    # Brown's plain body collider, hidden when he dies; his ragdoll, shown then.
    objs.append({"id": "brownFakeCollider", "name": "Collider", "tag": "PlayerSoldier", "parent": "#brown",
                 "components": [comp("CapsuleCollider", {"radius": 0.3, "height": 1.7, "center": [0, 0.85, 0]})]})
    rag = brown_ragdoll("ragdoll")
    rag[0]["parent"] = "#ctlBrown"
    rag[0]["active"] = False
    objs += rag
    # cover: a drum to crouch behind, the hint that points at it, and the pointers that offer
    # each soldier the crouch button near it
    objs += [
        {"id": "drum1", "name": "Cover Drum", "template": "template:cover_drum", "position": DRUM_AT},
        {"id": "coverHint", "name": "CoverHint", "template": "template:cover_hint"},
        {"id": "pointerGreen", "name": "PointerDown", "template": "template:cover_pointer_green",
         "position": [DRUM_AT[0], 1.9, DRUM_AT[2]]},
        {"id": "pointerBrown", "name": "PointerDownBrown", "template": "template:cover_pointer_brown",
         "position": [DRUM_AT[0], 1.9, DRUM_AT[2]]},
    ]
    objs += enemies()
    # health boxes, one per soldier, and a fire that burns
    objs.append(box("Healthbox (Green)", [-1.5, 0.3, -14.5], [0.6, 0.6, 0.6], texture="textures/world/health_box.png",
                    tex_scale=[1, 1], collider=False, rot=[0, 20, 0]))
    objs[-1]["components"].append(comp("Healthbox", {"forGreenSoldier": True, "forBrownSoldier": False,
                                                      "greenPlayer": "#green", "brownPlayer": "#brown"}))
    objs.append(box("Healthbox (Brown)", [-5.5, 0.3, -10], [0.6, 0.6, 0.6], texture="textures/world/health_box.png",
                    tex_scale=[1, 1], collider=False, rot=[0, -15, 0]))
    objs[-1]["components"].append(comp("Healthbox", {"forGreenSoldier": False, "forBrownSoldier": True,
                                                      "greenPlayer": "#green", "brownPlayer": "#brown"}))
    objs.append({"id": "fire", "name": "Fire", "position": [3.5, 0, -13],
                 "components": [
                     comp("HealthDownFire", {"player": "#green"}),
                     comp("ParticleEffect", {"kind": "smoke", "texture": "textures/world/flame.png", "loop": True,
                                             "rate": 30, "burst": 6, "lifetime": 0.7, "duration": 1,
                                             "startSize": 0.9, "endSize": 0.3, "speed": 1.4, "spread": 12,
                                             "gravity": -1.5, "color": [1, 0.75, 0.35, 0.95],
                                             "endColor": [1, 0.3, 0.05, 0], "additive": True}),
                 ]})
    objs.append({"name": "Fire Smoke", "parent": "#fire", "position": [0, 1, 0],
                 "components": [comp("ParticleEffect", {"kind": "smoke", "texture": "textures/world/smoke_puff.png",
                                                        "loop": True, "rate": 4, "burst": 1, "startSize": 0.6,
                                                        "endSize": 2.4, "speed": 1.0, "spread": 15, "gravity": -0.3,
                                                        "color": [0.25, 0.24, 0.23, 0.5],
                                                        "endColor": [0.4, 0.4, 0.4, 0]})]})
    objs.append(box("Fire Logs", [3.5, 0.1, -13], [0.9, 0.2, 0.25], color=[0.2, 0.13, 0.08], collider=False,
                    rot=[0, 30, 0]))
    objs += compound()
    objs += hud_objects()
    # the level's widgets hang under the GUI root the extraction hides
    objs.append({"id": "fullGUI", "name": "FullGUI", "template": "template:extraction_gui_root"})
    for p in panels():
        if "parent" not in p:
            p["parent"] = "#fullGUI"
        objs.append(p)
    objs += extraction()
    return {
        "name": "Test",
        "settings": {"ambientLight": [0.42, 0.42, 0.46],
                     "fog": {"color": [0.72, 0.76, 0.78], "start": 45, "end": 170},
                     "sky": {"top": [0.33, 0.5, 0.74], "horizon": [0.8, 0.84, 0.86]}},
        "objects": objs,
    }


def extraction():
    """The way out: the wall in the north gap goes up, the squad's extraction soldiers run
    through the hole to the helicopter that lands in the field beyond."""
    import make_extraction  # it imports this file
    wall = EXTRACTION_WALL
    return make_extraction.extraction_objects(
        wall_at=wall, wall_rot=[0, 0, 0], lz=[0, 0, 36], lz_rot=[0, 0, 0],
        route=[[0.5, 0, 19], [0, 0, 27], [1.4, 0, 33.5]],
        explosions=[[0, 1.5, 24.5], [-2, 0.5, 23], [2.5, 0.8, 25], [0, 2.5, 26], [-4, 0.3, 21],
                    [4, 0.3, 21.5], [-1, 0.4, 19], [1.5, 3, 23.5]],
        green_at=([-1.5, 0, 17.5], [0, 20, 0]), brown_at=([1.5, 0, 15], [0, 0, 0]),
        dying_at=([3, 0, 22.5], [0, 160, 0]),
        controls={"TPC_GR": "#ctlGreen", "GR_Soldier": "#green", "TPC_BR": "#ctlBrown", "BR_Soldier": "#brown"},
        hud={"joystickBG": "#joystickBG", "joystick": "#joystick", "pause": "#pauseButton", "fullGUI": "#fullGUI",
             "zoomTex": "#zoomTex"})


def point(id_, pos):
    return {"id": id_, "name": "PatrolPoint " + id_, "position": pos}


PATROL_Z = 22.5


def patrol(name, target, prefix, points, at, heading):
    """A patrolling rifleman with his points; he wakes when his soldier comes within the
    default 30 m or into his line of sight."""
    o = [point("%s%d" % (prefix, i + 1), p) for i, p in enumerate(points)]
    o.append({"name": name, "template": "template:rifleman_patrol", "position": at, "rotation": [0, heading, 0],
              "fields": {"EnemyAI": {"target": target},
                         "PatrolAndAIswitch": {"tagetRootObject": target},
                         "EnemyPatrolAI": {"AllDestinations": ["#%s%d" % (prefix, i + 1) for i in range(len(points))]}}})
    return o


def checkpoint_sign(suffix, x, width):
    """A sign board over a track of the checkpoint, 1.25 to 2.15 m up: it stands in the line of
    fire of the riflemen behind it (1.6 m up), while the sniper's line from more than 12 m
    before it drops under it."""
    o = [box("Checkpoint Sign" + suffix, [x, 1.7, 4.3], [width, 0.9, 0.08], color=[0.78, 0.74, 0.6], tag="Metal"),
         box("Checkpoint Sign Text" + suffix, [x, 1.7, 4.25], [width - 0.8, 0.3, 0.01], color=[0.55, 0.12, 0.1],
             collider=False)]
    for i, px in enumerate((x - width / 2 - 0.05, x + width / 2 + 0.05)):
        o.append(box("Checkpoint Post%s %d" % (suffix, i + 1), [px, 1.05, 4.3], [0.12, 2.1, 0.12],
                     color=[0.35, 0.35, 0.33], tag="Metal"))
    return o


def enemies():
    """The compound's guards. The riflemen hold the checkpoint's two tracks, each track behind
    its sign board, and the turrets guard the corners by the gate: nothing that fights has a
    clear line to the squad's start."""
    o = []
    # On the crosshair line from the start: a guard at the main track's checkpoint. Nothing
    # stands behind him on that line, so a shot past him finds no other rifleman.
    o.append({"name": "Marine_Troop_rifle_Static", "template": "template:rifleman_static",
              "position": [0.7, 0, 5.2], "rotation": [0, 180, 0], "fields": {"EnemyAI": {"target": "#green"}}})
    o += checkpoint_sign("", 0.7, 3.2)
    # The west track, in front of the bunker, which stops the shots that pass. Its riflemen
    # stand one behind the other: ten hits drop the nearest and the next one takes the
    # following shots. The sign is wide enough to cover their lines to the squad's start and
    # to the track's end on the squad's side.
    lane = -4.3
    o += checkpoint_sign(" (West)", lane, 4.0)
    # Brown's guard squats nearest, already turned to Brown's start.
    o.append({"name": "Marine_Troop_rifle_Static_br", "template": "template:rifleman_squat",
              "position": [lane, 0, 6.5], "rotation": [0, 176, 0], "fields": {"EnemyAI": {"target": "#brown"}}})
    # The searchlight at the track's end, against the bunker, set a little east so his line to
    # the start passes beside the riflemen before him.
    o.append({"name": "Searchlight Guard", "template": "template:searchlight", "position": [lane + 0.3, 0, 13.2],
              "rotation": [0, 180, 0], "fields": {"EnemyAI": {"target": "#green"}}})
    # Two patrols walk the strip inside the north wall, each between two points 21 and 28 m
    # apart: a patrol stops 5 m short of the point it walks to, so each covers a stretch of
    # 11 to 18 m and pauses at its ends. Every stretch lies more than 30 m from the squad's
    # start and from where the squad stands on the tracks, so they walk until a soldier comes
    # up the flanks or into the yard.
    o += patrol("Marine_Troop_rifle_Patrol", "#green", "pa", [[-25, 0, PATROL_Z], [-3.5, 0, PATROL_Z]],
                at=[-19, 0, PATROL_Z], heading=90)
    o += patrol("Marine_Troop_rifle_Patrol_br", "#brown", "pb", [[-6, 0, PATROL_Z], [22, 0, PATROL_Z]],
                at=[8, 0, PATROL_Z], heading=-90)
    # One turret for each soldier, guarding the corners by the gate.
    o.append({"name": "Turret (Green)", "template": "template:turret", "position": [16, 0, -18],
              "rotation": [0, 0, 0], "fields": {"Turret Gun/TurretAI": {"player": "#green"}}})
    o.append({"name": "Turret (Brown)", "template": "template:turret", "position": [-19, 0, -19],
              "rotation": [0, 0, 0],
              "fields": {"Turret Gun/TurretAI": {"player": "#brown", "isTargetGreen": False,
                                                  "isTargetBrown": True}}})
    return o


def skin():
    # custom style 0: image buttons (the texture is the button; no frame of its own);
    # custom style 1: the score number, sized by the controller at start.
    return {"customStyles": [
        {"name": "imageButton", "alignment": "MiddleCenter", "normalColor": [0, 0, 0, 0],
         "pressedColor": [1, 1, 1, 0.18]},
        {"name": "score", "fontSize": 48, "alignment": "UpperLeft", "textColor": [0.98, 0.92, 0.6, 1]},
    ]}


def main():
    for f, doc in soldier.clips().items():
        write("clips/soldier/" + f, doc)
    for name, doc in templates().items():
        write("templates/%s.json" % name, doc)
    write("skins/hud.json", skin())
    doc = scene()
    if "--without" in sys.argv:
        # local checks before a type exists: drop its components
        gone = sys.argv[sys.argv.index("--without") + 1].split(",")
        for o in doc["objects"]:
            o["components"] = [c for c in o.get("components", []) if c["type"] not in gone]
    write("scenes/Test.json", doc)


if __name__ == "__main__":
    main()
