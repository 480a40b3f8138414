#!/usr/bin/env bash
# Installs what is missing, builds Tavimo and runs it in ./run (its working folder).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target Tavimo
mkdir -p "$here/run"
cd "$here/run"
exec "$here/build/app/Tavimo" "$@"
