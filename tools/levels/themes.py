"""Ground palettes. The sky is the camera's light grey-blue; the player's lines are near-black and red,
so grounds stay mid-tone (neither black nor red), tops are lighter than the ground, hazards are warm
and bright, and the finish post stays dark on every theme."""

THEMES = [
    # name, ground, top, hazard, glow, deco
    dict(name="slate", ground="#4A5D73", top="#2A9D8F", hazard="#E76F51", glow="#F4A261", deco="#6C8197"),
    dict(name="meadow", ground="#5C7A3E", top="#9BC53D", hazard="#F3722C", glow="#F9C74F", deco="#7FA653"),
    dict(name="desert", ground="#B08A57", top="#E3C98F", hazard="#D62828", glow="#F77F00", deco="#8C6B40"),
    dict(name="glacier", ground="#6F93B5", top="#D6ECFA", hazard="#F25C54", glow="#F7B267", deco="#A9C7E0"),
    dict(name="forest", ground="#3F6650", top="#74C69D", hazard="#FF7B00", glow="#FFBA08", deco="#2D4B3A"),
    dict(name="dusk", ground="#5E548E", top="#B8A9E0", hazard="#FF6B35", glow="#FFD166", deco="#7A6FB0"),
    dict(name="quarry", ground="#6C757D", top="#CED4DA", hazard="#E85D04", glow="#FAA307", deco="#8D959C"),
    dict(name="lagoon", ground="#2F6F73", top="#7AD3C0", hazard="#F46036", glow="#FFC145", deco="#3F8D91"),
]

# Levels 1-10 keep the first palette; from 11 on the palette changes every THEME_SPAN levels.
THEME_SPAN = 15


def theme_for(n):
    if n <= 10:
        return THEMES[0]
    return THEMES[(1 + (n - 11) // THEME_SPAN) % len(THEMES)]
