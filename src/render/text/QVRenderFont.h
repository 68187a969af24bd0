#pragma once

#include "content/text/QVFontInterface.h"
#include "render/text/QVSpriteFontCache.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

#include <cstdint>
#include <memory>

class QVGpuShaderResourceView;
class QVSpriteBatch;
class QVSpriteFont;

// Alignments of a font definition (and of the text drawing).
QV_ENUM(QV_HALIGN_LEFT);
QV_ENUM(QV_HALIGN_CENTER);
QV_ENUM(QV_HALIGN_RIGHT);
QV_ENUM(QV_VALIGN_TOP);
QV_ENUM(QV_VALIGN_CENTER);
QV_ENUM(QV_VALIGN_BOTTOM);

// A font as the renderer draws it: a sprite font from the cache plus the style settings of its
// definition table (FontName, FontFace, Size, Color, Alpha, alignments, WordWrap, FixedWidth,
// Bold, Italic). Made by the content manager's font registry once per name and style; Init
// runs once on a new font under the font lock, after which the font is only read (measuring on
// the gameplay thread, drawing on the render thread).
class QVRenderFont : public QVFontInterface
{
public:
    explicit QVRenderFont(QVSpriteFontCache* inCache);
    ~QVRenderFont() override;

    // Reads the table, then takes the sprite font of face, size and style from the cache (the
    // fallback font for a face that is not installed), monospaced when FixedWidth is set, and
    // measures the metrics. Without any sprite font it reports "Font creation failed: " + name
    // and measures and draws nothing.
    void Init(const QVScriptVar& inTable, bool inBold, bool inItalic) override;

    QVEnum GetName() const override { return mName; }
    bool IsBold() const override { return mBold; }
    bool IsItalic() const override { return mItalic; }
    bool IsDefaultStyle() const override { return mDefaultStyle; }

    // Width and height in pixels; (0, 0) without a sprite font.
    QVVector MeasureString(const QVWString& inText) const;
    // Whether a word of inWidth pixels overflows the line [inLeft, inRight]: left and centred
    // text when inLeft + inWidth > inRight, right-aligned text when inRight + inWidth < inLeft.
    bool ExceedsLineLimit(int32_t inLeft, int32_t inTop, int32_t inRight, int32_t inBottom, int32_t inWidth) const;

    // Draws the text in the font's colour, its alpha times inAlphaFactor, with the top left of
    // its first line at the position minus the origin (pixels, y down), from the sprite font's
    // atlas texture. Nothing without a sprite font.
    void DrawString(QVSpriteBatch& ioBatch, QVGpuShaderResourceView* inAtlas, const QVWString& inText,
                    const QVVector& inPosition, float inAlphaFactor, const QVVector& inOrigin) const;

    const QVSpriteFont* GetSpriteFont() const { return mpSpriteFont.get(); }
    // The sprite font counted (for a cache of its atlas texture that must outlive the font).
    const std::shared_ptr<const QVSpriteFont>& GetSharedSpriteFont() const { return mpSpriteFont; }
    const QVString& GetFace() const { return mFace; }
    float GetSize() const { return mSize; }
    const QVVector& GetColor() const { return mColor; }
    float GetAlpha() const { return mAlpha; }
    QVEnum GetVerticalAlign() const { return mVerticalAlign; }
    QVEnum GetHorizontalAlign() const { return mHorizontalAlign; }
    bool GetWordWrap() const { return mWordWrap; }
    bool IsFixedWidth() const { return mFixedWidth; }
    int32_t GetLineHeight() const { return mLineHeight; }
    int32_t GetSpaceWidth() const { return mSpaceWidth; }
    int32_t GetTabWidth() const { return mTabWidth; }

private:
    QVSmartReference<QVSpriteFontCache> mpCache;
    std::shared_ptr<const QVSpriteFont> mpSpriteFont;
    QVEnum mName;
    QVString mFace;
    bool mBold = false;
    bool mItalic = false;
    float mSize = 12;
    QVVector mColor{0, 0, 0};
    float mAlpha = 1;
    QVEnum mVerticalAlign = QV_VALIGN_BOTTOM;
    QVEnum mHorizontalAlign = QV_HALIGN_LEFT;
    bool mWordWrap = true;
    bool mFixedWidth = false;
    int32_t mLineHeight = -1;
    int32_t mSpaceWidth = -1;
    int32_t mTabWidth = -1;
    bool mDefaultStyle = false;
};
