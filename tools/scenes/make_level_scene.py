#!/usr/bin/env python3
"""Writes content/scenes/level.json, the level screen: python3 tools/scenes/make_level_scene.py

The scene is data; this script only keeps its many UI rectangles consistent. Edit the layout here and
run it again rather than editing the JSON by hand. Level and vehicle lists come from
content/levels/sequence.json and content/vehicles/vehicles.json so the content and the scene never
disagree."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from jsonfile import write_json  # noqa: E402
from shell_ui import rect, stretch, text  # noqa: E402
from progression_ui import enabler  # noqa: E402
from level_look import add_look  # noqa: E402
import services_ui  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

INK = "#1B1B1F"
RED = "#E2453C"
PANEL = "#FFFFFFEE"
ACCENT = "#2E86AB"
GOLD = "#F4B400"
DIM = "#00000099"
LM = "LevelManager"


def label(name, t, size, color="#FFFFFF", inset=0):
    return {"name": name, "components": [stretch(inset), text(t, size, color)]}


def call(method, arg=None, target=LM, component="Level_manager"):
    a = {"target": target, "component": component, "method": method}
    if arg is not None:
        a["arg"] = arg
    return a


def icon(picture, size, pos=(0, 0), anchor=(0.5, 0.5)):
    return {"name": "Icon", "components": [rect(pos, (size, size), anchor),
                                           {"type": "Image", "sprite": picture, "raycastTarget": False}]}


def button(name, pos, size, color, caption, actions, anchor=(0.5, 0.5), font=40, children=(), extra=(),
           picture=None):
    """A coloured button with a caption, an icon, or an icon left of a caption."""
    kids = []
    if picture and caption:
        kids.append(icon(picture, int(size[1] * 0.5), (size[1] * 0.4, 0), (0, 0.5)))
        lab = label("Label", caption, font)
        lab["components"][0]["anchoredPosition"] = [size[1] * 0.4, 0]
        kids.append(lab)
    elif picture:
        kids.append(icon(picture, int(min(size) * 0.6)))
    elif caption:
        kids.append(label("Label", caption, font))
    return {"name": name,
            "components": [rect(pos, size, anchor), {"type": "Image", "color": color},
                           {"type": "Button", "onClick": actions}] + list(extra),
            "children": kids + list(children)}


def ad_badge(name="AdBadge"):
    # The small marker of a button paid with a video.
    return {"name": name, "components": [rect((18, 18), (64, 40), (1, 1), (1, 1)), {"type": "Image", "color": GOLD,
                                                                                  "raycastTarget": False}],
            "children": [label("Label", "AD", 24, INK)]}


def hud(levels):
    gauge = {
        "name": "Gauge",
        "components": [rect((40, -40), (600, 56), (0, 1), (0, 1)), {"type": "Image", "color": "#D5DCE2",
                                                                    "raycastTarget": False}],
        "children": [
            {"name": "Fill", "components": [stretch(8), {"type": "Image", "color": ACCENT, "imageType": 1,
                                                         "fillMethod": 0, "fillOrigin": 0, "fillAmount": 1,
                                                         "raycastTarget": False}]},
        ] + [
            {"name": "Star%d" % i,
             "components": [rect((0, 0), (72, 72), (0.25 * (i + 1), 0.5)),
                            {"type": "Image", "sprite": "ui/star.png", "color": GOLD, "raycastTarget": False},
                            {"type": "Animation", "clips": ["anim/star_lost.json"], "playAutomatically": False}]}
            for i in range(3)
        ],
    }
    kinds = [("Line0", INK, 0), ("Line1", RED, 1)]
    line_buttons = [
        button(name, (40 + 130 * i, -130), (110, 110), color, "", [call("ChooseLine", kind)], (0, 1),
               extra=[{"type": "Outline", "effectColor": GOLD, "effectDistance": [6, -6]}])
        for i, (name, color, kind) in enumerate(kinds)
    ]
    for b in line_buttons:
        b["components"][0]["pivot"] = [0, 1]
    eraser = button("Eraser", (300, -130), (110, 110), INK, "", [call("EnableErase")], (0, 1),
                    picture="ui/icon_eraser.png")
    eraser["components"][0]["pivot"] = [0, 1]
    attention = {"type": "Animator", "controller": "anim/attention.controller.json", "enabled": False}
    hint = button("Hint", (-40, 40), (250, 120), "#3C9D5D", "HINT", [call("Hint")], (1, 0), font=40,
                  picture="ui/icon_hint.png",
                  children=[ad_badge(),
                            # The number of hints held: the controller shows and hides this text itself.
                            {"name": "Count", "active": False,
                             "components": [rect((26, -26), (60, 60), (0, 1), (0.5, 0.5)), text("0", 40),
                                            {"type": "Outline", "effectColor": RED, "effectDistance": [3, -3]}]}],
                  extra=[attention])
    hint["components"][0]["pivot"] = [1, 0]
    skip = button("Skip", (-310, 40), (250, 120), "#6C4AB6", "SKIP", [call("SkipLevel")], (1, 0), font=40,
                  picture="ui/icon_skip.png",
                  children=[ad_badge()], extra=[dict(attention)])
    skip["components"][0]["pivot"] = [1, 0]

    def corner(name, x, picture, actions, color=INK):
        b = button(name, (x, -40), (110, 110), color, "", actions, (1, 1), picture=picture)
        b["components"][0]["pivot"] = [1, 1]
        return b

    top_right = [
        corner("Pause", -40, "ui/icon_pause.png", [call("Pause")]),
        corner("Play", -170, "ui/icon_play.png", [call("Play")], "#3C9D5D"),
        corner("Restart", -300, "ui/icon_restart.png", [call("AddReloadCount"), call("Reload")]),
    ]
    tutorial = {
        "name": "RedLineTutorial", "active": False,
        # Bottom left, beside the banner: the level's framing keeps that strip free of the level.
        "components": [rect((40, 10), (520, 150), (0, 0), (0, 0)), {"type": "Image", "color": PANEL}],
        "children": [label("Text", "New: the red line is bouncy. Tap the red pencil to try it!", 30, INK, 30)],
    }
    tutorial["children"][0]["components"][1]["wrap"] = True

    # Top to bottom on the card, nothing overlapping: praise, stars with their coin labels, the
    # rewarded offers (and the perk label over the coins offer), then restart and next.
    def star_place(i):
        return (-200 + 200 * i, 110 if i != 1 else 135)

    def star_slot(i):
        """The place of a star, an outline that stays when the star is not earned."""
        return {"name": "StarSlot%d" % i,
                "components": [rect(star_place(i), (150, 150)),
                               {"type": "Image", "sprite": "ui/star.png", "color": "#D5DCE2", "raycastTarget": False}],
                "children": [{"name": "Inner", "components": [
                    rect((0, -6), (104, 104)), {"type": "Image", "sprite": "ui/star.png", "color": "#FFFFFF",
                                                "raycastTarget": False}]}]}

    def finish_star(i):
        return {"name": "Star%d" % i, "active": False,
                "components": [rect(star_place(i), (150, 150)),
                               {"type": "Image", "sprite": "ui/star.png", "color": GOLD, "raycastTarget": False},
                               {"type": "Animation", "clips": ["anim/star_pop.json"], "playAutomatically": False},
                               {"type": "enableAnim", "anim": "star_pop", "delay": True, "delayTime": 0.25 * (i + 1)}],
                "children": [{"name": "Coins", "components": [rect((0, -100), (160, 46)), text("+10", 36, INK)]}]}

    finish = {
        "name": "FinishPanel", "active": False,
        "components": [stretch(), {"type": "Image", "color": DIM}],
        "children": [{
            "name": "Card",
            "components": [rect((0, 0), (980, 720)), {"type": "Image", "color": "#FFFFFF"}],
            "children": [
                {"name": "Praise", "components": [rect((0, 270), (900, 110)), text("AMAZING!", 84, ACCENT),
                                                  {"type": "Animation", "clips": ["anim/star_pop.json"],
                                                   "playAutomatically": False},
                                                  {"type": "enableAnim", "anim": "star_pop"}]},
                star_slot(0), star_slot(1), star_slot(2),
                finish_star(0), finish_star(1), finish_star(2),
                button("Next", (230, -275), (380, 110), "#3C9D5D", "NEXT", [call("NextLevel")], font=48),
                button("Restart", (-230, -275), (380, 110), INK, "RESTART",
                       [call("AddReloadCount"), call("Reload")], font=48),
                button("ThreeStars", (-230, -150), (380, 90), GOLD, "3 STARS", [call("GetThreeStars")], font=36,
                       children=[ad_badge()]),
                button("FreeCoins", (230, -150), (380, 90), "#F28C28", "+300 COINS", [call("FreeCoins")], font=36,
                       children=[ad_badge()]),
                {"name": "PerksEffect", "active": False,
                 "components": [rect((0, -62), (380, 70)), text("+300!", 52, "#F28C28"),
                                {"type": "Animation", "clips": ["anim/star_pop.json"], "playAutomatically": False},
                                {"type": "enableAnim", "anim": "star_pop"}]},
            ],
        }],
    }
    for o in finish["children"][0]["children"]:
        if o["name"] == "FreeCoins":
            o["active"] = False  # free coins show on half of the finishes
    level_number = {"name": "LevelNumber", "components": [rect((0, -40), (520, 90), (0.5, 1), (0.5, 1)),
                                                          text("LEVEL 1", 60, INK)]}
    return {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 10}],
            "children": [gauge, level_number] + line_buttons + [eraser, hint, skip] + top_right + [tutorial, finish]}


def scene():
    seq = json.load(open(os.path.join(CONTENT, "levels", "sequence.json")))
    levels = [e["level"] for e in seq["levels"]]
    hints = [e["hint"] for e in seq["levels"]]
    lengths = [e["ink"] for e in seq["levels"]]
    groups = json.load(open(os.path.join(CONTENT, "vehicles", "vehicles.json")))
    vehicles = [v["template"] for g in ("daily", "level", "coin") for v in groups[g]]
    fin = "Canvas/FinishPanel/Card/"
    manager = {
        "name": LM,
        "components": [{
            "type": "Level_manager",
            "levels": levels, "hintLevels": hints, "levelLineLengths": lengths,
            "levelsScale": [1, 1, 1], "characters": vehicles,
            "linesTemplates": ["templates/lines/normal.json", "templates/lines/bounce.json"],
            "linesOutline": ["Canvas/Line0", "Canvas/Line1"],
            "loadFromSaved": True, "curentLevel": 0,
            "fillLine": "Canvas/Gauge/Fill", "levelNumber": "Canvas/LevelNumber",
            "hintCount": "Canvas/Hint/Count", "hintButton": "Canvas/Hint", "skipButton": "Canvas/Skip",
            "getThreeStars": fin + "ThreeStars", "pauseButton": "Canvas/Pause", "eraserButton": "Canvas/Eraser",
            "finishPanel": "Canvas/FinishPanel",
            "uiFinishStars": [fin + "Star0", fin + "Star1", fin + "Star2"],
            "freeCoinsButton": fin + "FreeCoins", "perksEffect": fin + "PerksEffect", "finishText": fin + "Praise",
            "reloadTrigger": "ReloadTrigger", "redLineTutorial": "Canvas/RedLineTutorial",
        }],
    }
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 10, "backgroundColor": "#EEF3F7"},
                        {"type": "CameraHandler"}, {"type": "LevelFraming"}]},
        manager,
        {"name": "LevelTable", "components": [{"type": "LevelTableController", "isModes": False,
                                               "count": len(levels), "lev": 4}]},
        {"name": "LineCreator", "components": [{"type": "LineCreator", "state": 0, "isLevel": True}]},
        {"name": "UIManager", "components": [{
            "type": "UIManager", "starsController": "Canvas/Gauge/Fill",
            "stars": ["Canvas/Gauge/Star0", "Canvas/Gauge/Star1", "Canvas/Gauge/Star2"],
            "starAnimationName": "star_lost", "getThreeStars": fin + "ThreeStars",
            "adsIndicators": ["Canvas/Hint/AdBadge", "Canvas/Skip/AdBadge", fin + "ThreeStars/AdBadge",
                              fin + "FreeCoins/AdBadge"],
            "hintAdIndicator": "Canvas/Hint/AdBadge"}]},
        {"name": "VFX", "components": [{"type": "VFXController", "confetti": ["VFX/ConfettiLeft", "VFX/ConfettiRight"]}],
         "children": [
             {"name": side, "active": False, "position": [x, 8, 0], "rotation": rot,
              "components": [{"type": "ParticleSystem", "playOnAwake": False, "emissionRate": 160, "startSpeed": 9,
                              "startSize": 0.35, "startLifetime": 2.2, "startColor": [1, 0.8, 0.2, 1],
                              "endColor": [0.9, 0.2, 0.5, 0], "gravity": [0, -6], "spreadAngle": 50,
                              "maxParticles": 400, "round": False, "sortingOrder": 20}]}
             for side, x, rot in (("ConfettiLeft", -12, -35), ("ConfettiRight", 12, 35))]},
        {"name": "ReloadTrigger", "position": [0, -14, 0],
         "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [400, 4]},
                        {"type": "ReloadlLevelTrigger"}]},
        {"name": "PencilForDraw", "template": "templates/pencil.json"},
        hud(levels),
    ]
    return {"objects": objects}


# ---------------------------------------------------------------- scene flow: pause menu, calendar, fades
# The shell's parts of the level screen, kept apart from the level layout above: the scene's Init (the
# app-wide objects, the back key), its fader, the pause menu the HUD's pause control opens, and the
# daily calendar panel the level controller asks at start.

def add_shell(doc):
    import shell_ui as ui

    pause_path = "PauseCanvas/PauseMenu"
    pause = lambda m: ui.call(pause_path, "Pause", m)  # noqa: E731
    card = ui.shadowed({"name": "Card", "components": [ui.rect((0, 0), (760, 860)), {"type": "Image", "color": "#FFFFFF"}],
                        "children": [ui.label("Head", "PAUSED", 96, ui.INK, (0, 320), (700, 120))]})
    entries = [("Resume", "RESUME", ui.GREEN, "ui/icon_play.png", "Resume"),
               ("Levels", "LEVELS", ui.ACCENT, "ui/icon_grid.png", "Levels"),
               ("Modes", "MODES", ui.PURPLE, "ui/icon_modes.png", "Modes"),
               ("Menu", "MENU", ui.INK, "ui/icon_menu.png", "Menu")]
    for i, (name, caption, color, picture, method) in enumerate(entries):
        card["children"].append(ui.button(name, (0, 170 - 150 * i), (560, 124), color, caption, [pause(method)],
                                          font=52, picture=picture))
    pause_menu = {"name": "PauseMenu", "active": False,
                  "components": [ui.stretch(), {"type": "Image", "color": ui.DIM}, {"type": "Pause"}],
                  "children": [card]}

    groups = ui.vehicles()
    cal = "PauseCanvas/DailyReward/Card/"
    tiles = []
    for i, v in enumerate(groups["daily"]):
        tiles.append({"name": "Day%d" % (i + 1),
                      "components": [ui.rect((-630 + 210 * i, 10), (190, 250)), {"type": "Image", "color": ui.SOFT}],
                      "children": [ui.label("Day", "DAY %d" % (i + 1), 34, ui.INK, (0, 90), (190, 50)),
                                   ui.image("vehicle", (0, -20), (170, 130), "#FFFFFF", sprite=v["picture"])]})
    result = {"name": "ClaimResult", "active": False,
              "components": [ui.stretch(), {"type": "Image", "color": "#FFFFFF"}, {"type": "ObjectSwitch"}],
              "children": [{"name": "Picture", "components": [ui.rect((0, 70), (420, 300))]},
                           ui.label("Text", "YOU GOT A SKATE!", 72, ui.GREEN, (0, -140), (1400, 100)),
                           ui.button("Ok", (0, -280), (420, 120), ui.GREEN, "RIDE ON",
                                     [ui.call("DailyCalendar", "DailyCalendar", "CloseDaily")], font=52)]}
    calendar_card = ui.shadowed({"name": "Card", "components": [ui.rect((0, 0), (1560, 800)),
                                                               {"type": "Image", "color": "#FFFFFF"}],
                                 "children": [ui.label("Head", "DAILY REWARD", 84, ui.INK, (0, 310), (1200, 110)),
                                              ui.label("Sub", "A NEW VEHICLE EVERY DAY", 36, "#5A636C", (0, 235),
                                                       (1200, 60)),
                                              ui.button("Close", (-24, -24), (96, 96), ui.INK, "",
                                                        [ui.call("DailyCalendar", "DailyCalendar", "CloseDaily")],
                                                        (1, 1), picture="ui/icon_close.png", pivot=(1, 1))]
                                 + tiles +
                                 [ui.button("Claim", (0, -280), (480, 130), ui.GOLD, "CLAIM",
                                            [ui.call("DailyCalendar", "DailyCalendar", "Claim"),
                                             ui.call(cal + "ClaimResult", "ObjectSwitch", "Show")],
                                            font=56, picture="ui/icon_gift.png"),
                                  result]})
    calendar_panel = {"name": "DailyReward", "active": False,
                      "components": [ui.stretch(), {"type": "Image", "color": ui.DIM}], "children": [calendar_card]}
    calendar = {"name": "DailyCalendar", "components": [{
        "type": "DailyCalendar", "dailyReward": "PauseCanvas/DailyReward",
        "dailyRewarded": [cal + "Day%d" % (i + 1) for i in range(len(groups["daily"]))],
        "dailyClaim": ui.GOLD, "claimPanelImage": cal + "ClaimResult/Picture",
        "claimPanelText": cal + "ClaimResult/Text", "claimButton": cal + "Claim"}]}
    overlay = {"name": "PauseCanvas",
               "components": [{"type": "Canvas", "sortingOrder": 30},
                              {"type": "CanvasSafeArea", "SafeAreaRect": "PauseCanvas/Safe"}],
               "children": [pause_menu, calendar_panel, {"name": "Safe", "components": [ui.stretch()]}]}

    objects = doc["objects"]
    # The HUD's pause control opens the pause menu.
    for o in objects:
        if o["name"] == "Canvas":
            for child in o["children"]:
                if child["name"] == "Pause":
                    child["components"][2]["onClick"] = [pause("Show")]
    # Init first, so every other object wakes with the normal time scale and step.
    doc["objects"] = ([ui.init(True, [pause("Toggle")])] + objects + [calendar, overlay, enabler(False), ui.fader()] +
                      services_ui.level_objects())
    return services_ui.add_promotions(doc)


if __name__ == "__main__":
    out = os.path.join(CONTENT, "scenes", "level.json")
    import shop_ui
    write_json(out, shop_ui.add_to_level(add_look(add_shell(scene()))))
    print("wrote", os.path.relpath(out, ROOT))
