"""Armatures of the screens: the surface ("ani_ground"), the title ("ani_logo", bone "txt"),
loading ("ani_loding"), the gift chest, the touch tip, the bomb reveal and tip, the bomb-ready
flash, the earth button, the final explosion, and the earth dialog's "earth" and "explode".
First versions: simple parts with keyframes."""
import math

from assetlib import svg
from assetlib.armature import Armature, keys
from assetlib.svg import Picture

from art import effects, props, ui


SKY = 440  # sky above the forest picture's first 400 units, so it reaches the top of tall screens


def forest():
    pic = Picture(640, 400 + SKY)
    sky = pic.linear_gradient([(0, '#6EC3F5', 1), (0.7, '#8FD3FF', 1), (1, '#D7F2FF', 1)])
    pic.add(svg.rect(0, 0, 640, 400 + SKY, sky))
    for x, h in ((40, 150), (130, 200), (470, 190), (580, 160)):
        pic.add(svg.toon_rect(pic, x - 10, SKY + 380 - h * 0.4, 20, h * 0.4 + 10, 4, '#8B5A2B', hl=False))
        pic.add(svg.toon_circle(pic, x, SKY + 380 - h * 0.55, h * 0.3, '#3E8E41'))
        pic.add(svg.toon_circle(pic, x, SKY + 380 - h * 0.75, h * 0.22, '#5DBB63'))
    pic.add(svg.toon('M0 %d Q160 %d 320 %d T640 %d V%d H0 Z' % (SKY + 372, SKY + 352, SKY + 368, SKY + 366, SKY + 400),
                     '#5DBB63', pic, (0, SKY + 352, 640, 48)))
    return pic


def cloud():
    pic = Picture(160, 70)
    for x, y, r in ((40, 44, 24), (80, 32, 30), (120, 44, 22)):
        pic.add(svg.circle(x, y, r, '#FFFFFF'))
    pic.add(svg.rect(20, 44, 120, 22, '#FFFFFF', rx=11))
    return pic


def ground_scene():
    a = Armature('ani_ground', use_images=True)
    # The picture's centre, so that its ground line stays where it was with the sky added on top.
    a.bone('scene', '', [{'name': a.part('forest', forest()), 'y': 360 + 200 - 30 + SKY / 2}])
    # Low in the sky, beside the title rather than over the top of the screen.
    a.bone('cloud1', '', [a.part('cloud', cloud())], x=-200, y=640)
    a.bone('cloud2', '', [a.part('cloud', cloud())], x=150, y=720, scaleX=0.8, scaleY=0.8)
    a.movement('play', 600, {'cloud1': keys((0, {'x': -260}), (300, {'x': -120}), (600, {'x': -260})),
                             'cloud2': keys((0, {'x': 200}), (300, {'x': 80}), (600, {'x': 200}))}, loop=True)
    return a


def logo_text():
    pic = Picture(460, 130)
    for i, ch in enumerate('QUARROW'):
        x = 32 + i * 62
        pic.add(svg.toon_circle(pic, x + 4, 64, 30, '#FF8C42' if i % 2 == 0 else '#2EC4B6'))
    pic.add('<text x="230" y="86" font-family="Noto Sans" font-weight="bold" font-size="64" text-anchor="middle" '
            'fill="#FFF6E0" stroke="#6B4226" stroke-width="4" paint-order="stroke">QUARROW</text>')
    return pic


def logo():
    a = Armature('ani_logo', use_images=True)
    a.bone('title', '', [a.part('title', logo_text())], y=40)
    a.bone('txt', '', [None], y=-50)
    drop = lambda: {'title': keys((0, {'y': 400, 'opacity': 0, 'tween': 'backOut'}), (20, {'y': 40, 'opacity': 255}),  # noqa
                                  (45, {'y': 40})),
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


def globe(stage=0):
    p = Picture(130, 130)
    p.add(svg.toon_circle(p, 65, 65, 58, '#3FA7D6'))
    for x, y, r in ((45, 45, 20), (85, 70, 24), (55, 95, 14)):
        p.add(svg.toon_circle(p, x, y, r, '#5DBB63', hl=False))
    for k in range(stage):
        a = k * 2.4
        p.add(svg.path('M65 65 L%s %s' % (svg.fmt(65 + math.cos(a) * 56), svg.fmt(65 + math.sin(a) * 56)), 'none',
                       stroke='#6B4226', width=4))
    return p


def earth_button():
    a = Armature('animation_di_qiu')
    a.bone('earth', '', [a.part('earth', globe())])
    a.movement('spin', 120, {'earth': keys((0, {'rotation': 0}), (120, {'rotation': 360}))}, loop=True)
    return a


def final_boom():
    a = Armature('animation_boom')
    a.bone('earth', '', [a.part('earth', globe(6))])
    a.bone('blast', '', [a.part('blast', effects.star('#FFD23F', 120, 12))], opacity=0)
    a.movement('boom', 60, {'earth': keys((0, {'scaleX': 1, 'scaleY': 1}), (28, {'scaleX': 1.15, 'scaleY': 1.15}),
                                          (30, {'opacity': 0})),
                            'blast': keys((0, {'opacity': 0}), (30, {'opacity': 255, 'scaleX': 0.3, 'scaleY': 0.3}),
                                          (60, {'opacity': 255, 'scaleX': 1.2, 'scaleY': 1.2}))}, events=[(30, 'boom')])
    a.movement('glow', 60, {'earth': keys((0, {'opacity': 0})),
                            'blast': keys((0, {'opacity': 255, 'scaleX': 1.2, 'scaleY': 1.2, 'rotation': 0}),
                                          (60, {'opacity': 255, 'scaleX': 1.2, 'scaleY': 1.2, 'rotation': 30}))},
               loop=True)
    return a


def earth_stages():
    # Named as the earth dialog asks for it; it stands in the layout's placeholder "earth/ani".
    a = Armature('earth')
    frames = [a.part('stage%d' % i, globe(i)) for i in range(8)]
    a.bone('earth', '', frames)
    for i in range(8):
        a.movement('%02d' % i, 40, {'earth': keys((0, {'displayIndex': i, 'rotation': -4}), (20, {'rotation': 4}),
                                                  (40, {'rotation': 0}))})
    return a


def earth_explode():
    a = effects.bomb_blast()
    a.name = 'explode'
    a.parts = {k.replace('animat_vip_tx', 'explode'): v for k, v in a.parts.items()}
    for bone in a.bones:
        for d in bone.get('displays', []):
            if 'frame' in d:
                d['frame'] = d['frame'].replace('animat_vip_tx', 'explode')
    a.movements[0]['name'] = 'dig'
    return a


def build(b):
    for make in (ground_scene, logo, loading, chest_armature, touch_tip, bomb_reveal, bomb_tip, bomb_ready,
                 earth_button, final_boom, earth_stages, earth_explode):
        make().emit(b)
