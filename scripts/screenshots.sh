#!/usr/bin/env bash
# Screenshots of the main window for the README. Starts the real pellory under Xvfb over a home folder
# built from the real browser files in tests/data, drives it with the keyboard and mouse, and saves
# PNGs into docs/. Needs Xvfb and xdotool (scripts/setup.sh installs them) and ImageMagick's import
# (installed here when missing, through sudo when not run as root).
#   scripts/screenshots.sh [path to pellory]      (default: build/src/pellory)
# SCREENSHOT_DISPLAY picks the X display (default :92).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$here/build/src/pellory}
if ! command -v import >/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends imagemagick
fi
display=${SCREENSHOT_DISPLAY:-:92}
out=$here/docs
data=$here/tests/data
work=$(mktemp -d)
xvfb=
app=
tray=

cleanup() {
    local pid
    for pid in $app $tray $xvfb; do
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
# The window has settled once two captures a moment apart are the same (the moment in seconds and
# the number of tries may be given).
settle() {
    local previous=$work/previous.png current=$work/current.png
    import -window root "$previous"
    for _ in $(seq "${2:-50}"); do
        sleep "${1:-0.3}"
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
settle
# Open the bookmarks bar, then its "News" folder (the third row inside it).
click 255 95
settle
click 275 149
shot bookmark-tree

# The export sheet, from the row's own menu.
xdotool mousemove 60 "$row" click 3
sleep 0.3
xdotool key Down Return
wait_for 10 xdotool search --onlyvisible --name '^Export Bookmarks$'
shot_window export-sheet 'Export Bookmarks'

# The tray menu and the Settings window need a tray: the program starts again beside a tray host, in
# a runtime folder of its own so that it cannot hand over to a Pellory running elsewhere.
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
app=
trayer --edge top --align right --widthtype pixel --width 120 --height 28 >/dev/null 2>&1 &
tray=$!
wait_for 10 sh -c "xwininfo -root -tree | grep -q '\"panel\": (\"panel\" \"trayer\")'"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/runtime" \
    LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$binary" >"$work/pellory.log" 2>&1 &
app=$!
wait_for 20 xdotool search --onlyvisible --name '^Recent History$'

# The tray icon is the program's window that the panel took in; a menu is one of its windows on the
# root that no window manager would handle.
tray_icon() {
    local id
    for id in $(xdotool search --class pellory 2>/dev/null); do
        xwininfo -id "$id" -tree | grep -q 'Parent window id: .*(the root window)' && continue
        echo "$id"
        return 0
    done
    return 1
}
menu_window() {
    local id
    for id in $(xdotool search --onlyvisible --class pellory 2>/dev/null); do
        xwininfo -id "$id" -tree | grep -q 'Parent window id: .*(the root window)' || continue
        xwininfo -id "$id" | grep -q 'Override Redirect State: yes' || continue
        echo "$id"
        return 0
    done
    return 1
}
wait_for 20 tray_icon
eval "$(xdotool getwindowgeometry --shell "$(tray_icon)")"
icon_x=$((X + WIDTH / 2))
icon_y=$((Y + HEIGHT / 2))

# Saves part of the screen as docs/<name>.png.
shot_area() {
    settle 1.5 20
    import -window root -crop "$2" +repage "$out/$1.png"
    echo "saved docs/$1.png"
}

# The menu, with the recent visits submenu open (its second item), once the first load has shown.
settle 1.5 20
click "$icon_x" "$icon_y"
wait_for 10 menu_window
eval "$(xdotool getwindowgeometry --shell "$(menu_window)")"
xdotool mousemove $((X + 40)) $((Y + 34))
shot_area tray-menu "760x330+520+0"
xdotool key Escape Escape
menu_closed() { ! menu_window; }
wait_for 10 menu_closed

# Settings… from the menu (second from the bottom), on its Browser Profiles tab.
click "$icon_x" "$icon_y"
wait_for 10 menu_window
xdotool key Up Up Return
wait_for 10 xdotool search --onlyvisible --name '^Pellory Settings$'
settings=$(xdotool search --onlyvisible --name '^Pellory Settings$' | head -1)
xdotool windowmove "$settings" 340 80
eval "$(xdotool getwindowgeometry --shell "$settings")"
click $((X + 130)) $((Y + 22))
shot_window settings-profiles 'Pellory Settings'
click $((X + 40)) $((Y + 22))
shot_window settings-general 'Pellory Settings'
