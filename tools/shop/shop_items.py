"""The shop's items in shop order, with their prices: the asset generator draws them and the menu's
shop panel, the level screen's background and the drawing pencil list them. Vehicle prices and unlock
levels come from content/vehicles/vehicles.json, the same values the level table reads."""

# Where a pencil picture's tip is, from its left and bottom edges, as a share of its size.
TIP = 0.04

# Every buyable pencil shares one price (the pencil button template's Id).
PENCIL_PRICE = 1000

BACKGROUNDS = [
    {"name": "SKY", "painter": "sky", "price": 300},
    {"name": "HILLS", "painter": "hills", "price": 500},
    {"name": "GRAPH", "painter": "graph", "price": 750},
    {"name": "SUNSET", "painter": "sunset", "price": 1000},
    {"name": "OCEAN", "painter": "ocean", "price": 1250},
    {"name": "DESERT", "painter": "desert", "price": 1500},
    {"name": "SNOW", "painter": "snow", "price": 2000},
    {"name": "DUSK", "painter": "dusk", "price": 2500},
    {"name": "CANDY", "painter": "candy", "price": 3000},
    {"name": "BUBBLES", "painter": "lava", "price": 3500},
]
for _b in BACKGROUNDS:
    _b["picture"] = "shop/backgrounds/%s.png" % _b["painter"]

# Pencil number 0 is the default; the others are bought in this order.
PENCILS = [
    {"name": "CLASSIC", "body": "#F2B134"},
    {"name": "CHERRY", "body": "#E2453C"},
    {"name": "OCEAN", "body": "#2E86AB", "eraser": "#F7D9E1"},
    {"name": "MINT", "body": "#3C9D5D", "eraser": "#F4F1DE"},
    {"name": "CANDY", "body": "#FFFFFF", "kind": "stripes", "stripe": "#E2453C"},
    {"name": "GOLD", "body": "#F4C430", "kind": "band", "stripe": "#1B1B1F", "lead": "#7A5C00"},
    {"name": "QUILL", "body": "#F7F3EA", "kind": "quill", "lead": "#1B1B1F"},
]
for _i, _p in enumerate(PENCILS):
    _p["picture"] = "shop/pencils/pencil_%d.png" % _i
