"""What the configuration takes from the art sources (art/kinds.py): frame names, the size of a ground
picture, the heap and rock colours, and which decoration pictures each ground kind's sheet holds.
Read from the art's own table, so a renamed frame or a new palette reaches map.json on the next
generation instead of drifting apart."""
import importlib.util
import os

_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
_KINDS_FILE = os.path.join(_ROOT, "art", "kinds.py")


def _load_kinds():
    # By file, not as the package "art": only this table is wanted, not the drawing modules around it.
    found = importlib.util.spec_from_file_location("quarrow_art_kinds", _KINDS_FILE)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


_kinds = _load_kinds()

GROUND_PICTURE_HEIGHT = _kinds.WALL_H
KIND_NAMES = [k[0] for k in _kinds.KINDS]
_BY_NAME = {k[0]: k for k in _kinds.KINDS}


def _rgb_text(hex_colour):
    """"#8B5A2B" -> "139,90,43", the colour text the game's colour reader takes."""
    return ",".join(str(int(hex_colour[i:i + 2], 16)) for i in (1, 3, 5))


def face_frame(kind):
    """The one face picture of a kind: left wall, right wall (an alias) and the two halves of the cover."""
    return _kinds.wall_frames(kind)[0]


def right_frame(kind):
    return _kinds.wall_frames(kind)[1]


def hole_frame(kind):
    return _kinds.hole_frame(kind)


def edge_frame(kind):
    return _kinds.edge_frame(kind)


def colours(kind):
    """(heap colour, heap dark colour, rock tint) of a kind as colour texts."""
    heap, dark, rock = _BY_NAME[kind][5:8]
    return _rgb_text(heap), _rgb_text(dark), _rgb_text(rock)


def decorations(kind):
    """The decoration frames of the sheet that holds the kind's ground, in the art's order."""
    sheet = _BY_NAME[kind][1]
    return [frame for frame, s in _kinds.DECORATIONS.items() if s == sheet]
