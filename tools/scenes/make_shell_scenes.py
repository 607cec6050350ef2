#!/usr/bin/env python3
"""Writes the scenes around the level screen and the build list: python3 tools/scenes/make_shell_scenes.py

content/scenes/splash.json, menu.json, modes.json, the coming-soon scenes sandbox.json, chaos.json and
endless.json, their templates under content/templates/ui/ and services/, and content/scenes/build.json.
The vehicle pictures come from content/vehicles/vehicles.json and the level count from
content/levels/sequence.json, so the table always matches the content."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from jsonfile import write_json  # noqa: E402
from shell_ui import (ACCENT, CONTENT, DIM, GOLD, GREEN, INK, ORANGE, PANEL, PAPER, PURPLE, RED, ROOT,  # noqa: E402
                      SOFT, button, call, camera, fader, image, init, label, rect, shadowed, stretch, text,
                      vehicles)
import progression_ui  # noqa: E402
import shop_ui  # noqa: E402
import services_ui  # noqa: E402

# Scene indices: the level screen must stay 4.
BUILD = [("splash", "scenes/splash.json"), ("menu", "scenes/menu.json"), ("modes", "scenes/modes.json"),
         ("sandbox", "scenes/sandbox.json"), ("level", "scenes/level.json"), ("chaos", "scenes/chaos.json"),
         ("endless", "scenes/endless.json"), ("demo", "scenes/demo.json"),
         ("render_demo", "scenes/render_demo.json"), ("showcase", "scenes/showcase.json")]
SCENE = {name: i for i, (name, _) in enumerate(BUILD)}


def canvas(children, safe_children=(), order=0):
    """A canvas whose "Safe" panel follows the screen's safe area; controls go there."""
    safe = {"name": "Safe", "components": [stretch()], "children": list(safe_children)}
    return {"name": "Canvas",
            "components": [{"type": "Canvas", "sortingOrder": order},
                           {"type": "CanvasSafeArea", "SafeAreaRect": "Canvas/Safe"}],
            "children": list(children) + [safe]}


def adapt_camera(cam):
    cam["components"].append({"type": "ScreenSizeController"})
    return cam


def drawn_line(name, pos, width, angle, color=INK, thickness=16):
    """A stroke like the player's lines, for decoration."""
    o = image(name, pos, (width, thickness), color)
    o["rotation"] = angle
    return o


def title(pos, size=190, color=INK):
    return {"name": "Title",
            "components": [rect(pos, (1400, size + 40), (0.5, 1)), text("QUILLRUN", size, color),
                           {"type": "fontSizeScreenController", "phoneSize": size, "tabletSize": int(size * 1.15)}],
            "children": [drawn_line("Underline", (40, -size * 0.55), 760, -2, RED, 18)]}


# ---------------------------------------------------------------- templates

def services():
    sound = {"name": "SoundController",
             "components": [{"type": "AudioSource", "playOnAwake": False, "loop": True, "volume": 0.6,
                             "clip": "music/theme.ogg"},
                            {"type": "SoundController"}, {"type": "DontDestroyLoad"}]}
    ads = {"name": "AdManager", "components": [{"type": "AdManager"}, {"type": "DontDestroyLoad"}]}
    return {"services/sound_controller.json": sound, "services/ad_manager.json": ads}


def level_button():
    def slot(i, x, y):
        return image(str(i), (x, y), (46, 46), "#FFFFFF55", sprite="ui/star.png",
                     children=[{"name": "Star", "active": False,
                                "components": [stretch(), {"type": "Image", "sprite": "ui/star_gold.png",
                                                           "raycastTarget": False}]}])
    lock = image("Lock", (0, 0), (170, 170), "#1B1B1FCC", active=False,
                 children=[image("Icon", (0, 6), (76, 76), "#FFFFFF", sprite="ui/icon_lock.png")])
    return {"name": "LevelButton",
            "components": [rect((0, 0), (170, 170)), {"type": "Image", "color": ACCENT},
                           {"type": "Button"}],
            "children": [label("Text", "1", 66, "#FFFFFF", (0, 20), (170, 100)),
                         slot(1, -50, -48), slot(2, 0, -56), slot(3, 50, -48), lock]}


def vehicle_button():
    return {"name": "VehicleButton",
            "components": [rect((0, 0), (180, 150)), {"type": "Image", "color": PAPER}, {"type": "Button"},
                           {"type": "Id", "id": "0"}],
            "children": [image("Picture", (0, 0), (160, 120), "#FFFFFF", sprite="vehicles/pictures/sled.png")]}


TIPS = [("tip_draw", "DRAW", "Draw the road with your finger.", "ui/icon_eraser.png", ACCENT),
        ("tip_ride", "RIDE", "Lift it and the ride begins.", "ui/icon_play.png", GREEN),
        ("tip_stars", "STARS", "Less ink, more stars and coins.", "ui/star.png", GOLD),
        ("tip_bounce", "BOUNCE", "The red pencil draws bouncy ground.", "ui/icon_restart.png", RED)]


def tip_card(name, head, line, picture, color):
    # The badge, the heading and two lines of text side by side, all inside the card's padding.
    badge = image("Badge", (24, 0), (104, 104), color, (0, 0.5),
                  children=[image("Icon", (0, 0), (64, 64), "#FFFFFF", sprite=picture)])
    heading = {"name": "Head", "components": [rect((152, 36), (420, 50), (0, 0.5)), text(head, 38, color, 3)]}
    body = {"name": "Text", "components": [rect((152, -22), (424, 76), (0, 0.5)),
                                           dict(text(line, 27, INK, 3), wrap=True)]}
    return shadowed({"name": name.title().replace("_", ""),
                     "components": [rect((0, 0), (600, 160)), {"type": "Image", "color": PANEL}],
                     "children": [badge, heading, body]})


# ---------------------------------------------------------------- scenes

def splash():
    return {"objects": [
        init(False), adapt_camera(camera(INK)),
        canvas([], [
            {"name": "Title", "components": [rect((0, 60), (1400, 260)), text("QUILLRUN", 220, "#FFFFFF")],
             "children": [drawn_line("Underline", (60, -130), 820, -2, RED, 22)]},
            label("Tagline", "DRAW THE ROAD. RIDE IT HOME.", 44, SOFT, (0, -170), (1400, 80)),
        ]),
        {"name": "Splash", "components": [{"type": "SplashScreen", "level": SCENE["menu"], "timeForLoad": 1.5}]},
        fader(),
    ]}


def menu():
    groups = vehicles()
    pictures = [v["picture"] for v in groups["daily"]]
    showcase = {"name": "Showcase", "components": [rect((-600, 60), (420, 340)),
                                                   {"type": "OpenRandomObject",
                                                    "openObjects": ["Canvas/Safe/Showcase/%s" % v["name"]
                                                                    for v in groups["daily"]]}],
                "children": [drawn_line("Road", (0, -140), 440, 8)] +
                            [image(v["name"], (0, 0), (360, 270), "#FFFFFF", sprite=p, active=False)
                             for v, p in zip(groups["daily"], pictures)]}
    play = button("Play", (0, 40), (600, 190), GREEN, "PLAY", [], font=96,
                  extra=[{"type": "Animation", "clips": ["anim/press.json", "anim/breathe.json"],
                          "clip": "breathe", "playAutomatically": True},
                         {"type": "PlayAnimation"},
                         {"type": "buttonScreenSizeController"}],
                  children=[image("Arrow", (180, 0), (84, 84), "#FFFFFF", sprite="ui/icon_play.png",
                                  children=[]) | {"components": [rect((180, 0), (84, 84)),
                                                                 {"type": "Image", "color": "#FFFFFF",
                                                                  "sprite": "ui/icon_play.png",
                                                                  "raycastTarget": False},
                                                                 {"type": "ButtonWithText",
                                                                  "textForButton": "Canvas/Safe/Play/Label",
                                                                  "multiplier": 27.5, "offset": 70}]}])
    play["components"][2]["onClick"] = [call("Canvas/Safe/Play", "PlayAnimation", "PlayAnim", "press"),
                                        call("Menu", "Menu", "Play")]
    sound_on = button("SoundOn", (-40, -40), (120, 120), INK, "", [call("Canvas/Safe/Sound", "DisableSound", "Disable")],
                      (1, 1), picture="ui/icon_sound_on.png", pivot=(1, 1))
    sound_off = button("SoundOff", (-40, -40), (120, 120), "#8A939C", "",
                       [call("Canvas/Safe/Sound", "DisableSound", "Enable")], (1, 1), picture="ui/icon_sound_off.png",
                       pivot=(1, 1))
    sound = {"name": "Sound", "components": [stretch(), {"type": "DisableSound",
                                                         "enableSoundButton": "Canvas/Safe/Sound/SoundOn",
                                                         "disableSoundButton": "Canvas/Safe/Sound/SoundOff"}],
             "children": [sound_on, sound_off]}
    content = "Canvas/Safe/Tips/Content"
    tips = {"name": "Tips",
            # As wide as the screen, so the cards beside the current one leave at its edges.
            "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                            "anchoredPosition": [0, 145], "sizeDelta": [0, 230]},
                           {"type": "ScrollRect", "content": content, "horizontal": True, "vertical": False,
                            "movementType": 0, "inertia": True, "decelerationRate": 0.135,
                            "onBeginDrag": [call(content, "SnapScrolling", "Scrolling", True)],
                            "onEndDrag": [call(content, "SnapScrolling", "Scrolling", False)]},
                           {"type": "Image", "color": "#00000000", "raycastTarget": True}],
            "children": [{"name": "Content",
                          "components": [rect((0, 0), (600, 160)),
                                         {"type": "SnapScrolling",
                                          "panTemplates": ["templates/ui/%s.json" % t[0] for t in TIPS],
                                          "panOffset": 60, "snapSpeed": 8, "scaleOffset": 0.6, "scaleSpeed": 12,
                                          "scrollView": "Canvas/Safe/Tips", "sandbox": False}]}]}
    # Above the banner the ad service shows along the bottom edge.
    hint = label("SwipeHint", "SWIPE FOR TIPS", 26, "#8A939C", (0, 104), (600, 36), (0.5, 0))
    decor = [drawn_line("Stroke1", (-700, -490), 900, 6, INK, 14), drawn_line("Stroke2", (600, -490), 1000, -4, RED, 14)]
    return {"objects": [
        init(False), adapt_camera(camera()),
        {"name": "Menu", "components": [{"type": "Menu"}]},
        canvas(decor, [title((0, -60)), showcase, play, sound, tips, hint]),
        fader(),
    ] + services_ui.menu_objects()}


def mode_card(name, x, color, caption, subtitle, picture, actions, lock_text=None):
    kids = [image("Icon", (0, 70), (170, 170), "#FFFFFF", sprite=picture),
            label("Label", caption, 62, "#FFFFFF", (0, -80), (360, 80)),
            label("Sub", subtitle, 30, "#FFFFFFCC", (0, -140), (360, 50))]
    if lock_text:
        # A locked card covers itself whole: the lock in the picture's place, the caption greyed and the
        # level that opens it where the subtitle was, so nothing shows through.
        badge = image("Badge", (0, -140), (320, 60), INK, children=[label("Label", lock_text, 32, "#FFFFFF")])
        kids.append(image("Lock", (0, 0), (360, 460), "#4A4A52",
                          children=[image("Icon", (0, 70), (120, 120), "#FFFFFF", sprite="ui/icon_lock.png"),
                                    label("Caption", caption, 62, "#FFFFFF66", (0, -80), (360, 80)), badge]))
    card = button(name, (x, 70), (360, 460), color, "", actions, children=kids,
                  extra=[{"type": "buttonScreenSizeController"}])
    return shadowed(card)


def modes():
    groups = vehicles()
    seq = json.load(open(os.path.join(CONTENT, "levels", "sequence.json")))
    count = len(seq["levels"])
    table = "LevelTable"
    safe = "Canvas/Safe/"
    t = lambda m, a=None: call(table, "LevelTableController", m, a)  # noqa: E731
    cards = [
        mode_card("LevelsMode", -600, GREEN, "LEVELS", "%d TO RIDE" % count, "ui/icon_grid.png", [t("OpenLevels")]),
        mode_card("Sandbox", -200, ORANGE, "SANDBOX", "DRAW FREELY", "ui/icon_eraser.png",
                  [call("Loader", "LoadScene", "Load", SCENE["sandbox"])], "LEVEL 30"),
        mode_card("Chaos", 200, RED, "CHAOS", "SANDBOX GONE WILD", "ui/icon_modes.png",
                  [call("Loader", "LoadScene", "Load", SCENE["chaos"])], "LEVEL 50"),
        mode_card("Endless", 600, PURPLE, "ENDLESS", "HOW FAR CAN YOU GO", "ui/icon_skip.png",
                  [call("Loader", "LoadScene", "Load", SCENE["endless"])]),
    ]
    shadow = {"name": "Shadow", "active": False,
              "components": [stretch(), {"type": "Image", "color": DIM}, {"type": "Button", "onClick": [t("CloseLevels")],
                                                                         "pressedColor": [1, 1, 1, 1]}]}
    grid_content = safe + "Levels/Grid/Content"
    levels = shadowed({"name": "Levels", "active": False,
                       "components": [rect((0, 150), (1360, 700)), {"type": "Image", "color": PANEL}],
                       "children": [
                           label("Head", "LEVELS", 64, INK, (0, -50), (800, 90), (0.5, 1)),
                           button("Close", (-24, -24), (96, 96), INK, "", [t("CloseLevels")], (1, 1),
                                  picture="ui/icon_close.png", pivot=(1, 1)),
                           {"name": "Grid",
                            "components": [rect((0, -66), (1280, 540)),
                                           {"type": "ScrollRect", "content": grid_content, "horizontal": False,
                                            "vertical": True, "movementType": 1},
                                           {"type": "Image", "color": "#00000000", "raycastTarget": True}],
                            "children": [{"name": "Content",
                                          "components": [rect((0, 0), (1200, 200), (0.5, 1))]}]}]})
    row_content = safe + "VehicleBar/Row/Vehicles"
    bar = {"name": "VehicleBar",
           "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                           "anchoredPosition": [0, 0], "sizeDelta": [0, 300]},
                          {"type": "Image", "color": PANEL}],
           # The row keeps above the bottom strip, where the ad service shows its banner.
           "children": [label("Head", "VEHICLE", 40, INK, (40, 40), (240, 80), (0, 0.5)),
                        {"name": "Row",
                         "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                         "pivot": [0.5, 0.5], "anchoredPosition": [140, 40], "sizeDelta": [-320, -110]},
                                        {"type": "ScrollRect", "content": row_content, "horizontal": True,
                                         "vertical": False, "movementType": 2},
                                        {"type": "Image", "color": "#00000000", "raycastTarget": True}],
                         "children": [{"name": "Vehicles",
                                       "components": [rect((0, 0), (200, 150), (0, 0.5), (0, 0.5))]}]}]}
    bar["children"][0]["components"][0]["pivot"] = [0, 0.5]
    top = [button("Back", (40, -40), (120, 120), INK, "", [t("Back")], (0, 1), picture="ui/icon_back.png",
                  pivot=(0, 1)),
           {"name": "Title", "components": [rect((0, -40), (900, 120), (0.5, 1), (0.5, 1)), text("PLAY", 84, INK),
                                           {"type": "fontSizeScreenController", "phoneSize": 84, "tabletSize": 96}]}]
    daily = [v["picture"] for v in groups["daily"]]
    level = [v["picture"] for v in groups["level"]]
    coin = [v["picture"] for v in groups["coin"]]
    table_obj = {"name": table, "components": [
        {"type": "LevelTableController", "isModes": True, "count": count, "lev": SCENE["level"],
         "shadow": safe + "Shadow", "levels": safe + "Levels", "levelTemplate": "templates/ui/level_button.json",
         "content": grid_content, "sandboxButton": safe + "Sandbox", "chaosButton": safe + "Chaos",
         "sandboxLock": safe + "Sandbox/Lock", "chaosLock": safe + "Chaos/Lock",
         "buttonContainer": row_content, "vehicleButtonTemplate": "templates/ui/vehicle_button.json",
         "vehicleDailySprites": daily, "vehicleLevelsSprites": level, "vehicleChaosSprites": coin,
         "activeColor": GOLD, "deactiveColor": PAPER,
         "numbersForUnlockCars": [v["unlock"] for v in groups["level"]]},
        {"type": "DailyRewardChecker"}]}
    return {"objects": [
        init(True, [t("Back")]), adapt_camera(camera()),
        {"name": "Loader", "components": [{"type": "LoadScene"}]},
        table_obj,
        canvas([], cards + [top[1], shadow, levels, top[0], bar]),
        fader(),
    ] + services_ui.modes_objects()}


def main():
    out = {}
    templates = services()
    templates["ui/level_button.json"] = level_button()
    templates["ui/vehicle_button.json"] = vehicle_button()
    templates.update(shop_ui.templates())
    for tip in TIPS:
        templates["ui/%s.json" % tip[0]] = tip_card(*tip)
    for path, doc in templates.items():
        out[os.path.join(CONTENT, "templates", path)] = doc
    out.update(services_ui.files())
    out[os.path.join(CONTENT, "scenes", "splash.json")] = splash()
    out[os.path.join(CONTENT, "scenes", "menu.json")] = shop_ui.add_to_menu(menu(), shop_ui.level_count())
    out[os.path.join(CONTENT, "scenes", "modes.json")] = modes()
    out[os.path.join(CONTENT, "scenes", "endless.json")] = __import__("make_endless_scene").endless_scene()
    out[os.path.join(CONTENT, "scenes", "build.json")] = {
        "scenes": [{"name": n, "file": f} for n, f in BUILD]}
    out.update(__import__("make_sandbox_scenes").documents())  # the sandbox and chaos screens
    for name in ("sandbox", "chaos", "endless"):
        shop_ui.add_to_play_scene(out[os.path.join(CONTENT, "scenes", name + ".json")])
    progression_ui.extend(out)
    for path, doc in out.items():
        write_json(path, doc)
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
