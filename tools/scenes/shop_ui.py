"""The shop in the menu (its three tabs, the not-enough-coins popup and the free-coins panel), the coin
balance widget, the drawing pencil, the chosen background of the play screens, and their hooks into
the menu and level scenes. Prices and unlock levels come from content/vehicles/vehicles.json (the same
values the level table reads) and tools/shop/shop_items.py."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shop"))
from shell_ui import (ACCENT, CONTENT, DIM, GOLD, GREEN, INK, PANEL, PAPER, RED, SOFT, button, call,  # noqa: E402
                      image, label, rect, shadowed, stretch, text, vehicles)
from shop_items import BACKGROUNDS, PENCIL_PRICE, PENCILS, TIP  # noqa: E402

SHOP = "Canvas/Safe/ShopPanel"
FREE = "Canvas/Safe/FreeCoinsPanel"
GARAGE = "Garage"
PAGES = SHOP + "/Card/Pages/"
GREY = "#5A636C"


def shop_call(method, arg=None):
    return call(SHOP, "VehicleBackgroundChanger", method, arg)


def garage_call(method, arg=None):
    return call(GARAGE, "VehicleManager", method, arg)


# ---------------------------------------------------------------- templates

def coin_balance():
    """The balance pill any screen may place: a coin and the balance, kept current by itself."""
    return {"name": "CoinBalance",
            "components": [rect((0, 0), (300, 96)), {"type": "Image", "color": INK}],
            "children": [image("Coin", (14, 0), (72, 72), "#FFFFFF", (0, 0.5), "ui/icon_coin.png", pivot=(0, 0.5)),
                         {"name": "Text", "components": [rect((100, 0), (184, 80), (0, 0.5), (0, 0.5)),
                                                         text("0", 50, "#FFFFFF", 3), {"type": "CoinBalanceText"}]}]}


def price_tag(caption, pos=(0, 0), size=(200, 60), font=36):
    return image("Price", pos, size, INK, children=[
        image("Coin", (8, 0), (44, 44), "#FFFFFF", (0, 0.5), "ui/icon_coin.png", pivot=(0, 0.5)),
        {"name": "Text", "components": [rect((30, 0), (size[0] - 60, size[1]), (0.5, 0.5)),
                                        text(caption, font, "#FFFFFF")]}])


def marker(name="Marker", pos=(0, 0), size=(150, 46)):
    """The ribbon on the first item the balance covers."""
    return image(name, pos, size, GREEN, (0.5, 1), pivot=(0.5, 0.5), active=False,
                 children=[label("Text", "BUY ME", 28, "#FFFFFF")])


def chosen_mark(pos):
    return image("Chosen", pos, (64, 64), GREEN, (1, 1), pivot=(1, 1), active=False,
                 children=[label("Text", "OK", 28, "#FFFFFF")])


def pencil_button():
    """One buyable pencil: 0 the frame, 1 the picture, 2 the lock and price, 3 the chosen mark, 4 the
    marker; the Id is the price every buyable pencil shares."""
    lock = image("Lock", (0, -96), (190, 70), "#00000000",
                 children=[image("Icon", (-70, 0), (40, 40), INK, sprite="ui/icon_lock.png"),
                           price_tag(str(PENCIL_PRICE), (20, 0), (140, 56), 30)])
    return {"name": "PencilButton",
            "components": [rect((0, 0), (200, 300)), {"type": "Image", "color": PAPER}, {"type": "Button"},
                           {"type": "Id", "id": str(PENCIL_PRICE)}],
            "children": [image("Frame", (0, 30), (170, 170), "#FFFFFF"),
                         image("Picture", (0, 30), (150, 150), "#FFFFFF", sprite=PENCILS[1]["picture"]),
                         lock, chosen_mark((-6, -6)), marker(pos=(0, 0))]}


def pencil():
    """The drawing pencil: its first child shows the chosen pencil's picture with the tip on the
    pointer."""
    size = 1.4
    off = size / 2 - size * TIP
    return {"name": "PencilForDraw",
            "components": [{"type": "Animation", "playAutomatically": False, "clip": "showPencil",
                            "clips": ["anim/pencil_show.json", "anim/pencil_hide.json", "anim/pencil_drawing.json"]},
                           {"type": "PencilController", "pencils": [p["picture"] for p in PENCILS]}],
            "children": [{"name": "Tip", "position": [off, off, 0],
                          "components": [{"type": "SpriteRenderer", "sprite": PENCILS[0]["picture"],
                                          "size": [size, size], "color": "#FFFFFF00", "sortingOrder": 7}]}]}


def background():
    """The chosen background of a play screen: drop it into any play scene. It covers the camera's
    view above the scene's own sky (order -100) and below the ground fill and every level piece (order
    -50); with the default chosen it hides, so the scene's own backdrop shows."""
    return {"name": "ChosenBackground", "position": [0, 0, 5],
            "components": [{"type": "SpriteRenderer", "sortingOrder": -50, "color": "#FFFFFF", "enabled": False},
                           {"type": "BackgroundController",
                            "backgroundSprites": [b["picture"] for b in BACKGROUNDS]}]}


def templates():
    return {"ui/coin_balance.json": coin_balance(), "ui/pencil_button.json": pencil_button(),
            "pencil.json": pencil(), "background.json": background()}


# ---------------------------------------------------------------- the shop panel

def grid_pos(i, columns, step, top):
    x0 = -(columns - 1) * step[0] / 2
    return (x0 + (i % columns) * step[0], top - (i // columns) * step[1])


def vehicle_page():
    groups = vehicles()
    d, l_count = len(groups["daily"]), len(groups["level"])
    cards = []
    for j, v in enumerate(groups["level"]):
        lock = image("Lock", (0, -100), (280, 70), PAPER,
                     children=[image("Icon", (-100, 0), (44, 44), INK, sprite="ui/icon_lock.png"),
                               label("Text", "LEVEL %d" % (v["unlock"] + 1), 34, INK, (25, 0), (200, 60))])
        cards.append((d + j, v, {"type": "Id", "id": str(v["unlock"])}, lock, None))
    for k, v in enumerate(groups["coin"]):
        lock = {"name": "Lock", "components": [rect((0, -100), (240, 70)), {"type": "Image", "color": "#00000000"},
                                               {"type": "Button"}],
                "children": [price_tag(str(v["price"]), (0, 0), (240, 66), 36)]}
        cards.append((d + l_count + k, v, {"type": "Id", "id": str(v["price"])}, lock, k))
    objs = []
    for i, (vid, v, id_comp, lock, coin_index) in enumerate(cards):
        kids = [marker(pos=(0, 0)),
                image("Picture", (0, 30), (240, 170), "#FFFFFF", sprite=v["picture"]),
                label("Name", v["name"].upper(), 30, GREY, (0, -50), (280, 44)),
                # Under the lock until the vehicle is owned.
                label("Ride", "TAP TO RIDE", 32, GREEN, (0, -100), (280, 60))]
        card = {"name": "Vehicle%d" % vid,
                "components": [rect(grid_pos(i, 5, (320, 290), 145), (300, 280)), {"type": "Image", "color": PAPER},
                               {"type": "Button", "interactable": False, "onClick": [garage_call("ChooseCar", vid)],
                                "disabledColor": [1, 1, 1, 1]},
                               id_comp],
                "children": kids + [lock]}
        objs.append(card)
    levels = [PAGES + "Vehicles/Vehicle%d" % c[0] for c in cards if c[4] is None]
    coins = [PAGES + "Vehicles/Vehicle%d" % c[0] for c in cards if c[4] is not None]
    page = {"name": "Vehicles", "components": [stretch()], "children": objs}
    return page, levels, coins


def background_page():
    default = {"name": "Default",
               "components": [rect(grid_pos(0, 6, (275, 260), 130), (260, 240)), {"type": "Image", "color": PAPER},
                              {"type": "Button", "onClick": [shop_call("ChooseBackground", -1)]}],
               "children": [image("Picture", (0, 22), (240, 135), PAPER,
                                  children=[label("Text", "PLAIN", 36, GREY)]),
                            label("Name", "LEVEL'S OWN", 28, GREY, (0, -88), (250, 40)),
                            chosen_mark((-8, -8))]}
    objs = [default]
    paths = []
    for i, b in enumerate(BACKGROUNDS):
        lock = {"name": "Lock", "components": [stretch(), {"type": "Image", "color": "#FFFFFF66"},
                                               {"type": "Button"}],
                "children": [price_tag(str(b["price"]), (0, 22), (190, 62), 34)]}
        objs.append({"name": "Background%d" % i,
                     "components": [rect(grid_pos(i + 1, 6, (275, 260), 130), (260, 240)),
                                    {"type": "Image", "color": PAPER},
                                    {"type": "Button", "interactable": False,
                                     "disabledColor": [1, 1, 1, 1]},
                                    {"type": "Id", "id": str(b["price"])},
                                    {"type": "Outline", "effectColor": GOLD, "effectDistance": [6, -6], "enabled": False}],
                     "children": [image("Picture", (0, 22), (240, 135), "#FFFFFF", sprite=b["picture"]),
                                  label("Name", b["name"], 28, GREY, (0, -88), (250, 40)),
                                  chosen_mark((-8, -8)), lock, marker(pos=(0, 0))]})
        paths.append(PAGES + "Backgrounds/Background%d" % i)
    page = {"name": "Backgrounds", "active": False, "components": [stretch()], "children": objs}
    return page, paths


def pencil_page():
    default = {"name": "Pencil0",
               "components": [rect((-660, 120), (200, 300)), {"type": "Image", "color": PAPER},
                              {"type": "Button", "onClick": [shop_call("ChoosePencil", -1)]}],
               "children": [image("Frame", (0, 30), (170, 170), "#FFFFFF"),
                            image("Picture", (0, 30), (150, 150), "#FFFFFF", sprite=PENCILS[0]["picture"]),
                            label("Free", "FREE", 32, GREY, (0, -96), (190, 60)),
                            chosen_mark((-6, -6)), marker(pos=(0, 0))]}
    content = {"name": "Content", "components": [stretch()], "children": [default]}
    hint = label("Hint", "THE PENCIL FOLLOWS YOUR FINGER WHILE YOU DRAW", 34, GREY, (0, -150), (1400, 60))
    page = {"name": "Pencils", "active": False, "components": [stretch()], "children": [content, hint]}
    return page


def tab(name, x, caption, method_arg):
    badge = image("Badge", (-6, 18), (48, 48), RED, (1, 1), pivot=(0.5, 0.5), active=False,
                  children=[label("Text", "!", 34, "#FFFFFF")])
    return button(name, (x, 235), (400, 96), SOFT, caption, [], font=40, text_color=INK, children=[badge])


def not_coins_popup(path):
    card = shadowed({"name": "Card", "components": [rect((0, 0), (820, 460)), {"type": "Image", "color": PANEL}],
                     "children": [image("Coin", (0, 120), (120, 120), "#FFFFFF", sprite="ui/icon_coin.png"),
                                  label("Head", "NOT ENOUGH COINS", 60, INK, (0, 10), (760, 80)),
                                  button("Free", (-170, -130), (340, 110), GREEN, "FREE COINS",
                                         [call(path, "ObjectSwitch", "Hide"), call(FREE, "ObjectSwitch", "Show")],
                                         font=38, picture="ui/icon_video.png"),
                                  button("Ok", (190, -130), (300, 110), INK, "OK", [call(path, "ObjectSwitch", "Hide")],
                                         font=44)]})
    return {"name": "NotCoins", "active": False,
            "components": [stretch(), {"type": "Image", "color": DIM}, {"type": "ObjectSwitch"}], "children": [card]}


def shop_panel():
    vpage, level_buttons, coin_buttons = vehicle_page()
    bpage, bg_buttons = background_page()
    ppage = pencil_page()
    card_path = SHOP + "/Card/"
    pages = {"name": "Pages", "components": [rect((0, -140), (1680, 600))], "children": [vpage, bpage, ppage]}
    balance = {"name": "Balance", "template": "templates/ui/coin_balance.json",
               "components": [rect((-150, -40), (300, 96), (1, 1), (1, 1))]}
    card = shadowed({"name": "Card", "components": [rect((0, 30), (1760, 900)), {"type": "Image", "color": PANEL}],
                     "children": [label("Head", "SHOP", 84, INK, (60, -30), (400, 110), (0, 1)),
                                  balance,
                                  button("Free", (-470, -40), (380, 96), GREEN, "FREE COINS",
                                         [call(FREE, "ObjectSwitch", "Show")], (1, 1), font=32,
                                         picture="ui/icon_video.png", pivot=(1, 1)),
                                  button("Close", (-24, -24), (96, 96), INK, "",
                                         [call(SHOP, "ObjectSwitch", "Hide")], (1, 1),
                                         picture="ui/icon_close.png", pivot=(1, 1)),
                                  tab("VehiclesTab", -420, "VEHICLES", 0),
                                  tab("BackgroundsTab", 0, "BACKGROUNDS", 1),
                                  tab("PencilsTab", 420, "PENCILS", 2),
                                  pages]})
    card["children"][0]["components"][0]["pivot"] = [0, 1]
    popup_path = SHOP + "/NotCoins"
    changer = {"type": "VehicleBackgroundChanger", "coinsText": card_path + "Balance/Text",
               "backgroundButtons": bg_buttons, "defaultBackgroundButton": PAGES + "Backgrounds/Default",
               "vehicleButton": card_path + "VehiclesTab", "backgroundButton": card_path + "BackgroundsTab",
               "pencilButton": card_path + "PencilsTab", "activeColor": GOLD, "deactiveColor": SOFT,
               "notCoinsPopup": popup_path, "vehicleList": PAGES + "Vehicles", "backgroundList": PAGES + "Backgrounds",
               "pencilsList": PAGES + "Pencils", "vehicleNotification": card_path + "VehiclesTab/Badge",
               "pencilsNotification": card_path + "PencilsTab/Badge",
               "backgroundsNotification": card_path + "BackgroundsTab/Badge",
               "pencilsContent": PAGES + "Pencils/Content", "pencilButtonTemplate": "templates/ui/pencil_button.json",
               "pencils": [p["picture"] for p in PENCILS[1:]], "pencilStep": [220, 0]}
    panel = {"name": "ShopPanel", "active": False,
             "components": [stretch(), {"type": "Image", "color": DIM}, changer, {"type": "ObjectSwitch"}],
             "children": [card, not_coins_popup(popup_path)]}
    return panel, level_buttons, coin_buttons, popup_path


def free_coins_panel():
    card_path = FREE + "/Card/"
    offers = []
    for i, x in enumerate((-380, 0, 380)):
        offers.append(shadowed({"name": "Offer%d" % i,
                                "components": [rect((x, -10), (340, 380)), {"type": "Image", "color": PAPER}],
                                "children": [image("Coin", (0, 90), (130, 130), "#FFFFFF", sprite="ui/icon_coin.png"),
                                             label("Amount", "+100", 64, INK, (0, -20), (300, 80)),
                                             button("Watch", (0, -120), (280, 96), GREEN, "WATCH",
                                                    [call(FREE, "StoreBundleController", "GetFreeCoins")], font=38,
                                                    picture="ui/icon_video.png")]}))
    videos = {"name": "Videos", "components": [stretch()],
              "children": offers + [label("Note", "A SHORT VIDEO GIVES 100 COINS, MORE WITH YOUR PERKS", 30, GREY,
                                          (0, -250), (1300, 50))]}
    ways = [("STARS", "10 coins for every new star in a level."),
            ("LEVEL VIDEO", "300 coins for a video at a level's finish."),
            ("FREE COINS", "100 coins for every video here."),
            ("SPEND", "Vehicles, backgrounds and pencils in the shop.")]
    rows = [{"name": "Row%d" % i, "components": [rect((0, -58 - 114 * i), (1160, 100), (0.5, 1)),
                                                 {"type": "Image", "color": PAPER}],
             "children": [{"name": "Head", "components": [rect((30, 0), (330, 90), (0, 0.5), (0, 0.5)),
                                                          text(h, 40, ACCENT, 3)]},
                          {"name": "Text", "components": [rect((370, 0), (760, 90), (0, 0.5), (0, 0.5)),
                                                          text(t, 32, INK, 3)]}]}
            for i, (h, t) in enumerate(ways)]
    scroll_content = card_path + "Pages/Earn/View/Content"
    earn = {"name": "Earn", "active": False, "components": [stretch()],
            "children": [{"name": "View", "components": [rect((0, 0), (1200, 480)),
                                                          {"type": "ScrollRect", "content": scroll_content,
                                                           "horizontal": False, "vertical": True, "movementType": 2},
                                                          {"type": "Image", "color": "#00000000", "raycastTarget": True}],
                          "children": [{"name": "Content", "components": [rect((0, 0), (1200, 470), (0.5, 1))],
                                        "children": rows}]}]}
    # Shown when a video has paid; a tap anywhere on it puts it away.
    effect = {"name": "Effect", "active": False,
              "components": [stretch(), {"type": "Image", "color": "#FFFFFFE6"},
                             {"type": "Button", "onClick": [call(card_path + "Effect", "ObjectSwitch", "Hide")]},
                             {"type": "ObjectSwitch"}],
              "children": [image("Coin", (0, 110), (200, 200), "#FFFFFF", sprite="ui/icon_coin.png"),
                           label("Text", "COINS ADDED!", 84, GREEN, (0, -60), (1000, 110)),
                           label("Tap", "TAP TO GO ON", 34, GREY, (0, -150), (1000, 60))]}
    tabs = [button("VideosTab", (-220, 210), (420, 96), GOLD, "FREE COINS", [], font=38, text_color=INK),
            button("EarnTab", (220, 210), (420, 96), SOFT, "HOW TO EARN", [], font=38, text_color=INK)]
    card = shadowed({"name": "Card", "components": [rect((0, 30), (1400, 860)), {"type": "Image", "color": PANEL}],
                     "children": [label("Head", "FREE COINS", 80, INK, (60, -30), (600, 110), (0, 1)),
                                  {"name": "Balance", "template": "templates/ui/coin_balance.json",
                                   "components": [rect((-150, -40), (300, 96), (1, 1), (1, 1))]},
                                  button("Close", (-24, -24), (96, 96), INK, "", [call(FREE, "ObjectSwitch", "Hide")],
                                         (1, 1), picture="ui/icon_close.png", pivot=(1, 1))]
                     + tabs +
                     [{"name": "Pages", "components": [rect((0, -110), (1300, 560))], "children": [videos, earn]},
                      effect]})
    card["children"][0]["components"][0]["pivot"] = [0, 1]
    controller = {"type": "StoreBundleController", "activeColor": GOLD, "deactiveColor": SOFT,
                  "coinsText": card_path + "Balance/Text", "buttons": [card_path + "VideosTab", card_path + "EarnTab"],
                  "tables": [card_path + "Pages/Videos", card_path + "Pages/Earn"],
                  "freeCoinsButtons": [card_path + "Pages/Videos/Offer%d/Watch" % i for i in range(3)],
                  "purchaseEffect": card_path + "Effect", "checkOnStart": True}
    return {"name": "FreeCoinsPanel", "active": False,
            "components": [stretch(), {"type": "Image", "color": DIM}, controller, {"type": "ObjectSwitch"}],
            "children": [card]}


def menu_controls():
    """The balance pill (top left; it opens the free coins) and the Shop button (right-hand column)."""
    pill = {"name": "CoinBalance", "template": "templates/ui/coin_balance.json",
            "components": [rect((40, -40), (360, 96), (0, 1), (0, 1)),
                           {"type": "Button", "onClick": [call(FREE, "ObjectSwitch", "Show")]}],
            "children": [image("Plus", (-8, 0), (60, 60), GREEN, (1, 0.5), pivot=(1, 0.5),
                               children=[label("Text", "+", 50, "#FFFFFF")])]}
    pill["children"][0]["components"][0]["anchoredPosition"] = [-12, 0]
    new_badge = image("New", (0, 0), (64, 64), RED, (0, 1), pivot=(0.5, 0.5), active=False,
                      children=[label("Text", "1", 36, "#FFFFFF")])
    dot = image("Badge", (0, 0), (48, 48), RED, (1, 1), pivot=(0.5, 0.5), active=False,
                children=[label("Text", "!", 34, "#FFFFFF")])
    shop = button("Shop", (-40, 230), (130, 130), GOLD, "", [call(SHOP, "ObjectSwitch", "Show"),
                                                           call(SHOP, "VehicleBackgroundChanger", "EnableTable", 0),
                                                           garage_call("SetLastCount")],
                  (1, 0.5), picture="ui/icon_shop.png", pivot=(1, 0.5), children=[new_badge, dot])
    caption = label("ShopLabel", "SHOP", 30, INK, (-105, 140), (160, 40), (1, 0.5))
    caption["components"][0]["pivot"] = [0.5, 0.5]
    return [pill, shop, caption]


def add_to_menu(doc, level_count):
    """The menu with the shop: the controls, the two panels over everything, and the vehicle page's
    controller on an object that stays active (its badge loop lights the Shop button)."""
    panel, level_buttons, coin_buttons, popup = shop_panel()
    garage = {"name": GARAGE, "components": [{
        "type": "VehicleManager", "shopManager": SHOP, "notCoinsPopup": popup,
        "levelsCarsButtons": level_buttons, "chaosCarsButtons": coin_buttons,
        "notificationIcon": "Canvas/Safe/Shop/New", "shopNotificationIcon": "Canvas/Safe/Shop/Badge",
        "notificationCount": "Canvas/Safe/Shop/New/Text", "coinsText": SHOP + "/Card/Balance/Text",
        "lev": 4, "levelsCount": level_count}]}
    for o in doc["objects"]:
        if o["name"] == "Canvas":
            safe = o["children"][-1]
            safe["children"] += menu_controls() + [panel, free_coins_panel()]
    doc["objects"].insert(len(doc["objects"]) - 1, garage)
    return doc


def add_to_level(doc):
    """The level screen with the chosen background behind its play field and the balance on the finish
    panel."""
    doc["objects"].insert(0, {"name": "ChosenBackground", "template": "templates/background.json"})
    for o in doc["objects"]:
        if o["name"] == "Canvas":
            for child in o["children"]:
                if child["name"] == "FinishPanel":
                    # Under the HUD's ink bar and line buttons, which stay in view at the finish.
                    child.setdefault("children", []).append(
                        {"name": "CoinBalance", "template": "templates/ui/coin_balance.json",
                         "components": [rect((40, -280), (300, 96), (0, 1), (0, 1))]})
    return doc


def add_to_play_scene(doc):
    """A play screen (sandbox, chaos, endless) with the chosen background behind its play field."""
    doc["objects"].insert(0, {"name": "ChosenBackground", "template": "templates/background.json"})
    return doc


def level_count():
    seq = json.load(open(os.path.join(CONTENT, "levels", "sequence.json")))
    return len(seq["levels"])
