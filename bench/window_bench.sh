#!/usr/bin/env bash
# Times the windowed start on a home folder of browser files (see make_large_home.py): from starting
# pellory to the first Recent History rows on screen, next to `pellory --summary` on the same home in the
# same run (both read every source once); window_rows_probe watches the screen for the rows. Then, on
# the window left open, its peak memory and the CPU it uses while idle for 10 seconds. Runs its own X
# server (Xvfb) on DISPLAY_NUMBER (default :92), as window_session.sh starts it.
#
# Usage: window_bench.sh PELLORY_BINARY HOME_FOLDER
# Environment: RUNS (timed starts of each, default 5), DISPLAY_NUMBER, PROBE (window_rows_probe's path).
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 PELLORY_BINARY HOME_FOLDER" >&2; exit 2; }
pellory=$(realpath -- "$1")
home=$(realpath -- "$2")
runs=${RUNS:-5}
# shellcheck source=window_session.sh
source "$(dirname -- "$(realpath -- "$0")")/window_session.sh"

now() { date +%s.%N; }

summary_seconds() {
    local start end
    start=$(now)
    (run_env "$pellory" --summary >/dev/null)
    end=$(now)
    echo "$end - $start" | bc -l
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
