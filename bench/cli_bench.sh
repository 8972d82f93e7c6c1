#!/usr/bin/env bash
# Times the command-line modes on a home folder of browser files (see make_large_home.py), next to what
# the same reads cost without the program: copying each database and running the same statements in the
# sqlite3 shell. Each baseline runs twice: one source after the other, and all sources at once (the
# program reads its sources in parallel).
#
# Usage: cli_bench.sh PELLORY_BINARY HOME_FOLDER [SEARCH_WORDS]
# Environment: RUNS (timed runs per command, default 10), WARMUP (default 2),
#              BENCH_NO_HYPERFINE=1 to time with the plain loop even when hyperfine is installed.
set -euo pipefail

usage() {
    echo "usage: $0 PELLORY_BINARY HOME_FOLDER [SEARCH_WORDS]" >&2
    exit 2
}

[[ $# -ge 2 && $# -le 3 ]] || usage
pellory=$(realpath -- "$1")
home=$(realpath -- "$2")
words=${3:-gardening}
runs=${RUNS:-10}
warmup=${WARMUP:-2}

[[ -x $pellory ]] || { echo "not an executable: $pellory" >&2; exit 2; }
[[ -d $home ]] || { echo "not a folder: $home" >&2; exit 2; }
[[ $runs =~ ^[1-9][0-9]*$ && $warmup =~ ^[0-9]+$ ]] || { echo "RUNS and WARMUP must be whole numbers" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "the sqlite3 shell is needed (apt-get install sqlite3)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pellory-cli-bench.XXXXXX")
cleanup() { rm -rf -- "$work"; }
trap cleanup EXIT
trap 'exit 130' INT TERM
# The program's database copies and the baselines' copies go to the same place, which is removed at the end.
mkdir "$work/tmp"
export TMPDIR="$work/tmp"

# ---------------------------------------------------------------------------------------------------------
# The statements, as the readers run them.

sql_literal() { printf "'%s'" "${1//\'/\'\'}"; }

# One LIKE pattern per word, lowercased and escaped as the search does it.
chromium_search_conditions=""
safari_search_conditions=""
read -r -a word_list <<<"${words,,}"
for word in "${word_list[@]}"; do
    escaped=${word//\\/\\\\}
    escaped=${escaped//%/\\%}
    escaped=${escaped//_/\\_}
    pattern=$(sql_literal "%$escaped%")
    chromium_search_conditions+=" AND (url || ' ' || title) LIKE $pattern ESCAPE '\\'"
    safari_search_conditions+=" AND (i.url || ' ' || ifnull(v.title, '')) LIKE $pattern ESCAPE '\\'"
done

chromium_history() { # $1: extra conditions
    printf '%s\n' "SELECT id, url, title, last_visit_time, visit_count FROM urls
WHERE hidden = 0$1
ORDER BY last_visit_time DESC
LIMIT 1000;"
}
safari_history() { # $1: extra conditions
    printf '%s\n' "SELECT i.id, i.url, v.title, max(v.visit_time), i.visit_count
FROM history_items i JOIN history_visits v ON v.history_item = i.id
WHERE 1$1
GROUP BY i.id
ORDER BY 4 DESC
LIMIT 1000;"
}
chromium_history "$chromium_search_conditions" >"$work/chromium-search.sql"
safari_history "$safari_search_conditions" >"$work/safari-search.sql"
chromium_history "" >"$work/chromium-recent.sql"
safari_history "" >"$work/safari-recent.sql"
cat >"$work/chromium-favicons.sql" <<'SQL'
SELECT icon_id, image_data, width FROM favicon_bitmaps;
SELECT page_url, icon_id FROM icon_mapping;
SQL
cat >"$work/safari-favicons.sql" <<'SQL'
SELECT p.url, p.uuid FROM page_url p JOIN icon_info i ON i.uuid = p.uuid
ORDER BY i.timestamp;
SQL
cat >"$work/safari-profiles.sql" <<'SQL'
SELECT title, server_id, extra_attributes FROM bookmarks
WHERE subtype = 2 AND deleted = 0 AND server_id != 'DefaultProfile'
ORDER BY order_index;
SQL

# ---------------------------------------------------------------------------------------------------------
# The sources found in the home folder: one list of "database|statements" pairs per source.

chromium_profiles=()
for browser in google-chrome microsoft-edge; do
    folder="$home/.config/$browser"
    [[ -d $folder ]] || continue
    while IFS= read -r -d '' history; do
        chromium_profiles+=("$(dirname -- "$history")")
    done < <(find "$folder" -mindepth 2 -maxdepth 2 -type f -name History -print0 | sort -z)
done
safari_folder="$home/Library/Safari"
safari_container="$home/Library/Containers/com.apple.Safari/Data/Library/Safari"
safari_histories=()
if [[ -f $safari_folder/History.db ]]; then
    safari_histories+=("$safari_folder/History.db")
fi
if [[ -d $safari_container/Profiles ]]; then
    while IFS= read -r -d '' history; do
        safari_histories+=("$history")
    done < <(find "$safari_container/Profiles" -mindepth 2 -maxdepth 2 -type f -name History.db -print0 | sort -z)
fi
if [[ ${#chromium_profiles[@]} -eq 0 && ${#safari_histories[@]} -eq 0 ]]; then
    echo "no browser history found under $home" >&2
    exit 2
fi

# Writes a baseline script. $1: script path, $2: "seq" or "par", $3: "search" or "full".
write_baseline() {
    local script=$1 mode=$2 kind=$3 n=0 jobs=()
    job() { # one source: database|statements pairs
        local lines="mkdir \"\$t/$n\"" pair db sql copy
        for pair in "$@"; do
            db=${pair%%|*}
            sql=${pair#*|}
            copy="\$t/$n/$(basename -- "$db")"
            lines+="; cp -- $(printf %q "$db") \"$copy\""
            for suffix in -wal -shm -journal; do
                if [[ -f $db$suffix ]]; then
                    lines+="; cp -- $(printf %q "$db$suffix") \"$copy$suffix\""
                fi
            done
            lines+="; sqlite3 -batch -bail \"$copy\" < $(printf %q "$sql") >> \"\${BASELINE_OUT:-/dev/null}\""
        done
        jobs+=("$lines")
        n=$((n + 1))
    }
    local profile pairs history
    for history in "${safari_histories[@]}"; do
        if [[ $kind == search ]]; then
            job "$history|$work/safari-search.sql"
        else
            pairs=("$history|$work/safari-recent.sql")
            # The icon cache and the profile list belong to the source without a profile.
            if [[ $history == "$safari_folder/History.db" ]]; then
                if [[ -f $safari_container/SafariTabs.db ]]; then
                    pairs+=("$safari_container/SafariTabs.db|$work/safari-profiles.sql")
                fi
                if [[ -f "$safari_folder/Favicon Cache/favicons.db" ]]; then
                    pairs+=("$safari_folder/Favicon Cache/favicons.db|$work/safari-favicons.sql")
                fi
            fi
            job "${pairs[@]}"
        fi
    done
    for profile in "${chromium_profiles[@]}"; do
        if [[ $kind == search ]]; then
            job "$profile/History|$work/chromium-search.sql"
        else
            pairs=("$profile/History|$work/chromium-recent.sql")
            if [[ -f $profile/Favicons ]]; then
                pairs+=("$profile/Favicons|$work/chromium-favicons.sql")
            fi
            job "${pairs[@]}"
        fi
    done
    # shellcheck disable=SC2016 # these lines are the generated script's own, expanded when it runs
    {
        echo 'set -euo pipefail'
        echo 't=$(mktemp -d "$TMPDIR/baseline.XXXXXX")'
        echo "trap 'rm -rf -- \"\$t\"' EXIT"
        local line
        for line in "${jobs[@]}"; do
            if [[ $mode == par ]]; then echo "( $line ) &"; else echo "$line"; fi
        done
        # wait alone ignores a failed job; waiting on each one's id does not.
        if [[ $mode == par ]]; then echo 'for p in $(jobs -p); do wait "$p"; done'; fi
        echo 'true'
    } >"$script"
}

for kind in search full; do
    for mode in seq par; do
        write_baseline "$work/baseline-$kind-$mode.sh" "$mode" "$kind"
    done
done

# ---------------------------------------------------------------------------------------------------------
# The commands, by name.

run_env=(env -u XDG_CONFIG_HOME "HOME=$home" "TMPDIR=$TMPDIR" QT_QPA_PLATFORM=offscreen)
quoted_env=$(printf '%q ' "${run_env[@]}")
quoted_pellory=$(printf %q "$pellory")
names=(search search-base-seq search-base-par summary full-base-seq full-base-par export-html)
declare -A commands=(
    [search]="$quoted_env$quoted_pellory --search $(printf %q "$words")"
    [search-base-seq]="bash $(printf %q "$work/baseline-search-seq.sh")"
    [search-base-par]="bash $(printf %q "$work/baseline-search-par.sh")"
    [summary]="$quoted_env$quoted_pellory --summary"
    [full-base-seq]="bash $(printf %q "$work/baseline-full-seq.sh")"
    [full-base-par]="bash $(printf %q "$work/baseline-full-par.sh")"
    [export-html]="$quoted_env$quoted_pellory --export html"
)

echo "pellory:  $pellory"
echo "home:     $home (${#safari_histories[@]} Safari, ${#chromium_profiles[@]} Chrome/Edge histories)"
echo "search:   $words"
echo "machine:  $(nproc) cores, $(uname -sr), sqlite3 $(sqlite3 --version | cut -d' ' -f1)"
echo "runs:     $runs timed (+ $warmup warm-up) per command"
echo

# One plain run of each first: it fills the page cache and shows that every command works.
echo "== one run of each"
"${run_env[@]}" "$pellory" --search "$words" | tail -n 1 | sed 's/^/search:  /'
"${run_env[@]}" "$pellory" --summary | tail -n 1 | sed 's/^/summary: /'
echo "export:  $("${run_env[@]}" "$pellory" --export html | wc -c) bytes of html"
for name in "${names[@]}"; do
    if [[ $name == *base* ]]; then bash -c "${commands[$name]}"; fi
done
# The search statements' rows, one line each: their count should be the search's number of matches.
BASELINE_OUT="$work/rows" bash "$work/baseline-search-seq.sh"
echo "baselines ran without error; the search statements returned $(wc -l <"$work/rows") rows"
echo

# ---------------------------------------------------------------------------------------------------------
# Timing: hyperfine when it is there, else a loop over date +%s%N. Each gives name -> median seconds.

declare -A median mean stddev
if [[ ${BENCH_NO_HYPERFINE:-0} != 1 ]] && command -v hyperfine >/dev/null; then
    echo "== timing with hyperfine"
    args=()
    for name in "${names[@]}"; do args+=(-n "$name" "${commands[$name]}"); done
    hyperfine --style basic --warmup "$warmup" --runs "$runs" --export-csv "$work/times.csv" "${args[@]}" \
        >"$work/hyperfine.log" 2>&1 || { cat "$work/hyperfine.log" >&2; exit 1; }
    # command,mean,stddev,median,user,system,min,max
    while IFS=, read -r name m sd med _; do
        [[ $name == command ]] && continue
        mean[$name]=$m stddev[$name]=$sd median[$name]=$med
    done <"$work/times.csv"
else
    echo "== timing with a plain loop"
    for name in "${names[@]}"; do
        for ((i = 0; i < warmup; i++)); do bash -c "${commands[$name]}" >/dev/null 2>&1; done
        : >"$work/$name.times"
        for ((i = 0; i < runs; i++)); do
            start=$(date +%s%N)
            bash -c "${commands[$name]}" >/dev/null 2>&1
            end=$(date +%s%N)
            echo $((end - start)) >>"$work/$name.times"
        done
        read -r med m sd < <(sort -n "$work/$name.times" | awk '
            { v[NR] = $1 / 1e9; s += v[NR]; ss += v[NR] * v[NR] }
            END {
                med = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                m = s / NR; var = NR > 1 ? (ss - NR * m * m) / (NR - 1) : 0
                printf "%.6f %.6f %.6f\n", med, m, (var > 0 ? sqrt(var) : 0)
            }')
        median[$name]=$med mean[$name]=$m stddev[$name]=$sd
    done
fi

# ---------------------------------------------------------------------------------------------------------
# Peak memory: the largest resident set of the command or of any process it waited for.

peak_rss_kb() {
    if [[ -x /usr/bin/time ]]; then
        /usr/bin/time -f '%M' -o "$work/rss" bash -c "$1" >/dev/null 2>&1
        cat "$work/rss"
    elif command -v python3 >/dev/null; then
        python3 -c 'import resource, subprocess, sys
subprocess.run(["bash", "-c", sys.argv[1]], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$1"
    else
        echo "n/a"
    fi
}
declare -A rss
for name in "${names[@]}"; do rss[$name]=$(peak_rss_kb "${commands[$name]}"); done

# ---------------------------------------------------------------------------------------------------------
# Report.

echo
printf '%-16s %10s %10s %10s %14s\n' command "median s" "mean s" "stddev s" "peak RSS MiB"
for name in "${names[@]}"; do
    mib=n/a
    if [[ ${rss[$name]} =~ ^[0-9]+$ ]]; then mib=$(awk -v k="${rss[$name]}" 'BEGIN { printf "%.1f", k / 1024 }'); fi
    printf '%-16s %10.3f %10.3f %10.3f %14s\n' "$name" "${median[$name]}" "${mean[$name]}" "${stddev[$name]}" "$mib"
done
echo "(a baseline's peak RSS is that of its largest single process: cp or sqlite3)"
echo

ratio() { awk -v a="${median[$1]}" -v b="${median[$2]}" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g ? "within" : "MISSED") }'; }
printf '%-44s %6s %8s\n' "ratio of medians (pellory / baseline)" ratio goal
for row in "search search-base-seq 1.5" "search search-base-par 1.5" "summary full-base-seq 2" \
    "summary full-base-par 2" "export-html full-base-seq -" "export-html full-base-par -"; do
    read -r a b goal <<<"$row"
    r=$(ratio "$a" "$b")
    note=""
    if [[ $goal != - ]]; then note="$goal ($(verdict "$r" "$goal"))"; fi
    printf '%-44s %6s   %s\n' "$a / $b" "$r" "$note"
done
