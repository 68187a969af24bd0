#!/usr/bin/env bash
# Builds the fuzz tree (clang, every engine library under the address and undefined-behaviour
# checks) and runs each fuzz target for the given time, at most QV_FUZZ_PARALLEL (default 3) at
# once, one job each. New inputs go into <tree>/corpus/<target> (the checked-in seeds under
# tests/fuzz/corpus/<target> are read too); a failing input is written into
# <tree>/findings/<target>/; each target's log is <tree>/logs/<target>.log. Ends with a table
# of executions, coverage and findings per target, and fails when a target found something.
#
#   bash scripts/run-fuzz.sh SECONDS [target...]     (default: every target)
#
# QV_FUZZ_DIR: the fuzz tree (default build-fuzz); QV_JOBS: parallel compile jobs (default 3).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:?usage: run-fuzz.sh SECONDS [target...]}"
shift
tree="${QV_FUZZ_DIR:-$root/build-fuzz}"
# Every target tests/fuzz/CMakeLists.txt declares, in its order.
mapfile -t all < <(sed -n 's/^qv_add_fuzz_target(\([a-z_0-9]*\).*/\1/p' "$root/tests/fuzz/CMakeLists.txt")
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

# libFuzzer comes with clang; install it when it is missing.
if ! command -v clang++ >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends clang
fi

cmake -S "$root" -B "$tree" -G Ninja -DQV_BUILD_FUZZ=ON -DQV_BUILD_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$tree" --parallel "${QV_JOBS:-3}" --target "${targets[@]}"

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
mkdir -p "$tree/logs"
run_target() {
  local target="$1"
  mkdir -p "$tree/corpus/$target" "$tree/findings/$target"
  # A target's dictionary (tests/fuzz/<target>.dict), when it has one.
  local dict=()
  [ -f "$root/tests/fuzz/$target.dict" ] && dict=(-dict="$root/tests/fuzz/$target.dict")
  # An input slower than 30 s is a hang; one that makes the process pass 4 GB is a finding too.
  "$tree/run/$target" "$tree/corpus/$target" "$root/tests/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$tree/findings/$target/" "${dict[@]}" >"$tree/logs/$target.log" 2>&1 || true
}
parallel="${QV_FUZZ_PARALLEL:-3}"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "running $target for $seconds s"
  run_target "$target" &
done
wait

failed=0
printf '%-24s %12s %8s %8s %s\n' target executions cov ft findings
for target in "${targets[@]}"; do
  log="$tree/logs/$target.log"
  runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)"
  coverage="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)"
  # Slow units ("slow-unit-*") are noted in the log, not counted.
  findings="$(find "$tree/findings/$target" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | wc -l)"
  [ "$findings" -eq 0 ] || failed=1
  printf '%-24s %12s %8s %8s %s\n' "$target" "${runs:-?}" "$(echo "$coverage" | awk '{print $2}')" \
    "$(echo "$coverage" | awk '{print $4}')" "$findings"
done
exit "$failed"
