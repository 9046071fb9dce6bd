"""Colour arithmetic for the one style: a fill, its darker outline, one highlight and one shadow."""


def parse(colour):
    """'#RRGGBB' or (r, g, b) -> (r, g, b) ints."""
    if isinstance(colour, str):
        text = colour.lstrip('#')
        return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))
    return tuple(int(c) for c in colour[:3])


def hex_of(colour):
    r, g, b = parse(colour)
    return '#%02x%02x%02x' % (r, g, b)


def mix(a, b, t):
    """a towards b by t (0..1)."""
    ca, cb = parse(a), parse(b)
    return hex_of(tuple(round(x + (y - x) * t) for x, y in zip(ca, cb)))


def darker(colour, amount=0.35):
    """The outline and shadow shades: towards a deep version of the same hue, never pure black."""
    r, g, b = parse(colour)
    deep = (r * 0.25, g * 0.22, b * 0.3 + 10)
    return mix(colour, deep, amount)


def lighter(colour, amount=0.35):
    return mix(colour, '#ffffff', amount)


def outline(colour):
    return darker(colour, 0.55)


def shadow(colour):
    return darker(colour, 0.22)


def highlight(colour):
    return lighter(colour, 0.3)
