"""The progression's content: the idle chest (an app-wide template with its corner widget and collect
panel), the menu's missions and perks entries with their badges and full-screen panels, the scenes'
chest switches, the pictures under content/ui/progression/ and the chest's two animation clips.
make_shell_scenes.py calls extend(); it writes nothing by itself."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from png import inside as _in_poly, write_png  # noqa: E402
from shell_ui import (ACCENT, CONTENT, DIM, GOLD, GREEN, INK, ORANGE, PANEL, PAPER, PURPLE, RED, SOFT,  # noqa: E402
                      button, call, image, label, rect, shadowed, stretch, text)

CHEST_TEMPLATE = "templates/services/idle_cash.json"
PICS = "ui/progression/"
PERKS = [("wood", "#A0714B"), ("bronze", "#CD7F32"), ("silver", "#B8C1C9"), ("gold", "#F4B400"),
         ("platinum", "#8FB8CF"), ("diamond", "#41C7E6")]
# Ten coins a minute, two hours to fill.
CHEST = {"timeToGetValue": 60, "addValue": 10, "capacity": 1200}


# ---------------------------------------------------------------- pictures

def _supersample(size, inside, colour):
    def pixel(x, y):
        hits = 0
        col = None
        for i in range(4):
            for j in range(4):
                c = inside((x + (i + 0.5) / 4) / size, (y + (j + 0.5) / 4) / size)
                if c:
                    hits += 1
                    col = c
        if not hits:
            return (0, 0, 0, 0)
        r, g, b = col if isinstance(col, tuple) else colour
        return (r, g, b, round(255 * hits / 16))
    return pixel


def _rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def _shade(c, f):
    return tuple(max(0, min(255, round(v * f))) for v in c)



def chest(x, y):
    wood, dark, gold = (176, 112, 64), (120, 72, 38), (244, 180, 0)
    if not (0.1 <= x <= 0.9 and 0.22 <= y <= 0.88):
        return None
    if abs(x - 0.5) < 0.07 and 0.4 <= y <= 0.6:
        return (255, 236, 150) if abs(x - 0.5) < 0.035 and y < 0.56 else gold  # the lock
    if 0.44 <= y <= 0.5 or abs(x - 0.28) < 0.03 or abs(x - 0.72) < 0.03:
        return gold  # bands
    if y < 0.44:
        return _shade(wood, 1.1) if y > 0.26 else dark  # the lid
    return wood if y < 0.84 else dark


def coin(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    if d > 0.46:
        return None
    if d > 0.38:
        return (214, 150, 0)
    if abs(x - 0.5) < 0.06 and abs(y - 0.5) < 0.22:
        return (214, 150, 0)
    return (250, 196, 40)


def medal(colour, gem=False):
    base = _rgb(colour)
    light, dark = _shade(base, 1.25), _shade(base, 0.72)

    def inside(x, y):
        if gem:
            top = [(0.2, 0.36), (0.34, 0.18), (0.66, 0.18), (0.8, 0.36)]
            poly = top + [(0.5, 0.86)]
            if not _in_poly(poly, x, y):
                return None
            if y < 0.36:
                return light
            return base if x < 0.5 else dark
        # A ribbon above a round medal with a star.
        if 0.08 <= y <= 0.4 and (abs(x - 0.38 + (y - 0.08) * 0.3) < 0.08 or abs(x - 0.62 - (y - 0.08) * 0.3) < 0.08):
            return (226, 69, 60) if x < 0.5 else (46, 134, 171)
        d = math.hypot(x - 0.5, y - 0.6)
        if d > 0.32:
            return None
        star = [(0.5 + r * math.sin(i * math.pi / 5), 0.61 - r * math.cos(i * math.pi / 5))
                for i, r in enumerate([0.18, 0.075] * 5)]
        if _in_poly(star, x, y):
            return light
        return base if d < 0.26 else dark
    return inside


def white(shape):
    def inside(x, y):
        return (255, 255, 255) if shape(x, y) else None
    return inside


def missions_icon(x, y):
    # Three ticked lines.
    for row in (0.25, 0.5, 0.75):
        if abs(y - row) < 0.06 and 0.42 <= x <= 0.88:
            return True
        if 0.1 <= x <= 0.3 and abs(y - row) < 0.1:
            tick = abs((y - row) - (0.2 - abs(x - 0.2)) * 0.9 + 0.06) < 0.045 and x <= 0.3
            if tick:
                return True
    return False


def booster_icon(x, y):
    # A rocket pointing up-right.
    u, v = (x - 0.5) * 0.707 + (y - 0.5) * 0.707, -(x - 0.5) * 0.707 + (y - 0.5) * 0.707
    body = abs(v) < 0.13 - max(0, -u - 0.1) * 0.0 and -0.3 < u < 0.22
    nose = 0.22 <= u < 0.4 and abs(v) < (0.4 - u) * 0.72
    fins = -0.3 < u < -0.14 and abs(v) < 0.24 - (u + 0.3) * 0.7
    flame = -0.44 < u <= -0.3 and abs(v) < (u + 0.44) * 0.5
    window = math.hypot(u - 0.04, v) < 0.055
    return (body or nose or fins or flame) and not window


def video_icon(x, y):
    screen = 0.12 <= x <= 0.7 and 0.25 <= y <= 0.75
    lens = _in_poly([(0.72, 0.45), (0.9, 0.3), (0.9, 0.7), (0.72, 0.55)], x, y)
    return screen or lens


def pictures():
    out = os.path.join(CONTENT, PICS)
    os.makedirs(out, exist_ok=True)
    made = [("chest.png", 128, chest), ("coin.png", 64, coin),
            ("missions.png", 96, white(missions_icon)), ("booster.png", 96, white(booster_icon)),
            ("video.png", 64, white(video_icon))]
    for i, (name, colour) in enumerate(PERKS):
        made.append(("perk_%s.png" % name, 128, medal(colour, gem=(i == 5))))
    for name, size, shape in made:
        write_png(os.path.join(out, name), size, size, _supersample(size, shape, (255, 255, 255)))
        print("wrote", os.path.relpath(os.path.join(out, name), os.path.dirname(CONTENT)))


def clips():
    return {
        "anim/full_chest.json": {"name": "fullChest", "length": 1.2, "wrapMode": "loop",
                                 "curves": {"localEulerAngles.z": [[0, 0], [0.1, -8], [0.2, 8], [0.3, -6],
                                                                   [0.4, 0], [1.2, 0]],
                                            "localScale.x": [[0, 1], [0.2, 1.08], [0.4, 1], [1.2, 1]],
                                            "localScale.y": [[0, 1], [0.2, 1.08], [0.4, 1], [1.2, 1]]}},
        "anim/get_coin.json": {"name": "getCoin", "length": 0.5, "wrapMode": "once",
                               "curves": {"localScale.x": [[0, 0.4], [0.2, 1.25], [0.5, 1]],
                                          "localScale.y": [[0, 0.4], [0.2, 1.25], [0.5, 1]]}},
    }


# ---------------------------------------------------------------- shared pieces

def backdrop(actions):
    """The dimmed screen behind a panel; a press on it closes the panel."""
    return {"name": "Dim", "components": [stretch(), {"type": "Image", "color": DIM},
                                          {"type": "Button", "onClick": actions, "pressedColor": [1, 1, 1, 1]}]}


def close_button(actions):
    return button("Close", (-24, -24), (96, 96), INK, "", actions, (1, 1), picture="ui/icon_close.png",
                  pivot=(1, 1))


def bar(name, pos, size, colour, fill_name="Fill", anchor=(0.5, 0.5), children=()):
    fill = {"name": fill_name, "components": [stretch(), {"type": "Image", "color": colour, "raycastTarget": False,
                                                          "imageType": 1, "fillMethod": 0, "fillAmount": 0}]}
    return image(name, pos, size, SOFT, anchor, children=[fill] + list(children))


def badge(name, pos, colour, caption, active=False):
    return image(name, pos, (56, 56), colour, (1, 1), children=[label("Text", caption, 32, "#FFFFFF")],
                 active=active)


def caption(name, t, size, colour, pos, box, anchor=(0.5, 0.5), align=4, wrap=False):
    tx = text(t, size, colour, align)
    if wrap:
        tx["wrap"] = True
    return {"name": name, "components": [rect(pos, box, anchor), tx]}


# ---------------------------------------------------------------- the chest (app-wide)

def chest_template():
    root = "IdleCash/"
    safe = root + "ChestCanvas/Safe/"
    col = root + "CollectCanvas/"
    card = col + "Collect/Card/"
    chest_call = lambda m, a=None: call("IdleCash", "IdleCash", m, a)  # noqa: E731

    picture = {"name": "Picture",
               "components": [rect((0, 0), (104, 104)),
                              {"type": "Image", "color": "#FFFFFF", "sprite": PICS + "chest.png",
                               "preserveAspect": True, "raycastTarget": False},
                              {"type": "Animation", "clips": ["anim/full_chest.json"], "playAutomatically": False}]}
    body = {"name": "Body", "components": [rect((14, 0), (112, 112), (0, 0.5), (0, 0.5)),
                                           {"type": "Image", "color": "#00000000"}, {"type": "Button"}],
            "children": [picture]}
    widget = shadowed({"name": "Chest", "active": False,
                       "components": [rect((40, -170), (340, 124), (0, 1), (0, 1)), {"type": "Image", "color": PANEL}],
                       "children": [
                           body,
                           image("Coin", (140, 18), (40, 40), "#FFFFFF", (0, 0.5), PICS + "coin.png", pivot=(0, 0.5)),
                           caption("Count", "0", 46, INK, (188, 18), (140, 56), (0, 0.5), 3),
                           bar("Bar", (140, -30), (180, 20), GOLD, anchor=(0, 0.5)),
                           # Small pills over the chest's lower edge.
                           image("Tap", (70, 8), (96, 34), GREEN, (0, 0), pivot=(0.5, 0.5), active=False,
                                 children=[label("Text", "TAP!", 24, "#FFFFFF")]),
                           image("Full", (70, 8), (96, 34), RED, (0, 0), pivot=(0.5, 0.5), active=False,
                                 children=[label("Text", "FULL", 24, "#FFFFFF")]),
                       ]})
    widget["children"][3]["components"][0]["pivot"] = [0, 0.5]
    effect = image("Effect", (210, -300), (90, 90), "#FFFFFF", (0, 1), PICS + "coin.png", active=False)
    effect["components"].append({"type": "Animation", "clips": ["anim/get_coin.json"], "playAutomatically": True})

    x5 = button("X5", (170, -150), (420, 130), GREEN, "", [], children=[
        image("Icon", (36, 0), (64, 64), "#FFFFFF", (0, 0.5), PICS + "video.png", pivot=(0, 0.5)),
        caption("Label", "COLLECT x5", 40, "#FFFFFF", (30, 20), (300, 50)),
        caption("Amount", "0", 34, "#FFFFFFDD", (30, -28), (300, 44))])
    get = button("Get", (-250, -150), (300, 130), INK, "", [], children=[
        caption("Label", "COLLECT", 40, "#FFFFFF", (0, 20), (280, 50)),
        caption("Amount", "NO, THANKS", 24, "#FFFFFFAA", (0, -28), (280, 40))])
    get["active"] = False
    collect_card = shadowed({"name": "Card", "components": [rect((0, 0), (1000, 640)), {"type": "Image", "color": PANEL}],
                             "children": [
                                 image("Band", (0, 0), (1000, 24), GOLD, (0.5, 1), pivot=(0.5, 1)),
                                 caption("Head", "IDLE CHEST", 64, INK, (0, -80), (900, 90), (0.5, 1)),
                                 image("Picture", (0, 90), (200, 200), "#FFFFFF", sprite=PICS + "chest.png"),
                                 {"name": "Amount", "components": [rect((0, -30), (600, 70))],
                                  "children": [image("Coin", (-150, 0), (56, 56), "#FFFFFF", sprite=PICS + "coin.png"),
                                               caption("Text", "0", 60, INK, (40, 0), (340, 70), align=3)]},
                                 x5, get,
                                 caption("Mine", "YOUR COINS", 26, "#8A939C", (40, 40), (200, 40), (0, 0), 3),
                                 image("BalanceCoin", (226, 40), (32, 32), "#FFFFFF", (0, 0), PICS + "coin.png"),
                                 caption("Balance", "0", 28, "#5A636C", (252, 40), (300, 40), (0, 0), 3),
                                 close_button([chest_call("Close")])]})
    for kid in collect_card["children"]:
        if kid["name"] in ("Mine", "Balance"):
            kid["components"][0]["pivot"] = [0, 0.5]
    collect = {"name": "Collect", "active": False, "components": [stretch()],
               "children": [backdrop([chest_call("Close")]), collect_card]}
    toast = shadowed({"name": "AdReward", "active": False,
                      "components": [rect((0, -150), (520, 110), (0.5, 1), (0.5, 1)), {"type": "Image", "color": INK}],
                      "children": [image("Coin", (40, 0), (64, 64), "#FFFFFF", (0, 0.5), PICS + "coin.png",
                                         pivot=(0, 0.5)),
                                   {"name": "Text", "components": [
                                       rect((124, 0), (140, 70), (0, 0.5), (0, 0.5)), text("+10", 48, GOLD, 3),
                                       {"type": "Animation", "clips": ["anim/get_coin.json"],
                                        "playAutomatically": False}]},
                                   caption("Line", "FOR THE AD", 32, "#FFFFFF", (-30, 0), (240, 60), (1, 0.5), 5)]})
    toast["children"][2]["components"][0]["pivot"] = [1, 0.5]
    ok = [call(col + "Tutorial", "ObjectSwitch", "Hide")]
    tutorial = {"name": "Tutorial", "active": False, "components": [stretch(), {"type": "ObjectSwitch"}],
                "children": [backdrop(ok), shadowed({
                    "name": "Card", "components": [rect((0, 0), (940, 480)), {"type": "Image", "color": PANEL}],
                    "children": [image("Band", (0, 0), (940, 24), PURPLE, (0.5, 1), pivot=(0.5, 1)),
                                 caption("Head", "COINS FOR ADS", 60, INK, (0, -80), (860, 80), (0.5, 1)),
                                 caption("Line", "From now on every ad you watch pays extra coins and takes you "
                                                 "towards the next perk level.", 34, "#5A636C", (0, 20), (820, 140),
                                         wrap=True),
                                 button("Ok", (0, -150), (300, 110), GREEN, "OK", ok, font=48)]})]}
    comp = dict(CHEST, type="IdleCash",
                idleCashPanel=safe + "Chest", buttonIdleCashBody=safe + "Chest/Body",
                coinsCashText=safe + "Chest/Count", fillImage=safe + "Chest/Bar/Fill", fullText=safe + "Chest/Full",
                collectText=safe + "Chest/Tap", idleChest=safe + "Chest/Body/Picture", collectEffect=safe + "Effect",
                collectPanel=col + "Collect", collectPanelHeader=card + "Head", getButton=card + "Get",
                collectButton=card + "X5", collectedCountedText=card + "Amount/Text", collectedX5Text=card + "X5/Amount",
                collectImageBackground=card + "X5", coinsText=card + "Balance",
                activeCollectColor=[0.235, 0.616, 0.365, 1], disabledCollectColor=[0.54, 0.58, 0.61, 1],
                adsRewardPanel=col + "AdReward", tutorialRewardPanel=col + "Tutorial",
                getCoinsEffect=col + "AdReward/Text")
    return {"name": "IdleCash",
            "components": [comp, {"type": "IdleCashController"}, {"type": "TaskController"},
                           {"type": "DontDestroyLoad"}],
            "children": [
                # The run's own perk controller: the percentage holds from the first payment on.
                {"name": "Perks", "components": [{"type": "PerksController",
                                                  "icons": [PICS + "perk_%s.png" % n for n, _ in PERKS]}]},
                {"name": "ChestCanvas",
                 "components": [{"type": "Canvas", "sortingOrder": 15},
                                {"type": "CanvasSafeArea", "SafeAreaRect": safe.rstrip("/")}],
                 "children": [{"name": "Safe", "components": [stretch()], "children": [widget, effect]}]},
                {"name": "CollectCanvas", "components": [{"type": "Canvas", "sortingOrder": 45}, stretch()],
                 "children": [collect, toast, tutorial]},
            ]}


# ---------------------------------------------------------------- the menu's entries and panels

def mission_row(i):
    y = 150 - i * 170
    progress = bar("Progress", (-110, -30), (420, 34), GREEN, children=[
        caption("Text", "0/1", 26, INK, (0, 0), (420, 34))])
    progress["components"][0].update({"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5]})
    kids = [
        caption("Text", "", 40, INK, (-110, 28), (620, 56), align=3),  # 0 the mission
        image("Icon", (40, 0), (96, 96), ACCENT, (0, 0.5), pivot=(0, 0.5),
              children=[image("Picture", (0, 0), (60, 60), "#FFFFFF", sprite=PICS + "missions.png")]),  # 1
        progress,  # 2 (0 fill, 1 text)
        button("Claim", (-40, 0), (230, 110), GREEN, "CLAIM", [], (1, 0.5), font=40, pivot=(1, 0.5)),  # 3
        button("Skip", (-40, 0), (230, 110), ORANGE, "SKIP", [], (1, 0.5), font=40, picture=PICS + "video.png",
               pivot=(1, 0.5)),  # 4
        caption("Reward", "+0", 40, "#B07A00", (-300, 0), (120, 60), (1, 0.5), 5),  # 5
        caption("Done", "DONE", 40, GREEN, (-40, 0), (230, 110), (1, 0.5)),  # 6 claimed in full
        image("RewardCoin", (-285, 0), (44, 44), "#FFFFFF", (1, 0.5), PICS + "coin.png", pivot=(0, 0.5)),
    ]
    kids[6]["active"] = False
    kids[6]["components"][0]["pivot"] = [1, 0.5]
    kids[0]["components"][0]["anchoredPosition"] = [-140, 28]
    kids[0]["components"][0]["sizeDelta"] = [580, 56]
    kids[2]["components"][0]["anchoredPosition"] = [-220, -30]
    kids[5]["components"][0]["pivot"] = [1, 0.5]
    return {"name": "Row%d" % i, "components": [rect((0, y), (1240, 150)), {"type": "Image", "color": PAPER}],
            "children": kids}


def missions_panel():
    base = "ProgressionCanvas/Safe/Missions/"
    window = base + "Window"
    close = [call("ProgressionCanvas/Safe/Missions", "TaskManager", "CloseWindow"),
             call(window, "ObjectSwitch", "Hide")]
    booster = {"name": "Booster", "components": [rect((0, -345), (1240, 150)), {"type": "Image", "color": "#2B2350"}],
               "children": [
                   image("Icon", (40, 0), (96, 96), PURPLE, (0, 0.5), pivot=(0, 0.5),
                         children=[image("Picture", (0, 0), (64, 64), "#FFFFFF", sprite=PICS + "booster.png")]),
                   caption("Head", "PROFIT BOOSTER", 40, GOLD, (160, 30), (560, 50), (0, 0.5), 3),
                   caption("Line", "Claim every mission, then double all coins for 20 minutes.", 26,
                           "#FFFFFFCC", (160, -26), (600, 60), (0, 0.5), 3, wrap=True),
                   caption("Time", "00:00:00", 34, "#FFFFFF", (-300, 0), (180, 50), (1, 0.5), 5),
                   image("Effect", (-360, 0), (70, 70), "#FFFFFF", (1, 0.5), PICS + "coin.png", active=False),
                   button("Boost", (-40, 0), (230, 110), GOLD, "x2", [], (1, 0.5), font=52, pivot=(1, 0.5),
                          text_color=INK),
               ]}
    for c in booster["children"][1:3]:
        c["components"][0]["pivot"] = [0, 0.5]
    booster["children"][3]["components"][0]["pivot"] = [1, 0.5]
    booster["children"][4]["components"].append({"type": "Animation", "clips": ["anim/get_coin.json"],
                                                 "playAutomatically": True})
    card = shadowed({"name": "Card", "components": [rect((0, 20), (1320, 880)), {"type": "Image", "color": PANEL}],
                     "children": [image("Band", (0, 0), (1320, 24), ACCENT, (0.5, 1), pivot=(0.5, 1)),
                                  caption("Head", "MISSIONS", 64, INK, (0, -76), (800, 90), (0.5, 1)),
                                  caption("Renew", "NEW MISSIONS IN", 28, "#5A636C", (40, -60), (300, 40), (0, 1), 3),
                                  caption("TimeLeft", "24:0:0", 40, INK, (40, -104), (300, 50), (0, 1), 3),
                                  {"name": "Rows", "components": [rect((0, 40), (1240, 500))],
                                   "children": [mission_row(i) for i in range(3)]},
                                  booster,
                                  close_button(close)]})
    for c in card["children"][2:4]:
        c["components"][0]["pivot"] = [0, 1]
    rows = base + "Window/Card/Rows/"
    manager = {"type": "TaskManager", "missionsButtons": [rows + "Row%d" % i for i in range(3)],
               "claimEffect": base + "Window/Card/Booster/Effect",
               "profitIncreaseButton": base + "Window/Card/Booster/Boost",
               "profitIncreaseTimeText": base + "Window/Card/Booster/Time",
               "timeLeftText": base + "Window/Card/TimeLeft",
               "notification": "ProgressionCanvas/Safe/MissionsButton/Count",
               "newNotification": "ProgressionCanvas/Safe/MissionsButton/New",
               "notificationCountText": "ProgressionCanvas/Safe/MissionsButton/Count/Text"}
    return {"name": "Missions", "components": [stretch(), manager],
            "children": [{"name": "Window", "active": False, "components": [stretch(), {"type": "ObjectSwitch"}],
                          "children": [backdrop(close), card]}]}


def perks_panel():
    base = "ProgressionCanvas/Safe/Perks/"
    close = [call("ProgressionCanvas/Safe/Perks", "PerksController", "Close")]
    ladder = {"name": "Ladder", "components": [rect((0, -200), (900, 110))],
              "children": [image("Step%d" % i, (-375 + i * 150, 0), (96, 96), "#FFFFFF",
                                 sprite=PICS + "perk_%s.png" % n) for i, (n, _) in enumerate(PERKS)]}
    card = shadowed({"name": "Card", "components": [rect((0, -10), (1100, 800)), {"type": "Image", "color": PANEL}],
                     "children": [image("Band", (0, 0), (1100, 24), PURPLE, (0.5, 1), pivot=(0.5, 1)),
                                  caption("Head", "PERKS", 64, INK, (0, -76), (800, 90), (0.5, 1)),
                                  image("Icon", (0, 150), (180, 180), "#FFFFFF", sprite=PICS + "perk_wood.png"),
                                  caption("Level", "Current bonus level: Wood", 44, INK, (0, 25), (1000, 60)),
                                  caption("Perk", "10 EXTRA COINS PER AD", 30, "#5A636C", (0, -40), (940, 80),
                                          wrap=True),
                                  bar("Progress", (0, -110), (700, 40), PURPLE, children=[
                                      caption("Text", "0/3 ADS", 26, INK, (0, 0), (700, 40))]),
                                  ladder,
                                  caption("Hint", "Watch ads to climb from wood to diamond.", 28, "#8A939C",
                                          (0, 40), (940, 40), (0.5, 0)),
                                  close_button(close)]})
    controller = {"type": "PerksController", "perksPanel": base + "Panel",
                  "notification": "ProgressionCanvas/Safe/PerksButton/Badge",
                  "currentBonusLevel": base + "Panel/Card/Level", "currentBonusPerk": base + "Panel/Card/Perk",
                  "currentBonusIcon": base + "Panel/Card/Icon",
                  "currentBonusButtonIcon": "ProgressionCanvas/Safe/PerksButton/Icon",
                  "progressBarFill": base + "Panel/Card/Progress/Fill",
                  "progressText": base + "Panel/Card/Progress/Text",
                  "icons": [PICS + "perk_%s.png" % n for n, _ in PERKS]}
    return {"name": "Perks", "components": [stretch(), controller],
            "children": [{"name": "Panel", "active": False, "components": [stretch()],
                          "children": [backdrop(close), card]}]}


def entries():
    missions = button("MissionsButton", (-40, 40), (130, 130), ACCENT, "",
                      [call("ProgressionCanvas/Safe/Missions/Window", "ObjectSwitch", "Show"),
                       call("ProgressionCanvas/Safe/Missions", "TaskManager", "OpenWindow")],
                      (1, 0.5), picture=PICS + "missions.png", pivot=(1, 0.5),
                      children=[badge("Count", (10, 10), RED, "0"), badge("New", (-84, 10), GOLD, "!")])
    perks = button("PerksButton", (-40, -130), (130, 130), PURPLE, "",
                   [call("ProgressionCanvas/Safe/Perks", "PerksController", "Open")],
                   (1, 0.5), picture=PICS + "perk_wood.png", pivot=(1, 0.5),
                   children=[badge("Badge", (10, 10), RED, "!")])
    for b in (missions, perks):
        b["children"][0]["components"][0]["sizeDelta"] = [100, 100]
        for kid in b["children"][1:]:
            kid["components"][0]["pivot"] = [1, 1]
    return [missions, perks]


def progression_canvas():
    return {"name": "ProgressionCanvas",
            "components": [{"type": "Canvas", "sortingOrder": 40},
                           {"type": "CanvasSafeArea", "SafeAreaRect": "ProgressionCanvas/Safe"}],
            "children": [{"name": "Safe", "components": [stretch()],
                          "children": entries() + [missions_panel(), perks_panel()]}]}


def enabler(show):
    return {"name": "ChestSwitch", "components": [{"type": "IdleCashEnabler", "enable": show,
                                                   "enableCoinsText": show, "checkFullOnStart": show}]}


def extend(out):
    """Adds the progression to the shell's documents (paths -> JSON) and writes its pictures."""
    scenes = os.path.join(CONTENT, "scenes")
    menu = out[os.path.join(scenes, "menu.json")]
    menu["objects"].insert(-1, progression_canvas())
    menu["objects"].insert(-1, enabler(True))
    # The play screens (sandbox, chaos, endless) get theirs with the level screen's shell.
    out[os.path.join(scenes, "modes.json")]["objects"].insert(-1, enabler(False))
    out[os.path.join(CONTENT, CHEST_TEMPLATE)] = chest_template()
    for path, doc in clips().items():
        out[os.path.join(CONTENT, path)] = doc
    pictures()
