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

POINTER_CONTROLLER = "anim/wheel_pointer.controller.json"


def pointer_controller():
    """The pointer's cues as the pegs pass: "Fast" (a shiver while the wheel races), "Medium" (a wider
    swing as it slows), "Norm" (one flick a peg, played slower as the wheel slows)."""
    def swing(length, degrees, loop):
        keys = [[0, 0], [length * 0.25, degrees], [length * 0.75, -degrees * 0.4], [length, 0]]
        return {"length": length, "wrapMode": "loop" if loop else "once", "curves": {"rotation.z": keys}}
    triggers = ["Fast", "Medium", "Norm"]
    return {"parameters": [{"name": t, "type": "trigger"} for t in triggers],
            "layers": [{"name": "Base", "default": "Idle",
                        "states": [{"name": "Idle"}, {"name": "Fast", "clip": swing(0.12, 7, True)},
                                   {"name": "Medium", "clip": swing(0.3, 14, True)},
                                   {"name": "Norm", "clip": swing(0.35, 22, False)}],
                        "transitions": [{"from": "Any", "to": t, "conditions": [{"param": t}]} for t in triggers] +
                                       [{"from": "Norm", "to": "Idle", "exitTime": 1}]}]}


def wheel_panel():
    base = P("WheelPanel")
    card = base + "/Card"
    disc = card + "/Disc/Wheel"
    disc_path = card + "/Disc"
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
    # Hinged at its top, so the pegs flick its tip; its top stays clear of the title.
    pointer = {"name": "Pointer", "components": [rect((0, size / 2 + 60), (80, 100), pivot=(0.5, 1)),
                                                 {"type": "Image", "color": "#FFFFFF",
                                                  "sprite": "services/pointer.png", "raycastTarget": False},
                                                 {"type": "Animator", "controller": POINTER_CONTROLLER},
                                                 {"type": "WheelArrowView", "anim": disc_path + "/Pointer"}]}
    disc_obj = {"name": "Disc", "components": [rect((-220, -60), (size, size))], "children": [wheel, pointer]}
    spin = button("Spin", (300, 40), (380, 140), GREEN, "SPIN", [call(base, "WheelScreenView", "Spin")], font=64)
    again = button("SpinAgain", (300, 40), (380, 140), ORANGE, "SPIN AGAIN",
                   [call(base, "WheelScreenView", "SpinAgain")], font=48)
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


# ---------------------------------------------------------------- the card game

CARDS_CONTROLLER = "anim/cards.controller.json"
LINK_ROW = "templates/services/link_row.json"
AD_LINKS = ["https://quillrun.example/privacy/house-ads", "https://quillrun.example/privacy/ad-partners"]
ANALYTICS_LINKS = ["https://quillrun.example/privacy/analytics"]
STORE = "https://quillrun.example/store/quillrun"
FEEDBACK = "https://quillrun.example/feedback"
PRIVACY_POLICY = "https://quillrun.example/privacy"
SWITCHES = ["Personalised ads", "Usage analytics", "Crash reports"]


def cards_controller():
    # Idle face up; "cardsState" 1 starts the shuffle ("cards"), which ends into the idle face-down state.
    shake = {"length": 2.0, "wrapMode": "once",
             "curves": {"rotation.z": [[0, 0], [0.25, -6], [0.5, 6], [0.75, -6], [1.0, 6], [1.25, -6], [1.5, 6],
                                       [1.75, -3], [2.0, 0]],
                        "localScale.x": [[0, 1], [0.3, 0.9], [1.0, 1.05], [1.7, 0.9], [2.0, 1]],
                        "localScale.y": [[0, 1], [0.3, 0.9], [1.0, 1.05], [1.7, 0.9], [2.0, 1]]}}
    return {"parameters": [{"name": "cardsState", "type": "int", "default": 0}],
            "layers": [{"name": "Base", "default": "cardsIdleFront",
                        "states": [{"name": "cardsIdleFront"}, {"name": "cards", "clip": shake},
                                   {"name": "cardsIdleBack"}],
                        "transitions": [{"from": "cardsIdleFront", "to": "cards",
                                         "conditions": [{"param": "cardsState", "mode": "equals", "value": 1}]},
                                        {"from": "cards", "to": "cardsIdleBack", "exitTime": 1}]}]}


def cards_panel():
    base = P("CardsPanel")
    card = base + "/Card"
    cards = []
    for i in range(3):
        amount = label("Amount", "x100", 64, INK, (0, 0), (200, 90))
        c = {"name": "Card%d" % i,
             "components": [rect((-300 + 300 * i, 0), (220, 320)),
                            {"type": "Image", "color": "#FFFFFF", "sprite": "services/card_front.png"},
                            # Face down or up, a card keeps its own colours whether it can be picked or not.
                            {"type": "Button", "interactable": False, "disabledColor": "#FFFFFF"},
                            {"type": "Id", "id": ""}],
             "children": [amount]}
        cards.append(c)
    group = {"name": "Group", "components": [rect((0, 40), (900, 360)),
                                             {"type": "Animator", "controller": CARDS_CONTROLLER}],
             "children": cards}
    effect = image("Effect", (0, 40), (980, 420), "#F4B40040", active=False)
    play = button("Play", (0, 60), (360, 120), GREEN, "PLAY", [call(base, "CardGameController", "PlayCardGame")],
                  (0.5, 0), font=56, pivot=(0.5, 0))
    again = button("PlayAgain", (0, 60), (420, 120), ORANGE, "PLAY AGAIN",
                   [call(base, "CardGameController", "PlayAgain")], (0.5, 0), font=48,
                   pivot=(0.5, 0))
    again["active"] = False
    p = panel("CardsPanel", (1200, 820), "Get Free Coins", [effect, group, play, again],
              [call(base, "CardGameController", "ClosePanel")])
    p["components"].append({"type": "CardGameController", "rewards": [100, 200, 500],
                            "cardAnimator": card + "/Group", "cardGameLabel": card + "/Title",
                            "getEffect": card + "/Effect", "playButton": card + "/Play",
                            "playAgainButton": card + "/PlayAgain", "closeButton": card + "/Close",
                            "openCardGameButton": P("Safe", "Column", "Cards"),
                            "cards": [card + "/Group/Card%d" % i for i in range(3)],
                            "frontCardSprite": "services/card_front.png",
                            "backCardSprite": "services/card_back.png"})
    return p


# ---------------------------------------------------------------- the consent screen

def link_row():
    return {"name": "Link", "components": [rect((0, 0), (580, 44), (0.5, 1), (0.5, 1)),
                                           {"type": "Image", "color": "#00000000"}, {"type": "Button"}],
            "children": [label("Text", "", 21, ACCENT, (0, 0), (580, 44))]}


def privacy_panel():
    base = P("PrivacyPanel")
    card = base + "/Card"

    def links(name, head, x):
        return {"name": name, "components": [rect((x, 170), (520, 200))],
                "children": [label("Head", head, 32, INK, (0, 20), (520, 44), (0.5, 1)),
                             {"name": "Rows", "components": [rect((0, -30), (520, 160), (0.5, 1), (0.5, 1))]}]}

    switches = []
    for i, caption in enumerate(SWITCHES):
        path = card + "/Switches/Switch%d" % i
        knob = {"name": "Knob", "components": [
            {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [1, 0.5],
             "anchoredPosition": [-1, 0], "sizeDelta": [64, -8]},
            {"type": "Image", "color": "#FFFFFF", "raycastTarget": False}]}
        sw = {"name": "Switch%d" % i,
              "components": [rect((220, -90 * i), (140, 72)), {"type": "Image", "color": "#3AD653"},
                             {"type": "Button", "onClick": [call(path, "SlidingToggle", "Press")]},
                             {"type": "SlidingToggle", "id": i, "handle": path + "/Knob", "background": path}],
              "children": [knob]}
        switches.append(label("Caption%d" % i, caption, 36, INK, (-120, -90 * i), (460, 72)))
        switches[-1]["components"][1]["alignment"] = 3
        switches.append(sw)
    sw_group = {"name": "Switches", "components": [rect((0, -70), (800, 300))], "children": switches}
    gaid = {"name": "AdId", "components": [rect((0, 40), (900, 56)), {"type": "Image", "color": "#EEF3F7"},
                                           {"type": "InputField", "textComponent": card + "/AdId/Text"}],
            "children": [label("Text", "", 26, INK, (0, 0), (880, 56))]}
    gaid_head = label("AdIdHead", "Your advertising ID (select to copy):", 28, "#5A636C", (0, 90), (900, 40))
    sure = {"name": "AreYouSure", "active": False,
            "components": [rect((0, 0), (820, 420)), {"type": "Image", "color": "#FFFFFF", "raycastTarget": True},
                           {"type": "Outline", "effectColor": INK, "effectDistance": [6, -6]}],
            "children": [label("Question", "Some switches are off.\nAds and analytics will be less useful to you.",
                               34, INK, (0, 60), (760, 140)),
                         button("Keep", (-190, 50), (320, 110), RED, "CLOSE", [call(base, "GDRPController",
                                                                                   "CloseAnyway")],
                                (0.5, 0), font=44, pivot=(0.5, 0)),
                         button("Back", (190, 50), (320, 110), GREEN, "BACK", [call(base, "GDRPController", "Back")],
                                (0.5, 0), font=44, pivot=(0.5, 0))]}
    # Our own policy: a link that opens when the pointer is released over it.
    policy = label("Policy", "Read the Quillrun privacy policy", 30, ACCENT, (0, 50), (700, 56), (0.5, 0))
    policy["components"][0]["pivot"] = [0.5, 0]
    policy["components"][1]["raycastTarget"] = True
    policy["components"].append({"type": "OpenURL", "url": PRIVACY_POLICY})
    p = panel("PrivacyPanel", (1300, 900), "PRIVACY", [links("Ads", "Advertising partners", -300),
                                                        links("Analytics", "Analytics partners", 300),
                                                        gaid_head, gaid, sw_group, policy, sure],
              [call(base, "GDRPController", "CheckToogles")])
    p["components"].append({"type": "GDRPController", "advertisingLinks": AD_LINKS, "analyticsLinks": ANALYTICS_LINKS,
                            "advertisingContentRect": card + "/Ads/Rows",
                            "analyticsContentRect": card + "/Analytics/Rows",
                            "slidingToggles": [card + "/Switches/Switch%d" % i for i in range(len(SWITCHES))],
                            "areYouSurePanel": card + "/AreYouSure", "linkTemplate": LINK_ROW,
                            "gaid": [card + "/AdId"]})
    return p


# ---------------------------------------------------------------- the rate prompt

def rate_prompt(root, active=False, minutes=1):
    """The prompt as its own canvas root; the play screens' copy waits `minutes`, the menu opens it."""
    main = root + "/Panel"
    stars = []
    for i in range(5):
        # The button's own picture is the unlit star; its only child is the lit look.
        lit = image("Lit", (0, 0), (110, 110), "#FFFFFF", sprite="ui/star_gold.png", active=False)
        stars.append({"name": "Star%d" % i,
                      "components": [rect((-260 + 130 * i, -10), (110, 110)),
                                     {"type": "Image", "color": "#B8C0C8", "sprite": "ui/star.png",
                                      "preserveAspect": True},
                                     {"type": "Button", "onClick": [call(root, "RateGame", "RateApplication", i + 1)]}],
                      "children": [lit]})
    accept = button("Accept", (150, 50), (300, 110), GREEN, "RATE", [call(root, "RateGame", "AcceptRating")],
                    (0.5, 0), font=44, pivot=(0.5, 0))
    later = button("Later", (-170, 50), (300, 110), SOFT, "LATER", [call(root, "RateGame", "RateLater")],
                   (0.5, 0), font=44, pivot=(0.5, 0), text_color=INK)
    body = label("Line", "Enjoying Quillrun? Three stars or more\nand 150 coins are yours!", 34, "#5A636C",
                 (0, 130), (900, 110))
    p = panel("Panel", (1000, 640), "RATE QUILLRUN", [body] + stars + [later, accept],
              [call(root, "RateGame", "CloseWindow")])
    p["active"] = False
    # A rating of one or two stars leads here instead of closing: the player may tell us why.
    fb = root + "/Feedback/Card/"
    send = button("Send", (170, 50), (360, 110), ACCENT, "SEND FEEDBACK",
                  [call(fb + "Send", "Url", "OpenUrl"), call(root, "RateGame", "CloseWindow")], (0.5, 0), font=38,
                  pivot=(0.5, 0), extra=[{"type": "Url", "url": FEEDBACK}])
    no = button("NoThanks", (-210, 50), (300, 110), SOFT, "NO THANKS", [call(root, "RateGame", "CloseWindow")],
                (0.5, 0), font=38, pivot=(0.5, 0), text_color=INK)
    ask = label("Line", "Sorry it was not better!\nTell us what to improve and we will read it.", 34, "#5A636C",
                (0, 40), (900, 110))
    feedback = panel("Feedback", (1000, 500), "HELP US IMPROVE", [ask, no, send],
                     [call(root, "RateGame", "CloseWindow")])
    o = {"name": root.split("/")[-1],
         "components": [{"type": "Canvas", "sortingOrder": 9000},
                        {"type": "RateGame", "androidLink": STORE, "mainPanel": main,
                         "acceptButton": main + "/Card/Accept", "minutesToShow": minutes,
                         "starButton": [main + "/Card/Star%d" % i for i in range(5)],
                         "feedbackPanel": root + "/Feedback"}],
         "children": [p, feedback]}
    if not active:
        o["active"] = False
    return o


# ---------------------------------------------------------------- cross-promotion

PROMOS = ["hills", "stars", "waves"]


def promo_video(name):
    return {"frameRate": 8, "frames": ["services/promo/%s_%03d.png" % (name, f) for f in range(8)]}


def promo_card(name, placement, root):
    path = root + "/" + name
    close = button("Close", (-6, -6), (54, 54), INK, "", [call(path, "PlayOnCanvas", "Close")], (1, 1),
                   picture="ui/icon_close.png", pivot=(1, 1))
    badge = label("Badge", "AD", 22, "#FFFFFF", (6, 6), (50, 30), (0, 0))
    badge["components"][0]["pivot"] = [0, 0]
    # Hidden as authored: the chooser shows the one the remote number picks, so no other card shows for
    # the frame before it starts.
    card = {"name": name, "active": False,
            "components": [stretch(),
                           {"type": "RawImage", "textureAsset": "services/promo/%s_000.png" % name},
                           {"type": "VideoPlayer", "source": "services/promo/%s.json" % name, "playOnAwake": False,
                            "isLooping": True},
                           {"type": "Button", "onClick": [call(path, "PlayOnCanvas", "Open")]},
                           {"type": "Outline", "effectColor": INK, "effectDistance": [4, -4]},
                           {"type": "PlayOnCanvas", "imageVideo": path, "videoPlayer": path, "id": "promo_" + name,
                            "androidUrl": "https://quillrun.example/apps/" + name, placement: True}],
            "children": [badge, close]}
    return card


PROMO_SIZE = (280, 170)
# Where each placement's card sits: the modes screen's top-right corner; on the finish panel and in the
# pause menu beside the card (right of it, clear of its buttons, stars and the balance at top left).
PROMO_PLACES = {"isModesAd": rect((-30, -30), PROMO_SIZE, (1, 1), (1, 1)),
                "isFinishAd": rect((40, 0), PROMO_SIZE, (1, 0.5), (0, 0.5)),
                "isPauseAd": rect((40, 0), PROMO_SIZE, (1, 0.5), (0, 0.5))}


def promotions(placement, parent="CrossPromo/Safe"):
    """The chooser with one card per promotion, as a child of `parent` (a path): the remote number
    picks which card, the placement's flag whether it shows."""
    root = parent + "/Chooser"
    return {"name": "Chooser", "components": [PROMO_PLACES[placement],
                                              {"type": "CrossAdsController",
                                               "crossAds": [root + "/" + n for n in PROMOS]}],
            "children": [promo_card(n, placement, root) for n in PROMOS]}


def modes_objects():
    return [{"name": "CrossPromo",
             "components": [{"type": "Canvas", "sortingOrder": 40},
                            {"type": "CanvasSafeArea", "SafeAreaRect": "CrossPromo/Safe"}],
             "children": [{"name": "Safe", "components": [stretch()], "children": [promotions("isModesAd")]}]}]


def add_promotions(doc):
    """The finish panel's and the pause menu's cards, when the screen has them: each card decides when
    its panel opens."""
    def child(o, name):
        return next((c for c in o.get("children", []) if c["name"] == name), None)
    tops = {o["name"]: o for o in doc["objects"]}
    finish = child(tops.get("Canvas", {}), "FinishPanel")
    if finish:
        child(finish, "Card")["children"].append(promotions("isFinishAd", "Canvas/FinishPanel/Card"))
    pause = child(tops.get("PauseCanvas", {}), "PauseMenu")
    if pause:
        child(pause, "Card")["children"].append(promotions("isPauseAd", "PauseCanvas/PauseMenu/Card"))
    return doc


def level_objects():
    """What the level screen gets: the rate prompt, shown by the level's restart at a calm moment."""
    return [rate_prompt("RatePrompt", active=True)]


# ---------------------------------------------------------------- the menu column

def column():
    def entry(name, y, color, picture, caption, actions, extra=()):
        b = button(name, (30, y), (120, 120), color, "", actions, (0, 0.5), picture=picture, pivot=(0, 0.5),
                   extra=list(extra))
        b["children"].append(label("Caption", caption, 24, INK, (0, -6), (160, 30), (0.5, 0)))
        b["children"][-1]["components"][0]["pivot"] = [0.5, 1]
        return b
    wheel_button = P("Safe", "Column", "Wheel")
    wheel = entry("Wheel", 160, GOLD, "services/icon_wheel.png", "WHEEL",
                  [call(wheel_button, "OpenWheelButton", "Open")],
                  [{"type": "OpenWheelButton", "luckyWheelObj": P("WheelPanel"), "rewardedButtons": [wheel_button]}])
    cards_button = P("Safe", "Column", "Cards")
    cards = entry("Cards", -5, ACCENT, "services/icon_cards.png", "CARDS",
                  [call(cards_button, "OpenCardGame", "Open")],
                  [{"type": "OpenCardGame", "cardGame": P("CardsPanel"), "rewardedButtons": [cards_button]}])
    privacy = entry("Privacy", -170, PURPLE, "services/icon_privacy.png", "PRIVACY",
                    [call(P("PrivacyPanel"), "ObjectSwitch", "Show")])
    rate = entry("Rate", -335, GREEN, "ui/star_gold.png", "RATE", [call("RatePrompt", "RateGame", "Open")])
    return {"name": "Column", "components": [stretch()], "children": [wheel, cards, privacy, rate]}


def menu_objects():
    """The services' canvas of the menu: above the menu's own, below the ads."""
    safe = {"name": "Safe", "components": [stretch()], "children": [column()]}
    canvas = {"name": ROOT_NAME,
              "components": [{"type": "Canvas", "sortingOrder": 50},
                             {"type": "CanvasSafeArea", "SafeAreaRect": P("Safe")},
                             # The wheel's and the cards' effects.
                             {"type": "SoundEffects"}],
              "children": [safe, wheel_panel(), cards_panel(), privacy_panel()]}
    canvas["children"][-1]["components"].append({"type": "ObjectSwitch"})
    return [canvas, rate_prompt("RatePrompt")]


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
            os.path.join(CONTENT, NOTICE_CLIP): notice_clip(),
            os.path.join(CONTENT, CARDS_CONTROLLER): cards_controller(),
            os.path.join(CONTENT, POINTER_CONTROLLER): pointer_controller(),
            os.path.join(CONTENT, LINK_ROW): link_row(),
            **{os.path.join(CONTENT, "services", "promo", n + ".json"): promo_video(n) for n in PROMOS}}
