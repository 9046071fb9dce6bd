"""All configuration files by name, and writing them into a folder."""
import os

from . import appfiles, competitors, fontstyles, mapfile, playernames, propfile, textfile
from .layout import build_layout


def outputs():
    """{file name: bytes} of every file the generator makes."""
    items, _ = build_layout()
    return {
        "map.json": mapfile.map_json(items),
        "prop.json": propfile.prop_json(),
        "i18n.json": textfile.i18n_json(),
        "overStepAI.json": competitors.over_step_ai_json(),
        "playerNames.json": playernames.player_names_json(),
        "fontStyle.json": fontstyles.font_style_json(),
        "userData.json": appfiles.user_data_json(),
        "QuarrowUserData.json": appfiles.saved_user_data_json(),
        "uiTrans.json": appfiles.ui_trans_json(),
        "share.json": appfiles.share_json(),
        "rankServer.json": appfiles.rank_server_json(),
    }


def write(out_dir, files):
    """Writes the files into out_dir, leaving alone the ones already the same (and any other file)."""
    os.makedirs(out_dir, exist_ok=True)
    changed = []
    for name in sorted(files):
        path = os.path.join(out_dir, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                if f.read() == files[name]:
                    continue
        with open(path, "wb") as f:
            f.write(files[name])
        changed.append(name)
    return changed
