#!/usr/bin/env python3
"""Writes the sandbox and chaos screens: content/scenes/sandbox.json, content/scenes/chaos.json and the
templates they use under content/templates/sandbox/. make_shell_scenes.py calls write_all(); run
either script.

Both screens are the same sandbox; the chaos screen only adds authored props (ramps, loose crates and
balls, a seesaw, a saw, a bomb, a finish flag) to play with."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from jsonfile import write_json  # noqa: E402
import shell_ui as ui  # noqa: E402
from shell_ui import CONTENT, ROOT, rect, stretch, text, label, image, button  # noqa: E402

PB = "Canvas/Safe/Panel"  # the sandbox controller sits on its tool panel
SAFE = "Canvas/Safe/"

# Natural colours of the line kinds, in the saved-map loader's order.
KINDS = [
    # kind,   caption,      colour,    template extras
    ("right", "CONVEYOR >", "#2E86AB", {"effector": 6}),
    ("left", "< CONVEYOR", "#6C4AB6", {"effector": -6}),
    ("empty", "GHOST", "#9AA3AB99", {"trigger": True}),  # see-through: nothing rests on it
    ("normal", "GROUND", "#1B1B1F", {}),
    ("bounce", "BOUNCY", "#E2453C", {"bounce": 0.9}),
]
TARGET, REGULAR, DEACTIVE = "#F4B400", "#1B1B1F", "#8A9097"
# The colours a player may pick for new lines (the first swatch keeps each kind's own colour).
PALETTE = ["#1B1B1F", "#E2453C", "#F28C28", "#F4B400", "#3C9D5D", "#2E86AB", "#6C4AB6", "#E05FA0"]


def pb(method, arg=None):
    return ui.call(PB, "PanelButtons", method, arg)


def line_template(kind, colour, extra):
    edge = {"type": "EdgeCollider2D", "points": [], "friction": 0.8, "bounciness": extra.get("bounce", 0)}
    comps = [{"type": "LineRenderer", "startWidth": 0.22, "endWidth": 0.22, "startColor": colour,
              "endColor": colour, "sortingOrder": 2}, edge]
    if "effector" in extra:
        edge["usedByEffector"] = True
        comps.append({"type": "SurfaceEffector2D", "speed": extra["effector"]})
    if extra.get("trigger"):
        edge["isTrigger"] = True  # drawn, but nothing rests on it
    comps += [{"type": "Line", "isLevel": False}, {"type": "Id", "id": kind}]
    return {"name": "Line_" + kind, "tag": "line", "components": comps}


def map_entry():
    # A saved map's row: load on the row, delete on its cross; "Id" holds the map number.
    return {"name": "MapEntry",
            "components": [rect((0, 0), (760, 90), (0.5, 1), (0.5, 1)), {"type": "Image", "color": ui.SOFT},
                           {"type": "Button", "onClick": []}, {"type": "MapLoad"}],
            "children": [dict(label("Name", "map", 40, ui.INK, (30, 0), (560, 80), (0, 0.5)),
                              components=[rect((30, 0), (560, 80), (0, 0.5), (0, 0.5)), text("map", 40, ui.INK, 3)]),
                         {"name": "Id", "components": [rect((0, 0), (0, 0)), {"type": "Id", "id": "0"}]},
                         button("Delete", (-10, 0), (80, 80), ui.RED, "", [], (1, 0.5), picture="ui/icon_close.png",
                                pivot=(1, 0.5))]}


def song_row(title="NO MUSIC", actions=()):
    # A track's row: first child its title, second the "selected" marker.
    return {"name": "Song",
            "components": [rect((0, 0), (760, 90), (0.5, 1), (0.5, 1)), {"type": "Image", "color": ui.SOFT},
                           {"type": "Button", "onClick": list(actions)}],
            "children": [dict(label("Title", title, 40, ui.INK), components=[rect((30, 0), (600, 80), (0, 0.5), (0, 0.5)),
                                                                              text(title, 40, ui.INK, 3)]),
                         image("Selected", (-20, 0), (50, 50), ui.GREEN, (1, 0.5), pivot=(1, 0.5), active=False)]}


def small(name, pos, caption, actions, color=REGULAR, size=(150, 100), anchor=(0, 1), pivot=None, font=30,
          picture=None, extra=()):
    return button(name, pos, size, color, caption, actions, anchor, font=font, picture=picture,
                  pivot=pivot or anchor, extra=extra)


def hold(name, pos, caption, down, up, anchor, size=(130, 100)):
    b = small(name, pos, caption, [], REGULAR, size, anchor, font=40)
    # A plain image with press and release actions: the scrub runs while it is held.
    b["components"][2] = {"type": "HoldButton", "onDown": down, "onUp": up}
    return b


def list_panel(name, head, content_name, rows_height=100, close=None, extra_children=()):
    """A dimmed full-screen list: <name>/Scroll/Viewport/<content_name> holds the rows, so a row's
    fourth parent (content, viewport, scroll, panel) is the panel itself."""
    content_path = SAFE + name + "/Scroll/Viewport/" + content_name
    scroll = {"name": "Scroll",
              "components": [rect((0, -30), (820, 600)), {"type": "Image", "color": "#FFFFFF"},
                             {"type": "ScrollRect", "content": content_path, "horizontal": False, "vertical": True,
                              "movementType": 1}],
              "children": [{"name": "Viewport", "components": [stretch(20)],
                            "children": [{"name": content_name,
                                          "components": [rect((0, 0), (780, rows_height), (0.5, 1), (0.5, 1))]}]}]}
    closer = close or [ui.call(SAFE + name, "ObjectSwitch", "Hide")]
    return {"name": name, "active": False,
            "components": [stretch(), {"type": "Image", "color": ui.DIM}, {"type": "ObjectSwitch"}],
            "children": [label("Head", head, 64, "#FFFFFF", (0, 380), (900, 90)), scroll,
                         button("Close", (460, 330), (96, 96), ui.INK, "", closer, picture="ui/icon_close.png")]
            + list(extra_children)}, content_path


def vehicle_button():
    # One vehicle of the picker; the picker sets its picture, its Id (the vehicle id) and its click.
    return {"name": "VehicleButton",
            "components": [rect((0, 0), (190, 170)), {"type": "Image", "color": "#FFFFFF"},
                           {"type": "Button", "onClick": []}, {"type": "Id", "id": "0"}],
            "children": [image("Picture", (0, 0), (170, 130), "#FFFFFF")]}


PICKER_COLUMNS, PICKER_CELL, PICKER_PADDING = 7, (210, 190), 170


def vehicles_panel(groups):
    """Every vehicle the player may ride, laid out by the picker each time it opens."""
    total = sum(len(groups[g]) for g in ("daily", "level", "coin"))
    rows = (total + PICKER_COLUMNS - 1) // PICKER_COLUMNS
    card_path = SAFE + "Vehicles/Card"
    card = ui.shadowed({"name": "Card", "components": [rect((0, 0), (1560, PICKER_PADDING + rows * PICKER_CELL[1])),
                                                       {"type": "Image", "color": "#FFFFFF"}],
                        "children": [label("Head", "PICK A VEHICLE", 60, ui.INK, (0, -30), (1200, 90), (0.5, 1)),
                                     {"name": "Row", "components": [rect((0, -45), (1500, 200))]},
                                     button("Close", (-24, -24), (96, 96), ui.INK, "",
                                            [ui.call(SAFE + "Vehicles", "ObjectSwitch", "Hide")], (1, 1),
                                            picture="ui/icon_close.png", pivot=(1, 1))]})
    picker = {"type": "SandboxVehicles", "panel": PB, "row": card_path + "/Row", "card": card_path,
              "buttonTemplate": "templates/sandbox/vehicle_button.json",
              "dailySprites": [v["picture"] for v in groups["daily"]],
              "levelSprites": [v["picture"] for v in groups["level"]],
              "coinSprites": [v["picture"] for v in groups["coin"]],
              "numbersForUnlockCars": [v["unlock"] for v in groups["level"]],
              "columns": PICKER_COLUMNS, "cell": list(PICKER_CELL), "cardPadding": PICKER_PADDING,
              "activeColor": TARGET, "deactiveColor": "#FFFFFF"}
    return {"name": "Vehicles", "active": False,
            "components": [stretch(), {"type": "Image", "color": ui.DIM}, {"type": "ObjectSwitch"}, picker],
            "children": [card]}


def selected_mark(pos=(0, 0)):
    # A white square with a dark rim: reads on every swatch colour.
    return image("Selected", pos, (30, 30), ui.INK, children=[image("Dot", (0, 0), (20, 20), "#FFFFFF")])


def palette_row():
    """The swatches under the tools: KIND (each line in its kind's colour) and the palette."""
    kind = small("Swatch0", (20, -260), "KIND", [pb("ChooseColour", -1)], color=ui.SOFT, size=(150, 80), font=28)
    kind["children"][0]["components"][1]["color"] = ui.INK
    kind["children"][0]["components"][0]["sizeDelta"] = [-50, 0]  # the caption left of the mark
    kind["children"][0]["components"][0]["anchoredPosition"] = [-22, 0]
    kind["children"].append(selected_mark((50, 0)))
    row = [kind]
    for k, colour in enumerate(PALETTE):
        sw = small("Swatch%d" % (k + 1), (180 + 80 * k, -265), "", [pb("ChooseColour", k)], color=colour,
                   size=(70, 70))
        mark = selected_mark()
        mark["active"] = False
        sw["children"].append(mark)
        row.append(sw)
    return row


def kinds_panel():
    kids = []
    for k, (kind, caption, colour, _) in enumerate(KINDS):
        kids.append(button("Kind_" + kind, (-520 + 260 * k, 0), (240, 150), colour[:7], caption,
                           [ui.call("LineManager", "LineManager", "ChooseLine", k)], font=32))
    card = ui.shadowed({"name": "Card", "components": [rect((0, 0), (1400, 380)), {"type": "Image", "color": "#FFFFFF"}],
                        "children": [label("Head", "LINE KIND", 60, ui.INK, (0, 120), (1000, 90)),
                                     {"name": "Row", "components": [rect((0, -40), (1360, 170))], "children": kids}]})
    return {"name": "Lines", "active": False, "components": [stretch(), {"type": "Image", "color": ui.DIM}],
            "children": [card]}


def hud(groups, tutorial_text):
    # The tool panel (scaled away during a run), left to right.
    tools = [
        small("Undo", (20, -20), "UNDO", [ui.call("Main Camera", "Massive", "DestroyLastLine")]),
        small("Pencil", (180, -20), "PEN", [pb("Pencil")]),
        small("Kinds", (340, -20), "KINDS", [pb("Line")]),
        small("Eraser", (500, -20), "", [pb("Eraser")], picture="ui/icon_eraser.png"),
        small("Clear", (660, -20), "CLEAR", [pb("ClearAll")]),
        small("Free", (20, -140), "FREE", [pb("ChangePencilState", 0), pb("Pencil")]),
        small("Straight", (180, -140), "RULER", [pb("ChangePencilState", 1), pb("Pencil")]),
        small("Vehicle", (340, -140), "RIDER", [ui.call(SAFE + "Vehicles", "ObjectSwitch", "Show")]),
        small("Music", (500, -140), "MUSIC", [ui.call(SAFE + "MusicList", "ObjectSwitch", "Show")]),
        small("Maps", (660, -140), "MAPS", [ui.call(SAFE + "MapList", "ObjectSwitch", "Show")]),
    ] + palette_row()
    panel = {"name": "Panel",
             "components": [rect((20, -20), (830, 360), (0, 1), (0, 1)), {"type": "Image", "color": "#FFFFFFCC"}],
             "children": tools}
    title = {"name": "Title", "components": [rect((250, -45), (520, 60), (0.5, 1), (0.5, 1)), text("NO MUSIC", 34, ui.INK)]}
    top_right = [
        small("Pause", (-20, -20), "", [], size=(110, 110), anchor=(1, 1), picture="ui/icon_pause.png"),
        small("Run", (-150, -20), "", [pb("TogglePlay")], color=ui.GREEN, size=(110, 110), anchor=(1, 1),
              picture="ui/icon_play.png"),
        small("Stop", (-280, -20), "", [pb("Stop")], size=(110, 110), anchor=(1, 1), picture="ui/icon_restart.png"),
    ]
    # The timeline along the bottom.
    slider = {"name": "Timeline",
              "components": [rect((0, 170), (900, 60), (0.5, 0), (0.5, 0)), {"type": "Image", "color": ui.SOFT},
                             {"type": "Slider", "minValue": 0, "maxValue": 1, "wholeNumbers": True,
                              "fillRect": SAFE + "Timeline/Fill", "handleRect": SAFE + "Timeline/Handle"}],
              "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                                                           "anchorMax": [0, 1], "pivot": [0, 0.5],
                                                           "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                                                          {"type": "Image", "color": ui.ACCENT, "raycastTarget": False}]},
                           {"name": "Handle", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5],
                                                             "anchorMax": [0, 0.5], "pivot": [0.5, 0.5],
                                                             "anchoredPosition": [0, 0], "sizeDelta": [36, 84]},
                                                            {"type": "Image", "color": ui.INK, "raycastTarget": False}]}]}
    bottom = [
        hold("Rewind", (-540, 150), "<<", [pb("EnableRewind")], [pb("DisableRewind")], (0.5, 0)),
        slider,
        hold("Forward", (540, 150), ">>", [pb("EnableFuture")], [pb("DisableFuture")], (0.5, 0)),
        dict(label("CurrentTime", "0:00", 36, ui.INK), components=[rect((-360, 250), (200, 50), (0.5, 0)),
                                                                   text("0:00", 36, ui.INK, 3)]),
        dict(label("EndTime", "0:00", 36, ui.INK), components=[rect((360, 250), (200, 50), (0.5, 0)),
                                                               text("0:00", 36, ui.INK, 5)]),
        small("Slow", (690, 150), "SLOW", [pb("SlowTime")], anchor=(0.5, 0), size=(120, 100)),
        small("Normal", (820, 150), "1x", [pb("NormalTime")], anchor=(0.5, 0), size=(120, 100), font=40),
        small("Fast", (-690, 150), "FAST", [pb("SpeedTime")], anchor=(0.5, 0), size=(120, 100)),
    ]
    for b in bottom:
        if b["name"] in ("Rewind", "Forward", "Slow", "Normal", "Fast"):
            b["components"][0]["pivot"] = [0.5, 0]
    save = {"name": "SavePanel",
            "components": [rect((-20, -150), (560, 110), (1, 1), (1, 1)), {"type": "Image", "color": "#FFFFFFCC"}],
            "children": [
                {"name": "Name", "components": [rect((10, 0), (380, 90), (0, 0.5), (0, 0.5)),
                                                {"type": "Image", "color": "#FFFFFF", "raycastTarget": True},
                                                {"type": "InputField", "textComponent": SAFE + "SavePanel/Name/Text",
                                                 "placeholder": SAFE + "SavePanel/Name/Placeholder",
                                                 "characterLimit": 40}],
                 "children": [dict(label("Text", "", 36, ui.INK), components=[stretch(20), text("", 36, ui.INK, 3)]),
                              dict(label("Placeholder", "map name", 36, "#8A9097"),
                                   components=[stretch(20), text("map name", 36, "#8A9097", 3)])]},
                button("Save", (-10, 0), (150, 90), ui.GREEN, "SAVE",
                       [ui.call("SavingManager", "SavingManager", "SaveMap")], (1, 0.5), font=34, pivot=(1, 0.5)),
                dict(label("Message", "", 28, ui.INK), active=False,
                     components=[rect((0, -80), (560, 40), (0.5, 0)), text("", 28, ui.INK)]),
            ]}
    # The joystick: a round pad in the bottom-left corner; the knob is its only other image.
    joystick = {"name": "Joystick",
                "components": [rect((60, 330), (260, 260), (0, 0), (0, 0)),
                               {"type": "Image", "color": "#1B1B1F33", "raycastTarget": True},
                               {"type": "VirtualJoystick"}],
                "children": [image("Knob", (0, 0), (110, 110), "#1B1B1FAA")]}
    joystick["children"][0]["components"][0]["anchorMin"] = [0.5, 0.5]
    tutorial = {"name": "Tutorial",
                "components": [rect((0, 320), (1000, 100), (0.5, 0), (0.5, 0)), {"type": "Image", "color": "#FFFFFFEE",
                                                                               "raycastTarget": False}],
                "children": [dict(label("Text", tutorial_text, 32, ui.INK),
                                  components=[stretch(20), dict(text(tutorial_text, 32, ui.INK), wrap=True)])]}
    finish = {"name": "FinishBanner", "active": False,
              "components": [rect((0, 120), (700, 150)), {"type": "Image", "color": ui.GREEN, "raycastTarget": False}],
              "children": [label("Text", "FINISH!", 90, "#FFFFFF")]}
    vehicles = vehicles_panel(groups)
    maps, maps_content = list_panel("MapList", "SAVED MAPS", "Content", 0)
    first_song = song_row("NO MUSIC", [ui.call("Music", "AudioManager", "ChooseSong", -1)])
    music, music_content = list_panel("MusicList", "MUSIC", "Songs", 100)
    music["children"][1]["children"][0]["children"][0]["children"] = [first_song]
    safe = [panel, title, tutorial, finish, joystick, save] + top_right + bottom + [kinds_panel(), vehicles, maps, music]
    canvas = {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 10},
                                               {"type": "CanvasSafeArea", "SafeAreaRect": "Canvas/Safe"}],
              "children": [{"name": "Safe", "components": [stretch()], "children": safe}]}
    return canvas, maps_content, music_content


def props_chaos():
    """The chaos screen's toys: ramps and a floor, loose crates and balls, a seesaw, a saw, a bomb
    and a finish flag, all authored content for the sandbox to play with."""
    def ground(name, pos, size, angle=0, colour="#5A636C"):
        return {"name": name, "position": pos, "rotation": angle,
                "components": [{"type": "BoxCollider2D", "size": size, "friction": 0.7},
                               {"type": "SpriteRenderer", "color": colour, "size": size, "sortingOrder": 1}]}

    def crate(name, pos, size=(1, 1), colour="#C98B3B", mass=1):
        return {"name": name, "position": pos, "tag": "Prop",
                "components": [{"type": "Rigidbody2D", "mass": mass},
                               {"type": "BoxCollider2D", "size": list(size), "friction": 0.6},
                               {"type": "SpriteRenderer", "color": colour, "size": list(size), "sortingOrder": 3}]}

    def ball(name, pos, r=0.5, colour="#E2453C"):
        return {"name": name, "position": pos, "tag": "Prop",
                "components": [{"type": "Rigidbody2D", "mass": 0.5},
                               {"type": "CircleCollider2D", "radius": r, "friction": 0.4, "bounciness": 0.6},
                               {"type": "SpriteRenderer", "color": colour, "size": [2 * r, 2 * r], "shape": 2,
                                "sortingOrder": 3}]}
    objs = [
        ground("Floor", [0, -6.5, 0], [44, 1]),
        ground("RampLeft", [-3.5, -1.8, 0], [11, 0.5], -18),
        ground("RampRight", [15, -4.2, 0], [6, 0.5], 30, "#6C4AB6"),
        ground("Ledge", [8, 1.5, 0], [5, 0.5]),
        ground("WallLeft", [-22, 0, 0], [1, 20]),
        ground("WallRight", [22, 0, 0], [1, 20]),
    ]
    for k in range(6):
        objs.append(crate("Crate%d" % k, [4 + (k % 3) * 1.05, -5.45 + (k // 3) * 1.05, 0]))
    for k in range(4):
        objs.append(ball("Ball%d" % k, [6.4 + 1.1 * k, 2.4 + 0.3 * k, 0], 0.4 + 0.05 * k,
                         ["#E2453C", "#2E86AB", "#F4B400", "#3C9D5D"][k]))
    objs.append({"name": "Seesaw", "position": [-12, -5.4, 0], "tag": "Prop",
                 "components": [{"type": "Rigidbody2D", "mass": 3},
                                {"type": "BoxCollider2D", "size": [7, 0.4], "friction": 0.7},
                                {"type": "SpriteRenderer", "color": "#F28C28", "size": [7, 0.4], "sortingOrder": 3},
                                {"type": "HingeJoint2D"}]})
    objs.append({"name": "Finish", "position": [18, -5, 0],
                 "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [2, 2]},
                                {"type": "SpriteRenderer", "color": "#3C9D5D88", "size": [2, 2], "sortingOrder": 1},
                                {"type": "FinishTrigger"}]})
    objs.append({"name": "FallOut", "position": [0, -20, 0],
                 "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [200, 4]},
                                {"type": "ReloadlLevelTrigger"}]})
    return objs


def props_sandbox():
    # A landing strip under the start and a flag to reach; the rest is the player's drawing.
    return [
        {"name": "Finish", "position": [16, -6.5, 0],
         "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [2, 2]},
                        {"type": "SpriteRenderer", "color": "#3C9D5D88", "size": [2, 2], "sortingOrder": 1},
                        {"type": "FinishTrigger"}]},
        {"name": "FallOut", "position": [0, -30, 0],
         "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [400, 4]},
                        {"type": "ReloadlLevelTrigger"}]},
    ]


def scene(name, props, tutorial_text, background, size=7):
    groups = ui.vehicles()
    vehicles = [v["template"] for g in ("daily", "level", "coin") for v in groups[g]]
    tracks = json.load(open(os.path.join(CONTENT, "music", "tracks.json")))
    canvas, maps_content, music_content = hud(groups, tutorial_text)
    templates = ["templates/sandbox/line_%s.json" % k[0] for k in KINDS]
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
              "components": [{"type": "Camera", "orthographicSize": size, "backgroundColor": background},
                             {"type": "Massive", "targetValue": size, "smoothedValue": size},
                             {"type": "CameraHandler", "enabled": False, "minSize": 2, "maxSize": 40},
                             {"type": "SmoothCamera", "sens": 6},
                             {"type": "CameraMove", "joystick": SAFE + "Joystick", "speed": 9},
                             {"type": "MoveMouse"}]}
    colours = {k[0]: k[2] for k in KINDS}
    controller = {
        "type": "PanelButtons", "vehicles": vehicles, "startPosition": [-6, 1, 0], "linecreator": "LineCreator",
        "buttons": [SAFE + "Stop", PB + "/Undo", PB + "/Pencil", PB + "/Kinds", PB + "/Eraser", PB + "/Clear"],
        "penButtons": [PB + "/Free", PB + "/Straight"],
        "pauseButton": SAFE + "Run", "target": TARGET, "regular": REGULAR, "deactive": DEACTIVE,
        "lines": SAFE + "Lines", "pause": "PauseCanvas/PauseMenu", "savePanel": SAFE + "SavePanel",
        "joystick": SAFE + "Joystick", "tutorial": SAFE + "Tutorial", "finishBanner": SAFE + "FinishBanner",
        "vehicleButton": PB + "/Vehicle",
        "forwardColor": colours["right"], "backColor": colours["left"], "emptyColor": colours["empty"],
        "normalColor": colours["normal"], "bouncyColor": colours["bounce"],
        "rewindButton": SAFE + "Fast", "backTimeButton": SAFE + "Slow",
        "currentTimeText": SAFE + "CurrentTime", "endTimeText": SAFE + "EndTime", "timeLine": SAFE + "Timeline",
        "palette": PALETTE, "swatches": [PB + "/Swatch%d" % k for k in range(len(PALETTE) + 1)]}
    for o in canvas["children"][0]["children"]:
        if o["name"] == "Panel":
            o["components"].append(controller)
    objects = [
        camera,
        {"name": "LineCreator", "components": [
            {"type": "LineRenderer", "startWidth": 0.06, "endWidth": 0.06, "startColor": "#1B1B1F55",
             "endColor": "#1B1B1F55", "sortingOrder": 4},
            {"type": "LineCreatorSmooth", "raycastCamera": "Main Camera", "timeToFollowMouse": 0.05,
             "lineTemplates": templates, "currentLine": 3, "state": 0}]},
        {"name": "LineManager", "components": [{"type": "LineManager", "LineCreator": "LineCreator",
                                                "Lines": SAFE + "Lines", "panel": PB, "lines": templates}]},
        {"name": "SavingManager", "components": [{"type": "SavingManager", "extension": ".qr",
                                                  "mapText": SAFE + "SavePanel/Name", "content": maps_content,
                                                  "mapUITemplate": "templates/sandbox/map_entry.json",
                                                  "messageText": SAFE + "SavePanel/Message"}]},
        {"name": "Music", "components": [
            {"type": "AudioSource", "playOnAwake": False, "loop": False, "volume": 0.8},
            {"type": "AudioManager", "musicList": [t["file"] for t in tracks], "titles": [t["title"] for t in tracks],
             "songTemplate": "templates/sandbox/song_row.json", "songContent": music_content,
             "clipTitleText": SAFE + "Title", "currentClip": -1},
            {"type": "LoadAudioData", "clips": [t["file"] for t in tracks]}]},
        # The shop's chosen pencil, on the finger while drawing.
        {"name": "PencilForDraw", "template": "templates/pencil.json"},
    ] + props + [canvas]
    doc = {"objects": objects}
    # The pause menu, the daily calendar and the fades come from the level screen's shell.
    from make_level_scene import add_shell
    doc = add_shell(doc)
    close = pb("CloseDaily")

    def rebind(o):
        for c in o.get("components", []):
            for key in ("onClick",):
                if key in c:
                    c[key] = [close if (a.get("method") == "CloseDaily") else a for a in c[key]]
        for ch in o.get("children", []):
            rebind(ch)
    for o in doc["objects"]:
        rebind(o)
        if o["name"] == "DailyCalendar":
            # The picker lists only vehicles already won, so the calendar has no buttons to unlock.
            o["components"][0]["chooseVehicleImages"] = []
    return doc


def documents():
    """The sandbox's and the chaos mode's scenes and templates (paths -> JSON)."""
    out = {}
    for kind, _, colour, extra in KINDS:
        out[os.path.join(CONTENT, "templates", "sandbox", "line_%s.json" % kind)] = line_template(kind, colour, extra)
    out[os.path.join(CONTENT, "templates", "sandbox", "map_entry.json")] = map_entry()
    out[os.path.join(CONTENT, "templates", "sandbox", "song_row.json")] = song_row()
    out[os.path.join(CONTENT, "templates", "sandbox", "vehicle_button.json")] = vehicle_button()
    out[os.path.join(CONTENT, "scenes", "sandbox.json")] = scene(
        "sandbox", props_sandbox(), "Draw with the mouse, pick a line kind, then press play. Hold << to rewind.",
        ui.PAPER)
    out[os.path.join(CONTENT, "scenes", "chaos.json")] = scene(
        "chaos", props_chaos(), "Chaos: ramps, crates and balls. Draw, press play and watch it all tumble.",
        "#F7EFE6", 9)
    return out


def write_all():
    for path, doc in documents().items():
        write_json(path, doc)
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    write_all()
