#!/usr/bin/env bash
# Runs the headless game on the default content with the player standing still and reports
# the processor time each of its threads used (from /proc/<pid>/task/*/stat), as a percentage
# of one processor: the engine's own threads (main = gameplay, Render, Generation, KitWorker,
# the rest), their sum, and apart from it the software GPU's threads (Mesa's llvmpipe-N and its
# "<process>:<queue>" threads).
#
#   [QV_IDLE_SMALL_WINDOW=1] bash bench/scripts/idle-cpu.sh [seconds] [run folder] [settle seconds]
#
# Defaults: 10 seconds, the build's run folder (QV_BUILD_DIR or build/, then run/), 20 settle
# seconds: the time after "BEGIN GAME" left out, so that start-up and the first terrain around
# the player are not counted (bench_main's BM_SurfaceGameplayFrames waits for the terrain to
# settle instead of a fixed time).
#
# The measure counts only when the game draws what a player sees: after it, the game's own
# screenshot (Print Screen) must show the surface, a lit sky over lit ground; a frame that draws
# no world fails the script. That needs a window to send the key to: with Xvfb and xdotool at
# hand the game runs in a window of a private virtual display (QV_IDLE_DISPLAY, default :97),
# otherwise headless with the check left out (said so at the end).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-10}"
run_dir="${2:-${QV_BUILD_DIR:-$root/build}/run}"
settle="${3:-20}"
[ -x "$run_dir/tolvar" ] || { echo "no executable in $run_dir (build first)" >&2; exit 1; }

# A private run folder (the game writes its log, caches and user data beside its executable):
# a copy of the executable with a fresh copy of the default content, as a new install has it.
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    sleep 1
    kill -KILL "$pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb" ]; then kill -TERM "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cp "$run_dir/tolvar" "$work/tolvar"
cp -r "$root/content/." "$work/"
# QV_IDLE_SMALL_WINDOW=1: a 320 x 180 window, which the software GPU draws at the frame limit
# (at the default 1280 x 720 it sets the pace on a machine without a GPU).
if [ "${QV_IDLE_SMALL_WINDOW:-0}" = 1 ]; then
  sed -i 's/ResolutionWidth = 1280,/ResolutionWidth = 320,/; s/ResolutionHeight = 720,/ResolutionHeight = 180,/' \
    "$work/Scripts/DataGameplay/QVOptions.lua"
fi

xvfb=""
display="${QV_IDLE_DISPLAY:-:97}"
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v python3 >/dev/null; then
  Xvfb "$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb could not start on $display (QV_IDLE_DISPLAY)" >&2; exit 1; }
  DISPLAY="$display" SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null "$work/tolvar" >"$work/output.txt" 2>&1 &
else
  SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$work/tolvar" >"$work/output.txt" 2>&1 &
fi
pid=$!

for _ in $(seq 1 600); do
  grep -q "BEGIN GAME" "$work/TolvarLog.txt" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || { echo "the game ended during start-up:" >&2; cat "$work/output.txt" >&2; exit 1; }
  sleep 0.1
done
grep -q "BEGIN GAME" "$work/TolvarLog.txt" || { echo "the game did not start within 60 s" >&2; exit 1; }
sleep "$settle"

# utime + stime (fields 14 and 15) of every thread, in clock ticks; the name is field 2, in
# parentheses (and may hold spaces).
sample() {
  for stat in /proc/"$pid"/task/*/stat; do
    line="$(cat "$stat" 2>/dev/null)" || continue
    tid="${line%% *}"
    name="${line#*(}"; name="${name%)*}"
    rest="${line##*) }"
    # rest starts at field 3: utime and stime are its 12th and 13th words.
    set -- $rest
    echo "$tid ${name// /_} $(( ${12} + ${13} ))"
  done
}

start_ns=$(date +%s%N)
before="$(sample)"
sleep "$seconds"
after="$(sample)"
end_ns=$(date +%s%N)

ticks=$(getconf CLK_TCK)
awk -v ticks="$ticks" -v elapsed_ns=$((end_ns - start_ns)) -v processors="$(nproc)" -v main="$pid" '
  NR == FNR { start[$1] = $3; next }
  {
    used = ($3 - ($1 in start ? start[$1] : 0)) / ticks
    percent = 100 * used / (elapsed_ns / 1e9)
    driver = $1 != main && ($2 ~ /^llvmpipe/ || $2 ~ /:/)
    if (driver) driver_total += percent; else engine_total += percent
    if (percent > 0 || !driver)
      printf "%-8s %-16s %6.1f%%%s\n", $1, $2, percent, driver ? "  (software GPU)" : ($1 == main ? "  (main: gameplay)" : "")
  }
  END {
    printf "engine threads            %6.1f%% of one processor (target: at most 25%%)\n", engine_total
    printf "software GPU threads      %6.1f%%\n", driver_total
    printf "total                     %6.1f%% (%d processors)\n", engine_total + driver_total, processors
  }
' <(echo "$before") <(echo "$after")

drawn=unchecked
if [ -n "$xvfb" ]; then
  DISPLAY="$display" xdotool key Print
  for _ in $(seq 1 100); do ls "$work"/Screenshot-*.bmp >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 0.5
  shot="$(ls "$work"/Screenshot-*.bmp 2>/dev/null | head -1)"
  # The mean brightness of the top and the bottom fifth of a 24-bit bottom-up BMP.
  drawn="$(python3 - "$shot" <<'PY' 2>/dev/null || echo "no screenshot"
import struct, sys
data = open(sys.argv[1], "rb").read()
offset, = struct.unpack_from("<I", data, 10)
width, height = struct.unpack_from("<ii", data, 18)
stride = (width * 3 + 3) & ~3
def band(first, rows):
    total = 0
    for row in range(first, first + rows):
        start = offset + stride * (height - 1 - row)
        total += sum(data[start:start + width * 3])
    return total / (3.0 * width * rows)
rows = max(1, height // 5)
top, bottom = band(0, rows), band(height - rows, rows)
print("yes" if top > 24 and bottom > 24 else "no (mean brightness %.1f above, %.1f below)" % (top, bottom))
PY
)"
fi

kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || true
pid=""
case "$drawn" in
  yes) echo "the surface is drawn (checked on a screenshot)" ;;
  unchecked) echo "the drawn world was not checked (needs Xvfb, xdotool and python3)" ;;
  *) echo "the surface is not drawn: $drawn" >&2; exit 1 ;;
esac
