"""The ground kinds on the way down, top to bottom, by the names of the map configuration
("mapItemConfig" in configs/map.json): palette and wall texture. The frame names are the ones the
configuration asks for (see frame_names); docs/art-guide.md lists them."""

# name, sheet, face colour, texture, accent colour, heap colour, heap dark colour, rock colour
# (the last three are the art's suggestion; the configuration's own values are what the game uses)
KINDS = [
    ('topsoil', 1, '#8B5A2B', 'roots', '#C68A4C', '#9A6534', '#5E3A1A', '#7A4E28'),
    ('clay', 1, '#B5653B', 'clay', '#D98A5A', '#C0714A', '#7C3F22', '#9C5634'),
    ('gravel', 2, '#E0B873', 'gravel', '#A08868', '#E6C283', '#A8834A', '#C9A062'),
    ('sandstone', 2, '#C98E5A', 'strata', '#E8B27E', '#D39A66', '#8E5A32', '#B07A4C'),
    ('lake_water', 3, '#3FA7D6', 'water', '#D7F2FF', '#7FC4E4', '#2B6F96', '#3FA7D6'),
    ('limestone', 3, '#D9D2C0', 'fossils', '#F4EFE2', '#DED7C6', '#9C9380', '#C4BCA8'),
    ('granite', 4, '#8C8C96', 'speckles', '#E7A3A3', '#9A9AA4', '#5C5C68', '#7C7C88'),
    ('cave_water', 4, '#2F86B8', 'cave_water', '#BFE8FF', '#5EA9D2', '#1E567A', '#2F86B8'),
    ('basalt', 5, '#4A4E5A', 'columns', '#6A7080', '#5A5F6C', '#2C2F38', '#454955'),
    ('crystal', 5, '#4B4F7A', 'crystals', '#7AD0E8', '#6A6FA0', '#33365A', '#4B4F7A'),
    ('magma', 6, '#5A2E2E', 'lava', '#FFB238', '#7A3A30', '#3A1C1C', '#6A3430'),
    ('mantle', 7, '#B23A48', 'blobs', '#E4572E', '#C24A52', '#7A2030', '#A0343F'),
    ('outer_core', 8, '#F08A24', 'molten', '#FFD23F', '#F59A3A', '#A8541A', '#D8741E'),
    ('inner_core', 9, '#FFD23F', 'iron', '#FFF3B0', '#FFE06A', '#C89A20', '#F0C030'),
]

WATER = {'lake_water', 'cave_water'}

# The drained bed that a bomb leaves of a water kind: face colour, texture, accent.
DRY = {
    'lake_water': ('#8E7A5A', 'mud', '#B8A27A'),
    'cave_water': ('#6E6A66', 'wet_rock', '#9A948C'),
}

WALL_W, WALL_H = 320, 360   # one wall (and half of the cover); a ground copy is 360 units tall
HOLE_W = 240                # the dug hole's interior, centred on x = 0



def wall_frames(name):
    """The wall names of a kind: one face picture serves as both, so the second is an alias."""
    return 'wall_%s_left.png' % name, 'wall_%s_right.png' % name


def dry_wall_frames(name):
    """What the game asks for when a bomb drains a water kind: the wall names with "_dry"."""
    return tuple(f[:-len('.png')] + '_dry.png' for f in wall_frames(name))


def hole_frame(name):
    return 'hole_%s.png' % name


def edge_frame(name):
    """The seam at the top of a kind (the "interSection" item "edge_<kind>"); the first kind starts at
    the surface and has none."""
    return 'edge_%s.png' % name


def rock_picture(name):
    """The rock of a kind, "rock_<kind>.png" with its hollow "rock_<kind>_bg.png" (water has none)."""
    return 'rock_%s.png' % name


# Decorations and gifts: frame name -> sheet (pictures the map places by its "image" field).
DECORATIONS = {
    'deco_roots.png': 1, 'deco_boot.png': 1, 'deco_bottle.png': 2, 'deco_lantern.png': 2,
    'deco_ammonite.png': 3, 'deco_skull.png': 3, 'deco_fish_bones.png': 4, 'deco_pickaxe_old.png': 4,
    'deco_geode.png': 5, 'deco_crystal_cluster.png': 5, 'deco_lava_bubble.png': 6, 'deco_obsidian.png': 6,
    'deco_ember.png': 7, 'deco_old_lamp.png': 7, 'deco_metal_drop.png': 8, 'deco_iron_nugget.png': 8,
    'deco_core_star.png': 9, 'deco_diamond.png': 9,
}
GIFTS = {'gift_chest.png': 1, 'gift_diary.png': 1, 'gift_toolbox.png': 1}
