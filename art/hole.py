"""The hole bottom and what lights it: the floor pictures "bottom_1..4" and the dirt heaps
"heap_1/2", each as three white layers that the game tints (base with the ground's hole colour,
"_dark" with its dark colour, "_light" drawn faintly on top); their shadow; the hole light; the
screen mask; the diggers' shadow."""
import math
import random

from assetlib import svg
from assetlib.svg import Picture

WHITE = '#ffffff'
RIM = '#8c8c8c'   # tinted by the hole colour this gives the darker outline of the style
BOTTOM_W, BOTTOM_H = 260, 84
HEAP_W, HEAP_H = 210, 84


def _bumps(rng, w, base_y, amp, count):
    pts = []
    for i in range(count + 1):
        x = w * i / count
        edge = 1 - abs(2 * i / count - 1) ** 3
        pts.append((x, base_y - amp * edge * rng.uniform(0.55, 1.0)))
    return pts


def _bottom(index):
    """A bowl of loose floor dirt across the hole; every index has its own bumps."""
    rng = random.Random('bottom-%d' % index)
    w, h = BOTTOM_W, BOTTOM_H
    top = _bumps(rng, w - 12, 40, 10 + 5 * index, 7)
    top = [(x + 6, y) for x, y in top]
    outline_pts = top + [(w - 6, h - 6), (6, h - 6)]
    d = svg.smooth_d(outline_pts, tension=0.35)
    base = Picture(w, h)
    base.add(svg.path(d, WHITE, stroke=RIM, width=svg.OUTLINE))
    dark = Picture(w, h)
    clip = dark.clip(svg.path(d, WHITE))
    lower = [(x, y + 18) for x, y in top] + [(w, h), (0, h)]
    chunks = []
    for k in range(6):
        x = 24 + k * (w - 48) / 5 + rng.uniform(-8, 8)
        chunks.append(svg.ellipse(x, 44 + rng.uniform(-4, 8), rng.uniform(10, 16), rng.uniform(5, 8), WHITE))
    dark.add(svg.group([svg.path(svg.smooth_d(lower, tension=0.35), WHITE)] + chunks, clip=clip))
    light = Picture(w, h)
    clip = light.clip(svg.path(d, WHITE))
    spots = [svg.ellipse(x + 4, y + 7, 14, 4, WHITE) for x, y in top[1:-1:2]]
    light.add(svg.group(spots, clip=clip))
    return base, dark, light


def _heap(index):
    """A pile of fresh dirt chunks at the diggers' feet."""
    rng = random.Random('heap-%d' % index)
    w, h = HEAP_W, HEAP_H
    clumps = []
    for k in range(9):
        t = k / 8
        x = 22 + t * (w - 44) + rng.uniform(-6, 6)
        rise = math.sin(t * math.pi)
        y = h - 14 - rise * (34 + 8 * index) + rng.uniform(-5, 5)
        r = 12 + rise * 10 + rng.uniform(-3, 3)
        clumps.append((x, y, r))
    base = Picture(w, h)
    dark = Picture(w, h)
    light = Picture(w, h)
    for x, y, r in clumps:
        pts = svg.blob_points(rng, x, y, r, r * 0.8, count=7, wobble=0.12)
        d = svg.smooth_d(pts)
        base.add(svg.path(d, WHITE, stroke=RIM, width=svg.OUTLINE))
        dark.add(svg.path(svg.smooth_d([(px + 2, py + r * 0.35) for px, py in pts]), WHITE))
        light.add(svg.ellipse(x - r * 0.3, y - r * 0.45, r * 0.35, r * 0.2, WHITE))
    base.add(svg.rect(10, h - 16, w - 20, 12, WHITE, rx=6))
    return base, dark, light


def shadow_picture():
    pic = Picture(300, 60)
    pic.add(svg.ellipse(150, 30, 140, 24, '#1a1208', opacity=0.55))
    pic.add(svg.ellipse(150, 30, 110, 17, '#1a1208', opacity=0.35))
    return pic


def hole_light():
    """Warm lamp light rising from the hole bottom (the style's one glow gradient)."""
    pic = Picture(400, 520)
    # An ellipse as wide as the picture and twice as tall, so that the glow fades to nothing at
    # the picture's sides as well as at its top (no hard edges beside the hole).
    fill = pic.radial_gradient([(0, '#FFF3C8', 0.95), (0.45, '#FFD27A', 0.45), (1, '#FFB238', 0)],
                               cx=0.5, cy=1.0, r=0.5, stretch_y=1.6)
    pic.add(svg.rect(0, 0, 400, 520, fill))
    return pic


def screen_mask():
    """A soft frame darkening the screen edges so that the hole stays the centre."""
    pic = Picture(160, 284)
    fill = pic.radial_gradient([(0, '#000000', 0), (0.62, '#000000', 0), (1, '#0a0614', 0.75)],
                               cx=0.5, cy=0.5, r=0.72)
    pic.add(svg.rect(0, 0, 160, 284, fill))
    return pic


def role_shadow():
    pic = Picture(110, 30)
    pic.add(svg.ellipse(55, 15, 50, 11, '#1a1208', opacity=0.45))
    return pic


def build(b):
    for i in range(1, 5):
        base, dark, light = _bottom(i)
        b.picture('images', 'bottom_%d.png' % i, base)
        b.picture('images', 'bottom_%d_dark.png' % i, dark)
        b.picture('images', 'bottom_%d_light.png' % i, light)
    for i in range(1, 3):
        base, dark, light = _heap(i)
        b.picture('images', 'heap_%d.png' % i, base)
        b.picture('images', 'heap_%d_dark.png' % i, dark)
        b.picture('images', 'heap_%d_light.png' % i, light)
    b.picture('images', 'bottom_shadow.png', shadow_picture())
    b.picture('images', 'dong_jb.png', hole_light())
    b.picture('images', 'img_zhe_zhao.png', screen_mask())
    b.picture('images', 'img_role_shadow.png', role_shadow())
