#!/usr/bin/env bash
# The thread check: the store, its persistence, the LAN, the HTTP servers and
# a short league night under ThreadSanitizer, in a tree of its own
# (build-tsan); then the league night again in the sanitizer tree of ./test
# (build-test) with leak checks on. Slower than ./test and not part of it.
# Fails on any report.
#   tools/thread-check.sh [--jobs N] [--shards N] [--skip-build]
# --shards splits the state tests into N programs run at once (3); the data
# tests run beside them, then both league nights at once.
# THREAD_CHECK_LOGS sets where the reports go (build-tsan/thread-check).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=3
shards=3
build=1
while [[ $# -gt 0 ]]; do
  case $1 in
    --jobs) jobs=$2; shift 2 ;;
    --shards) shards=$2; shift 2 ;;
    --skip-build) build=0; shift ;;
    *) echo "usage: tools/thread-check.sh [--jobs N] [--shards N] [--skip-build]" >&2; exit 2 ;;
  esac
done
if ! [[ $shards =~ ^[1-9][0-9]*$ ]]; then
  echo "thread-check: --shards wants a count of 1 or more" >&2
  exit 2
fi

tsan=build-tsan
logs=${THREAD_CHECK_LOGS:-$root/$tsan/thread-check}
started=$(date +%s)
say() { printf 'thread-check: %s\n' "$*"; }

if [[ $build == 1 ]]; then
  say "building $tsan (ThreadSanitizer)"
  cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON -DVELMORA_BUILD_TESTS=ON >/dev/null
  nice cmake --build "$tsan" --parallel "$jobs" \
    --target velmora_data_tests velmora_state_tests league_night_soak
  say "building the league night in build-test (AddressSanitizer)"
  if [[ ! -f build-test/CMakeCache.txt ]]; then
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=ON >/dev/null
  fi
  nice cmake --build build-test --parallel "$jobs" --target league_night_soak
fi
# See tools/tsan/clone_as_fork.c: without it a test that starts a process
# blinds the checker for its own thread. Made also for --skip-build: a tree
# built by hand has none.
if [[ $build == 1 || ! -f $tsan/libclone_as_fork.so ]]; then
  gcc -shared -fPIC -O2 tools/tsan/clone_as_fork.c -o "$tsan/libclone_as_fork.so" -ldl
fi

rm -rf "$logs"
mkdir -p "$logs"
failed=()
steps=()

# Runs a step in the background: its output goes to <step>.out, and each of
# its processes (the children that tests and the night start too) writes its
# reports to a file of its own, <step>/tsan.<pid>; a night keeps its folder
# in <step>/night.
start() {
  local name=$1
  shift
  mkdir -p "$logs/$name"
  steps+=("$name")
  (
    local begun status=0
    begun=$(date +%s)
    "$@" >"$logs/$name.out" 2>&1 || status=$?
    echo "$status $(($(date +%s) - begun))" >"$logs/$name.status"
  ) &
}
# Runs a step under ThreadSanitizer.
checked() {
  local name=$1
  shift
  start "$name" env QT_QPA_PLATFORM=offscreen LD_PRELOAD="$root/$tsan/libclone_as_fork.so" \
    TSAN_OPTIONS="suppressions=$root/tools/tsan/suppressions.txt:history_size=4:second_deadlock_stack=1:log_path=$logs/$name/tsan" \
    "$@"
}
# Waits for the steps started; a step fails when its program fails or when
# any of its processes reported.
settle() {
  wait
  local name status seconds reports
  for name in "${steps[@]}"; do
    status=1 seconds=0
    [[ -f $logs/$name.status ]] && read -r status seconds <"$logs/$name.status"
    reports=$(find "$logs/$name" -maxdepth 1 -name 'tsan.*' | wc -l)
    if [[ $status != 0 || $reports != 0 ]]; then
      failed+=("$name")
      say "$name FAILED in $seconds s (exit $status, $reports report files); its output: $logs/$name.out"
      tail -n 30 "$logs/$name.out" | sed 's/^/    /'
    else
      say "$name passed in $seconds s"
    fi
  done
  steps=()
}

say "data tests and state tests ($shards shards) at once; load: $(cut -d' ' -f1-3 /proc/loadavg)"
# The store's persistence, storage, the LAN pieces and their transport, and
# the HTTP servers (listener, TV display, provisioning).
checked data-tests "$tsan/tests/velmora_data_tests" \
  --gtest_filter='Persistence*:Storage*:FastJson*:Lan*:ClientFixture*:HostFixture*:RepublishRule*:NoopClubTransport*:BackgroundPool*:StartDetached*:HttpListenerTest*:TvDisplayServer*:ProvisioningServer*'
# The store over real files and its LAN roads: every state test, split into
# shards that run at once (every test picks its own ports and folders).
for ((shard = 0; shard < shards; ++shard)); do
  checked "state-tests.$shard" env GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$shard" \
    "$tsan/tests/velmora_state_tests"
done
settle

say "both league nights at once; load: $(cut -d' ' -f1-3 /proc/loadavg)"
# The short league night: an admin and six tablets, each process checked.
checked league-night "$tsan/test-programs/league_night_soak" --keep "$logs/league-night/night"
# The short night in the sanitizer tree with leak checks on for every device.
start league-night-leaks env QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-test/test-programs/league_night_soak --keep "$logs/league-night-leaks/night"
settle

while IFS= read -r report; do
  say "reports of ${report#"$logs/"}:"
  cat "$report"
done < <(find "$logs" -mindepth 2 -maxdepth 2 -name 'tsan.*' | sort)
say "$(($(date +%s) - started)) s; load: $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ ${#failed[@]} -gt 0 ]]; then
  say "FAILED: ${failed[*]}"
  exit 1
fi
say "passed"
