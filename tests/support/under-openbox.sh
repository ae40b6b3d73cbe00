#!/usr/bin/env bash
# under-openbox.sh [--bottom-panel HEIGHT PROGRAM] COMMAND...: runs COMMAND on an X server
# of its own (one 1920 x 1080 screen) managed by openbox, a window manager that frames
# windows as an operator's desktop does. The server picks a free display itself, so that
# runs in parallel never meet. With --bottom-panel, PROGRAM (bottom_panel, from
# BottomPanel.cpp) first reserves a strip HEIGHT screen pixels high along the screen's
# foot, as a desktop's task bar does, and COMMAND finds HEIGHT in TEST_SCREEN_BOTTOM_PANEL.
# (openbox's own <margins> would not do: they keep its placement off the edge, but leave the
# work area that it announces to programs, _NET_WORKAREA, the whole screen.)
set -uo pipefail
panel_height= panel=
if [ "${1:-}" = --bottom-panel ]; then
  panel_height=$2 panel=$3
  shift 3
fi
work=$(mktemp -d)
cleanup() {
  [ -n "${panel_pid:-}" ] && kill "$panel_pid" 2>/dev/null
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xserver:-}" ] && kill "$xserver" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# await WHAT PID LOG CONDITION...: waits until CONDITION holds while PID runs. The bound is
# far beyond any start, so that a loaded machine is slow here but fails no test.
await() {
  local what=$1 pid=$2 log=$3 deadline=$((SECONDS + 120))
  shift 3
  until "$@"; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      echo "under-openbox: $what did not start" >&2
      cat "$log" >&2
      exit 1
    fi
    sleep 0.05
  done
}

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xserver=$!
await Xvfb "$xserver" "$work/xvfb.log" test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"

openbox --sm-disable --config-file "$(dirname "$0")/openbox-rc.xml" --startup "touch $work/ready" >"$work/openbox.log" 2>&1 &
wm=$!
await openbox "$wm" "$work/openbox.log" test -e "$work/ready"

if [ -n "$panel" ]; then
  "$panel" "$panel_height" "$work/panel-ready" >"$work/panel.log" 2>&1 &
  panel_pid=$!
  await "the panel" "$panel_pid" "$work/panel.log" test -e "$work/panel-ready"
  export TEST_SCREEN_BOTTOM_PANEL=$panel_height
fi

QT_QPA_PLATFORM=xcb "$@"
