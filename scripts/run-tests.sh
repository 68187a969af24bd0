#!/usr/bin/env bash
# Builds everything and runs every test through CTest, headless.
# QV_BUILD_DIR chooses the build folder (default build/); QV_JOBS the parallel jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QV_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" -B "$build_dir"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
cd "$build_dir"
ctest --output-on-failure --parallel "${QV_JOBS:-$(nproc)}" --timeout 600 ||
  { bash "$root/scripts/summarize-test-failures.sh" "$build_dir"; exit 1; }
