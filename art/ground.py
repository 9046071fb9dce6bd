"""The ground sheets dm1..dm9: the face of every ground kind (walls and cover), the dug interior,
the seam where a kind starts, the dry variants of water, the dry hole, decorations and gifts."""
import math
import random

from assetlib import colour as col
from assetlib import svg
from assetlib.svg import Picture

from art import props
from art.kinds import (DECORATIONS, DRY, GIFTS, HOLE_W, KINDS, WALL_H, WALL_W, WATER, dry_wall_frames, edge_frame,
                       hole_frame, wall_frames)


def _wrapped(w, h, x, y, reach):
    """Copies of a feature at (x, y) so that the picture tiles: every offset within reach of an edge."""
    xs = [x] + ([x + w] if x < reach else []) + ([x - w] if x > w - reach else [])
    ys = [y] + ([y + h] if y < reach else []) + ([y - h] if y > h - reach else [])
    return [(a, b) for a in xs for b in ys]


def _band_d(w, y, amp, periods, phase, thickness):
    """A wavy horizontal band that tiles across w (whole periods)."""
    top, bottom = [], []
    steps = 32
    for i in range(steps + 1):
        x = w * i / steps
        a = 2 * math.pi * periods * i / steps + phase
        top.append((x, y + amp * math.sin(a)))
        bottom.append((x, y + thickness + amp * 0.6 * math.sin(a + 0.9)))
    pts = top + list(reversed(bottom))
    return svg.poly_d(pts)


def _pebble(pic, rng, x, y, r, fill):
    pts = svg.blob_points(rng, x, y, r, r * rng.uniform(0.6, 0.85), count=7, wobble=0.15,
                          rotation=rng.uniform(0, 3))
    return svg.toon_poly(pic, pts, fill, sh_shift=(-0.12, -0.16))


def _feature(pic, rng, texture, base, accent, x, y, scale=1.0):
    """One texture feature of a kind, centred near (x, y)."""
    s = scale
    if texture in ('roots',):
        if rng.random() < 0.55:
            pts = [(x, y)]
            ang = rng.uniform(0.6, 2.5)
            for _ in range(4):
                ang += rng.uniform(-0.6, 0.6)
                pts.append((pts[-1][0] + math.cos(ang) * 22 * s, pts[-1][1] + math.sin(ang) * 22 * s))
            d = svg.smooth_d(pts, closed=False)
            return (svg.path(d, 'none', stroke=col.outline(base), width=9 * s)
                    + svg.path(d, 'none', stroke=accent, width=4 * s))
        return _pebble(pic, rng, x, y, rng.uniform(7, 13) * s, rng.choice(['#A89A88', '#8E7C6A', '#C2A27C']))
    if texture == 'clay':
        return svg.toon_ellipse(pic, x, y, rng.uniform(14, 24) * s, rng.uniform(5, 8) * s, accent,
                                hl_size=(0.3, 0.15))
    if texture == 'gravel':
        return _pebble(pic, rng, x, y, rng.uniform(5, 11) * s,
                       rng.choice(['#A08868', '#8C8C96', '#C8B490', '#B07A4C', '#D9D2C0']))
    if texture == 'strata':
        return svg.circle(x, y, rng.uniform(3, 6) * s, col.outline(base), opacity=0.7)
    if texture == 'fossils':
        kind = rng.random()
        if kind < 0.4:
            return props.ammonite(pic, x, y, rng.uniform(12, 18) * s, '#EFE6CF')
        if kind < 0.7:
            return props.shell(pic, x, y, rng.uniform(10, 15) * s, '#F4EFE2', rng.uniform(-40, 40))
        return _pebble(pic, rng, x, y, rng.uniform(5, 9) * s, '#BDB4A0')
    if texture == 'speckles':
        fill = rng.choice(['#E7A3A3', '#F2F2F2', '#4A4A55', '#C7C7D1'])
        pts = svg.blob_points(rng, x, y, rng.uniform(4, 8) * s, rng.uniform(3, 6) * s, count=5, wobble=0.3)
        return svg.path(svg.poly_d(pts), fill)
    if texture == 'columns':
        r = 26 * s
        pts = [(x + r * math.cos(math.pi / 3 * i), y + r * 0.8 * math.sin(math.pi / 3 * i)) for i in range(6)]
        return svg.toon_poly(pic, pts, col.mix(base, accent, rng.uniform(0.2, 0.6)), smooth=False,
                             hl_size=(0.25, 0.1))
    if texture == 'crystals':
        return props.crystal_cluster(pic, rng, x, y, rng.uniform(20, 30) * s,
                                     rng.choice(['#7AD0E8', '#B49CF0', '#8FF0D0', '#F5A3D7']))
    if texture in ('lava', 'magma_spots'):
        return _pebble(pic, rng, x, y, rng.uniform(6, 11) * s, col.mix(base, '#2A1414', 0.4))
    if texture == 'blobs':
        return svg.toon_ellipse(pic, x, y, rng.uniform(16, 30) * s, rng.uniform(9, 16) * s,
                                col.mix(base, accent, rng.uniform(0.3, 0.7)))
    if texture == 'molten':
        return svg.toon_ellipse(pic, x, y, rng.uniform(18, 34) * s, rng.uniform(5, 9) * s, accent,
                                hl_size=(0.35, 0.2))
    if texture == 'iron':
        r = rng.uniform(10, 18) * s
        pts = [(x + r * math.cos(math.pi / 3 * i + 0.5), y + r * math.sin(math.pi / 3 * i + 0.5)) for i in range(6)]
        return svg.toon_poly(pic, pts, accent, smooth=False)
    if texture in ('water', 'cave_water'):
        r = rng.uniform(4, 10) * s
        return (svg.circle(x, y, r, accent, opacity=0.35) + svg.circle(x, y, r, 'none', stroke=accent, width=2)
                + svg.circle(x - r * 0.35, y - r * 0.35, r * 0.25, '#ffffff'))
    if texture == 'mud':
        return _pebble(pic, rng, x, y, rng.uniform(5, 9) * s, rng.choice(['#B8A27A', '#7A664A', '#E8DCC0']))
    if texture == 'wet_rock':
        return _pebble(pic, rng, x, y, rng.uniform(8, 14) * s, rng.choice(['#8A857E', '#5C5854', '#A7A097']))
    raise ValueError(texture)


FEATURE_COUNT = {'roots': 16, 'clay': 10, 'gravel': 34, 'strata': 14, 'fossils': 9, 'speckles': 70,
                 'columns': 0, 'crystals': 12, 'lava': 8, 'blobs': 8, 'molten': 9, 'iron': 12, 'water': 10,
                 'cave_water': 10, 'mud': 16, 'wet_rock': 14}


def _columns(pic, base, accent, w, h):
    """Basalt: a honeycomb of column ends, tiling (hexagon spacing divides the tile)."""
    out = []
    rng = random.Random('basalt-columns')
    cols, rows = 8, 6
    dx, dy = w / cols, h / rows
    for j in range(rows + 1):
        for i in range(cols + 1):
            x = i * dx + (dx / 2 if j % 2 else 0)
            y = j * dy
            r = dx * 0.55
            pts = [(x + r * math.cos(math.pi / 3 * k + math.pi / 6), y + r * 0.9 * math.sin(math.pi / 3 * k + math.pi / 6))
                   for k in range(6)]
            fill = col.mix(base, accent, 0.25 + 0.5 * rng.random())
            for ox in (0, -w, w):
                for oy in (0, -h, h):
                    moved = [(px + ox, py + oy) for px, py in pts]
                    bb = svg.points_bbox(moved)
                    if bb[0] > w or bb[1] > h or bb[0] + bb[2] < 0 or bb[1] + bb[3] < 0:
                        continue
                    out.append(svg.toon_poly(pic, moved, fill, smooth=False, hl_size=(0.22, 0.1)))
    return out


def _veins(base, accent, w, h, seed, glow=True):
    """Magma: glowing veins that cross the tile and join at its edges."""
    rng = random.Random(seed)
    out = []
    for k in range(3):
        y0 = h * (k + 0.3 + rng.random() * 0.4) / 3
        pts = []
        for i in range(9):
            x = w * i / 8
            y = y0 + (0 if i in (0, 8) else rng.uniform(-28, 28))
            pts.append((x, y))
        d = svg.smooth_d(pts, closed=False)
        out.append(svg.path(d, 'none', stroke=col.outline(base), width=16))
        out.append(svg.path(d, 'none', stroke='#E4572E', width=10))
        out.append(svg.path(d, 'none', stroke=accent, width=4))
    return out


def face(name, fill, texture, accent, w=WALL_W, h=WALL_H, seed_suffix=''):
    """The ground as seen beside and in front of the hole: tiles both ways."""
    rng = random.Random('face-' + name + seed_suffix)
    pic = Picture(w, h)
    pic.add(svg.rect(0, 0, w, h, fill))
    if texture in ('water', 'cave_water'):
        # Calm water: light bands of foam colour, then bubbles.
        for k in range(4):
            y = h * (k + 0.25) / 4
            pic.add(svg.path(_band_d(w, y, 6, 2, rng.uniform(0, 6), 10), col.mix(fill, accent, 0.25)))
        if texture == 'cave_water':
            for k in range(3):  # drowned stalagmites far behind
                x = w * (k + 0.5) / 3 + rng.uniform(-20, 20)
                pic.add(svg.path(svg.poly_d([(x - 26, h), (x - 6, h * 0.45), (x + 6, h * 0.45), (x + 26, h)]),
                                 col.darker(fill, 0.25)))
    else:
        for k in range(3):
            y = h * (k + 0.2 + rng.random() * 0.3) / 3
            pic.add(svg.path(_band_d(w, y, rng.uniform(3, 8), rng.choice([1, 2]), rng.uniform(0, 6),
                                     rng.uniform(10, 22)), col.shadow(fill)))
    if texture == 'columns':
        for item in _columns(pic, fill, accent, w, h):
            pic.add(item)
    if texture == 'lava':
        for item in _veins(fill, accent, w, h, 'veins-' + name + seed_suffix):
            pic.add(item)
    count = FEATURE_COUNT[texture]
    for _ in range(count):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        state = rng.getstate()
        for px, py in _wrapped(w, h, x, y, 40):
            rng.setstate(state)
            pic.add(_feature(pic, rng, texture, fill, accent, px, py))
    return pic


def interior(name, fill, texture, accent, w=HOLE_W, h=WALL_H):
    """The back wall of the dug hole: darker than the face, with its own shaded sides and rims."""
    rng = random.Random('hole-' + name)
    water = texture in ('water', 'cave_water')
    back = col.mix(fill, '#101020', 0.35 if water else 0.5)
    pic = Picture(w, h)
    pic.add(svg.rect(0, 0, w, h, back))
    for k in range(2):
        y = h * (k + 0.3) / 2
        pic.add(svg.path(_band_d(w, y, 5, 1, rng.uniform(0, 6), 14), col.darker(back, 0.18)))
    for _ in range(10 if not water else 8):
        x, y = rng.uniform(30, w - 30), rng.uniform(0, h)
        for px, py in _wrapped(w, h, x, y, 30):
            if water:
                r = rng.uniform(3, 7)
                pic.add(svg.circle(px, py, r, 'none', stroke=accent, width=2, opacity=0.6))
            else:
                pts = svg.blob_points(random.Random('%s%d%d' % (name, int(x), int(y))), px, py,
                                      rng.uniform(5, 11), rng.uniform(4, 8), count=6)
                pic.add(svg.path(svg.poly_d(pts), col.darker(back, 0.25)))
    if water:  # light from the surface falls in slanted rays
        for k in range(3):
            x = w * (k + 0.3) / 3
            pic.add(svg.path(svg.poly_d([(x, 0), (x + 22, 0), (x + 2, h), (x - 20, h)]), accent, opacity=0.12))
    # The sides of the hole: a lit left side, a shadowed right side, and the rims.
    pic.add(svg.rect(0, 0, 18, h, col.mix(fill, back, 0.45)))
    pic.add(svg.rect(w - 30, 0, 30, h, col.darker(back, 0.35)))
    pic.add(svg.rect(18, 0, 5, h, col.highlight(col.mix(fill, back, 0.45)), opacity=0.5))
    rim = col.outline(fill)
    pic.add(svg.rect(0, 0, 3, h, rim))
    pic.add(svg.rect(w - 3, 0, 3, h, rim))
    return pic


def dry_hole():
    """The interior a bomb leaves of a water kind: a damp, drained shaft."""
    return interior('dong_gan', '#7A6548', 'mud', '#B8A27A')


def seam(name, fill, texture, accent, w=640, h=44):
    """Where a kind starts: a band of its outline colour with its typical stones along the edge."""
    rng = random.Random('seam-' + name)
    pic = Picture(w, h)
    top = [(0, 6)]
    for i in range(1, 33):
        top.append((w * i / 32, 6 + rng.uniform(-3, 5)))
    band = top + [(w, 22), ] + [(w * i / 32, 20 + rng.uniform(-4, 6)) for i in range(31, 0, -1)] + [(0, 22)]
    pic.add(svg.path(svg.poly_d(band), col.outline(fill)))
    pic.add(svg.path(svg.poly_d([(x, y + 4) for x, y in top] + [(w, 14), (0, 14)]), col.shadow(fill)))
    for i in range(14):
        x = w * (i + 0.5) / 14 + rng.uniform(-12, 12)
        y = 16 + rng.uniform(-4, 6)
        pic.add(_feature(pic, rng, 'gravel' if texture in ('roots', 'clay', 'strata', 'mud') else texture,
                         fill, accent, x, y, 0.9))
    return pic


def build(b):
    sheets = {i: {} for i in range(1, 10)}
    aliases = {i: {} for i in range(1, 10)}
    for index, (name, sheet, fill, texture, accent, _h, _hd, _r) in enumerate(KINDS):
        frames = sheets[sheet]
        # The face tiles across, so the left wall (x < 0) and the right wall (x > 0) are one picture
        # that joins itself at the hole's centre line.
        left, right = wall_frames(name)
        frames[left] = face(name, fill, texture, accent)
        aliases[sheet][right] = left
        frames[hole_frame(name)] = interior(name, fill, texture, accent)
        if index > 0:
            frames[edge_frame(name)] = seam(name, fill, texture, accent)
        if name in WATER:
            dfill, dtex, daccent = DRY[name]
            dry_left, dry_right = dry_wall_frames(name)
            frames[dry_left] = face(name + '_dry', dfill, dtex, daccent)
            aliases[sheet][dry_right] = dry_left
    sheets[1]['dong_gan.png'] = dry_hole()
    # Decorations are full-width pictures, mostly transparent: stored cut to their motif.
    trimmed = {i: [] for i in range(1, 10)}
    for frame, sheet in sorted(DECORATIONS.items()):
        sheets[sheet][frame] = props.decoration(frame)
        trimmed[sheet].append(frame)
    for frame, sheet in sorted(GIFTS.items()):
        sheets[sheet][frame] = props.gift(frame)
    for i, frames in sheets.items():
        b.sheet('dm', 'dm%d.plist' % i, frames, quantize=True, aliases=aliases[i], trimmed=trimmed[i])
