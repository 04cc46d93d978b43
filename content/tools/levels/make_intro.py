#!/usr/bin/env python3
"""Writes the intro scene "Intro" (content/scenes/Intro.json). Run from anywhere:

    python3 content/tools/levels/make_intro.py

A rifleman walks a staged route through a camp over the nav mesh while the camera follows him:
he looks round at the start, raises his rifle on the track, fires, and the world slows down as
he runs on to crouch and fire again, then speeds back up to normal for the end of the walk.
REPLAY plays it again (`IntroAI.LoadAgain`); the back button or the back key goes to the squad
menu at any moment. The files are generated; edit this script, not them.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_test as mt  # noqa: E402

comp, box = mt.comp, mt.box

# The route, in the walker's order of choices. The first choice is point 0 again, where he
# stands, so his first two clips play on the spot.
POINTS = [[0, 0, 0], [0, 0, 8], [6, 0, 14], [6, 0, 24], [0, 0, 30], [-4, 0, 34]]
# Step by step: the clip at the point reached and the pause there (seconds of game time). At
# step 2 the agent stops and the clip plays once; while the step counter is 4 time eases toward
# a fifth of normal speed, while it is 5 back toward normal.
STEPS = [("Idle_rest", 1.5), ("Idle_look", 1.5), ("Fire_ready", 1.2), ("Fire_standing", 1.5),
         ("Fire_squat", 2.5), ("Idle_look", 3.0), ("Idle_rest", 600)]


def walker():
    """The rifleman's figure and clips as his template has them, driven by the intro walker
    instead of the combat scripts."""
    with open(os.path.join(mt.CONTENT, "templates", "rifleman_static.json")) as f:
        figure = json.load(f)["objects"]
    keep = {"ClipPlayer", "MeshRenderer", "Billboard"}
    ids = {o["id"]: ("w" if i == 0 else "w" + o["id"]) for i, o in enumerate(figure)}
    objs = []
    for o in figure:
        o = dict(o)
        o["id"] = ids[o["id"]]
        if "parent" in o:
            o["parent"] = "#" + ids[o["parent"][1:]]
        o["components"] = [c for c in o.get("components", []) if c["type"] in keep]
        objs.append(o)
    root = objs[0]
    root.pop("tag", None)
    root.update({"name": "Walker", "position": POINTS[0], "rotation": [0, 0, 0]})
    root["components"] += [
        comp("NavAgent", {"speed": 5, "angularSpeed": 360, "acceleration": 10}),
        comp("IntroAI", {
            "AllDestinations": ["#p%d" % i for i in range(len(POINTS))],
            "navAgent": "#w",
            "StaticAnimations": [c for c, _ in STEPS],
            "runAnim": "Run",
            "patrolspeed": 5,
            "delayTime": [d for _, d in STEPS],
        }),
    ]
    return objs


def camp():
    conc, crate = "textures/world/concrete.png", "textures/world/crate_wood.png"
    plaster, metal = "textures/world/plaster.png", "textures/world/metal_corrugated.png"
    o = [box("Ground", [0, -0.5, 16], [70, 1, 70], texture="textures/world/grass.png", tex_scale=[18, 18],
             tag="Building", walkable=True),
         box("Track", [1, 0.005, 16], [5, 0.01, 40], texture="textures/world/dirt.png", tex_scale=[1.5, 10],
             collider=False)]
    o.append(box("Hut West", [-8, 2, 12], [6, 4, 8], texture=plaster, tex_scale=[3, 2], tag="Building"))
    o.append(box("Hut West Roof", [-8, 4.15, 12], [6.8, 0.3, 8.8], texture=conc, tex_scale=[3, 4], tag="Concrete"))
    o.append(box("Hut East", [13, 2, 20], [6, 4, 10], texture=plaster, tex_scale=[3, 2], tag="Building"))
    o.append(box("Hut East Roof", [13, 4.15, 20], [6.8, 0.3, 10.8], texture=conc, tex_scale=[3, 4], tag="Concrete"))
    o.append(box("Shed", [-9, 1.6, 30], [6, 3.2, 5], texture=metal, tex_scale=[3, 2], tag="Metal",
                 color=[0.7, 0.72, 0.7]))
    for i, (x, y, z, r) in enumerate(((3, 0.5, 4, 10), (3.9, 0.5, 4.6, -5), (3.4, 1.5, 4.3, 30), (9, 0.6, 27, 15))):
        o.append(box("Crate %d" % (i + 1), [x, y, z], [1, 1, 1], texture=crate, tex_scale=[1, 1], tag="Building",
                     rot=[0, r, 0]))
    for i, (x, z) in enumerate(((3.2, 20), (4.6, 20), (-2.5, 26))):
        o.append(box("Sandbags %d" % (i + 1), [x, 0.4, z], [1.4, 0.8, 0.8], color=[0.58, 0.52, 0.38], tag="Building",
                     texture="textures/world/dirt.png", tex_scale=[1, 1]))
    o.append(box("North Wall", [0, 1.5, 45], [70, 3, 0.6], texture="textures/world/brick.png", tex_scale=[18, 1.5],
                 tag="Building"))
    return o


def buttons():
    def rect(anchor, offset, size):
        return comp("UiRect", {"anchor": anchor, "offset": offset, "size": size})
    return [
        {"id": "back", "name": "Back Button",
         "components": [rect("UpperLeft", [24, 24], [96, 96]),
                        comp("UiButton", {"normal": "textures/menu/icon_back.png",
                                          "onClick": [{"target": "#back", "operation": "Open"}]}),
                        comp("SceneLink", {"scene": "SquadMenu", "backKey": True})]},
        {"id": "replay", "name": "Replay Button",
         "components": [rect("UpperRight", [-24, 24], [240, 84]),
                        comp("UiButton", {"normal": "textures/menu/button.png",
                                          "pressed": "textures/menu/button_pressed.png",
                                          "text": "REPLAY", "fontSize": 30, "textColor": [0.93, 0.95, 0.86, 1],
                                          "onClick": [{"target": "#w", "operation": "LoadAgain"}]})]},
    ]


def scene():
    objs = [
        {"id": "sun", "name": "Sun", "rotation": [40, -30, 0],
         "components": [comp("Light", {"color": [1, 0.9, 0.78], "intensity": 1.1})]},
        {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [2, 3.5, -7],
         "components": [comp("Camera", {"fieldOfView": 50, "nearClipPlane": 0.2, "farClipPlane": 300}),
                        comp("SmoothFollow", {"target": "#w", "distance": -7, "height": 2.2,
                                              "heightDamping": 2, "rotationDamping": 1.2})]},
    ]
    objs += [{"id": "p%d" % i, "name": "Route Point %d" % i, "position": p} for i, p in enumerate(POINTS)]
    objs += walker()
    objs += camp()
    objs += buttons()
    return {
        "name": "Intro",
        "settings": {"ambientLight": [0.45, 0.42, 0.42],
                     "fog": {"color": [0.78, 0.72, 0.64], "start": 35, "end": 140},
                     "sky": {"top": [0.36, 0.48, 0.68], "horizon": [0.9, 0.8, 0.66]}},
        "objects": objs,
    }


def main():
    mt.write("scenes/Intro.json", scene())


if __name__ == "__main__":
    main()
