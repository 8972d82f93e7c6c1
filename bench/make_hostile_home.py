#!/usr/bin/env python3
"""Writes a home folder whose Chrome profiles hold files made to fill the reader's memory.

Every profile gets the same hostile file of the chosen kind, and nothing else, so that a read of the home
shows what that file costs once per profile:

  history    "History" whose urls table is a view of ROWS rows with titles of SIZE bytes (a few KB on disk)
  bookmarks  "Bookmarks" of ROWS bookmarks with titles of SIZE bytes (valid JSON)
  favicons   "Favicons" whose tables are views: ROWS icons of SIZE bytes, each mapped to a site of its own

Usage: make_hostile_home.py TARGET_FOLDER KIND ROWS SIZE [--profiles N]
The target folder must not exist yet or must be empty.
"""

import argparse
import json
import os
import sqlite3
import sys

CHROMIUM_TIME = 13300000000000000  # microseconds since 1601: mid 2022

ROWS_VIEW = "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < {rows}) "


def write_history(folder, rows, size):
    db = sqlite3.connect(os.path.join(folder, "History"))
    db.execute(
        "CREATE VIEW urls AS " + ROWS_VIEW.format(rows=rows) +
        "SELECT i AS id, 'https://site' || i || '.example/' AS url, "
        "replace(hex(zeroblob({size} / 2)), '0', 'x') AS title, "
        "{time} + i AS last_visit_time, 1 AS visit_count, 0 AS hidden FROM r".format(size=size, time=CHROMIUM_TIME))
    db.commit()
    db.close()


def write_bookmarks(folder, rows, size):
    # Written piece by piece: the file can be far larger than this script should hold.
    title = "x" * size
    with open(os.path.join(folder, "Bookmarks"), "w", encoding="utf-8") as out:
        out.write('{"roots": {"bookmark_bar": {"id": "1", "name": "Bar", "type": "folder", "children": [')
        for i in range(rows):
            if i:
                out.write(",")
            out.write(json.dumps({"id": str(i + 10), "name": title, "type": "url",
                                  "url": "https://site%d.example/" % i, "date_added": str(CHROMIUM_TIME)}))
        out.write("]}, \"other\": {\"id\": \"2\", \"name\": \"Other\", \"type\": \"folder\", \"children\": []}}}")


def write_favicons(folder, rows, size):
    db = sqlite3.connect(os.path.join(folder, "Favicons"))
    view = ROWS_VIEW.format(rows=rows)
    db.executescript(
        "CREATE VIEW favicon_bitmaps AS " + view +
        "SELECT i AS icon_id, zeroblob({size}) AS image_data, 32 AS width FROM r;\n".format(size=size) +
        "CREATE VIEW icon_mapping AS " + view +
        "SELECT 'https://site' || i || '.example/' AS page_url, i AS icon_id FROM r;")
    db.commit()
    db.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("target")
    parser.add_argument("kind", choices=["history", "bookmarks", "favicons"])
    parser.add_argument("rows", type=int)
    parser.add_argument("size", type=int)
    parser.add_argument("--profiles", type=int, default=1)
    args = parser.parse_args()

    if os.path.exists(args.target) and os.listdir(args.target):
        sys.exit("target folder is not empty: " + args.target)
    chrome = os.path.join(args.target, ".config", "google-chrome")
    names = ["Default"] + ["Profile %d" % i for i in range(1, args.profiles)]
    writer = {"history": write_history, "bookmarks": write_bookmarks, "favicons": write_favicons}[args.kind]
    for name in names:
        folder = os.path.join(chrome, name)
        os.makedirs(folder)
        writer(folder, args.rows, args.size)
    with open(os.path.join(chrome, "Local State"), "w", encoding="utf-8") as out:
        json.dump({"profile": {"info_cache": {name: {"name": name} for name in names}}}, out)


if __name__ == "__main__":
    main()
