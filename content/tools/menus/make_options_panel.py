#!/usr/bin/env python3
"""Writes content/templates/player_options_panel.json: the player's options panel that both
menus copy under their canvas. Rows of label, control and value on the left, the live HUD
preview, reset and back on the right. Reference pixels of a 1280 x 720 screen."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "templates", "player_options_panel.json")

LABEL = [0.85, 0.92, 0.8, 1]
VALUE = [0.98, 0.86, 0.45, 1]


def rect(anchor, offset, size):
    return {"type": "UiRect", "fields": {"anchor": anchor, "offset": list(offset), "size": list(size)}}


def label(oid, name, offset, size, text, color, font=26, align="MiddleLeft"):
    o = {"name": name, "parent": "#panel",
         "components": [rect("UpperLeft", offset, size),
                        {"type": "UiLabel", "fields": {"text": text, "fontSize": font, "color": color,
                                                       "alignment": align}}]}
    if oid:
        o["id"] = oid
    return o


def button(name, offset, size, op, text="", font=22):
    f = {"normal": "textures/menu/button.png", "pressed": "textures/menu/button_pressed.png",
         "onClick": [{"target": "#panel", "operation": op}]}
    if text:
        f.update({"text": text, "fontSize": font})
    return {"name": name, "parent": "#panel", "components": [rect("UpperLeft", offset, size),
                                                             {"type": "UiButton", "fields": f}]}


def slider(oid, name, offset, op):
    return {"id": oid, "name": name, "parent": "#panel",
            "components": [rect("UpperLeft", offset, (250, 28)),
                           {"type": "UiSlider", "fields": {
                               "value": 0.5, "backgroundColor": [0.1, 0.12, 0.1, 0.85],
                               "fillColor": [0.45, 0.75, 0.3, 1], "thumbColor": [1, 1, 1, 1],
                               "onChange": [{"target": "#panel", "operation": op}]}}]}


# label, kind, slider or value id, operation
ROWS = [
    ("LAYOUT", "toggle", "leftHanded", "ToggleLeftHanded"),
    ("HUD SIZE", "slider", "hudScale", "HudScaleChanged"),
    ("CONTROLS SEEN", "slider", "opacity", "OpacityChanged"),
    ("JOYSTICK", "toggle", "joystickMode", "ToggleJoystickMode"),
    ("DEAD ZONE", "slider", "deadZone", "DeadZoneChanged"),
    ("LOOK SPEED", "slider", "look", "LookChanged"),
    ("SCOPED LOOK", "slider", "scoped", "ScopedChanged"),
    ("VIBRATION", "toggle", "vibration", "ToggleVibration"),
    ("RENDER SCALE", "slider", "renderScale", "RenderScaleChanged"),
    ("FRAME CAP", "toggle", "frameCap", "CycleFrameCap"),
]


def main():
    objs = []
    # returnPanel is set by the menu that copies the panel.
    fields = {"previewFire": "#previewFire/UiRect", "previewStick": "#previewStick/UiRect",
              "previewZoom": "#previewZoom/UiRect", "previewSwitch": "#previewSwitch/UiRect",
              "previewGauge": "#previewGauge/UiRect"}
    panel = {"id": "panel", "name": "PlayerOptionsPanel", "active": False,
             "components": [rect("MiddleCenter", (0, 60), (1000, 560)),
                            {"type": "UiPanel", "fields": {"background": "textures/menu/panel_controls.png"}},
                            {"type": "PlayerOptionsPanel", "fields": fields}]}
    objs.append(panel)
    y = 112
    for text, kind, key, op in ROWS:
        objs.append(label(None, text.title() + " Label", (48, y), (250, 40), text, LABEL, font=24))
        if kind == "slider":
            objs.append(slider(key + "Slider", text.title() + " Slider", (300, y + 6), op))
            fields[key + "Slider"] = "#" + key + "Slider/UiSlider"
        else:
            objs.append(button(text.title() + " Button", (300, y + 2), (250, 36), op, "CHANGE", font=20))
        objs.append(label(key + "Value", text.title() + " Value", (570, y), (130, 40), "", VALUE, font=24, align="MiddleRight"))
        fields[key + "Value"] = "#" + key + "Value/UiLabel"
        y += 42
    objs.append(label(None, "Preview Label", (722, 112), (256, 40), "HUD PREVIEW", LABEL, font=22,
                      align="MiddleCenter"))
    # A small screen (256 x 144 reference pixels) with the squad controls, placed by the script.
    objs.append({"id": "preview", "name": "HUD Preview", "parent": "#panel",
                 "components": [rect("UpperLeft", (722, 154), (256, 144)),
                                {"type": "UiImage", "fields": {"texture": "textures/menu/squad_menu_bg.png",
                                                               "color": [0.8, 0.85, 0.8, 1]}}]})
    for pid, tex in (("previewGauge", "health_bg_green"), ("previewSwitch", "switch_button"),
                     ("previewZoom", "zoom_button"), ("previewFire", "fire_button"),
                     ("previewStick", "joystick_thumb")):
        objs.append({"id": pid, "name": pid[0].upper() + pid[1:], "parent": "#preview",
                     "components": [rect("UpperLeft", (0, 0), (10, 10)),
                                    {"type": "UiImage", "fields": {"texture": "textures/hud/" + tex + ".png"}}]})
    objs.append(button("Reset Button", (722, 322), (256, 56), "ResetDefaults", "RESET TO DEFAULTS", font=20))
    objs.append({"name": "Options Close Button", "parent": "#panel",
                 "components": [rect("UpperLeft", (802, 400), (96, 96)),
                                {"type": "UiButton", "fields": {"normal": "textures/menu/icon_back.png",
                                                                "onClick": [{"target": "#panel",
                                                                             "operation": "Close"}]}}]})
    doc = {"name": "player_options_panel", "objects": objs}
    with open(OUT, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
