"""Particle systems (our property-list format) and their particle pictures."""
from assetlib import plist
from assetlib import svg
from assetlib.svg import Picture


def dot(fill, r=16, ring=False):
    pic = Picture(2 * r + 4, 2 * r + 4)
    if ring:
        pic.add(svg.circle(r + 2, r + 2, r - 2, 'none', stroke=fill, width=3))
        pic.add(svg.circle(r * 0.7, r * 0.7, r * 0.25, '#ffffff'))
    else:
        g = pic.radial_gradient([(0, fill, 1), (0.6, fill, 0.6), (1, fill, 0)])
        pic.add(svg.circle(r + 2, r + 2, r, g))
    return pic


def chunk(fill):
    pic = Picture(20, 20)
    pic.add(svg.toon_poly(pic, [(3, 8), (9, 2), (17, 6), (16, 15), (7, 17)], fill, smooth=False, hl=False))
    return pic


C = lambda *v: [float(x) for x in v]  # noqa: E731

SYSTEMS = {
    'inWater.plist': dict(totalParticles=40, duration=0.3, emissionRate=130.0, life=0.9, lifeVariance=0.3,
                          angle=90.0, angleVariance=40.0, speed=160.0, speedVariance=50.0, gravity=C(0, -300),
                          sourcePositionVariance=C(30, 4), startSize=18.0, startSizeVariance=8.0, endSize=8.0,
                          startColor=C(0.84, 0.95, 1, 1), endColor=C(0.84, 0.95, 1, 0), texture='p_bubble.png'),
    'bubble.plist': dict(totalParticles=12, duration=1.2, emissionRate=10.0, life=2.5, lifeVariance=0.8,
                         angle=90.0, angleVariance=12.0, speed=60.0, speedVariance=20.0, gravity=C(0, 20),
                         sourcePositionVariance=C(20, 10), startSize=14.0, startSizeVariance=8.0, endSize=20.0,
                         startColor=C(1, 1, 1, 0.9), endColor=C(1, 1, 1, 0), texture='p_bubble.png'),
    'touch_2.plist': dict(totalParticles=16, duration=0.1, emissionRate=160.0, life=0.6, lifeVariance=0.2,
                          angle=90.0, angleVariance=180.0, speed=90.0, speedVariance=30.0,
                          startSize=16.0, startSizeVariance=6.0, endSize=4.0,
                          startColor=C(0.84, 0.95, 1, 1), endColor=C(0.25, 0.65, 0.84, 0), texture='p_bubble.png'),
    'rock_break.plist': dict(totalParticles=40, duration=0.15, emissionRate=260.0, life=1.0, lifeVariance=0.3,
                             angle=90.0, angleVariance=80.0, speed=280.0, speedVariance=90.0, gravity=C(0, -700),
                             sourcePositionVariance=C(60, 30), startSize=22.0, startSizeVariance=10.0, endSize=12.0,
                             startSpin=0.0, endSpin=360.0, endSpinVariance=180.0,
                             startColor=C(1, 1, 1, 1), endColor=C(1, 1, 1, 0.2), texture='p_chunk.png'),
    'psi_ji_guang.plist': dict(totalParticles=6, duration=-1.0, life=4.0, lifeVariance=1.0, angle=90.0,
                               angleVariance=6.0, speed=30.0, speedVariance=10.0, sourcePositionVariance=C(90, 20),
                               startSize=120.0, startSizeVariance=40.0, endSize=180.0,
                               startColor=C(1, 0.9, 0.6, 0.18), endColor=C(1, 0.8, 0.4, 0), additive=True,
                               texture='p_glow.png'),
    'psi_light_point.plist': dict(totalParticles=24, duration=-1.0, life=3.0, lifeVariance=1.0, angle=90.0,
                                  angleVariance=30.0, speed=25.0, speedVariance=10.0,
                                  sourcePositionVariance=C(110, 60), startSize=8.0, startSizeVariance=4.0,
                                  endSize=2.0, startColor=C(1, 0.95, 0.7, 0.9), endColor=C(1, 0.85, 0.4, 0),
                                  additive=True, texture='p_glow.png'),
}


def build(b):
    b.picture('images', 'p_bubble.png', dot('#D7F2FF', 16, ring=True))
    b.picture('images', 'p_glow.png', dot('#FFF3C8', 32))
    b.picture('images', 'p_chunk.png', chunk('#A89A88'))
    for name, values in sorted(SYSTEMS.items()):
        b.file('images/' + name, plist.dumps(values))
