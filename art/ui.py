"""Pictures of the HUD, the buttons, the badges and the dialogs. Buttons are at least 88 units;
panels are the style's cream with a brown outline; action orange, confirm green."""
import math

from assetlib import colour as col
from assetlib import svg
from assetlib.svg import Picture

from art import props

PANEL = '#FFF6E0'
PANEL_LINE = '#6B4226'
ACTION = '#FF8C42'
CONFIRM = '#5BC17B'
# The tool ids of the prop configuration (configs/prop.json, "base" props): a badge and an icon each.
TOOL_IDS = ['lv1', 'lv2', 'lv3', 'lv5']
TOOL_COLOURS = {'lv1': '#C8743A', 'lv2': '#9AA4B0', 'lv3': '#FFD23F', 'lv5': '#E4572E'}
# Icons "icon_buff_<id>.png" for the buff ids of configs/prop.json (all sayings share "wisdom").
# None carries text, so there are no "_i18n" variants: every language shows the plain picture.
BUFFS = {'wisdom': '#FFD23F', 'buff_power': '#FF8C42', 'buff_power_big': '#E4572E', 'buff_auto': '#5BC17B',
         'buff_auto_big': '#2EC4B6', 'debuff_sore_wrist': '#B23A48', 'debuff_flooded_boot': '#3FA7D6',
         'debuff_lamp_out': '#6A6A7A', 'debug_snickers': '#8B5A2B', 'debug_3m': '#7AD0E8'}
# The bombs of configs/prop.json: "bomb_<id>.png", drawn bigger and fiercer with each level.
BOMB_IDS = ['lv1', 'lv2', 'lv3', 'lv4']


def round_button_bg(size=96):
    pic = Picture(size, size)
    c = size / 2
    pic.add(svg.toon_circle(pic, c, c, c - 4, '#FFF6E0', outline=PANEL_LINE))
    pic.add(svg.circle(c, c, c - 12, '#F4E4C0'))
    return pic


def speaker(on, size=96):
    pic = Picture(size, size)
    pic.add(svg.toon_poly(pic, [(28, 40), (40, 40), (56, 26), (56, 70), (40, 56), (28, 56)], ACTION, smooth=False))
    if on:
        for r in (12, 22):
            pic.add(svg.path('M%d %d A%d %d 0 0 1 %d %d' % (60, 48 - r, r, r, 60, 48 + r), 'none', stroke=PANEL_LINE,
                             width=5))
    else:
        pic.add(svg.path('M62 36 L80 60 M80 36 L62 60', 'none', stroke='#B23A48', width=7))
    return pic


def help_button(size=96):
    pic = round_button_bg(size)
    pic.add(svg.toon_circle(pic, 48, 48, 30, CONFIRM))
    pic.add(svg.path('M38 38 Q38 26 48 26 Q60 26 60 37 Q60 45 50 49 L50 56', 'none', stroke='#FFFFFF', width=7))
    pic.add(svg.circle(50, 67, 4.5, '#FFFFFF'))
    return pic


def profile_icon(size=96):
    pic = Picture(size, size)
    pic.add(svg.toon_circle(pic, 48, 42, 18, '#FFD1A8'))
    pic.add(svg.toon('M30 36 C30 14 66 14 66 36 Z', '#FFD23F', pic, (30, 18, 36, 18)))
    pic.add(svg.toon_rect(pic, 26, 58, 44, 24, 10, ACTION))
    return pic


def bomb_mark(size=112):
    pic = Picture(size, size)
    pic.add(svg.circle(size / 2, size / 2, size / 2 - 2, '#101018', opacity=0.6))
    return pic


def badge(text_colour, level):
    """A tool-level badge: a shield with stars for the level."""
    pic = Picture(96, 96)
    pts = [(48, 6), (86, 18), (82, 58), (48, 90), (14, 58), (10, 18)]
    pic.add(svg.toon_poly(pic, pts, text_colour, smooth=False))
    n = int(level[2:]) if level.startswith('lv') else 1
    for i in range(n):
        a = (i - (n - 1) / 2) * 16
        pic.add(_star_svg(pic, 48 + a, 46, 9, '#FFF6E0'))
    return pic


def _star_svg(pic, x, y, r, fill):
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr))
    return svg.toon_poly(pic, pts, fill, smooth=False, hl=False)


def bar_bg(w, h):
    pic = Picture(w, h)
    pic.add(svg.toon_rect(pic, 2, 2, w - 4, h - 4, h / 2 - 2, '#4A3A2E', outline='#2A1E16', hl=False))
    return pic


def bar_fill(w, h, fill):
    pic = Picture(w, h)
    pic.add(svg.toon_rect(pic, 2, 2, w - 4, h - 4, h / 2 - 2, fill))
    return pic


def _bolt(x, y, k):
    return [(x + 4 * k, y - 26 * k), (x - 12 * k, y + 4 * k), (x - 1 * k, y + 4 * k), (x - 6 * k, y + 26 * k),
            (x + 13 * k, y - 6 * k), (x + 2 * k, y - 6 * k)]


def _round_arrow(pic, cx, cy, r, colour):
    """A circling arrow: strokes by themselves."""
    arc = 'M%s %s A%s %s 0 1 1 %s %s' % (svg.fmt(cx + r), svg.fmt(cy), svg.fmt(r), svg.fmt(r), svg.fmt(cx),
                                         svg.fmt(cy - r))
    out = svg.path(arc, 'none', stroke=col.outline(colour), width=13) + svg.path(arc, 'none', stroke=colour, width=7)
    head = [(cx - 2, cy - r - 12), (cx + 14, cy - r), (cx - 2, cy - r + 12)]
    return out + svg.toon_poly(pic, head, colour, smooth=False, hl=False)


def _tool_glyph(pic, tool):
    from art import diggers
    t = diggers.tool_picture(diggers.TOOL_OF[tool])
    k = 70.0 / max(t.width, t.height)
    x, y = 50 - t.width * k / 2, 50 - t.height * k / 2
    return svg.embed(pic, t, 'rotate(-35 50 50) translate(%s %s) scale(%s)' % (svg.fmt(x), svg.fmt(y), svg.fmt(k)))


def buff_icon(fill, name):
    """A round badge in the buff's colour with a picture of what it does (no text)."""
    pic = Picture(100, 100)
    pic.add(svg.toon_circle(pic, 50, 50, 44, fill))
    cream = '#FFF6E0'
    if name == 'wisdom':  # a light bulb: an idea
        pic.add(svg.toon_circle(pic, 50, 44, 18, cream))
        pic.add(svg.toon_rect(pic, 42, 60, 16, 14, 4, '#8C8C96', hl=False))
    elif name in TOOL_COLOURS:
        pic.add(_tool_glyph(pic, name))
    elif name.startswith('buff_power'):
        bolts = [(50, 52, 1.0)] if name == 'buff_power' else [(38, 54, 0.8), (62, 48, 0.8)]
        for x, y, k in bolts:
            pic.add(svg.toon_poly(pic, _bolt(x, y, k), '#FFD23F', smooth=False, outline='#8A4A10'))
    elif name.startswith('buff_auto'):
        pic.add(_round_arrow(pic, 50, 52, 22, cream))
        if name == 'buff_auto_big':
            pic.add(svg.toon_circle(pic, 50, 52, 9, '#FFD23F', hl=False))
    elif name == 'debuff_sore_wrist':  # a hand with a plaster across the wrist
        pic.add(svg.toon_rect(pic, 36, 26, 28, 44, 12, '#FFD1A8', hl=False))
        pic.add(svg.toon_rect(pic, 30, 56, 40, 12, 4, cream, hl=False))
        pic.add(svg.path('M40 62 H60', 'none', stroke='#E7A3A3', width=3))
    elif name == 'debuff_flooded_boot':  # a boot with water spilling out
        pic.add(svg.toon(svg.poly_d([(34, 24), (54, 24), (54, 58), (74, 62), (74, 74), (30, 74)]), '#6B4226', pic,
                         (30, 24, 44, 50), hl=False))
        for x, y in ((62, 30), (72, 42), (24, 40)):
            drop = 'M%d %d q7 10 0 13 q-7 -3 0 -13 Z' % (x, y)
            pic.add(svg.toon(drop, '#D7F2FF', pic, (x - 6, y, 12, 13), hl=False, outline='#2B6F96'))
    elif name == 'debuff_lamp_out':  # the helmet lamp, dark, with a wisp of smoke
        pic.add(svg.toon('M26 62 C26 30 74 30 74 62 Z', '#FFD23F', pic, (26, 34, 48, 28)))
        pic.add(svg.toon_rect(pic, 40, 40, 20, 16, 5, '#8C8C96', hl=False))
        pic.add(svg.circle(50, 48, 6, '#3A3A48'))
        pic.add(svg.path('M50 30 q-8 -6 0 -10 q8 -4 0 -10', 'none', stroke='#D9D2C0', width=4))
    elif name == 'debug_snickers':  # a chocolate bar, for testers
        pic.add(svg.toon_rect(pic, 22, 38, 56, 26, 6, '#6B4226'))
        for x in (36, 50, 64):
            pic.add(svg.path('M%d 40 V62' % x, 'none', stroke='#4A2E16', width=3))
        pic.add(svg.toon_rect(pic, 22, 38, 18, 26, 6, '#E4572E', hl=False))
    elif name == 'debug_3m':  # a stopwatch: three minutes of strokes, for testers
        pic.add(svg.toon_circle(pic, 50, 54, 24, cream))
        pic.add(svg.toon_rect(pic, 45, 22, 10, 8, 2, '#8C8C96', hl=False))
        pic.add(svg.path('M50 54 V38 M50 54 L62 60', 'none', stroke='#3A3A48', width=4))
    else:
        raise ValueError('no icon for %s' % name)
    return pic


def bomb_picture(size=112, level=None):
    """A bomb. Without a level: the HUD button's round bomb; with one, the bomb of that level."""
    pic = Picture(size, size)
    c = size / 2
    if level == 'lv1':  # a firecracker: a red stick
        pic.add(svg.toon_rect(pic, c - 16, c - 24, 32, 58, 8, '#E4572E'))
        pic.add(svg.rect(c - 16, c - 4, 32, 8, '#FFD23F'))
        top = c - 24
    elif level == 'lv3':  # a deep charge: a bundle of three sticks with a band
        for dx in (-22, 0, 22):
            pic.add(svg.toon_rect(pic, c + dx - 11, c - 26, 22, 62, 6, '#B23A48'))
        pic.add(svg.toon_rect(pic, c - 36, c, 72, 10, 3, '#6B4226', hl=False))
        top = c - 26
    else:
        fill = {'lv4': '#2A2A3A', None: '#3A3A48', 'lv2': '#4A4E5A'}[level]
        r = size * (0.36 if level == 'lv4' else 0.32)
        pic.add(svg.toon_circle(pic, c, c + 6, r, fill, outline='#1E1E28'))
        if level == 'lv4':  # the core cracker: glowing seams
            pic.add(svg.path('M%s %s l10 12 l-8 10 l12 10' % (svg.fmt(c - 12), svg.fmt(c - 14)), 'none',
                             stroke='#FFB238', width=5))
        top = c + 6 - r
        pic.add(svg.toon_rect(pic, c - 10, top - 8, 20, 12, 3, '#8C8C96', hl=False))
    pic.add(svg.path('M%s %s q10 -16 22 -10' % (svg.fmt(c), svg.fmt(top - 6)), 'none', stroke='#C8743A', width=5))
    pic.add(svg.circle(c + 22, top - 16, 7, '#FFB238'))
    pic.add(svg.circle(c + 22, top - 16, 3, '#FFF3B0'))
    return pic


def medal(fill):
    pic = Picture(80, 96)
    pic.add(svg.toon_poly(pic, [(22, 4), (40, 40), (58, 4)], '#5BC17B', smooth=False, hl=False))
    pic.add(svg.toon_circle(pic, 40, 60, 30, fill))
    pic.add(_star_svg(pic, 40, 60, 14, col.lighter(fill, 0.4)))
    return pic


def panel(w, h, fill=PANEL, line=PANEL_LINE, r=24):
    pic = Picture(w, h)
    pic.add(svg.toon_rect(pic, 3, 3, w - 6, h - 6, r, fill, outline=line, hl=False))
    return pic


def tip_bubble(w=150, h=112):
    """The next gift's tag: the metres to it are written over the light band at the top (the HUD
    sets them at 61 units above the picture's foot), the chest sits under them."""
    pic = Picture(w, h)
    pic.add(svg.toon_rect(pic, 3, 3, w - 6, h - 6, 24, PANEL, outline=PANEL_LINE, hl=False))
    pic.add(svg.rect(14, 10, w - 28, 42, '#FFE9B8', rx=16))
    pic.add(props.chest(pic, w / 2 - 28, 58, 56, 44))
    return pic


def rival_ribbon(w=200, h=40):
    """The competitor panel's header, above the rival's name and distance: a racing ribbon with a
    chequered flag and chevrons, no words, so it serves every language."""
    pic = Picture(w, h)
    body = 'M3 3 H%s L%s %s L%s %s H3 Z' % (svg.fmt(w - 16), svg.fmt(w - 3), svg.fmt(h / 2), svg.fmt(w - 16),
                                            svg.fmt(h - 3))
    pic.add(svg.toon(body, '#2A3A5A', pic, (3, 3, w - 6, h - 6), outline='#101828', hl=False))
    pole_x, cell = 16, 6
    pic.add(svg.path('M%d 8 V%d' % (pole_x, h - 7), 'none', stroke='#FFF6E0', width=3))
    for row in range(3):
        for col in range(4):
            fill = '#FFFFFF' if (row + col) % 2 == 0 else '#101828'
            pic.add(svg.rect(pole_x + 2 + col * cell, 9 + row * cell, cell, cell, fill))
    for k in range(3):
        x = 62 + k * 34
        pic.add(svg.path('M%d 12 L%d %s L%d %d' % (x, x + 12, svg.fmt(h / 2), x, h - 12), 'none',
                         stroke='#6CD0F8', width=6, opacity=0.5 + 0.25 * k))
    return pic


def exclaim():
    pic = Picture(44, 44)
    pic.add(svg.toon_circle(pic, 22, 22, 19, '#E4572E'))
    pic.add(svg.path('M22 11 V25', 'none', stroke='#FFFFFF', width=6))
    pic.add(svg.circle(22, 32, 3.5, '#FFFFFF'))
    return pic


def share_picture():
    pic = Picture(480, 480)
    sky = pic.linear_gradient([(0, '#8FD3FF', 1), (1, '#D7F2FF', 1)])
    pic.add(svg.rect(0, 0, 480, 480, sky))
    pic.add(svg.rect(0, 200, 480, 280, '#8B5A2B'))
    pic.add(svg.rect(0, 188, 480, 22, '#5DBB63'))
    pic.add(svg.rect(200, 200, 80, 280, '#4A2E16'))
    pic.add(svg.toon_circle(pic, 240, 420, 30, '#FFD23F'))
    return pic


def build(b):
    b.picture('ui', 'btn_bg.png', round_button_bg())
    b.picture('ui', 'btn_01.png', speaker(False))
    b.picture('ui', 'btn_02.png', speaker(True))
    b.picture('ui', 'btn_bang_zhu.png', help_button())
    b.picture('ui', 'vtb_02.png', profile_icon())
    b.picture('ui', 'btn_boom.png', bomb_picture())
    b.picture('ui', 'btn_boom_mark.png', bomb_mark())
    b.picture('ui', 'img_ti_shi.png', exclaim())
    b.picture('ui', 'img_li_wu_ti_shi.png', tip_bubble())
    b.picture('ui', 'label_chao_yue.png', rival_ribbon())
    for tool in TOOL_IDS:
        b.picture('ui', 'label_%s.png' % tool, badge(TOOL_COLOURS[tool], tool))
    b.picture('ui', 'bg_dao_ju_jin_du.png', bar_bg(180, 26))
    b.picture('ui', 'img_jin_du_tiao_lv5.png', bar_fill(180, 26, CONFIRM))
    b.picture('ui', 'bg_dao_ju_jin_du_02.png', bar_bg(200, 30))
    b.picture('ui', 'img_jin_du_tiao_02.png', bar_fill(200, 30, ACTION))
    b.picture('ui', 'icon_chu_tou.png', buff_icon(TOOL_COLOURS['lv1'], 'lv1'))
    for name, fill in sorted(BUFFS.items()):
        b.picture('ui', 'icon_buff_%s.png' % name, buff_icon(fill, name))
    for tool in TOOL_IDS:
        b.picture('ui', 'icon_buff_%s.png' % tool, buff_icon(TOOL_COLOURS[tool], tool))
    for bomb in BOMB_IDS:
        b.picture('ui', 'bomb_%s.png' % bomb, bomb_picture(level=bomb))
    for name, fill in (('icon_jin.png', '#FFD23F'), ('icon_yin.png', '#C7C7D1'), ('icon_tong.png', '#C8743A')):
        b.picture('ui', name, medal(fill))
    b.picture('ui', 'bg_dao_ju_du_hua_kuang.png', panel(420, 300))
    b.picture('ui', 'bg_dao_ju_du_hua_kuang_debuff.png', panel(420, 300, '#E8E0F0', '#4A3A6A'))
    b.picture('ui', 'bg_dao_ju_miao_shu.png', panel(460, 180, '#FBEBCB'))
    b.picture('ui', 'bg_dao_ju_miao_shu_debuff.png', panel(460, 180, '#DCD4EA', '#4A3A6A'))
    b.picture('ui', 'btn_action.png', panel(220, 88, ACTION, '#9A4A16', 30))
    b.picture('ui', 'btn_confirm.png', panel(220, 88, CONFIRM, '#2E6E3E', 30))
    b.picture('ui', 'share2.png', share_picture())
