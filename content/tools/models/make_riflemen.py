#!/usr/bin/env python3
"""Dresses the enemy riflemen's templates (content/templates/rifleman_static, _squat, _patrol)
in their modelled meshes: under each bone, the one "<Bone>Model" object that draws it, made by
figure_models from the sketch in rifleman_parts.json. Everything else in the templates (bones,
colliders, scripts, the muzzle flash) is left as it is. Run from anywhere:

    python3 content/tools/models/make_riflemen.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import figure_models  # noqa: E402

TEMPLATES = {"rifleman_static": "rifleman_khaki", "rifleman_patrol": "rifleman_khaki", "rifleman_squat": "rifleman_grey"}
PRIMITIVES = {"box", "sphere", "capsule", "cylinder"}
SKETCH = os.path.join(HERE, "rifleman_parts.json")


def sketch_from(doc):
    """The primitive parts of a template, by bone: [[bone id, bone name, [part, ...]], ...]."""
    names = {o.get("id"): o["name"] for o in doc["objects"] if o.get("id")}
    bones = []
    for o in doc["objects"]:
        mr = [c for c in o.get("components", []) if c["type"] == "MeshRenderer"]
        if not mr or mr[0]["fields"].get("mesh") not in PRIMITIVES:
            continue
        bone = o["parent"][1:]
        if not bones or bones[-1][0] != bone:
            bones.append([bone, names[bone], []])
        mat = mr[0]["fields"].get("material", {})
        bones[-1][2].append({"name": o["name"], "shape": mr[0]["fields"]["mesh"], "position": o.get("position", [0, 0, 0]),
                             "rotation": o.get("rotation", [0, 0, 0]), "scale": o.get("scale", [1, 1, 1]),
                             "material": {"color": mat.get("color", [1, 1, 1]), "texture": mat.get("texture")}})
    return bones


def main():
    sketches = json.load(open(SKETCH)) if os.path.exists(SKETCH) else {}
    for name, kind in TEMPLATES.items():
        path = os.path.join(figure_models.CONTENT, "templates", name + ".json")
        doc = json.load(open(path))
        if kind not in sketches:
            sketches[kind] = sketch_from(doc)
        bones = sketches[kind]
        model_names = {b[1] + "Model" for b in bones}
        part_names = {p["name"] for b in bones for p in b[2]}
        kept = [o for o in doc["objects"] if o["name"] not in model_names and not (
            o["name"] in part_names and any(c["type"] == "MeshRenderer" for c in o.get("components", [])))]
        models = figure_models.figure_objects([tuple(b) for b in bones], "rifleman", kind)
        by_bone = {m["parent"][1:]: m for m in models}
        out = []
        for o in kept:
            out.append(o)
            if o.get("id") in by_bone:
                out.append(by_bone[o["id"]])
        doc["objects"] = out
        with open(path, "w") as f:
            json.dump(doc, f, indent=1)
        print("wrote", path)
    with open(SKETCH, "w") as f:
        json.dump(sketches, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
