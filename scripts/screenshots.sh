#!/usr/bin/env bash
# Screenshots of the main window for the README. Starts the real pellory under Xvfb over a home folder
# built from the real browser files in tests/data, drives it with the keyboard and mouse, and saves
# PNGs into docs/. Needs Xvfb, xdotool and ImageMagick's import (scripts/setup.sh installs them).
#   scripts/screenshots.sh [path to pellory]      (default: build/src/pellory)
# SCREENSHOT_DISPLAY picks the X display (default :92).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$here/build/src/pellory}
display=${SCREENSHOT_DISPLAY:-:92}
out=$here/docs
data=$here/tests/data
work=$(mktemp -d)
xvfb=
app=

cleanup() {
    local pid
    for pid in $app $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A home folder with two Chrome profiles, one Edge profile and Safari, all from real browser files.
home=$work/home
build_home() {
    local chrome=$home/.config/google-chrome edge=$home/.config/microsoft-edge
    mkdir -p "$chrome/Default" "$chrome/Profile 1" "$edge/Default" "$home/Library/Safari"
    printf '%s' '{"profile":{"info_cache":{"Default":{"name":"Personal"},"Profile 1":{"name":"Work"}}}}' \
        >"$chrome/Local State"
    printf '%s' '{"profile":{"info_cache":{"Default":{"name":"Home"}}}}' >"$edge/Local State"
    cp "$data/chromium/plaso/History" "$chrome/Default/History"
    cp "$data/chromium/Bookmarks" "$chrome/Default/Bookmarks"
    cp "$data/chromium/hindsight-60/History" "$chrome/Profile 1/History"
    cp "$data/chromium/hindsight-01/History" "$edge/Default/History"
    cp "$data/safari/History.db" "$home/Library/Safari/History.db"
}

# Waits until condition (a command) succeeds, for at most seconds.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || { echo "timed out waiting for: $*" >&2; return 1; }
        sleep 0.1
    done
}

export DISPLAY=$display
# The window has settled once two captures a moment apart are the same.
settle() {
    local previous=$work/previous.png current=$work/current.png
    import -window root "$previous"
    for _ in $(seq 50); do
        sleep 0.3
        import -window root "$current"
        if cmp -s <(convert "$previous" rgb:-) <(convert "$current" rgb:-); then
            return 0
        fi
        mv "$current" "$previous"
    done
}

# Saves the window's area of the screen (dialogs over it included) as docs/<name>.png.
shot() {
    settle
    import -window root -crop "${width}x${height}+0+0" +repage "$out/$1.png"
    echo "saved docs/$1.png"
}

# Saves one window alone (a dialog) as docs/<name>.png; without a window manager it has no frame.
shot_window() {
    settle
    local id
    id=$(xdotool search --onlyvisible --name "^$2\$" | head -1)
    import -window "$id" "$out/$1.png"
    echo "saved docs/$1.png"
}

click() { xdotool mousemove "$1" "$2" click 1; }

# The middle of the sidebar's nth row of the Library section (0: Recent History), below the menu bar
# and the toolbar.
sidebar_row_y() { echo $((78 + 20 * $1)); }

# Whether a strip of the detail area below the table's header holds text (the rows have come).
rows_shown() {
    local darkest
    darkest=$(import -window root -crop 600x60+300+95 +repage -colorspace gray -format '%[fx:minima]' info:) || return 1
    awk -v d="$darkest" 'BEGIN { exit !(d < 0.5) }'
}

build_home
mkdir -p "$out"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wait_for 10 xdotool getdisplaygeometry

env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$work/data" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
    "$binary" >"$work/pellory.log" 2>&1 &
app=$!
wait_for 20 xdotool search --onlyvisible --name '^Recent History$'
window=$(xdotool search --onlyvisible --name '^Recent History$' | head -1)
width=1260
height=720
xdotool windowmove "$window" 0 0 windowsize "$window" "$width" "$height"
wait_for 20 rows_shown

# Recent History of every profile, grouped by day.
shot recent-history

# A search as you type: Ctrl+F reaches the search field.
xdotool key ctrl+f
xdotool type --delay 60 "google"
shot search

# The bookmark tree of every profile: the search cleared, then "All Bookmarks" in the sidebar.
xdotool key ctrl+f ctrl+a BackSpace
row=$(sidebar_row_y 2)
click 60 "$row"
shot bookmark-tree

# The export sheet, from the row's own menu.
xdotool mousemove 60 "$row" click 3
sleep 0.3
xdotool key Down Return
wait_for 10 xdotool search --onlyvisible --name '^Export Bookmarks$'
shot_window export-sheet 'Export Bookmarks'
