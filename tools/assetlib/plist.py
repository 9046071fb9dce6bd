"""XML property-list writer (sorted keys, fixed number formatting)."""
from xml.sax.saxutils import escape


def _real(v):
    text = '%.6f' % v
    text = text.rstrip('0').rstrip('.')
    return text if text not in ('', '-0') else '0'


def _value(v, indent):
    pad = '  ' * indent
    if isinstance(v, bool):
        return pad + ('<true/>' if v else '<false/>')
    if isinstance(v, int):
        return pad + '<integer>%d</integer>' % v
    if isinstance(v, float):
        return pad + '<real>%s</real>' % _real(v)
    if isinstance(v, str):
        return pad + '<string>%s</string>' % escape(v)
    if isinstance(v, (list, tuple)):
        inner = ''.join(_value(x, 0) for x in v)
        return pad + '<array>%s</array>' % inner
    if isinstance(v, dict):
        lines = [pad + '<dict>']
        for key in sorted(v):
            lines.append(pad + '  <key>%s</key>' % escape(key))
            lines.append(_value(v[key], indent + 1))
        lines.append(pad + '</dict>')
        return '\n'.join(lines)
    raise TypeError(type(v))


def dumps(value):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n' + _value(value, 0) + '\n</plist>\n')
