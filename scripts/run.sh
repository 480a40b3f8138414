#!/usr/bin/env bash
# Installs what is missing, builds Tavimo and Lurvik, then starts Tavimo in ./run
# (the working folder of both) and Lurvik in silent mode with Tavimo's process
# id, so that Lurvik's search reports the device found (without hardware: the
# simulator) to Tavimo. The simulator's demo recording ("nf", "klv.ppg" from
# data/demo) is copied into ./run where those files are absent; an operator's
# own files are never overwritten. Ends when Tavimo ends.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target Tavimo Lurvik
mkdir -p "$here/run"
cd "$here/run"
for f in nf klv.ppg; do
    [ -e "$f" ] || cp "$here/data/demo/$f" "$f"
done
exec "$here/scripts/start-pair.sh" "$here/build/app" "$@"
