"""Stroke effects and bursts: small armatures of flying pieces that play once.
"animat_lv1_tx" dirt clods (shovel), "animat_lv2_tx" chips and sparks (pickaxe), "animat_lv3_tx"
drill dust ("1" at the digger, "2" debris in the map), "animat_lv5_tx_02" the jackhammer's
impact star ("1"), "animat_ying_wu_bao_zha_tx" a rock bursting, "animat_vip_tx" a bomb's blast."""
import math
import random

from assetlib import svg
from assetlib.armature import Armature, keys
from assetlib.svg import Picture


def clod(fill, r=9, seed='c'):
    rng = random.Random(seed)
    pic = Picture(2 * r + 8, 2 * r + 8)
    pic.add(svg.toon_poly(pic, svg.blob_points(rng, r + 4, r + 4, r, r * 0.8, 6, 0.2), fill))
    return pic


def spark(fill='#FFD23F', r=12):
    pic = Picture(2 * r + 6, 2 * r + 6)
    c = r + 3
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.35
        a = i * math.pi / 4
        pts.append((c + math.cos(a) * rr, c + math.sin(a) * rr))
    pic.add(svg.toon_poly(pic, pts, fill, smooth=False, hl=False))
    return pic


def puff(fill='#E8DCC8', r=18):
    pic = Picture(2 * r + 8, 2 * r + 8)
    c = r + 4
    pic.add(svg.toon_circle(pic, c, c, r, fill, sh_shift=(-0.1, -0.14)))
    return pic


def star(fill='#FFF3B0', r=40, points=8):
    pic = Picture(2 * r + 8, 2 * r + 8)
    c = r + 4
    pts = []
    for i in range(points * 2):
        rr = r if i % 2 == 0 else r * 0.45
        a = i * math.pi / points - math.pi / 2
        pts.append((c + math.cos(a) * rr, c + math.sin(a) * rr))
    pic.add(svg.toon_poly(pic, pts, fill, smooth=False))
    return pic


def flying(a, bone_prefix, frame, count, seed, duration, spread=(20, 160), distance=(50, 90), up=20, fall=40,
           start_scale=0.6, end_scale=0.9, spin=180, delay=0, movement_bones=None):
    """count bones showing frame, flying out of (0, 0) along angles in spread (degrees, 0 = right,
    counter-clockwise), then fading. Adds the bones' tracks to movement_bones."""
    rng = random.Random(seed)
    for i in range(count):
        name = '%s%d' % (bone_prefix, i)
        a.bone(name, '', [frame], opacity=0)
        ang = math.radians(rng.uniform(*spread))
        d = rng.uniform(*distance)
        x, y = math.cos(ang) * d, math.sin(ang) * d
        mid = duration // 2
        t0 = delay + rng.randint(0, 2)
        movement_bones[name] = keys(
            (0, {'opacity': 0, 'x': 0, 'y': 0, 'scaleX': start_scale, 'scaleY': start_scale, 'tween': 'hold'}),
            (t0, {'opacity': 255, 'tween': 'quadOut'}),
            (t0 + mid, {'x': x * 0.8, 'y': y * 0.8 + up, 'rotation': spin * rng.uniform(-1, 1) * 0.5,
                        'scaleX': end_scale, 'scaleY': end_scale, 'tween': 'quadIn'}),
            (t0 + duration, {'x': x, 'y': y - fall, 'rotation': spin * rng.uniform(-1, 1), 'opacity': 0}))


def stroke_lv1():
    a = Armature('animat_lv1_tx')
    tracks = {}
    frames = [a.part('clod%d' % i, clod(c, 8 + i * 2, 'lv1-%d' % i)) for i, c in enumerate(['#8B5A2B', '#B5653B', '#C68A4C'])]
    for i, f in enumerate(frames):
        flying(a, 'c%d_' % i, f, 3, 'lv1b%d' % i, 22, spread=(30, 150), distance=(40, 80), movement_bones=tracks)
    a.movement('play', 26, tracks)
    return a


def stroke_lv2():
    a = Armature('animat_lv2_tx')
    tracks = {}
    chip = a.part('chip', clod('#9A9AA4', 7, 'lv2-chip'))
    sp = a.part('spark', spark())
    flying(a, 'chip', chip, 5, 'lv2a', 20, spread=(20, 160), distance=(50, 100), movement_bones=tracks)
    flying(a, 'spark', sp, 4, 'lv2b', 12, spread=(40, 140), distance=(30, 60), up=10, fall=0, start_scale=0.4,
           end_scale=1.1, movement_bones=tracks)
    a.movement('play', 24, tracks)
    return a


def stroke_lv3():
    a = Armature('animat_lv3_tx')
    dust = a.part('dust', puff('#E8DCC8', 16))
    bit = a.part('bit', clod('#8B5A2B', 6, 'lv3-bit'))
    one, two = {}, {}
    flying(a, 'dust', dust, 5, 'lv3a', 26, spread=(10, 170), distance=(30, 70), up=10, fall=-10, start_scale=0.3,
           end_scale=1.3, spin=60, movement_bones=one)
    flying(a, 'bit', bit, 6, 'lv3b', 30, spread=(200, 340), distance=(30, 80), up=0, fall=60, movement_bones=two)
    for name in list(one):
        two.setdefault(name, keys((0, {'opacity': 0})))
    for name in list(two):
        one.setdefault(name, keys((0, {'opacity': 0})))
    a.movement('1', 30, one)
    a.movement('2', 34, two)
    return a


def stroke_lv5():
    a = Armature('animat_lv5_tx_02')
    big = a.part('star', star('#FFF3B0', 44))
    a.bone('star', '', [big], opacity=0)
    tracks = {'star': keys((0, {'opacity': 255, 'scaleX': 0.2, 'scaleY': 0.2, 'tween': 'backOut'}),
                           (6, {'scaleX': 1.0, 'scaleY': 1.0, 'rotation': 10}),
                           (16, {'opacity': 0, 'scaleX': 1.2, 'scaleY': 1.2, 'rotation': 20}))}
    chip = a.part('chip', clod('#8C8C96', 7, 'lv5-chip'))
    flying(a, 'chip', chip, 5, 'lv5a', 18, spread=(20, 160), distance=(60, 110), movement_bones=tracks)
    a.movement('1', 22, tracks)
    return a


def rock_burst():
    a = Armature('animat_ying_wu_bao_zha_tx')
    tracks = {}
    big = a.part('flash', star('#FFFFFF', 70, 10))
    a.bone('flash', '', [big], opacity=0)
    tracks['flash'] = keys((0, {'opacity': 230, 'scaleX': 0.3, 'scaleY': 0.3, 'tween': 'quadOut'}),
                           (8, {'opacity': 160, 'scaleX': 1.3, 'scaleY': 1.3}), (18, {'opacity': 0, 'scaleX': 1.6, 'scaleY': 1.6}))
    for i, c in enumerate(['#A89A88', '#8C8C96', '#6A6A74']):
        f = a.part('chunk%d' % i, clod(c, 14 + 3 * i, 'rb%d' % i))
        flying(a, 'k%d_' % i, f, 4, 'rbk%d' % i, 34, spread=(0, 360), distance=(90, 170), up=20, fall=70,
               movement_bones=tracks)
    d = a.part('dust', puff('#D9D2C0', 22))
    flying(a, 'dust', d, 5, 'rbd', 36, spread=(0, 360), distance=(40, 90), up=0, fall=-20, start_scale=0.4,
           end_scale=1.6, spin=40, movement_bones=tracks)
    a.movement('play', 40, tracks)
    return a


def bomb_blast():
    a = Armature('animat_vip_tx')
    tracks = {}
    ring = Picture(220, 220)
    ring.add(svg.circle(110, 110, 96, 'none', stroke='#FFB238', width=14))
    ring.add(svg.circle(110, 110, 96, 'none', stroke='#FFF3B0', width=5))
    a.bone('ring', '', [a.part('ring', ring)], opacity=0)
    tracks['ring'] = keys((0, {'opacity': 255, 'scaleX': 0.2, 'scaleY': 0.2, 'tween': 'quadOut'}),
                          (20, {'opacity': 0, 'scaleX': 2.0, 'scaleY': 2.0}))
    a.bone('core', '', [a.part('core', star('#FFD23F', 80, 12))], opacity=0)
    tracks['core'] = keys((0, {'opacity': 255, 'scaleX': 0.3, 'scaleY': 0.3, 'tween': 'backOut'}),
                          (8, {'scaleX': 1.2, 'scaleY': 1.2}), (26, {'opacity': 0, 'scaleX': 1.5, 'scaleY': 1.5}))
    for i, c in enumerate(['#E4572E', '#FFB238', '#6A6A74']):
        f = a.part('smoke%d' % i, puff(c, 20 + 4 * i))
        flying(a, 's%d_' % i, f, 4, 'bb%d' % i, 36, spread=(0, 360), distance=(80, 160), up=10, fall=-10,
               start_scale=0.5, end_scale=1.4, spin=60, movement_bones=tracks)
    a.movement('play', 44, tracks)
    return a


def build(b):
    for make in (stroke_lv1, stroke_lv2, stroke_lv3, stroke_lv5, rock_burst, bomb_blast):
        make().emit(b)


def flying_out(a, bone_prefix, frame, count, seed, duration, start_radius, distance, spread=(0, 360), fall=0,
               start_scale=1.0, end_scale=0.7, spin=240, delay=0, movement_bones=None):
    """count bones showing frame, each leaving a circle of start_radius about (0, 0) at its own
    angle (spread evenly over spread, in degrees, with a little jitter), flying outwards by about
    distance and falling by fall, turning and fading. Adds the bones' tracks to movement_bones."""
    rng = random.Random(seed)
    lo, hi = spread
    for i in range(count):
        name = '%s%d' % (bone_prefix, i)
        a.bone(name, '', [frame], opacity=0)
        ang = math.radians(lo + (hi - lo) * (i + rng.uniform(0.2, 0.8)) / count)
        cx, cy = math.cos(ang), math.sin(ang)
        d = distance * rng.uniform(0.75, 1.15)
        x0, y0 = cx * start_radius, cy * start_radius
        t0 = delay + rng.randint(0, 2)
        turn = spin * rng.uniform(0.5, 1) * rng.choice((-1, 1))
        movement_bones[name] = keys(
            (0, {'opacity': 0, 'x': x0, 'y': y0, 'scaleX': start_scale, 'scaleY': start_scale, 'rotation': 0,
                 'tween': 'hold'}),
            (t0, {'opacity': 255, 'tween': 'quadOut'}),
            (t0 + round(duration * 0.6), {'x': x0 + cx * d * 0.8, 'y': y0 + cy * d * 0.8, 'rotation': turn * 0.6,
                                   'opacity': 255, 'tween': 'quadIn'}),
            (t0 + duration, {'x': x0 + cx * d, 'y': y0 + cy * d - fall, 'rotation': turn, 'scaleX': end_scale,
                             'scaleY': end_scale, 'opacity': 0}))
