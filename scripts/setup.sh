#!/usr/bin/env bash
# Installs what Pellory needs on Debian 12, configures and builds it.
# Usage: scripts/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config   # compiler and build tools
  qt6-base-dev libgl-dev                         # Qt 6 Core, Widgets, Concurrent, Sql-free core
  qcoro-qt6-dev                                  # coroutines on Qt's event loop
  libsqlite3-dev sqlite3                         # browser databases; the shell serves the benchmarks
  libplist-dev                                   # Apple property lists (XML and binary)
  libgtest-dev libgmock-dev libbenchmark-dev     # tests and benchmarks
  clang-format                                   # the format target
  python3                                        # test helpers that read the exports back
  cmark                                          # a test renders the Markdown export
  xvfb trayer xdotool x11-utils                  # the desktop test: X display, tray, input, window queries
  openbox wmctrl                                 # the desktop test: a window manager and its close request
  desktop-file-utils                             # desktop-file-validate checks the desktop entries
  util-linux                                     # setpriv for CI's unprivileged run, prlimit for a test
  strace                                         # a bench counts the files one load opens and copies
  clang-14 libclang-rt-14-dev                    # the fuzz targets: libFuzzer, ASan and UBSan runtimes
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages; install them as root, then run this again:" >&2
      echo "  apt-get install ${missing[*]}" >&2
      exit 1
    fi
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 update
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
shift || true
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build"
