"""Builds our skeletal-animation JSON (.ExportJson) and the sheet of its parts."""
import json

from .svg import Picture


class Armature:
    def __init__(self, name, frame_rate=60, use_images=False):
        self.name = name
        self.frame_rate = frame_rate
        self.use_images = use_images  # displays are picture files (no sheet): for what shows at once
        self.bones = []
        self.parts = {}               # frame name -> Picture
        self.movements = []

    def part(self, key, picture):
        """Registers a part picture; returns its frame (or file) name."""
        name = '%s_%s.png' % (self.name, key)
        if name not in self.parts:
            self.parts[name] = picture
        return name

    def bone(self, name, parent='', displays=(), **pose):
        bone = {'name': name}
        if parent:
            bone['parent'] = parent
        for key in ('x', 'y', 'z', 'rotation', 'scaleX', 'scaleY', 'opacity', 'displayIndex'):
            if key in pose:
                bone[key] = _num(pose[key])
        shown = []
        for d in displays:
            if isinstance(d, dict):
                entry = {('image' if self.use_images else 'frame'): d['name']}
                for key in ('x', 'y', 'rotation', 'scaleX', 'scaleY'):
                    if key in d:
                        entry[key] = _num(d[key])
                shown.append(entry)
            elif d is None:
                shown.append({})
            else:
                shown.append({('image' if self.use_images else 'frame'): d})
        if shown:
            bone['displays'] = shown
        self.bones.append(bone)
        return name

    def movement(self, name, duration, bones, loop=False, events=(), blend=None):
        entry = {'name': name, 'duration': duration, 'loop': loop}
        if blend is not None:
            entry['blend'] = blend
        entry['bones'] = {b: [{k: _num(v) if not isinstance(v, str) else v for k, v in kf.items()} for kf in keys]
                          for b, keys in bones.items()}
        if events:
            entry['events'] = [{'frame': f, 'name': n} for f, n in events]
        self.movements.append(entry)

    def sheet_name(self):
        return '%s0.plist' % self.name

    def to_json(self):
        doc = {'frameRate': self.frame_rate, 'sheets': [] if self.use_images else [self.sheet_name()],
               'armatures': [{'name': self.name, 'bones': self.bones, 'movements': self.movements}]}
        return json.dumps(doc, indent=1) + '\n'

    def emit(self, b, folder='animation'):
        b.file('%s/%s.ExportJson' % (folder, self.name), self.to_json())
        b.armatures.append((self.name, [] if self.use_images else [self.sheet_name()]))
        if self.use_images:
            for name, pic in self.parts.items():
                b.picture(folder, name, pic)
        else:
            b.sheet(folder, self.sheet_name(), self.parts)


def _num(v):
    if isinstance(v, bool):
        return v
    if isinstance(v, float):
        r = round(v, 3)
        return int(r) if r == int(r) else r
    if isinstance(v, list):
        return [_num(x) for x in v]
    return v


def keys(*frames):
    """keys((0, dict), (10, dict)...) -> keyframe list."""
    return [dict({'frame': f}, **kf) for f, kf in frames]
