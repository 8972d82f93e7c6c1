#!/usr/bin/env bash
# Peak memory of a load over hostile homes (make_hostile_home.py), for one and for two profiles: the
# program must stay under 1 GB however large the fields of the files and however many profiles hold them.
#
# Usage: memory_bench.sh MEMORY_PROBE_BINARY [PELLORY_BINARY]
#        (with the program given, the peaks of its --summary and of a --search over the same home too)
# Environment: ONLY="KIND ROWS BYTES" to run one case.
set -euo pipefail

[[ ($# -eq 1 || $# -eq 2) && -x $1 ]] || { echo "usage: $0 MEMORY_PROBE_BINARY [PELLORY_BINARY]" >&2; exit 2; }
probe=$(realpath -- "$1")
pellory=${2:+$(realpath -- "$2")}
here=$(dirname -- "$(realpath -- "$0")")

work=$(mktemp -d -t pellory-memory-bench.XXXXXX)
cleanup() { rm -rf -- "$work"; }
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir "$work/copies"

mb=$((1 << 20))
# kind, rows, bytes per field. The first of each kind are far beyond what a load may hold; the last just
# within the budget of one profile (so they read fully alone, and fail in one of two profiles), which shows
# the most that a source can make the program hold.
cases=(
    "history 16 $((60 * mb))"        # 16 titles of 60 MB: just under the old limit of one value
    "history 1000 $((3 * mb))"       # a thousand titles just under the new limit of one value
    "history 1000 60000"             # a thousand titles of 60 KB
    "bookmarks 4 $((50 * mb))"       # 200 MB of JSON in four titles
    "bookmarks 9800 $((50 * 1000))"  # 490 MB of valid JSON in many bookmarks
    "bookmarks 4 $((5 * mb))"        # 20 MB of JSON in four titles
    "bookmarks 100000 1"             # 10 MB of JSON in small bookmarks
    "favicons 900 $mb"               # 900 MB of icons
    "favicons 240 $mb"               # 240 MB of icons
)
[[ -n ${ONLY:-} ]] && cases=("$ONLY") # one case, as "kind rows bytes"
for case_ in "${cases[@]}"; do
    read -r kind rows size <<<"$case_"
    for profiles in 1 2; do
        home="$work/home-$kind-$rows-$profiles"
        python3 "$here/make_hostile_home.py" "$home" "$kind" "$rows" "$size" --profiles "$profiles"
        echo "== $kind: $rows rows of $size bytes, $profiles profile(s)"
        HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$work/copies" "$probe"
        if [[ -n $pellory ]]; then
            for mode in --summary "--search a"; do
                # shellcheck disable=SC2086 # the mode's words
                HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$work/copies" \
                    /usr/bin/time -f "pellory $mode: peak resident size %M KB" "$pellory" $mode >/dev/null
            done
        fi
        rm -rf -- "$home"
    done
done
