/*
 * Builds the renderer's built-in passes from one table. QVCreateBuiltInRenderPass looks up the row
 * for a pass index, creates the object its PassClass asks for and copies the row's shader files,
 * defines and state into it. QVMakeBuiltInRenderPass does that and then ties the pass to a
 * renderer, hands menu passes their fonts and calls Create. A pass is identified by its position
 * in the table, so the rows have to follow the order of the renderer's pass indices.
 */
#include "render/passes/QVBuiltInRenderPasses.h"

#include "render/renderer/QVRenderer.h"
#include "render/passes/QVRenderPass.h"
#include "render/passes/QVPlanetConstantsSource.h"
#include "render/passes/QVRenderPassAtmosphere.h"
#include "render/passes/QVRenderPassCopy.h"
#include "render/passes/QVRenderPassEye.h"
#include "render/passes/QVRenderPassMenu.h"
#include "render/passes/QVRenderPassBeam.h"
#include "render/passes/QVRenderPassParticles.h"
#include "render/passes/QVRenderPassPortal.h"
#include "render/passes/QVRenderPassSkybox.h"
#include "render/passes/QVRenderPassTerrain.h"

#include <initializer_list>

namespace
{
// Selects the C++ class of a pass. A new value also needs a case in the switch of
// QVCreateBuiltInRenderPass.
enum class PassClass
{
    Plain,
    Skybox,
    Copy,
    Atmosphere,
    Portal,
    Terrain,
    Eye,
    Particles,
    Beam,
    Menu,
};

// One row of the table.
struct PassRow
{
    const char* mName;
    PassClass mClass;
    const char* mEffect;
    const char* mVertexEntry;
    // The list does not own its strings' array. That array lives as long as the static row it was
    // written in, so rows are handed out by reference and a copy would still depend on the
    // original.
    std::initializer_list<const char*> mDefines;
    bool mAlphaBlend = false;
    bool mInstancing = false;
    // The image passes: no logarithmic depth, no vertex lighting.
    bool mImage = false;
    // The atmosphere passes draw the inside of their spheres.
    bool mClockwiseFrontFaces = false;
    // Turns off logarithmic depth alone, while mImage turns off vertex lighting with it.
    bool mNoLogarithmicDepth = false;
};

constexpr const char* kDepth = "QV_SHADER_WRITE_DEPTH_BUFFER";
constexpr const char* kEmissive = "QV_SHADER_WRITE_EMISSIVE";
constexpr const char* kUnlit = "QV_SHADER_UNLIT";
constexpr const char* kDiffuse = "QV_SHADER_DIFFUSE_MAP";
constexpr const char* kNormal = "QV_SHADER_NORMAL_MAP";

// Names do not identify a row: "Depth Only", "Color" and "Atmosphere Scatter" each appear twice
// with different settings. The flags after the defines are positional; "Atmosphere Filter" ends in
// true, false, false, true, true, so it blends, is neither instanced nor an image pass, has
// clockwise front faces and no logarithmic depth. Leaving out a row still compiles, but it shifts
// the later passes by one and leaves the last row with null strings.
const PassRow& GetRow(int32_t inIndex)
{
    static const PassRow rows[QVRenderer::QV_PASS_COUNT] = {
        {"Portal Outside", PassClass::Portal, "Tolvar.fx", "VS", {kDepth}, true},
        {"Portal Clear Depth", PassClass::Portal, "Tolvar.fx", "VS", {"QV_SHADER_NO_LIGHTING", "QV_SHADER_CLEAR_DEPTH"}},
        {"Depth Only", PassClass::Plain, "Tolvar.fx", "VS", {}, true},
        {"Portal Room", PassClass::Portal, "Tolvar.fx", "VS", {kDepth}, true},
        {"Portal Undo Stencil", PassClass::Portal, "Tolvar.fx", "VS", {}, true},
        {"Atmosphere Filter", PassClass::Atmosphere, "TolvarAtmosphereFilter.fx", "ATMOSPHERE_VS", {}, true, false, false, true, true},
        {"Skybox", PassClass::Skybox, "TolvarSkybox.fx", "VS", {kEmissive}},
        {"Skybox RGB", PassClass::Skybox, "TolvarSkyboxRGB.fx", "VS", {kEmissive}},
        {"Depth Only", PassClass::Plain, "Tolvar.fx", "VS", {"QV_SHADER_DISABLE_PIXEL_OUT_COLOR1", "QV_SHADER_NO_LIGHTING"}},
        {"Portal Turned Off", PassClass::Plain, "Tolvar.fx", "VS", {}},
        {"Portal Surface", PassClass::Plain, "Tolvar.fx", "VS", {"QV_SHADER_PORTAL_SURFACE"}, true},
        {"Unlit", PassClass::Plain, "Tolvar.fx", "VS", {kUnlit, kDepth}},
        {"Unlit Diffuse Map", PassClass::Plain, "Tolvar.fx", "VS", {kUnlit, kDiffuse, kDepth}},
        {"Color", PassClass::Plain, "Tolvar.fx", "VS", {kDepth, kEmissive}, false, true},
        {"Diffuse", PassClass::Plain, "Tolvar.fx", "VS", {kDiffuse, kDepth}},
        {"Normal", PassClass::Plain, "Tolvar.fx", "VS", {kNormal, kDepth}},
        {"Diffuse Normal", PassClass::Plain, "Tolvar.fx", "VS", {kDiffuse, kNormal, kDepth}},
        {"Terrain", PassClass::Terrain, "TolvarTerrain.fx", "VS_TERRAIN", {kDepth, kEmissive}},
        {"Eye", PassClass::Eye, "TolvarEye.fx", "VS", {kDepth, kEmissive}},
        {"Wireframe", PassClass::Plain, "TolvarWireframe.fx", "VS", {}},
        {"Atmosphere Scatter", PassClass::Atmosphere, "TolvarAtmosphereScatter.fx", "ATMOSPHERE_VS", {}, true, false, false, true},
        {"Atmosphere Scatter", PassClass::Atmosphere, "TolvarAtmosphereBlur.fx", "ATMOSPHERE_VS", {kEmissive}, true, false, false, true},
        {"Star", PassClass::Atmosphere, "TolvarStar.fx", "ATMOSPHERE_VS", {}, true, false, false, true},
        {"Unlit Alpha", PassClass::Plain, "Tolvar.fx", "VS", {kUnlit}, true},
        {"Unlit Diffuse Alpha", PassClass::Plain, "Tolvar.fx", "VS", {kUnlit, kDiffuse}, true},
        {"Color", PassClass::Plain, "Tolvar.fx", "VS", {kEmissive}, true, true},
        {"Glow", PassClass::Plain, "TolvarGlow.fx", "VS", {kEmissive}},
        {"Glow Additive", PassClass::Plain, "TolvarGlow.fx", "VS", {kEmissive}, true},
        {"Glow Diffuse", PassClass::Plain, "TolvarGlow.fx", "VS", {kDiffuse, kEmissive}},
        {"Particles", PassClass::Particles, "TolvarParticles.fx", "PARTICLE_VS", {kEmissive}, true},
        {"Beam", PassClass::Beam, "TolvarBeam.fx", "BEAM_VS", {kEmissive}, true},
        {"Animated Circle", PassClass::Plain, "TolvarAnimatedCircle.fx", "ANIMATED_CIRCLE_VS", {kEmissive}, true},
        {"Debug Geometry", PassClass::Plain, "Tolvar.fx", "VS", {kUnlit}, true},
        {"Debug Geometry Wireframe", PassClass::Plain, "Tolvar.fx", "VS", {kUnlit}, true},
        {"World", PassClass::Menu, "TolvarMenuWorld.fx", "VS_WORLDMENU", {kEmissive}},
        {"Menu HUD", PassClass::Plain, "TolvarMenuHUD.fx", "VS", {kDiffuse, kEmissive}, true},
        {"Menu", PassClass::Menu, "TolvarMenu.fx", "VS_MENU", {}},
        {"Image Copy", PassClass::Copy, "TolvarCopy.fx", "VS_COPY", {}, false, false, true},
        {"Image Blur DOF Copy Begin", PassClass::Copy, "TolvarImageBlurDOFBegin.fx", "VS_COPY", {}, false, false, true},
        {"Image Blur DOF Copy End", PassClass::Copy, "TolvarImageBlurDOFEnd.fx", "VS_COPY", {}, false, false, true},
        {"Image Blur Horizontal", PassClass::Copy, "TolvarImageBlur.fx", "VS_COPY", {"QV_BLUR_HORIZONTAL"}, false, false, true},
        {"Image Blur Vertical", PassClass::Copy, "TolvarImageBlur.fx", "VS_COPY", {"QV_BLUR_VERTICAL"}, false, false, true},
        {"Image Bloom Begin", PassClass::Copy, "TolvarImageBloomBegin.fx", "VS_COPY", {}, false, false, true},
        {"Image Bloom End", PassClass::Copy, "TolvarImageBloomEnd.fx", "VS_COPY", {}, false, false, true},
        {"Image Bloom Horizontal", PassClass::Copy, "TolvarImageBloom.fx", "VS_COPY", {"QV_BLUR_HORIZONTAL"}, false, false, true},
        {"Image Bloom Vertical", PassClass::Copy, "TolvarImageBloom.fx", "VS_COPY", {"QV_BLUR_VERTICAL"}, false, false, true},
        {"Image FXAA", PassClass::Copy, "TolvarImageFXAA.fx", "VS_COPY", {}, false, false, true},
    };
    // An index outside the table gets this plain pass instead of reading past the array, so the
    // caller still receives a usable object.
    static const PassRow error{"error pass", PassClass::Plain, "Tolvar.fx", "VS", {}};
    return inIndex >= 0 && inIndex < QVRenderer::QV_PASS_COUNT ? rows[inIndex] : error;
}

} // namespace

QVSmartReference<QVRenderPass> QVCreateBuiltInRenderPass(int32_t inIndex)
{
    const PassRow& row = GetRow(inIndex);
    QVSmartReference<QVRenderPass> pass;
    // There is no default case, and the pass is dereferenced right after the switch, so each
    // PassClass value must create an object here.
    switch (row.mClass)
    {
    case PassClass::Plain:
        pass = new QVRenderPass();
        break;
    case PassClass::Skybox:
        pass = new QVRenderPassSkybox();
        break;
    case PassClass::Copy:
        pass = new QVRenderPassCopy();
        break;
    case PassClass::Atmosphere:
        pass = new QVRenderPassAtmosphere();
        break;
    case PassClass::Portal:
        pass = new QVRenderPassPortal();
        break;
    case PassClass::Terrain:
        pass = new QVRenderPassTerrain();
        break;
    case PassClass::Eye:
        pass = new QVRenderPassEye();
        break;
    case PassClass::Particles:
        pass = new QVRenderPassParticles();
        break;
    case PassClass::Beam:
        pass = new QVRenderPassBeam();
        break;
    // Used by the "World" and "Menu" rows. "Menu HUD" is a plain pass and so gets no font registry
    // later.
    case PassClass::Menu:
        pass = new QVRenderPassMenu();
        break;
    }
    pass->SetName(row.mName);
    // One effect file serves both shader stages. The vertex entry differs by row, whereas the
    // pixel entry is "PS" throughout.
    pass->SetShaderFiles(row.mEffect, row.mEffect);
    pass->SetShaderEntries(row.mVertexEntry, "PS");
    for (const char* define : row.mDefines)
        pass->AddShaderDefine(define);
    // These three are written for every row and replace whatever the pass class set up itself.
    // Logarithmic depth and vertex lighting are only ever switched off below, so other rows keep
    // the setting of their class.
    pass->SetAlphaBlend(row.mAlphaBlend);
    pass->SetInstancing(row.mInstancing);
    pass->SetClockwiseFrontFaces(row.mClockwiseFrontFaces);
    if (row.mNoLogarithmicDepth)
        pass->SetLogarithmicDepth(false);
    if (row.mImage)
    {
        pass->SetLogarithmicDepth(false);
        pass->SetVertexLightingSupported(false);
    }
    // Stores the index as it was passed in, even when the row came from the error entry.
    pass->SetPassIndex(inIndex);
    return pass;
}

QVSmartReference<QVRefObject> QVMakeBuiltInRenderPass(int32_t inIndex, QVRenderer& ioRenderer)
{
    QVSmartReference<QVRenderPass> pass = QVCreateBuiltInRenderPass(inIndex);
    if (!pass)
        return QVSmartReference<QVRefObject>();
    pass->SetRenderer(&ioRenderer);
    // The menu passes find their fonts in the font registry the renderer was made with.
    if (auto* menu = dynamic_cast<QVRenderPassMenu*>(pass.Get()))
        menu->SetFontRegistry(ioRenderer.GetParts().mpFonts);
    // The passes' planet blocks read the planet views.
    pass->SetPlanetInputsSource(&QVGetPlanetConstantsInputs);
    // Comes last, after the shader files, defines, renderer, fonts and planet source have been
    // set, so that the pass is fully configured when it is created.
    pass->Create();
    // Takes a second reference to the same object before the local one is released, which keeps
    // the pass alive for the caller.
    return QVSmartReference<QVRefObject>(pass.Get());
}
