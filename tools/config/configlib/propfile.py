"""prop.json: the tool chain, the buffs, debuffs, sayings and debug buffs, and the bomb chain."""
from .design import BOMBS, BUFFS, HOLD_DIG, TOOLS
from .jsonfile import json_bytes

# The "tip" field is the Chinese fallback; the game shows the "tipI18n" template of the language.
TOOL_NAMES_ZH = {"lv1": "铲子", "lv2": "镐子", "lv3": "钻机", "lv5": "风镐"}
BOMB_NAMES = {"lv1": "Firecracker", "lv2": "Rock Popper", "lv3": "Deep Charge", "lv4": "Core Cracker"}
CHARGE_RESET_SECONDS = 8


def _tool(tool_id, t):
    p = {"type": "base", "avatar": tool_id, "unitConsume": t["unitConsume"], "timeConsume": t["timeConsume"],
         "lifeTop": t["lifeTop"], "attack": t["attack"], "trigger": "touch", "outPutInterval": 0.1, "outPutType": "dig",
         "tip": "%s：挖掘力%d，耐久%d" % (TOOL_NAMES_ZH[tool_id], t["attack"], t["lifeTop"]), "tipI18n": "tip_tool",
         "image": "icon_buff_%s.png" % tool_id, "swimInterval": t["swim"], "updateProp": t["next"]}
    if tool_id == HOLD_DIG["tool"]:
        # A finger held down strokes on its own; such strokes charge no tool, so tapping still pays.
        p.update({"trigger": "touch hold", "outPutInterval": HOLD_DIG["interval"]})
    if t["next"]:
        p.update({"updateLife": t["updateLife"], "updateConsume": t["updateConsume"], "resetTimeLimit": CHARGE_RESET_SECONDS})
    p["pushProp"] = ""
    return p


def _buff(buff_id, b):
    wisdom = "wisdom" in buff_id
    auto = b["kind"] == "auto"
    if wisdom:
        tip, key = "智慧加身：力量×%d，持续%d秒" % (b["attack"], b["seconds"]), "tip_wisdom"
    elif "debuff" in buff_id:
        tip, key = "小麻烦：挖得慢一点，持续%d秒" % b["seconds"], "tip_debuff"
    elif auto:
        tip, key = "自动挖掘×%d，持续%d秒" % (b["attack"], b["seconds"]), "tip_auto"
    else:
        tip, key = "力量×%d，持续%d秒" % (b["attack"], b["seconds"]), "tip_power"
    return {"type": "buff", "avatar": "buff", "unitConsume": 0, "timeConsume": 1, "lifeTop": b["seconds"],
            "attack": b["attack"], "trigger": "auto" if auto else "", "outPutInterval": b.get("interval", 0),
            "outPutType": "touch" if auto else "", "tip": tip, "tipI18n": key,
            "image": "icon_buff_wisdom.png" if wisdom else "icon_buff_%s.png" % buff_id, "swimInterval": 1,
            "updateProp": "", "pushProp": ""}


def _bombs():
    bombs = {}
    for i, (bomb_id, depth, cool, uses) in enumerate(BOMBS):
        nxt = BOMBS[i + 1][0] if i + 1 < len(BOMBS) else ""
        bombs[bomb_id] = {"name": BOMB_NAMES[bomb_id], "depth": depth, "image": "bomb_%s.png" % bomb_id,
                          "updateNum": uses, "updateBomb": nxt, "coolTime": cool}
    return bombs


def prop_json():
    props = {tool_id: _tool(tool_id, t) for tool_id, t in TOOLS.items()}
    props.update({buff_id: _buff(buff_id, b) for buff_id, b in BUFFS.items()})
    return json_bytes({"props": props, "bombs": _bombs()})
