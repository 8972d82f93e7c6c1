#!/usr/bin/env bash
# One whole load over homes shaped like real ones (make_large_home.py): a few large profiles, many small
# ones, large beside small. Per home and probe: the bookmarks read, the sources that had a problem, what
# the load charged to its memory budget at peak (where the probe tells it), the peak resident size, CPU and
# wall time. Given a second probe (an older build), each home runs both, one after the other, so that the
# figures sit side by side and the machine's load of the moment falls on both alike.
#
# Usage: real_home_bench.sh MEMORY_PROBE [OLD_MEMORY_PROBE]
# Environment: ONLY=NAME to run one home (the names are in the first column);
#              RUNS=N loads of each home by each probe (default 1), every one printed;
#              COUNT_OPENS=1 to count, under strace, how often one load opens the Bookmarks, History and
#              Favicons files and copies the databases (a run of its own, not timed).
set -euo pipefail

usage() { echo "usage: $0 MEMORY_PROBE [OLD_MEMORY_PROBE]" >&2; exit 2; }
[[ $# -eq 1 || $# -eq 2 ]] || usage
probes=() labels=(new old)
for probe in "$@"; do
    [[ -x $probe ]] || usage
    probes+=("$(realpath -- "$probe")")
done
here=$(dirname -- "$(realpath -- "$0")")
runs=${RUNS:-1}
if [[ -n ${COUNT_OPENS:-} ]] && ! command -v strace >/dev/null; then
    echo "COUNT_OPENS needs strace, which is not installed (Debian's package: apt-get install strace)" >&2
    exit 2
fi

work=$(mktemp -d -t pellory-real-home-bench.XXXXXX)
cleanup() { rm -rf -- "$work"; }
trap cleanup EXIT
trap 'exit 130' INT TERM

# History stays small (what is measured here is bookmarks), so that writing forty profiles is quick.
small_history=(--urls 2000 --icons 200 --safari-items 2000 --safari-visits 4000)
# name, then make_large_home.py's options.
homes=(
    "one-100k        --chrome-profiles 1 --edge-profiles 0 --bookmarks 100000 --no-safari"
    "four-20k+s50k   --chrome-profiles 3 --edge-profiles 1 --bookmarks 20000 --safari-bookmarks 50000"
    "four-100k       --chrome-profiles 3 --edge-profiles 1 --bookmarks 100000 --no-safari"
    "18x5k           --chrome-profiles 12 --edge-profiles 6 --bookmarks 5000 --no-safari"
    "40x2k           --chrome-profiles 30 --edge-profiles 10 --bookmarks 2000 --no-safari"
    "2x25k+2x2k      --chrome-profiles 3 --edge-profiles 1 --bookmarks 25000,25000,2000,2000 --no-safari"
    "10x5k+edge+s    --chrome-profiles 10 --edge-profiles 1 --bookmarks 5000 --safari-bookmarks 5000"
)

# One load of $home by probe $1 with its copies in a folder of their own; the probe's output to $work/out,
# "wall user sys" to $work/time.
load() {
    rm -rf -- "$work/copies" && mkdir "$work/copies"
    local TIMEFORMAT='%R %U %S'
    { time HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$work/copies" "$1" >"$work/out" 2>"$work/err"; } \
        2>"$work/time"
}

# One line from the probe's output: bookmarks summed over the sources, the sources with a problem and the
# first problem, shortened (the home's path goes).
report() {
    local name=$1 label=$2 status=$3 wall user sys
    read -r wall user sys <"$work/time"
    awk -v name="$name" -v label="$label" -v status="$status" -v home="$home" \
        -v cpu="$(echo "$user + $sys" | bc -l)" -v wall="$wall" -v left="$(find "$work/copies" -mindepth 1 | wc -l)" '
        /^[^ ].*: [0-9]+ history items, [0-9]+ bookmarks/ {
            for (i = 1; i <= NF; ++i) if ($(i + 1) ~ /^bookmarks,?$/) bookmarks += $i
            source_ = $0; counted = 0
        }
        /^  problem: / {
            if (!counted) { sources += 1; counted = 1 }
            if (first == "") { first = substr($0, 12); gsub(home, "~", first) }
        }
        /^charged at peak: / { charged = $4 }
        /^peak resident size: / { peak = $4 }
        END {
            if (charged == "") charged = "-"
            if (length(first) > 110) first = substr(first, 1, 107) "..."
            odd = status != 0 ? "  exit " status : ""
            odd = odd (left > 0 ? "  " left " files left among the copies" : "")
            printf "%-15s %-5s %9d %8d %8s %8s %7.2f %7.2f  %s%s\n", name, label, bookmarks, sources, charged,
                   peak, cpu, wall, first, odd
        }' "$work/out"
}

# How often one load opens each kind of file in the home, and how many databases it copies into the
# temporary folder (a copy opens its target to create it). One trace file per thread, so that no call is
# split between threads' lines.
count_opens() {
    local name=$1 label=$2
    rm -rf -- "$work/copies" "$work/trace" && mkdir "$work/copies" "$work/trace"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$work/copies" \
        strace -ff -qq -e trace=openat -o "$work/trace/t" "$3" >/dev/null 2>&1 || true
    cat "$work/trace"/t.* | awk -v name="$name" -v label="$label" -v home="$home/" -v copies="$work/copies/" '
        /^openat\(/ && !/= -1 / {
            path = $0; sub(/^openat\([^"]*"/, "", path); sub(/".*/, "", path)
            file = path; sub(/.*\//, "", file)
            if (index(path, home) == 1) { opens[file] += 1; if (!(path in seen)) { seen[path] = 1; files[file] += 1 } }
            else if (index(path, copies) == 1 && /O_CREAT/) copied[file] += 1
        }
        END {
            line = ""
            split("Bookmarks Bookmarks.plist History History.db Favicons favicons.db", kinds, " ")
            for (k = 1; k in kinds; ++k) if (opens[kinds[k]]) line = line sprintf("  %s %d/%d", kinds[k], opens[kinds[k]], files[kinds[k]])
            line = line "   copies:"
            split("History History.db Favicons favicons.db", kinds, " ")
            for (k = 1; k in kinds; ++k) line = line sprintf(" %s %d", kinds[k], copied[kinds[k]])
            printf "%-15s %-5s opens (opens/files):%s\n", name, label, line
        }'
}

printf '%-15s %-5s %9s %8s %8s %8s %7s %7s  %s\n' home probe bookmarks problems charged "peak MB" "CPU s" "wall s" \
    "first problem"
matched=
index_=0
for entry in "${homes[@]}"; do
    read -r name options <<<"$entry"
    [[ -n ${ONLY:-} && $ONLY != "$name" ]] && continue
    matched=1
    home="$work/home"
    rm -rf -- "$home"
    # shellcheck disable=SC2086 # the options are words
    python3 "$here/make_large_home.py" "$home" $options "${small_history[@]}" >/dev/null
    # Which probe goes first changes from home to home, so that neither always finds the machine as the
    # other left it.
    order=(0 1)
    ((${#probes[@]} == 2 && index_ % 2 == 1)) && order=(1 0)
    ((${#probes[@]} == 1)) && order=(0)
    for _ in $(seq "$runs"); do
        for p in "${order[@]}"; do
            status=0
            load "${probes[p]}" || status=$?
            report "$name" "${labels[p]}" "$status"
        done
    done
    if [[ -n ${COUNT_OPENS:-} ]]; then
        for p in "${order[@]}"; do count_opens "$name" "${labels[p]}" "${probes[p]}"; done
    fi
    index_=$((index_ + 1))
done
[[ -n $matched ]] || { echo "no home named $ONLY" >&2; exit 2; }
