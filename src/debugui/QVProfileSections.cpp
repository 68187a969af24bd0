/*
 * Maps a profile section's index to the label and the colour it is shown with. Both lookups depend
 * on the index alone and share no changing state. The index is what identifies a section: some
 * labels occur twice, such as BEGIN at 0 and 18, and colours repeat as well.
 */
#include "debugui/QVProfileSections.h"

#include <array>
#include <cmath>

namespace
{
constexpr const char* kUnnamed = "~~~~~~";

// The position is the section's number, so a name must be inserted at its own index and
// QV_PROFILE_SECTION_COUNT changed with it: too many names do not compile, while too few leave
// null pointers at the end.
constexpr std::array<const char*, QV_PROFILE_SECTION_COUNT> kNames = {
    "BEGIN", "PROCESS MESSAGES", "STEP", "AUDIO MUSIC", "AUDIO SOUNDS", "SCRIPT MAINUPDATE", "SCENE BEGIN",
    "SCENE SCRIPT UPDATE", "SCENE COMPONENT PREUPDATE", "SCENE LOD", "SCENE MANAGEMENT", "SCENE SCRIPT",
    "SCENE COMPONENTS", "SCENE PHYSICS", "SCENE UPDATE 3D", "SCENE COMPONENT POSTUPDATE", "SCRIPT POST UPDATE",
    "IMGUI", "BEGIN", "PLANETS", "TEXTURE GEN", "UPDATE", "UPDATE LIGHTS", "COLLECTION", "COLLECT MENUS",
    "DRAW BEGIN", "DRAW", "DRAW TEXT", "PRESENT", "CHECKPLANETHEIGHTS", "CLEANUP", kUnnamed, "PLANET HEIGHT",
    "PLANET NORMAL", "PLANET COLOR", "TEXTURE GEN", "UPDATE SCENE", "BEGIN RENDER", "DRAW SKYBOX", "DRAW WORLD",
    "DRAW WORLD ALPHA", "DRAW 1ST PERSON", "DRAW SCREEN SPACE", "DRAW MENUS", "DRAW TEXT", "DRAW IMGUI", "PRESENT",
    "INTERIOR QVSL", "INTERIOR", "INTERIOR COMPLETE", "PLANET", "PLANET BEGIN", "PLANET UPDATE", "TERRAIN UPDATE",
    "TERRAIN BEGIN", "TERRAIN NODES", "TERRAIN COLLECT", "TERRAIN CREATE BEGIN", "TERRAIN CREATE HEIGHTMAP",
    "TERRAIN CREATE VERTICES", "TERRAIN CREATE NORMALS", "TERRAIN CREATE NEIGHBORS", "TERRAIN CREATE BORDERS",
    "TERRAIN CREATE CORNERS", "TERRAIN CREATE BORDER NORMALS", "TERRAIN CREATE STITCH NORMALS",
    "TERRAIN CREATE GEOMETRY", "TERRAIN PHYSICS", "TERRAIN BACKUP PHYSICS", kUnnamed, "WAIT FOR NORMALS",
    "NOTIFY COMPLETE", "GEN END", "GEN DOWNTIME", "POST STEP", "POST STEP", "LIMIT FRAMERATE",
    "WAIT FOR PERMISSION", "WAIT FOR OTHER THREAD"};

// The standard HSV to RGB conversion (hue in degrees).
uint32_t HSVToPacked(float inHue, float inSaturation, float inValue)
{
    const float hue = std::fmod(inHue, 360.0f) / 60.0f;
    const int sector = static_cast<int>(hue);
    const float fraction = hue - static_cast<float>(sector);
    const float p = inValue * (1.0f - inSaturation);
    const float q = inValue * (1.0f - inSaturation * fraction);
    const float t = inValue * (1.0f - inSaturation * (1.0f - fraction));
    float r = inValue, g = t, b = p;
    switch (sector)
    {
    case 0: r = inValue; g = t; b = p; break;
    case 1: r = q; g = inValue; b = p; break;
    case 2: r = p; g = inValue; b = t; break;
    case 3: r = p; g = q; b = inValue; break;
    case 4: r = t; g = p; b = inValue; break;
    default: r = inValue; g = p; b = q; break;
    }
    auto byte = [](float inChannel) { return static_cast<uint32_t>(std::lround(inChannel * 255.0f)) & 0xFFu; };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16) | 0xFF000000u;
}
} // namespace

const char* QVProfileSectionName(int32_t inSection)
{
    // The range is tested before the cast, which would turn a negative index into a huge one.
    return inSection >= 0 && inSection < QV_PROFILE_SECTION_COUNT ? kNames[static_cast<size_t>(inSection)] : kUnnamed;
}

uint32_t QVProfileSectionColor(int32_t inSection)
{
    // Hues wrap after 20 sections (20 x 18 = 360), so 5 and 25 look alike. Section 25 starts at
    // 450 degrees, wrapped to 90: sector 1, fraction 0.5, so red 0.75, green 1, blue 0.5, packed
    // as 0xFF80FFBF.
    return HSVToPacked(static_cast<float>(inSection) * 18.0f, 0.5f, 1.0f);
}
