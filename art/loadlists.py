"""The lists the game reads at start: "armatures.json" (every armature description with the
sheets to load before it) and "sounds/sounds.json" (the effects to preload). Built last, from
what the other modules made."""

# Shown before the background loading has finished: their displays are picture files and the
# game scene adds their descriptions itself, so they are not queued.
ADDED_BY_THE_SCENE = {'ani_logo', 'ani_loding', 'ani_ground'}


def build(b):
    entries = {}
    for name, sheets in sorted(b.armatures):
        if name in ADDED_BY_THE_SCENE or not sheets:
            continue
        entries['%s.ExportJson' % name] = {'plist': sheets, 'isRGBA4444': False}
    if entries:
        b.json('animation/armatures.json', entries)
    if b.sounds:
        b.json('sounds/sounds.json', sorted(b.sounds))
