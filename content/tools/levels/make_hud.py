#!/usr/bin/env python3
"""Writes the sniper mission scene "Hud" (content/scenes/Hud.json) and its play-through test
(tests/scenarios/hud_playthrough.json). Run from anywhere:

    python3 content/tools/levels/make_hud.py

The player stands on a watchtower at the south edge of a small town and looks north over a
market square and the avenue that crosses it. Twelve enemies wait in the town, all inactive;
each mission wakes the first few of its own list. Every enemy's route keeps to the open ground
(square, avenue, the cross road), where the tower sees it whole, and starts with a stand at its
first waypoint, so a mission opens with targets that hold still.

The HUD, the pause, win and lose panels and their buttons are widget data bound by name to
HudController and the rifle. The file is generated; edit this script, not it.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soldier  # noqa: E402

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

ENEMY_CAMO = "textures/world/camo_khaki.png"
TEXT = [0.93, 0.95, 0.86, 1]
AMBER = [0.98, 0.75, 0.3, 1]
SOFT = [0.85, 0.92, 0.8, 1]

# Where the player's eye is: on the tower's platform, near its north rail.
EYE = [0, 13.7, 1.6]
# The enemies face and fire at the tower from where they stand: their aim is at their own
# height, so a stand turns them without tipping them over.
TOWER_AIM = [0, 0.26, 1.6]
# The ground's top: the runners stand on it (their hits set them upright at this height).
GROUND = 0.26
ENEMY_Y = GROUND

# Missions 1 to 5 wake the first 5, 6, 7, 8 and 9 enemies of their lists.
MISSION_LISTS = [
    [0, 1, 2, 3, 4],
    [5, 6, 1, 7, 2, 8],
    [9, 3, 10, 0, 11, 6, 4],
    [2, 7, 11, 5, 9, 1, 8, 3],
    [10, 4, 6, 0, 8, 11, 3, 7, 9],
]


def comp(type_, fields=None, **extra):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    c.update(extra)
    return c


def obj(name, parent=None, components=(), id_=None, active=None, **kw):
    o = {"name": name}
    if id_:
        o["id"] = id_
    if parent:
        o["parent"] = parent
    if active is not None:
        o["active"] = active
    o["components"] = list(components)
    o.update(kw)
    return o


def box(name, pos, scale, texture=None, color=None, tex_scale=None, collider=True, rot=None, tag=None, shape="box",
        parent=None):
    mat = {}
    if texture:
        mat["texture"] = texture
        mat["textureScale"] = tex_scale or [max(1, round(scale[0] / 3)), max(1, round(scale[1] / 3))]
    if color:
        mat["color"] = color
    comps = [comp("MeshRenderer", {"mesh": shape, "material": mat})]
    if collider:
        comps.append(comp("BoxCollider", {"size": [1, 1, 1]}))
    o = obj(name, parent, comps, position=pos, scale=scale)
    if rot:
        o["rotation"] = rot
    if tag:
        o["tag"] = tag
    return o


# --- the town ---------------------------------------------------------------------------------

def tower():
    objs = []
    wood = [0.42, 0.32, 0.22]
    for i, (x, z) in enumerate([(-1.8, -1.8), (1.8, -1.8), (-1.8, 1.8), (1.8, 1.8)]):
        objs.append(box(f"Tower Leg {i + 1}", [x, 6, z], [0.35, 12, 0.35], color=wood))
    for i, y in enumerate([3.5, 7.5]):
        objs.append(box(f"Tower Brace {i + 1}", [0, y, -1.8], [3.6, 0.2, 0.2], color=wood, collider=False))
    objs.append(box("Tower Platform", [0, 12.1, 0], [5, 0.3, 5], "textures/world/crate_wood.png", tex_scale=[2, 2]))
    # The rails are low and without colliders: the rifle fires over them.
    for i, (pos, scale) in enumerate([([0, 12.75, 2.45], [5, 0.12, 0.12]), ([0, 12.75, -2.45], [5, 0.12, 0.12]),
                                      ([2.45, 12.75, 0], [0.12, 0.12, 5]), ([-2.45, 12.75, 0], [0.12, 0.12, 5])]):
        objs.append(box(f"Tower Rail {i + 1}", pos, scale, color=wood, collider=False))
    objs.append(box("Tower Roof", [0, 16.2, -0.6], [5.6, 0.2, 4.4], "textures/world/metal_corrugated.png",
                    tex_scale=[2, 2], collider=False, rot=[-8, 0, 0]))
    for i, (x, z) in enumerate([(-2.3, -2.3), (2.3, -2.3)]):
        objs.append(box(f"Roof Post {i + 1}", [x, 14.2, z], [0.15, 4, 0.15], color=wood, collider=False))
    objs.append(box("Sandbags", [1.7, 12.5, 2.1], [1.2, 0.5, 0.5], color=[0.55, 0.5, 0.38], collider=False, shape="capsule",
                    rot=[0, 0, 90]))
    return objs


def house(name, x, z, w, d, h, wall, roof_color):
    objs = [box(name, [x, h / 2, z], [w, h, d], wall)]
    objs.append(box(name + " Roof", [x, h + 0.15, z], [w + 0.6, 0.3, d + 0.6], color=roof_color, collider=False))
    # Dark windows on the side that faces the tower.
    for k in range(max(1, int(w // 3))):
        wx = x - w / 2 + (k + 0.5) * w / max(1, int(w // 3))
        objs.append(box(f"{name} Window {k + 1}", [wx, h * 0.6, z - d / 2 - 0.03], [0.9, 1.1, 0.05],
                        color=[0.1, 0.12, 0.14], collider=False))
    return objs


def town():
    g = GROUND
    objs = [box("Ground", [0, g - 0.5, 70], [260, 1, 260], "textures/world/grass.png", tex_scale=[40, 40])]
    objs[-1]["components"][1]["fields"]["walkable"] = True
    dirt = "textures/world/dirt.png"
    objs.append(box("Avenue", [0, g + 0.01, 80], [14, 0.02, 110], dirt, tex_scale=[2, 16], collider=False))
    objs.append(box("Market Square", [0, g + 0.015, 70], [62, 0.02, 32], "textures/world/concrete.png", tex_scale=[10, 5],
                    collider=False))
    objs.append(box("Cross Road", [0, g + 0.012, 104], [100, 0.02, 12], dirt, tex_scale=[14, 2], collider=False))
    rng = random.Random(7)
    walls = ["textures/world/plaster.png", "textures/world/brick.png", "textures/world/concrete.png"]
    roofs = [[0.45, 0.2, 0.16], [0.32, 0.3, 0.28], [0.5, 0.36, 0.24]]
    n = 0
    # Houses along the avenue's south part and around the square, set back from the open ground.
    spots = []
    for z in (30, 42):
        spots += [(-16, z), (16, z)]
    for x in (-44, -36, 36, 44):
        spots += [(x, 60), (x, 78)]
    for x in (-40, -26, -12, 12, 26, 40):
        spots.append((x, 120))
    for z in (132, 146):
        spots += [(-16, z), (16, z)]
    for (x, z) in spots:
        n += 1
        w, d, h = rng.uniform(7, 10), rng.uniform(7, 9), rng.uniform(4, 7.5)
        # Between the tower and the square the houses keep to one storey, under the line of
        # sight to the square's flanks.
        if z == 42:
            h = rng.uniform(3.2, 4)
        objs += house(f"House {n}", x, z, w, d, h, rng.choice(walls), rng.choice(roofs))
    # The market: stalls and crates at the square's edges, a well in its middle.
    for i, (x, z) in enumerate([(-27, 58), (27, 58), (-27, 82), (27, 82)]):
        objs.append(box(f"Stall {i + 1}", [x, g + 1.1, z], [3, 0.1, 2], color=[0.7, 0.25, 0.2], collider=False))
        objs.append(box(f"Stall {i + 1} Table", [x, g + 0.45, z], [2.6, 0.9, 1.4], "textures/world/crate_wood.png",
                        tex_scale=[1, 1]))
    for i, (x, z) in enumerate([(-8, 52), (9, 53), (-30, 70), (30, 71), (7, 88)]):
        objs.append(box(f"Crate {i + 1}", [x, g + 0.5, z], [1, 1, 1], "textures/world/crate_wood.png", tex_scale=[1, 1]))
    objs.append(box("Well", [0, g + 0.5, 70], [2.4, 1, 2.4], "textures/world/brick.png", tex_scale=[2, 1], shape="cylinder"))
    # Low garden walls north of the square; the tower sees over them.
    for i, x in enumerate([-34, -20, 20, 34]):
        objs.append(box(f"Garden Wall {i + 1}", [x, g + 0.45, 94], [10, 0.9, 0.4], "textures/world/brick.png", tex_scale=[3, 1]))
    # Trees beyond the town.
    for i in range(14):
        x, z = rng.uniform(-90, 90), rng.uniform(150, 190)
        objs.append(box(f"Tree {i + 1} Trunk", [x, 2, z], [0.5, 4, 0.5], color=[0.35, 0.25, 0.18], shape="cylinder",
                        collider=False))
        objs.append(box(f"Tree {i + 1}", [x, 5.5, z], [4, 4.5, 4], color=[0.22, 0.36, 0.2], shape="sphere", collider=False))
    return objs


# --- enemies ----------------------------------------------------------------------------------

OPEN = [(-26, 24, 56, 84), (-6, 6, 34, 128), (-44, 44, 100, 108)]  # (x0, x1, z0, z1) of open ground


def inside_open(x, z):
    return any(x0 <= x <= x1 and z0 <= z <= z1 for (x0, x1, z0, z1) in OPEN)


def bearing(x, z):
    return math.degrees(math.atan2(x - EYE[0], z - EYE[2]))


def route(rng, taken):
    """Seven waypoints on open ground; the first is where the enemy waits at the start, and no
    two enemies wait one behind the other as the tower sees them (`taken`: their bearings)."""
    while True:
        pts = [(rng.uniform(-24, 22), rng.uniform(57, 83))] if rng.random() < 0.6 else \
              [(rng.uniform(-5, 5), rng.uniform(36, 126))]
        if any(abs(bearing(*pts[0]) - b) < 2.5 for b in taken):
            continue
        ok = True
        for k in range(6):
            for _ in range(60):
                a = rng.uniform(0, 2 * math.pi)
                dist = rng.uniform(5, 14)
                x, z = pts[-1][0] + math.cos(a) * dist, pts[-1][1] + math.sin(a) * dist
                mid = ((x + pts[-1][0]) / 2, (z + pts[-1][1]) / 2)
                if inside_open(x, z) and inside_open(*mid):
                    pts.append((x, z))
                    break
            else:
                ok = False
                break
        if ok:
            taken.append(bearing(*pts[0]))
            return [[round(x, 2), ENEMY_Y, round(z, 2)] for (x, z) in pts]


def enemy(i, pts):
    """One runner of the sniper kit's template, asleep, at its first waypoint facing the tower."""
    p = f"enemy{i + 1}"
    root = {"id": p, "name": f"Enemy {i + 1}", "template": "template:sniper_runner", "active": False,
            "position": pts[0], "rotation": [0, round(math.degrees(math.atan2(-pts[0][0], -pts[0][2])), 1), 0],
            "fields": {
                "EnemyRun_Script1": dict({"targetOne": "#towerAim", "targetTwo": "#towerAim", "moveSpeed": 1.3},
                                         **{f"target{k + 1}": f"#{p}Wp{k + 1}" for k in range(7)}),
                "Status": {"bodyLabl": "#hitsLabel/UiLabel"},
                "Hips/Torso/Head/Hit_Head": {"headLabl": "#headLabel/UiLabel"}}}
    objs = [root]
    for k, wp in enumerate(pts):
        objs.append(obj(f"Enemy {i + 1} Waypoint {k + 1}", id_=f"{p}Wp{k + 1}", position=wp))
    return objs


def enemies():
    rng = random.Random(2027)
    objs, routes, taken = [], [], []
    for i in range(12):
        pts = route(rng, taken)
        routes.append(pts)
        objs += enemy(i, pts)
    return objs, routes


# --- the player -------------------------------------------------------------------------------

def player():
    objs = [obj("Player", id_="player", tag="Player", position=[EYE[0], EYE[1] - 1.6, EYE[2]], components=[
        comp("FirstPersonLook", {"sensitivityX": 4, "sensitivityY": 4, "minimumY": -45, "maximumY": 30, "head": "#cam"})])]
    objs.append(obj("Main Camera", "#player", id_="cam", tag="MainCamera", position=[0, 1.6, 0], rotation=[11, 0, 0], components=[
        comp("Camera", {"fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 400}),
        comp("AudioSource", {"playOnAwake": False}),
        comp("Gun", {"camera": "#cam/Camera", "bulletLbl": "#bulletsLabel/UiLabel", "ZoomInButton": "#zoomIn", "ZoomOutButton": "#zoomOut",
                     "ZoomOuter": "#scope", "rifles": ["#rifle/Rifle"], "bulletCamera": "#bulletCam/BulletCamera",
                     "normalFieldOfView": 60, "zoomFieldOfView": 5}),
    ]))
    objs.append(obj("Sniper Rifle", "#cam", id_="rifle", position=[0.3, -0.3, 0.75], components=[
        comp("Rifle", {"displayName": "Sniper Rifle", "damage": 34, "hitForce": 300, "fireInterval": 1.2,
                       "muzzleSpeed": 600, "gravityScale": 0.25, "bulletLifetime": 2, "swayAmount": 0.04,
                       "swaySpeed": 0.4, "bulletTemplate": "template:sniper_bullet",
                       "shotSound": "sounds/sniper_shot.wav", "reloadSound": "sounds/bolt_reload.wav"})]))
    dark, wood = [0.12, 0.12, 0.12], [0.36, 0.25, 0.15]
    for name, shape, pos, scale, color, rot in [
            ("Rifle Stock", "box", [0, -0.03, -0.22], [0.06, 0.1, 0.34], wood, None),
            ("Rifle Body", "box", [0, 0, 0.1], [0.06, 0.08, 0.4], dark, None),
            ("Rifle Scope", "cylinder", [0, 0.07, 0.08], [0.05, 0.16, 0.05], dark, [90, 0, 0]),
            ("Rifle Barrel", "cylinder", [0, 0.01, 0.5], [0.025, 0.3, 0.025], dark, [90, 0, 0])]:
        o = obj(name, "#rifle", [comp("MeshRenderer", {"mesh": shape, "material": {"color": color}})], position=pos,
                scale=scale)
        if rot:
            o["rotation"] = rot
        objs.append(o)
    objs.append(obj("Bullet Camera", id_="bulletCam", position=EYE, components=[
        comp("Camera", {"fieldOfView": 40, "nearClipPlane": 0.05, "farClipPlane": 400}),
        comp("BulletCamera", {"presetIndex": -1, "holdTime": 1.0, "minDistance": 25, "presets": [
            {"name": "Behind", "distance": 1.6, "height": 0.3, "side": 0, "orbit": 0, "timeScale": 0.12, "fieldOfView": 40},
            {"name": "Side", "distance": 1.4, "height": 0.1, "side": 90, "orbit": 20, "timeScale": 0.1, "fieldOfView": 45},
            {"name": "Orbit", "distance": 2.0, "height": 0.4, "side": 30, "orbit": 60, "timeScale": 0.08, "fieldOfView": 50}]}),
    ]))
    objs.append(obj("Tower Aim", id_="towerAim", position=TOWER_AIM))
    return objs


# --- HUD and panels ---------------------------------------------------------------------------

def rect(anchor, offset, size):
    return comp("UiRect", {"anchor": anchor, "offset": offset, "size": size})


def label(name, parent, anchor, offset, size, text, font, color=TEXT, align=None, id_=None):
    f = {"text": text, "fontSize": font, "color": color}
    if align:
        f["alignment"] = align
    return obj(name, parent, [rect(anchor, offset, size), comp("UiLabel", f)], id_=id_)


def call(target, op):
    return {"target": target, "operation": op}


def plate_button(name, parent, anchor, offset, size, text, calls, font=30):
    return obj(name, parent, [rect(anchor, offset, size),
                              comp("UiButton", {"normal": "textures/menu/button.png",
                                                "pressed": "textures/menu/button_pressed.png",
                                                "text": text, "fontSize": font, "textColor": TEXT, "onClick": calls})])


def image_button(name, parent, anchor, offset, size, normal, calls, pressed=None, id_=None, active=None, pad_focus=True):
    f = {"normal": normal, "onClick": calls}
    if not pad_focus:
        f["padFocus"] = False  # a control of the play: the pad has its own buttons for it
    if pressed:
        f["pressed"] = pressed
    else:
        f["pressedColor"] = [0.75, 0.75, 0.75, 1]
    return obj(name, parent, [rect(anchor, offset, size), comp("UiButton", f)], id_=id_, active=active)


def counter(name, id_, x, texture, text):
    plate = obj(name, "#hud", [rect("UpperCenter", [x, 18], [200, 75]), comp("UiImage", {"texture": texture})])
    return [plate, obj(name + " Value", "#hud", [rect("UpperCenter", [x + 28, 18], [110, 75]),
                                                 comp("UiLabel", {"text": text, "fontSize": 36, "color": TEXT})],
                       id_=id_)]


def hud():
    objs = [obj("HUD Canvas", components=[rect("MiddleCenter", [0, 0], [0, 0])], id_="canvas")]
    objs.append(obj("HudPanel", "#canvas", [rect("MiddleCenter", [0, 0], [0, 0]), comp("UiPanel")], id_="hud"))
    # The scope's view covers the screen under the HUD's buttons while zoomed.
    objs.append(obj("ZoomOuter", "#hud", [rect("MiddleCenter", [0, 0], [0, 0]),
                                          comp("UiImage", {"texture": "textures/hud/scope_overlay.png"})],
                    id_="scope", active=False))
    objs.append(obj("Crosshair", "#hud", [rect("MiddleCenter", [0, 0], [56, 56]),
                                          comp("UiImage", {"texture": "textures/hud/crosshair.png"})]))
    objs.append(obj("Mission Plate", "#hud", [rect("UpperLeft", [20, 18], [330, 58]),
                                              comp("UiImage", {"color": [0.05, 0.07, 0.06, 0.7]})],
                    id_="missionPlate"))
    # The text lies on the plate, so the two move together in the player's layout.
    objs.append(label("MissionText", "#missionPlate", "UpperLeft", [14, 0], [316, 58], "", 26, AMBER, "MiddleLeft", id_="missionText"))
    objs += counter("Clock", "timeLabel", -210, "textures/hud/counter_time.png", "0")
    objs += counter("Bullets", "bulletsLabel", 0, "textures/hud/counter_bullets.png", "0")
    objs += counter("Headshots", "headLabel", 210, "textures/hud/counter_headshots.png", "00")
    # The hits of the runner hit last, under the headshots.
    objs.append(label("Hits Caption", "#hud", "UpperCenter", [180, 96], [80, 28], "HITS", 18, SOFT, "MiddleRight"))
    objs.append(label("Hits", "#hud", "UpperCenter", [250, 96], [60, 28], "00", 20, SOFT, "MiddleLeft", id_="hitsLabel"))
    objs.append(image_button("Pause Button", "#hud", "UpperRight", [-20, 14], [84, 84], "textures/hud/pause_button.png",
                             [call("#ctrl", "PauseButton")], id_="pauseButton", pad_focus=False))
    objs.append(image_button("Fire Button", "#hud", "LowerRight", [-40, -36], [180, 180], "textures/hud/sniper_fire.png",
                             [call("#cam", "Fire")], pressed="textures/hud/sniper_fire_pressed.png", id_="fireButton", pad_focus=False))
    objs.append(image_button("ZoomInButton", "#hud", "LowerRight", [-240, -40], [130, 130], "textures/hud/zoom_in.png",
                             [call("#cam", "ZoomIn")], id_="zoomIn", pad_focus=False))
    objs.append(image_button("ZoomOutButton", "#hud", "LowerRight", [-240, -40], [130, 130], "textures/hud/zoom_out.png",
                             [call("#cam", "ZoomOut")], id_="zoomOut", active=False, pad_focus=False))
    # The player's layout (left hand, HUD size) moves the buttons and the mission plate; the counters stay put.
    objs.append(obj("HUD Layout", "#hud", [comp("HudPlayerLayout", {
        "controls": ["#pauseButton", "#fireButton", "#zoomIn", "#zoomOut", "#missionPlate"]})]))

    def panel(name, id_, texture):
        return obj(name, "#canvas", [rect("MiddleCenter", [0, 20], [512, 384]), comp("UiPanel", {"background": texture})],
                   id_=id_, active=False)

    objs.append(panel("PausePanel", "pause", "textures/menu/panel_pause.png"))
    for k, (text, op) in enumerate([("RESUME", "ResumeButton"), ("RETRY", "RetryButton"), ("MENU", "MainMenuButton")]):
        objs.append(plate_button(f"Pause {text.title()} Button", "#pause", "UpperCenter", [0, 112 + k * 84], [300, 72], text,
                                 [call("#ctrl", op)]))
    objs.append(panel("WinPanel", "win", "textures/menu/panel_mission_complete.png"))
    objs.append(label("Win Text", "#win", "UpperCenter", [0, 110], [440, 56], "任务完成!", 36, AMBER))
    objs.append(plate_button("Next Mission Button", "#win", "UpperCenter", [0, 176], [300, 72], "NEXT MISSION",
                             [call("#ctrl", "NextMission")]))
    objs.append(plate_button("Win Retry Button", "#win", "UpperCenter", [-100, 262], [180, 64], "RETRY",
                             [call("#ctrl", "RetryButton")], font=26))
    objs.append(plate_button("Win Menu Button", "#win", "UpperCenter", [100, 262], [180, 64], "MENU",
                             [call("#ctrl", "MainMenuButton")], font=26))
    objs.append(panel("LosePanel", "lose", "textures/menu/panel_lose.png"))
    objs.append(label("LoseText", "#lose", "UpperCenter", [0, 108], [440, 56], "", 36, [0.98, 0.55, 0.45, 1], id_="loseText"))
    objs.append(plate_button("Revive Button", "#lose", "UpperCenter", [0, 170], [340, 72], "WATCH VIDEO: REVIVE",
                             [call("#ctrl", "reviveButton")], font=26))
    objs.append(label("Revive Hint", "#lose", "UpperCenter", [0, 240], [440, 28], "+30 s or +3 rounds, the mission goes on",
                      18, SOFT))
    objs.append(plate_button("Lose Retry Button", "#lose", "UpperCenter", [-100, 276], [180, 64], "RETRY",
                             [call("#ctrl", "RetryButton")], font=26))
    objs.append(plate_button("Lose Menu Button", "#lose", "UpperCenter", [100, 276], [180, 64], "MENU",
                             [call("#ctrl", "MainMenuButton")], font=26))
    return objs


def scene():
    objs = [obj("Sun", components=[comp("Light", {"color": [1, 0.93, 0.82], "intensity": 1.0})], rotation=[42, -30, 0])]
    en, routes = enemies()
    lists = [[f"#enemy{i + 1}" for i in ml] for ml in MISSION_LISTS]
    objs.append(obj("HudController", id_="ctrl", components=[comp("HudController", dict({
        "pausePannel": "#pause", "hudPannel": "#hud", "time": 60, "timeLbl": "#timeLabel/UiLabel",
        "MissionTaret": "#missionText/UiLabel", "gameWinpannel": "#win", "gameLosepannel": "#lose",
        "loseText": "#loseText/UiLabel"}, **{f"Mission{k + 1}Enemies": lists[k] for k in range(5)}))]))
    objs.append(obj("Mission Music", components=[comp("AudioSource", {"playOnAwake": False}),
                                                 comp("MainHudSound", {"BgSound": "sounds/mission_music.ogg"})]))
    objs.append(obj("UI Sound", components=[comp("AudioSource", {"playOnAwake": False}),
                                            comp("ClickSound", {"clip": "sounds/ui_click.wav"})]))
    objs.append({"id": "bridge", "name": "AdController", "template": "template:ad_controller"})
    objs += player()
    objs += tower()
    objs += town()
    objs += en
    objs += hud()
    doc = {"name": "Hud",
           "settings": {"ambientLight": [0.45, 0.45, 0.5], "fog": {"color": [0.74, 0.76, 0.8], "start": 90, "end": 260},
                        "sky": {"top": [0.36, 0.52, 0.76], "horizon": [0.82, 0.84, 0.86]}},
           "objects": objs}
    return doc, routes


# --- the play-through test -------------------------------------------------------------------

SCREEN = (1280, 720)
# Touch points (pixels from the bottom left) of the HUD's buttons at 1280 x 720.
ZOOM_AT = (975, 105)
FIRE_AT = (1150, 126)
LOOK_FROM = (640, 420)
HEAD_ABOVE_ROOT = 1.73  # the head collider's centre over an upright runner's root
START_PITCH = -11       # the camera looks down this far when the mission starts


def degrees_per_pixel(fov=60, sensitivity=4):
    # The look turns 25 degrees per screen height of drag at sensitivity 1, scaled by the view.
    return 25.0 / SCREEN[1] * sensitivity * fov / 60.0


def tap(x, y, hold=1):
    return [{"touch": {"phase": "began", "x": x, "y": y}}, {"frames": hold},
            {"touch": {"phase": "ended", "x": x, "y": y}}, {"frames": 1}]


def playthrough(routes):
    """Mission 1 from the sniper menu, by touch alone: open the map, pick the first mission,
    then for three of the enemies waiting at their first waypoint: drag the view onto the
    head, scope in, fire, wait for the round (and the bullet camera), scope out."""
    steps = [{"setting": {"key": "Mission", "int": 1}}, {"load": "Main"}, {"frames": 2}]
    steps += tap(640, 350)  # PLAY
    steps += tap(288, 320)  # the first mission's card
    steps += [{"until": {"query": "scene.name", "equals": "Hud", "seconds": 1.5}}, {"frames": 1},
              {"expect": {"query": "HudController.MissionTarget", "equals": 3}}]
    yaw, pitch = 0.0, START_PITCH
    k = degrees_per_pixel()
    for n, enemy in enumerate(MISSION_LISTS[0][:3]):
        x, y, z = routes[enemy][0]
        dx, dy, dz = x - EYE[0], y + HEAD_ABOVE_ROOT - EYE[1], z - EYE[2]
        want_yaw = math.degrees(math.atan2(dx, dz))
        want_pitch = math.degrees(math.atan2(dy, math.hypot(dx, dz)))
        px, py = (want_yaw - yaw) / k, (want_pitch - pitch) / k
        yaw, pitch = want_yaw, want_pitch
        steps += [{"touch": {"phase": "began", "x": LOOK_FROM[0], "y": LOOK_FROM[1]}}, {"frames": 1},
                  {"touch": {"phase": "moved", "x": round(LOOK_FROM[0] + px, 3), "y": round(LOOK_FROM[1] + py, 3)}},
                  {"frames": 1},
                  {"touch": {"phase": "ended", "x": round(LOOK_FROM[0] + px, 3), "y": round(LOOK_FROM[1] + py, 3)}},
                  {"frames": 1}]
        steps += tap(*ZOOM_AT)
        steps += [{"expect": {"query": "object:ZoomOuter.active", "equals": True}}]
        steps += tap(*FIRE_AT)
        steps += [{"until": {"query": "HudController.TotalHeadShots", "equals": n + 1, "seconds": 4,
                             "message": f"the round at enemy {enemy + 1}'s head"}},
                  {"until": {"query": "object:Bullet Camera/BulletCamera.following", "equals": False, "seconds": 4}}]
        steps += tap(*ZOOM_AT)
        steps += [{"seconds": 1.25}]
    steps += [{"frames": 2},
              {"expect": {"query": "HudController.gameWinBool", "equals": True}},
              {"expect": {"query": "object:WinPanel.active", "equals": True}},
              {"expect": {"query": "object:HudPanel.active", "equals": False}},
              {"expect": {"query": "Gun.totalBullets", "equals": 7}},
              {"seconds": 1},
              {"expect": {"query": "host:ShowInterAD", "count": 1, "message": "one interstitial for the win"}}]
    steps += tap(640, 320)  # NEXT MISSION
    steps += [{"frames": 1},
              {"expect": {"query": "scene.name", "equals": "Hud"}},
              {"expect": {"query": "MainMenuController.missionNo", "equals": 2}},
              {"expect": {"query": "settings:Mission", "equals": 2, "message": "the next mission is open"}},
              {"expect": {"query": "HudController.MissionTarget", "equals": 4}},
              {"expect": {"query": "Gun.totalBullets", "equals": 9}},
              {"expect": {"query": "HudController.gameWinBool", "equals": False}},
              {"expect": {"query": "object:HudPanel.active", "equals": True}},
              {"expect": {"query": "log:MissingReference", "count": 0}}]
    return {"description": "A play-through by touch alone: from the sniper menu the player opens the map and picks "
                           "mission 1, then three times drags the view onto a waiting enemy's head, scopes in, fires "
                           "and scopes out again. Three headshots with three rounds win the mission and bring up "
                           "the win panel with one interstitial; NEXT MISSION opens and starts mission 2. Written by content/tools/levels/make_hud.py from the enemies' routes.",
            "scene": "Main", "size": list(SCREEN), "dt": 0.02, "seed": 1, "steps": steps}


def aim_drag(yaw, pitch, target):
    """The drag (pixels) that turns the open view from (yaw, pitch) onto a point, and the new look."""
    x, y, z = target
    dx, dy, dz = x - EYE[0], y - EYE[1], z - EYE[2]
    want_yaw = math.degrees(math.atan2(dx, dz))
    want_pitch = math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    k = degrees_per_pixel()
    return (want_yaw - yaw) / k, (want_pitch - pitch) / k, want_yaw, want_pitch


def drag(px, py):
    x, y = round(LOOK_FROM[0] + px, 3), round(LOOK_FROM[1] + py, 3)
    return [{"touch": {"phase": "began", "x": LOOK_FROM[0], "y": LOOK_FROM[1]}}, {"frames": 1},
            {"touch": {"phase": "moved", "x": x, "y": y}}, {"frames": 1},
            {"touch": {"phase": "ended", "x": x, "y": y}}, {"frames": 1}]


def last_round(routes):
    """Mission 1 with seven rounds spent on the sky first, so the third headshot is made with the
    last round: the count is 0 while that round flies, and where it lands decides a win."""
    targets = MISSION_LISTS[0][:3]
    steps = [{"call": {"object": "Mission Controller", "operation": "Mission1"}}, {"load": "Hud"}, {"frames": 1}]
    # The three targets are held at their first waypoints: every waypoint of theirs is put there.
    for e in targets:
        for k in range(2, 8):
            steps.append({"place": {"object": f"Enemy {e + 1} Waypoint {k}", "from": f"Enemy {e + 1} Waypoint 1",
                                    "position": [0, 0, 0]}})
    yaw, pitch = 0.0, START_PITCH
    px, py, yaw, pitch = aim_drag(yaw, pitch, [0, EYE[1] + 28, 60])  # 25 degrees up, inside the look's limit
    steps += drag(px, py)
    for _ in range(7):
        steps += tap(*FIRE_AT) + [{"seconds": 1.25}]
    steps += [{"expect": {"query": "Gun.totalBullets", "equals": 3}}]
    for n, e in enumerate(targets):
        x, y, z = routes[e][0]
        px, py, yaw, pitch = aim_drag(yaw, pitch, [x, y + HEAD_ABOVE_ROOT, z])
        steps += drag(px, py) + tap(*FIRE_AT)
        if n == 2:
            steps += [{"expect": {"query": "Gun.totalBullets", "equals": 0}},
                      {"expect": {"query": "HudController.gameOverBool", "equals": False,
                                  "message": "the last round is on its way"}}]
        steps += [{"until": {"query": "HudController.TotalHeadShots", "equals": n + 1, "seconds": 4}},
                  {"until": {"query": "object:Bullet Camera/BulletCamera.following", "equals": False, "seconds": 4}},
                  {"seconds": 1.25}]
    steps += [{"expect": {"query": "HudController.gameWinBool", "equals": True}},
              {"expect": {"query": "HudController.gameOverBool", "equals": False, "message": "a win, not a loss for want of rounds"}},
              {"expect": {"query": "object:WinPanel.active", "equals": True}},
              {"expect": {"query": "object:LosePanel.active", "equals": False}},
              {"expect": {"query": "log:MissingReference", "count": 0}}]
    return {"description": "Mission 1 with seven rounds fired into the sky, then three headshots with the last three: "
                           "the bullet count is 0 while the last round flies, the mission waits for it, and its "
                           "headshot wins. Written by content/tools/levels/make_hud.py from the enemies' routes.",
            "scene": "Main", "size": list(SCREEN), "dt": 0.02, "seed": 1, "steps": steps}


def missions_winnable(routes):
    """Missions 2 to 5, each won from the tower with its own rounds in its own time: the enemies
    of the mission are held at their first waypoints (every waypoint of theirs put there), and
    the rifle takes the heads of as many of them as the target asks, nearest first."""
    steps = []
    targets = [4, 5, 6, 7]
    for m in range(2, 6):
        steps += [{"load": "Main"}, {"call": {"object": "Mission Controller", "operation": f"Mission{m}"}}, {"load": "Hud"},
                  {"frames": 1},
                  {"expect": {"query": "HudController.MissionTarget", "equals": targets[m - 2]}}]
        woken = MISSION_LISTS[m - 1]
        for e in woken:
            for k in range(2, 8):
                steps.append({"place": {"object": f"Enemy {e + 1} Waypoint {k}", "from": f"Enemy {e + 1} Waypoint 1",
                                        "position": [0, 0, 0]}})
        order = sorted(woken, key=lambda e: math.hypot(routes[e][0][0], routes[e][0][2]))[:targets[m - 2]]
        yaw, pitch = 0.0, START_PITCH
        for n, e in enumerate(order):
            x, y, z = routes[e][0]
            px, py, yaw, pitch = aim_drag(yaw, pitch, [x, y + HEAD_ABOVE_ROOT, z])
            steps += drag(px, py) + tap(*FIRE_AT)
            steps += [{"until": {"query": "HudController.TotalHeadShots", "equals": n + 1, "seconds": 4,
                                 "message": f"mission {m}: the head of enemy {e + 1}"}},
                      {"until": {"query": "object:Bullet Camera/BulletCamera.following", "equals": False, "seconds": 4}},
                      {"seconds": 1.25}]
        steps += [{"expect": {"query": "HudController.gameWinBool", "equals": True, "message": f"mission {m} won"}},
                  {"expect": {"query": "object:HudController/HudController.time", "greaterThan": 0}}]
    steps += [{"expect": {"query": "log:MissingReference", "count": 0}}]
    return {"description": "Missions 2 to 5 can be won from the tower: with each mission's enemies held where they "
                           "wait at the start, the rifle takes as many heads as the mission asks, nearest first, "
                           "within its rounds and its time. Written by content/tools/levels/make_hud.py from the "
                           "enemies' routes.",
            "scene": "Main", "size": list(SCREEN), "dt": 0.02, "seed": 1, "steps": steps}


def write_steps(path, doc):
    with open(path, "w") as f:
        f.write("{\n  \"description\": " + json.dumps(doc["description"], ensure_ascii=False) + ",\n")
        f.write(f'  "scene": "{doc["scene"]}", "size": {json.dumps(doc["size"])}, "dt": {doc["dt"]}, "seed": {doc["seed"]},\n')
        f.write('  "steps": [\n' + ",\n".join("    " + json.dumps(st, ensure_ascii=False) for st in doc["steps"]) + "\n  ]\n}\n")


def write(rel, doc):
    path = os.path.join(CONTENT, rel)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    doc, routes = scene()
    write("scenes/Hud.json", doc)
    tests = os.path.join(CONTENT, "..", "tests", "scenarios")
    write_steps(os.path.join(tests, "hud_playthrough.json"), playthrough(routes))
    write_steps(os.path.join(tests, "hud_last_round.json"), last_round(routes))
    write_steps(os.path.join(tests, "hud_missions_winnable.json"), missions_winnable(routes))


if __name__ == "__main__":
    main()
