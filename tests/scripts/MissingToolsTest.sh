#!/usr/bin/env bash
# The set-up and CI scripts stop with a message naming what is missing: CI must not pass without the
# unprivileged run of the refused-access tests, and set-up without root or sudo must name the packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failed=0

# A folder for PATH holding only the named tools.
tools() {
    local bin=$1 tool
    shift
    mkdir -p "$bin"
    for tool in "$@"; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
}

# expect NAME STATUS TEXT COMMAND...: the command ends with STATUS and its output holds TEXT.
expect() {
    local name=$1 status=$2 text=$3 output actual=0
    shift 3
    output=$("$@" 2>&1) || actual=$?
    if [[ $actual -ne $status || $output != *"$text"* ]]; then
        echo "FAILED: $name: status $actual (wanted $status), output:" >&2
        printf '%s\n' "$output" | head -20 >&2
        failed=1
    fi
}

if [[ $(id -u) -eq 0 ]]; then
    tools "$work/ci" bash dirname id
    expect "CI as root without setpriv" 1 "setpriv is missing" env PATH="$work/ci" "$root/.ci/run"
fi

# Every package reads as missing; no sudo, and no root.
tools "$work/setup" bash id grep dirname
printf '#!/bin/sh\nexit 1\n' >"$work/setup/dpkg-query"
chmod 755 "$work/setup/dpkg-query"
mkdir "$work/scripts"
cp "$root/scripts/setup.sh" "$work/scripts/"
chmod 755 "$work/scripts/setup.sh"
unprivileged=()
if [[ $(id -u) -eq 0 ]]; then
    unprivileged=("$(command -v setpriv)" --reuid=65534 --regid=65534 --clear-groups)
fi
expect "set-up without root or sudo" 1 "apt-get install build-essential cmake" \
    "${unprivileged[@]}" env PATH="$work/setup" "$work/scripts/setup.sh" "$work/build"

exit $failed
