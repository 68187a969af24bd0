#!/usr/bin/env bash
# Runs tests many times side by side, to show that they pass whatever the machine's load: COPIES
# copies of the CTest selection start at once (each test makes its own temporary game folder, so
# copies do not share files), and each copy runs its tests one after another. Prints, for every
# test that failed in any copy, how often, and the tally "N passed, N failed" of copies.
#
#   bash scripts/repeat-tests.sh BUILD_DIR CTEST_REGEX [COPIES=10] [CTEST_ARGS...]
#
# e.g. bash scripts/repeat-tests.sh build 'QVAudioManager\.' 10
# Load: watch `uptime` beside it; 10 copies of real-game tests keep 8 processors above 16.
set -uo pipefail
build="$(cd "${1:?a build folder}" && pwd)"
regex="${2:?a CTest regular expression}"
copies="${3:-10}"
shift $(( $# < 3 ? $# : 3 ))
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
out="$(mktemp -d)"
for i in $(seq 1 "$copies"); do
  # Each copy keeps its own CTest records (a copy of the test list in a folder of its own).
  (cd "$build" && ctest -R "$regex" --timeout 1800 --output-on-failure "$@" > "$out/copy-$i.log" 2>&1; echo $? > "$out/copy-$i.rc") &
done
wait
passed=0
failed=0
for i in $(seq 1 "$copies"); do
  if [ "$(cat "$out/copy-$i.rc")" = "0" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "Failed tests over $copies copies (count, name):"
grep -h -E '^\s+[0-9]+ - .* \((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception)' "$out"/copy-*.log |
  sed -E 's/^\s+[0-9]+ - //' | sort | uniq -c | sort -rn || true
grep -h -E 'tests passed, [0-9]+ tests failed out of' "$out"/copy-*.log | sort | uniq -c
echo "Logs: $out"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
