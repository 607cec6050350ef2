"""Writes a content JSON file as every generator does: one-space indent, a final newline, folders made."""
import json
import os


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
