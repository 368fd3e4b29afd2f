#!/usr/bin/env bash
# The thread check: the store, its persistence, the LAN and a short league
# night under ThreadSanitizer, in a tree of its own (build-tsan); then the
# league night again in the sanitizer tree of ./test (build-test) with leak
# checks on. Slower than ./test and not part of it. Fails on any report.
#   tools/thread-check.sh [--jobs N] [--skip-build]
# THREAD_CHECK_LOGS sets where the reports go (build-tsan/thread-check).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=3
build=1
while [[ $# -gt 0 ]]; do
  case $1 in
    --jobs) jobs=$2; shift 2 ;;
    --skip-build) build=0; shift ;;
    *) echo "usage: tools/thread-check.sh [--jobs N] [--skip-build]" >&2; exit 2 ;;
  esac
done

tsan=build-tsan
logs=${THREAD_CHECK_LOGS:-$root/$tsan/thread-check}
started=$(date +%s)
say() { printf 'thread-check: %s\n' "$*"; }

if [[ $build == 1 ]]; then
  say "building $tsan (ThreadSanitizer)"
  cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON -DVELMORA_BUILD_TESTS=ON >/dev/null
  nice cmake --build "$tsan" --parallel "$jobs" \
    --target velmora_data_tests velmora_state_tests league_night_soak
  # See tools/tsan/clone_as_fork.c: without it a test that starts a process
  # blinds the checker for its own thread.
  gcc -shared -fPIC -O2 tools/tsan/clone_as_fork.c -o "$tsan/libclone_as_fork.so" -ldl
  say "building the league night in build-test (AddressSanitizer)"
  if [[ ! -f build-test/CMakeCache.txt ]]; then
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=ON >/dev/null
  fi
  nice cmake --build build-test --parallel "$jobs" --target league_night_soak
fi

rm -rf "$logs"
mkdir -p "$logs"
failed=()
# Each process writes its reports to a file of its own (tsan.<pid>), the
# children that tests and the night start too.
tsanEnv=(env QT_QPA_PLATFORM=offscreen LD_PRELOAD="$root/$tsan/libclone_as_fork.so"
  TSAN_OPTIONS="suppressions=$root/tools/tsan/suppressions.txt:history_size=4:second_deadlock_stack=1:log_path=$logs/tsan")

# A step fails when its program fails or when any of its processes reported.
step() {
  local name=$1
  shift
  say "$name"
  local before
  before=$(find "$logs" -name 'tsan.*' | wc -l)
  local status=0
  "$@" >"$logs/$name.out" 2>&1 || status=$?
  local after
  after=$(find "$logs" -name 'tsan.*' | wc -l)
  if [[ $status != 0 || $after != "$before" ]]; then
    failed+=("$name")
    say "$name FAILED (exit $status, $((after - before)) report files); its output: $logs/$name.out"
    tail -n 30 "$logs/$name.out" | sed 's/^/    /'
  fi
}

# The store's persistence, storage, the LAN pieces and their transport.
step data-tests "${tsanEnv[@]}" "$tsan/tests/velmora_data_tests" \
  --gtest_filter='Persistence*:Storage*:FastJson*:Lan*:ClientFixture*:HostFixture*:RepublishRule*:NoopClubTransport*:BackgroundPool*:StartDetached*'
# The store over real files and its LAN roads: every state test.
step state-tests "${tsanEnv[@]}" "$tsan/tests/velmora_state_tests"
# The short league night: an admin and six tablets, each process checked.
step league-night "${tsanEnv[@]}" "$tsan/test-programs/league_night_soak" --keep "$logs/league-night"

# The short night in the sanitizer tree with leak checks on for every device.
step league-night-leaks env QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-test/test-programs/league_night_soak --keep "$logs/league-night-leaks"

for report in "$logs"/tsan.*; do
  [[ -e $report ]] || continue
  say "reports of process ${report##*.}:"
  cat "$report"
done
say "$(( $(date +%s) - started )) s; load: $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ ${#failed[@]} -gt 0 ]]; then
  say "FAILED: ${failed[*]}"
  exit 1
fi
say "passed"
