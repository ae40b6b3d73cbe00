#!/usr/bin/env bash
# Every window of the program under the openbox window manager, opened by the keys, on a
# private X server of the given size at the given scale factor:
#   tools/xvfb-openbox-windows.sh 1920x1080 2
# (needs xvfb, openbox, x11-utils, xdotool and imagemagick). Prints each window's frame and
# whether it lies wholly on the screen, and takes screenshots into screenshots/:
# openbox-<size>-x<scale>.png before the sky map is opened, ...-map.png after. With LEFT and
# TOP set, only the clock window opens, from that stored place (e.g. LEFT=3000 TOP=2000: a
# place saved on a larger screen): ...-far.png.
set -u
SIZE=${1:-1920x1080}; SCALE=${2:-1}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${BIN:-$ROOT/build/Clock}
OUT=${OUT:-$ROOT/screenshots}
if [ -z "${DISPLAY_READY:-}" ]; then
  exec env DISPLAY_READY=1 xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" "$0" "$@"
fi
W=${SIZE%x*}; H=${SIZE#*x}
export XDG_CONFIG_HOME=$(mktemp -d)
if [ -n "${LEFT:-}" ]; then
  mkdir -p "$XDG_CONFIG_HOME/kova-net"
  printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\n"Hints"=dword:00000001\n"StarAz"=hex:00,00,00,00,00,80,56,40\n"StarEl"=hex:00,00,00,00,00,80,46,40\n"StarDEC"=hex:00,00,00,00,00,00,00,00\n"StarRA"=hex:00,00,00,00,00,00,28,40\n"Left"=dword:%08x\n"Top"=dword:%08x\n' \
    "$LEFT" "$TOP" > "$XDG_CONFIG_HOME/kova-net/registry.reg"
fi
openbox --sm-disable --config-file "$ROOT/tests/support/openbox-rc.xml" >/dev/null 2>&1 &
WM=$!
sleep 1
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$SCALE "$BIN" 2>/dev/null & PID=$!
for _ in $(seq 1 50); do CLOCK=$(xdotool search --onlyvisible --name "Astronomical Clock" | head -1); [ -n "$CLOCK" ] && break; sleep 0.2; done
sleep 1
shot() { xwd -root -silent | convert xwd:- "$OUT/openbox-${SIZE}-x${SCALE}$1.png"; }
keys() { xdotool windowactivate --sync "$CLOCK" 2>/dev/null; sleep 0.3; xdotool key "$@"; sleep 1; }
if [ -z "${LEFT:-}" ]; then
  # The sky map last: on Xvfb at scale 2 a window opened after a window about the size of
  # the screen stays black (a plain Qt program shows it too).
  keys alt+h a               # Help > About
  keys alt+c Return          # Config > Antenna Mount
  sleep 1; shot ""
  keys alt+c Down Return     # Config > Sky Map
fi
# The frame: the window's place less openbox's extents (left, right, top, bottom).
for name in "Astronomical Clock" "Mount Pointing" "S K Y" "About box"; do
  id=$(xdotool search --onlyvisible --name "$name" | head -1)
  [ -z "$id" ] && continue
  eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{print "x="$4}/Absolute upper-left Y/{print "y="$4}/Width:/{print "w="$2}/Height:/{print "h="$2}')"
  read -r l r t b <<<"$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')"
  fx=$((x - l)); fy=$((y - t)); fw=$((w + l + r)); fh=$((h + t + b))
  whole=yes; { [ $fx -lt 0 ] || [ $fy -lt 0 ] || [ $((fx + fw)) -gt $W ] || [ $((fy + fh)) -gt $H ]; } && whole=NO
  printf '%-20s frame %5d,%-5d %4dx%-4d whole on the screen: %s\n' "$name" $fx $fy $fw $fh $whole
done
sleep 2; if [ -n "${LEFT:-}" ]; then shot -far; else shot -map; fi
kill $PID $WM
rm -rf "$XDG_CONFIG_HOME"
