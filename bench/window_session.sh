# Sourced by the window benches: a folder of their own, their own X server, the program started over the
# home folder through window_rows_probe (which waits for its first rows) and stopped again.
# Expects $pellory (the program's path) and $home; takes the display from DISPLAY_NUMBER (default :92) and
# window_rows_probe's path from PROBE (default: built next to the program, build/bench/window_rows_probe
# beside build/src/pellory). Leaves $work, its cleanup on exit, and the running program's id in $app.

probe=${PROBE:-$(dirname "$(dirname "$pellory")")/bench/window_rows_probe}
[[ -x $probe ]] || { echo "not built: $probe (the window_rows_probe target)" >&2; exit 2; }
display=${DISPLAY_NUMBER:-:92}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/setup.sh installs it)" >&2; exit 2; }
done

work=$(mktemp -d -t pellory-window-bench.XXXXXX)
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
mkdir -m 700 "$work/runtime"
export TMPDIR="$work/tmp"

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done

# exec: started in the background, $! is then the program itself, not a shell around it.
run_env() {
    exec env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$work/data" \
        XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$@"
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
