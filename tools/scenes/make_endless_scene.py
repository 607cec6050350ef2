#!/usr/bin/env python3
"""Writes the endless mode: python3 tools/scenes/make_endless_scene.py

content/scenes/endless.json (the run's track, camera, zones, HUD, revive offer, end screen, daily
calendar and pause menu), the spawned pieces under content/templates/endless/ (obstacles tagged
"Pipe" and "Pipeblank", a coin, a homing rocket, a bonus gate, the revive platform, the effects),
content/anim/endless_*.json and the pictures under content/endless/ (drawn here with tools/png.py).
make_shell_scenes.py calls endless_scene() for the build list's endless entry; running this file alone
writes the same bytes."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from jsonfile import write_json  # noqa: E402
from png import write_png  # noqa: E402
import shell_ui as ui  # noqa: E402

RUN = "EndlessRun"
T = "templates/endless/"
PIC = "endless/"
# The track: the start platform's top, where obstacles appear relative to the vehicle, and the fall.
START_TOP = -3.0
SPAWN_AHEAD = 26.0
REMOVE_BEHIND = -30.0
FALL_Y = -17.0
# An obstacle's origin sits this far above its top surface, so a coin made at the origin is in reach
# and a revived vehicle (origin + 1) lands on the platform (origin - 1) above the top.
TOP_BELOW_ORIGIN = 1.5
STONE = "#5E6A78"
STONE_LIT = "#7C8896"
SOUNDS = ["coin", "rocket_alarm", "explosion", "gate", "revive", "fall", "button", "start"]


def call(method, arg=None, target=RUN, component="EndlessRun"):
    return ui.call(target, component, method, arg)


def sound_clip(name):
    """A sound's content path, or None while the sound set does not have it yet."""
    rel = "sounds/%s.wav" % name
    return rel if os.path.exists(os.path.join(ui.CONTENT, rel)) else None


def audio(name, volume=0.8):
    comp = {"type": "AudioSource", "playOnAwake": False, "loop": False, "volume": volume}
    clip = sound_clip(name)
    if clip:
        comp["clip"] = clip
    return comp


def sprite(size, color="#FFFFFF", picture=None, order=5, shape=0):
    s = {"type": "SpriteRenderer", "shape": shape, "size": list(size), "color": color, "sortingOrder": order}
    if picture:
        s["sprite"] = picture
    return s


# ---------------------------------------------------------------- pictures

def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def picture_cap(x, y, w=96, h=24):
    if y < 3:
        return (214, 226, 236, 255)
    if y > h - 4:
        return (40, 46, 54, 255)
    return mix((160, 174, 188, 255), (98, 110, 124, 255), y / h)


def picture_coin(x, y, n=64):
    cx = cy = (n - 1) / 2
    d = math.hypot(x - cx, y - cy) / (n / 2)
    if d > 1:
        return (0, 0, 0, 0)
    edge = max(0.0, min(1.0, (1 - d) * n / 2))
    a = int(255 * min(1.0, edge))
    if d > 0.82:
        return (196, 130, 0, a)
    shine = max(0.0, 1 - math.hypot(x - cx * 0.7, y - cy * 0.7) / (n * 0.45))
    c = mix((244, 180, 0, 255), (255, 236, 140, 255), shine)
    # A raised ring and a "Q" stroke
    if 0.55 < d < 0.64:
        c = (214, 150, 0, 255)
    return (c[0], c[1], c[2], a)


def picture_rocket(x, y, w=32, h=96):
    # Nose up; fins at the bottom; a window.
    cx = (w - 1) / 2
    half = w * 0.32
    if y < h * 0.28:
        half = w * 0.32 * (y / (h * 0.28)) ** 0.6
    if abs(x - cx) <= half and y < h * 0.86:
        if y < h * 0.28:
            return (226, 69, 60, 255)
        if math.hypot(x - cx, y - h * 0.42) < w * 0.17:
            return (46, 134, 171, 255) if math.hypot(x - cx, y - h * 0.42) < w * 0.12 else (240, 240, 240, 255)
        if h * 0.66 < y < h * 0.7:
            return (226, 69, 60, 255)
        return mix((238, 241, 245, 255), (170, 178, 188, 255), abs(x - cx) / max(1.0, half))
    if y >= h * 0.6 and abs(x - cx) < w * 0.5 - (h - y) * 0.05 and abs(x - cx) > half - 1 and y < h * 0.9:
        return (226, 69, 60, 255)
    if y >= h * 0.86 and abs(x - cx) < w * 0.22:
        return (244, 180, 0, 255) if (x + y) % 5 else (242, 140, 40, 255)
    return (0, 0, 0, 0)


def picture_gate(x, y, w=128, h=160):
    # An arch of two posts and a beam, in the purple of the mode, with gold studs.
    post = 16
    if y < 22 or x < post or x >= w - post:
        if (y < 22 and x % 24 in (10, 11, 12, 13) and 7 < y < 15):
            return (244, 180, 0, 255)
        return mix((138, 104, 214, 255), (84, 56, 150, 255), y / h)
    return (0, 0, 0, 0)


def picture_alarm(x, y, n=96):
    # A red warning triangle with an exclamation mark.
    cx = (n - 1) / 2
    top, bottom = 8, n - 10
    if y < top or y > bottom:
        return (0, 0, 0, 0)
    half = (y - top) / (bottom - top) * (n / 2 - 6)
    if abs(x - cx) > half:
        return (0, 0, 0, 0)
    inner = half - 8
    if abs(x - cx) > inner or y > bottom - 7:
        return (255, 255, 255, 255)
    if abs(x - cx) < 5 and (top + 26 < y < bottom - 26 or bottom - 20 < y < bottom - 12):
        return (255, 255, 255, 255)
    return (226, 69, 60, 255)


def picture_ring(x, y, n=128):
    cx = (n - 1) / 2
    d = math.hypot(x - cx, y - cy_ring(n))
    if n * 0.40 < d < n * 0.5:
        return (244, 180, 0, 255)
    return (0, 0, 0, 0)


def cy_ring(n):
    return (n - 1) / 2


PICTURES = {
    "cap.png": (96, 24, picture_cap),
    "coin.png": (64, 64, picture_coin),
    "rocket.png": (32, 96, picture_rocket),
    "gate.png": (128, 160, picture_gate),
    "alarm.png": (96, 96, picture_alarm),
    "ring.png": (128, 128, picture_ring),
}


def write_pictures():
    folder = os.path.join(ui.CONTENT, "endless")
    os.makedirs(folder, exist_ok=True)
    for name, (w, h, fn) in PICTURES.items():
        path = os.path.join(folder, name)
        write_png(path, w, h, lambda x, y, fn=fn, w=w, h=h: fn(x, y))
        print("wrote", os.path.relpath(path, ui.ROOT))


# ---------------------------------------------------------------- templates

def column(name, width, depth=22.0):
    """A standing column whose top is TOP_BELOW_ORIGIN under the origin, with a cap."""
    top = -TOP_BELOW_ORIGIN
    # Flat colour with a lit edge: columns fill much of the screen, and a flat fill costs the software
    # renderer far less per pixel than a picture.
    return [
        {"name": name, "position": [0, top - depth / 2, 0],
         "components": [{"type": "BoxCollider2D", "size": [width, depth], "friction": 0.6},
                        sprite((width, depth), STONE, order=4)],
         "children": [{"name": "Lit", "position": [-width / 2 + 0.35, 0, 0],
                       "components": [sprite((0.5, depth), STONE_LIT, order=4)]}]},
        {"name": "Cap", "position": [0, top - 0.3, 0],
         "components": [sprite((width + 0.6, 0.7), picture=PIC + "cap.png", order=5)]},
    ]


def pipe(width):
    return {"name": "Pipe", "tag": "Pipe", "components": [], "children": column("Column", width)}


def blank():
    # A floating step with no column under it: the player draws the way on.
    return {"name": "Pipeblank", "tag": "Pipeblank", "components": [],
            "children": [{"name": "Step", "position": [0, -TOP_BELOW_ORIGIN - 0.4, 0],
                          "components": [{"type": "BoxCollider2D", "size": [3.0, 0.8], "friction": 0.6},
                                         sprite((3.0, 0.8), picture=PIC + "cap.png", order=5)]}]}


def top_pipe():
    # Hangs from above: its lower end is at the origin.
    depth = 22.0
    return {"name": "TopPipe", "tag": "Pipe", "components": [],
            "children": [{"name": "Column", "position": [0, depth / 2, 0],
                          "components": [{"type": "BoxCollider2D", "size": [3.0, depth], "friction": 0.6},
                                         sprite((3.0, depth), STONE, order=4)],
                          "children": [{"name": "Lit", "position": [-1.15, 0, 0],
                                        "components": [sprite((0.5, depth), STONE_LIT, order=4)]}]},
                         {"name": "Cap", "position": [0, 0.3, 0],
                          "components": [sprite((3.6, 0.7), picture=PIC + "cap.png", order=5)]}]}


def gate():
    # A column with an arch over it; riding through the arch pays the bonus once.
    kids = column("Column", 5.0)
    kids.append({"name": "Arch", "position": [0, 1.6, 0],
                 "components": [sprite((5.0, 6.2), picture=PIC + "gate.png", order=3)]})
    kids.append({"name": "Bonus", "position": [0, 1.6, 0],
                 "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [1.0, 5.0]},
                                {"type": "EnableFollow", "enableFollow": False, "enableSpawn": False,
                                 "enableScore": True},
                                audio("gate")]})
    return {"name": "Gate", "tag": "Pipe", "components": [], "children": kids}


def coin():
    return {"name": "Coin", "tag": "Pipeblank",
            "components": [{"type": "CircleCollider2D", "isTrigger": True, "radius": 0.8},
                           {"type": "CoinTrigger"},
                           sprite((1.1, 1.1), picture=PIC + "coin.png", order=8)]}


def rocket():
    # Flies along its up direction: turned to face the oncoming vehicle.
    return {"name": "Rocket", "tag": "Pipeblank", "rotation": 90,
            "components": [{"type": "Rigidbody2D", "gravityScale": 0, "mass": 0.5, "angularDrag": 0},
                           {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.45},
                           {"type": "HomingMissile", "speed": 6, "rotateSpeed": 160, "force": 2500,
                            "explosionEffect": T + "explosion.json"},
                           sprite((0.55, 1.65), picture=PIC + "rocket.png", order=9)],
            "children": [{"name": "Trail", "position": [0, -0.9, 0],
                          "components": [{"type": "ParticleSystem", "playOnAwake": True, "emissionRate": 40,
                                          "startSpeed": 1.5, "startSize": 0.25, "startLifetime": 0.5,
                                          "startColor": [1, 0.8, 0.3, 0.9], "endColor": [0.5, 0.5, 0.5, 0],
                                          "gravity": [0, 0], "spreadAngle": 20, "maxParticles": 30,
                                          "round": True, "sortingOrder": 8}]}]}


def explosion():
    return {"name": "Explosion", "tag": "Pipeblank",
            "components": [{"type": "Animation", "clips": ["templates/effects/explosion_pop.json"],
                            "clip": "explosion_pop", "playAutomatically": True},
                           dict(audio("explosion"), playOnAwake=True)],
            "children": [
                {"name": "Flash", "components": [sprite((2.4, 2.4), "#F77F00", order=15, shape=2)]},
                {"name": "Core", "components": [sprite((1.6, 1.6), "#FFE066", order=16, shape=2)]},
                {"name": "Sparks", "components": [
                    {"type": "ParticleSystem", "playOnAwake": True, "emissionRate": 300, "startSpeed": 7,
                     "startSize": 0.22, "startLifetime": 0.5, "startColor": [1, 0.85, 0.3, 1],
                     "endColor": [0.85, 0.2, 0.05, 0], "gravity": [0, -4], "spreadAngle": 180,
                     "maxParticles": 60, "round": True, "sortingOrder": 17}]}]}


def flames(name="Fire", rate=60, size=0.5, width_angle=25, order=14, tag="Pipeblank"):
    o = {"name": name, "components": [
        {"type": "ParticleSystem", "playOnAwake": True, "emissionRate": rate, "startSpeed": 3,
         "startSize": size, "startLifetime": 0.8, "startColor": [1, 0.75, 0.2, 1], "endColor": [0.8, 0.1, 0.05, 0],
         "gravity": [0, 3], "spreadAngle": width_angle, "maxParticles": 120, "round": True, "sortingOrder": order}]}
    if tag:
        o["tag"] = tag
    o["rotation"] = 0
    return o


def platform():
    return {"name": "SaveMePlatform", "tag": "Pipeblank",
            "components": [{"type": "BoxCollider2D", "size": [4.0, 0.5], "friction": 0.8},
                           sprite((4.0, 0.5), ui.GOLD, order=6, shape=1)]}


def templates():
    return {
        "pipe.json": pipe(4.0), "pipe_wide.json": pipe(7.0), "pipe_narrow.json": pipe(2.6),
        "pipe_blank.json": blank(), "top_pipe.json": top_pipe(), "gate.json": gate(), "coin.json": coin(),
        "rocket.json": rocket(), "explosion.json": explosion(), "fire.json": flames(), "platform.json": platform(),
    }


def anims():
    return {
        "endless_countdown.json": {"name": "coutdown", "length": 0.5, "wrapMode": "once",
                                   "curves": {"localScale.x": [[0, 1.8], [0.25, 0.9], [0.5, 1]],
                                              "localScale.y": [[0, 1.8], [0.25, 0.9], [0.5, 1]],
                                              "alpha": [[0, 0.2], [0.2, 1]]}},
        "endless_fill.json": {"name": "fill", "length": 0.3, "wrapMode": "once",
                              "curves": {"localScale.x": [[0, 1.15], [0.3, 1]], "localScale.y": [[0, 1.15], [0.3, 1]]}},
        "endless_blink.json": {"name": "blink", "length": 0.5, "wrapMode": "loop",
                               "curves": {"alpha": [[0, 1], [0.25, 0.3], [0.5, 1]]}},
    }


# ---------------------------------------------------------------- scene

def world():
    cam = ui.camera("#DCE6F0", 11)
    cam["position"] = [0, 0, -10]
    cam["components"] += [
        # The follower centres the vehicle (an offset would add up every step).
        {"type": "SmoothCamera", "enabled": False, "offset": [0, 0, 0], "sens": 3, "isClamp": True,
         "minY": -2, "maxY": 8}]
    cam["children"] = [dict(flames("FireParticles", 120, 0.9, 70, 1, None), active=False, position=[0, -11, 10])]
    # Long enough to reach the first obstacle, made ahead of the vehicle when the run starts.
    start = {"name": "StartPlatform", "position": [6, START_TOP - 5, 0],
             "components": [{"type": "BoxCollider2D", "size": [44, 10], "friction": 0.6},
                            sprite((44, 10), STONE, order=4)],
             "children": [{"name": "Cap", "position": [0, 4.7, 0],
                           "components": [sprite((44.6, 0.7), picture=PIC + "cap.png", order=5)]}]}
    follow = {"name": "StartZone", "position": [-2, 0, 0],
              "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [1, 30]},
                             {"type": "EnableFollow", "enableFollow": True, "enableSpawn": True, "enableScore": False}]}
    # Far wider than any run goes; a trigger, so it costs nothing where nothing is.
    fall = {"name": "Fall", "position": [40000, FALL_Y, 0],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [80100, 2]},
                           {"type": "GameOverEndlessTrigger"}]}
    spawner = {"name": "Spawner", "position": [SPAWN_AHEAD, START_TOP + TOP_BELOW_ORIGIN, 0],
               "components": [{"type": "SpawnerScript",
                               "SpawnObjects": [T + "pipe.json", T + "pipe.json", T + "pipe_wide.json",
                                                T + "pipe_narrow.json", T + "pipe_blank.json", T + "gate.json"],
                               "coin": T + "coin.json", "rockets": [T + "rocket.json"],
                               "topObstacles": [T + "top_pipe.json"],
                               "timeMin": 1.5, "timeMax": 2, "minSpawnDistance": 5,
                               "coinsProbability": 1, "rocketProbability": 2, "topObstaclesProbability": 2,
                               "topObstaclesHeight": [0, 5.5, 0]}]}
    remover = {"name": "Remover", "position": [REMOVE_BEHIND, 0, 0],
               # No collider: the obstacles have no bodies, so the remover sweeps by position.
               "components": [{"type": "PipeDestroyerScript"}]}
    track = {"name": "Track", "position": [0, 0, 0], "components": [], "children": [spawner, remover]}
    return [cam, start, follow, fall, track]


def hud(groups):
    safe = "Canvas/Safe/"
    coins = ui.image("Coins", (40, -40), (300, 100), "#FFFFFFDD", (0, 1), pivot=(0, 1), children=[
        ui.image("Icon", (50, 0), (70, 70), "#FFFFFF", (0, 0.5), sprite=PIC + "coin.png"),
        {"name": "Count", "components": [ui.rect((75, 0), (150, 90)), ui.text("0", 52, ui.INK, 3)]}])
    score = {"name": "Score", "components": [ui.rect((0, -30), (600, 140), (0.5, 1), (0.5, 1)),
                                             ui.text("0", 110, ui.INK)]}
    alarm = ui.image("Alarm", (-60, 120), (180, 180), "#FFFFFF", (1, 0.5), sprite=PIC + "alarm.png", pivot=(1, 0.5),
                     active=False)
    alarm["components"].append({"type": "Animation", "clips": ["anim/endless_blink.json"], "clip": "blink",
                                "playAutomatically": True})
    alarm["components"].append(audio("rocket_alarm"))
    countdown = {"name": "Countdown", "active": False,
                 "components": [ui.rect((0, 60), (400, 300)), ui.text("3", 240, ui.RED),
                                {"type": "Outline", "effectColor": "#FFFFFF", "effectDistance": [6, -6]},
                                {"type": "Animation", "clips": ["anim/endless_countdown.json"],
                                 "playAutomatically": False}]}
    hint = {"name": "Hint", "components": [ui.rect((0, -100), (1400, 70)),
                                           ui.text("Draw bridges between the columns. Mind the rockets!", 40,
                                                   "#4A5560")]}
    caption = {"name": "Caption", "components": [ui.rect((0, 60), (1200, 140)), ui.text("TAP TO START", 96, ui.INK),
                                                 {"type": "Animation", "clips": ["anim/breathe.json"],
                                                  "clip": "breathe", "playAutomatically": True}],
               "children": [hint]}
    tap = {"name": "TapToStart",
           "components": [ui.stretch(), {"type": "Image", "color": "#FFFFFF00", "raycastTarget": True},
                          {"type": "Button", "onClick": [call("TapToStart")], "pressedColor": [1, 1, 1, 1]}],
           "children": [caption]}
    # The choice of vehicle: every vehicle has its button; the run makes only owned ones usable.
    ids = [v for g in ("daily", "level", "coin") for v in groups[g]]
    buttons = []
    step = 150
    for i, v in enumerate(ids):
        buttons.append(ui.button("Vehicle%d" % i, (75 + step * i, 0), (140, 120), "#FFFFFF", "",
                                 [call("ChooseCar", i)], (0, 0.5),
                                 children=[ui.image("Picture", (0, 0), (120, 96), "#FFFFFF", sprite=v["picture"])]))
    row_w = step * len(ids)
    choice = {"name": "VehicleChoice",
              # Under the score, clear of the track below.
              "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                              "anchoredPosition": [0, -190], "sizeDelta": [-400, 200]},
                             {"type": "Image", "color": "#FFFFFFCC"}],
              "children": [ui.label("Head", "RIDE", 40, ui.INK, (40, 0), (160, 80), (0, 0.5)),
                           {"name": "Row",
                            "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                            "pivot": [0.5, 0.5], "anchoredPosition": [100, 0],
                                            "sizeDelta": [-240, 0]},
                                           {"type": "ScrollRect", "content": safe + "VehicleChoice/Row/Vehicles",
                                            "horizontal": True, "vertical": False, "movementType": 2},
                                           {"type": "Image", "color": "#00000000", "raycastTarget": True}],
                            "children": [{"name": "Vehicles",
                                          "components": [ui.rect((0, 0), (row_w, 160), (0, 0.5), (0, 0.5))],
                                          "children": buttons}]}]}
    choice["children"][0]["components"][0]["pivot"] = [0, 0.5]
    # The revive offer: a ring that empties each second around the count, the video button under it.
    ring = ui.image("Ring", (0, 50), (300, 300), "#FFFFFF", sprite=PIC + "ring.png")
    ring["components"][1].update({"imageType": 1, "fillMethod": 2, "fillOrigin": 2, "fillAmount": 1})
    ring["components"].append({"type": "Animation", "clips": ["anim/endless_fill.json"], "playAutomatically": False})
    keep = {"name": "Count", "components": [ui.rect((0, 50), (300, 300)), ui.text("3", 150, ui.INK)]}
    revive = ui.button("Revive", (0, -210), (520, 140), ui.GREEN, "REVIVE", [call("SaveMe")], font=60,
                       picture="ui/icon_play.png",
                       children=[ui.image("AdBadge", (18, 18), (80, 50), ui.GOLD, (1, 1), pivot=(1, 1),
                                          children=[ui.label("Label", "AD", 30, ui.INK)])])
    save_card = ui.shadowed({"name": "Card", "components": [ui.rect((0, 0), (760, 680)),
                                                           {"type": "Image", "color": "#FFFFFF"}],
                             "children": [ui.label("Head", "SAVE ME?", 84, ui.INK, (0, 260), (700, 110)),
                                          ring, keep, revive]})
    save_me = {"name": "SaveMe", "active": False, "components": [ui.stretch(), {"type": "Image", "color": ui.DIM}],
               "children": [save_card]}

    def stat(name, caption, y, color):
        return {"name": name, "components": [ui.rect((0, y), (700, 100))], "children": [
            ui.label("Caption", caption, 46, "#5A636C", (-170, 0), (320, 90)),
            {"name": "Value", "components": [ui.rect((170, 0), (320, 90)), ui.text("0", 72, color)]}]}

    end_card = ui.shadowed({"name": "Card", "components": [ui.rect((0, 0), (900, 820)),
                                                          {"type": "Image", "color": "#FFFFFF"}],
                            "children": [ui.image("Band", (0, 0), (900, 40), ui.PURPLE, (0.5, 1), pivot=(0.5, 1)),
                                         ui.label("Head", "GAME OVER", 96, ui.PURPLE, (0, 290), (800, 120)),
                                         stat("Score", "SCORE", 150, ui.INK), stat("Best", "BEST", 40, ui.ACCENT),
                                         stat("Coins", "COINS", -70, ui.GOLD),
                                         ui.button("Retry", (-200, -260), (360, 130), ui.GREEN, "RETRY",
                                                   [call("Reload")], font=52, picture="ui/icon_restart.png"),
                                         ui.button("Modes", (200, -260), (360, 130), ui.INK, "MODES",
                                                   [ui.call("PauseCanvas/PauseMenu", "Pause", "Modes")], font=52,
                                                   picture="ui/icon_modes.png")]})
    end = {"name": "GameOver", "active": False, "components": [ui.stretch(), {"type": "Image", "color": ui.DIM}],
           "children": [end_card]}
    pause = ui.button("Pause", (-40, -40), (120, 120), ui.INK, "", [ui.call("PauseCanvas/PauseMenu", "Pause", "Show")],
                      (1, 1), picture="ui/icon_pause.png", pivot=(1, 1))
    canvas = {"name": "Canvas",
              "components": [{"type": "Canvas", "sortingOrder": 10},
                             {"type": "CanvasSafeArea", "SafeAreaRect": "Canvas/Safe"}],
              "children": [{"name": "Safe", "components": [ui.stretch()],
                            "children": [score, coins, alarm, countdown, tap, choice, pause, save_me, end]}]}
    return canvas, len(ids)


def sfx():
    return {"name": "Sfx", "components": [], "children": [
        {"name": n, "components": [audio(n)]} for n in ("start", "coin", "fall", "revive", "button")]}


def endless_scene():
    """The scene document; also writes the templates, animations and pictures it uses."""
    for name, doc in templates().items():
        write_json(os.path.join(ui.CONTENT, "templates", "endless", name), doc)
    for name, doc in anims().items():
        write_json(os.path.join(ui.CONTENT, "anim", name), doc)
    write_pictures()

    groups = ui.vehicles()
    canvas, count = hud(groups)
    vehicles = [v["template"] for g in ("daily", "level", "coin") for v in groups[g]]
    safe = "Canvas/Safe/"
    vrow = safe + "VehicleChoice/Row/Vehicles/"
    run = {"name": RUN, "components": [{
        "type": "EndlessRun",
        "tapToStartPanel": safe + "TapToStart", "tapToStartText": safe + "TapToStart/Caption",
        "vehicleChoice": safe + "VehicleChoice", "score": safe + "Score", "coinsText": safe + "Coins/Count",
        "gameOverScore": safe + "GameOver/Card/Score/Value", "gameOverBestScore": safe + "GameOver/Card/Best/Value",
        "gameOverCoinsText": safe + "GameOver/Card/Coins/Value", "coutdown": safe + "Countdown",
        "keepCoutdown": safe + "SaveMe/Card/Count", "coutdownFill": safe + "SaveMe/Card/Ring",
        "saveMePanel": safe + "SaveMe", "saveMePlatform": T + "platform.json", "gameOverPanel": safe + "GameOver",
        "alarm": safe + "Alarm", "fire": T + "fire.json", "explosion": T + "explosion.json",
        "fireParticles": "Main Camera/FireParticles", "reviveButton": safe + "SaveMe/Card/Revive",
        "reviveImage": safe + "SaveMe/Card/Revive", "disabledCollectColor": "#9AA3AB",
        "activeCollectColor": ui.GREEN, "chosenColor": ui.GOLD, "notChosenColor": "#FFFFFF",
        "vehicles": vehicles, "chooseVehicleImages": [vrow + "Vehicle%d" % i for i in range(count)],
        "dailyVehicles": len(groups["daily"]), "levelUnlocks": [v["unlock"] for v in groups["level"]],
        "startPos": [-8, START_TOP + 0.2], "follower": "Main Camera", "spawner": "Track/Spawner", "track": "Track",
        "startSound": "Sfx/start", "coinSound": "Sfx/coin", "fallSound": "Sfx/fall", "reviveSound": "Sfx/revive",
        "buttonSound": "Sfx/button"}]}
    objects = world() + [run, {"name": "LineCreator", "components": [{"type": "LineCreator", "state": 0,
                                                                       "isLevel": False,
                                                                       "lineTemplate": "templates/lines/normal.json"}]},
                         {"name": "PencilForDraw", "template": "templates/pencil.json"}, sfx(), canvas]
    doc = add_calendar_and_pause({"objects": objects}, [vrow + "Vehicle%d" % i for i in range(len(groups["daily"]))])
    return doc


def add_calendar_and_pause(doc, daily_buttons):
    """The daily calendar panel and the pause menu, as the level screen has them (its generator builds
    them); the calendar's choice buttons are this scene's daily vehicle buttons."""
    import make_level_scene
    shell = make_level_scene.add_shell({"objects": [{"name": "Canvas", "children": []}]})
    for o in shell["objects"]:
        if o["name"] == "DailyCalendar":
            o["components"][0]["chooseVehicleImages"] = daily_buttons
    kept = [o for o in shell["objects"] if o["name"] not in ("Canvas",)]
    init = [o for o in kept if o["name"] == "Init"]
    rest = [o for o in kept if o["name"] != "Init"]
    doc["objects"] = init + doc["objects"] + rest
    return doc


if __name__ == "__main__":
    out = os.path.join(ui.CONTENT, "scenes", "endless.json")
    write_json(out, endless_scene())
    print("wrote", os.path.relpath(out, ui.ROOT))
