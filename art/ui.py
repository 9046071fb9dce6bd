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
TOOL_IDS = ['lv1', 'lv2', 'lv3', 'lv4', 'lv5']
TOOL_COLOURS = {'lv1': '#C8743A', 'lv2': '#9AA4B0', 'lv3': '#FFD23F', 'lv4': '#7AD0E8', 'lv5': '#E4572E'}
# Buff ids the pictures exist for; "_i18n" marks pictures that carry text (none carry text yet,
# so every id has only its plain picture). The map and prop configuration use these ids.
BUFFS = {'wisdom': '#FFD23F', 'speed': '#5BC17B', 'power': '#FF8C42', 'lucky': '#7AD0E8',
         'debuff_wrist': '#B23A48', 'debuff_boot': '#3FA7D6', 'debuff_tired': '#8C8C96'}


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


def bomb_picture(size=112, glow=False):
    pic = Picture(size, size)
    c = size / 2
    pic.add(svg.toon_circle(pic, c, c + 6, size * 0.32, '#3A3A48', outline='#1E1E28'))
    pic.add(svg.toon_rect(pic, c - 10, c - size * 0.34, 20, 14, 3, '#8C8C96', hl=False))
    pic.add(svg.path('M%s %s q10 -16 22 -10' % (svg.fmt(c), svg.fmt(c - size * 0.34)), 'none', stroke='#C8743A',
                     width=5))
    pic.add(svg.circle(c + 22, c - size * 0.43, 7, '#FFB238'))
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


def buff_icon(fill, name):
    pic = Picture(100, 100)
    pic.add(svg.toon_circle(pic, 50, 50, 44, fill))
    if name == 'wisdom':
        pic.add(svg.toon_circle(pic, 50, 44, 18, '#FFF6E0'))
        pic.add(svg.toon_rect(pic, 42, 60, 16, 14, 4, '#8C8C96', hl=False))
    elif name.startswith('debuff'):
        pic.add(svg.path('M30 30 L70 70 M70 30 L30 70', 'none', stroke='#FFF6E0', width=10))
    else:
        pic.add(_star_svg(pic, 50, 52, 28, '#FFF6E0'))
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


def tip_bubble(w=170, h=70):
    pic = Picture(w, h + 16)
    pic.add(svg.toon(svg.round_rect_d(3, 3, w - 6, h - 6, 20) + ' M%d %d L%d %d L%d %d Z'
                     % (w / 2 - 12, h - 4, w / 2, h + 12, w / 2 + 12, h - 4), PANEL, pic, (3, 3, w - 6, h - 6),
                     outline=PANEL_LINE, hl=False))
    pic.add(props.chest(pic, 12, 14, 44, 40))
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
    b.picture('ui', 'label_chao_yue.png', panel(200, 40, '#2A3A5A', '#101828', 14))
    for tool in TOOL_IDS:
        b.picture('ui', 'label_%s.png' % tool, badge(TOOL_COLOURS[tool], tool))
    b.picture('ui', 'bg_dao_ju_jin_du.png', bar_bg(180, 26))
    b.picture('ui', 'img_jin_du_tiao_lv5.png', bar_fill(180, 26, CONFIRM))
    b.picture('ui', 'bg_dao_ju_jin_du_02.png', bar_bg(200, 30))
    b.picture('ui', 'img_jin_du_tiao_02.png', bar_fill(200, 30, ACTION))
    b.picture('ui', 'icon_chu_tou.png', buff_icon('#C8743A', 'shovel'))
    for name, fill in sorted(BUFFS.items()):
        b.picture('ui', 'icon_buff_%s.png' % name, buff_icon(fill, name))
    for name, fill in (('icon_jin.png', '#FFD23F'), ('icon_yin.png', '#C7C7D1'), ('icon_tong.png', '#C8743A')):
        b.picture('ui', name, medal(fill))
    b.picture('ui', 'bg_dao_ju_du_hua_kuang.png', panel(420, 300))
    b.picture('ui', 'bg_dao_ju_du_hua_kuang_debuff.png', panel(420, 300, '#E8E0F0', '#4A3A6A'))
    b.picture('ui', 'bg_dao_ju_miao_shu.png', panel(460, 180, '#FBEBCB'))
    b.picture('ui', 'bg_dao_ju_miao_shu_debuff.png', panel(460, 180, '#DCD4EA', '#4A3A6A'))
    b.picture('ui', 'btn_action.png', panel(220, 88, ACTION, '#9A4A16', 30))
    b.picture('ui', 'btn_confirm.png', panel(220, 88, CONFIRM, '#2E6E3E', 30))
    b.picture('ui', 'share2.png', share_picture())
