// The built-in pass table on the device, as the renderer makes it: every index 0-46 gives a pass
// of its class with its effect file compiled in every shader variant the pass builds (the
// effect files are the default content's own), with the names, entries, defines and switches of
// the table; any other index gives the plain "error pass".
#include "render/passes/QVPassPixelTest.h"

#include "render/passes/QVRenderPassAtmosphere.h"
#include "render/passes/QVRenderPassBeam.h"
#include "render/passes/QVRenderPassCopy.h"
#include "render/passes/QVRenderPassEye.h"
#include "render/passes/QVRenderPassMenu.h"
#include "render/passes/QVRenderPassParticles.h"
#include "render/passes/QVRenderPassPortal.h"
#include "render/passes/QVRenderPassSkybox.h"
#include "render/passes/QVRenderPassTerrain.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace
{
std::vector<std::string> DefineNames(const QVArray<QVShaderDefine>& inDefines)
{
    std::vector<std::string> names;
    for (const QVShaderDefine& define : inDefines)
        names.push_back(define.mName.GetString().GetStd());
    return names;
}

// The class of each index: P plain, O portal, A atmosphere, S skybox, T terrain, E eye,
// R particles, B beam, M menu, C copy.
constexpr const char kClasses[] = "OOPOOASSPPPPPPPPPTEPAAAPPPPPPRBPPPMPMCCCCCCCCCC";
static_assert(sizeof(kClasses) == QVRenderer::QV_PASS_COUNT + 1);

bool HasClass(QVRenderPass* inPass, char inClass)
{
    switch (inClass)
    {
    case 'O': return dynamic_cast<QVRenderPassPortal*>(inPass);
    case 'A': return dynamic_cast<QVRenderPassAtmosphere*>(inPass);
    case 'S': return dynamic_cast<QVRenderPassSkybox*>(inPass);
    case 'T': return dynamic_cast<QVRenderPassTerrain*>(inPass);
    case 'E': return dynamic_cast<QVRenderPassEye*>(inPass);
    case 'R': return dynamic_cast<QVRenderPassParticles*>(inPass);
    case 'B': return dynamic_cast<QVRenderPassBeam*>(inPass);
    case 'M': return dynamic_cast<QVRenderPassMenu*>(inPass);
    case 'C': return dynamic_cast<QVRenderPassCopy*>(inPass);
    default: return typeid(*inPass) == typeid(QVRenderPass);
    }
}
} // namespace

class QVBuiltInRenderPassesTest : public QVPassPixelTest
{
};

TEST_F(QVBuiltInRenderPassesTest, EveryIndexMakesItsPassWithEveryVariantCompiled)
{
    if (IsSkipped())
        return;
    mReports.Clear();
    for (int32_t index = 0; index < QVRenderer::QV_PASS_COUNT; ++index)
    {
        SCOPED_TRACE("pass " + std::to_string(index));
        QVRenderPass* pass = MakeBuiltInPass<QVRenderPass>(index);
        ASSERT_NE(pass, nullptr);
        EXPECT_TRUE(HasClass(pass, kClasses[index])) << typeid(*pass).name();
        EXPECT_EQ(pass->GetPassIndex(), index);
        EXPECT_EQ(pass->GetPixelShaderEntry().GetStd(), "PS");
        EXPECT_EQ(pass->GetVertexShaderFile(), pass->GetPixelShaderFile());
        // The variants the pass builds, in their fixed order, each with both stages.
        const bool lit = pass->IsVertexLightingSupported();
        const bool built[QVRenderPass::QV_VARIANT_COUNT] = {true, pass->IsInstancing(), pass->IsLogarithmicDepth(),
                                                            lit, lit && pass->IsInstancing(),
                                                            lit && pass->IsLogarithmicDepth()};
        for (int32_t variant = 0; variant < QVRenderPass::QV_VARIANT_COUNT; ++variant)
        {
            EXPECT_EQ(pass->GetVertexShader(variant) != nullptr, built[variant]) << "variant " << variant;
            // The terrain pass keeps pixel shaders per tier of its own (its Part's tests).
            if (kClasses[index] != 'T')
                EXPECT_EQ(pass->GetPixelShader(variant) != nullptr, built[variant]) << "variant " << variant;
        }
        EXPECT_NE(pass->GetInputLayout(), nullptr);
    }
    EXPECT_EQ(mReports.GetCount(), 0u) << (mReports.GetCount() ? mReports.GetReports()[0].text.GetStd() : "");
}

// The rows whose effect files came last, the menu pass and the error pass, field by field.
TEST(QVBuiltInRenderPassTable, RowsOfTheTable)
{
    struct Row
    {
        int32_t mIndex;
        const char* mName;
        const char* mFile;
        const char* mVertexEntry;
        std::vector<std::string> mDefines;
        bool mAlphaBlend;
        bool mInstancing;
        bool mLogarithmicDepth;
        bool mVertexLighting;
        bool mClockwise;
    };
    const Row rows[] = {
        {5, "Atmosphere Filter", "TolvarAtmosphereFilter.fx", "ATMOSPHERE_VS", {}, true, false, false, true, true},
        {13, "Color", "Tolvar.fx", "VS", {"QV_SHADER_WRITE_DEPTH_BUFFER", "QV_SHADER_WRITE_EMISSIVE"}, false, true, true,
         true, false},
        {19, "Wireframe", "TolvarWireframe.fx", "VS", {}, false, false, true, true, false},
        {26, "Glow", "TolvarGlow.fx", "VS", {"QV_SHADER_WRITE_EMISSIVE"}, false, false, true, true, false},
        {27, "Glow Additive", "TolvarGlow.fx", "VS", {"QV_SHADER_WRITE_EMISSIVE"}, true, false, true, true, false},
        {28, "Glow Diffuse", "TolvarGlow.fx", "VS", {"QV_SHADER_DIFFUSE_MAP", "QV_SHADER_WRITE_EMISSIVE"}, false, false,
         true, true, false},
        {31, "Animated Circle", "TolvarAnimatedCircle.fx", "ANIMATED_CIRCLE_VS", {"QV_SHADER_WRITE_EMISSIVE"}, true,
         false, true, true, false},
        {36, "Menu", "TolvarMenu.fx", "VS_MENU", {}, false, false, true, true, false},
        {41, "Image Blur Vertical", "TolvarImageBlur.fx", "VS_COPY", {"QV_BLUR_VERTICAL"}, false, false, false, false,
         false},
        {47, "error pass", "Tolvar.fx", "VS", {}, false, false, true, true, false},
        {-1, "error pass", "Tolvar.fx", "VS", {}, false, false, true, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mIndex);
        QVSmartReference<QVRenderPass> pass = QVCreateBuiltInRenderPass(row.mIndex);
        ASSERT_TRUE(pass);
        EXPECT_EQ(pass->GetName().GetStd(), row.mName);
        EXPECT_EQ(pass->GetVertexShaderFile().GetStd(), row.mFile);
        EXPECT_EQ(pass->GetVertexShaderEntry().GetStd(), row.mVertexEntry);
        EXPECT_EQ(DefineNames(pass->GetVertexDefines()), row.mDefines);
        EXPECT_EQ(DefineNames(pass->GetPixelDefines()), row.mDefines);
        EXPECT_EQ(pass->IsAlphaBlend(), row.mAlphaBlend);
        EXPECT_EQ(pass->IsInstancing(), row.mInstancing);
        EXPECT_EQ(pass->IsLogarithmicDepth(), row.mLogarithmicDepth);
        EXPECT_EQ(pass->IsVertexLightingSupported(), row.mVertexLighting);
        EXPECT_EQ(pass->IsClockwiseFrontFaces(), row.mClockwise);
        EXPECT_EQ(pass->GetPassIndex(), row.mIndex);
        if (row.mIndex == 47 || row.mIndex < 0)
            EXPECT_EQ(typeid(*pass.Get()), typeid(QVRenderPass));
    }
}
