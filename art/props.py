"""Small drawn things shared by several pictures: fossils, crystals, decorations and gifts."""
import math
import random

from assetlib import colour as col
from assetlib import svg
from assetlib.svg import Picture

from art.kinds import DECORATIONS, WALL_W


def ammonite(pic, x, y, r, fill):
    out = [svg.toon_circle(pic, x, y, r, fill)]
    pts = []
    for i in range(40):
        a = i * 0.42
        rr = r * 0.85 * (1 - i / 44)
        pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr))
    out.append(svg.path(svg.smooth_d(pts, closed=False), 'none', stroke=col.outline(fill), width=2.5))
    return ''.join(out)


def shell(pic, x, y, r, fill, angle):
    pts = [(x - r, y + r * 0.4), (x - r * 0.7, y - r * 0.5), (x, y - r * 0.85), (x + r * 0.7, y - r * 0.5),
           (x + r, y + r * 0.4), (x, y + r * 0.7)]
    out = [svg.toon_poly(pic, pts, fill)]
    for k in (-0.5, 0, 0.5):
        out.append(svg.path('M%s %s L%s %s' % (svg.fmt(x), svg.fmt(y + r * 0.6), svg.fmt(x + k * r * 1.4),
                                                svg.fmt(y - r * 0.5)), 'none', stroke=col.outline(fill), width=2))
    return svg.group(out, transform='rotate(%s %s %s)' % (svg.fmt(angle), svg.fmt(x), svg.fmt(y)))


def crystal_cluster(pic, rng, x, y, size, fill):
    out = []
    for k in range(3):
        a = -0.5 + k * 0.5 + rng.uniform(-0.15, 0.15)
        length = size * (1.5 if k == 1 else 1.0)
        wide = size * 0.32
        tip = (x + math.sin(a) * length, y - math.cos(a) * length)
        nx, ny = math.cos(a) * wide, math.sin(a) * wide
        pts = [(x - nx, y - ny), (x - nx + (tip[0] - x) * 0.75, y - ny + (tip[1] - y) * 0.75), tip,
               (x + nx + (tip[0] - x) * 0.75, y + ny + (tip[1] - y) * 0.75), (x + nx, y + ny)]
        out.append(svg.toon_poly(pic, pts, fill, smooth=False, hl_size=(0.12, 0.25), hl_pos=(0.35, 0.45)))
    return ''.join(out)


def chest(pic, x, y, w, h, wood='#C8743A', metal='#FFD23F'):
    """A treasure chest with its lid shut; (x, y) its top-left corner."""
    out = [svg.toon_rect(pic, x, y + h * 0.38, w, h * 0.62, 6, wood),
           svg.toon(svg.round_rect_d(x, y, w, h * 0.42, 14), col.lighter(wood, 0.1), pic, (x, y, w, h * 0.42)),
           svg.toon_rect(pic, x + w * 0.12, y, w * 0.12, h, 3, metal, hl=False),
           svg.toon_rect(pic, x + w * 0.76, y, w * 0.12, h, 3, metal, hl=False),
           svg.toon_rect(pic, x + w * 0.4, y + h * 0.3, w * 0.2, h * 0.26, 4, metal)]
    return ''.join(out)


def diary(pic, x, y, w, h):
    out = [svg.toon_rect(pic, x, y, w, h, 8, '#8E5A9E'),
           svg.toon_rect(pic, x + w * 0.1, y + h * 0.06, w * 0.82, h * 0.88, 5, '#FFF6E0', hl=False)]
    for k in range(4):
        yy = y + h * (0.25 + 0.16 * k)
        out.append(svg.path('M%s %s H%s' % (svg.fmt(x + w * 0.22), svg.fmt(yy), svg.fmt(x + w * 0.8)), 'none',
                            stroke='#B89A7A', width=3))
    out.append(svg.toon_rect(pic, x + w * 0.68, y - h * 0.06, w * 0.12, h * 0.42, 2, '#E4572E', hl=False))
    return ''.join(out)


def toolbox(pic, x, y, w, h):
    out = [svg.path(svg.round_rect_d(x + w * 0.3, y, w * 0.4, h * 0.3, 8), 'none', stroke='#6B4226', width=7),
           svg.toon_rect(pic, x, y + h * 0.2, w, h * 0.8, 8, '#5BC17B'),
           svg.toon_rect(pic, x, y + h * 0.42, w, h * 0.14, 2, '#3E8E41', hl=False),
           svg.toon_rect(pic, x + w * 0.42, y + h * 0.38, w * 0.16, h * 0.22, 3, '#FFD23F', hl=False)]
    return ''.join(out)


def gift(frame):
    pic = Picture(80, 76)
    if frame == 'gift_chest.png':
        pic.add(chest(pic, 6, 8, 68, 60))
    elif frame == 'gift_diary.png':
        pic.add(diary(pic, 14, 6, 52, 64))
    else:
        pic.add(toolbox(pic, 6, 8, 68, 60))
    return pic


def _along(points, t):
    """The point at t (0..1) of a polyline, by its segments (each counts the same)."""
    i = min(int(t * (len(points) - 1)), len(points) - 2)
    f = t * (len(points) - 1) - i
    (x0, y0), (x1, y1) = points[i], points[i + 1]
    return x0 + (x1 - x0) * f, y0 + (y1 - y0) * f


def _tapered(centre, start_width, end_width):
    """The outline of a stroke along a centre line, narrowing from start_width to end_width: points
    down one side and back up the other, with a rounded tip."""
    left, right = [], []
    n = len(centre)
    for i, (x, y) in enumerate(centre):
        ax, ay = centre[max(i - 1, 0)]
        bx, by = centre[min(i + 1, n - 1)]
        length = math.hypot(bx - ax, by - ay) or 1.0
        nx, ny = -(by - ay) / length, (bx - ax) / length
        half = (start_width + (end_width - start_width) * i / (n - 1)) / 2
        left.append((x + nx * half, y + ny * half))
        right.append((x - nx * half, y - ny * half))
    (ex, ey), (px, py) = centre[-1], centre[-2]
    length = math.hypot(ex - px, ey - py) or 1.0
    tip = (ex + (ex - px) / length * end_width, ey + (ey - py) / length * end_width)
    return left + [tip] + list(reversed(right))


MOTIF_W, MOTIF_H = 120, 100
# How far from the hole's centre line a decoration's motif sits: in the wall, well clear of the
# hole's edge (HOLE_W / 2 = 120) and of the screen's (WALL_W).
MOTIF_REACH = (205, 225)
# The motif is drawn a little smaller than its box, so that its socket fits in the picture's height.
MOTIF_SCALE = 0.82
# The socket pressed into the wall around a motif, painted in this order under it: copies of the
# motif's own shapes, filled and widened by a round stroke of the given reach (design units), so
# each follows the motif's outline. The light from the upper left leaves the hollow's upper rim in
# shadow and catches its lower right lip; the motif casts a small shadow onto the hollow's back.
# (class, reach, shift, colour, opacity)
SOCKET_LAYERS = (
    ('deco-lip', 7, 2.5, '#FFF6E0', 0.3),
    ('deco-pit', 7, -1, '#201818', 0.32),
    ('deco-cast', 2, 3, '#201818', 0.3),
)


def _socket_style():
    """One rule a layer: every shape of the copy takes the layer's colour and widening stroke."""
    rules = []
    for name, reach, _shift, colour, _opacity in SOCKET_LAYERS:
        rules.append('.%s * { fill: %s !important; stroke: %s !important; stroke-width: %spx !important; '
                     'stroke-linejoin: round !important; stroke-linecap: round !important; }'
                     '.%s [fill="none"] { fill: none !important; }'
                     % (name, colour, colour, svg.fmt(2 * reach / MOTIF_SCALE), name))
    return '<style>%s</style>' % ''.join(rules)


def wall_side(frame):
    """-1 for the left wall, 1 for the right: alternating in the order of the decoration table, so
    that both walls get some."""
    return -1 if list(DECORATIONS).index(frame) % 2 == 0 else 1


def decoration(frame):
    """A full-width picture (the map draws it centred on the hole) whose motif lies in a wall."""
    rng = random.Random(frame + '/place')
    centre = WALL_W + wall_side(frame) * rng.randint(*MOTIF_REACH)
    # The motif's box shrunk about its centre.
    left = centre - MOTIF_W * MOTIF_SCALE / 2
    top = MOTIF_H * (1 - MOTIF_SCALE) / 2
    drawn = motif(frame)
    pic = Picture(2 * WALL_W, MOTIF_H)
    pic.defs.append(_socket_style())

    def placed(shift):
        return svg.embed(pic, drawn, 'translate(%s %s) scale(%s)' % (
            svg.fmt(left + shift), svg.fmt(top + shift), svg.fmt(MOTIF_SCALE)))

    for name, _reach, shift, _colour, opacity in SOCKET_LAYERS:
        pic.add('<g class="%s" opacity="%s">%s</g>' % (name, svg.fmt(opacity), placed(shift)))
    pic.add(placed(0.0))
    return pic


def motif(frame):
    """The thing itself, in a MOTIF_W x MOTIF_H box, with room at the edges for its socket."""
    rng = random.Random(frame)
    stem = frame[len('deco_'):-len('.png')]
    pic = Picture(MOTIF_W, MOTIF_H)
    if stem == 'roots':
        # A tap root tapering down from its crown, with side roots that curl out and down.
        main = [(60, 12), (64 + rng.uniform(-3, 3), 34), (56 + rng.uniform(-3, 3), 58),
                (60 + rng.uniform(-4, 4), 88)]
        for t, side in ((0.22, -1), (0.4, 1), (0.62, -1), (0.78, 1)):
            x0, y0 = _along(main, t)
            reach = rng.uniform(26, 34) * (1.15 - t * 0.6)
            pts = [(x0, y0), (x0 + side * reach * 0.55, y0 + reach * 0.12), (x0 + side * reach, y0 + reach * 0.65)]
            pic.add(svg.toon_poly(pic, _tapered(pts, 11 - t * 4, 3), '#C68A4C', hl=False, sh=False))
        pic.add(svg.toon_poly(pic, _tapered(main, 18, 3), '#C68A4C', hl_pos=(0.3, 0.2), hl_size=(0.12, 0.18)))
    elif stem == 'boot':
        pic.add(svg.toon_poly(pic, [(34, 10), (66, 10), (66, 62), (100, 70), (102, 88), (30, 88)], '#6B4226',
                              smooth=False))
        pic.add(svg.toon_rect(pic, 28, 84, 76, 8, 3, '#3A2416', hl=False))
    elif stem == 'bottle':
        pic.add(svg.toon_poly(pic, [(48, 14), (72, 14), (72, 34), (88, 50), (88, 90), (32, 90), (32, 50), (48, 34)],
                              '#5BC1A8', smooth=False))
        pic.add(svg.toon_rect(pic, 46, 6, 28, 12, 3, '#C8743A', hl=False))
        pic.add(svg.toon_rect(pic, 42, 56, 36, 22, 3, '#FFF6E0', hl=False))
    elif stem == 'lantern':
        pic.add(svg.path('M44 24 Q60 0 76 24', 'none', stroke='#6B4226', width=5))
        pic.add(svg.toon_rect(pic, 36, 22, 48, 12, 4, '#6B4226'))
        pic.add(svg.toon_rect(pic, 40, 34, 40, 44, 8, '#FFD23F'))
        pic.add(svg.toon_rect(pic, 36, 78, 48, 12, 4, '#6B4226'))
    elif stem == 'ammonite':
        pic.add(ammonite(pic, 60, 52, 40, '#EFE6CF'))
    elif stem == 'skull':
        pic.add(svg.toon_poly(pic, [(14, 60), (30, 24), (70, 14), (104, 30), (110, 62), (88, 84), (40, 86)],
                              '#F4EFE2'))
        pic.add(svg.circle(74, 44, 10, '#5A4A3A'))
        for k in range(5):
            pic.add(svg.toon_rect(pic, 34 + k * 11, 78, 8, 14, 3, '#F4EFE2', hl=False))
    elif stem == 'fish_bones':
        pic.add(svg.path('M16 50 H96', 'none', stroke='#F4EFE2', width=6))
        for k in range(5):
            x = 32 + k * 13
            pic.add(svg.path('M%d 30 Q%d 50 %d 70' % (x, x + 8, x), 'none', stroke='#F4EFE2', width=4))
        pic.add(svg.toon_poly(pic, [(96, 50), (112, 30), (112, 70)], '#F4EFE2', smooth=False))
        pic.add(svg.toon_circle(pic, 18, 50, 12, '#F4EFE2'))
    elif stem == 'pickaxe_old':
        pic.add(svg.toon_rect(pic, 56, 20, 10, 74, 4, '#8B5A2B', hl=False))
        pic.add(svg.toon(svg.smooth_d([(14, 34), (60, 12), (106, 34), (60, 26)]), '#8C8C96', pic, (14, 12, 92, 22)))
    elif stem == 'geode':
        pic.add(svg.toon_ellipse(pic, 60, 54, 48, 38, '#8C8C96'))
        pic.add(svg.toon_ellipse(pic, 60, 54, 32, 24, '#B49CF0'))
        pic.add(crystal_cluster(pic, rng, 60, 66, 18, '#E6D8FF'))
    elif stem == 'crystal_cluster':
        pic.add(crystal_cluster(pic, rng, 44, 86, 34, '#7AD0E8'))
        pic.add(crystal_cluster(pic, rng, 82, 88, 26, '#F5A3D7'))
    elif stem == 'lava_bubble':
        pic.add(svg.toon_circle(pic, 60, 54, 36, '#FFB238'))
        pic.add(svg.circle(60, 54, 20, '#FFF3B0', opacity=0.8))
    elif stem == 'ember':
        # Glowing hearts, so that the embers read apart from the red blobs of the mantle around them.
        for k in range(3):
            x, y, r = 30 + k * 30, 50 + (k % 2) * 16, 14 - k * 2
            pic.add(svg.toon_circle(pic, x, y, r, '#E4572E'))
            pic.add(svg.circle(x + r * 0.1, y + r * 0.1, r * 0.5, '#FFB238', opacity=0.9))
            pic.add(svg.circle(x + r * 0.15, y + r * 0.15, r * 0.25, '#FFF3B0'))
    elif stem == 'metal_drop':
        pic.add(svg.toon_poly(pic, [(60, 8), (88, 60), (60, 94), (32, 60)], '#FFD23F'))
    elif stem == 'obsidian':
        # Black volcanic glass: sharp shards with a violet sheen.
        for x, h, lean in ((38, 54, -10), (62, 74, 4), (84, 46, 14)):
            pic.add(svg.toon_poly(pic, [(x - 12, 92), (x + lean, 92 - h), (x + 12, 92)], '#2E2A3A', smooth=False))
            pic.add(svg.path('M%s %s L%s %s' % (svg.fmt(x - 4), 86, svg.fmt(x + lean * 0.8), svg.fmt(96 - h)),
                             'none', stroke='#9B7BE0', width=3))
    elif stem == 'old_lamp':
        # The old explorer's miner's lamp, lost on the way down and still glowing a little.
        pic.add(svg.circle(60, 58, 30, '#FFD23F', opacity=0.25))
        pic.add(svg.path('M42 30 Q60 6 78 30', 'none', stroke='#6B4226', width=5))
        pic.add(svg.toon_rect(pic, 40, 28, 40, 12, 4, '#8C8C96'))
        pic.add(svg.toon_rect(pic, 44, 40, 32, 36, 10, '#FFE38A'))
        pic.add(svg.toon_rect(pic, 38, 76, 44, 14, 4, '#8C8C96'))
    elif stem == 'iron_nugget':
        pts = svg.blob_points(rng, 60, 56, 38, 30, 8, 0.2)
        pic.add(svg.toon_poly(pic, pts, '#B8C4D0', hl_pos=(0.3, 0.25)))
        for x, y, r in ((44, 50, 6), (70, 64, 5), (62, 42, 4)):
            pic.add(svg.circle(x, y, r, '#8C96A6'))
    elif stem == 'diamond':
        top, girdle, tip = 26, 44, 92
        outline = [(30, girdle), (44, top), (76, top), (90, girdle), (60, tip)]
        pic.add(svg.toon_poly(pic, outline, '#D7F2FF', smooth=False))
        for d in ('M30 %d H90' % girdle, 'M44 %d L52 %d L60 %d L68 %d L76 %d' % (top, girdle, top, girdle, top),
                  'M52 %d L60 %d L68 %d' % (girdle, tip, girdle)):
            pic.add(svg.path(d, 'none', stroke='#7FB8D8', width=2))
        pic.add(svg.path('M96 14 L99 22 L107 25 L99 28 L96 36 L93 28 L85 25 L93 22 Z', '#FFFFFF'))
    elif stem == 'core_star':
        pts = []
        for i in range(10):
            r = 44 if i % 2 == 0 else 20
            a = -math.pi / 2 + i * math.pi / 5
            pts.append((60 + math.cos(a) * r, 52 + math.sin(a) * r))
        pic.add(svg.toon_poly(pic, pts, '#FFF3B0', smooth=False))
    else:
        raise ValueError(frame)
    return pic
