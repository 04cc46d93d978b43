#!/usr/bin/env python3
# Writes the options_hud_*.json scenarios beside this folder: expected HUD rectangles in the player's layout, computed independently of the game's code.
import json, os, struct, sys
def f32(v): return struct.unpack('f', struct.pack('f', v))[0]
def anchor(r, W, H):
    x0, x1 = min(r[0], r[0]+r[2]), max(r[0], r[0]+r[2])
    y0, y1 = min(r[1], r[1]+r[3]), max(r[1], r[1]+r[3])
    return (x0 if (x0+x1)/2 < W/2 else x1, y0 if (y0+y1)/2 < H/2 else y1)
def place(piece, frame, W, H, s, left):
    ax, ay = anchor(frame, W, H)
    out = [ax+(piece[0]-ax)*s, ay+(piece[1]-ay)*s, piece[2]*s, piece[3]*s]
    if left:
        fx0 = ax + (min(frame[0], frame[0]+frame[2]) - ax)*s
        fw = abs(frame[2])*s
        out[0] += (W - fx0 - fw) - fx0
    return out
def case(W, H, s, left, name):
    steps = [{"setting": {"key": "Options.LeftHanded", "int": 1 if left else 0}},
             {"setting": {"key": "Options.HudScale", "float": s}},
             {"load": "Test"}, {"frames": 3}]
    def gui(tex, r, kind=None, text=None):
        c = {"rect": [round(v, 3) for v in r]}
        if tex: c["texture"] = tex
        if kind: c["kind"] = kind
        if text is not None: c["text"] = text
        steps.append({"expect": {"query": "gui", "within": 0.05, "contains": c}})
    score = [0.45*W, 0.01*H, 0.15*H*2.86, 0.15*H]
    gui("textures/hud/score_panel.png", place(score, score, W, H, s, left))
    gui(None, place([0.62*W, 0.06*H, 0.3*W, 0.3*H], score, W, H, s, left), "label", "0")
    # The game takes these integer metrics from float products.
    fy = int(f32(H*f32(0.04))); fh = fy; fw = int(f32(H*f32(0.35)))
    g = [0.025*W, 0.035*H, 0.115*H*3.73, 0.115*H]
    gui("textures/hud/health_bg_green.png", place(g, g, W, H, s, left))
    gui("textures/hud/health_fill_green.png", place([0.167*H, fy+fy*2.2, fw/1.23, fh+fh*-1.4], g, W, H, s, left))
    b = [0.025*W, 0.17*H, 0.115*H*3.73, 0.115*H]
    gui("textures/hud/health_bg_brown.png", place(b, b, W, H, s, left))
    gui("textures/hud/health_fill_brown.png", place([0.167*H, fy+fy*5.65, fw/1.23, fh+fh*-1.37], b, W, H, s, left))
    zoom = [0.85*W, 0.5*H, 0.17*H, 0.17*H]
    zoomP = place(zoom, zoom, W, H, s, left)
    gui("textures/hud/zoom_button.png", zoomP, "button")
    gui("textures/hud/crosshair.png", [0.475*W, 0.455*H, 0.1*H, 0.1*H])
    sw = [0.07*W, 0.35*H, 0.14*H*1.52, 0.14*H]
    gui("textures/hud/switch_button.png", place(sw, sw, W, H, s, left), "button")
    fire = [0.8*W, 0.78*H, 1.52*0.15*H, 0.15*H]
    gui("textures/hud/fire_button.png", place(fire, fire, W, H, s, left))
    # Joystick thumb and ring (screen list, GUI coordinates).
    t = 48*H/320
    thumb = [t*1.25, t*0.95, t, t]           # screen pixels, y up
    thumbP = place(thumb, thumb, W, H, s, left)
    ring = 96*H/320*s
    ringScreen = [thumbP[0]-(ring-thumbP[2])/2, thumbP[1]-(ring-thumbP[2])/2, ring, ring]
    for tex, r in (("textures/hud/joystick_thumb.png", thumbP), ("textures/hud/joystick_ring.png", ringScreen)):
        steps.append({"expect": {"query": "gui", "within": 0.05, "contains":
            {"texture": tex, "rect": [round(r[0], 3), round(H-r[1]-r[3], 3), round(r[2], 3), round(r[3], 3)]}}})
    k = H/720
    pw = 84*s*k
    px = 24*k if left else W-24*k-pw
    steps.append({"expect": {"query": "gui", "within": 0.05, "contains":
        {"texture": "textures/hud/pause_button.png", "rect": [round(px, 3), round(24*k, 3), round(pw, 3), round(pw, 3)]}}})
    # Hit tests where the controls are drawn: the fire zone (screen pixels) ...
    fs = [fire[0], H-fire[1]-fire[3], fire[2], fire[3]]
    fz = place([0.82*W, 0.05*H, 0.12*W, 0.12*W], fs, W, H, s, left)
    fx, fyy = fz[0]+fz[2]/2, fz[1]+fz[3]/2
    steps += [{"touch": {"id": 1, "phase": "began", "x": round(fx, 1), "y": round(fyy, 1)}}, {"frames": 1},
              {"expect": {"query": "FireButton.fireSelected", "equals": True}},
              {"touch": {"id": 1, "phase": "ended", "x": round(fx, 1), "y": round(fyy, 1)}}, {"frames": 2},
              {"expect": {"query": "FireButton.fireSelected", "equals": False}}]
    # ... the zoom button (a tap) ...
    zx, zy = zoomP[0]+zoomP[2]/2, H-(zoomP[1]+zoomP[3]/2)
    steps += [{"touch": {"id": 2, "phase": "began", "x": round(zx, 1), "y": round(zy, 1)}}, {"frames": 1},
              {"touch": {"id": 2, "phase": "ended", "x": round(zx, 1), "y": round(zy, 1)}}, {"frames": 2},
              {"expect": {"query": "FireButton.isZoomGreen", "equals": True}}]
    # ... and the joystick: its thumb taken and pushed to the top of its reach.
    cx, cy = thumbP[0]+thumbP[2]/2, thumbP[1]+thumbP[3]/2
    steps += [{"touch": {"id": 3, "phase": "began", "x": round(cx, 1), "y": round(cy, 1)}}, {"frames": 1},
              {"touch": {"id": 3, "phase": "moved", "x": round(cx, 1), "y": round(cy + thumbP[3], 1)}}, {"frames": 1},
              {"expect": {"query": "object:Joystick/Joystick.position", "near": [0, 1], "within": 0.01}},
              {"touch": {"id": 3, "phase": "ended", "x": round(cx, 1), "y": round(cy + thumbP[3], 1)}}, {"frames": 1}]
    desc = ("The squad HUD at %d x %d with the %s layout at %d %%: every control drawn where the layout puts it, "
            "the gauges' fills and the score on their frames, and the fire zone, zoom button and joystick answering "
            "where they are drawn." % (W, H, "left-handed" if left else "right-handed", round(s*100)))
    doc = {"description": desc, "scene": "Test", "size": [W, H], "dt": 0.0166667, "steps": steps}
    open(name, "w").write(json.dumps(doc, indent=1) + "\n")
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
case(1920, 1080, 1.5, True, out + "/options_hud_left_150_1080.json")
case(1280, 720, 0.75, True, out + "/options_hud_left_75_720.json")
case(1280, 720, 1.25, False, out + "/options_hud_right_125_720.json")
