"""The dialog layouts (.csb, our layout JSON) and the pictures only they use. Node names are the
ones the dialog screens look for (game/dialogs); everything else is the art's own: where things
stand, the panels, buttons and fonts. A layout's root stands at the screen's centre, so
positions are relative to it; the design is 640 wide and at least 1136 tall, so a dialog keeps
within 600 x 900."""
import math

from assetlib import colour as col
from assetlib import svg
from assetlib.svg import Picture

from art import ui

BROWN = [107, 66, 38]
BOLD = 'txxchj.ttf'
REGULAR = 'mnjcy.ttf'
PANEL_W, PANEL_H = 560, 760
HEADER_H = 92
BUTTON_W, BUTTON_H = 220, 88


# Pictures.

def dialog_panel(w=PANEL_W, h=PANEL_H, header=True):
    """The common dialog: a cream card, with an orange header band for the title when it has one."""
    pic = Picture(w, h)
    body = svg.round_rect_d(3, 3, w - 6, h - 6, 28)
    cid = pic.clip(svg.path(body, '#ffffff'))
    inner = [svg.rect(0, 0, w, h, ui.PANEL)]
    if header:
        inner += [svg.rect(0, 0, w, HEADER_H, ui.ACTION), svg.rect(0, HEADER_H - 8, w, 8, col.shadow(ui.ACTION))]
    inner.append(svg.rect(0, h - 10, w, 10, col.shadow(ui.PANEL)))
    pic.add(svg.group(inner, clip=cid))
    pic.add(svg.path(body, 'none', stroke=ui.PANEL_LINE, width=svg.OUTLINE + 1))
    return pic


def diary_page(w=540, h=720):
    """A page of the old explorer's diary: parchment with a red margin. The game rules the lines
    under the text's own lines, whose spacing depends on the language's font."""
    pic = Picture(w, h)
    page = svg.round_rect_d(3, 3, w - 6, h - 6, 14)
    cid = pic.clip(svg.path(page, '#ffffff'))
    inner = [svg.rect(0, 0, w, h, '#F4E4C0')]
    inner.append(svg.rect(70, 0, 3, h, '#E7A3A3'))
    inner.append(svg.rect(0, h - 10, w, 10, col.shadow('#F4E4C0')))
    pic.add(svg.group(inner, clip=cid))
    pic.add(svg.path(page, 'none', stroke=ui.PANEL_LINE, width=svg.OUTLINE))
    for y in (90, h - 90):  # the binding's holes
        pic.add(svg.circle(36, y, 9, '#C9B48A', stroke=ui.PANEL_LINE, width=2))
    return pic


def inset(w, h, fill='#6B4226'):
    """A sunken area for white text (the help texts are drawn white)."""
    pic = Picture(w, h)
    pic.add(svg.rect(3, 3, w - 6, h - 6, fill, stroke=col.outline(fill), rx=16))
    pic.add(svg.rect(9, 9, w - 18, 6, col.darker(fill, 0.3), rx=3, opacity=0.6))
    return pic


def share_button(size=96):
    pic = ui.round_button_bg(size)
    pts = [(34, 48), (62, 32), (62, 64)]
    pic.add(svg.path('M34 48 L62 32 M34 48 L62 64', 'none', stroke=ui.PANEL_LINE, width=5))
    for x, y in pts:
        pic.add(svg.toon_circle(pic, x, y, 9, ui.ACTION, hl=False))
    return pic


def arrow_button(size=88, right=True):
    pic = Picture(size, size)
    c = size / 2
    pic.add(svg.toon_circle(pic, c, c, c - 4, ui.ACTION, outline='#9A4A16'))
    tip = [(c + 14, c), (c - 8, c - 18), (c - 8, c + 18)] if right else [(c - 14, c), (c + 8, c - 18), (c + 8, c + 18)]
    pic.add(svg.toon_poly(pic, tip, ui.PANEL, smooth=False, hl=False, outline=ui.PANEL_LINE))
    return pic


def tab(selected, w=220, h=76):
    fill = ui.ACTION if selected else '#E8D8B8'
    return ui.panel(w, h, fill, '#9A4A16' if selected else '#A08868', 26)


def tab_icon(kind):
    """Depth: an arrow down into the ground; speed: a tapping finger's lightning."""
    pic = Picture(56, 56)
    if kind == 'deep':
        pic.add(svg.toon_rect(pic, 4, 34, 48, 18, 6, '#8B5A2B', hl=False))
        pic.add(svg.toon_poly(pic, [(22, 4), (34, 4), (34, 24), (44, 24), (28, 44), (12, 24), (22, 24)], ui.PANEL,
                              smooth=False, hl=False, outline=ui.PANEL_LINE))
    else:
        pic.add(svg.toon_poly(pic, [(32, 2), (12, 30), (26, 30), (20, 54), (44, 22), (30, 22)], '#FFD23F',
                              smooth=False, hl=False, outline='#8A4A10'))
    return pic


def rank_row(w=440, h=64):
    pic = Picture(w, h)
    pic.add(svg.rect(3, 3, w - 6, h - 6, '#FBEBCB', stroke='#D8C49A', width=2, rx=14))
    return pic


def text_field_box(w=250, h=52):
    pic = Picture(w, h)
    pic.add(svg.rect(3, 3, w - 6, h - 6, '#FFFFFF', stroke=ui.PANEL_LINE, width=svg.OUTLINE, rx=12))
    return pic


def bomb_card(w=220, h=290):
    """Light grey so that the card tints (grey, white, gold) keep some of their own shade."""
    pic = Picture(w, h)
    pic.add(svg.rect(3, 3, w - 6, h - 6, '#F4F4F4', stroke='#8C7A6A', width=svg.OUTLINE, rx=22))
    pic.add(svg.circle(w / 2, 112, 62, '#E2E2E2'))
    return pic


def card_arrow():
    pic = Picture(60, 60)
    pic.add(svg.toon_poly(pic, [(6, 20), (30, 20), (30, 6), (56, 30), (30, 54), (30, 40), (6, 40)], ui.CONFIRM,
                          smooth=False, hl=False))
    return pic


def glow(size=320):
    """The light behind a gift's icon: soft rays and a warm glow (one of the style's gradients)."""
    pic = Picture(size, size)
    c = size / 2
    soft = pic.radial_gradient([(0, '#FFF3B0', 0.9), (0.55, '#FFD23F', 0.35), (1, '#FFD23F', 0)])
    for i in range(12):
        a = 2 * math.pi * i / 12
        b = a + 0.13
        pts = [(c, c), (c + math.cos(a) * c, c + math.sin(a) * c), (c + math.cos(b) * c, c + math.sin(b) * c)]
        pic.add(svg.path(svg.poly_d(pts), '#FFF3B0', opacity=0.35))
    pic.add(svg.circle(c, c, c, soft))
    return pic


PICTURES = {
    'bg_dial.png': dialog_panel,
    'bg_dial_plain.png': lambda: dialog_panel(header=False),
    'bg_diary.png': diary_page,
    'bg_dial_inset.png': lambda: inset(440, 450),
    'btn_share.png': share_button,
    'btn_arrow_left.png': lambda: arrow_button(right=False),
    'btn_arrow_right.png': lambda: arrow_button(right=True),
    'btn_tab_on.png': lambda: tab(True),
    'btn_tab_off.png': lambda: tab(False),
    'icon_tab_deep.png': lambda: tab_icon('deep'),
    'icon_tab_speed.png': lambda: tab_icon('speed'),
    'bg_rank_row.png': rank_row,
    'bg_text_field.png': text_field_box,
    'bg_bomb_card.png': bomb_card,
    'img_card_arrow.png': card_arrow,
    'img_gift_light.png': glow,
}


# Layout nodes.

def node(name, x=0, y=0, children=(), **keys):
    out = {'type': 'Node', 'name': name, 'x': x, 'y': y}
    out.update(keys)
    if children:
        out['children'] = list(children)
    return out


def sprite(name, file, x=0, y=0, children=(), **keys):
    out = node(name, x, y, children, **keys)
    out['type'] = 'Sprite'
    out['file'] = file
    return out


def text(name, x=0, y=0, size=26, colour=BROWN, font=BOLD, area=None, h_align='center', v_align='center',
         content='', **keys):
    out = node(name, x, y, **keys)
    out.update({'type': 'Text', 'text': content, 'font': font, 'fontSize': size, 'textColor': colour,
                'hAlign': h_align, 'vAlign': v_align})
    if area:
        out['areaSize'] = list(area)
        out['ignoreSize'] = False
    return out


def button(name, x, y, file='btn_confirm.png'):
    """A button sprite whose child "label" takes the button's text."""
    return sprite(name, file, x, y, [text('label', BUTTON_W / 2, BUTTON_H / 2, size=30, colour=[255, 255, 255])])


def panel(y=0, header=True):
    return sprite('panel', 'bg_dial.png' if header else 'bg_dial_plain.png', 0, y)


def title(y=PANEL_H / 2 - HEADER_H / 2):
    return text('title', 0, y, size=36, colour=[255, 246, 224])


def pop_in(target='bgContainer', frames=14):
    return {'node': target, 'property': 'scale',
            'frames': [{'frame': 0, 'value': [0.8, 0.8], 'tween': 'backOut'}, {'frame': frames, 'value': [1, 1]}]}


def layout(root_children, tracks=None, animations=None):
    doc = {'root': node('root', children=root_children)}
    if tracks:
        doc['timeline'] = {'frameRate': 60, 'tracks': tracks}
        if animations:
            doc['timeline']['animations'] = animations
    return doc


BOTTOM = -PANEL_H / 2 + 80   # the buttons' row
EARTH_Y = 150                # where the planet stands in the earth dialog
# The crack burst is drawn for the HUD-sized planet; the dialog's planet is drawn bigger itself.
EXPLODE_SCALE = [1.6, 1.6]


def dial_buff():
    """A gift: the prop's icon in its light above a frame, the description, use and share."""
    return layout([
        node('bgContainer', children=[
            panel(header=False),  # the gift dialogs have no title
            sprite('bg_dao_ju_du_hua_kuang_3', 'bg_dao_ju_du_hua_kuang.png', 0, 130),
            sprite('bg_dao_ju_miao_shu_4', 'bg_dao_ju_miao_shu.png', 0, -140),
            text('description', 0, -140, area=(420, 150)),
            button('btn_shi_yong', -60, BOTTOM),
            sprite('btn_fen_xiang', 'btn_share.png', 175, BOTTOM),
        ]),
        node('propContainer', 0, 130, children=[
            sprite('light', 'img_gift_light.png', opacity=220),
            sprite('icon', 'icon_buff_wisdom.png', scale=[1.6, 1.6]),
        ]),
    ], [pop_in(),
        {'node': 'propContainer', 'property': 'scale',
         'frames': [{'frame': 0, 'value': [0, 0]}, {'frame': 6, 'value': [0, 0], 'tween': 'backOut'},
                    {'frame': 24, 'value': [1, 1]}]},
        {'node': 'propContainer/light', 'property': 'rotation',
         'frames': [{'frame': 0, 'value': 0, 'tween': 'sineOut'}, {'frame': 60, 'value': 30}]}])


def dial_file():
    """A diary page: the day as the title, the page's text, and "read"."""
    return layout([
        sprite('page', 'bg_diary.png'),
        text('title', 20, 300, size=34, colour=[255, 140, 66]),
        text('description', 20, 30, size=26, font=REGULAR, area=(420, 440), h_align='left', v_align='top'),
        # The page keeps its button's text whatever the language: "OK" reads the same everywhere.
        sprite('btn_yi_yue', 'btn_confirm.png', 0, -290,
               [text('label', BUTTON_W / 2, BUTTON_H / 2, size=34, colour=[255, 255, 255], content='OK')]),
    ], [pop_in('page'), pop_in('title'), pop_in('description')])


def dial_profile():
    """The digger's file: language, name, depth, speed and time; back, share and leaderboard."""
    label_x, value_x = -200, 40
    rows = []
    for i, (head, value) in enumerate((('nameTitle', None), ('digTitle', 'deep'), ('speedTitle', 'speed'),
                                       ('timeTitle', 'time'))):
        y = 120 - i * 84
        rows.append(text(head, label_x, y, size=26, anchor=[0, 0.5], h_align='left'))
        if value:
            rows.append(text(value, value_x, y, size=30, colour=[255, 140, 66], anchor=[0, 0.5], h_align='left'))
    rows.append(sprite('nameBox', 'bg_text_field.png', value_x + 95, 120))
    rows.append({'type': 'TextField', 'name': 'name', 'x': value_x + 95, 'y': 120, 'placeholder': '...',
                 'font': REGULAR, 'fontSize': 26, 'textColor': BROWN, 'maxLength': 16})
    rows.append(text('timePerSec', value_x + 110, 120 - 2 * 84, size=24, anchor=[0, 0.5], h_align='left'))
    return layout([
        node('bgContainer', children=[
            panel(), title(),
            text('lang', 0, 232, size=28),
            sprite('changeLangLeft', 'btn_arrow_left.png', -190, 232),
            sprite('changeLangRight', 'btn_arrow_right.png', 190, 232),
        ] + rows + [
            sprite('btn_pai_hang', 'btn_action.png', 0, -190,
                   [sprite('rankIcon', 'icon_jin.png', BUTTON_W / 2, BUTTON_H / 2, scale=[0.8, 0.8])]),
            button('btn_fan_hui', -60, BOTTOM, 'btn_action.png'),
            sprite('btn_fen_xiang', 'btn_share.png', 175, BOTTOM),
            # The game's own boards, next to sharing.
            sprite('btn_rank', 'btn_share.png', 175, BOTTOM + 110,
                   [sprite('rankIcon', 'icon_jin.png', 48, 48, scale=[0.7, 0.7])]),
        ]),
    ], [{'node': 'bgContainer/title', 'property': 'opacity',
         'frames': [{'frame': 0, 'value': 0}, {'frame': 1, 'value': 255}]}])


def bomb_item():
    """One bomb card; the dialog stops its timeline at 0 (the next bomb), 1 (the current one) or 2
    (the last level)."""
    return layout([
        sprite('cardBg', 'bg_bomb_card.png'),
        text('currentBombLabel', 0, 112, size=24, colour=[91, 193, 123]),
        sprite('currentBomb', 'bomb_lv1.png', 0, 34),
        text('name', 0, -50, size=26),
        text('forceLabel', -84, -104, size=24, anchor=[0, 0.5], h_align='left'),
        text('force', 0, -104, size=28, colour=[255, 140, 66], anchor=[0, 0.5], h_align='left'),
    ], [{'node': 'cardBg', 'property': 'color',
         'frames': [{'frame': 0, 'value': [190, 190, 190], 'tween': 'hold'},
                    {'frame': 1, 'value': [255, 255, 255], 'tween': 'hold'},
                    {'frame': 2, 'value': [255, 226, 140], 'tween': 'hold'}]},
        # Only the bomb in use says so: the next one's card (frame 0) hides the label.
        {'node': 'currentBombLabel', 'property': 'visible',
         'frames': [{'frame': 0, 'value': False}, {'frame': 1, 'value': True}, {'frame': 2, 'value': True}]}])


def dial_bomb():
    return layout([
        node('bgContainer', children=[
            panel(), title(),
            {'type': 'File', 'name': 'current', 'file': 'bomb_item.csb', 'x': -128, 'y': 90},
            sprite('arrow', 'img_card_arrow.png', 0, 90),
            {'type': 'File', 'name': 'next', 'file': 'bomb_item.csb', 'x': 128, 'y': 90},
            text('upgrade', 0, -135, size=24, area=(460, 90)),
            text('topLabel', 0, -135, size=24, area=(460, 90), visible=False),
            button('btn_fan_hui', -125, BOTTOM, 'btn_action.png'),
            button('btn_use_bomb', 125, BOTTOM),
        ]),
    ], [pop_in()])


def earth_shake():
    """The planet's place ("ani" gives way to the armature) and its shake before a crack."""
    # The timeline moves the layout's root, which stands at (0, EARTH_Y) in "dial_earth.csb".
    shakes = [(0, 0), (14, 4), (-12, -4), (10, 2), (-8, -2), (4, 0), (0, 0)]
    return layout([node('ani')], [{'node': '', 'property': 'position',
                                   'frames': [{'frame': i * 8, 'value': [dx, EARTH_Y + dy]}
                                              for i, (dx, dy) in enumerate(shakes)]}])


def dial_earth():
    stages = 8
    return layout([
        # The same tree as "earth_shake.csb", whose timeline the dialog runs on this node; written out
        # here rather than as a File node so that the placeholder is found by the content checker too.
        node('earth', 0, EARTH_Y, earth_shake()['root']['children']),
        node('explode', 0, EARTH_Y, scale=EXPLODE_SCALE),
        node('bgContainer', children=[
            sprite('panelLow', 'bg_dao_ju_miao_shu.png', 0, -170),
            text('description', 0, -170, area=(420, 140)),
            button('btn_ji_xu', -60, -320),
            sprite('btn_fen_xiang', 'btn_share.png', 175, -320),
        ]),
    ], [{'node': 'bgContainer/panelLow', 'property': 'color',
         'frames': [{'frame': i, 'value': [255, 255 - 10 * i, 255 - 16 * i], 'tween': 'hold'} for i in range(stages)]}])


def dial_rank():
    row = {'type': 'Panel', 'name': 'item', 'size': [440, 64], 'children': [
        sprite('rowBg', 'bg_rank_row.png', 220, 32),
        text('rankNum', 40, 32, size=28),
        {'type': 'ImageView', 'name': 'icon', 'x': 40, 'y': 32, 'image': 'icon_jin.png', 'scale': [0.6, 0.6]},
        text('name', 90, 32, size=24, font=REGULAR, anchor=[0, 0.5], h_align='left'),
        text('deep', 420, 32, size=26, colour=[255, 140, 66], anchor=[1, 0.5], h_align='right'),
    ]}

    def tab_node(name, x, icon):
        return node(name, x, 250, [sprite('selected', 'btn_tab_on.png', children=[sprite('icon', icon, 110, 38)]),
                                   sprite('unselected', 'btn_tab_off.png', children=[sprite('icon', icon, 110, 38)])])
    return layout([
        node('bgContainer', children=[
            panel(),
            sprite('medal', 'icon_jin.png', 0, PANEL_H / 2 - HEADER_H / 2, scale=[0.7, 0.7]),
            tab_node('btn_deep', -115, 'icon_tab_deep.png'),
            tab_node('btn_speed', 115, 'icon_tab_speed.png'),
            {'type': 'ListView', 'name': 'scrollView', 'x': 0, 'y': -40, 'anchor': [0.5, 0.5], 'size': [440, 430],
             'margin': 6, 'children': [row]},
            # A plain button (the boards give it no text): its arrow says "back" in every language.
            sprite('btn_fan_hui', 'btn_action.png', 0, BOTTOM,
                   [sprite('label', 'btn_arrow_left.png', BUTTON_W / 2, BUTTON_H / 2, scale=[0.8, 0.8])]),
        ]),
    ], [pop_in()])


def dial_help():
    return layout([
        node('bgContainer', children=[
            panel(), title(),
            sprite('textBg', 'bg_dial_inset.png', 0, 20),
            {'type': 'ScrollView', 'name': 'scrollView', 'x': 0, 'y': 20, 'anchor': [0.5, 0.5], 'size': [400, 420],
             'innerSize': [400, 420], 'children': [node('container', 0, 420)]},
            button('btn_fan_hui', 0, BOTTOM, 'btn_action.png'),
        ]),
    ], [pop_in()])


LAYOUTS = {
    'dial_buff.csb': dial_buff, 'dial_file.csb': dial_file, 'dial_profile.csb': dial_profile,
    'dial_bomb.csb': dial_bomb, 'bomb_item.csb': bomb_item, 'dial_earth.csb': dial_earth,
    'earth_shake.csb': earth_shake, 'dial_rank.csb': dial_rank, 'dial_help.csb': dial_help,
}


def build(b):
    for name, make in sorted(PICTURES.items()):
        b.picture('ui', name, make())
    for name, make in sorted(LAYOUTS.items()):
        b.json('ui/' + name, make())
