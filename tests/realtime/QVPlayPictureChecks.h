#pragma once

#include "realtime/QVImageBand.h"

#include <string>

// What the real-time play test looks for in the game's screenshots, each check answering empty
// when the picture shows it and else what is missing. Kept apart from the play so that a test can
// put each fault into a known picture and see the check find it.

// The sky: the upper third of the picture; the ground: the lower third down to the HUD's plates
// (the lowest eighth), whose pixels would hide a flat or frozen ground.
QVImageBand QVSkyBand(const QVTestImage& inImage);
QVImageBand QVGroundBand(const QVTestImage& inImage);

// What a player standing on the planet sees: a sky above and ground below, neither of them black
// or a flat colour, and not the same.
std::string QVMissingSkyAndGround(const QVTestImage& inImage);

// A rectangle of pixels, right and bottom exclusive.
struct QVPixelBox
{
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    int mBottom = 0;
};

// The HUD's status plate hangs at the lower left of the view, 0.03 from its edges at 1 m before
// the first-person camera (60 degrees up and down), 0.36 x 0.09 in size, its texture 128 x 32 with
// a bright bar down texels 2 to 7 of its left end (content/Scripts/Gameplay/QVHUD.lua,
// scripts/make-hud-textures.py). The bar's middle rows, in the picture's pixels.
QVPixelBox QVStatusBarBox(const QVTestImage& inImage);
// Whether the status plate's bar shows: its pixels are the bar's light cyan (120, 230, 255,
// nearly opaque) over whatever lies behind.
std::string QVMissingStatusBar(const QVTestImage& inImage);

// The least mean change per channel of the ground's pixels that a walk of two seconds makes.
constexpr double QV_LEAST_WALK_DIFFERENCE = 4.0;
// Whether the ground moved between the pictures taken before and after walking (inStood and
// inWalked) by more than it changes standing still (inStanding and inStood): the least change, and
// three times the stillness's own flicker.
std::string QVMissingWalk(const QVTestImage& inStanding, const QVTestImage& inStood, const QVTestImage& inWalked);

// The part of the image from (x, y) (top left) of the size; empty when it does not fit.
QVTestImage QVCropImage(const QVTestImage& inImage, int inX, int inY, int inWidth, int inHeight);
// The menus' panel in the middle of a 1280 x 720 view (480 wide; 70 for the title, 44 a row, 48
// for the message line): the panel is opaque, so the game's picture behind it does not show.
QVTestImage QVMenuPanel(const QVTestImage& inImage, int inRows);
// The menus' panels allow a tenth of the comparison's usual share of pixels off their reference:
// the usual share of a panel is more pixels than a short word's (Quit, Options) draws.
constexpr double QV_MENU_PANEL_OUTLIER_SHARE = QV_REFERENCE_OUTLIER_SHARE / 10.0;
// How many pixels of the image differ from the reference of the name by more than the
// comparison's tolerance per channel; -1 when there is no such reference or its size differs.
long QVReferenceOutliers(const std::string& inName, const QVTestImage& inImage);
// Whether the image matches the reference of the name with at most the share of its pixels off
// (true when there is no reference yet, as while references are written).
bool QVMatchesReference(const std::string& inName, const QVTestImage& inImage, double inOutlierShare);
