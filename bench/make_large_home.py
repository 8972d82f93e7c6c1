#!/usr/bin/env python3
"""Writes a large, made-up home folder for timing the command-line modes and measuring a load's memory.

By default three Chrome profiles and one Edge profile, each with a "History" of 100,000 URLs, a "Bookmarks"
file of 5,000 bookmarks and a "Favicons" database; a "Local State" per browser naming its profiles; Safari
with a History.db of 100,000 items and 300,000 visits, a Bookmarks.plist, a SafariTabs.db without extra
profiles and a favicon cache. Everything comes from one fixed seed, so two runs write the same data.

A Bookmarks file has the shape Chrome writes, since its size and the reader's work follow from it: keys
sorted, three blanks a level, folders of about 50 links nested a few deep, every node with its id, guid,
dates and meta_info, titles of 40 to 90 characters and addresses of 60 to 140.

Usage: make_large_home.py TARGET_FOLDER [--chrome-profiles N] [--edge-profiles N] [--bookmarks N[,N...]]
           [--urls N] [--icons N] [--safari-items N] [--safari-visits N] [--safari-bookmarks N] [--no-safari]
The target folder must not exist yet or must be empty.
"""

import argparse
import json
import os
import plistlib
import random
import sqlite3
import sys
import uuid
from datetime import datetime, timezone

SEED = 20240611

# Chromium counts microseconds since 1601-01-01; Safari counts seconds since 2001-01-01.
CHROMIUM_EPOCH_OFFSET_S = 11644473600
SAFARI_EPOCH_OFFSET_S = 978307200
NOW_UNIX_S = 1717000000  # late May 2024
HISTORY_SPAN_S = 4 * 365 * 24 * 3600

CHROME_NAMES = ["Person 1", "Work", "Side project"]
EDGE_NAMES = ["Profile 1"]

WORDS = (
    "about account active analysis answer apple archive article autumn backup balance basket battery beach "
    "bicycle blog board bookmark bread budget build calendar camera career chapter chart cheese city class "
    "climate cloud coffee college community compare concert cooking course credit dashboard data design "
    "developer diary dinner discount download editor energy engine event family festival finance flight "
    "football forum garden gardening guide health history holiday hotel house ideas install invoice island "
    "journal kitchen language laptop learning library lesson market meeting menu mobile mountain movie music "
    "network news notes office online order package paper park photo planner podcast policy price project "
    "question radio recipe release report research review river school science search season security "
    "server settings shop software station story street study summer support system table team technology "
    "theatre ticket timeline tools travel tutorial update video village weather website weekend winter "
    "workshop world"
).split()

TLDS = ["com", "org", "net", "io", "de", "co.uk", "fr", "dev", "app", "info"]
SYLLABLES = ["al", "ba", "co", "da", "el", "fa", "go", "ha", "in", "jo", "ka", "lu", "ma", "ne", "or",
             "pa", "qu", "ri", "so", "ta", "ul", "ve", "wi", "xo", "ya", "zu", "tech", "net", "hub", "ly"]
PREFIXES = ["", "", "", "www.", "www.", "blog.", "docs.", "news.", "shop.", "m."]


def make_hosts(rng, count):
    hosts = []
    seen = set()
    while len(hosts) < count:
        name = "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 4)))
        host = rng.choice(PREFIXES) + name + "." + rng.choice(TLDS)
        if host not in seen:
            seen.add(host)
            hosts.append(host)
    return hosts


def zipf_index(rng, count):
    """An index below count, small ones far more likely, as a few sites take most of the visits."""
    return min(count - 1, int(count * rng.random() ** 3.5))


def title_words(rng, low, high):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(low, high)))


def make_url(rng, host, serial):
    roll = rng.random()
    if roll < 0.08:
        path = "/"
    elif roll < 0.55:
        path = "/" + "/".join(rng.choice(WORDS) for _ in range(rng.randint(1, 4))) + "/" + str(serial)
    elif roll < 0.85:
        path = "/article/%d/%s-%s" % (serial, rng.choice(WORDS), "-".join(rng.choice(WORDS) for _ in range(5)))
    else:
        path = "/search?q=%s+%s&page=%d" % (rng.choice(WORDS), rng.choice(WORDS), rng.randint(1, 9))
    if rng.random() < 0.2:
        # Tracking parameters make some addresses very long, as in a real history.
        path += ("&" if "?" in path else "?") + "utm_source=%s&utm_medium=%s&fbclid=%s" % (
            rng.choice(WORDS), rng.choice(WORDS), "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789")
                                                          for _ in range(rng.randint(40, 300))))
    scheme = "http://" if rng.random() < 0.05 else "https://"
    return scheme + host + path


def make_title(rng, host):
    roll = rng.random()
    if roll < 0.04:
        return ""
    title = title_words(rng, 2, 12).capitalize()
    if roll < 0.7:
        title += " - " + host.split(".")[-2].capitalize()
    return title


def visit_count(rng):
    roll = rng.random()
    if roll < 0.55:
        return 1
    if roll < 0.85:
        return rng.randint(2, 10)
    if roll < 0.98:
        return rng.randint(11, 200)
    return rng.randint(201, 5000)


def unix_time(rng):
    # More recent visits are more common than old ones.
    return NOW_UNIX_S - int(HISTORY_SPAN_S * rng.random() ** 1.6) - rng.random()


def chromium_time(unix_s):
    return int((unix_s + CHROMIUM_EPOCH_OFFSET_S) * 1_000_000)


def fresh_database(path, schema):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode=DELETE")
    db.executescript(schema)
    return db


def write_chromium_history(path, rng, hosts, count):
    db = fresh_database(path,
        "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
        "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title LONGVARCHAR,"
        "visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 NOT NULL,"
        "last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL);"
        "CREATE INDEX urls_url_index ON urls (url);"
        "INSERT INTO meta VALUES ('version', '67'), ('last_compatible_version', '16');")
    rows = []
    for serial in range(1, count + 1):
        host = hosts[zipf_index(rng, len(hosts))]
        visits = visit_count(rng)
        rows.append((serial, make_url(rng, host, serial), make_title(rng, host), visits,
                     rng.randint(0, min(visits, 3)) if rng.random() < 0.1 else 0,
                     chromium_time(unix_time(rng)), 1 if rng.random() < 0.02 else 0))
    db.executemany("INSERT INTO urls (id, url, title, visit_count, typed_count, last_visit_time, hidden) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)", rows)
    db.commit()
    db.close()
    return [(row[1]) for row in rows]


def fake_png(rng, width):
    # Only the size matters to the readers; the bytes merely stand in for an image.
    return b"\x89PNG\r\n\x1a\n" + rng.randbytes(40 + width * width // 4)


def write_chromium_favicons(path, rng, urls, icon_count):
    db = fresh_database(path,
        "CREATE TABLE favicons(id INTEGER PRIMARY KEY,url LONGVARCHAR NOT NULL,icon_type INTEGER DEFAULT 1);"
        "CREATE TABLE favicon_bitmaps(id INTEGER PRIMARY KEY,icon_id INTEGER NOT NULL,"
        "last_updated INTEGER DEFAULT 0,image_data BLOB,width INTEGER DEFAULT 0,height INTEGER DEFAULT 0);"
        "CREATE TABLE icon_mapping(id INTEGER PRIMARY KEY,page_url LONGVARCHAR,icon_id INTEGER);")
    bitmaps = []
    for icon in range(1, icon_count + 1):
        db.execute("INSERT INTO favicons (id, url) VALUES (?, ?)", (icon, "https://icons.example/%d.ico" % icon))
        for width in (16, 32):
            bitmaps.append((icon, fake_png(rng, width), width, width))
    db.executemany("INSERT INTO favicon_bitmaps (icon_id, image_data, width, height) VALUES (?, ?, ?, ?)", bitmaps)
    # One page in five has an icon mapped, as Chrome keeps mappings only for pages it showed lately.
    mappings = [(url, rng.randint(1, icon_count)) for url in urls[::5]]
    db.executemany("INSERT INTO icon_mapping (page_url, icon_id) VALUES (?, ?)", mappings)
    db.commit()
    db.close()


class Ids:
    def __init__(self):
        self.next = 1

    def take(self):
        value = self.next
        self.next += 1
        return str(value)


def bookmark_title(rng, host):
    """A title of 40 to 90 characters, as the pages people keep tend to have: words, often the site's name."""
    target = rng.randint(40, 90)
    site = " - " + host.split(".")[-2].capitalize() if rng.random() < 0.6 else ""
    title = rng.choice(WORDS).capitalize()
    while True:
        word = rng.choice(WORDS)
        if len(title) + 1 + len(word) + len(site) > target:
            break
        title += " " + word
    title += site
    while len(title) < 40:  # a long site name can leave too little room for words
        title += " " + rng.choice(WORDS)
    return title[:90]


def bookmark_url(rng, host, serial):
    """An address of 60 to 140 characters: a kept page is an article or a search far more often than a home page."""
    target = rng.randint(60, 140)
    scheme = "http://" if rng.random() < 0.05 else "https://"
    if rng.random() < 0.15:
        url = scheme + host + "/search?q=" + rng.choice(WORDS)
        joiner = lambda: "&%s=%s" % (rng.choice(WORDS)[:3], rng.choice(WORDS))
    else:
        url = scheme + host + "/" + rng.choice(WORDS) + "/%d/" % serial + rng.choice(WORDS)
        joiner = lambda: "-" + rng.choice(WORDS)
    while len(url) < target:
        url += joiner()
    url = url[:target]
    return url[:-1] + "x" if url[-1] in "-&=/" else url


def chromium_node(rng, ids, kind, name):
    """The fields Chrome writes for every node; the id taken first, so that parents come before children."""
    added = chromium_time(unix_time(rng))
    used = chromium_time(NOW_UNIX_S - rng.random() * HISTORY_SPAN_S / 8) if rng.random() < 0.3 else 0
    node = {"date_added": str(added), "date_last_used": str(used), "guid": str(uuid.UUID(int=rng.getrandbits(128))),
            "id": ids.take(), "meta_info": {"power_bookmark_meta": ""}, "name": name, "type": kind}
    if kind == "folder":
        node["date_modified"] = str(max(added, used))
        node["children"] = []
    return node


def chromium_link(rng, ids, hosts):
    host = hosts[zipf_index(rng, len(hosts))]
    link = chromium_node(rng, ids, "url", bookmark_title(rng, host))
    link["url"] = bookmark_url(rng, host, int(link["id"]))
    return link


def chromium_folder(rng, ids, hosts, budget, depth):
    """A folder of about 50 links, now and then with folders of its own inside; returns it and the links it holds."""
    folder = chromium_node(rng, ids, "folder", title_words(rng, 1, 3).title())
    held = 0
    while depth < 3 and budget - held > 100 and rng.random() < 0.2:
        inner, count = chromium_folder(rng, ids, hosts, budget - held - 50, depth + 1)
        folder["children"].append(inner)
        held += count
    links = min(budget - held, rng.randint(40, 60))
    folder["children"].extend(chromium_link(rng, ids, hosts) for _ in range(links))
    return folder, held + links


def fill_root(rng, ids, hosts, root, budget):
    """A few loose links at the top, the rest in folders."""
    loose = min(budget, rng.randint(5, 15))
    root["children"].extend(chromium_link(rng, ids, hosts) for _ in range(loose))
    budget -= loose
    while budget > 0:
        folder, count = chromium_folder(rng, ids, hosts, budget, 0)
        root["children"].append(folder)
        budget -= count


def write_chromium_bookmarks(path, rng, hosts, count):
    ids = Ids()
    names = {"bookmark_bar": "Bookmarks bar", "other": "Other bookmarks", "synced": "Mobile bookmarks"}
    roots = {key: chromium_node(rng, ids, "folder", name) for key, name in names.items()}
    synced = min(50, count // 10)
    bar = count * 3 // 5
    fill_root(rng, ids, hosts, roots["bookmark_bar"], bar)
    fill_root(rng, ids, hosts, roots["other"], count - bar - synced)
    fill_root(rng, ids, hosts, roots["synced"], synced)
    document = {"checksum": "%032x" % rng.getrandbits(128), "roots": roots, "version": 1}
    # Chrome writes its keys sorted, three blanks a level.
    with open(path, "w", encoding="utf-8") as out:
        json.dump(document, out, indent=3, ensure_ascii=False, sort_keys=True)


def write_local_state(folder, profiles, edge):
    cache = {}
    for key, name in profiles:
        entry = {"active_time": 1716990000.0, "avatar_icon": "chrome://theme/IDR_PROFILE_AVATAR_26", "name": name}
        if edge:
            entry.update({"is_using_default_name": True, "edge_account_type": 1})
        cache[key] = entry
    state = {"browser": {"enabled_labs_experiments": []},
             "profile": {"info_cache": cache, "last_used": profiles[0][0], "profiles_order": [p[0] for p in profiles]}}
    with open(os.path.join(folder, "Local State"), "w", encoding="utf-8") as out:
        json.dump(state, out)


def profiles(count, names, fallback):
    """Chrome's folder names, "Default" then "Profile 1" on, each with the name the browser shows."""
    keys = ["Default"] + ["Profile %d" % n for n in range(1, count)] if count else []
    return [(key, names[n] if n < len(names) else fallback % (n + 1)) for n, key in enumerate(keys)]


def write_chromium_browser(folder, profiles, edge, rng, hosts, args, bookmark_counts):
    if not profiles:
        return
    os.makedirs(folder, exist_ok=True)
    write_local_state(folder, profiles, edge)
    for (key, _), bookmarks in zip(profiles, bookmark_counts):
        profile = os.path.join(folder, key)
        os.makedirs(profile, exist_ok=True)
        urls = write_chromium_history(os.path.join(profile, "History"), rng, hosts, args.urls)
        write_chromium_favicons(os.path.join(profile, "Favicons"), rng, urls, args.icons)
        write_chromium_bookmarks(os.path.join(profile, "Bookmarks"), rng, hosts, bookmarks)


def write_safari_history(path, rng, hosts, item_count, visit_total):
    db = fresh_database(path,
        "CREATE TABLE history_items (id INTEGER PRIMARY KEY AUTOINCREMENT,url TEXT NOT NULL UNIQUE,"
        "domain_expansion TEXT NULL,visit_count INTEGER NOT NULL,daily_visit_counts BLOB NOT NULL,"
        "weekly_visit_counts BLOB NULL,autocomplete_triggers BLOB NULL,"
        "should_recompute_derived_visit_counts INTEGER NOT NULL,visit_count_score INTEGER NOT NULL);"
        "CREATE TABLE history_visits (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        "history_item INTEGER NOT NULL REFERENCES history_items(id) ON DELETE CASCADE,visit_time REAL NOT NULL,"
        "title TEXT NULL,load_successful BOOLEAN NOT NULL DEFAULT 1,http_non_get BOOLEAN NOT NULL DEFAULT 0,"
        "synthesized BOOLEAN NOT NULL DEFAULT 0,redirect_source INTEGER NULL UNIQUE,"
        "redirect_destination INTEGER NULL UNIQUE,origin INTEGER NOT NULL DEFAULT 0,"
        "generation INTEGER NOT NULL DEFAULT 0,attributes INTEGER NOT NULL DEFAULT 0,"
        "score INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX history_items__domain_expansion ON history_items (domain_expansion);"
        "CREATE INDEX history_visits__last_visit ON history_visits (history_item, visit_time DESC, "
        "synthesized ASC);"
        "CREATE INDEX history_visits__origin ON history_visits (origin, generation);")
    items = []
    titles = []
    seen = set()
    while len(items) < item_count:
        host = hosts[zipf_index(rng, len(hosts))]
        url = make_url(rng, host, len(items) + 1)
        if url in seen:
            continue
        seen.add(url)
        items.append([len(items) + 1, url, host.split(".")[-2], 0])
        titles.append(make_title(rng, host))
    # Every item has one visit; the remaining visits go mostly to the popular items.
    visits = []
    owners = list(range(1, item_count + 1)) + [1 + zipf_index(rng, item_count)
                                                for _ in range(visit_total - item_count)]
    for owner in owners:
        items[owner - 1][3] += 1
        title = titles[owner - 1] if rng.random() > 0.05 else None
        visits.append((owner, unix_time(rng) - SAFARI_EPOCH_OFFSET_S, title))
    visits.sort(key=lambda visit: visit[1])
    db.executemany("INSERT INTO history_items (id, url, domain_expansion, visit_count, daily_visit_counts, "
                   "should_recompute_derived_visit_counts, visit_count_score) VALUES (?, ?, ?, ?, x'', 0, 0)",
                   items)
    db.executemany("INSERT INTO history_visits (history_item, visit_time, title) VALUES (?, ?, ?)", visits)
    db.commit()
    db.close()
    return [item[1] for item in items]


def safari_uuid(rng):
    return str(uuid.UUID(int=rng.getrandbits(128))).upper()


def safari_leaf(rng, hosts, serial):
    host = hosts[zipf_index(rng, len(hosts))]
    url = make_url(rng, host, serial)
    return {"WebBookmarkType": "WebBookmarkTypeLeaf", "WebBookmarkUUID": safari_uuid(rng), "URLString": url,
            "URIDictionary": {"title": make_title(rng, host) or url},
            "dateAdded": datetime.fromtimestamp(int(unix_time(rng)), timezone.utc).replace(tzinfo=None)}


def safari_list(rng, title, children):
    return {"WebBookmarkType": "WebBookmarkTypeList", "WebBookmarkUUID": safari_uuid(rng), "Title": title,
            "Children": children}


def safari_children(rng, hosts, budget, depth, serial):
    children = []
    while budget > 0:
        if depth < 3 and budget > 6 and rng.random() < 0.15:
            inside = rng.randint(3, min(budget, 120))
            children.append(safari_list(rng, title_words(rng, 1, 3).title(),
                                        safari_children(rng, hosts, inside, depth + 1, serial)))
            budget -= inside
        else:
            serial[0] += 1
            children.append(safari_leaf(rng, hosts, serial[0]))
            budget -= 1
    return children


def write_safari_bookmarks(path, rng, hosts, count):
    serial = [0]
    top = safari_list(rng, "", [
        safari_list(rng, "BookmarksBar", safari_children(rng, hosts, count // 4, 1, serial)),
        safari_list(rng, "BookmarksMenu", safari_children(rng, hosts, count - count // 4 - 20, 0, serial)),
        safari_list(rng, "com.apple.ReadingList", safari_children(rng, hosts, 20, 3, serial)),
    ])
    with open(path, "wb") as out:
        plistlib.dump(top, out, fmt=plistlib.FMT_BINARY, sort_keys=False)


def write_safari_tabs(path):
    db = fresh_database(path,
        "CREATE TABLE bookmarks (id INTEGER PRIMARY KEY AUTOINCREMENT,parent INTEGER,type INTEGER,"
        "subtype INTEGER DEFAULT 0,title TEXT,url TEXT,num_children INTEGER DEFAULT 0,order_index INTEGER NOT NULL,"
        "external_uuid TEXT UNIQUE,server_id TEXT,deleted INTEGER NOT NULL DEFAULT 0,extra_attributes BLOB);"
        "INSERT INTO bookmarks (type, subtype, title, order_index, server_id) "
        "VALUES (1, 2, 'Personal', 0, 'DefaultProfile');")
    db.commit()
    db.close()


def write_safari_favicons(cache, rng, urls, icon_count):
    os.makedirs(os.path.join(cache, "favicons"), exist_ok=True)
    db = fresh_database(os.path.join(cache, "favicons.db"),
        "CREATE TABLE page_url (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT, url TEXT);"
        "CREATE TABLE icon_info (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT, url TEXT, "
        "timestamp REAL, width REAL, height REAL, has_generated_representations INTEGER);")
    uuids = [safari_uuid(rng) for _ in range(icon_count)]
    db.executemany("INSERT INTO icon_info (uuid, timestamp, width, height, has_generated_representations) "
                   "VALUES (?, ?, 32, 32, 0)",
                   [(u, unix_time(rng) - SAFARI_EPOCH_OFFSET_S) for u in uuids])
    db.executemany("INSERT INTO page_url (uuid, url) VALUES (?, ?)",
                   [(rng.choice(uuids), url) for url in urls[::5]])
    db.commit()
    db.close()


def main():
    parser = argparse.ArgumentParser(description="Write a large made-up home folder of browser files.")
    parser.add_argument("target")
    parser.add_argument("--urls", type=int, default=100_000, help="URLs per Chrome or Edge profile")
    parser.add_argument("--chrome-profiles", type=int, default=3)
    parser.add_argument("--edge-profiles", type=int, default=1)
    parser.add_argument("--bookmarks", default="5000",
                        help="bookmarks per Chrome or Edge profile: one count for all, or one per profile "
                             "separated by commas, Chrome's profiles first")
    parser.add_argument("--icons", type=int, default=2_000, help="icons per Favicons database")
    parser.add_argument("--safari-items", type=int, default=100_000)
    parser.add_argument("--safari-visits", type=int, default=300_000)
    parser.add_argument("--safari-bookmarks", type=int, default=1_000)
    parser.add_argument("--no-safari", action="store_true", help="write no Safari folders")
    args = parser.parse_args()
    if args.safari_visits < args.safari_items:
        parser.error("--safari-visits must be at least --safari-items")
    chrome = profiles(args.chrome_profiles, CHROME_NAMES, "Person %d")
    edge = profiles(args.edge_profiles, EDGE_NAMES, "Profile %d")
    try:
        counts = [int(count) for count in args.bookmarks.split(",")]
    except ValueError:
        parser.error("--bookmarks takes whole numbers separated by commas")
    if len(counts) == 1:
        counts *= len(chrome) + len(edge)
    if len(counts) != len(chrome) + len(edge):
        parser.error("--bookmarks gives %d counts for %d profiles" % (len(counts), len(chrome) + len(edge)))

    target = os.path.abspath(args.target)
    if os.path.exists(target) and os.listdir(target):
        parser.error("target folder is not empty: " + target)
    os.makedirs(target, exist_ok=True)

    rng = random.Random(SEED)
    hosts = make_hosts(rng, 3000)
    config = os.path.join(target, ".config")
    write_chromium_browser(os.path.join(config, "google-chrome"), chrome, False, rng, hosts, args, counts)
    write_chromium_browser(os.path.join(config, "microsoft-edge"), edge, True, rng, hosts, args, counts[len(chrome):])
    if not args.no_safari:
        write_safari(target, rng, hosts, args)
    print("wrote " + target)
    return 0


def write_safari(target, rng, hosts, args):
    safari = os.path.join(target, "Library", "Safari")
    os.makedirs(safari, exist_ok=True)
    safari_urls = write_safari_history(os.path.join(safari, "History.db"), rng, hosts, args.safari_items,
                                       args.safari_visits)
    write_safari_bookmarks(os.path.join(safari, "Bookmarks.plist"), rng, hosts, args.safari_bookmarks)
    write_safari_favicons(os.path.join(safari, "Favicon Cache"), rng, safari_urls, args.icons)
    container = os.path.join(target, "Library", "Containers", "com.apple.Safari", "Data", "Library", "Safari")
    os.makedirs(container, exist_ok=True)
    write_safari_tabs(os.path.join(container, "SafariTabs.db"))


if __name__ == "__main__":
    sys.exit(main())
