/*
 * Turns a font definition table into a font that can be measured and drawn. Init reads the style,
 * takes a shared sprite font from the cache and derives the line height and the space and tab
 * widths by measuring sample strings with it. MeasureString and DrawString only read what Init
 * stored, so Init has to run first; without a sprite font they give a zero size and draw nothing.
 */
#include "render/text/QVRenderFont.h"

#include "platform/toolkit/QVSpriteBatch.h"
#include "platform/toolkit/QVSpriteFont.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"

QVRenderFont::QVRenderFont(QVSpriteFontCache* inCache) : mpCache(inCache)
{
}

QVRenderFont::~QVRenderFont() = default;

void QVRenderFont::Init(const QVScriptVar& inTable, bool inBold, bool inItalic)
{
    mName = inTable.GetEnum("FontName", "");
    mFace = inTable.GetString("FontFace", "");
    mColor = inTable.GetVector("Color", QVVector(1, 1, 1), true);
    mAlpha = inTable.GetFloat("Alpha", 1.0f);
    // Read as a number: a size of 14.7 keeps its fraction here and is cut to 14 for the face
    // (the script integer reader would round it to 15).
    mSize = inTable.GetFloat("Size", 8.0f);
    mWordWrap = inTable.GetBool("WordWrap", true);
    // A missing entry means "Center", but an unrecognised word matches no branch and leaves the
    // member as it was, which on a new font is bottom.
    const QVEnum vertical = inTable.GetEnum("VerticleAlign", "Center");
    if (vertical == QVEnum("Top"))
        mVerticalAlign = QV_VALIGN_TOP;
    else if (vertical == QVEnum("Center"))
        mVerticalAlign = QV_VALIGN_CENTER;
    else if (vertical == QVEnum("Bottom"))
        mVerticalAlign = QV_VALIGN_BOTTOM;
    const QVEnum horizontal = inTable.GetEnum("HorizontalAlign", "Left");
    if (horizontal == QVEnum("Left"))
        mHorizontalAlign = QV_HALIGN_LEFT;
    else if (horizontal == QVEnum("Center"))
        mHorizontalAlign = QV_HALIGN_CENTER;
    else if (horizontal == QVEnum("Right"))
        mHorizontalAlign = QV_HALIGN_RIGHT;
    mFixedWidth = inTable.GetBool("FixedWidth", false);
    mBold = inBold;
    mItalic = inItalic;
    // True when the requested style equals the table's own flags: a table with Bold set has its
    // default style in the bold, non-italic font.
    mDefaultStyle = inBold == inTable.GetBool("Bold", false) && inItalic == inTable.GetBool("Italic", false);

    // A null cache takes the same path as a font that could not be made: the report below.
    mpSpriteFont = mpCache ? mpCache->GetFont(mFace, mSize, mBold, mItalic) : nullptr;
    if (mpSpriteFont && mFixedWidth)
    {
        // The cached font is shared: the monospaced advances go into a copy of its own.
        auto monospaced = std::make_shared<QVSpriteFont>(*mpSpriteFont);
        monospaced->MakeMonospaced();
        mpSpriteFont = std::move(monospaced);
    }
    if (!mpSpriteFont)
    {
        QV_REPORT_ERROR("Font creation failed: " + mName.GetString());
        // Leaves the line height and the space and tab widths at -1, their initial values on a new
        // font.
        return;
    }
    const QVVector dot = MeasureString(QVWString(u"."));
    // The space width is what remains after taking off both dots: if "." measured 3 and ". ."
    // measured 10, a space would be 10 - 2 * 3 = 4 and a tab 16. The sprite font must be set
    // before this, as both measurements go through it.
    const QVVector spaced = MeasureString(QVWString(u". ."));
    mLineHeight = static_cast<int32_t>(spaced.y);
    mSpaceWidth = static_cast<int32_t>(spaced.x - 2 * dot.x);
    mTabWidth = 4 * mSpaceWidth;
}

QVVector QVRenderFont::MeasureString(const QVWString& inText) const
{
    if (!mpSpriteFont)
        return QVVector(0, 0, 0);
    float width = 0;
    float height = 0;
    mpSpriteFont->MeasureString(inText.c_str(), inText.Length(), width, height);
    return QVVector(width, height, 0);
}

bool QVRenderFont::ExceedsLineLimit(int32_t inLeft, int32_t /*inTop*/, int32_t inRight, int32_t /*inBottom*/,
                                    int32_t inWidth) const
{
    // A word that ends exactly on the edge still fits: left 10, width 90 and right 100 give 100 >
    // 100, which is false.
    if (mHorizontalAlign == QV_HALIGN_LEFT || mHorizontalAlign == QV_HALIGN_CENTER)
        return inLeft + inWidth > inRight;
    if (mHorizontalAlign == QV_HALIGN_RIGHT)
        return inRight + inWidth < inLeft;
    return false;
}

void QVRenderFont::DrawString(QVSpriteBatch& ioBatch, QVGpuShaderResourceView* inAtlas, const QVWString& inText,
                              const QVVector& inPosition, float inAlphaFactor, const QVVector& inOrigin) const
{
    if (!mpSpriteFont)
        return;
    // The factor scales the font's own alpha without changing it, so one font can be drawn with
    // different fades: 0.5 with a factor of 0.5 draws at 0.25.
    const float color[4] = {mColor.x, mColor.y, mColor.z, mAlpha * inAlphaFactor};
    ioBatch.DrawString(*mpSpriteFont, inAtlas, inText.c_str(), inText.Length(), inPosition.x - inOrigin.x,
                       inPosition.y - inOrigin.y, color);
}
