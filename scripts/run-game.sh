#!/usr/bin/env bash
# Builds the engine and runs the game on the bundled default content (build/run).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QV_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
cd "$build_dir/run"
exec ./tolvar "$@"
