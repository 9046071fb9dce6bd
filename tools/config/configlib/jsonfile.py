"""The one way every configuration file is written: two-space indent, UTF-8 text as is, a final newline."""
import json


def json_bytes(obj):
    return (json.dumps(obj, indent=2, ensure_ascii=False) + "\n").encode("utf-8")
