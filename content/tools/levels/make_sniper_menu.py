#!/usr/bin/env python3
"""Writes the sniper menu, scene "Main" (content/scenes/Main.json). Run from anywhere:

    python3 content/tools/levels/make_sniper_menu.py

The menu follows the squad menu's look: a backdrop quad under a camera that carries the menu
music, and widget panels laid out in 1280 x 720 reference pixels. One panel shows at a time:
the main menu, the mission map (five cards, open as far as the stored progress goes, each
over a locked plate), news, help, settings and the audio settings inside them. The file is
generated; edit this script, not it.
"""
import json
import os

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

TEXT = [0.93, 0.95, 0.86, 1]
TITLE = [0.95, 0.88, 0.62, 1]
SOFT = [0.85, 0.92, 0.8, 1]
DIM = [0.62, 0.68, 0.62, 1]
AMBER = [0.98, 0.75, 0.3, 1]

# Headshots, seconds and bullets of each mission, as the mission scene sets them.
MISSIONS = [
    ("任务一", "爆头三个敌人", 3, 70, 10),
    ("任务二", "爆头四个敌人", 4, 70, 9),
    ("任务三", "爆头五个敌人", 5, 80, 10),
    ("任务四", "爆头六个敌人", 6, 100, 10),
    ("任务五", "爆头七个敌人", 7, 110, 10),
]


def comp(type_, fields=None, **extra):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    c.update(extra)
    return c


def rect(anchor, offset, size):
    return comp("UiRect", {"anchor": anchor, "offset": offset, "size": size})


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


def label(name, parent, anchor, offset, size, text, font, color=TEXT, align=None, **kw):
    f = {"text": text, "fontSize": font, "color": color}
    if align:
        f["alignment"] = align
    return obj(name, parent, [rect(anchor, offset, size), comp("UiLabel", f)], **kw)


def plate_button(name, parent, anchor, offset, size, text, calls, font=34, **kw):
    return obj(name, parent, [rect(anchor, offset, size),
                              comp("UiButton", {"normal": "textures/menu/button.png",
                                                "pressed": "textures/menu/button_pressed.png",
                                                "text": text, "fontSize": font, "textColor": TEXT,
                                                "onClick": calls})], **kw)


def icon_button(name, parent, anchor, offset, size, texture, calls, toggle=False, **kw):
    f = {"normal": texture, "pressedColor": [0.75, 0.75, 0.75, 1], "onClick": calls}
    if toggle:
        f["toggle"] = True  # a switch: the pad's left and right flip it
    return obj(name, parent, [rect(anchor, offset, size), comp("UiButton", f)], **kw)


def call(target, op):
    return {"target": target, "operation": op}


def panel(name, id_, texture, size, offset=(0, 20), active=False):
    return obj(name, "#canvas", [rect("MiddleCenter", list(offset), size), comp("UiPanel", {"background": texture})],
               id_=id_, active=active)


def scene():
    objs = []
    objs.append(obj("Sun", components=[comp("Light", {"color": [0.8, 0.82, 1.0], "intensity": 0.8})],
                    rotation=[35, -40, 0]))
    # The menu music plays from the main camera's source; the controller mutes it and sets its
    # volume from the stored settings when it starts.
    objs.append(obj("Main Camera", id_="cam", tag="MainCamera", position=[0, 0, 0], components=[
        comp("Camera", {"fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 200,
                        "backgroundColor": [0.03, 0.04, 0.07, 1]}),
        comp("AudioSource", {"clip": "sounds/menu_music.ogg", "loop": True, "volume": 1}),
    ]))
    objs.append(obj("Backdrop", position=[0, 0, 60], scale=[126, 71, 1], components=[
        comp("MeshRenderer", {"mesh": "quad", "material": {"texture": "textures/menu/sniper_menu_bg.png", "unlit": True}})]))
    # A patrol helicopter drifts past the skyline, like the squad menu's.
    objs.append(obj("Helicopter", id_="heli", position=[-14, 9, 40], rotation=[4, 100, 0], scale=[1.1, 1.1, 1.1]))
    dark = [0.08, 0.09, 0.1]
    objs.append(obj("Heli Body", "#heli", [comp("MeshRenderer", {"mesh": "sphere", "material": {"color": dark}})],
                    scale=[1.6, 1.4, 3.2]))
    objs.append(obj("Heli Tail", "#heli", [comp("MeshRenderer", {"mesh": "cylinder", "material": {"color": dark}})],
                    position=[0, 0.2, -3.2], rotation=[90, 0, 0], scale=[0.35, 2.2, 0.35]))
    objs.append(obj("Upper Fan", "#heli", [comp("slowlyRotateMe", {"iAmHeliUpperFan": True})], id_="fan",
                    position=[0, 0.95, 0], rotation=[90, 0, 0]))
    for i, rz in enumerate([0, 90]):
        objs.append(obj(f"Rotor Blade {i + 1}", "#fan", [comp("MeshRenderer", {"mesh": "box", "material": {"color": [0.05, 0.05, 0.05]}})],
                        rotation=[0, 0, rz], scale=[7.5, 0.25, 0.04]))
    objs.append(obj("Search Light", position=[0, 9, 40], components=[comp("Light", {"color": [1, 0.4, 0.3], "intensity": 0.3})]))

    objs.append(obj("Menu Controller", id_="ctrl", components=[comp("NguiMainContorller", {
        "MenuPannel": "#menuPanel", "MapPannel": "#mapPanel", "NewsPannel": "#newsPanel", "HelpPannel": "#helpPanel",
        "SettingPannel": "#settingPanel", "Setting_inner_Audio": "#audioPanel",
        "AudioOnButton": "#audioOnButton", "AudioOnLbl": "#audioOnLbl",
        "AudioOffButton": "#audioOffButton", "AudioOffLbl": "#audioOffLbl",
        "Music": "#volume/UiSlider", "fankuiPanel": "#feedback"})]))
    objs.append(obj("Mission Controller", id_="missions", components=[comp("MainMenuController", {
        "MissionMaps": [f"#mission{i + 1}" for i in range(len(MISSIONS))]})]))
    objs.append(obj("UI Sound", components=[comp("AudioSource", {"playOnAwake": False}),
                                            comp("ClickSound", {"clip": "sounds/ui_click.wav"})]))
    # The bridge to the host; it stays across scene loads, a second copy goes at once.
    objs.append({"id": "bridge", "name": "AdController", "template": "template:ad_controller"})

    objs.append(obj("Menu Canvas", components=[rect("MiddleCenter", [0, 0], [0, 0])], id_="canvas"))
    objs.append(label("Title", "#canvas", "UpperCenter", [0, 30], [1000, 110], "SNIPER MISSIONS", 80, TITLE))

    # --- main menu ---
    objs.append(obj("MenuPannel", "#canvas", [rect("MiddleCenter", [0, 0], [0, 0]), comp("UiPanel")], id_="menuPanel"))
    objs.append(label("Subtitle", "#menuPanel", "UpperCenter", [0, 128], [800, 40], "FIVE TARGETS. ONE TOWER. NO SECOND CHANCES.",
                      24, [0.86, 0.6, 0.5, 1]))
    objs.append(plate_button("Play Button", "#menuPanel", "MiddleCenter", [0, 10], [340, 112], "PLAY",
                             [call("#ctrl", "PlayButton")], font=44, id_="play"))
    objs[-1]["components"].append(comp("UiEventListener"))
    # The play button's listener is let go a second after the menu opens.
    objs[-1]["components"].append(comp("removeUserProgress"))
    objs.append(obj("Play Icon", "#play", [rect("MiddleLeft", [14, 0], [78, 78]),
                                           comp("UiImage", {"texture": "textures/menu/icon_play.png"})]))
    for i, (name, text, op) in enumerate([("News Button", "NEWS", "NewsButton"), ("Help Button", "HELP", "HelpButton"),
                                          ("Settings Button", "SETTINGS", "SettingButton")]):
        objs.append(plate_button(name, "#menuPanel", "MiddleCenter", [(i - 1) * 250, 140], [230, 84], text,
                                 [call("#ctrl", op)], font=30))
    objs.append(icon_button("Squad Button", "#menuPanel", "LowerLeft", [36, -30], [104, 104], "textures/menu/icon_squad.png",
                            [call("#ctrl", "SquadMenu")]))
    objs.append(label("Squad Label", "#menuPanel", "LowerLeft", [150, -58], [220, 48], "SQUAD MISSIONS", 24, SOFT, "MiddleLeft"))
    objs.append({"id": "share", "name": "ShareButton", "template": "template:share_button", "parent": "#menuPanel",
                 "fields": {"UiRect": {"anchor": "LowerRight", "offset": [-36, -30], "size": [104, 104]},
                            "UiButton": {"normal": "textures/menu/icon_share.png", "color": [1, 1, 1, 1],
                                         "pressedColor": [0.75, 0.75, 0.75, 1], "text": ""}}})
    objs.append(label("Share Label", "#menuPanel", "LowerRight", [-150, -58], [160, 48], "SHARE", 24, SOFT, "MiddleRight"))

    # --- mission map ---
    objs.append(panel("MapPannel", "mapPanel", "textures/menu/panel_missions.png", [960, 540], offset=(0, 40)))
    for i, (title, goal, heads, secs, bullets) in enumerate(MISSIONS):
        x = (i - 2) * 176
        # The locked plate always lies there; the open card covers it once the mission is open.
        objs.append(obj(f"Mission {i + 1} Locked", "#mapPanel", [rect("MiddleCenter", [x, 0], [160, 200]),
                                                                  comp("UiImage", {"texture": "textures/menu/mission_locked.png"})],
                        id_=f"locked{i + 1}"))
        objs.append(label(f"Mission {i + 1} Locked Number", f"#locked{i + 1}", "UpperCenter", [0, 10], [140, 32],
                          f"0{i + 1}", 26, DIM))
        objs.append(label(f"Mission {i + 1} Locked Title", f"#locked{i + 1}", "LowerCenter", [0, -22], [140, 34],
                          "LOCKED", 22, DIM))
        objs.append(obj(f"Mission {i + 1}", "#mapPanel", [rect("MiddleCenter", [x, 0], [160, 200]),
                                                          comp("UiButton", {"normal": "textures/menu/mission_card.png",
                                                                            "pressedColor": [0.8, 0.8, 0.7, 1],
                                                                            "onClick": [call("#missions", f"Mission{i + 1}"),
                                                                                        call("#ctrl", "LoadGame")]})],
                        id_=f"mission{i + 1}", active=False))
        objs.append(label(f"Mission {i + 1} Title", f"#mission{i + 1}", "LowerCenter", [0, -24], [140, 34], title, 24, AMBER))
        objs.append(label(f"Mission {i + 1} Goal", f"#mapPanel", "MiddleCenter", [x, 128], [170, 30], goal, 20, SOFT))
        objs.append(label(f"Mission {i + 1} Terms", f"#mapPanel", "MiddleCenter", [x, 156], [170, 28],
                          f"{secs} s  ·  {bullets} ROUNDS", 17, DIM))
    objs.append(icon_button("Map Back Button", "#mapPanel", "LowerLeft", [-20, 20], [92, 92], "textures/menu/icon_back.png",
                            [call("#ctrl", "PlayButtonRev")]))
    objs.append(label("Map Hint", "#mapPanel", "LowerCenter", [0, -34], [640, 36],
                      "Win a mission to open the next one.", 22, DIM))

    # --- news ---
    objs.append(panel("NewsPannel", "newsPanel", "textures/menu/panel_news.png", [640, 460]))
    news = ["FIELD REPORT", "Hostiles have moved into the old town.", "Five sectors, five missions: clear them one by one.",
            "Headshots only count. Watch your ammunition.", "More sectors are being scouted."]
    for i, line in enumerate(news):
        objs.append(label(f"News Line {i + 1}", "#newsPanel", "UpperLeft", [52, 118 + i * 50], [540, 44], line,
                          30 if i == 0 else 22, AMBER if i == 0 else SOFT, "MiddleLeft"))
    objs.append(icon_button("News Back Button", "#newsPanel", "LowerCenter", [0, 28], [84, 84], "textures/menu/icon_back.png",
                            [call("#ctrl", "NewsButtonRev")]))

    # --- help ---
    objs.append(panel("HelpPannel", "helpPanel", "textures/menu/panel_briefing.png", [640, 460]))
    help_lines = ["Drag anywhere to look around.", "ZOOM IN brings up the scope; ZOOM OUT puts it down.",
                  "FIRE sends one round; it flies, so lead a runner.", "Only headshots count toward the target.",
                  "Out of time or rounds? Watch a video for +30 s or +3."]
    for i, line in enumerate(help_lines):
        objs.append(label(f"Help Line {i + 1}", "#helpPanel", "UpperLeft", [52, 118 + i * 50], [540, 44], line, 22, SOFT,
                          "MiddleLeft"))
    objs.append(icon_button("Help Back Button", "#helpPanel", "LowerCenter", [0, 28], [84, 84], "textures/menu/icon_back.png",
                            [call("#ctrl", "HelpButtonRev")]))

    # --- settings ---
    objs.append(panel("SettingPannel", "settingPanel", "textures/menu/panel_settings.png", [512, 400]))
    objs.append(plate_button("Audio Button", "#settingPanel", "UpperCenter", [-118, 112], [220, 84], "AUDIO",
                             [call("#ctrl", "ShowAudioPannel")], font=30))
    # The player's options (layout, sensitivity, picture): the panel both menus share.
    objs.append(plate_button("Controls Button", "#settingPanel", "UpperCenter", [118, 112], [220, 84], "CONTROLS",
                             [call("#playerOptions", "Open")], font=26))
    objs.append(icon_button("Privacy Button", "#settingPanel", "UpperCenter", [-120, 212], [80, 80],
                            "textures/menu/icon_privacy.png", [call("#ctrl", "privacy")]))
    objs.append(label("Privacy Label", "#settingPanel", "UpperCenter", [-120, 292], [150, 30], "PRIVACY", 20, SOFT))
    objs.append(icon_button("Feedback Button", "#settingPanel", "UpperCenter", [0, 212], [80, 80],
                            "textures/menu/icon_feedback.png", [call("#ctrl", "feedback")]))
    objs.append(label("Feedback Label", "#settingPanel", "UpperCenter", [0, 292], [150, 30], "FEEDBACK", 20, SOFT))
    objs.append(icon_button("Settings Back Button", "#settingPanel", "UpperCenter", [120, 212], [80, 80],
                            "textures/menu/icon_back.png", [call("#ctrl", "SettingButtonRev")]))
    objs.append(label("Settings Back Label", "#settingPanel", "UpperCenter", [120, 292], [150, 30], "BACK", 20, SOFT))

    # --- audio ---
    objs.append(panel("Setting_inner_Audio", "audioPanel", "textures/menu/panel_audio.png", [560, 400]))
    objs.append(label("Music Label", "#audioPanel", "UpperLeft", [52, 124], [180, 70], "MUSIC", 36, SOFT, "MiddleLeft"))
    # One of the two buttons shows at a time: the on-button while the music plays (a tap turns
    # it off), the off-button while it is off. The label beside them says which.
    objs.append(icon_button("AudioOnButton", "#audioPanel", "UpperLeft", [250, 112], [92, 92], "textures/menu/icon_music_on.png",
                            [call("#ctrl", "AudioOff"), call("#toggle", "clickButton2")], id_="audioOnButton", toggle=True))
    objs.append(icon_button("AudioOffButton", "#audioPanel", "UpperLeft", [250, 112], [92, 92], "textures/menu/icon_music_off.png",
                            [call("#ctrl", "AudioON"), call("#toggle", "clickButton1")], id_="audioOffButton", toggle=True))
    objs.append(label("AudioOnLbl", "#audioPanel", "UpperLeft", [360, 124], [140, 70], "ON", 36, [0.55, 0.9, 0.45, 1],
                      "MiddleLeft", id_="audioOnLbl"))
    objs.append(label("AudioOffLbl", "#audioPanel", "UpperLeft", [360, 124], [140, 70], "OFF", 36, [0.95, 0.45, 0.35, 1],
                      "MiddleLeft", id_="audioOffLbl"))
    objs.append(obj("Music Toggle", "#audioPanel", [comp("toggleButtonNew", {
        "btn1": "#audioOnButton", "btn2": "#audioOffButton", "btnOn": "#audioOffLbl", "btnOff": "#audioOnLbl"})], id_="toggle"))
    objs.append(label("Volume Label", "#audioPanel", "UpperLeft", [52, 222], [180, 60], "VOLUME", 30, SOFT, "MiddleLeft"))
    objs.append(obj("Music Volume", "#audioPanel", [rect("UpperLeft", [220, 228], [290, 48]), comp("UiSlider", {
        "value": 1, "background": "textures/menu/slider_track.png", "fill": "textures/menu/slider_fill.png",
        "thumb": "textures/menu/slider_thumb.png", "backgroundColor": [1, 1, 1, 1], "fillColor": [1, 1, 1, 1],
        "onChange": [call("#ctrl", "MusicSlideVal")]})], id_="volume"))
    objs.append(icon_button("Audio Back Button", "#audioPanel", "LowerCenter", [0, 26], [84, 84], "textures/menu/icon_back.png",
                            [call("#ctrl", "HideAudioPannel")]))

    # The feedback panel hides itself a few seconds after it is shown.
    objs.append({"id": "playerOptions", "name": "PlayerOptionsPanel", "template": "template:player_options_panel",
                 "parent": "#canvas", "fields": {"PlayerOptionsPanel": {"returnPanel": "#settingPanel"}}})
    objs.append({"id": "feedback", "name": "FeedbackPanel", "template": "template:feedback_panel", "parent": "#canvas",
                 "active": False})
    return {"name": "Main", "settings": {"ambientLight": [0.3, 0.32, 0.4], "fog": {"enabled": False}}, "objects": objs}


def main():
    path = os.path.join(CONTENT, "scenes", "Main.json")
    with open(path, "w") as f:
        json.dump(scene(), f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
