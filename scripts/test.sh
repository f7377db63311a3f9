#!/usr/bin/env bash
# Installs what is missing, builds Zemblar and runs the whole test suite:
#   1. the normal build and its tests;
#   2. a clang build with AddressSanitizer + UndefinedBehaviorSanitizer and its tests;
#   3. a ThreadSanitizer build of the threaded parts and their tests;
#   4. every libFuzzer target for FUZZ_SECONDS (default 20) on its seed corpus.
# --quick runs stage 1 only.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
quick=0
[ "${1:-}" = "--quick" ] && quick=1
fuzz_seconds=${FUZZ_SECONDS:-20}
jobs=$(nproc)

"$top/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen

run_ctest() {
  # --no-tests=error: a build that registered no test must not pass.
  ctest --test-dir "$1" --output-on-failure --no-tests=error -j "$jobs" --timeout 300
}

echo "== Build and tests =="
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build"
run_ctest "$top/build"
[ "$quick" -eq 1 ] && exit 0

echo "== Sanitizer build (ASan+UBSan) and tests =="
san="$top/build-asan"
cmake -S "$top" -B "$san" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZEMBLAR_SANITIZE=ON -DZEMBLAR_FUZZ=ON -DZEMBLAR_BUILD_BENCH=OFF >/dev/null
cmake --build "$san"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_ctest "$san"

echo "== ThreadSanitizer build of the threaded parts =="
tsan="$top/build-tsan"
tsan_tests=(TkvThread_test TkvThreadBuild_test TkvDelphiTools_test ConsoleProcess_test TkvSoundBox_test LogBatcher_test WineRegistryBackend_test BuildSession_test MainFormBuild_test RegistryChanges_test NbGroupForm_test)
cmake -S "$top" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZEMBLAR_TSAN=ON -DZEMBLAR_BUILD_BENCH=OFF >/dev/null
cmake --build "$tsan" --target "${tsan_tests[@]}" bass bass23 zemblar_sound_dat
for t in "${tsan_tests[@]}"; do
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$top/tests/tsan.supp" "$tsan/bin/$t" --gtest_brief=1
done

echo "== Fuzzing, ${fuzz_seconds}s per target =="
fuzzers=$(find "$san/bin" -maxdepth 1 -type f -name '*_fuzz' | sort)
[ -n "$fuzzers" ] || { echo "No fuzz target was built." >&2; exit 1; }
for f in $fuzzers; do
  name=$(basename "$f")
  seeds="$top/fuzz/corpus/$name"
  [ -d "$seeds" ] || { echo "Missing seed corpus $seeds" >&2; exit 1; }
  work=$(mktemp -d)
  echo "-- $name"
  # New inputs go to a scratch folder; the seeds in the repository stay as they are.
  if ! "$f" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$top/build-asan/$name-" -print_final_stats=0 "$work" "$seeds" >"$work.log" 2>&1; then
    tail -n 60 "$work.log"
    echo "Fuzz target $name found a crash (artifact in build-asan/)." >&2
    exit 1
  fi
  grep -E '^Done|#[0-9]+ *DONE' "$work.log" | tail -n 1 || true
  rm -rf "$work" "$work.log"
done
echo "All stages passed."
