// The HUD pass (35, "Menu HUD") on the software GPU: its effect file compiles, and a panel drawn
// with it lands in the back buffer, its texture times its colour and alpha blended over what the
// frame drew there, without a depth test.

#include "render/passes/QVPassPixelTest.h"

#include "render/materials/QVRenderPassIndex.h"
#include "render/passes/QVSolidTexture.h"

#include <cstdlib>

namespace
{
constexpr int32_t kSize = 64;

class QVRenderPassHUDTest : public QVPassPixelTest
{
protected:
    Texels ReadBackBuffer()
    {
        Texels texels;
        texels.mBytes = ReadBack(*mpRenderer, TextureOf(mpRenderer->GetBackBuffer()->GetRenderTargetView()));
        texels.mWidth = kSize;
        return texels;
    }
};

void ExpectColour(const uint8_t* inTexel, int inRed, int inGreen, int inBlue, const char* inWhere)
{
    EXPECT_LE(std::abs(inTexel[0] - inRed), 3) << inWhere << ": red " << int(inTexel[0]);
    EXPECT_LE(std::abs(inTexel[1] - inGreen), 3) << inWhere << ": green " << int(inTexel[1]);
    EXPECT_LE(std::abs(inTexel[2] - inBlue), 3) << inWhere << ": blue " << int(inTexel[2]);
}
} // namespace

TEST_F(QVRenderPassHUDTest, APanelIsBlendedOverTheBackBufferWithoutDepth)
{
    QVRenderPass* pass = MakeBuiltInPass<QVRenderPass>(QV_PASS_MENU_HUD);
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->GetName(), QVString("Menu HUD"));
    QVSmartReference<QVTexture> red = QVMakeSolidTexture(*mRender, 0xFF0000FFu, "red", "HUDRed.png");

    // The frame drew grey everywhere; the depth buffer holds the nearest depth, which a depth
    // test would keep the panel behind.
    const float grey[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    mpRenderer->GetContext()->ClearRenderTargetView(mpRenderer->GetBackBuffer()->GetRenderTargetView(), grey);
    mpRenderer->GetContext()->ClearDepthStencilView(Target(QVRenderTargetSet::QV_TARGET_DEPTH)->GetDepthStencilView(),
                                                    QV_CLEAR_DEPTH, 0.0f, 0);

    // A white panel at half alpha showing the red texture, over the view's left half.
    QVMaterial* material = MakeMaterial(1.0f, 1.0f, 1.0f, 0.5f);
    material->SetTexture(QVEnum("HUDRed.png"));
    material->AddPass(QV_PASS_MENU_HUD);
    Draw(pass, {MakeRect(-1.0f, -1.0f, 0.0f, 1.0f, 0.5f, material)});

    const Texels back = ReadBackBuffer();
    // Half red over the grey: (0.6, 0.2, 0.3).
    ExpectColour(back.AtClip(-0.5f, 0.0f), 153, 51, 77, "under the panel");
    ExpectColour(back.AtClip(0.5f, 0.0f), 51, 102, 153, "beside the panel");
}
