#!/usr/bin/env bash
# Installs what is missing, builds Tavimo and Lurvik, starts Tavimo in ./run (the
# working folder of both) and then Lurvik in silent mode with Tavimo's process
# id, so that Lurvik's search reports the device found (without hardware: the
# simulator) to Tavimo. Ends when Tavimo ends.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target Tavimo Lurvik
mkdir -p "$here/run"
cd "$here/run"
"$here/build/app/Tavimo" "$@" &
tavimo=$!
# The report needs Tavimo's socket: wait for it (at most 20 s), then search.
if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ "${XDG_RUNTIME_DIR:0:1}" = / ]; then
    socket="$XDG_RUNTIME_DIR/tavimo-report-$tavimo"
else
    socket="/tmp/tavimo-$(id -u)/tavimo-report-$tavimo"
fi
for _ in $(seq 200); do
    [ -S "$socket" ] && break
    kill -0 "$tavimo" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$tavimo" 2>/dev/null; then
    "$here/build/app/Lurvik" "${tavimo}I" || true
fi
wait "$tavimo"
