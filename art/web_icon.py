"""The home-screen icon of the web app: the orange digger peeking out of a fresh hole in the
meadow, the shovel and the pickaxe crossed behind, under the surface's sky.

Drawn on a 512-unit square. The maskable picture fills the whole square (the launcher cuts its
own shape); everything that matters stays inside the central circle of radius 0.4 x 512 that
every mask keeps. The plain picture is the same scene on a rounded tile with clear corners."""
from art import diggers
from assetlib import colour as col
from assetlib import svg
from assetlib.svg import Picture

SIZE = 512
SKY = '#8FD3FF'
GRASS = '#5DBB63'
GRASS_DARK = '#3E8E41'
TOPSOIL = '#8B5A2B'
HOLE = '#3A2416'
TILE_RADIUS = 96
# Where the rim of the hole is; the digger stands in it up to the chest.
RIM_Y = 352


def _tool(pic, kind, cx, cy, angle, scale):
    t = diggers.tool_picture(kind)
    return svg.embed(pic, t, 'translate(%s %s) rotate(%s) scale(%s) translate(%s %s)' % (
        svg.fmt(cx), svg.fmt(cy), svg.fmt(angle), svg.fmt(scale), svg.fmt(-t.width / 2), svg.fmt(-t.height / 2)))


def _scene(pic):
    """The scene's elements, back to front, for a picture of SIZE x SIZE."""
    sky = pic.linear_gradient([(0, col.lighter(SKY, 0.35), 1), (1, SKY, 1)])
    items = [svg.rect(0, 0, SIZE, RIM_Y, sky)]
    # A low hill line behind, so the horizon reads as a meadow and not a stripe.
    hills = svg.smooth_d([(-20, RIM_Y - 18), (90, RIM_Y - 52), (210, RIM_Y - 30), (330, RIM_Y - 58),
                          (440, RIM_Y - 34), (540, RIM_Y - 50), (540, RIM_Y + 10), (-20, RIM_Y + 10)], tension=0.4)
    items.append(svg.toon(hills, GRASS_DARK, pic, (-20, RIM_Y - 58, 560, 68), hl=False))
    items.append(svg.rect(0, RIM_Y - 14, SIZE, SIZE - RIM_Y + 14, TOPSOIL))
    items.append(svg.toon_rect(pic, -10, RIM_Y - 22, SIZE + 20, 30, 14, GRASS))
    for x, y, r in ((70, 430, 11), (150, 480, 7), (380, 470, 12), (450, 420, 8), (260, 500, 6)):
        items.append(svg.toon_circle(pic, x, y, r, '#A9A9B4', hl=False))
    # The crossed tools stand in the hole behind the digger, heads up as on the title.
    items.append(_tool(pic, 'shovel', 166, 204, 145, 2.6))
    items.append(_tool(pic, 'pickaxe', 362, 232, -140, 2.3))
    items.append(svg.toon_ellipse(pic, 256, RIM_Y, 150, 34, HOLE, hl=False, sh=False))
    # Shoulders in the orange overalls, then the head with helmet and lamp, big enough to read at 48 px.
    suit = diggers.SUITS['left']
    items.append(svg.toon(svg.round_rect_d(170, 270, 172, 120, 56), suit, pic, (170, 270, 172, 120)))
    items.append(svg.rect(204, 272, 16, 70, col.darker(suit, 0.15)))
    items.append(svg.rect(292, 272, 16, 70, col.darker(suit, 0.15)))
    head = diggers.head()
    items.append(svg.embed(pic, head, 'translate(256 212) scale(4.1) translate(-30 -34)'))
    # The front lip of the hole hides the digger's chest: he is down there, digging.
    lip = svg.smooth_d([(96, RIM_Y - 2), (176, RIM_Y + 26), (256, RIM_Y + 34), (336, RIM_Y + 26),
                        (416, RIM_Y - 2), (430, RIM_Y + 40), (82, RIM_Y + 40)], tension=0.35)
    items.append(svg.path(lip, TOPSOIL))
    items.append(svg.path(svg.smooth_d([(106, RIM_Y + 2), (176, RIM_Y + 26), (256, RIM_Y + 34), (336, RIM_Y + 26),
                                        (406, RIM_Y + 2)], closed=False, tension=0.35),
                          'none', stroke=col.outline(TOPSOIL), width=svg.OUTLINE * 3))
    return items


def maskable():
    pic = Picture(SIZE, SIZE)
    for item in _scene(pic):
        pic.add(item)
    return pic


def tile():
    pic = Picture(SIZE, SIZE)
    shape = svg.round_rect_d(8, 8, SIZE - 16, SIZE - 16, TILE_RADIUS)
    pic.add(svg.group(_scene(pic), clip=pic.clip(svg.path(shape, '#ffffff'))))
    pic.add(svg.path(shape, 'none', stroke=col.outline(GRASS_DARK), width=svg.OUTLINE * 4))
    return pic


# File name -> (picture, pixel size). The manifest lists these files.
ICONS = {
    'icon-192.png': (tile, 192),
    'icon-512.png': (tile, 512),
    'icon-maskable-192.png': (maskable, 192),
    'icon-maskable-512.png': (maskable, 512),
    'apple-touch-icon.png': (maskable, 180),
}
