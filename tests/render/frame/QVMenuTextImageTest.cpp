// Text of the default fonts as the menu pass draws it on the software rasteriser, compared with
// reference images (64 x 64): the content's fonts declared by its render scripts (regular,
// bold, italic, fixed width, the centred title), a wrapped document and one with an image.
//
// The references are regenerated with scripts/make-reference-images.sh, which runs this test
// with QV_UPDATE_REFERENCE_IMAGES=1 (it then writes the images instead of comparing).

#include "render/passes/QVPassPixelTest.h"

#include "common/QVReferenceImage.h"
#include "content/manager/QVContentManager.h"
#include "content/registries/QVFontRegistry.h"
#include "render/documents/QVDocumentNode.h"
#include "render/documents/QVDocumentParser.h"
#include "render/passes/QVRenderPassMenu.h"
#include "render/passes/QVSolidTexture.h"
#include "render/text/QVRenderFont.h"
#include "render/text/QVSpriteFontCache.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <string>

namespace
{
class QVMenuTextImageTest : public QVPassPixelTest
{
protected:
    void SetUp() override
    {
        // The render scripts declare the content's fonts (System.CreateFont) into this registry.
        mFonts.SetFactory([this] { return QVSmartReference<QVFontInterface>(new QVRenderFont(mFontCache.Get())); });
        mRendererParts.mpFonts = &mFonts;
        QVPassPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NE(mFonts.GetFont(QVEnum("Default")), nullptr);
        mpMenu = MakeBuiltInPass<QVRenderPassMenu>(QVRenderer::QV_MENU_PASS_INDEX);
        ASSERT_TRUE(mpMenu);
        mpMenu->SetFontRegistry(&mFonts);

        // An image for documents: a 4 x 4 texture, orange, filed under its record's name.
        ASSERT_TRUE(mScript.Open());
        ASSERT_TRUE(mScript.RunString("Picture = {Name = 'doc-picture.png', DimensionsX = 4, DimensionsY = 4}"));
        mContent.SetTextureData(mScript.GetGlobal("Picture"), "doc-picture.png");
        mPicture = QVMakeSolidTexture(*mRender, 0xFF0080FFu, "picture", "doc-picture.png");
    }

    void TearDown() override
    {
        mDocument = nullptr;
        mPicture = nullptr;
        QVPassPixelTest::TearDown();
        mFonts.Clear();
    }

    void Clear()
    {
        mpMenu->Render(nullptr, nullptr);
        const float background[4] = {0.1f, 0.1f, 0.25f, 1.0f};
        mpRenderer->GetContext()->ClearRenderTargetView(mpRenderer->GetBackBuffer()->GetRenderTargetView(), background);
    }

    // The document in the area from x 2 to 62, from row 2 down, clipped to the whole target.
    void DrawDocument(const char16_t* inSource)
    {
        mDocument = QVDocumentParse(mContent, QVEnum("Default"), "TileTextDoc", QVWString(inSource));
        const int32_t element[4] = {0, 0, kSize, kSize};
        mpMenu->DrawDocument(*mDocument, 1.0f, 2, 2, 62, kSize, element);
    }

    QVTestImage Shot()
    {
        QVTestImage image;
        image.mWidth = kSize;
        image.mHeight = kSize;
        image.mRGBA = ReadBack(*mpRenderer, TextureOf(mpRenderer->GetBackBuffer()->GetRenderTargetView()));
        return image;
    }

    QVSmartReference<QVSpriteFontCache> mFontCache{new QVSpriteFontCache("Data\\Fonts\\FontCache\\")};
    QVFontRegistry mFonts;
    QVContentManager mContent;
    QVScript mScript;
    QVSmartReference<QVTexture> mPicture;
    QVSmartReference<QVDocumentNode> mDocument;
    QVRenderPassMenu* mpMenu = nullptr;
};

TEST_F(QVMenuTextImageTest, DefaultFontsWrappingAlignmentAndImages)
{
    struct ImageCase
    {
        const char* mName;
        // Text drawn in a box from (2, 62) (y up), 60 x 30, in the font; or, without a font, a
        // document in the default font.
        const char* mFont;
        const char16_t* mText;
        // Lit pixels (red above 128) the picture must have at least, whatever the reference.
        int mMinimumLit;
    };
    const ImageCase cases[] = {
        {"MenuTextRegular", "Default", u"Tolvar 42", 40},
        {"MenuTextFixedWidth", "CONSOLE_FONT", u"i=W;1", 30},
        {"MenuTextCentredTitle", "Title", u"Ag", 40},
        {"MenuTextBold", nullptr, u"<b>Bold</b> <i>Italic</i>", 40},
        {"MenuTextWrapping", nullptr, u"one two three four five six seven", 60},
        {"MenuTextImage", nullptr, u"Top<br><img src=doc-picture.png width=24 height=12/>end", 60},
    };
    for (const ImageCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Clear();
        if (c.mFont)
            mpMenu->DrawText(QVWString(c.mText), QVEnum(c.mFont), 2, 62, 0, 60, 30, 0, 1.0f);
        else
            DrawDocument(c.mText);
        const QVTestImage shot = Shot();
        EXPECT_GE(QVCountPixels(shot, [](int r, int, int) { return r > 128; }), c.mMinimumLit);
        QVCompareWithReferenceImage(c.mName, shot);
    }
}
} // namespace
