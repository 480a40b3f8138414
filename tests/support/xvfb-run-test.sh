#!/bin/sh
# Runs one test command on an X server of its own (Xvfb picks a free display
# and tells it through a pipe), so parallel tests never race for a display.
# A missing Xvfb fails the test: UI tests must see a real X server.
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed" >&2; exit 1; }
dir=$(mktemp -d) || exit 1
mkfifo "$dir/display" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
read -r num <"$dir/display"
if [ -z "$num" ]; then cat "$dir/xvfb.log" >&2; kill "$xpid" 2>/dev/null; rm -rf "$dir"; exit 1; fi
DISPLAY=":$num" QT_QPA_PLATFORM=xcb "$@"
rc=$?
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
rm -rf "$dir"
exit $rc
