"""Armatures of the screens: the surface ("ani_ground"), the title ("ani_logo", bone "txt"),
loading ("ani_loding"), the gift chest, the touch tip, the bomb reveal and tip, the bomb-ready
flash, the earth button, the final explosion, and the earth dialog's "earth" and "explode".
The planet is drawn once, in layers, for the three places it shows: the HUD's button turns its
surface, the earth dialog shows its stages of damage, and the final scene breaks it apart."""
import math
import random

from assetlib import colour as col
from assetlib import svg
from assetlib.armature import Armature, keys
from assetlib.svg import Picture

from art import diggers, effects, props, ui


SKY = 440  # sky above the forest picture's first 400 units, so it reaches the top of tall screens


GROUND_ROW = SKY + 370   # the forest picture's row on the ground line: the top of the topsoil meets the grass here
HOLE_SITE = (190, 450)   # columns kept free of tall things in front: the hole, and the diggers at x = -100 and 100
MEADOW = '#5DBB63'
PINE = '#3E8E41'
WOOD = '#8B5A2B'
HAZE = '#CFEFFF'         # the pale sky at the horizon, which distant things fade towards
FAR_HILLS = ((40, 100, 150), (250, 80, 150), (420, 110, 170), (630, 88, 140))  # x, height, half width
NEAR_HILLS = ((150, 56, 170), (350, 40, 130), (520, 62, 160))
LOOP = 3600              # the surface's one movement: a minute, so that clouds and birds drift at an easy pace


def _ellipse_d(cx, cy, rx, ry):
    return 'M%s %s a%s %s 0 1 0 %s 0 a%s %s 0 1 0 %s 0 Z' % tuple(
        svg.fmt(float(v)) for v in (cx - rx, cy, rx, ry, 2 * rx, rx, ry, -2 * rx))


def _union_toon(pic, puffs, fill, line=None, width=svg.OUTLINE, **kw):
    """One toon shape made of overlapping ellipses (cx, cy, rx, ry): foliage, bushes, clouds. The
    outline goes behind at twice the width, so that only its outer half shows and the puffs read as
    one; the toon tones are drawn without their own outline (width 0)."""
    d = ' '.join(_ellipse_d(*p) for p in puffs)
    line = line or col.outline(fill)
    x0, y0 = min(p[0] - p[2] for p in puffs), min(p[1] - p[3] for p in puffs)
    x1, y1 = max(p[0] + p[2] for p in puffs), max(p[1] + p[3] for p in puffs)
    return (svg.path(d, 'none', stroke=line, width=2 * width) +
            svg.toon(d, fill, pic, (x0, y0, x1 - x0, y1 - y0), outline=line, width=0, **kw))


def _stick(x0, y0, x1, y1, fill, width):
    """A straight wooden part (a handle, a leg) with its darker outline."""
    d = 'M%s %s L%s %s' % tuple(svg.fmt(float(v)) for v in (x0, y0, x1, y1))
    return (svg.path(d, 'none', stroke=col.outline(fill), width=width + 3) +
            svg.path(d, 'none', stroke=fill, width=width))


def _hills(pic, mounds, fill, line):
    """A row of distant mounds, their feet below the ground line."""
    return ''.join(svg.toon_ellipse(pic, x, GROUND_ROW + 30, w, h + 30, fill, outline=line, hl_size=(0.16, 0.08))
                   for x, h, w in mounds)


def _ridge(mounds, x):
    """The row of the top of the highest mound at column x."""
    tops = [GROUND_ROW + 30 - (h + 30) * math.sqrt(1 - ((x - mx) / w) ** 2) for mx, h, w in mounds if abs(x - mx) < w]
    return min(tops) if tops else GROUND_ROW


def _grove(pic, mounds, xs, fill):
    """Tiny trees standing on the ridge of distant hills, in their haze."""
    out = ''
    for i, x in enumerate(xs):
        base = _ridge(mounds, x) + 3
        h = 16 + 5 * (i % 2)
        out += svg.rect(x - 1.5, base - 7, 3, 7, col.darker(fill, 0.4))
        out += _union_toon(pic, [(x, base - 6 - h * 0.5, h * 0.36, h * 0.5)], fill, line=col.darker(fill, 0.3),
                           width=1.5, hl=False)
    return out


def _trunk(pic, x, top, w):
    """A trunk from the ground line up to row top, flared at its foot."""
    pts = [(x - w / 2 - 4, GROUND_ROW + 2), (x - w / 2 + 1, top), (x + w / 2 - 1, top), (x + w / 2 + 4, GROUND_ROW + 2)]
    return svg.toon_poly(pic, pts, WOOD, smooth=False, hl=False)


def _round_tree(pic, x, h, fill, fruit=None, seed=0):
    """A broad leafy tree h units tall: a crown of puffs on a short trunk, with a few fruits of the
    colour fruit."""
    r = h * 0.3
    cy = GROUND_ROW - h + r * 1.05
    puffs = [(x, cy, r, r * 0.95), (x - r * 0.7, cy + r * 0.35, r * 0.62, r * 0.58),
             (x + r * 0.72, cy + r * 0.3, r * 0.66, r * 0.6), (x - r * 0.2, cy + r * 0.62, r * 0.7, r * 0.45)]
    out = _trunk(pic, x, cy, r * 0.32) + _union_toon(pic, puffs, fill)
    if fruit:
        rng = random.Random('tree%d' % seed)
        for _ in range(5):
            a, k = rng.uniform(0, 2 * math.pi), rng.uniform(0.35, 0.75)
            out += svg.toon_circle(pic, x + math.cos(a) * r * k * 1.2, cy + r * 0.2 + math.sin(a) * r * k * 0.8,
                                   4.5, fruit, width=2, sh=False)
    return out


def _tall_tree(pic, x, h, fill):
    """A slim poplar: a tall oval crown."""
    rx = h * 0.17
    top = GROUND_ROW - h
    puffs = [(x, top + h * 0.33, rx * 0.85, h * 0.3), (x - rx * 0.2, top + h * 0.52, rx, h * 0.26),
             (x + rx * 0.15, top + h * 0.64, rx * 0.95, h * 0.18)]
    return _trunk(pic, x, top + h * 0.7, rx * 0.4) + _union_toon(pic, puffs, fill)


def _pine(pic, x, h, fill=PINE):
    """A fir: three tiers with wavy hems, the top one drawn last."""
    out = _trunk(pic, x, GROUND_ROW - h * 0.2, h * 0.07)
    for top, bottom, half in ((0.52, 0.16, 0.3), (0.76, 0.42, 0.23), (1.0, 0.66, 0.16)):
        yt, yb, w = GROUND_ROW - h * top, GROUND_ROW - h * bottom, h * half
        hem = [(x + w * t, yb + (4 if j % 2 else 0)) for j, t in enumerate((1, 0.5, 0, -0.5, -1))]
        out += svg.toon_poly(pic, [(x, yt)] + hem, fill, smooth=False, hl_pos=(0.42, 0.35), hl_size=(0.1, 0.1))
    return out


def _bush(pic, x, w, h, fill, berries=None, seed=0):
    """Three puffs sitting in the grass, with a few berries of the colour berries."""
    base = GROUND_ROW - 8
    r = h * 0.55
    puffs = [(x - w * 0.28, base - r * 0.8, r * 0.85, r * 0.8), (x + w * 0.05, base - h + r, r, r),
             (x + w * 0.32, base - r * 0.75, r * 0.8, r * 0.75)]
    out = _union_toon(pic, puffs, fill)
    if berries:
        rng = random.Random('bush%d' % seed)
        for _ in range(4):
            out += svg.circle(x + rng.uniform(-w * 0.35, w * 0.35), base - rng.uniform(h * 0.3, h * 0.8), 2.8, berries,
                              stroke=col.outline(berries), width=1.5)
    return out


def _flower(pic, x, y, petal, r=3.8):
    """Five petals round a golden heart on a short stem; thinner lines, as it is so small."""
    puffs = [(x + math.cos(a) * r, y + math.sin(a) * r, r, r) for a in (math.pi * (0.5 + 0.4 * i) for i in range(5))]
    heart = '#FFC531'
    return (svg.path('M%s %s v10' % (svg.fmt(float(x)), svg.fmt(float(y + r))), 'none', stroke=col.darker(MEADOW, 0.3),
                     width=2) +
            _union_toon(pic, puffs, petal, width=1.5, hl=False, sh=False) +
            svg.circle(x, y, r * 0.7, heart, stroke=col.outline(heart), width=1))


def _crest_height(x):
    """Height of the grass above the ground line: low and even where the diggers stand, higher beyond."""
    a, b = HOLE_SITE
    t = min(1.0, max(a - x, x - b, 0) / 60.0)
    return 9 + 8 * t * t * (3 - 2 * t)


def _crest_edge(rng):
    """The crest's top edge, left to right: tufts of three blades on a gently waving line."""
    pts = []
    x = -20.0
    while x < 660:
        y = GROUND_ROW - _crest_height(x) + 1.5 * math.sin(x / 37.0)
        w, tall = rng.uniform(10, 14), rng.uniform(7, 13)
        pts += [(x, y), (x + w * 0.2, y - tall * 0.6), (x + w * 0.35, y - 1), (x + w * 0.5, y - tall),
                (x + w * 0.65, y - 1), (x + w * 0.8, y - tall * 0.7), (x + w, y)]
        x += w + rng.uniform(4, 20)
    return pts


def _crest(pic):
    """The grass in front: a lighter rim along its tufted top, a shadow band at its foot (the last
    rows above the topsoil), a few darker blades, and flowers beside the dig site."""
    rng = random.Random('crest')
    d = svg.poly_d(_crest_edge(rng) + [(680, pic.height + 10), (-40, pic.height + 10)])
    shade = col.shadow(MEADOW)
    inner = [svg.path(d, col.highlight(MEADOW)), svg.group([svg.path(d, MEADOW)], transform='translate(0 3)'),
             svg.rect(-40, GROUND_ROW - 6, 720, 40, shade)]
    for _ in range(40):
        bx = rng.uniform(0, 640)
        by = GROUND_ROW - rng.uniform(2, _crest_height(bx) - 2)
        inner.append(svg.path('M%s %s l2 -5 l2 5' % (svg.fmt(bx), svg.fmt(by)), 'none', stroke=shade, width=1.5))
    out = svg.group(inner, clip=pic.clip(svg.path(d, '#ffffff'))) + svg.path(d, 'none', stroke=col.outline(MEADOW))
    a, b = HOLE_SITE
    colours = ('#FFFFFF', '#FFD23F', '#FF8FB1', '#B99CFF')
    for i, fx in enumerate(range(14, 640, 36)):
        fx += rng.uniform(-10, 10)
        if a - 10 < fx < b + 10 or rng.random() < 0.25:
            continue
        out += _flower(pic, fx, GROUND_ROW - _crest_height(fx) - rng.uniform(2, 6), colours[i % len(colours)])
    return out


def _signpost(pic, x):
    """A wooden arrow on a post, standing in the grass and pointing at the dig site."""
    base = GROUND_ROW - 5
    board_fill = '#D9A25F'
    board = [(x - 26, base - 66), (x + 18, base - 66), (x + 32, base - 55), (x + 18, base - 44), (x - 26, base - 44)]
    grain = 'M%s %s h30 M%s %s h22' % tuple(svg.fmt(float(v)) for v in (x - 20, base - 58, x - 20, base - 51))
    return (svg.toon_rect(pic, x - 4, base - 70, 8, 72, 2, '#A06A3A', hl=False) +
            svg.toon_poly(pic, board, board_fill, smooth=False) +
            svg.path(grain, 'none', stroke=col.shadow(board_fill), width=2) +
            svg.circle(x - 1, base - 55, 2, col.outline(board_fill)))


def _wheelbarrow(pic, x):
    """A red barrow heaped with fresh dirt, a shovel stuck in it, its wheel towards the hole."""
    base = GROUND_ROW - 5
    return (_stick(x + 20, base - 22, x + 46, base - 34, '#A06A3A', 4) +
            _stick(x + 22, base - 18, x + 20, base, '#A06A3A', 2) +
            crossed_tool(pic, 'shovel', x + 10, base - 56, 18, 0.9) +
            _union_toon(pic, [(x - 4, base - 40, 20, 9), (x + 8, base - 38, 14, 8)], WOOD, hl=False) +
            svg.toon_poly(pic, [(x - 30, base - 40), (x + 30, base - 40), (x + 22, base - 20), (x - 18, base - 20)],
                          '#E4572E', smooth=False, hl_pos=(0.25, 0.3)) +
            svg.toon_circle(pic, x - 20, base - 11, 10, '#5A5E6B', sh=False) +
            svg.circle(x - 20, base - 11, 3, '#C9CCD6'))


def forest():
    """The meadow: sky, hills in two depths with tiny groves, a pine, round, fruit and tall trees and
    bushes at the sides, the tufted grass crest, and a signpost and a barrow flanking the dig site."""
    pic = Picture(640, 400 + SKY)
    sky = pic.linear_gradient([(0, '#5DB4EE', 1), (0.5, '#8FD3FF', 1), (0.85, '#C4EAFF', 1), (1, '#EEF9FF', 1)])
    far, near = col.mix(MEADOW, HAZE, 0.6), col.mix(MEADOW, HAZE, 0.3)
    for item in (svg.rect(0, 0, pic.width, pic.height, sky),
                 _hills(pic, FAR_HILLS, far, col.darker(far, 0.3)),
                 _grove(pic, FAR_HILLS, (372, 386, 400, 468, 232), col.mix(far, PINE, 0.3)),
                 _hills(pic, NEAR_HILLS, near, col.darker(near, 0.4)),
                 _grove(pic, NEAR_HILLS, (250, 262, 560, 574, 586), col.mix(near, PINE, 0.35)),
                 _pine(pic, 26, 250),
                 _round_tree(pic, 92, 160, '#4FAF56'),
                 _bush(pic, 140, 54, 34, '#57B35C', berries='#FF6F91', seed=1),
                 _tall_tree(pic, 610, 230, '#66BE5C'),
                 _round_tree(pic, 545, 145, MEADOW, fruit='#E4572E', seed=2),
                 _bush(pic, 590, 60, 34, '#4FAF56'),
                 _crest(pic),
                 _signpost(pic, 150),
                 _wheelbarrow(pic, 488)):
        pic.add(item)
    return pic


CLOUDS = {  # name: picture size, puffs (cx, cy, rx, ry); the last, wide and low, is the flat bottom
    'cloud': ((170, 80), [(40, 52, 26, 22), (78, 38, 32, 30), (118, 48, 26, 24), (85, 60, 72, 14)]),
    'cloud_small': ((110, 56), [(36, 34, 20, 17), (66, 28, 22, 20), (55, 42, 46, 10)]),
    'cloud_long': ((220, 64), [(40, 40, 22, 16), (80, 30, 28, 22), (126, 28, 30, 22), (168, 38, 24, 17),
                               (110, 46, 96, 12)]),
}


def cloud(name='cloud'):
    (w, h), puffs = CLOUDS[name]
    pic = Picture(w, h)
    pic.add(_union_toon(pic, puffs, '#FFFFFF', line='#B9DDF4', hl=False, sh_shift=(0, -0.14)))
    return pic


def sun_disc():
    """The sun, smiling with closed eyes and rosy cheeks."""
    pic = Picture(84, 84)
    fill = '#FFD23F'
    pic.add(svg.toon_circle(pic, 42, 42, 30, fill, outline='#F0A630'))
    pic.add(svg.path('M29 40 q4 -5 8 0 M47 40 q4 -5 8 0 M34 50 q8 7 16 0', 'none', stroke=col.outline(fill), width=2.5))
    for cx in (27, 57):
        pic.add(svg.ellipse(cx, 48, 4.5, 3, '#FF9F6B', opacity=0.6))
    return pic


def sun_rays(count=10):
    """Soft tapering rays, long and short in turn, in a warm glow; the bone turns them slowly (one
    long and one short ray make the pattern's period, 720 / count degrees)."""
    size = 160
    pic = Picture(size, size)
    c = size / 2
    glow = pic.radial_gradient([(0, '#FFF6C8', 0.9), (0.5, '#FFF1B0', 0.4), (1, '#FFF1B0', 0)])
    pic.add(svg.circle(c, c, c, glow))
    for i in range(count):
        reach, half = (72, 9) if i % 2 == 0 else (60, 7)
        ray = 'M%s %s L%s %s A3 3 0 0 1 %s %s L%s %s Z' % tuple(svg.fmt(float(v)) for v in (
            c + 30, c - half, c + reach, c - 3, c + reach, c + 3, c + 30, c + half))
        turn = 'transform="rotate(%s %s %s)"' % (svg.fmt(360.0 * i / count), svg.fmt(c), svg.fmt(c))
        pic.add(svg.path(ray, '#FFE680', opacity=0.85, extra=turn))
    return pic


def bird():
    """A far-off bird, two curved wings: flipped upside down by its bone, they beat."""
    pic = Picture(34, 20)
    pic.add(svg.path('M3 6 Q10 3 17 13 Q24 3 31 6', 'none', stroke='#3D4F6E', width=4))
    return pic


def _drift(start, end, phase, step=0, pose=None):
    """Keyframes of a bone that crosses from x = start to x = end once a loop (phase, between 0 and
    1, of the way at frame 0) and jumps back to start out of sight; pose(frame) adds pose values
    at every step frames."""
    jump = round((1 - phase) * LOOP)  # the frame it reaches end

    def x_at(f):
        return end if f == jump else start + (end - start) * ((f / LOOP + phase) % 1.0)
    frames = sorted(set(range(0, LOOP, step) if step else ()) | {0, jump, jump + 1, LOOP})
    out = []
    for f in frames:
        kf = dict({'x': x_at(f)}, **(pose(f) if pose else {}))
        if f == jump:
            kf['tween'] = 'hold'
        out.append((f, kf))
    return keys(*out)


def _wing_beats(seed, y, size):
    """(beat, pose) of a bird: four wing beats, then a glide of four, rising and falling slowly. The
    beat divides the loop into whole rounds of eight beats, so that the loop joins without a jerk."""
    beat = random.Random(seed).choice((15, 18))

    def pose(f):
        i = f // beat
        wings = 0.7 if (i // 4) % 2 else (1.0 if i % 2 == 0 else -0.45)
        return {'y': y + 4 * math.sin(2 * math.pi * f / 300.0), 'scaleX': size, 'scaleY': wings * size}
    return beat, pose


def ground_scene():
    a = Armature('ani_ground', use_images=True)
    # The picture's centre, so that its ground line stays where it was with the sky added on top.
    a.bone('scene', '', [{'name': a.part('forest', forest()), 'y': 360 + 200 - 30 + SKY / 2}])
    # Bones stand 360 above the ground line. The sun at the top right, between the title and the
    # sound button; the birds and clouds above the title, drifting right and coming back round out
    # of sight (the highest cloud shows on tall screens only).
    sun = {'x': 150, 'y': 360 + 415}
    a.bone('sun_rays', '', [a.part('sun_rays', sun_rays())], **sun)
    a.bone('sun', '', [a.part('sun', sun_disc())], **sun)
    tracks = {'sun_rays': keys((0, {'rotation': 0}), (LOOP, {'rotation': 72}))}
    for name, phase, y, size in (('bird1', 0.42, 360 + 420, 1.5), ('bird2', 0.38, 360 + 445, 1.2),
                                 ('bird3', 0.9, 360 + 500, 1.35)):
        a.bone(name, '', [a.part('bird', bird())], x=-420, y=y, scaleX=size, scaleY=size)
        beat, pose = _wing_beats(name, y, size)
        tracks[name] = _drift(-420, 420, phase, beat, pose)
    for name, part, reach, phase, y in (('cloud1', 'cloud', 440, 0.22, 360 + 440),
                                        ('cloud2', 'cloud_small', 420, 0.43, 360 + 470),
                                        ('cloud3', 'cloud_long', 460, 0.9, 360 + 620)):
        a.bone(name, '', [a.part(part, cloud(part))], x=-reach, y=y)
        tracks[name] = _drift(-reach, reach, phase)
    a.movement('play', LOOP, tracks, loop=True)
    return a


LOGO_WORD = 'QUARROW'


def logo_word(x, y, size, fill, stroke, width, extra=''):
    return ('<text x="%s" y="%s" font-family="Noto Sans" font-weight="bold" font-size="%d" text-anchor="middle" '
            'letter-spacing="2" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"%s>'
            '%s</text>' % (svg.fmt(x), svg.fmt(y), size, fill, stroke, svg.fmt(width), extra, LOGO_WORD))


def crossed_tool(pic, kind, cx, cy, angle, scale):
    t = diggers.tool_picture(kind)
    return svg.embed(pic, t, 'translate(%s %s) rotate(%s) scale(%s) translate(%s %s)' % (
        svg.fmt(cx), svg.fmt(cy), svg.fmt(angle), svg.fmt(scale), svg.fmt(-t.width / 2), svg.fmt(-t.height / 2)))


def logo_text():
    """The game's name in chunky two-tone letters on a mound of fresh dirt, the diggers' first
    two tools crossed behind it."""
    w, h, base = 560, 220, 150
    pic = Picture(w, h)
    pic.add(crossed_tool(pic, 'shovel', w / 2 - 60, 70, 150, 1.9))
    pic.add(crossed_tool(pic, 'pickaxe', w / 2 + 60, 72, -150, 1.6))
    mound = svg.smooth_d([(40, 200), (90, 160), (170, 150), (280, 140), (390, 150), (470, 160), (520, 200)],
                         tension=0.4)
    pic.add(svg.toon(mound, '#8B5A2B', pic, (40, 140, 480, 60), hl=False))
    for x, y, r in ((120, 182, 7), (210, 170, 5), (330, 176, 8), (430, 184, 6)):
        pic.add(svg.toon_circle(pic, x, y, r, '#A9A9B4', hl=False))
    # A dark drop under the letters, their outline and orange fill, then a lighter top half.
    pic.add(logo_word(w / 2, base + 8, 96, '#3A2416', '#3A2416', 16))
    pic.add(logo_word(w / 2, base, 96, '#FFA24A', '#6B4226', 12))
    top = pic.new_id('top')
    pic.add('<clipPath id="%s"><rect x="0" y="0" width="%d" height="%d"/></clipPath>' % (top, w, base - 36))
    pic.add(logo_word(w / 2, base, 96, '#FFD23F', 'none', 0, ' clip-path="url(#%s)"' % top))
    return pic


def logo():
    a = Armature('ani_logo', use_images=True)
    a.bone('title', '', [a.part('title', logo_text())], y=70)
    a.bone('txt', '', [None], y=-62)
    drop = lambda: {'title': keys((0, {'y': 430, 'opacity': 0, 'tween': 'backOut'}), (20, {'y': 70, 'opacity': 255}),  # noqa
                                  (45, {'y': 70})),
                    'txt': keys((0, {'opacity': 0}), (25, {'opacity': 0}), (45, {'opacity': 255}))}
    a.movement('zh', 60, drop())
    a.movement('en', 60, drop())
    return a


def loading():
    a = Armature('ani_loding', use_images=True)
    p = Picture(24, 24)
    p.add(svg.toon_circle(p, 12, 12, 9, '#FFD23F'))
    dot = a.part('dot', p)
    for i in range(3):
        a.bone('d%d' % i, '', [dot], x=(i - 1) * 34)
    bounce = {('d%d' % i): keys((0, {'y': 0}), (10 + i * 8, {'y': 20}), (20 + i * 8, {'y': 0}), (60, {'y': 0}))
              for i in range(3)}
    a.movement('zh', 60, bounce, loop=True)
    a.movement('en', 60, bounce, loop=True)
    return a


def chest_armature():
    a = Armature('animat_BaoXiang')
    p = Picture(100, 90)
    p.add(props.chest(p, 8, 10, 84, 72))
    glow = Picture(140, 140)
    glow.add(svg.circle(70, 70, 66, glow.radial_gradient([(0, '#FFF3B0', 0.9), (1, '#FFD23F', 0)])))
    a.bone('glow', '', [a.part('glow', glow)], z=-1)
    a.bone('chest', '', [a.part('chest', p)])
    a.movement('idle', 60, {'chest': keys((0, {'y': 0, 'tween': 'sineInOut'}), (30, {'y': 8, 'tween': 'sineInOut'}),
                                          (60, {'y': 0})),
                            'glow': keys((0, {'scaleX': 0.9, 'scaleY': 0.9}), (30, {'scaleX': 1.1, 'scaleY': 1.1}),
                                         (60, {'scaleX': 0.9, 'scaleY': 0.9}))}, loop=True)
    return a


def hand():
    p = Picture(60, 80)
    p.add(svg.toon_rect(p, 18, 4, 16, 40, 8, '#FFD1A8'))
    p.add(svg.toon_rect(p, 10, 30, 40, 44, 14, '#FFD1A8'))
    return p


def touch_tip():
    a = Armature('animat_ying_dao')
    ring = Picture(90, 90)
    ring.add(svg.circle(45, 45, 40, 'none', stroke='#FFFFFF', width=5))
    a.bone('ring', '', [a.part('ring', ring)], opacity=0)
    a.bone('hand', '', [{'name': a.part('hand', hand()), 'x': 14, 'y': -36}])
    a.movement('tap', 60, {'hand': keys((0, {'y': 20, 'tween': 'quadIn'}), (15, {'y': 0}), (30, {'y': 20})),
                           'ring': keys((0, {'opacity': 0}), (15, {'opacity': 255, 'scaleX': 0.5, 'scaleY': 0.5}),
                                        (35, {'opacity': 0, 'scaleX': 1.3, 'scaleY': 1.3}))}, loop=True)
    return a


def bomb_reveal():
    a = Armature('ani_boom1')
    a.bone('bomb', '', [a.part('bomb', ui.bomb_picture(140))])
    a.bone('kaiqi', '', [None], y=-100)
    a.movement('show', 60, {'bomb': keys((0, {'scaleX': 0, 'scaleY': 0, 'tween': 'backOut'}),
                                         (20, {'scaleX': 1.2, 'scaleY': 1.2}), (60, {'scaleX': 1, 'scaleY': 1})),
                            'kaiqi': keys((0, {'opacity': 0}), (20, {'opacity': 255}), (60, {'opacity': 255}))})
    return a


def bomb_tip():
    a = Armature('ti_shi')
    p = Picture(50, 60)
    p.add(svg.toon_poly(p, [(14, 4), (36, 4), (36, 30), (46, 30), (25, 56), (4, 30), (14, 30)], '#FFD23F', smooth=False))
    a.bone('arrow', '', [a.part('arrow', p)], rotation=-45)
    a.movement('bob', 40, {'arrow': keys((0, {'x': 0, 'y': 0, 'tween': 'sineInOut'}),
                                         (20, {'x': -8, 'y': 8, 'tween': 'sineInOut'}), (40, {'x': 0, 'y': 0}))},
               loop=True)
    return a


def bomb_ready():
    a = Armature('ani_zha_dan')
    ring = Picture(150, 150)
    ring.add(svg.circle(75, 75, 66, 'none', stroke='#FFD23F', width=10))
    a.bone('ring', '', [a.part('ring', ring)], opacity=0)
    a.movement('wait', 30, {'ring': keys((0, {'opacity': 0}), (30, {'opacity': 0}))})
    a.movement('ready', 30, {'ring': keys((0, {'opacity': 255, 'scaleX': 0.6, 'scaleY': 0.6, 'tween': 'quadOut'}),
                                          (30, {'opacity': 0, 'scaleX': 1.4, 'scaleY': 1.4}))})
    return a


# The planet. Drawn in unit coordinates (the planet's radius is 1, y down) so that the same
# shapes serve the HUD button, the earth dialog's stages and the big planet of the final scene.
PLANET = 130                # picture size of the button's and the dialog's planet
PLANET_R = 53               # its radius: the rest of the picture holds the halo and flying bits
DIALOG_SCALE = 1.6          # the earth dialog's planet, its subject, is drawn this much bigger
OCEAN = '#3FA7D6'
SHALLOW = '#7FD3F2'
LAND = '#67C25F'
SAND = '#EBC56F'
HALO = '#A6E8FF'
MOLTEN = '#FF7A2F'
HOT = '#FFE27A'
CRACK_WALL = '#7E2A12'
STAGES = 8

# Continents as seen over the Atlantic, drawn as rounded outlines (unit disc, y down).
CONTINENTS = [
    # North America with Central America
    [(-1.05, -0.42), (-0.86, -0.66), (-0.62, -0.8), (-0.36, -0.84), (-0.2, -0.7), (-0.3, -0.6), (-0.2, -0.5),
     (-0.34, -0.38), (-0.36, -0.24), (-0.46, -0.14), (-0.5, -0.02), (-0.42, 0.08), (-0.5, 0.1), (-0.62, 0.0),
     (-0.7, -0.12), (-0.86, -0.16), (-1.05, -0.1)],
    # South America
    [(-0.5, 0.16), (-0.34, 0.14), (-0.12, 0.26), (-0.06, 0.36), (-0.18, 0.5), (-0.26, 0.62), (-0.34, 0.8),
     (-0.42, 0.9), (-0.46, 0.76), (-0.44, 0.58), (-0.54, 0.42), (-0.6, 0.28)],
    # Europe
    [(0.1, -0.5), (0.2, -0.66), (0.36, -0.8), (0.5, -0.84), (0.62, -0.72), (0.78, -0.62), (0.98, -0.5),
     (1.06, -0.4), (0.86, -0.42), (0.74, -0.36), (0.66, -0.44), (0.56, -0.38), (0.48, -0.46), (0.38, -0.36),
     (0.24, -0.4)],
    # Africa
    [(0.12, -0.3), (0.36, -0.34), (0.56, -0.3), (0.64, -0.18), (0.8, -0.02), (0.7, 0.06), (0.64, 0.22),
     (0.6, 0.4), (0.5, 0.58), (0.42, 0.62), (0.36, 0.48), (0.32, 0.28), (0.28, 0.12), (0.18, 0.08), (0.04, 0.04),
     (-0.04, -0.08), (0.0, -0.2)],
    # Greenland
    [(-0.16, -0.96), (0.02, -0.98), (0.06, -0.88), (-0.04, -0.8), (-0.14, -0.84)],
    # Madagascar
    [(0.8, 0.34), (0.86, 0.36), (0.84, 0.5), (0.78, 0.5)],
]
DESERTS = [
    [(0.2, -0.2), (0.4, -0.24), (0.62, -0.2), (0.7, -0.08), (0.5, -0.02), (0.3, -0.04), (0.16, -0.1)],
    [(-0.82, -0.36), (-0.66, -0.42), (-0.56, -0.34), (-0.64, -0.26)],
]
# Cloud wisps: (centre, length, turn in degrees), unit disc.
WISPS = [((-0.62, 0.02), 0.36, -20), ((0.25, 0.55), 0.5, 10), ((0.72, 0.28), 0.3, 70), ((-0.78, 0.3), 0.28, 100)]
# Cracks: (stage it opens at, start point, heading in degrees, segments, seed). They radiate from
# the dig site and each grows over two stages.
CRACKS = [(1, (0.05, -0.1), -35, 7, 'c0'), (2, (0.0, -0.05), 160, 6, 'c1'), (3, (0.05, -0.05), 70, 6, 'c2'),
          (4, (0.1, -0.1), 10, 5, 'c3'), (4, (-0.5, 0.4), -120, 4, 'c4'), (5, (0.0, -0.1), -110, 5, 'c5'),
          (5, (0.0, 0.0), 120, 6, 'c6'), (6, (0.45, 0.45), 30, 4, 'c7')]


def _bite(towards=-40.0, size=0.5, teeth=7):
    """The chunk knocked out at the upper right: a round bite into the rim with a jagged edge.
    Returns the rim angles it spans (degrees) and its broken edge (unit disc), rim to rim."""
    c = (math.cos(math.radians(towards)), math.sin(math.radians(towards)))
    half = math.degrees(math.acos(size / 2))  # where a circle of that size about c meets the rim
    inward = towards + 180
    edge = []
    for i in range(teeth + 1):
        a = math.radians(inward - half + 2 * half * i / teeth)
        k = size if i in (0, teeth) else size * (1.12 if i % 2 else 0.9)
        edge.append((c[0] + math.cos(a) * k, c[1] + math.sin(a) * k))
    angles = [math.degrees(math.atan2(y, x)) for x, y in (edge[-1], edge[0])]
    return tuple(angles), edge


CHUNK_RIM, CHUNK_EDGE = _bite()


class Planet:
    """Geometry of one drawn planet: centre, radius and the line width's scale."""

    def __init__(self, cx, cy, r, line=1.0):
        self.cx, self.cy, self.r, self.line = cx, cy, r, line

    def pt(self, u, v):
        return (self.cx + u * self.r, self.cy + v * self.r)

    def pts(self, points):
        return [self.pt(u, v) for u, v in points]

    def polar(self, degrees, k=1.0):
        a = math.radians(degrees)
        return self.pt(math.cos(a) * k, math.sin(a) * k)

    def disc_d(self, k=1.0):
        r = self.r * k
        return 'M%s %s a%s %s 0 1 0 %s 0 a%s %s 0 1 0 %s 0 Z' % tuple(
            svg.fmt(float(v)) for v in (self.cx - r, self.cy, r, r, 2 * r, r, r, -2 * r))

    def chunk_points(self):
        """The knocked-out chunk: its rim arc (as points) then its broken edge, a closed outline."""
        a0, a1 = CHUNK_RIM
        rim = [self.polar(a0 + (a1 - a0) * i / 8) for i in range(9)]
        return rim + self.pts(CHUNK_EDGE)

    def silhouette_d(self, bitten):
        """The planet's outline: a disc, or a disc with the chunk bitten out of it."""
        if not bitten:
            return self.disc_d()
        a0, a1 = CHUNK_RIM
        start, end = self.polar(a1), self.polar(a0)
        edge = self.pts(CHUNK_EDGE)
        d = 'M%s %s A%s %s 0 1 1 %s %s' % tuple(svg.fmt(float(v)) for v in (start[0], start[1], self.r, self.r,
                                                                             end[0], end[1]))
        return d + ''.join(' L%s %s' % (svg.fmt(float(x)), svg.fmt(float(y))) for x, y in reversed(edge)) + ' Z'


def _halo(p, g):
    """The thin atmosphere: a soft light-blue glow just outside the rim."""
    out = g.r + 7 * g.line
    inner = g.r / out
    glow = p.radial_gradient([(inner - 0.03, HALO, 0), (inner, HALO, 0.9), (1, HALO, 0)])
    return svg.circle(g.cx, g.cy, out, glow)


def _surface(p, g, clip_d):
    """Ocean, shallows and land, clipped to clip_d."""
    items = [svg.path(g.disc_d(1.05), OCEAN)]
    lands = [svg.smooth_d(g.pts(c)) for c in CONTINENTS]
    items += [svg.path(d, 'none', stroke=SHALLOW, width=5 * g.line) for d in lands]
    for d in lands:
        items.append(svg.path(d, LAND))
    items += [svg.path(svg.smooth_d(g.pts(c)), SAND) for c in DESERTS]
    items += [svg.path(d, 'none', stroke=col.outline(LAND), width=1.6 * g.line) for d in lands]
    return svg.group(items, clip=p.clip(svg.path(clip_d, '#ffffff')))


def _wisp(g, centre, length, turn):
    """A small flat-bottomed cloud: a long puff with two bumps on its top."""
    x, y = g.pt(*centre)
    w, h = length * g.r, 0.1 * g.r
    parts = [svg.rect(x - w / 2, y - h / 2, w, h, '#FFFFFF', rx=h / 2),
             svg.circle(x - w * 0.12, y - h * 0.45, h * 0.75, '#FFFFFF'),
             svg.circle(x + w * 0.16, y - h * 0.4, h * 0.55, '#FFFFFF')]
    return svg.group(parts, transform='rotate(%s %s %s)' % (svg.fmt(float(turn)), svg.fmt(float(x)), svg.fmt(float(y))),
                     opacity=0.92)


def _clouds(p, g, clip_d):
    items = [_wisp(g, *w) for w in WISPS]
    return svg.group(items, clip=p.clip(svg.path(clip_d, '#ffffff')))


def _shade(p, g, clip_d):
    """The style's lighting over the turning surface: a shadow band at the lower right and one
    highlight at the upper left, both see-through so the land shows under them."""
    shift = min(float(svg.SHADOW_MAX), g.r * 0.13)
    around = 'M%s %s h%s v%s h%s Z ' % tuple(svg.fmt(float(v)) for v in (g.cx - 2 * g.r, g.cy - 2 * g.r, 4 * g.r,
                                                                          4 * g.r, -4 * g.r))
    band = around + Planet(g.cx - shift, g.cy - shift, g.r).disc_d()
    items = [svg.path(band, '#0A2C63', opacity=0.3, extra='fill-rule="evenodd"')]
    hx, hy = g.pt(-0.42, -0.5)
    items.append(svg.ellipse(hx, hy, g.r * 0.3, g.r * 0.15, '#FFFFFF', opacity=0.5,
                             transform='rotate(-35 %s %s)' % (svg.fmt(float(hx)), svg.fmt(float(hy)))))
    return svg.group(items, clip=p.clip(svg.path(clip_d, '#ffffff')))


def _outline(g, d):
    return svg.path(d, 'none', stroke=col.outline(OCEAN), width=svg.OUTLINE * g.line)


def _zigzag(g, start, heading, segments, seed):
    rng = random.Random(seed)
    x, y = g.pt(*start)
    points = [(x, y)]
    side = 1
    for _ in range(segments):
        a = math.radians(heading + side * rng.uniform(20, 38))
        step = g.r * rng.uniform(0.12, 0.17)
        x, y = x + math.cos(a) * step, y + math.sin(a) * step
        points.append((x, y))
        side = -side
    return points


def _crack_shape(points, width):
    """A tapering wedge along points: wide where the crack opened, to nothing at its tip."""
    n = len(points) - 1
    left, right = [], []
    for i, (x, y) in enumerate(points):
        ax, ay = points[max(i - 1, 0)]
        bx, by = points[min(i + 1, n)]
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy) or 1
        half = width * (1 - i / n) ** 0.8 / 2 + 0.3
        left.append((x - dy / length * half, y + dx / length * half))
        right.append((x + dy / length * half, y - dx / length * half))
    return left + list(reversed(right))


def _open_cracks(g, stage):
    """The cracks open at stage: (their points, their width where they opened). Each grows over
    two stages from its first."""
    out = []
    for born, start, heading, segments, seed in CRACKS:
        if stage < born:
            continue
        grown = min(1.0, (stage - born + 1) / 2)
        points = _zigzag(g, start, heading, segments, seed)[:max(2, round(1 + segments * grown))]
        out.append((points, g.r * (0.07 + 0.05 * grown)))
    return out


def _cracks(g, stage):
    """The cracks: a warm glow, the molten wedge, its dark walls and a hot seam."""
    items = []
    for points, width in _open_cracks(g, stage):
        line = svg.poly_d(points, closed=False)
        items.append(svg.path(line, 'none', stroke='#FFD27A', width=width * 1.5, opacity=0.55))
        items.append(svg.path(svg.poly_d(_crack_shape(points, width)), MOLTEN, stroke=CRACK_WALL,
                              width=1.4 * g.line))
        items.append(svg.path(svg.poly_d(points[:max(2, len(points) - 2)], closed=False), 'none', stroke=HOT,
                              width=max(1.0, width * 0.3)))
    return items


PLASTERS = [(3, 55), (5, -35)]  # (stage it is stuck on at, its turn): an X over the dig site
PLASTER_AT = (0.1, -0.18)
PLASTER_SIZE = (0.55, 0.17)


def _plaster(p, g, angle):
    """A sticking plaster over the cracks: the diggers' idea of first aid."""
    x, y = g.pt(*PLASTER_AT)
    w, h = g.r * PLASTER_SIZE[0], g.r * PLASTER_SIZE[1]
    body = svg.toon_rect(p, x - w / 2, y - h / 2, w, h, h / 2, '#F2C28C', width=1.6 * g.line)
    pad = svg.rect(x - w * 0.17, y - h * 0.32, w * 0.34, h * 0.64, '#FBE6C8', rx=h * 0.15)
    holes = [svg.circle(x + sx * w * k, y + sy * h * 0.18, max(0.6, g.r * 0.012), '#D0915A')
             for k in (0.3, 0.4) for sx in (-1, 1) for sy in (-1, 1)]
    return svg.group([body, pad] + holes, transform='rotate(%s %s %s)' % (svg.fmt(float(angle)), svg.fmt(float(x)),
                                                                          svg.fmt(float(y))))


def _plasters(p, g, stage):
    return [_plaster(p, g, angle) for born, angle in PLASTERS if stage >= born]


def _off_plasters(p, g, stage, items):
    """items kept off the plasters: each plaster is a hole in a clip (a rectangle wound against
    the picture's, as the renderer knows only the non-zero rule), one clip a plaster so that
    where they cross stays a hole."""
    x, y = g.pt(*PLASTER_AT)
    w, h = g.r * PLASTER_SIZE[0] / 2, g.r * PLASTER_SIZE[1] / 2
    box = 'M-1 -1 H%d V%d H-1 Z ' % (p.width + 1, p.height + 1)
    group = svg.group(items)
    for born, angle in PLASTERS:
        if stage < born:
            continue
        c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        corners = [(x + c * dx - s * dy, y + s * dx + c * dy) for dx, dy in ((-w, -h), (-w, h), (w, h), (w, -h))]
        group = svg.group([group], clip=p.clip(svg.path(box + svg.poly_d(corners), '#ffffff')))
    return group


def _crater(p, g):
    """Where the chunk came off: the planet's glowing inside."""
    inside = p.radial_gradient([(0, '#FFF6C8', 1), (0.45, HOT, 1), (0.8, MOLTEN, 1), (1, '#D8401C', 1)],
                               cx=0.6, cy=0.42, r=0.62)
    return svg.path(svg.poly_d(g.chunk_points()), inside, stroke=CRACK_WALL, width=svg.OUTLINE * g.line)


def _chunk(p, g, dx, dy, turn, scale=1.0):
    """The knocked-out chunk itself, moved by (dx, dy), turned and scaled about its middle, with its
    broken edge glowing."""
    pts = g.chunk_points()
    d = svg.poly_d(pts)
    cid = p.clip(svg.path(d, '#ffffff'))
    inner = [svg.group([_surface(p, g, g.disc_d()), _shade(p, g, g.disc_d())], clip=cid),
             svg.path(d, 'none', stroke=col.outline(OCEAN), width=svg.OUTLINE * g.line),
             svg.path(svg.poly_d(g.pts(CHUNK_EDGE), closed=False), 'none', stroke=MOLTEN, width=2.4 * g.line)]
    mx, my = g.polar(sum(CHUNK_RIM) / 2, 0.8)
    return svg.group(inner, transform='translate(%s %s) rotate(%s) scale(%s) translate(%s %s)' % tuple(
        svg.fmt(float(v)) for v in (mx + dx, my + dy, turn, scale, -mx, -my)))


def _flakes(p, g, stage):
    """Bits of crust drifting off the rim."""
    spots = [(-60, 1.2, 0.09), (-10, 1.16, 0.07), (150, 1.14, 0.07), (-95, 1.14, 0.06), (40, 1.15, 0.06)]
    count = {5: 2, 6: 3, 7: 5}.get(stage, 0)
    items = []
    for i, (angle, k, size) in enumerate(spots[:count]):
        x, y = g.polar(angle, k)
        rng = random.Random('flake%d' % i)
        pts = svg.blob_points(rng, x, y, g.r * size, g.r * size * 0.8, 5, 0.3, rotation=rng.uniform(0, 3))
        items.append(svg.toon_poly(p, pts, '#8B5A2B', hl=False, width=1.4 * g.line))
        items.append(svg.circle(x + g.r * size * 0.2, y + g.r * size * 0.2, g.r * size * 0.35, MOLTEN))
    return items


LAYERS = ('halo', 'surface', 'clouds', 'top')


def _layer_items(p, g, layer, stage, flying_bits):
    """What one layer of the planet draws: the halo behind it, the surface and the clouds (the
    parts that turn on the HUD's button), and on top the light, the damage and the outline."""
    bitten = stage >= 6
    shape = g.silhouette_d(bitten)
    if layer == 'halo':
        return [_halo(p, g)]
    if layer == 'surface':
        return [_surface(p, g, shape)]
    if layer == 'clouds':
        return [_clouds(p, g, shape)]
    items = [_shade(p, g, shape), svg.group(_cracks(g, stage), clip=p.clip(svg.path(shape, '#ffffff')))]
    items += _plasters(p, g, stage)
    if bitten:
        items.append(_crater(p, g))
    items.append(_outline(g, shape))
    if stage == 6:
        items.append(_chunk(p, g, 3 * g.line, -3 * g.line, 5))
    if flying_bits:
        if stage >= 7:
            items.append(_chunk(p, g, 0.3 * g.r, -0.3 * g.r, 30, 0.62))
        items += _flakes(p, g, stage)
    return items


def planet_picture(size, r, stage, line=1.0, flying_bits=True, layers=LAYERS):
    """The planet at a stage of damage (0 whole .. 7 a chunk knocked out): the layers asked for,
    one over the other, in one picture."""
    p = Picture(size, size)
    g = Planet(size / 2, size / 2, r, line)
    for layer in layers:
        for item in _layer_items(p, g, layer, stage, flying_bits):
            p.add(item)
    return p


def earth_button():
    """The HUD's planet: only its surface and clouds turn, under the atmosphere and the light that
    stay put, as a globe turns under the sun."""
    a = Armature('animation_di_qiu')
    for layer in LAYERS:
        a.bone(layer, '', [a.part(layer, planet_picture(PLANET, PLANET_R, 0, layers=(layer,)))])
    turn = 300
    a.movement('spin', turn, {'surface': keys((0, {'rotation': 0}), (turn, {'rotation': 360})),
                              'clouds': keys((0, {'rotation': 0}), (turn, {'rotation': 720}))}, loop=True)
    return a


# The final scene, in the armature's units (the game shows it at scale 0.75).
BIG = 400           # the big planet's picture
BIG_R = 184         # and its radius
BIG_LINE = 2.0
FLASH = 100         # frame of the blast (and of the event "boom")
BOOM_END = 240      # the blast's movement; the glowing core's loop follows
GLOW_LOOP = 600
# Where the planet breaks apart: boundaries from a point near the centre out past the rim (degrees).
BREAKS = [-100, -48, 2, 48, 96, 148, 200]


def soft_glow(size, stops):
    """A round glow: stops of the radial gradient (offset, colour, opacity) from the centre out."""
    p = Picture(size, size)
    p.add(svg.circle(size / 2, size / 2, size / 2, p.radial_gradient(stops)))
    return p


def soft_rays(size, count, width, stops, turn=0.0):
    """count rays from the centre, each a thin wedge of the given angular width (degrees), all
    filled with one radial gradient so that they fade outwards."""
    p = Picture(size, size)
    c = size / 2
    fill = p.radial_gradient(stops)
    # Each ray is three wedges, one inside the other, so that its edges are soft.
    for k in (1.0, 0.6, 0.3):
        d = ''
        for i in range(count):
            a = math.radians(turn + 360 * i / count)
            w = math.radians(width * k) / 2
            tip = c * 0.98
            d += 'M%s %s L%s %s L%s %s Z ' % tuple(svg.fmt(float(v)) for v in (
                c, c, c + math.cos(a - w) * tip, c + math.sin(a - w) * tip, c + math.cos(a + w) * tip,
                c + math.sin(a + w) * tip))
        # The rays are spread evenly, so their box is centred on the picture, as the gradient is.
        p.add(svg.path(d.strip(), fill, opacity=0.42))
    return p


def twinkle(size=64, fill='#FFFBE0'):
    """A four-pointed sparkle with a soft glow behind it."""
    p = Picture(size, size)
    c, r = size / 2, size / 2 - 2
    p.add(svg.circle(c, c, r * 0.7, p.radial_gradient([(0, '#FFE9A0', 0.8), (1, '#FFD23F', 0)])))
    k = r * 0.12
    d = 'M{c} {lo} Q{a} {a} {hi} {c} Q{a} {b} {c} {hi} Q{b} {b} {lo} {c} Q{b} {a} {c} {lo} Z'.format(
        c=svg.fmt(c), lo=svg.fmt(c - r), hi=svg.fmt(c + r), a=svg.fmt(c + k), b=svg.fmt(c - k))
    p.add(svg.path(d, fill, stroke='#FFD23F', width=1.2))
    return p


def glowing_core(size=250, r=98):
    """The heart of the Earth: a hot toon ball, white at its middle, its shadow band a deeper gold."""
    p = Picture(size, size)
    c = size / 2
    ball = Planet(c, c, r)
    p.add(svg.circle(c, c, r + 14, p.radial_gradient([(0.8, '#FFF3B0', 0.9), (1, '#FFD23F', 0)])))
    lit = Planet(c - 7, c - 7, r)
    p.add(svg.group([svg.path(ball.disc_d(), '#FFB62E'), svg.path(lit.disc_d(), '#FFD84A'),
                     svg.circle(c - r * 0.08, c - r * 0.08, r * 0.74, p.radial_gradient(
                         [(0, '#FFFFFF', 1), (0.5, '#FFF8D6', 1), (1, '#FFF0A8', 0)]))],
                    clip=p.clip(svg.path(ball.disc_d(), '#ffffff'))))
    hx, hy = c - r * 0.42, c - r * 0.46
    p.add(svg.ellipse(hx, hy, r * 0.26, r * 0.13, '#FFFFFF', opacity=0.9,
                      transform='rotate(-35 %s %s)' % (svg.fmt(float(hx)), svg.fmt(float(hy)))))
    p.add(svg.path(ball.disc_d(), 'none', stroke='#F29A2E', width=4))
    return p


def shock_ring(size=256):
    p = Picture(size, size)
    p.add(svg.circle(size / 2, size / 2, size / 2, p.radial_gradient(
        [(0.62, '#FFF3B0', 0), (0.84, '#FFF8DC', 0.95), (0.9, '#FFD23F', 0.8), (1, '#FF8C42', 0)])))
    return p


def _break_line(g, angle, seed):
    """A jagged boundary from near the centre out past the rim."""
    rng = random.Random(seed)
    points = [g.pt(0.06, 0.04)]
    for i in range(1, 6):
        k = i / 5 * 1.2
        a = math.radians(angle + rng.uniform(-12, 12) * (1 if i < 5 else 0))
        points.append((points[0][0] + math.cos(a) * k * g.r, points[0][1] + math.sin(a) * k * g.r))
    return points


def _piece_outline(g, lines, i):
    """Piece i of the planet: between break lines i and i + 1 and out past the rim. Returns its
    outline and the points that bound what it shows (the outline within the halo, and the halo's
    arc)."""
    c = (g.cx, g.cy)
    angle = BREAKS[i]
    nxt = BREAKS[(i + 1) % len(BREAKS)] + (360 if i + 1 == len(BREAKS) else 0)

    def arc(radius, steps):
        return [(c[0] + math.cos(math.radians(a)) * radius, c[1] + math.sin(math.radians(a)) * radius)
                for a in (angle + (nxt - angle) * t / steps for t in range(steps + 1))]
    outline = lines[i] + arc(g.r * 1.25, 8) + list(reversed(lines[(i + 1) % len(lines)]))
    reach = g.r + 8 * g.line
    bounds = [q for q in outline if math.hypot(q[0] - c[0], q[1] - c[1]) <= reach] + arc(reach, 16)
    return outline, bounds


def planet_pieces(size, r, line):
    """The big planet cut along BREAKS: for every piece its picture (only as large as the piece)
    and where the picture's centre lies from the planet's centre (y up, as bones are placed)."""
    c = size / 2
    g = Planet(c, c, r, line)
    lines = [_break_line(g, a, 'break%d' % i) for i, a in enumerate(BREAKS)]
    pieces = []
    for i in range(len(BREAKS)):
        outline, bounds = _piece_outline(g, lines, i)
        x0 = math.floor(min(q[0] for q in bounds)) - 2
        y0 = math.floor(min(q[1] for q in bounds)) - 2
        x1 = math.ceil(max(q[0] for q in bounds)) + 2
        y1 = math.ceil(max(q[1] for q in bounds)) + 2
        p = Picture(x1 - x0, y1 - y0)
        here = Planet(c - x0, c - y0, r, line)
        items = [item for layer in LAYERS for item in _layer_items(p, here, layer, 7, False)]
        # The broken edges glow where they cross the planet.
        broken = [svg.path(svg.poly_d([(x - x0, y - y0) for x, y in edge], closed=False), 'none', stroke=fill,
                           width=w)
                  for edge in (lines[i], lines[(i + 1) % len(lines)])
                  for fill, w in ((MOLTEN, 7 * line), (HOT, 2.5 * line))]
        items.append(svg.group(broken, clip=p.clip(svg.path(here.silhouette_d(True), '#ffffff'))))
        cut = svg.poly_d([(x - x0, y - y0) for x, y in outline])
        p.add(svg.group(items, clip=p.clip(svg.path(cut, '#ffffff'))))
        pieces.append((p, ((x0 + x1) / 2 - c, c - (y0 + y1) / 2)))
    return pieces


def crack_glow(size, r, line):
    """The big planet's cracks and crater brighter, to fade in over it as it is about to burst."""
    p = Picture(size, size)
    g = Planet(size / 2, size / 2, r, line)
    items = []
    cracks = _open_cracks(g, 7)
    # Bands of glow, widest and faintest first, as toon light is drawn.
    for k, fill, alpha in ((2.4, MOLTEN, 0.35), (1.8, '#FF9A3C', 0.7), (1.3, '#FFC247', 0.9)):
        for points, width in cracks:
            items.append(svg.path(svg.poly_d(points, closed=False), 'none', stroke=fill, width=width * k,
                                  opacity=alpha))
    for points, width in cracks:
        items.append(svg.path(svg.poly_d(_crack_shape(points, width)), HOT, stroke='#FFB238', width=1.2 * line))
        items.append(svg.path(svg.poly_d(points, closed=False), 'none', stroke='#FFFDE8', width=width * 0.4))
    items.append(svg.path(svg.poly_d(g.chunk_points()), '#FFE9A0', stroke=HOT, width=r * 0.08, opacity=0.6))
    # Inside the planet and off the plasters, which stay as they are.
    p.add(_off_plasters(p, g, 7, [svg.group(items, clip=p.clip(svg.path(g.disc_d(), '#ffffff')))]))
    return p


def _tremble(start, end, step=4, amplitude=(2, 12), seed='tremble'):
    """Keyframes of a growing shake from start to end: x, y and a little rotation."""
    rng = random.Random(seed)
    frames = [(0, {'x': 0, 'y': 0, 'rotation': 0})]
    f = start + step
    while f < end:
        t = (f - start) / (end - start)
        k = amplitude[0] + (amplitude[1] - amplitude[0]) * t * t
        side = 1 if (f // step) % 2 else -1
        frames.append((f, {'x': side * k * rng.uniform(0.6, 1), 'y': k * rng.uniform(-0.5, 0.5),
                           'rotation': side * k * 0.25}))
        f += step
    frames.append((end, {'x': 0, 'y': 0, 'rotation': 0}))
    return keys(*frames)


SPARKLES = [  # orbit radius, tilt (degrees), squash, turns per loop (sign: direction), phase, size
    (250, -18, 0.34, 1, 0, 1.0), (330, 12, 0.3, -1, 140, 0.8), (200, 30, 0.42, 2, 220, 0.7),
    (380, -6, 0.26, 1, 300, 0.9), (290, 40, 0.38, -2, 60, 0.6)]


def _orbit_bones(a, frame):
    """Sparkles on tilted ellipses about the core: a tilt bone, a squashed one, a turning one, a
    spot on the orbit that undoes the turn and the squash (so the sparkle keeps its shape), and
    the sparkle, which twinkles."""
    for i, (radius, tilt, squash, _, _, size) in enumerate(SPARKLES):
        a.bone('tilt%d' % i, '', [], rotation=tilt, z=5)
        a.bone('squash%d' % i, 'tilt%d' % i, [], scaleY=squash)
        a.bone('turn%d' % i, 'squash%d' % i, [])
        a.bone('spot%d' % i, 'turn%d' % i, [], x=radius, scaleY=1 / squash)
        a.bone('sparkle%d' % i, 'spot%d' % i, [frame], scaleX=size, scaleY=size, opacity=0)


def _hold_then(start, *frames):
    """Keyframes that hold the first one's values from frame 0 until start."""
    if start:
        frames = ((0, dict(frames[0][1], tween='hold')),) + frames
    return keys(*frames)


GLINTS = ((0, 1.0), (75, 0.55), (150, 1.0), (225, 0.7), (300, 1.0), (375, 0.5), (450, 1.0), (525, 0.65), (600, 1.0))


def _orbit_tracks(start, end, loop_turns=True):
    """The sparkles' turning from start to end. In the loop they turn whole orbits and twinkle;
    before it they turn into the loop's first pose, fading in."""
    tracks = {}
    for i, (radius, tilt, squash, turns, phase, size) in enumerate(SPARKLES):
        if loop_turns:
            a0, a1 = phase, phase + 360 * turns
            tracks['sparkle%d' % i] = keys(*[(f, {'scaleX': size * k, 'scaleY': size * k, 'opacity': 255,
                                                  'tween': 'sineInOut'}) for f, k in GLINTS])
        else:
            a0, a1 = phase - 360 * turns * (end - start) / GLOW_LOOP, phase
            tracks['sparkle%d' % i] = keys((0, {'opacity': 0, 'scaleX': size, 'scaleY': size, 'tween': 'hold'}),
                                           (start, {'opacity': 0}), (end, {'opacity': 255}))
        tracks['turn%d' % i] = _hold_then(start, (start, {'rotation': a0}), (end, {'rotation': a1}))
        tracks['spot%d' % i] = _hold_then(start, (start, {'rotation': -a0}), (end, {'rotation': -a1}))
    return tracks


def _scaled(a, key, scale, picture):
    """A display of a soft picture drawn small and shown scale times larger (glows keep well)."""
    return {'name': a.part(key, picture), 'scaleX': scale, 'scaleY': scale}


def _core_bones(a):
    warm = soft_glow(128, [(0, '#FFC447', 0.9), (0.35, '#FF9A3C', 0.55), (0.7, '#FF6A2A', 0.18), (1, '#FF5A1F', 0)])
    rays = soft_rays(200, 12, 9, [(0, '#FFF6CF', 1), (0.45, '#FFE27A', 0.6), (1, '#FFD23F', 0)])
    broad = soft_rays(160, 8, 16, [(0, '#FFE9A0', 1), (0.55, '#FFB238', 0.45), (1, '#FF8C42', 0)], turn=11)
    a.bone('warm', '', [_scaled(a, 'warm', 8.4, warm)], z=-10)
    a.bone('rays', '', [_scaled(a, 'rays', 3.2, rays)], z=-8)
    a.bone('rays2', '', [_scaled(a, 'rays2', 3.2, broad)], z=-7)
    a.bone('core', '', [a.part('core', glowing_core())], z=2)
    a.bone('corona', '', [_scaled(a, 'corona', 2.6, shock_ring(100))], opacity=0, z=1)


def _loop_core_tracks():
    pulse = [(f, {'scaleX': s, 'scaleY': s, 'opacity': 255, 'tween': 'sineInOut'}) for f, s in
             ((0, 1.0), (60, 1.05), (120, 1.0), (180, 1.05), (240, 1.0), (300, 1.05), (360, 1.0), (420, 1.05),
              (480, 1.0), (540, 1.05), (600, 1.0))]
    breathe = [(f, {'scaleX': s, 'scaleY': s, 'opacity': o, 'tween': 'sineInOut'}) for f, s, o in
               ((0, 1.0, 255), (100, 1.08, 215), (200, 1.0, 255), (300, 1.08, 215), (400, 1.0, 255), (500, 1.08, 215),
                (600, 1.0, 255))]
    ripple = []
    for start in range(0, GLOW_LOOP, 200):
        ripple += [(start, {'opacity': 0, 'scaleX': 0.9, 'scaleY': 0.9}),
                   (start + 10, {'opacity': 180, 'scaleX': 1.0, 'scaleY': 1.0, 'tween': 'sineOut'}),
                   (start + 130, {'opacity': 0, 'scaleX': 2.0, 'scaleY': 2.0})]
    ripple.append((GLOW_LOOP, {'opacity': 0, 'scaleX': 0.9, 'scaleY': 0.9}))
    return {'core': keys(*pulse), 'warm': keys(*breathe), 'corona': keys(*ripple),
            'rays': keys((0, {'rotation': 0, 'opacity': 255}), (GLOW_LOOP, {'rotation': 30})),
            'rays2': keys((0, {'rotation': 0, 'opacity': 255}), (GLOW_LOOP, {'rotation': -45}))}


def _boom_core_tracks():
    """The core out of the flash: the warm light leaks out of the cracks, bursts, then settles."""
    return {
        'warm': keys((0, {'opacity': 0, 'scaleX': 0.5, 'scaleY': 0.5}),
                     (FLASH - 4, {'opacity': 150, 'scaleX': 0.7, 'scaleY': 0.7, 'tween': 'quadOut'}),
                     (FLASH + 10, {'opacity': 255, 'scaleX': 1.5, 'scaleY': 1.5, 'tween': 'sineInOut'}),
                     (BOOM_END, {'opacity': 255, 'scaleX': 1.0, 'scaleY': 1.0})),
        'core': keys((0, {'opacity': 0, 'scaleX': 0.3, 'scaleY': 0.3, 'tween': 'hold'}),
                     (FLASH + 4, {'opacity': 255, 'tween': 'backOut'}),
                     (FLASH + 40, {'scaleX': 1.12, 'scaleY': 1.12, 'tween': 'sineInOut'}),
                     (BOOM_END, {'scaleX': 1.0, 'scaleY': 1.0})),
        'rays': keys((0, {'opacity': 0, 'rotation': -6, 'tween': 'hold'}), (FLASH + 16, {'opacity': 0}),
                     (BOOM_END, {'opacity': 255, 'rotation': 0})),
        'rays2': keys((0, {'opacity': 0, 'rotation': 9, 'tween': 'hold'}), (FLASH + 30, {'opacity': 0}),
                      (BOOM_END, {'opacity': 255, 'rotation': 0})),
    }


def _blast_bones(a, tracks):
    """The flash, the shock rings, the planet's pieces, sparks and rocks, all from FLASH on."""
    for i, (pic, (x, y)) in enumerate(planet_pieces(BIG, BIG_R, BIG_LINE)):
        name = 'piece%d' % i
        a.bone(name, '', [a.part(name, pic)], x=x, y=y, opacity=0, z=8)
        rng = random.Random(name)
        length = math.hypot(x, y) or 1
        d = rng.uniform(760, 960)
        spin = rng.choice((-1, 1)) * rng.uniform(90, 220)
        tracks[name] = keys((0, {'opacity': 0, 'x': x, 'y': y, 'tween': 'hold'}),
                            (FLASH, {'opacity': 255, 'tween': 'quadOut'}),
                            (FLASH + 44, {'x': x + x / length * d * 0.7, 'y': y + y / length * d * 0.7,
                                          'rotation': spin * 0.7, 'scaleX': 1.15, 'scaleY': 1.15, 'opacity': 255}),
                            (FLASH + 84, {'x': x + x / length * d, 'y': y + y / length * d, 'rotation': spin,
                                          'scaleX': 1.3, 'scaleY': 1.3, 'opacity': 0}))
    effects.flying(a, 'spark', a.part('twinkle', twinkle()), 16, 'final-sparks', 44, spread=(0, 360),
                   distance=(280, 560), up=0, fall=40, start_scale=0.7, end_scale=1.2, spin=180, delay=FLASH,
                   movement_bones=tracks)
    for i, top in enumerate((LAND, OCEAN, LAND)):
        rock = a.part('rock%d' % i, crust_bit(top, 'final-rock%d' % i, 14 + 3 * i))
        effects.flying(a, 'rock%d_' % i, rock, 5, 'final-rocks%d' % i, 60, spread=(0, 360), distance=(380, 700),
                       up=0, fall=120, start_scale=0.9, end_scale=1.4, spin=400, delay=FLASH + 2,
                       movement_bones=tracks)
    ring = shock_ring(128)
    a.bone('ring', '', [_scaled(a, 'ring', 2, ring)], opacity=0, z=4)
    tracks['ring'] = keys((0, {'opacity': 0, 'scaleX': 0.8, 'scaleY': 0.8, 'tween': 'hold'}),
                          (FLASH, {'opacity': 255, 'tween': 'quadOut'}),
                          (FLASH + 50, {'opacity': 0, 'scaleX': 6, 'scaleY': 6}))
    a.bone('ring2', '', [_scaled(a, 'ring', 2, ring)], opacity=0, z=4)
    tracks['ring2'] = keys((0, {'opacity': 0, 'scaleX': 0.6, 'scaleY': 0.6, 'tween': 'hold'}),
                           (FLASH + 8, {'opacity': 200, 'tween': 'sineOut'}),
                           (FLASH + 70, {'opacity': 0, 'scaleX': 4.5, 'scaleY': 4.5}))
    flash = soft_glow(128, [(0, '#FFFFFF', 1), (0.3, '#FFFBE6', 1), (0.6, '#FFE27A', 0.7), (1, '#FFC447', 0)])
    a.bone('flash', '', [_scaled(a, 'flash', 2, flash)], opacity=0, z=6)
    tracks['flash'] = keys((0, {'opacity': 0, 'scaleX': 1, 'scaleY': 1, 'tween': 'hold'}),
                           (FLASH - 2, {'opacity': 255, 'tween': 'quartOut'}),
                           (FLASH + 10, {'scaleX': 6, 'scaleY': 6, 'tween': 'quadIn'}),
                           (FLASH + 50, {'opacity': 0, 'scaleX': 7, 'scaleY': 7}))
    white = Picture(32, 32)
    white.add(svg.rect(0, 0, 32, 32, '#FFF8E1'))
    a.bone('whiteout', '', [{'name': a.part('white', white), 'scaleX': 90, 'scaleY': 90}], opacity=0, z=7)
    tracks['whiteout'] = keys((0, {'opacity': 0, 'tween': 'hold'}), (FLASH - 2, {'opacity': 0}),
                              (FLASH, {'opacity': 210, 'tween': 'quadOut'}), (FLASH + 22, {'opacity': 0}))
    # What flies out stays over the light, dark against it.
    for bone in a.bones:
        if bone['name'].startswith(('spark', 'rock')):
            bone['z'] = 8


def final_boom():
    """The end: the cracked planet trembles, its cracks blaze, it bursts in a white-gold flash and
    a shock ring, its pieces fly off, and the glowing core it hid stays, turning its rays."""
    a = Armature('animation_boom')
    _core_bones(a)
    a.bone('shake', '', [], z=3)
    a.bone('planet', 'shake', [a.part('planet', planet_picture(BIG, BIG_R, 7, BIG_LINE, flying_bits=False))])
    # A glow: half the planet's resolution is enough.
    a.bone('cracks', 'planet', [_scaled(a, 'cracks', 2, crack_glow(BIG // 2, BIG_R / 2, BIG_LINE / 2))], opacity=0)
    twinkle_frame = a.part('twinkle', twinkle())
    _orbit_bones(a, twinkle_frame)
    boom = _boom_core_tracks()
    boom['planet'] = keys((0, {'opacity': 0, 'scaleX': 0.9, 'scaleY': 0.9, 'tween': 'quadOut'}),
                          (14, {'opacity': 255, 'scaleX': 1.0, 'scaleY': 1.0, 'tween': 'sineIn'}),
                          (FLASH - 6, {'scaleX': 1.05, 'scaleY': 1.05, 'tween': 'quadIn'}),
                          (FLASH - 1, {'scaleX': 1.12, 'scaleY': 1.12, 'tween': 'hold'}),
                          (FLASH, {'opacity': 0}))
    boom['shake'] = _tremble(14, FLASH - 2, amplitude=(2, 16))
    boom['cracks'] = keys(*[(f, {'opacity': o}) for f, o in ((0, 0), (24, 0), (36, 90), (44, 40), (60, 160), (66, 90),
                                                            (80, 220), (86, 150), (FLASH - 4, 255), (FLASH, 0))])
    _blast_bones(a, boom)
    boom.update(_orbit_tracks(FLASH + 60, BOOM_END, loop_turns=False))
    loop = _loop_core_tracks()
    loop.update(_orbit_tracks(0, GLOW_LOOP))
    for movement in (boom, loop):
        for bone in a.bones:
            if 'displays' in bone and bone['name'] not in movement:
                movement[bone['name']] = keys((0, {'opacity': 0}))
    a.movement('boom', BOOM_END, boom, events=[(FLASH, 'boom')])
    a.movement('glow', GLOW_LOOP, loop, loop=True)
    return a


def earth_stages():
    # Named as the earth dialog asks for it; it stands in the layout's placeholder "earth/ani".
    a = Armature('earth')
    frames = [a.part('stage%d' % i, planet_picture(round(PLANET * DIALOG_SCALE), PLANET_R * DIALOG_SCALE, i))
              for i in range(STAGES)]
    a.bone('earth', '', frames)
    for i in range(STAGES):
        a.movement('%02d' % i, 40, {'earth': keys((0, {'displayIndex': i, 'rotation': -4}), (20, {'rotation': 4}),
                                                  (40, {'rotation': 0}))})
    return a


def crust_bit(top, seed, r=10):
    """A bit of the planet's crust: rock with a strip of land or sea on top and a hot underside."""
    rng = random.Random(seed)
    size = 2 * r + 8
    p = Picture(size, size)
    pts = svg.blob_points(rng, size / 2, size / 2, r, r * 0.8, 6, 0.25, rotation=rng.uniform(0, 1))
    d = svg.poly_d(pts)
    cid = p.clip(svg.path(d, '#ffffff'))
    p.add(svg.group([svg.path(d, '#8B5A2B'), svg.rect(0, 0, size, size / 2 - r * 0.35, top),
                     svg.circle(size / 2 + r * 0.35, size / 2 + r * 0.7, r * 0.42, MOLTEN)], clip=cid))
    p.add(svg.path(d, 'none', stroke=col.outline('#8B5A2B'), width=2))
    return p


def earth_explode():
    """The earth dialog's crack burst over the planet as a new stage of damage shows (played slowed
    down): a hot flash from the planet, a ring, and bits of crust and sparks thrown off its rim."""
    a = Armature('explode')
    tracks = {}
    bits = [a.part('bit%d' % i, crust_bit(top, 'bit%d' % i, 12 + 2 * i)) for i, top in enumerate((LAND, OCEAN, LAND))]
    for i, bit in enumerate(bits):
        effects.flying_out(a, 'bit%d_' % i, bit, 3, 'explode-bits%d' % i, 30, PLANET_R * 0.8, 90,
                           spread=(i * 120 - 60, i * 120 + 60), fall=40, start_scale=0.9, end_scale=0.8,
                           movement_bones=tracks)
    spark = a.part('spark', effects.spark(HOT, 10))
    effects.flying_out(a, 'spark', spark, 6, 'explode-sparks', 18, PLANET_R * 0.7, 70, start_scale=0.7,
                       end_scale=1.1, spin=90, delay=1, movement_bones=tracks)
    a.bone('ring', '', [a.part('ring', shock_ring(160))], opacity=0)
    tracks['ring'] = keys((0, {'opacity': 255, 'scaleX': 0.8, 'scaleY': 0.8, 'tween': 'quadOut'}),
                          (16, {'opacity': 0, 'scaleX': 1.9, 'scaleY': 1.9}))
    flash = soft_glow(180, [(0, '#FFFFFF', 1), (0.35, '#FFF3B0', 0.9), (0.7, HOT, 0.45), (1, MOLTEN, 0)])
    a.bone('flash', '', [a.part('flash', flash)], opacity=0)
    tracks['flash'] = keys((0, {'opacity': 0, 'scaleX': 0.5, 'scaleY': 0.5, 'tween': 'quadOut'}),
                           (3, {'opacity': 255, 'scaleX': 1.0, 'scaleY': 1.0}),
                           (14, {'opacity': 0, 'scaleX': 1.3, 'scaleY': 1.3}))
    a.movement('dig', 34, tracks)
    return a


def build(b):
    for make in (ground_scene, logo, loading, chest_armature, touch_tip, bomb_reveal, bomb_tip, bomb_ready,
                 earth_button, final_boom, earth_stages, earth_explode):
        make().emit(b)
