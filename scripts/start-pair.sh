#!/usr/bin/env bash
# Starts Tavimo from the program folder $1 in the current folder (the working
# folder of both programs), waits until it serves its report socket, then runs
# Lurvik silently with Tavimo's process id; ends when Tavimo ends. Further
# arguments go to Tavimo.
set -uo pipefail
bin="$1"; shift
"$bin/Tavimo" "$@" &
tavimo=$!
if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ "${XDG_RUNTIME_DIR:0:1}" = / ]; then
    socket="$XDG_RUNTIME_DIR/tavimo-report-$tavimo"
else
    socket="/tmp/tavimo-$(id -u)/tavimo-report-$tavimo"
fi
# At most 20 s: without the socket the report would be lost.
for _ in $(seq 200); do
    [ -S "$socket" ] && break
    kill -0 "$tavimo" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$tavimo" 2>/dev/null; then
    "$bin/Lurvik" "${tavimo}I" || echo "Lurvik ended with status $?" >&2
fi
wait "$tavimo"
