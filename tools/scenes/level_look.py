"""The level screen's dressing, added to the scene make_level_scene.py builds: the sound effects object
and a click sound on every button, the backdrop and the music of each ground theme, and the first level's
finger.

Reads content/levels/solutions.json (the theme of each level) and the first level's hint (the stroke
the finger draws); run tools/backdrops/make_backdrops.py for the pictures."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))
from themes import THEMES  # noqa: E402

EFFECTS = "SoundEffects"
LOOK = "LevelLook"
# Under every level piece (the ground is drawn at 0 and up): the sky, then the ground below the world.
SKY_ORDER, UNDERGROUND_ORDER = -100, -2
# The ground under the world starts at the lava strip's lower edge (tools/levels/parts.py puts the
# strip at -8.6, 0.8 high): a pit gets a floor under its lava, and the blocks' bottoms (-11) are covered.
UNDERGROUND_TOP = -8.95
FINGER_TIP = (0.25, -0.7)  # the hand's centre from its fingertip, world units (finger.png is 1.6 wide)


def click_sound(doc):
    """Every button of the screen clicks before it acts."""
    sound = {"target": EFFECTS, "component": "SoundEffects", "method": "Play", "arg": "button"}

    def walk(o):
        for c in o.get("components", []):
            if c.get("type") == "Button":
                c["onClick"] = [sound] + list(c.get("onClick", []))
        for child in o.get("children", []):
            walk(child)

    for o in doc["objects"]:
        walk(o)


def held_hints_badge(doc):
    """The count of held hints takes the video badge's corner (the badge hides while hints are held),
    in white with a dark outline so it reads on the green button and on the backdrop behind it."""
    for o in doc["objects"]:
        if o["name"] != "Canvas":
            continue
        for b in o["children"]:
            if b["name"] != "Hint":
                continue
            for c in b["children"]:
                if c["name"] == "Count":
                    c["components"][0] = {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                          "pivot": [1, 1], "anchoredPosition": [18, 24], "sizeDelta": [72, 60]}
                    for comp in c["components"]:
                        if comp["type"] == "Text":
                            comp["fontSize"] = 48
                            comp["color"] = "#FFFFFF"
                        if comp["type"] == "Outline":
                            comp["effectColor"] = "#1B1B1F"


def level_themes():
    try:
        entries = json.load(open(os.path.join(CONTENT, "levels", "solutions.json")))["levels"]
    except (OSError, ValueError, KeyError):
        return []
    names = [t["name"] for t in THEMES]
    return [names.index(e["theme"]) if e.get("theme") in names else 0 for e in entries]


def first_stroke():
    seq = json.load(open(os.path.join(CONTENT, "levels", "sequence.json")))["levels"]
    hint = json.load(open(os.path.join(CONTENT, seq[0]["hint"])))
    for child in hint.get("children", []):
        for c in child.get("components", []):
            if c.get("type") == "LineRenderer" and len(c.get("positions", [])) >= 2:
                pts = c["positions"]
                step = max(1, len(pts) // 8)
                keep = pts[::step]
                if keep[-1] != pts[-1]:
                    keep.append(pts[-1])
                return [[p[0], p[1]] for p in keep]
    return []


def backdrop(theme):
    return {"name": "Backdrop_" + theme["name"], "active": False, "children": [
        {"name": "Sky", "components": [
            {"type": "SpriteRenderer", "sprite": "backdrops/%s.png" % theme["name"], "size": [36, 20.25],
             "sortingOrder": SKY_ORDER}]},
        # Wide and deep enough for the furthest zoom; the level's own blocks sit over its top edge.
        {"name": "Underground", "position": [0, UNDERGROUND_TOP - 150, 0], "components": [
            {"type": "SpriteRenderer", "color": theme["ground"], "size": [1200, 300],
             "sortingOrder": UNDERGROUND_ORDER}]},
    ]}


def finger():
    return {"name": "Finger", "active": False, "children": [
        {"name": "Trail", "components": [
            {"type": "LineRenderer", "positions": [], "startWidth": 0.22, "endWidth": 0.22,
             "startColor": "#1B1B1F99", "endColor": "#1B1B1F99", "sortingOrder": 40}]},
        {"name": "Hand", "position": [FINGER_TIP[0], FINGER_TIP[1], 0], "components": [
            {"type": "SpriteRenderer", "sprite": "backdrops/finger.png", "size": [1.6, 1.6], "sortingOrder": 41}]},
    ]}


def add_look(doc):
    click_sound(doc)
    held_hints_badge(doc)
    look = {"name": LOOK, "components": [{
        "type": "LevelLook",
        "backdrops": [LOOK + "/Backdrop_" + t["name"] for t in THEMES],
        "levelThemes": level_themes(),
        "finger": LOOK + "/Finger", "fingerPath": first_stroke(), "fingerLevel": 0,
        # tools/audio/make_audio.py writes one loop per theme
        "music": ["music/level_" + t["name"] + ".ogg" for t in THEMES]}],
        "children": [backdrop(t) for t in THEMES] + [finger()]}
    # Effects at -6 dBFS times 0.7 over the music (0.6 x -6.9 dBFS): the finish with all its stars peaks
    # near -3 dBFS, and even a bomb, a saw and a fall at once stay under full scale.
    effects = {"name": EFFECTS, "components": [{"type": "SoundEffects", "voices": 6, "volume": 0.7}]}
    doc["objects"] += [effects, look]
    return doc
