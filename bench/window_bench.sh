#!/usr/bin/env bash
# Times the windowed start on a home folder of browser files (see make_large_home.py): from starting
# pellory to the first Recent History rows on screen, next to `pellory --summary` on the same home in the
# same run (both read every source once); window_rows_probe watches the screen for the rows. Then, on
# the window left open, its peak memory and the CPU it uses while idle for 10 seconds. Runs its own X server (Xvfb) on DISPLAY_NUMBER (default :92).
#
# Usage: window_bench.sh PELLORY_BINARY HOME_FOLDER
# Environment: RUNS (timed starts of each, default 5), DISPLAY_NUMBER, PROBE (window_rows_probe's path).
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 PELLORY_BINARY HOME_FOLDER" >&2; exit 2; }
pellory=$(realpath -- "$1")
# Built next to the program: build/bench/window_rows_probe beside build/src/pellory.
probe=${PROBE:-$(dirname "$(dirname "$pellory")")/bench/window_rows_probe}
[[ -x $probe ]] || { echo "not built: $probe (the window_rows_probe target)" >&2; exit 2; }
home=$(realpath -- "$2")
runs=${RUNS:-5}
display=${DISPLAY_NUMBER:-:92}
for tool in Xvfb xdotool; do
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

# exec: started in the background, $! is then the program itself, not a shell around it.
run_env() {
    exec env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$work/data" LANG=C.UTF-8 \
        QT_QPA_PLATFORM=xcb "$@"
}

summary_seconds() {
    local start end
    start=$(now)
    (run_env "$pellory" --summary >/dev/null)
    end=$(now)
    echo "$end - $start" | bc -l
}

# Starts the window through the probe, which waits for its rows; the window stays running as $app (so
# not in a subshell) and the seconds it took go to $elapsed.
window_start() {
    read -r elapsed app < <(run_env "$probe" "$pellory") || true
    [[ -n $app ]] || { echo "no rows on screen" >&2; exit 1; }
}

# The window is no child of this shell (the probe started it): wait until it has gone.
stop_app() {
    [[ -n $app ]] || return 0
    kill "$app" 2>/dev/null || true
    while kill -0 "$app" 2>/dev/null; do sleep 0.05; done
    app=
}

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# One start of each before timing, so both find the files in the page cache.
summary_seconds >/dev/null
window_start
stop_app

summaries=()
windows=()
for _ in $(seq "$runs"); do
    summaries+=("$(summary_seconds)")
    window_start
    windows+=("$elapsed")
    stop_app
done
summary=$(printf '%s\n' "${summaries[@]}" | median)
window=$(printf '%s\n' "${windows[@]}" | median)
printf 'pellory --summary           median %.3f s  (%s)\n' "$summary" "$(printf '%.3f ' "${summaries[@]}")"
printf 'window to first rows        median %.3f s  (%s)\n' "$window" "$(printf '%.3f ' "${windows[@]}")"
printf 'ratio window / summary      %.2f (goal: at most 1.3)\n' "$(echo "$window / $summary" | bc -l)"

# The window left open: once its reading is over, its peak memory and its idle CPU for 10 s.
window_start
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
hz=$(getconf CLK_TCK)
printf 'window peak memory          %s\n' "$(awk '/VmHWM/ { printf "%.1f MB", $2 / 1024 }' "/proc/$app/status")"
printf 'window CPU while idle 10 s  %.3f s (goal: none)\n' "$(echo "($after - $before) / $hz" | bc -l)"
stop_app
