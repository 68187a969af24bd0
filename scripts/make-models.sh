#!/bin/sh
# Regenerates the default models in content/Data/Models with the engine's mesh builders.
# Usage: scripts/make-models.sh [build folder]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cmake --build "$build" --target tolvar_make_models
mkdir -p "$root/content/Data/Models"
"$build/tolvar_make_models" "$root/content/Data/Models"
