#!/usr/bin/env bash
# Peak memory of the window over a home folder (see make_large_home.py) through three loads: the first
# one, a reload by Ctrl+R, and the reload of one profile whose Bookmarks file the browser rewrote (same
# content, a new file and time, as Chrome replaces it), which the file watcher starts. The peak resident
# size (VmHWM) is printed after each, with the resident size then. A load is over when the program's CPU
# time has stood still for a while: the window gives no other sign that a script can read.
#
# Usage: window_memory_bench.sh PELLORY_BINARY HOME_FOLDER
#        (the home's first Chrome or Edge Bookmarks file is rewritten in place, with the same content)
# Environment: DISPLAY_NUMBER, PROBE (window_rows_probe's path), QUIET (seconds without CPU that end a
#              load, default 2), DEADLINE (seconds a step may take at most, default 120).
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 PELLORY_BINARY HOME_FOLDER" >&2; exit 2; }
pellory=$(realpath -- "$1")
home=$(realpath -- "$2")
quiet=${QUIET:-2}
deadline=${DEADLINE:-120}
bookmarks=$(find "$home/.config" -name Bookmarks -type f 2>/dev/null | sort | head -n 1)
[[ -n $bookmarks ]] || { echo "no Chrome or Edge Bookmarks file in $home" >&2; exit 2; }
# shellcheck source=window_session.sh
source "$(dirname -- "$(realpath -- "$0")")/window_session.sh"

hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
seconds() { date +%s.%N; }
past() { (($(echo "$(seconds) > $1" | bc -l))); }

# Waits until the program has used at least $1 ticks of CPU more than $2, the sign that a load began;
# false when the deadline passes first.
wait_for_work() {
    local until_
    until_=$(echo "$(seconds) + $deadline" | bc -l)
    while (($(ticks) < $2 + $1)); do
        past "$until_" && return 1
        sleep 0.05
    done
}

# Waits until the program's CPU time has not moved for $quiet seconds, which ends a load.
wait_for_quiet() {
    local until_ last now still_since
    until_=$(echo "$(seconds) + $deadline" | bc -l)
    last=$(ticks)
    still_since=$(seconds)
    while ! past "$(echo "$still_since + $quiet" | bc -l)"; do
        past "$until_" && { echo "still busy after $deadline s" >&2; exit 1; }
        sleep 0.1
        now=$(ticks)
        if ((now != last)); then
            last=$now
            still_since=$(seconds)
        fi
    done
}

step_start=
report() {
    awk -v step="$1" -v cpu="$(echo "$(ticks) / $hz" | bc -l)" -v took="$(echo "$(seconds) - $step_start" | bc -l)" '
        /^VmHWM:/ { peak = $2 / 1024 } /^VmRSS:/ { rss = $2 / 1024 }
        END { printf "%-22s peak %7.1f MB  resident %7.1f MB  CPU so far %6.2f s  step took %5.1f s\n",
                     step, peak, rss, cpu, took - 0 }' "/proc/$app/status"
}

# Ctrl+R goes to the window that has the focus; there is no window manager to give it, so it is set.
main_window() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        xdotool getwindowname "$id" | grep -qE 'History|Bookmarks|Most Visited|Pellory' && { echo "$id"; return; }
    done
    echo "no main window of process $app" >&2
    exit 1
}

step_start=$(seconds)
window_start
wait_for_quiet
report "first load"

step_start=$(seconds)
before=$(ticks)
window=$(main_window)
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+r
# A reload looks at every source: a fiftieth of a second of CPU at the least, even when no file changed.
wait_for_work $((hz / 50)) "$before" || echo "Ctrl+R: no reload seen within $deadline s" >&2
wait_for_quiet
report "reload (Ctrl+R)"

step_start=$(seconds)
before=$(ticks)
copy=$(mktemp "$(dirname -- "$bookmarks")/.Bookmarks.XXXXXX")
cp -- "$bookmarks" "$copy"
mv -f -- "$copy" "$bookmarks"
# The watcher gathers a burst of events for two seconds before the profile is read again.
wait_for_work $((hz / 50)) "$before" || echo "no reload of the changed profile within $deadline s" >&2
wait_for_quiet
report "one profile changed"
stop_app
