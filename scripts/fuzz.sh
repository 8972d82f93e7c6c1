#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, ASan and UBSan, in a build folder of their own
# (the normal build stays g++'s), and runs each for a fixed time from its seeds: the files of
# tests/fuzz/seeds/TARGET and the real files of tests/data named below. Fails on any crash, leak,
# sanitizer report, input that takes over 10 s or memory over 2 GB; the input that did it is kept in
# BUILD-DIR/artifacts/TARGET/. The corpus grown is kept in BUILD-DIR/corpus/TARGET for the next run.
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]]   (30 s each, every target; build folder: $PELLORY_FUZZ_BUILD
#        or build-fuzz). Extra libFuzzer options go in $PELLORY_FUZZ_OPTIONS (e.g. -jobs=4 -workers=4);
#        they come last, so that they win over the ones here.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
build=${PELLORY_FUZZ_BUILD:-"$here/build-fuzz"}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(property_list chromium_json case_folding_like terminal_text desktop_entry)
fi

# Real browser files that serve as seeds besides the target's own.
data_seeds() {
  case $1 in
    property_list) echo "$here/tests/data/safari/History.plist" ;;
    chromium_json) echo "$here/tests/data/chromium/Bookmarks" ;;
  esac
}

compiler=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$compiler" ]; then
  echo "clang++ is missing (packages clang-14 and libclang-rt-14-dev, installed by scripts/setup.sh)" >&2
  exit 1
fi
CXX=$compiler cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLORY_FUZZ=ON \
  -DPELLORY_WERROR=ON >/dev/null
cmake --build "$build"

# Leaks count as faults here, whatever the caller's sanitizer options say. A smaller quarantine than
# the default 256 MB leaves more of the memory limit to the target.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  seeds="$build/seeds/$target"
  artifacts="$build/artifacts/$target"
  rm -rf "$seeds"
  mkdir -p "$corpus" "$seeds" "$artifacts"
  cp "$here/tests/fuzz/seeds/$target"/* "$seeds/"
  for file in $(data_seeds "$target"); do cp "$file" "$seeds/"; done
  echo "== $target: ${seconds} s"
  # shellcheck disable=SC2086 # the options are words on purpose
  "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict="$here/tests/fuzz/dictionaries/$target.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
    ${PELLORY_FUZZ_OPTIONS:-} "$corpus" "$seeds" 2>"$build/$target.log" || {
    tail -60 "$build/$target.log" >&2
    echo "FAILED: $target (log: $build/$target.log, input: $artifacts/)" >&2
    exit 1
  }
  grep -E "^Done|^stat::number_of_executed_units|INITED|DONE" "$build/$target.log" | tail -3
done
