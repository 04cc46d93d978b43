#!/usr/bin/env python3
"""Writes the score-mode level "ScoreLevel" (content/scenes/ScoreLevel.json). Run from anywhere:

    python3 content/tools/levels/make_score.py

One soldier against a yard of riflemen. The level's controller (`GameController`) counts the
score, keeps the best one, and ends the round when the last rifleman under the `Level` object is
gone or the soldier's health (the fire button's) runs out. The files are generated; edit this
script, not them.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_test as mt  # noqa: E402
import soldier  # noqa: E402

comp, box = mt.comp, mt.box

# Where the soldier starts, facing +z; the camera sits as in the squad levels, so the line
# through the screen centre runs 0.7 right of him and meets the first guard at 17 m.
SPAWN = [0, 0.02, -12]
GUARD_IN_VIEW = [0.7, 0, 5.2]


def skin():
    # 0: the pause image button; 1, 2, 3: the restart, menu and resume buttons, whose look is
    # the style's own picture; 4: the score and best-score texts, sized by the controller.
    def picture_button(name, picture):
        return {"name": name, "normal": picture, "normalColor": [0, 0, 0, 0], "pressedColor": [1, 1, 1, 0.2],
                "alignment": "MiddleCenter"}
    return {"customStyles": [
        {"name": "imageButton", "alignment": "MiddleCenter", "normalColor": [0, 0, 0, 0],
         "pressedColor": [1, 1, 1, 0.18]},
        picture_button("restart", "resources/texRestart.png"),
        picture_button("menu", "resources/texMenu.png"),
        picture_button("resume", "resources/texResume.png"),
        {"name": "score", "fontSize": 48, "alignment": "UpperLeft", "textColor": [0.98, 0.92, 0.6, 1]},
    ]}


def player():
    """The control object with its camera, and the soldier model hung under it."""
    clips = {
        "runPlayerForwAnim": "RunForward", "runPlayerBackAnim": "RunBackward",
        "runPlayerAimForwAnim": "RunAimForward", "runPlayerAimBackAnim": "RunAimBackward",
        "runPlayerAimRightAnim": "RunAimRight", "runPlayerAimLeftAnim": "RunAimLeft",
        "idlePlayerAnim": "Idle", "shootFrontPlayerAnim": "Shoot", "deathAnim": "Death",
        "crouchIdlePlayerAnim": "CrouchIdle",
    }
    fields = {"moveJoystick": "#joystick/Joystick", "cameraPivot": "#pivot",
              "forwardSpeed": 4, "backwardSpeed": 1, "sidestepSpeed": 1, "jumpSpeed": 8, "inAirMultiplier": 0.25,
              "ThirdPerson": "#player", "iAmGreen": False, "iAmBrown": False,
              # Neither squad soldier: the movement never reads a squad health, and this one
              # health never runs out; the controller watches the fire button's health instead.
              "KillingHealth": 1000,
              "DeathAudio": "sounds/death_cry.wav", "bgMusic": "#music"}
    fields.update(clips)
    objs = [
        {"id": "ctl", "name": "Third Person Control", "position": SPAWN,
         "components": [
             comp("CharacterController", {"radius": 0.4, "height": 1.8, "center": [0, 0.92, 0],
                                          "stepOffset": 0.3, "layer": 2}),
             comp("PlayerRelativeControl", fields),
             comp("AudioSource", {"playOnAwake": False, "spatialBlend": 0}),
         ]},
        {"id": "parent", "name": "Soldier Parent", "parent": "#ctl"},
        {"id": "pivot", "name": "Camera Pivot", "parent": "#ctl"},
        {"id": "cam", "name": "Camera", "tag": "MainCamera", "parent": "#pivot",
         "position": mt.CAMERA_LOCAL, "rotation": [mt.CAMERA_PITCH, 0, 0],
         "components": [
             comp("Camera", {"fieldOfView": 40, "nearClipPlane": 0.2, "farClipPlane": 400}),
             comp("SmoothFollow", {"target": "#player", "distance": 5, "height": 3,
                                   "heightDamping": 1.5, "rotationDamping": 1.5}, enabled=False),
         ]},
    ]
    model = soldier.figure("player", mt.GREEN_CAMO, helmet_tint=(0.62, 0.7, 0.5))
    root = {"id": "player", "name": "Soldier", "tag": "PlayerSoldier", "parent": "#parent",
            "components": [
                comp("CapsuleCollider", {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}),
                comp("ClipPlayer", {"clips": soldier.SOLDIER_CLIPS, "clip": "Idle"}),
                comp("PlayIdleJS", {"idleAnim": "Idle", "crouchAnim": "CrouchIdle"}),
            ]}
    objs += [root] + model + [mt.muzzle_flash("player")]
    return objs


def controls():
    hud = mt.hud_objects()
    joystick, ring, pad = hud[0], hud[1], hud[2]
    music = next(o for o in hud if o["id"] == "music")
    fire = mt.fire_button("Green", "player", "playerFlash")
    fire.update({"id": "fire", "name": "Fire Button"})
    del fire["parent"]  # the controller shows and hides it with the other controls
    return [joystick, ring, pad, fire, music]


def controller():
    return {"id": "controller", "name": "GameController",
            "components": [comp("GameController", {
                "guiSkin": skin(),
                "levelClearTex": "textures/score/level_cleared.png",
                "comingsoon": "textures/score/coming_soon.png",
                "joystick": "#joystick", "touchpad": "#touchPad", "fireButton": "#fire",
                "level": "#level"})]}


def guard(name, at, heading):
    return {"name": name, "template": "template:rifleman_static", "parent": "#level", "position": at,
            "rotation": [0, heading, 0], "fields": {"EnemyAI": {"target": "#player"}}}


def yard():
    """Ground, a brick wall round it, and the cover the riflemen stand behind. Tags pick the
    impact: "Building" dirt, "Metal" sparks, "Concrete" chips."""
    brick, conc = "textures/world/brick.png", "textures/world/concrete.png"
    crate, metal = "textures/world/crate_wood.png", "textures/world/metal_corrugated.png"
    o = [box("Ground", [0, -0.5, 4], [60, 1, 60], texture="textures/world/grass.png", tex_scale=[15, 15],
             tag="Building", walkable=True),
         box("Yard", [0, 0.004, 8], [26, 0.01, 26], texture="textures/world/dirt.png", tex_scale=[6, 6],
             collider=False)]
    for name, pos, scale, ts in (("North Wall", [0, 1.5, 33], [60, 3, 0.6], [16, 1.5]),
                                 ("South Wall", [0, 1.5, -25], [60, 3, 0.6], [16, 1.5]),
                                 ("West Wall", [-30, 1.5, 4], [0.6, 3, 58], [15, 1.5]),
                                 ("East Wall", [30, 1.5, 4], [0.6, 3, 58], [15, 1.5])):
        o.append(box(name, pos, scale, texture=brick, tex_scale=ts, tag="Building"))
    # West: a stack of crates hides the guard behind it from the start.
    for i, (x, y, z, r) in enumerate(((-8.5, 1, 9, 5), (-7.2, 1, 9.3, -8), (-8, 3, 9.1, 20))):
        o.append(box("Crate %d" % (i + 1), [x, y, z], [2, 2, 2], texture=crate, tex_scale=[1, 1], tag="Building",
                     rot=[0, r, 0]))
    # East: a container across the line to the start.
    o.append(box("Container", [8.5, 1.3, 10], [6, 2.6, 2.5], texture=metal, tex_scale=[3, 1], tag="Metal",
                 color=[0.6, 0.45, 0.35], rot=[0, -20, 0]))
    # North: a concrete bunker wall with the last guard behind it.
    o.append(box("Bunker Wall", [-2.5, 1.1, 17.5], [6, 2.2, 0.8], texture=conc, tex_scale=[3, 1], tag="Concrete"))
    for i, (x, z) in enumerate(((4, -2), (4.8, -1.3), (-5, -4))):
        o.append(box("Barrel %d" % (i + 1), [x, 0.6, z], [0.7, 0.6, 0.7], shape="cylinder", color=[0.3, 0.38, 0.26],
                     tag="Metal"))
    for i, (x, z) in enumerate(((-1.6, 1), (1.6, 1))):
        o.append(box("Sandbags %d" % (i + 1), [x, 0.4, z], [1.5, 0.8, 0.8], color=[0.58, 0.52, 0.38],
                     tag="Building", texture="textures/world/dirt.png", tex_scale=[1, 1]))
    return o


def scene():
    objs = [
        {"id": "sun", "name": "Sun", "rotation": [48, 35, 0],
         "components": [comp("Light", {"color": [1, 0.95, 0.86], "intensity": 1.15})]},
        controller(),
    ]
    objs += player()
    objs += yard()
    # The riflemen: the controller's level is cleared when none is left under this object.
    objs.append({"id": "level", "name": "Level"})
    objs += [
        guard("Guard (Yard)", GUARD_IN_VIEW, 180),
        guard("Guard (Crates)", [-8, 0, 11.5], 165),
        guard("Guard (Container)", [9.5, 0, 12.5], 200),
        guard("Guard (Bunker)", [-2.5, 0, 19.5], 180),
    ]
    objs += controls()
    return {
        "name": "ScoreLevel",
        "settings": {"ambientLight": [0.42, 0.42, 0.46],
                     "fog": {"color": [0.72, 0.76, 0.78], "start": 45, "end": 170},
                     "sky": {"top": [0.33, 0.5, 0.74], "horizon": [0.8, 0.84, 0.86]}},
        "objects": objs,
    }


def main():
    mt.write("scenes/ScoreLevel.json", scene())


if __name__ == "__main__":
    main()
