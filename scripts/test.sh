#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   build/        the whole project, all tests, benchmarks built (not run)
#   build-asan/   engine tests under AddressSanitizer + UndefinedBehaviorSanitizer
#   build-tsan/   threaded engine tests under ThreadSanitizer
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
jobs="$(nproc)"
status=0

run_suite() {
    local dir="$1"; shift
    local label="$1"; shift
    echo "=== $label"
    cmake -S "$here" -B "$here/$dir" -G Ninja "$@" >/dev/null
    cmake --build "$here/$dir" -j "$jobs"
    local filter=()
    [ -n "${TSAN_LABEL:-}" ] && filter=(-L threads)
    (cd "$here/$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 "${filter[@]}") || status=1
}

run_suite build-asan "engine tests, ASan+UBSan" -DCMAKE_BUILD_TYPE=Debug -DTAVIMO_ENGINE_ONLY=ON -DTAVIMO_SANITIZE=address
TSAN_LABEL=1 run_suite build-tsan "threaded engine tests, TSan" -DCMAKE_BUILD_TYPE=Debug -DTAVIMO_ENGINE_ONLY=ON -DTAVIMO_SANITIZE=thread
run_suite build "all tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exit $status
