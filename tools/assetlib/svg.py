"""Small SVG writer: a picture is a list of elements in a fixed-size canvas, y down, units =
design units = pixels of the built PNG."""
import math

from . import colour as col

OUTLINE = 3  # the style's outline width in design units
SHADOW_MAX = 8  # widest shadow band along the lower right, in design units


def fmt(v):
    if isinstance(v, float):
        text = ('%.2f' % v).rstrip('0').rstrip('.')
        return text if text not in ('-0', '') else '0'
    return str(v)


def attrs(**kw):
    parts = []
    for key, value in kw.items():
        if value is None:
            continue
        parts.append('%s="%s"' % (key.rstrip('_').replace('_', '-'), fmt(value)))
    return ' '.join(parts)


class Picture:
    """An SVG document under construction."""

    def __init__(self, width, height):
        self.width = int(width)
        self.height = int(height)
        self.defs = []
        self.items = []
        self._ids = 0

    def new_id(self, prefix='d'):
        self._ids += 1
        return '%s%d' % (prefix, self._ids)

    def add(self, element):
        self.items.append(element)
        return self

    def text(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                % (self.width, self.height, self.width, self.height))
        defs = '<defs>%s</defs>' % ''.join(self.defs) if self.defs else ''
        return head + defs + ''.join(self.items) + '</svg>'

    # Gradients are for the hole light and the sky only.
    def radial_gradient(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, stretch_y=None):
        """stretch_y makes the circle an ellipse that many times taller (about the centre)."""
        gid = self.new_id('g')
        body = ''.join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(o), col.hex_of(c), fmt(a))
                       for o, c, a in stops)
        transform = ''
        if stretch_y is not None:
            transform = ' gradientTransform="translate(%s %s) scale(1 %s) translate(%s %s)"' % (
                fmt(cx), fmt(cy), fmt(stretch_y), fmt(-cx), fmt(-cy))
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s"%s>%s</radialGradient>'
                         % (gid, fmt(cx), fmt(cy), fmt(r), fmt(cx if fx is None else fx),
                            fmt(cy if fy is None else fy), transform, body))
        return 'url(#%s)' % gid

    def linear_gradient(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.new_id('g')
        body = ''.join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(o), col.hex_of(c), fmt(a))
                       for o, c, a in stops)
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, fmt(x1), fmt(y1), fmt(x2), fmt(y2), body))
        return 'url(#%s)' % gid

    def clip(self, element):
        cid = self.new_id('c')
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, element))
        return 'url(#%s)' % cid


def group(items, transform=None, opacity=None, clip=None):
    return '<g %s>%s</g>' % (attrs(transform=transform, opacity=opacity, clip_path=clip), ''.join(items))


def path(d, fill='none', stroke=None, width=OUTLINE, opacity=None, join='round', cap='round', extra=''):
    return '<path %s %s/>' % (attrs(d=d, fill=col.hex_of(fill) if fill not in ('none',) and not str(fill).startswith('url') else fill,
                                    stroke=col.hex_of(stroke) if stroke else None,
                                    stroke_width=width if stroke else None,
                                    stroke_linejoin=join if stroke else None,
                                    stroke_linecap=cap if stroke else None,
                                    opacity=opacity), extra)


def rect(x, y, w, h, fill, stroke=None, width=OUTLINE, rx=0, opacity=None):
    return '<rect %s/>' % attrs(x=x, y=y, width=w, height=h, rx=rx or None,
                                 fill=fill if str(fill).startswith('url') or fill == 'none' else col.hex_of(fill),
                                 stroke=col.hex_of(stroke) if stroke else None,
                                 stroke_width=width if stroke else None, opacity=opacity)


def circle(cx, cy, r, fill, stroke=None, width=OUTLINE, opacity=None):
    return '<circle %s/>' % attrs(cx=cx, cy=cy, r=r,
                                   fill=fill if str(fill).startswith('url') or fill == 'none' else col.hex_of(fill),
                                   stroke=col.hex_of(stroke) if stroke else None,
                                   stroke_width=width if stroke else None, opacity=opacity)


def ellipse(cx, cy, rx, ry, fill, stroke=None, width=OUTLINE, opacity=None, transform=None):
    return '<ellipse %s/>' % attrs(cx=cx, cy=cy, rx=rx, ry=ry,
                                    fill=fill if str(fill).startswith('url') or fill == 'none' else col.hex_of(fill),
                                    stroke=col.hex_of(stroke) if stroke else None,
                                    stroke_width=width if stroke else None, opacity=opacity,
                                    transform=transform)


def poly_d(points, closed=True):
    d = 'M' + ' L'.join('%s %s' % (fmt(float(x)), fmt(float(y))) for x, y in points)
    return d + (' Z' if closed else '')


def smooth_d(points, closed=True, tension=0.5):
    """A rounded closed curve through points (Catmull-Rom turned into cubic Beziers)."""
    n = len(points)
    if n < 3:
        return poly_d(points, closed)
    pts = [(float(x), float(y)) for x, y in points]
    d = 'M%s %s' % (fmt(pts[0][0]), fmt(pts[0][1]))
    count = n if closed else n - 1
    for i in range(count):
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        d += ' C%s %s %s %s %s %s' % tuple(fmt(v) for v in (c1[0], c1[1], c2[0], c2[1], p2[0], p2[1]))
    return d + (' Z' if closed else '')


def blob_points(rng, cx, cy, rx, ry, count=7, wobble=0.18, rotation=0.0):
    """Points of an irregular pebble shape."""
    pts = []
    for i in range(count):
        a = rotation + 2 * math.pi * i / count
        k = 1 + rng.uniform(-wobble, wobble)
        pts.append((cx + math.cos(a) * rx * k, cy + math.sin(a) * ry * k))
    return pts


def toon(d, fill, pic, bbox, outline=None, hl=True, sh=True, sh_shift=(-0.1, -0.12), hl_pos=(0.32, 0.3),
         hl_size=(0.2, 0.12), width=OUTLINE):
    """A filled shape in the style: a shadow tone along the lower right, one highlight at the upper
    left, and an outline in a darker shade of the fill. bbox (x, y, w, h) sizes the tones."""
    line = outline or col.outline(fill)
    x, y, w, h = bbox
    if not (hl or sh):
        return path(d, fill) + path(d, 'none', stroke=line, width=width)
    cid = pic.clip(path(d, '#ffffff'))
    inner = []
    if sh:
        # The band is a few units wide whatever the size: on a large panel a share of the size
        # makes a heavy dark slab.
        dx = max(w * sh_shift[0], -SHADOW_MAX) if sh_shift[0] < 0 else min(w * sh_shift[0], SHADOW_MAX)
        dy = max(h * sh_shift[1], -SHADOW_MAX) if sh_shift[1] < 0 else min(h * sh_shift[1], SHADOW_MAX)
        inner.append(path(d, col.shadow(fill)))
        inner.append('<g transform="translate(%s %s)">%s</g>' % (fmt(float(dx)), fmt(float(dy)), path(d, fill)))
    else:
        inner.append(path(d, fill))
    if hl:
        cx, cy = x + w * hl_pos[0], y + h * hl_pos[1]
        inner.append(ellipse(cx, cy, max(w * hl_size[0], 2), max(h * hl_size[1], 1.5), col.highlight(fill),
                             transform='rotate(-25 %s %s)' % (fmt(cx), fmt(cy))))
    return group(inner, clip=cid) + path(d, 'none', stroke=line, width=width)


def toon_circle(pic, cx, cy, r, fill, **kw):
    d = 'M%s %s a%s %s 0 1 0 %s 0 a%s %s 0 1 0 %s 0 Z' % (fmt(cx - r), fmt(cy), fmt(r), fmt(r), fmt(2 * r),
                                                      fmt(r), fmt(r), fmt(-2 * r))
    return toon(d, fill, pic, (cx - r, cy - r, 2 * r, 2 * r), **kw)


def toon_ellipse(pic, cx, cy, rx, ry, fill, **kw):
    d = 'M%s %s a%s %s 0 1 0 %s 0 a%s %s 0 1 0 %s 0 Z' % (fmt(cx - rx), fmt(cy), fmt(rx), fmt(ry), fmt(2 * rx),
                                                      fmt(rx), fmt(ry), fmt(-2 * rx))
    return toon(d, fill, pic, (cx - rx, cy - ry, 2 * rx, 2 * ry), **kw)


def round_rect_d(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return ('M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s Z'
            % tuple(fmt(float(v)) for v in (x + r, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r, x + w - r, y + h,
                                             x + r, r, r, x, y + h - r, y + r, r, r, x + r, y)))


def toon_rect(pic, x, y, w, h, r, fill, **kw):
    return toon(round_rect_d(x, y, w, h, r), fill, pic, (x, y, w, h), **kw)


def points_bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys))


def toon_poly(pic, points, fill, smooth=True, **kw):
    d = smooth_d(points) if smooth else poly_d(points)
    return toon(d, fill, pic, points_bbox(points), **kw)


def embed(pic, other, transform):
    """Another picture drawn inside pic under an SVG transform; its gradient and clip ids are renamed
    so that they cannot clash with pic's."""
    import re
    prefix = pic.new_id('e') + '_'
    body = ''.join(other.defs), ''.join(other.items)
    ids = set(re.findall(r'id="([^"]+)"', body[0]))

    def rename(text):
        for i in sorted(ids, key=len, reverse=True):
            text = text.replace('id="%s"' % i, 'id="%s%s"' % (prefix, i)).replace('url(#%s)' % i, 'url(#%s%s)' % (prefix, i))
        return text
    pic.defs.append(rename(body[0]))
    return group([rename(body[1])], transform=transform)
