"""The two diggers: round heads, helmets with a lamp, orange (left) and teal (right) overalls.
One armature per avatar and side, "ani_<avatar>_<side>", bones of simple parts; the left digger
stands at x = -100 facing the hole's centre, the right one is its mirror at x = 100."""
from assetlib import colour as col
from assetlib import svg
from assetlib.armature import Armature, keys
from assetlib.svg import Picture

SKIN = '#FFD1A8'
HELMET = '#FFD23F'
LAMP = '#FFF6B0'
BOOT = '#6B4226'
SHIRT = '#FFF6E0'
SUITS = {'left': '#FF8C42', 'right': '#2EC4B6'}
SCALE = 1.125
AVATARS = ['lv1', 'lv2', 'lv3', 'lv5', 'hai_pa', 'diao_luo', 'you_yong']
TOOL_OF = {'lv1': 'shovel', 'lv2': 'pickaxe', 'lv3': 'drill', 'lv5': 'jackhammer'}


def mirrored(pic):
    out = Picture(pic.width, pic.height)
    out.defs = list(pic.defs)
    out._ids = pic._ids
    out.items = ['<g transform="translate(%d 0) scale(-1 1)">%s</g>' % (pic.width, ''.join(pic.items))]
    return out


def torso(suit):
    pic = Picture(50, 48)
    pic.add(svg.toon_rect(pic, 6, 4, 38, 40, 14, SHIRT, hl=False))
    pic.add(svg.toon(svg.round_rect_d(7, 16, 36, 29, 10), suit, pic, (7, 16, 36, 29)))
    pic.add(svg.rect(12, 5, 5, 14, suit))
    pic.add(svg.rect(33, 5, 5, 14, suit))
    pic.add(svg.toon_rect(pic, 18, 22, 14, 10, 3, col.lighter(suit, 0.25), hl=False))
    pic.add(svg.circle(14, 18, 2.5, HELMET))
    pic.add(svg.circle(36, 18, 2.5, HELMET))
    return pic


def head(goggles=False, scared=False):
    pic = Picture(60, 60)
    pic.add(svg.toon_circle(pic, 30, 34, 19, SKIN))
    if goggles:
        pic.add(svg.path('M11 32 H49', 'none', stroke='#3A3A48', width=5))
        for x in (24, 38):
            pic.add(svg.circle(x, 32, 7, '#8FD3FF', stroke='#3A3A48', width=3))
            pic.add(svg.circle(x - 2, 30, 2, '#ffffff'))
    elif scared:
        for x in (25, 38):
            pic.add(svg.path('M%d 30 l-4 -3 M%d 30 l4 -3' % (x, x), 'none', stroke='#3A2A20', width=3))
        pic.add(svg.ellipse(33, 43, 4, 5, '#7A3020'))
    else:
        for x in (26, 39):
            pic.add(svg.ellipse(x, 32, 3, 4, '#3A2A20'))
            pic.add(svg.circle(x + 1, 30.5, 1.2, '#ffffff'))
        pic.add(svg.path('M27 42 Q33 47 39 42', 'none', stroke='#7A3020', width=3))
        pic.add(svg.ellipse(20, 39, 3.5, 2.2, '#FF9E8A', opacity=0.8))
    # Helmet with its lamp in front.
    pic.add(svg.toon(svg.path_d_arc(8, 28, 52, 28) if hasattr(svg, 'path_d_arc') else
                     'M9 29 C9 8 51 8 51 29 Z', HELMET, pic, (9, 10, 42, 19)))
    pic.add(svg.toon_rect(pic, 5, 26, 50, 6, 3, col.darker(HELMET, 0.15), hl=False))
    pic.add(svg.toon_rect(pic, 44, 14, 10, 10, 3, '#8C8C96', hl=False))
    pic.add(svg.circle(53, 19, 4.5, LAMP, stroke=col.outline(LAMP), width=2))
    return pic


def arm(suit):
    """A sleeve in the overalls' colour (a pale sleeve vanished against light ground) and a glove."""
    pic = Picture(20, 38)
    pic.add(svg.toon_rect(pic, 3, 2, 14, 26, 7, suit, hl=False))
    pic.add(svg.rect(4, 21, 12, 4, col.darker(suit, 0.2)))
    pic.add(svg.toon_circle(pic, 10, 29, 7, SKIN, hl=False))
    return pic


def leg(suit):
    pic = Picture(20, 30)
    pic.add(svg.toon_rect(pic, 4, 1, 12, 20, 5, suit, hl=False))
    pic.add(svg.toon(svg.round_rect_d(2, 18, 18, 10, 4), BOOT, pic, (2, 18, 18, 10)))
    return pic


def tool_picture(tool):
    """Tools are drawn hanging from the hand: the grip is at (w/2, 8)."""
    if tool == 'shovel':
        pic = Picture(30, 72)
        pic.add(svg.toon_rect(pic, 12, 2, 6, 50, 3, '#C8743A', hl=False))
        pic.add(svg.toon(svg.smooth_d([(4, 48), (26, 48), (24, 64), (15, 70), (6, 64)], tension=0.3), '#B8C4D0', pic,
                         (4, 48, 22, 22)))
    elif tool == 'pickaxe':
        # A curved double-pointed head across the handle's end, with a collar where they meet.
        pic = Picture(64, 72)
        pic.add(svg.toon_rect(pic, 29, 2, 6, 60, 3, '#C8743A', hl=False))
        head = 'M3 66 Q16 50 32 50 Q48 50 61 66 Q46 58 32 59 Q18 58 3 66 Z'
        pic.add(svg.toon(head, '#B8C4D0', pic, (3, 50, 58, 16), outline='#5A6470'))
        pic.add(svg.toon_rect(pic, 26, 48, 12, 13, 3, '#6A7080', hl=False))
    elif tool == 'drill':
        pic = Picture(40, 80)
        pic.add(svg.toon_rect(pic, 8, 2, 24, 30, 8, '#FFD23F'))
        pic.add(svg.toon_rect(pic, 13, 30, 14, 10, 3, '#3A3A48', hl=False))
        pic.add(svg.toon(svg.poly_d([(12, 40), (28, 40), (20, 78)]), '#B8C4D0', pic, (12, 40, 16, 38)))
        for y in (48, 57, 66):
            pic.add(svg.path('M%d %d L%d %d' % (13, y, 27, y + 5), 'none', stroke='#6A7080', width=2))
    else:  # jackhammer
        pic = Picture(48, 86)
        pic.add(svg.toon_rect(pic, 2, 2, 44, 8, 4, '#3A3A48', hl=False))
        pic.add(svg.toon_rect(pic, 12, 8, 24, 44, 8, '#E4572E'))
        pic.add(svg.toon_rect(pic, 16, 50, 16, 10, 3, '#6A7080', hl=False))
        pic.add(svg.toon(svg.poly_d([(20, 60), (28, 60), (26, 84), (22, 84)]), '#B8C4D0', pic, (20, 60, 8, 24)))
    return pic


def parachute():
    pic = Picture(150, 120)
    canopy = 'M8 52 C8 2 142 2 142 52 Q124 42 108 52 Q92 42 75 52 Q58 42 42 52 Q26 42 8 52 Z'
    pic.add(svg.toon(canopy, '#FF5A7A', pic, (8, 8, 134, 44)))
    for x in (42, 108):
        pic.add(svg.path('M%d 12 Q75 40 %d 52' % (x, x), 'none', stroke=col.outline('#FF5A7A'), width=2))
    for x in (10, 42, 108, 140):
        pic.add(svg.path('M%d 52 L75 116' % x, 'none', stroke='#6B4226', width=2))
    return pic


def _frame(pic, side):
    return pic if side == 'left' else mirrored(pic)


def build_one(avatar, side):
    a = Armature('ani_%s_%s' % (avatar, side))
    s = -1 if side == 'left' else 1      # where the digger stands
    f = -s                               # +1: faces +x
    suit = SUITS[side]
    tool = TOOL_OF.get(avatar)
    part = lambda key, pic: a.part(key, _frame(pic, side))  # noqa: E731
    p_torso = part('torso', torso(suit))
    p_head = part('head', head(goggles=avatar == 'you_yong', scared=avatar == 'hai_pa'))
    p_arm = part('arm', arm(suit))
    p_leg = part('leg', leg(suit))

    # The parts are drawn for an 80-unit digger; the style wants about 90.
    a.bone('root', x=100 * s, y=0, scaleX=SCALE, scaleY=SCALE)
    if avatar == 'diao_luo':
        a.bone('san', 'root', [{'name': part('san', parachute()), 'y': 56}], x=0, y=64, z=-5)
    a.bone('body', 'root', [{'name': p_torso, 'y': 20}], y=22)
    a.bone('leg_back', 'body', [{'name': p_leg, 'y': -11}], x=-7 * f, y=4, z=-2)
    a.bone('leg_front', 'body', [{'name': p_leg, 'y': -11}], x=7 * f, y=4, z=-1)
    a.bone('arm_back', 'body', [{'name': p_arm, 'y': -12}], x=-17 * f, y=36, z=-3)
    a.bone('head', 'body', [{'name': p_head, 'x': 2 * f, 'y': 20}], x=0, y=40, z=1)
    a.bone('arm_front', 'body', [{'name': p_arm, 'y': -12}], x=17 * f, y=36, z=3)
    if tool:
        t = tool_picture(tool)
        grip_y = -(t.height / 2 - 8)
        a.bone('tool', 'arm_front', [{'name': part('tool', t), 'y': grip_y}], y=-26, z=-1,
               rotation=-30 * f if tool in ('shovel', 'pickaxe') else 0)

    r = lambda deg: deg * f  # noqa: E731  clockwise for the left digger's "backwards"
    idle = {'body': keys((0, {'y': 22, 'tween': 'sineInOut'}), (30, {'y': 20, 'tween': 'sineInOut'}), (60, {'y': 22})),
            'head': keys((0, {'rotation': 0, 'tween': 'sineInOut'}), (30, {'rotation': r(4), 'tween': 'sineInOut'}),
                         (60, {'rotation': 0})),
            'arm_back': keys((0, {'rotation': r(-8), 'tween': 'sineInOut'}), (30, {'rotation': r(-14), 'tween': 'sineInOut'}),
                             (60, {'rotation': r(-8)})),
            'arm_front': keys((0, {'rotation': r(-20), 'tween': 'sineInOut'}), (30, {'rotation': r(-26), 'tween': 'sineInOut'}),
                              (60, {'rotation': r(-20)}))}
    if tool in ('shovel', 'pickaxe'):
        a.movement('idle', 60, idle, loop=True)
        lift = 150 if tool == 'pickaxe' else 120
        a.movement('dig', 24, {
            'arm_front': keys((0, {'rotation': r(-20), 'tween': 'quadOut'}), (8, {'rotation': r(lift), 'tween': 'quartIn'}),
                              (13, {'rotation': r(-80), 'tween': 'quadOut'}), (24, {'rotation': r(-20)})),
            'arm_back': keys((0, {'rotation': r(-8), 'tween': 'quadOut'}), (8, {'rotation': r(lift - 20), 'tween': 'quartIn'}),
                             (13, {'rotation': r(-70), 'tween': 'quadOut'}), (24, {'rotation': r(-8)})),
            'body': keys((0, {'rotation': 0, 'y': 22, 'tween': 'quadOut'}), (8, {'rotation': r(-8), 'y': 24, 'tween': 'quartIn'}),
                         (13, {'rotation': r(14), 'y': 18, 'scaleY': 0.94, 'tween': 'quadOut'}),
                         (24, {'rotation': 0, 'y': 22, 'scaleY': 1})),
            'head': keys((0, {'rotation': 0}), (13, {'rotation': r(10)}), (24, {'rotation': 0}))},
            events=[(13, 'hit')])
    elif tool == 'drill':
        # Keyframes are absolute: the shake is around the arm's rest x, not around the body's centre.
        shake = [(i, {'rotation': r(-40 + (4 if i % 4 == 2 else -4)), 'x': 17 * f + (1.5 if i % 4 == 2 else -1.5)})
                 for i in range(2, 22, 2)]
        a.movement('idle', 60, idle, loop=True)
        a.movement('dig', 24, {
            'arm_front': keys((0, {'rotation': r(-20), 'tween': 'quadOut'}), *shake, (24, {'rotation': r(-20), 'x': 17 * f})),
            'arm_back': keys((0, {'rotation': r(-8)}), (4, {'rotation': r(-50)}), (20, {'rotation': r(-50)}),
                             (24, {'rotation': r(-8)})),
            'body': keys(*[(i, {'y': 22 + (1 if i % 4 == 0 else -1)}) for i in range(0, 25, 2)])},
            events=[(6, 'hit')])
    elif tool == 'jackhammer':
        pump = []
        for i in range(0, 25, 4):
            pump.append((i, {'y': 22 if i % 8 == 0 else 17}))
        a.movement('idle', 60, idle, loop=True)
        a.movement('dig', 24, {
            'arm_front': keys((0, {'rotation': r(-30)}), (24, {'rotation': r(-30)})),
            'arm_back': keys((0, {'rotation': r(-40)}), (24, {'rotation': r(-40)})),
            'body': keys(*pump),
            'head': keys((0, {'rotation': 0}), (4, {'rotation': r(-6)}), (8, {'rotation': r(4)}), (24, {'rotation': 0}))},
            events=[(4, 'hit')])
    elif avatar == 'hai_pa':
        # Around where the digger stands (keyframes are absolute), not at the hole's centre.
        tremble = [(i, {'x': 100 * s + (1.5 if i % 4 == 0 else -1.5)}) for i in range(0, 17, 2)]
        a.movement('dig', 16, {
            'arm_front': keys((0, {'rotation': r(165)}), (8, {'rotation': r(160)}), (16, {'rotation': r(165)})),
            'arm_back': keys((0, {'rotation': r(-170)}), (8, {'rotation': r(-165)}), (16, {'rotation': r(-170)})),
            'body': keys((0, {'scaleY': 0.88, 'y': 20}), (16, {'scaleY': 0.88, 'y': 20})),
            'head': keys((0, {'y': 34, 'rotation': r(-8)}), (16, {'y': 34, 'rotation': r(-8)})),
            'root': keys(*tremble)}, loop=True)
    elif avatar == 'diao_luo':
        a.movement('dig1', 30, {
            'san': keys((0, {'scaleX': 0.1, 'scaleY': 0.1, 'tween': 'backOut'}), (18, {'scaleX': 1.1, 'scaleY': 1.05}),
                        (30, {'scaleX': 1, 'scaleY': 1})),
            'arm_front': keys((0, {'rotation': r(60)}), (12, {'rotation': r(160)}), (30, {'rotation': r(165)})),
            'arm_back': keys((0, {'rotation': r(-60)}), (12, {'rotation': r(-160)}), (30, {'rotation': r(-165)})),
            'leg_front': keys((0, {'rotation': r(20)}), (30, {'rotation': r(-10)}))})
        a.movement('dig2', 60, {
            'root': keys((0, {'rotation': -5, 'tween': 'sineInOut'}), (30, {'rotation': 5, 'tween': 'sineInOut'}),
                         (60, {'rotation': -5})),
            'arm_front': keys((0, {'rotation': r(165)}), (60, {'rotation': r(165)})),
            'arm_back': keys((0, {'rotation': r(-165)}), (60, {'rotation': r(-165)})),
            'leg_front': keys((0, {'rotation': r(-10), 'tween': 'sineInOut'}), (30, {'rotation': r(12), 'tween': 'sineInOut'}),
                              (60, {'rotation': r(-10)})),
            'leg_back': keys((0, {'rotation': r(10), 'tween': 'sineInOut'}), (30, {'rotation': r(-12), 'tween': 'sineInOut'}),
                             (60, {'rotation': r(10)}))}, loop=True)
    elif avatar == 'you_yong':
        a.movement('dig', 40, {
            'arm_front': keys((0, {'rotation': r(0)}), (20, {'rotation': r(180)}), (40, {'rotation': r(360)})),
            'arm_back': keys((0, {'rotation': r(180)}), (20, {'rotation': r(360)}), (40, {'rotation': r(540)})),
            'leg_front': keys((0, {'rotation': r(20), 'tween': 'sineInOut'}), (10, {'rotation': r(-20), 'tween': 'sineInOut'}),
                              (20, {'rotation': r(20), 'tween': 'sineInOut'}), (30, {'rotation': r(-20), 'tween': 'sineInOut'}),
                              (40, {'rotation': r(20)})),
            'leg_back': keys((0, {'rotation': r(-20), 'tween': 'sineInOut'}), (10, {'rotation': r(20), 'tween': 'sineInOut'}),
                             (20, {'rotation': r(-20), 'tween': 'sineInOut'}), (30, {'rotation': r(20), 'tween': 'sineInOut'}),
                             (40, {'rotation': r(-20)})),
            'body': keys((0, {'y': 26, 'rotation': r(20), 'tween': 'sineInOut'}), (20, {'y': 30, 'rotation': r(20), 'tween': 'sineInOut'}),
                         (40, {'y': 26, 'rotation': r(20)}))}, loop=True)
    return a


def build(b, registry=None):
    for avatar in AVATARS:
        for side in ('left', 'right'):
            arm_ = build_one(avatar, side)
            arm_.emit(b)
            if registry is not None:
                registry.append(arm_.name)
