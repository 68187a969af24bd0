#pragma once

#include <cstdint>

// Positions in the renderer's table of built-in passes that materials choose by number. The
// pass objects themselves (techniques, states) are built by the shader side; a material only
// keeps these indices, so its choice does not depend on compiled shaders.
enum QVRenderPassIndex : int32_t
{
    QV_PASS_UNLIT = 11,
    QV_PASS_UNLIT_DIFFUSE_MAP = 12,
    QV_PASS_COLOR = 13,
    QV_PASS_DIFFUSE = 14,
    QV_PASS_NORMAL = 15,
    QV_PASS_DIFFUSE_NORMAL = 16,
    QV_PASS_TERRAIN = 17,
    QV_PASS_EYE = 18,
    QV_PASS_UNLIT_ALPHA = 23,
    QV_PASS_UNLIT_DIFFUSE_ALPHA = 24,
    QV_PASS_COLOR_BLENDED = 25,
    QV_PASS_GLOW = 26,
    QV_PASS_GLOW_ADDITIVE = 27,
    QV_PASS_PARTICLES = 29,
    QV_PASS_BEAM = 30,
    QV_PASS_ANIMATED_CIRCLE = 31,
    QV_PASS_DEBUG_GEOMETRY = 32,
    QV_PASS_DEBUG_GEOMETRY_WIREFRAME = 33,
    // Menu elements on an entity in the world, and on the screen.
    QV_PASS_MENU_WORLD = 34,
    // The HUD's panels, drawn over the finished picture.
    QV_PASS_MENU_HUD = 35,
    QV_PASS_MENU = 36,
};
