"""Shared pieces of the menus, the modes screen and the level screen's pause menu and calendar: one
palette and the same flat buttons as the level screen's HUD."""
import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

INK = "#1B1B1F"
RED = "#E2453C"
PANEL = "#FFFFFF"
PAPER = "#EEF3F7"
ACCENT = "#2E86AB"
GOLD = "#F4B400"
GREEN = "#3C9D5D"
PURPLE = "#6C4AB6"
ORANGE = "#F28C28"
SOFT = "#D5DCE2"
DIM = "#000000AA"

# The objects every scene has once: made by the first scene's Init and kept for the whole run.
SERVICES = ["templates/services/ad_manager.json", "templates/services/sound_controller.json",
            "templates/services/idle_cash.json", "templates/services/app_services.json"]


def rect(pos, size, anchor=(0.5, 0.5), pivot=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot if pivot else anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [-inset, -inset]}


def text(t, size, color="#FFFFFF", align=4):
    return {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}


def label(name, t, size, color="#FFFFFF", pos=(0, 0), box=None, anchor=(0.5, 0.5)):
    comp = stretch() if box is None else rect(pos, box, anchor)
    return {"name": name, "components": [comp, text(t, size, color)]}


def image(name, pos, size, color, anchor=(0.5, 0.5), sprite=None, pivot=None, children=(), active=True,
          target=False):
    img = {"type": "Image", "color": color, "raycastTarget": target}
    if sprite:
        img["sprite"] = sprite
        img["preserveAspect"] = True
    o = {"name": name, "components": [rect(pos, size, anchor, pivot), img], "children": list(children)}
    if not active:
        o["active"] = False
    return o


def call(target, component, method, arg=None):
    a = {"target": target, "component": component, "method": method}
    if arg is not None:
        a["arg"] = arg
    return a


def button(name, pos, size, color, caption, actions, anchor=(0.5, 0.5), font=48, picture=None, pivot=None,
           children=(), extra=(), text_color="#FFFFFF"):
    """A flat coloured button with a caption, an icon, or an icon left of the caption."""
    kids = []
    if picture and caption:
        s = int(size[1] * 0.5)
        kids.append(image("Icon", (size[1] * 0.45, 0), (s, s), "#FFFFFF", (0, 0.5), picture))
        lab = label("Label", caption, font, text_color)
        lab["components"][0]["anchoredPosition"] = [size[1] * 0.3, 0]
        kids.append(lab)
    elif picture:
        s = int(min(size) * 0.6)
        kids.append(image("Icon", (0, 0), (s, s), "#FFFFFF", sprite=picture))
    elif caption:
        kids.append(label("Label", caption, font, text_color))
    return {"name": name,
            "components": [rect(pos, size, anchor, pivot), {"type": "Image", "color": color},
                           {"type": "Button", "onClick": actions}] + list(extra),
            "children": kids + list(children)}


def shadowed(card):
    """A card with a soft shade along its lower edge."""
    shadow = {"name": "Shade", "components": [rect((0, -10), (0, 0)), {"type": "Image", "color": "#00000018",
                                                                     "raycastTarget": False}]}
    shadow["components"][0].update({"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 1],
                                    "sizeDelta": [0, 10], "anchoredPosition": [0, 0]})
    card["children"] = card.get("children", []) + [shadow]
    return card


def camera(color=PAPER, size=10):
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "orthographicSize": size, "backgroundColor": color}]}


def init(is_modes, on_back=None):
    comp = {"type": "Init", "objectsToInit": SERVICES, "isModes": is_modes, "isSecondInit": False}
    if on_back:
        comp["onBack"] = on_back
    return {"name": "Init", "components": [comp]}


def fader():
    # Unset state opens the scene covered and uncovers it: every scene fades in.
    return {"name": "ScreenFader", "components": [{"type": "ScreenFader", "fadeColor": [0, 0, 0, 1], "fadeSpeed": 3}]}


def vehicles():
    return json.load(open(os.path.join(CONTENT, "vehicles", "vehicles.json")))
