#!/usr/bin/env bash
# Installs the dependencies and builds the engine, its tests and benchmarks.
#
#   bash scripts/build.sh [-B DIR] [CMake configure options...]
#
# The build folder is DIR when -B is given, else QV_BUILD_DIR, else build/; that one folder is
# configured and built. Other arguments go to CMake's configure step (e.g. -DQV_SANITIZE=thread).
# QV_JOBS sets the number of parallel compile jobs (default: every processor).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QV_BUILD_DIR:-$root/build}"
configure=()
while [ $# -gt 0 ]; do
  case "$1" in
    -B) [ $# -ge 2 ] || { echo "build.sh: -B needs a folder" >&2; exit 2; }
        build_dir="$2"; shift 2 ;;
    -B*) build_dir="${1#-B}"; shift ;;
    *) configure+=("$1"); shift ;;
  esac
done
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build_dir" -G Ninja "${configure[@]}"
cmake --build "$build_dir" --parallel "${QV_JOBS:-$(nproc)}"
