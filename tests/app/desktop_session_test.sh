#!/usr/bin/env bash
# The whole program as a user meets it, on a virtual X display with a window manager and a system
# tray: the tray icon is embedded, the main window opens as "Recent History" with the window class
# its desktop entry names, a click on the icon drops the menu, a second start ends with status 0 and
# brings the window forward, and after the window manager closed the window a second start brings it
# back; "Quit Pellory" ends the program. Without a tray, the window manager's close of the window ends
# the program with status 0. A tray that starts 3 s after the program embeds its icon, and closing
# the window then keeps the program; a login launch whose tray comes within its wait opens no window.
# Every step waits for the X state it needs, up to a deadline.
# Usage: desktop_session_test.sh PELLORY_BINARY TEST_DATA_FOLDER
set -uo pipefail

pellory=$1
data=$2
# The desktop entry that an installation puts in place, beside the test data's folder.
entry_template="$data/../../data/pellory.desktop.in"
timeout_seconds=${PELLORY_E2E_TIMEOUT:-60}

for tool in Xvfb openbox trayer xdotool wmctrl xwininfo xprop xmessage; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- pellory's output"; cat "$work/pellory.log" 2>/dev/null
  echo "--- the tray's output"; cat "$work/trayer.log" 2>/dev/null
  echo "--- windows"; xwininfo -root -tree 2>/dev/null | head -60
  exit 1
}

# Whether the text read from standard input has a line matching the pattern. It reads all of it: grep -q
# stops at the first match, and under pipefail the writer that it leaves without a reader (SIGPIPE)
# would fail the whole pipeline.
has_line() { grep "$@" >/dev/null; }

# Runs the command until it succeeds, or fails the test with the message once the deadline passes.
wait_for() {
  local message=$1; shift
  local deadline=$((SECONDS + timeout_seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "$message"
    sleep 0.1
  done
}

# A display of its own: the server picks a free number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
display_known() { [ -s "$work/display" ]; }
wait_for "the X server did not start" display_known
export DISPLAY=":$(head -n1 "$work/display")"
echo "display $DISPLAY"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
window_manager_up() { wmctrl -m >/dev/null 2>&1; }
wait_for "the window manager did not start" window_manager_up

tray_shown() { xwininfo -root -tree 2>/dev/null | has_line '"panel": ("panel" "trayer")'; }
tray_gone() { ! tray_shown; }
trayer_pid=
start_tray() {
  trayer --edge top --align right --widthtype pixel --width 200 --height 32 >>"$work/trayer.log" 2>&1 &
  trayer_pid=$!
  pids+=($trayer_pid)
  wait_for "the tray did not come up" tray_shown
}
stop_tray() {
  kill "$trayer_pid"
  wait "$trayer_pid" 2>/dev/null
  wait_for "the tray did not go away" tray_gone
}
start_tray

# A home folder made from the real profile files: one Chrome profile and Safari's history.
home="$work/home"
mkdir -p "$home/.config/google-chrome/Default" "$home/Library/Safari" "$work/runtime"
chmod 700 "$work/runtime"
cp "$data/chromium/hindsight-60/History" "$home/.config/google-chrome/Default/History"
printf '{"profile":{"info_cache":{"Default":{"name":"Person 1"}}}}' >"$home/.config/google-chrome/Local State"
cp "$data/safari/History.db" "$home/Library/Safari/History.db"

run_pellory() {
  env -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME HOME="$home" \
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$pellory" "$@"
}
app=
start_pellory() {
  run_pellory "$@" >>"$work/pellory.log" 2>&1 &
  app=$!
  pids+=($app)
  started_at=$SECONDS
}
# A second start: it hands over to the running program and must end with status 0.
second_start() {
  local status=0
  timeout "$timeout_seconds" env -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME HOME="$home" \
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$pellory" >"$work/second.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "the second start ended with status $status: $(cat "$work/second.log")"
  kill -0 "$app" 2>/dev/null || fail "the running instance ended when the second one started"
}
start_pellory

# The tray icon: one of the program's windows whose parent, or the parent's parent, is the panel.
tray_icon() {
  local id parent
  for id in $(xdotool search --class pellory 2>/dev/null); do
    parent=$(xwininfo -id "$id" -tree 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$parent" ] || continue
    if xwininfo -id "$parent" -tree 2>/dev/null | has_line 'Parent window id: .*"panel"' \
      || xwininfo -id "$parent" 2>/dev/null | has_line '"panel"'; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
icon_embedded() { tray_icon >/dev/null; }
wait_for "the tray icon was not embedded in the tray" icon_embedded
icon=$(tray_icon)
echo "ok: tray icon embedded ($icon)"

main_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Recent History$' 2>/dev/null); do
    xprop -id "$id" WM_CLASS 2>/dev/null | has_line '"pellory"' && { echo "$id"; return; }
  done
}
window_open() { [ -n "$(main_window)" ]; }
window_closed() { [ -z "$(main_window)" ]; }
wait_for 'no window titled "Recent History" opened' window_open
window=$(main_window)
echo "ok: main window \"Recent History\" open ($window)"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry_template")
xprop -id "$window" WM_CLASS | has_line "\"$wm_class\"\$" \
  || fail "the window's class is not the desktop entry's StartupWMClass $wm_class: $(xprop -id "$window" WM_CLASS)"
echo "ok: the window's class is the desktop entry's ($wm_class)"

# A menu is a visible top-level window of the program that the window manager does not handle.
menu_window() {
  local id
  for id in $(xdotool search --onlyvisible --class pellory 2>/dev/null); do
    [ "$id" = "$icon" ] && continue
    xwininfo -id "$id" 2>/dev/null | has_line 'Override Redirect State: yes' || continue
    xwininfo -id "$id" -tree 2>/dev/null | has_line 'Parent window id: .*(the root window)' && { echo "$id"; return 0; }
  done
  return 1
}
menu_open() { menu_window >/dev/null; }
menu_closed() { ! menu_open; }
click_icon() {
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
}
click_icon
wait_for "clicking the tray icon showed no menu" menu_open
echo "ok: clicking the tray icon shows the menu"
# Escape closes it; a key lost while the menu was still taking the keyboard is sent again.
close_menu() {
  menu_closed && return 0
  xdotool key Escape
  local deadline=$((SECONDS + 3))
  until menu_closed; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
wait_for "the menu did not close on Escape" close_menu

# Another window over the main one, then a second start: it must end with 0 and raise the window.
xmessage -geometry 900x600+0+0 "on top" >/dev/null 2>&1 &
pids+=($!)
cover_id() { xdotool search --onlyvisible --class xmessage 2>/dev/null | head -n1; }
# The top-most of the two windows in the window manager's stacking order (bottom first).
top_of() {
  local a=$(($1)) b=$(($2)) id top=
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //; s/,/ /g'); do
    [[ $id == 0x* ]] || continue
    if ((id == a)); then top=a; fi
    if ((id == b)); then top=b; fi
  done
  echo "$top"
}
covered() { local c; c=$(cover_id); [ -n "$c" ] && [ "$(top_of "$c" "$window")" = a ]; }
wait_for "the covering window did not come up" covered

second_start
echo "ok: a second start exits 0"
raised() { [ "$(top_of "$window" "$(cover_id)")" = a ]; }
wait_for "the second start did not bring the main window forward" raised
echo "ok: the main window came forward"

# The window manager's close (as the title bar's button sends it), then a second start: the window
# comes back, although Qt's tray icon is a window of the program's that stays on screen.
wmctrl -ic "$window"
wait_for "the window manager's close did not close the window" window_closed
second_start
wait_for "a second start after the window manager's close did not open the window again" window_open
echo "ok: after the window manager's close a second start opens the window again"

# Ended: gone, or a zombie waiting for this script to collect its status.
ended() {
  local state
  state=$(ps -o stat= -p "$app" 2>/dev/null)
  [ -z "$state" ] || [[ $state == Z* ]]
}
# "Quit Pellory" is the menu's last item: click it with the pointer (keys sent while the menu is still
# taking the keyboard can be lost). One attempt opens the menu when it is closed, clicks the item's
# middle and gives the program a few seconds to end; a busy machine may need another attempt.
quit_from_menu() {
  ended && return 0
  local id
  if ! id=$(menu_window); then
    click_icon
    wait_for "the menu did not open a second time" menu_open
    id=$(menu_window)
  fi
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 14)) click 1
  local deadline=$((SECONDS + 5))
  until ended; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
quit_and_check() {
  wait_for '"Quit Pellory" did not end the program' quit_from_menu
  wait "$app"
  local status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status after Quit Pellory"
}
quit_and_check
echo "ok: Quit Pellory ends the program"

# Without a tray: the window manager's close of the window ends the program, with status 0.
stop_tray
start_pellory
wait_for 'without a tray no window titled "Recent History" opened' window_open
wmctrl -ic "$(main_window)"
wait_for "without a tray the window manager's close did not end the program" ended
wait "$app"
status=$?
[ "$status" -eq 0 ] || fail "without a tray the window manager's close ended the program with status $status"
echo "ok: without a tray the window manager's close ends the program with status 0"

# A tray that starts 3 s after the program (the scenario itself is the wait): the icon is embedded,
# and closing the window with Alt+F4 keeps the program, which a second start then finds.
start_pellory
wait_for 'no window titled "Recent History" opened before the tray came' window_open
sleep 3
start_tray
wait_for "the icon was not embedded in a tray that came later" icon_embedded
icon=$(tray_icon)
echo "ok: a tray that came 3 s later shows the icon"
xdotool windowactivate --sync "$(main_window)" key --clearmodifiers alt+F4
wait_for "Alt+F4 did not close the window" window_closed
second_start
wait_for "the program was not kept for the tray that came later" window_open
echo "ok: with the later tray, closing the window keeps the program"
quit_and_check

# A login launch with no tray yet, whose tray comes 3 s later, within the launch's wait: the icon is
# embedded, and no window opens, not even once the wait would have ended.
stop_tray
start_pellory --launched-at-login
sleep 3
start_tray
wait_for "the icon was not embedded in the tray that came during a login launch's wait" icon_embedded
icon=$(tray_icon)
window_stays_closed() {
  window_closed || fail "a login launch whose tray came within the wait opened the window"
  ((SECONDS > started_at + 12))
}
wait_for "unreachable" window_stays_closed
echo "ok: a login launch whose tray came within the wait opens no window"
quit_and_check
echo "ok: all scenes"
