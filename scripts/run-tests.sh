#!/usr/bin/env bash
# Builds everything and runs every test through CTest, headless.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QV_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
