#!/usr/bin/env bash
# Screenshots of the running program: run under a private X server, e.g.
#   xvfb-run -a -s "-screen 0 1600x1400x24" tools/xvfb-screenshots.sh
# (needs xdotool, x11-apps and imagemagick). Starts the program, drives it with the pointer
# and keys as an operator would (a search on a picked star, a menu, the help message, the
# about box) and takes root-window screenshots into screenshots/.
set -u
BIN=${BIN:-$(cd "$(dirname "$0")/.." && pwd)/build/Clock}
OUT=${OUT:-$(cd "$(dirname "$0")/.." && pwd)/screenshots}
export XDG_CONFIG_HOME=$(mktemp -d)
export QT_QPA_PLATFORM=xcb
shot() { xwd -root -silent | convert xwd:- -crop 1540x900+0+0 +repage "$OUT/xvfb-$1.png"; }
geom() { eval $(xdotool getwindowgeometry --shell "$1"); }
"$BIN" & PID=$!
sleep 3
CLOCK=$(xdotool search --onlyvisible --name "Astronomical Clock" | head -1)
geom $CLOCK; CX=$X; CY=$Y
xdotool mousemove $((CX+409)) $((CY+105)) click 1; sleep 1   # Sky Map
SKY=$(xdotool search --onlyvisible --name "S K Y" | head -1)
xdotool windowmove $SKY 560 0; sleep 0.5
geom $SKY; SX=$X; SY=$Y
xdotool mousemove $((CX+409)) $((CY+58)) click 1; sleep 1    # Mount
MOUNT=$(xdotool search --onlyvisible --name "Mount Pointing" | head -1)
[ -n "$MOUNT" ] && xdotool windowmove $MOUNT 0 560
xdotool mousemove $((SX+300)) $((SY+200)) click 3; sleep 1.5  # pick a star
xdotool mousemove $((SX+16)) $((SY+300)) click 1; sleep 3     # search on
xdotool mousemove $((SX+600)) $((SY+300)); sleep 1.5           # pointer over the chart
shot search
xdotool mousemove $((CX+60)) $((CY-5 > 0 ? CY+8 : 8)) ; sleep 0.3
xdotool mousemove $((CX+10)) $((CY+8)); sleep 1                # over the Exit menu item
xdotool mousemove 1500 1300; sleep 1.5                          # out of every window
shot menu-then-away
xdotool windowactivate --sync $CLOCK 2>/dev/null; xdotool windowfocus $CLOCK; sleep 0.3
xdotool key --window $CLOCK alt+h; sleep 0.5; xdotool key u; sleep 1.5
shot help
xdotool key Return; sleep 0.5
xdotool mousemove $((CX+99)) $((CY+7)) click 1; sleep 0.7
xdotool mousemove $((CX+120)) $((CY+52)) click 1; sleep 1.5
shot about
xdotool key Escape; sleep 0.3
kill $PID
rm -rf "$XDG_CONFIG_HOME"
