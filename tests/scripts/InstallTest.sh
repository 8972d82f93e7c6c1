#!/usr/bin/env bash
# An installation into a temporary DESTDIR puts every file where the desktop looks for it: the program
# in bin/, its desktop entry (valid, naming the installed program and the window class) in
# share/applications/, and its icon in share/icons/hicolor/ as a scalable drawing and PNG files of
# each usual size.
# Usage: InstallTest.sh CMAKE BUILD_FOLDER
set -uo pipefail

cmake=$1
build=$2
command -v desktop-file-validate >/dev/null || { echo "FAIL: desktop-file-validate is missing (scripts/setup.sh installs it)"; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR="$stage" "$cmake" --install "$build" --prefix /usr/local >"$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; fail "cmake --install failed"; }
rm -f "$stage.log"
root="$stage/usr/local"

[ -x "$root/bin/pellory" ] || fail "no executable bin/pellory"
entry="$root/share/applications/pellory.desktop"
[ -f "$entry" ] || fail "no share/applications/pellory.desktop"
complaints=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $complaints"
[ -z "$complaints" ] || fail "desktop-file-validate: $complaints"
for key in Name GenericName Comment Exec Icon Categories StartupWMClass; do
  grep -q "^$key=." "$entry" || fail "the desktop entry has no $key"
done
grep -qx 'Exec="/usr/local/bin/pellory"' "$entry" || fail "Exec does not name the installed program: $(grep ^Exec= "$entry")"
grep -qx 'Icon=pellory' "$entry" || fail "Icon is not the installed icon's name"
# The class that Qt gives the program's windows is its application name.
grep -qx 'StartupWMClass=Pellory' "$entry" || fail "StartupWMClass does not match the window class Pellory"

icons="$root/share/icons/hicolor"
svg="$icons/scalable/apps/pellory.svg"
[ -f "$svg" ] || fail "no scalable icon"
python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot(); sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg")' "$svg" \
  || fail "the scalable icon is no SVG drawing"
for size in 16 22 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/pellory.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  dimensions=$(python3 -c 'import sys, struct; d = open(sys.argv[1], "rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8] == b"\x89PNG\r\n\x1a\n" else "none")' "$png")
  [ "$dimensions" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dimensions"
done
echo "ok: installed into bin/, share/applications/ and share/icons/hicolor/"
