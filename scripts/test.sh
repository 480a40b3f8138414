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

# libFuzzer on the readers of the compressed container and blob (clang, 20 s
# per target); a crash or a broken invariant fails the script.
run_fuzz() {
    echo "=== fuzzing the container and blob readers"
    local dir="$here/build-fuzz" t
    if ! command -v clang++ >/dev/null; then echo "clang++ missing"; status=1; return; fi
    CC=clang CXX=clang++ cmake -S "$here/tests/storage/fuzz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null &&
        cmake --build "$dir" -j "$jobs" || { status=1; return; }
    for t in fuzz_hrvzip fuzz_blob; do
        mkdir -p "$dir/corpus-$t"
        (cd "$dir" && "./$t" -max_total_time=20 -rss_limit_mb=2048 "corpus-$t" "$here/tests/storage/fuzz/seeds" \
            >"$t.log" 2>&1) || { tail -30 "$dir/$t.log"; echo "$t failed (log: $dir/$t.log)"; status=1; }
    done
    echo "=== fuzzing the report frame reader"
    dir="$here/build-fuzz-platform" t=fuzz_report_frame
    CC=clang CXX=clang++ cmake -S "$here/tests/platform/fuzz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null &&
        cmake --build "$dir" -j "$jobs" || { status=1; return; }
    mkdir -p "$dir/corpus-$t"
    (cd "$dir" && "./$t" -max_total_time=20 -rss_limit_mb=2048 "corpus-$t" "$here/tests/platform/fuzz/seeds" \
        >"$t.log" 2>&1) || { tail -30 "$dir/$t.log"; echo "$t failed (log: $dir/$t.log)"; status=1; }
    # The exchange stream decoder and whole exchange files.
    local xdir="$here/build-fuzz-exchange" xseeds="$here/tests/exchange/fuzz/seeds"
    CC=clang CXX=clang++ cmake -S "$here/tests/exchange/fuzz" -B "$xdir" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null &&
        cmake --build "$xdir" -j "$jobs" || { status=1; return; }
    for t in fuzz_exchange_stream fuzz_exchange_file; do
        mkdir -p "$xdir/corpus-$t"
        (cd "$xdir" && "./$t" -max_total_time=15 -rss_limit_mb=2048 "corpus-$t" "$xseeds" >"$t.log" 2>&1) ||
            { tail -30 "$xdir/$t.log"; echo "$t failed (log: $xdir/$t.log)"; status=1; }
    done
}

run_suite build-asan "engine tests, ASan+UBSan" -DCMAKE_BUILD_TYPE=Debug -DTAVIMO_ENGINE_ONLY=ON -DTAVIMO_SANITIZE=address
TSAN_LABEL=1 run_suite build-tsan "threaded engine tests, TSan" -DCMAKE_BUILD_TYPE=Debug -DTAVIMO_ENGINE_ONLY=ON -DTAVIMO_SANITIZE=thread
run_fuzz
run_suite build "all tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exit $status
