// The menu passes on the software GPU: an element's quad with its texture and clip rectangle,
// text aligned in its box, a missing font (reported, nothing drawn), and the retro pixel size
// (a size of 0 keeps the default instead of scaling elements infinitely).

#include "render/passes/QVPassPixelTest.h"

#include "content/registries/QVFontRegistry.h"
#include "platform/toolkit/QVSpriteBatch.h"
#include "render/materials/QVMaterialMenu.h"
#include "render/passes/QVRenderPassMenu.h"
#include "render/passes/QVSolidTexture.h"
#include "render/text/QVRenderFont.h"
#include "render/text/QVSpriteFontCache.h"
#include "runtime/script/QVScriptVar.h"

#include <cmath>

namespace
{
class QVRenderPassMenuTest : public QVPassPixelTest
{
protected:
    void SetUp() override
    {
        QVPassPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mFontCache = new QVSpriteFontCache("Data\\Fonts\\FontCache\\");
        QVSmartReference<QVSpriteFontCache> cache = mFontCache;
        mFonts.SetFactory([cache] { return QVSmartReference<QVFontInterface>(new QVRenderFont(cache.Get())); });
        AddFont("{FontName = 'Left', FontFace = 'DejaVu Sans', Size = 12, VerticleAlign = 'Top'}");
        AddFont("{FontName = 'Right', FontFace = 'DejaVu Sans', Size = 12, VerticleAlign = 'Top', "
                "HorizontalAlign = 'Right'}");
        mpMenu = MakeBuiltInPass<QVRenderPassMenu>(QVRenderer::QV_MENU_PASS_INDEX);
        ASSERT_TRUE(mpMenu);
        mpMenu->SetFontRegistry(&mFonts);
        ASSERT_TRUE(mpMenu->GetSpriteBatch());
        // A white texture for elements.
        mWhite = QVMakeSolidTexture(*mRender, 0xFFFFFFFFu, "white", "white.png");
    }

    void TearDown() override
    {
        mFonts.Clear();
        mWhite = nullptr;
        QVPassPixelTest::TearDown();
    }

    void AddFont(const char* inTable)
    {
        ASSERT_TRUE(mRender->GetScript()->RunString((std::string("FontTable = ") + inTable).c_str()));
        mFonts.CreateFont(mRender->GetScript()->GetGlobal("FontTable"));
    }

    // Binds the pass (the back buffer: no scene view is drawn) and clears the back buffer.
    void BeginMenu()
    {
        mpMenu->Render(nullptr, nullptr);
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        mpRenderer->GetContext()->ClearRenderTargetView(mpRenderer->GetBackBuffer()->GetRenderTargetView(), black);
    }

    Texels ReadBackBuffer()
    {
        Texels texels;
        texels.mBytes = ReadBack(*mpRenderer, TextureOf(mpRenderer->GetBackBuffer()->GetRenderTargetView()));
        texels.mWidth = kSize;
        return texels;
    }

    // The lit texels' bounds (red above 100) in columns and rows; -1s when none is lit.
    struct Bounds
    {
        int32_t mLeft = -1, mTop = -1, mRight = -1, mBottom = -1;
        int32_t mCount = 0;
    };
    static Bounds LitBounds(const Texels& inTexels, int32_t inChannel = 0)
    {
        Bounds bounds;
        for (int32_t row = 0; row < kSize; ++row)
            for (int32_t column = 0; column < kSize; ++column)
            {
                if (inTexels.At(column, row)[inChannel] <= 100)
                    continue;
                if (bounds.mCount++ == 0)
                    bounds = Bounds{column, row, column, row, 1};
                bounds.mLeft = std::min(bounds.mLeft, column);
                bounds.mRight = std::max(bounds.mRight, column);
                bounds.mTop = std::min(bounds.mTop, row);
                bounds.mBottom = std::max(bounds.mBottom, row);
            }
        return bounds;
    }

    // A menu element: the unit quad at (x, y) (pixels, y up) of the size, green on white.
    QVGeometry* MakeElement(float inX, float inY, float inWidth, float inHeight, QVMaterialMenu*& outMaterial)
    {
        QVSmartReference<QVMaterialMenu> material(new QVMaterialMenu());
        material->GetEntry(0).mDiffuse = QVVector(0, 1, 0);
        material->GetEntry(0).mDiffuseAlpha = 1.0f;
        material->SetElementSize(QVVector(inWidth, inHeight, 0));
        material->SetTexture(QVEnum("white.png"));
        mMaterials.push_back(QVSmartReference<QVMaterial>(material.Get()));
        outMaterial = material.Get();
        QVGeometry* element = MakeRect(-1, -1, 1, 1, 0, material.Get());
        QVTransform transform;
        transform.SetTranslate(QVVector(inX, inY, 0));
        element->SetLocalTransform(transform);
        element->UpdateWorldTransform();
        return element;
    }

    QVFontRegistry mFonts;
    QVSmartReference<QVSpriteFontCache> mFontCache;
    QVSmartReference<QVTexture> mWhite;
    QVRenderPassMenu* mpMenu = nullptr;
};

TEST_F(QVRenderPassMenuTest, TextIsAlignedInItsBoxAndAMissingFontDrawsInTheDefaultOne)
{
    // Box from x 4, 40 wide, 36 high; its top at y 60 (up): row 64 - 60 = 4.
    BeginMenu();
    mpMenu->DrawText(QVWString(u"Hi"), QVEnum("Left"), 4, 60, 0, 40, 36, 0, 1.0f);
    const Bounds left = LitBounds(ReadBackBuffer());
    ASSERT_GT(left.mCount, 10);
    EXPECT_GE(left.mLeft, 4);
    EXPECT_LE(left.mLeft, 7);
    EXPECT_GE(left.mTop, 4);
    EXPECT_LE(left.mBottom, 4 + 18);

    BeginMenu();
    mpMenu->DrawText(QVWString(u"Hi"), QVEnum("Right"), 4, 60, 0, 40, 36, 0, 1.0f);
    const Bounds right = LitBounds(ReadBackBuffer());
    ASSERT_GT(right.mCount, 10);
    EXPECT_LE(right.mRight, 44);
    EXPECT_GE(right.mRight, 40);
    EXPECT_EQ(right.mRight - right.mLeft, left.mRight - left.mLeft);

    // A font never declared: nothing to draw with until there is a default font; reported once
    // however often it is drawn.
    QVReportRecorder reports;
    BeginMenu();
    mpMenu->DrawText(QVWString(u"Hi"), QVEnum("Nope"), 4, 60, 0, 40, 36, 0, 1.0f);
    EXPECT_EQ(LitBounds(ReadBackBuffer()).mCount, 0);
    EXPECT_TRUE(reports.Contains("Font not found: Nope for string: Hi, drawn in the default font"));
    AddFont("{FontName = 'Default', FontFace = 'DejaVu Sans', Size = 12, VerticleAlign = 'Top'}");
    for (const char* name : {"Nope", ""})
    {
        BeginMenu();
        mpMenu->DrawText(QVWString(u"Hi"), QVEnum(name), 4, 60, 0, 40, 36, 0, 1.0f);
        const Bounds fallback = LitBounds(ReadBackBuffer());
        EXPECT_EQ(fallback.mLeft, left.mLeft) << "'" << name << "' draws in the default font";
        EXPECT_EQ(fallback.mRight, left.mRight) << name;
    }
    EXPECT_EQ(reports.GetCount(), 1u) << "one report for the font never declared, none for text without a font";
}

TEST_F(QVRenderPassMenuTest, ElementQuadAndClipRectangle)
{
    QVMaterialMenu* material = nullptr;
    // x 8 to 28, y (up) 40 to 50: rows 14 to 24.
    QVGeometry* element = MakeElement(8, 40, 20, 10, material);
    BeginMenu();
    Draw(mpMenu, {element});
    const Bounds whole = LitBounds(ReadBackBuffer(), 1);
    EXPECT_EQ(whole.mLeft, 8);
    EXPECT_EQ(whole.mRight, 27);
    EXPECT_EQ(whole.mTop, 14);
    EXPECT_EQ(whole.mBottom, 23);

    // Clipped to x 8 to 18 (the rectangle's top and bottom in pixels, y up); with text too.
    material->SetClipRectangle(8, 50, 18, 40);
    material->SetFont(QVEnum("Left"));
    material->SetText(QVWString(u"W"));
    BeginMenu();
    Draw(mpMenu, {element});
    const Bounds clipped = LitBounds(ReadBackBuffer(), 1);
    EXPECT_EQ(clipped.mLeft, 8);
    EXPECT_EQ(clipped.mRight, 17);
    // The clip ends with the element: the plain rasterizer state is bound again.
    EXPECT_FALSE(mpMenu->IsClipActive());
    QVGpuRasterizerState* state = nullptr;
    mpRenderer->GetContext()->RSGetState(&state);
    EXPECT_EQ(state, mpMenu->GetRasterizerState());
    if (state)
        state->Release();
}

// Elements after an element with text are drawn where they stand: the text's sprite batch
// leaves the pass's own pipeline (its per-frame constants among it) for the next quads.
TEST_F(QVRenderPassMenuTest, ElementsAfterTextKeepTheirPlaces)
{
    QVMaterialMenu* materials[3] = {};
    // Three elements side by side, 16 wide and 10 high, y (up) 40 to 50: rows 14 to 23.
    std::vector<QVGeometry*> elements;
    for (int32_t i = 0; i < 3; ++i)
        elements.push_back(MakeElement(4.0f + 20.0f * static_cast<float>(i), 40, 16, 10, materials[i]));
    for (int32_t i = 0; i < 2; ++i)
    {
        materials[i]->SetFont(QVEnum("Left"));
        materials[i]->SetText(QVWString(u"."));
    }
    BeginMenu();
    Draw(mpMenu, {elements[0], elements[1], elements[2]});
    const Texels texels = ReadBackBuffer();
    for (int32_t i = 0; i < 3; ++i)
    {
        const int32_t column = 4 + 20 * i + 8;
        EXPECT_GT(texels.At(column, 20)[1], 200) << "element " << i << " drawn in its place";
    }
    EXPECT_LT(texels.At(2, 20)[1], 50) << "left of the first element";
    EXPECT_LT(texels.At(62, 20)[1], 50) << "right of the last element";
    EXPECT_LT(texels.At(12, 40)[1], 50) << "below the elements";
}

// The text of elements side by side goes to the GPU in one draw; a later quad over earlier
// text still covers it (the text is drawn before the quad), and what nothing covers is drawn
// at the end of the pass.
TEST_F(QVRenderPassMenuTest, TextIsGatheredUntilAQuadCoversIt)
{
    QVMaterialMenu* materials[4] = {};
    // Three elements 16 wide and 10 high, y (up) 40 to 50 (rows 14 to 23), with white text on
    // green; a fourth, 20 x 20, over the first one's, and drawn after the others.
    std::vector<QVGeometry*> elements;
    for (int32_t i = 0; i < 3; ++i)
    {
        elements.push_back(MakeElement(4.0f + 20.0f * static_cast<float>(i), 40, 16, 10, materials[i]));
        materials[i]->SetFont(QVEnum("Left"));
        materials[i]->SetText(QVWString(u"W"));
    }
    const uint64_t before = mpMenu->GetSpriteBatch()->GetFlushCount();
    BeginMenu();
    Draw(mpMenu, {elements[0], elements[1], elements[2]});
    EXPECT_EQ(mpMenu->GetSpriteBatch()->GetFlushCount() - before, 1u) << "one draw for the three texts";
    const Texels gathered = ReadBackBuffer();
    for (int32_t i = 0; i < 3; ++i)
    {
        // Each text (red: only the white text has it) lies in its own element.
        int32_t lit = 0;
        for (int32_t row = 0; row < kSize; ++row)
            for (int32_t column = 0; column < kSize; ++column)
                if (gathered.At(column, row)[0] > 100 && column >= 4 + 20 * i && column < 20 + 20 * i)
                    ++lit;
        EXPECT_GT(lit, 5) << "text of element " << i;
    }

    elements.push_back(MakeElement(0, 32, 20, 20, materials[3]));
    BeginMenu();
    Draw(mpMenu, {elements[0], elements[1], elements[3], elements[2]});
    const Texels covered = ReadBackBuffer();
    for (int32_t row = 12; row < 32; ++row)
        for (int32_t column = 0; column < 20; ++column)
            ASSERT_LT(covered.At(column, row)[0], 100) << "the first text shows through the quad over it at "
                                                       << column << ", " << row;
    int32_t lit = 0;
    for (int32_t row = 0; row < kSize; ++row)
        for (int32_t column = 24; column < 60; ++column)
            lit += covered.At(column, row)[0] > 100 ? 1 : 0;
    EXPECT_GT(lit, 10) << "the texts nothing covers";
}

TEST_F(QVRenderPassMenuTest, RetroPixelSizeOfTheWorldPass)
{
    QVRenderPassMenu* world = MakeBuiltInPass<QVRenderPassMenu>(34);
    ASSERT_TRUE(world);
    struct RetroCase
    {
        const char* mRetroMode;
        const char* mPixelSize;
        float mExpected;
    };
    const RetroCase cases[] = {
        {"false", "5", 1.0f}, {"true", "5", 5.0f},     {"true", "3", 3.0f},  {"true", "0", 5.0f},
        {"true", "-3", 5.0f}, {"true", "0/0", 5.0f}, {"true", "'x'", 5.0f}, {"true", "nil", 5.0f},
    };
    for (const RetroCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.mRetroMode) + " " + c.mPixelSize);
        SetOption("RetroMode", c.mRetroMode);
        SetOption("RetroModePixelSize", c.mPixelSize);
        world->Render(nullptr, nullptr);
        EXPECT_EQ(world->GetRetroPixelSize(), c.mExpected);
        EXPECT_TRUE(std::isfinite(QVRenderPassMenu::RetroScale(world->GetRetroPixelSize())));
    }
    // The screen menus never take the retro size.
    mpMenu->Render(nullptr, nullptr);
    EXPECT_EQ(mpMenu->GetRetroPixelSize(), 1.0f);
    EXPECT_NEAR(QVRenderPassMenu::RetroScale(5.0f), 0.35f, 1e-6f);
    EXPECT_EQ(QVRenderPassMenu::RetroScale(1.0f), 1.0f);
    EXPECT_EQ(QVRenderPassMenu::RetroScale(2.0f), 0.5f);
}
} // namespace
