#!/usr/bin/env bash
# Installs the dependencies and builds the engine, its tests and benchmarks into build/.
# Extra arguments go to CMake's configure step (e.g. -DQV_SANITIZE=thread -B build-tsan).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${QV_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
