#!/usr/bin/env bash
# The whole suite: normal build, the browser build played in headless Chromium, then the same suite
# under ASan+UBSan, then each fuzzer for a bounded time.
# Parallel jobs follow the cores and the memory available (scripts/jobs.sh); JOBS=N overrides.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
fuzz_seconds=${FUZZ_SECONDS:-45}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# One throwaway PostgreSQL 15 for the service's tests in both builds, stopped however the run ends.
pg_state=$(mktemp)
scripts/pg_throwaway.sh start "$pg_state" >/dev/null
trap 'scripts/pg_throwaway.sh stop "$pg_state"' EXIT
export SPECTRA_TEST_POSTGRES_URL=$(sed -n 2p "$pg_state")
echo "== PostgreSQL for the service's tests: $SPECTRA_TEST_POSTGRES_URL"

echo "== build and test"
scripts/build.sh build
# A test program takes far less memory than a compiler job, the instrumented ones about twice as much.
test_jobs=$(scripts/jobs.sh 400)
echo "-- running the tests with $test_jobs jobs"
(cd build && ctest --output-on-failure -j "$test_jobs" --timeout 600)

if [ "${SKIP_WEB:-0}" != 1 ]; then
  echo "== browser build, played in headless Chromium through spectra-server"
  WEB_JOBS=$(scripts/jobs.sh 800) scripts/web.sh --probe
  /usr/bin/python3 tests/web/browser_test.py --server build/server/spectra-server --web build-web/web-test \
    --resources assets --shots build-web/shots
else
  echo "== browser build and its test skipped (SKIP_WEB=1)"
fi

if [ "${SKIP_SANITIZE:-0}" != 1 ]; then
  echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
  scripts/build.sh build-asan -DSPECTRA_SANITIZE=ON -DSPECTRA_BENCH=OFF
  test_jobs=$(scripts/jobs.sh 800)
  echo "-- running the tests with $test_jobs jobs"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$test_jobs" --timeout 1200)
fi

if [ "${SKIP_FUZZ:-0}" != 1 ]; then
  echo "== fuzzers, ${fuzz_seconds}s each"
  export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPECTRA_FUZZ=ON -DSPECTRA_WERROR=OFF \
    -DSPECTRA_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$(scripts/jobs.sh 1600)" --target spectra_fuzzers
  for f in build-fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || { echo "no fuzzer built in build-fuzz/fuzz" >&2; exit 1; }
    name=$(basename "$f")
    corpus="fuzz/corpus/${name#fuzz_}"
    mkdir -p "build-fuzz/corpus-$name"
    echo "-- $name"
    "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=0 \
      "build-fuzz/corpus-$name" $( [ -d "$corpus" ] && echo "$corpus" ) 2>&1 | tail -n 3
  done
fi
echo "== all tests passed"
