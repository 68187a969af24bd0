#!/bin/sh
# Regenerates the reference images of the rendering tests (tests/render/frame/reference/: the start
# scene built from render messages, and the one the game script builds on the default content) from
# what the software rasteriser draws now. Run it when a scene, a shader or the default content
# changes the picture on purpose, look at the new images, and commit them with the change.
# Usage: scripts/make-reference-images.sh [build folder]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cmake --build "$build" --target test_render
cd "$build"
QV_UPDATE_REFERENCE_IMAGES=1 SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
    ./tests/test_render --gtest_filter='QVStartSceneTest.*'
echo "Reference images written to $root/tests/render/frame/reference/"
