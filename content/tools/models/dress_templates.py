#!/usr/bin/env python3
"""Dresses the hand-made templates in their modelled meshes: the enemy riflemen
(rifleman_static, _squat, _patrol), the searchlight guard and his lamp, and the turret. Each
bone or moving part draws its model itself, made by figure_models from the sketch in
sketches.json. Everything else in the templates (bones, colliders, scripts, the
muzzle flashes, the lamp's glass and beam) is left as it is. Run from anywhere:

    python3 content/tools/models/dress_templates.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import figure_models  # noqa: E402

# template -> (atlas kind of the rifleman's bones, atlas kind of the machine's parts)
TEMPLATES = {
    "rifleman_static": ("rifleman_khaki", None),
    "rifleman_patrol": ("rifleman_khaki", None),
    "rifleman_squat": ("rifleman_grey", None),
    "searchlight": ("rifleman_grey", "searchlight"),
    "turret": (None, "turret"),
}
RIFLEMAN_BONES = {"Hips", "Spine", "Neck", "ShoulderR", "ShoulderL", "ElbowR", "ElbowL", "LegR", "LegL", "KneeR",
                  "KneeL", "Rifle"}
PRIMITIVES = {"box", "sphere", "capsule", "cylinder"}
SKETCH = os.path.join(HERE, "sketches.json")


def sketch_from(doc):
    """The primitive parts of a template that get modelled, by the node they hang under:
    [[node id, node name, [part, ...]], ...]. Unlit or see-through parts (a lamp's glass, its
    beam) and parts of no known role stay as they are."""
    names = {o.get("id"): o["name"] for o in doc["objects"] if o.get("id")}
    nodes = []
    for o in doc["objects"]:
        mr = [c for c in o.get("components", []) if c["type"] == "MeshRenderer"]
        if not mr or mr[0]["fields"].get("mesh") not in PRIMITIVES or not o.get("parent"):
            continue
        mat = mr[0]["fields"].get("material", {})
        if mat.get("unlit") or mat.get("transparent") or figure_models.role_of(o["name"], None) is None:
            continue
        node = o["parent"][1:]
        found = [n for n in nodes if n[0] == node]
        if not found:
            found = [[node, names[node], []]]
            nodes.append(found[0])
        found[0][2].append({"name": o["name"], "shape": mr[0]["fields"]["mesh"], "position": o.get("position", [0, 0, 0]),
                            "rotation": o.get("rotation", [0, 0, 0]), "scale": o.get("scale", [1, 1, 1]),
                            "material": {"color": mat.get("color", [1, 1, 1]), "texture": mat.get("texture")}})
    return nodes


def main():
    sketches = json.load(open(SKETCH)) if os.path.exists(SKETCH) else {}
    for name, (figure_kind, machine_kind) in TEMPLATES.items():
        path = os.path.join(figure_models.CONTENT, "templates", name + ".json")
        doc = json.load(open(path))
        if name not in sketches:
            sketches[name] = sketch_from(doc)
        nodes = sketches[name]
        part_names = {p["name"] for n in nodes for p in n[2]}
        kept = [o for o in doc["objects"] if not (
            o["name"] in part_names and any(c["type"] == "MeshRenderer" for c in o.get("components", [])))]
        bones = [tuple(n) for n in nodes if n[1] in RIFLEMAN_BONES]
        machine = [tuple(n) for n in nodes if n[1] not in RIFLEMAN_BONES]
        renderers = []
        if bones:
            renderers += figure_models.figure_renderers(bones, "rifleman", figure_kind)
        if machine:
            renderers += figure_models.figure_renderers(machine, name, machine_kind)
        doc["objects"] = figure_models.dress_bones(kept, renderers)
        with open(path, "w") as f:
            json.dump(doc, f, indent=1)
        print("wrote", path)
    with open(SKETCH, "w") as f:
        json.dump(sketches, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
