"""Rocks that block the hole, one per dry ground kind as the map names them: "rock_<kind>.png"
(the boulder, reddened by the game as it weakens) and "rock_<kind>_bg.png" (the light hollow
around it in the walls, tinted with the ground's rock colour). Water kinds have no rocks."""
import random

from assetlib import colour as col
from assetlib import svg
from assetlib.svg import Picture

from art import props
from art.kinds import rock_picture

# ground kind, what the rock is, stone colour, what studs it
ROCKS = [
    ('topsoil', 'field stone', '#A89A88', 'pebbles'),
    ('clay', 'fired clay lump', '#B07A5A', 'pebbles'),
    ('gravel', 'conglomerate', '#A08868', 'speckles'),
    ('sandstone', 'sandstone slab', '#D39A66', 'cracks'),
    ('limestone', 'fossil block', '#D9D2C0', 'fossils'),
    ('granite', 'granite boulder', '#9A9AA4', 'speckles'),
    ('basalt', 'basalt block', '#5A5F6C', 'cracks'),
    ('crystal', 'crystal rock', '#6A6FA0', 'crystals'),
    ('magma', 'magma rock', '#6A3430', 'veins'),
    ('mantle', 'mantle boulder', '#8A2A38', 'veins'),
    ('outer_core', 'iron nugget', '#A8541A', 'veins'),
    ('inner_core', 'core crystal', '#C89A20', 'crystals'),
]
ROCK_W, ROCK_H = 250, 190


def rock(kind, fill, studs):
    rng = random.Random('rock-' + kind)
    pic = Picture(ROCK_W, ROCK_H)
    pts = svg.blob_points(rng, ROCK_W / 2, ROCK_H / 2 + 4, ROCK_W / 2 - 10, ROCK_H / 2 - 12, count=9,
                          wobble=0.08)
    pic.add(svg.toon_poly(pic, pts, fill, hl_size=(0.18, 0.1), sh_shift=(-0.06, -0.1)))
    cid = pic.clip(svg.path(svg.smooth_d(pts), '#ffffff'))
    inner = []
    for _ in range(7 if studs != 'crystals' else 4):
        x, y = rng.uniform(50, ROCK_W - 50), rng.uniform(45, ROCK_H - 40)
        if studs == 'pebbles':
            inner.append(svg.toon_poly(pic, svg.blob_points(rng, x, y, 12, 9, 6), col.lighter(fill, 0.2)))
        elif studs == 'speckles':
            inner.append(svg.circle(x, y, rng.uniform(4, 7), rng.choice(['#E7A3A3', '#F2F2F2', '#4A4A55'])))
        elif studs == 'cracks':
            inner.append(svg.path('M%s %s l%s %s l%s %s' % (svg.fmt(x), svg.fmt(y), svg.fmt(rng.uniform(-20, 20)),
                                                          svg.fmt(18), svg.fmt(rng.uniform(-14, 14)), svg.fmt(16)),
                                  'none', stroke=col.outline(fill), width=3))
        elif studs == 'fossils':
            inner.append(props.ammonite(pic, x, y, rng.uniform(12, 16), col.lighter(fill, 0.25)))
        elif studs == 'crystals':
            inner.append(props.crystal_cluster(pic, rng, x, y + 16, 20, rng.choice(['#7AD0E8', '#F5A3D7'])))
        elif studs == 'veins':
            inner.append(svg.path('M%s %s q%s %s %s %s' % (svg.fmt(x - 30), svg.fmt(y), svg.fmt(20),
                                                         svg.fmt(rng.uniform(-20, 20)), svg.fmt(60), svg.fmt(0)),
                                  'none', stroke='#FFB238', width=5))
    pic.add(svg.group(inner, clip=cid))
    pic.add(svg.path(svg.smooth_d(pts), 'none', stroke=col.outline(fill), width=svg.OUTLINE))
    return pic


def hollow(kind):
    """The rock's hollow in the walls: light grey so that the tint keeps some of its own shade."""
    rng = random.Random('hollow-' + kind)
    w, h = ROCK_W + 60, ROCK_H + 40
    pic = Picture(w, h)
    pts = svg.blob_points(rng, w / 2, h / 2, w / 2 - 6, h / 2 - 6, count=10, wobble=0.06)
    pic.add(svg.path(svg.smooth_d(pts), '#d8d8d8', stroke='#9a9a9a', width=svg.OUTLINE))
    pic.add(svg.path(svg.smooth_d([(x, y + 12) for x, y in pts]), '#b8b8b8', opacity=0.6))
    return pic


def build(b):
    # Picture files, not sheet frames: the rock view loads them by file name.
    for kind, _what, fill, studs in ROCKS:
        name = rock_picture(kind)
        b.picture('images', name, rock(kind, fill, studs))
        b.picture('images', name[:-len('.png')] + '_bg.png', hollow(kind))
