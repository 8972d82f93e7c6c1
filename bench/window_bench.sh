#!/usr/bin/env bash
# Times the windowed start on a home folder of browser files (see make_large_home.py): from starting
# pellory to the first Recent History rows on screen, next to `pellory --summary` on the same home in the
# same run (both read every source once). Then, on the window left open, its peak memory and the CPU it
# uses while idle for 10 seconds. Runs its own X server (Xvfb) on DISPLAY_NUMBER (default :92).
#
# Usage: window_bench.sh PELLORY_BINARY HOME_FOLDER
# Environment: RUNS (timed starts of each, default 5), DISPLAY_NUMBER.
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 PELLORY_BINARY HOME_FOLDER" >&2; exit 2; }
pellory=$(realpath -- "$1")
home=$(realpath -- "$2")
runs=${RUNS:-5}
display=${DISPLAY_NUMBER:-:92}
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/setup.sh installs it)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pellory-window-bench.XXXXXX")
xvfb=
app=
cleanup() {
    local pid
    for pid in $app $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf -- "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir "$work/tmp"
export TMPDIR="$work/tmp"

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done

now() { date +%s.%N; }

run_env() {
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$work/data" LANG=C.UTF-8 \
        QT_QPA_PLATFORM=xcb "$@"
}

# Whether the band below the table's header holds text: the darkest pixel of a row-high strip of the
# detail area. Before the rows come the area is one plain colour.
rows_shown() {
    local darkest
    darkest=$(import -window root -crop 600x60+300+95 +repage -colorspace gray -format '%[fx:minima]' info: 2>/dev/null) ||
        return 1
    awk -v d="$darkest" 'BEGIN { exit !(d < 0.5) }'
}

summary_seconds() {
    local start end
    start=$(now)
    run_env "$pellory" --summary >/dev/null
    end=$(now)
    echo "$end - $start" | bc -l
}

# Starts the window, waits for its rows and leaves it running as $app; prints the seconds it took.
window_seconds() {
    local start end
    start=$(now)
    run_env "$pellory" >"$work/pellory.log" 2>&1 &
    app=$!
    until rows_shown; do
        kill -0 "$app" 2>/dev/null || { echo "pellory ended early:" >&2; cat "$work/pellory.log" >&2; exit 1; }
        sleep 0.02
    done
    end=$(now)
    echo "$end - $start" | bc -l
}

stop_app() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=
}

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# One start of each before timing, so both find the files in the page cache.
summary_seconds >/dev/null
window_seconds >/dev/null
stop_app

summaries=()
windows=()
for _ in $(seq "$runs"); do
    summaries+=("$(summary_seconds)")
    windows+=("$(window_seconds)")
    stop_app
done
summary=$(printf '%s\n' "${summaries[@]}" | median)
window=$(printf '%s\n' "${windows[@]}" | median)
printf 'pellory --summary           median %.3f s  (%s)\n' "$summary" "$(printf '%.3f ' "${summaries[@]}")"
printf 'window to first rows        median %.3f s  (%s)\n' "$window" "$(printf '%.3f ' "${windows[@]}")"
printf 'ratio window / summary      %.2f (goal: at most 1.3)\n' "$(echo "$window / $summary" | bc -l)"

# The window left open: once its reading is over, its peak memory and its idle CPU for 10 s.
window_seconds >/dev/null
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
hz=$(getconf CLK_TCK)
printf 'window peak memory          %s\n' "$(awk '/VmHWM/ { printf "%.1f MB", $2 / 1024 }' "/proc/$app/status")"
printf 'window CPU while idle 10 s  %.3f s (goal: none)\n' "$(echo "($after - $before) / $hz" | bc -l)"
stop_app
