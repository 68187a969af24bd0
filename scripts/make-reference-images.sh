#!/bin/sh
# Regenerates every reference image of the screenshot tests (tests/render/frame/reference/) from
# what the software rasteriser draws now:
#   StartScene.png, GameStartScene.png   the start scene built from render messages, and the one
#                                        the game script builds on the default content (test_render)
#   MenuText*.png                        text of the default fonts drawn by the menu pass: regular,
#                                        fixed width, the centred title, bold and italic, a
#                                        wrapped document, a document with an image (test_render)
#   MenuTiledLayout.png                  a small tiled layout in the real game (a title, a
#                                        document, a scrolled list) drawn by the menu pass (test_main)
#   PlanetOrbit.png, PlanetSurface.png   the real game's planet from orbit and from its surface
#                                        (test_main; written by the run without a render thread,
#                                        which the run with one is then compared with)
#   PlayThroughWalk.png, PlayThroughTakeOff.png, PlayThroughLoad.png
#                                        the play-through of the game as it starts: after the
#                                        walk, after the take-off and after the quick load
#                                        (test_main; written the same way)
#   InteriorOutside.png, InteriorFirstRoom.png, InteriorDoor.png
#                                        the play-through of the xeno building: before its
#                                        entrance, in its first room and facing the room's inner
#                                        door (test_main; the picture of the fire the laser set
#                                        is checked for its flames, without a reference)
#   EditorOverGame.png, EditorParticlePreview.png
#                                        the editor over the real game with a fog's menu, then
#                                        the "Fire" particle system's menu with its preview
#                                        (test_main)
#   RealTimeMainMenu.png, RealTimePauseMenu.png
#                                        the panels of the main menu and the pause menu of the
#                                        real executable under Xvfb (test_realtime; skipped
#                                        without Xvfb)
# Run it when a scene, a shader or the default content changes the picture on purpose, look at
# the new images, and commit them with the change.
# Usage: scripts/make-reference-images.sh [build folder]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cmake --build "$build" --target test_render test_main test_realtime
cd "$build"
export QV_UPDATE_REFERENCE_IMAGES=1 SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null QV_SOURCE_DIR="$root"
./tests/test_render --gtest_filter='QVStartSceneTest.*:QVMenuTextImageTest.*'
./tests/test_main --gtest_filter='QVRealGameTest.ATiledLayoutWithTextADocumentAndAScrolledListMatchesItsReference'
./tests/test_main --gtest_filter='Views/QVPlanetViewsTest.*'
./tests/test_main --gtest_filter='Processors/QVPlayThroughTest.*:QVInteriorPlayThroughTest.*'
./tests/test_main --gtest_filter='QVRealGameEditorPictureTest.*'
./tests/test_realtime
echo "Reference images written to $root/tests/render/frame/reference/"
