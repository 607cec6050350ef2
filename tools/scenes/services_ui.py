"""The services' panels and the objects they need: the app-wide services template (remote
configuration and analytics start-up, local notifications, the in-game notice banner), the menu's
left-hand column (Wheel, Cards, Privacy, Rate) and the full-screen panels it opens (the lucky wheel,
the card game, the consent screen), and the rate prompt the play screens place.

make_shell_scenes.py calls files() for the templates and menu_objects() for the menu."""
import math
import os

from shell_ui import (ACCENT, CONTENT, DIM, GOLD, GREEN, INK, ORANGE, PANEL, PURPLE, RED, SOFT, button, call,
                      image, label, rect, shadowed, stretch, text, vehicles)

ROOT_NAME = "Services"
SEGMENTS = 6
STEP = 360 / SEGMENTS
# The shipped coin amounts, one per segment.
WHEEL_POSES = [100, 20, 40, 10, 70, 80]
APP_SERVICES = "templates/services/app_services.json"
NOTICE_CLIP = "anim/notice.json"


def P(*parts):
    return "/".join((ROOT_NAME,) + parts)


def panel(name, card_size, title, children, close_actions, color=PANEL, active=False):
    """A full-screen modal: a dimmed backdrop that takes every press, a card, a close button."""
    close = button("Close", (-24, -24), (96, 96), INK, "", close_actions, (1, 1), picture="ui/icon_close.png",
                   pivot=(1, 1))
    head = label("Title", title, 64, INK, (0, -30), (card_size[0] - 240, 90), (0.5, 1))
    head["components"][0]["pivot"] = [0.5, 1]
    card = shadowed({"name": "Card", "components": [rect((0, 0), card_size), {"type": "Image", "color": color,
                                                                          "raycastTarget": True}],
                     "children": [head] + list(children) + [close]})
    o = {"name": name, "components": [stretch(), {"type": "Image", "color": DIM, "raycastTarget": True}],
         "children": [card]}
    if not active:
        o["active"] = False
    return o


# ---------------------------------------------------------------- the lucky wheel

def wheel_panel():
    base = P("WheelPanel")
    card = base + "/Card"
    disc = card + "/Disc/Wheel"
    size = 600
    labels, boosters = [], []
    for i in range(SEGMENTS):
        phi = math.radians(STEP * i)  # segment i sits clockwise from the top by STEP * i
        x, y = round(200 * math.sin(phi), 1), round(200 * math.cos(phi), 1)
        t = label("Label%d" % i, str(WHEEL_POSES[i]), 60, "#FFFFFF", (x, y), (170, 80))
        t["rotation"] = -STEP * i
        labels.append(t)
        badge = image("Badge", (34, -34), (52, 52), "#FFFFFF", sprite="ui/star_gold.png", active=False)
        b = image("Booster%d" % i, (x, y), (120, 120), "#FFFFFF", sprite="ui/icon_hint.png", children=[badge],
                  active=False)
        b["rotation"] = -STEP * i
        boosters.append(b)
    wheel = image("Wheel", (0, 0), (size, size), "#FFFFFF", sprite="services/wheel.png",
                  children=labels + boosters)
    pointer = {"name": "Pointer", "components": [rect((0, size / 2 + 10), (80, 100)),
                                                 {"type": "Image", "color": "#FFFFFF",
                                                  "sprite": "services/pointer.png", "raycastTarget": False},
                                                 {"type": "WheelArrowView"}]}
    disc_obj = {"name": "Disc", "components": [rect((-220, -40), (size, size))], "children": [wheel, pointer]}
    spin = button("Spin", (300, 40), (380, 140), GREEN, "SPIN", [call(base, "WheelScreenView", "Spin")], font=64)
    again = button("SpinAgain", (300, 40), (380, 140), ORANGE, "SPIN AGAIN",
                   [call(base, "WheelScreenView", "SpinAgain")], font=44, picture="ui/icon_play.png")
    again["active"] = False
    no = button("NoThanks", (300, -130), (380, 100), SOFT, "NO THANKS", [call(base, "WheelScreenView", "Close")],
                font=40, text_color=INK)
    no["active"] = False
    hint = label("Hint", "Spin for coins, hints,\na vehicle or no ads!", 34, "#5A636C", (300, 250), (420, 120))
    got = {"name": "Got", "active": False,
           "components": [rect((0, 0), (700, 560)), {"type": "Image", "color": "#FFFFFF", "raycastTarget": True},
                          {"type": "Outline", "effectColor": INK, "effectDistance": [6, -6]}],
           "children": [label("Head", "YOU WON", 56, INK, (0, -40), (600, 80), (0.5, 1)),
                        image("Picture", (0, 70), (170, 170), "#FFFFFF", sprite="services/coin.png"),
                        label("Text", "", 56, INK, (0, -70), (640, 90)),
                        button("Collect", (0, 50), (360, 120), GREEN, "COLLECT",
                               [call(base, "WheelScreenView", "Collect")], (0.5, 0), font=56, pivot=(0.5, 0))]}
    coin_group = vehicles()["coin"]
    view = {"type": "WheelScreenView",
            "WheelTexts": [disc + "/Label%d" % i for i in range(SEGMENTS)],
            "Wheel": disc, "WheelPoses": WHEEL_POSES, "step": STEP,
            "gotPanel": card + "/Got", "gotText": card + "/Got/Text", "gotImage": card + "/Got/Picture",
            "coinSprite": "services/coin.png", "hintSprite": "ui/icon_hint.png", "noAdsSprite": "services/noads.png",
            "uniqueVehicle": coin_group[7]["picture"],
            "WheelBoosters": [disc + "/Booster%d" % i for i in range(SEGMENTS)],
            "spinButton": card + "/Spin", "noThanksButton": card + "/NoThanks", "spinAgainButton": card + "/SpinAgain",
            "vehiclesSprites": [v["picture"] for v in coin_group],
            "arrow": card + "/Disc/Pointer"}
    p = panel("WheelPanel", (1300, 860), "LUCKY WHEEL", [disc_obj, hint, spin, again, no, got],
              [call(base, "WheelScreenView", "Close")])
    p["components"].append(view)
    return p


# ---------------------------------------------------------------- the menu column

def column():
    def entry(name, y, color, picture, caption, actions, extra=()):
        b = button(name, (30, y), (120, 120), color, "", actions, (0, 0.5), picture=picture, pivot=(0, 0.5),
                   extra=list(extra))
        b["children"].append(label("Caption", caption, 24, INK, (0, -16), (160, 30), (0.5, 0)))
        b["children"][-1]["components"][0]["pivot"] = [0.5, 1]
        return b
    wheel_button = P("Safe", "Column", "Wheel")
    wheel = entry("Wheel", 210, GOLD, "services/icon_wheel.png", "WHEEL",
                  [call(wheel_button, "OpenWheelButton", "Open")],
                  [{"type": "OpenWheelButton", "luckyWheelObj": P("WheelPanel"), "rewardedButtons": [wheel_button]}])
    return {"name": "Column", "components": [stretch()], "children": [wheel]}


def menu_objects():
    """The services' canvas of the menu: above the menu's own, below the ads."""
    safe = {"name": "Safe", "components": [stretch()], "children": [column()]}
    canvas = {"name": ROOT_NAME,
              "components": [{"type": "Canvas", "sortingOrder": 50},
                             {"type": "CanvasSafeArea", "SafeAreaRect": P("Safe")}],
              "children": [safe, wheel_panel()]}
    return [canvas]


# ---------------------------------------------------------------- app-wide services

def app_services():
    banner = {"name": "Notice", "components": [rect((0, -40), (900, 170), (0.5, 1), (0.5, 1)),
                                               {"type": "Image", "color": INK, "raycastTarget": False},
                                               {"type": "Animation", "clips": [NOTICE_CLIP], "clip": "notification",
                                                "playAutomatically": False}],
              "children": [label("Label", "", 34, GOLD, (0, -18), (860, 50), (0.5, 1)) |
                           {"children": [{"name": "Sound", "components": [
                               {"type": "AudioSource", "playOnAwake": False, "clip": "sounds/popup.wav"}]}]},
                           label("text", "", 44, "#FFFFFF", (0, 26), (860, 70), (0.5, 0))]}
    banner["scale"] = [0, 0, 1]
    return {"name": "AppServices",
            "components": [{"type": "RemoteConfigLoader"}, {"type": "MobileNotificationManager"},
                           {"type": "NotificationManager", "notification": "AppServices/Canvas/Notice"},
                           {"type": "DontDestroyLoad"}],
            "children": [{"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 15000}],
                          "children": [banner]}]}


def notice_clip():
    # In, held, out: the banner's whole life in 2.4 seconds.
    keys = [[0, 0], [0.2, 1.05], [0.3, 1], [2.1, 1], [2.4, 0]]
    return {"name": "notification", "length": 2.4, "wrapMode": "once",
            "curves": {"localScale.x": keys, "localScale.y": keys}}


def files():
    """Templates and clips, by path under content/."""
    return {os.path.join(CONTENT, APP_SERVICES): app_services(),
            os.path.join(CONTENT, NOTICE_CLIP): notice_clip()}
