"""The app's small files: the first saved data (userData.json), the empty save file the game fills
(QuarrowUserData.json), the app texts shown before the game's own are loaded (uiTrans.json), and
the settings of sharing (share.json) and of the leaderboard server (rankServer.json)."""
from .jsonfile import json_bytes

USER_DATA = {"coin": 0, "stringByTag": {"originName": "Digger"}, "IntByTag": {}, "BoolByTag": {}}
UI_TRANS = {"appName": "Quarrow", "updating": "updating...", "storeLink": "https://quarrow.example/app"}


def user_data_json():
    return json_bytes(USER_DATA)


def saved_user_data_json():
    return json_bytes({})


def ui_trans_json():
    return json_bytes(UI_TRANS)


# The link the share text ends with.
SHARE = {"storeLink": "https://quarrow.example/app"}
# Where the leaderboards are asked, and the 8-character key of the request cipher; the server
# (tools/leaderboard-server) is started with the same key. A local server by default.
RANK_SERVER = {"baseUrl": "http://127.0.0.1:8642", "cipherKey": "Qw7rDg2k"}


def share_json():
    return json_bytes(SHARE)


def rank_server_json():
    return json_bytes(RANK_SERVER)
