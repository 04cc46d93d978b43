#!/usr/bin/env python3
# Writes options_gamepad_loop.json beside this folder: the squad loop of loop_full.json played by
# a game controller. Each touch of loop_full becomes the pad's: the joystick thumb pushed to the
# rim of the stick's reach is the left stick pushed fully that way, the held fire button is the
# held right trigger, the menu buttons are reached by the focus and pressed with A, the back key
# is Start. The pad pauses and resumes on the way in, and after the loop it goes round once more
# to crouch behind the drum and switch soldier.
import json, os

HERE = os.path.dirname(os.path.abspath(__file__))
SCEN = os.path.dirname(HERE)
JOY = (284, 235)       # where loop_full's thumb lands: the joystick's middle
FIRE = (1690, 169)     # loop_full's fire button


def press(button):
    return [{"pad": {"button": button, "down": True}}, {"frames": 1},
            {"pad": {"button": button, "down": False}}, {"frames": 2}]


def expect(q, v, **k):
    e = {"query": q, "equals": v}
    e.update(k)
    return {"expect": e}


def stick(x, y):
    dx, dy = x - JOY[0], y - JOY[1]
    lx = 0 if dx == 0 else (1 if dx > 0 else -1)
    ly = 0 if dy == 0 else (1 if dy > 0 else -1)
    return [{"pad": {"axis": "LeftX", "value": lx}}, {"pad": {"axis": "LeftY", "value": ly}}]


def convert(steps):
    out = []
    level = None
    for s in steps:
        t = s.get("touch")
        if t:
            at = (t["x"], t["y"])
            if t["id"] == 1:  # the joystick
                if t["phase"] == "began":
                    assert at == JOY
                    out += stick(*JOY)
                elif t["phase"] == "moved":
                    out += stick(*at)
                else:
                    out += stick(*JOY)
                continue
            if t["id"] == 2:  # the fire button, held
                assert at == FIRE
                out.append({"pad": {"axis": "RightTrigger", "value": 1 if t["phase"] == "began" else 0}})
                continue
            # A menu button: the focus is brought to it, A goes down as the finger does and lifts
            # as it lifts.
            if t["phase"] != "began":
                out.append({"pad": {"button": "A", "down": False}})
                continue
            if t["id"] == 0:  # PLAY on the squad menu: the first press shows the focus on it
                out += press("DpadDown") + [expect("focus", "Play Button")]
            elif t["id"] == 3:  # NEXT LEVEL on the mission-complete dialog
                out += [expect("focus", "NextLevelButton")]
            elif t["id"] == 4:  # MENU on the pause panel, two below RESUME
                out += [expect("focus", "ResumeButton")] + press("DpadDown") + press("DpadDown") + \
                       [expect("focus", "MenuButton")]
            else:
                raise SystemExit("no pad form for touch %d" % t["id"])
            out.append({"pad": {"button": "A", "down": True}})
            continue
        k = s.get("key")
        if k:
            assert k["name"] == "Escape"
            out.append({"pad": {"button": "Start", "down": k["down"]}})
            continue
        out.append(s)
        e = s.get("expect", {})
        if e.get("query") == "scene.name" and e.get("equals") == "Test" and level is None:
            level = len(out)
            # Paused and resumed by the pad before anything moves: the level stands still meanwhile.
            out += press("Start") + [expect("GameControllerNew.isPause", True), expect("focus", "ResumeButton")]
            out += press("A") + [expect("GameControllerNew.isPause", False), expect("time.scale", 1),
                                 expect("focus", None)]
    return out


def tail():
    # Once more into "Test": to the drum, crouch and stand with B, Y hands over to Brown, and
    # B over the pause panel is the back key that resumes.
    s = press("A") + [{"frames": 1}, expect("scene.name", "Test")]
    s += [{"pad": {"axis": "LeftY", "value": 1}}, {"seconds": 2.0}, {"pad": {"axis": "LeftY", "value": 0}},
          {"pad": {"axis": "LeftX", "value": 1}}, {"seconds": 2.0}, {"pad": {"axis": "LeftX", "value": 0}},
          {"seconds": 0.5},
          expect("FireButton.letItCrouchGreen", True, message="by the drum the crouch is offered"),
          expect("FireButton.crouchPressedGreen", False)]
    s += press("B") + [expect("FireButton.crouchPressedGreen", True)]
    s += press("B") + [expect("FireButton.crouchPressedGreen", False)]
    s += press("Y") + [expect("object:Third Person Control (Brown).activeSelf", True),
                       expect("object:Third Person Control (Green).activeSelf", False)]
    s += press("Start") + [expect("GameControllerNew.isPause", True), expect("focus", "ResumeButton")]
    s += press("B") + [expect("GameControllerNew.isPause", False, message="B over the pause panel resumes"),
                       expect("FireButton.crouchPressedBrown", False, message="and crouches nobody")]
    s += [{"frames": 30}, expect("log:MissingReference", 0), expect("log:Error", 0)]
    for e in s[-2:]:
        e["expect"]["count"] = e["expect"].pop("equals")
    return s


def main():
    src = json.load(open(os.path.join(SCEN, "loop_full.json")))
    steps = convert(src["steps"])
    # loop_full ends on the squad menu; the focus stands on PLAY again.
    steps += [expect("focus", "Play Button")] + tail()
    doc = {
        "description": "The squad loop played by a game controller: the focus and A start Test from the squad menu, "
                       "Start pauses and A on RESUME resumes, the left stick walks Green the route of loop_full, the "
                       "held right trigger clears the riflemen, the mission completes and A on NEXT LEVEL loads Test1, "
                       "whose pause panel's MENU (two down from RESUME) goes back to the squad menu; once more into "
                       "Test, B crouches and stands Green behind the drum, Y hands over to Brown, and B over the pause "
                       "panel resumes.",
        "scene": src["scene"], "size": src["size"], "dt": src["dt"], "seed": src["seed"], "steps": steps}
    lines = ["{", '  "description": %s,' % json.dumps(doc["description"]),
             '  "scene": "%s", "size": %s, "dt": %s, "seed": %d,' % (doc["scene"], json.dumps(doc["size"]), doc["dt"], doc["seed"]),
             '  "steps": [']
    body = [("    " + json.dumps(s, separators=(", ", ": "))) for s in steps]
    lines.append(",\n".join(body))
    lines += ["  ]", "}"]
    with open(os.path.join(SCEN, "options_gamepad_loop.json"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
