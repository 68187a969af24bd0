#pragma once

#include "render/materials/QVMaterial.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVWString.h"

#include <cfloat>
#include <cstdint>

class QVDocumentNode;
class QVRenderContext;
class QVScriptFreeVar;

// Render styles of a menu element; a style may also be a texture file name (".png") or the
// name of a procedural texture generator.
QV_ENUM(MENU_RENDER_STYLE_DEFAULT);
QV_ENUM(MENU_RENDER_STYLE_SOLID);
QV_ENUM(MENU_RENDER_STYLE_NONE);

// The material of every visible piece of a menu tile (background, frame, text, indicator,
// document, picture): besides the palette and textures of a material it carries what the menu
// pass needs to draw the element. The tile messages write its fields on the render thread; the
// menu pass reads them there. Every menu element is drawn with alpha.
class QVMaterialMenu : public QVMaterial
{
public:
    QVMaterialMenu();
    ~QVMaterialMenu() override;

    QVSmartReference<QVMaterial> Clone() const override;
    // The single pass "World" for menus shown on an entity in the world, else "Menu".
    void UpdatePasses() override;
    bool IsMaterialMenu() const override { return true; }
    QVMaterialMenu* AsMaterialMenu() override { return this; }

    // The material's part, then element size, text anchor, document offset, font, text,
    // document and the in-world flag. Clip rectangle, procedural texture name, display vector,
    // blend mode and indicator stay this material's own.
    void CopyFrom(const QVMaterialMenu& inOther);
    // The element's look: no texture (the default and none styles, or an empty name),
    // "white.png" (solid, or the text "SOLID"), a texture file (a name ending in ".png", any
    // case), or else a procedural texture: the generator's name, the element size and the
    // parameters make the key (name.WxH.param:value...) the diffuse texture takes; the render
    // scripts' "GenerateTexture" makes it unless the context already has a texture of that name.
    void SetRenderStyle(QVRenderContext& ioContext, QVEnum inStyle, const QVArray<QVScriptFreeVar>& inParameters);
    // Keeps the document's tree counted (null lets it go): the menu pass lays it out. The tree
    // is built on the gameplay thread and only read here.
    void SetDocument(QVDocumentNode* inDocument);
    QVDocumentNode* GetDocument() const { return mpDocument.Get(); }

    // Left, top, right, bottom in pixels; no clipping while the left is FLT_MAX.
    void SetClipRectangle(float inLeft, float inTop, float inRight, float inBottom);
    bool HasClipRectangle() const { return mClip[0] != FLT_MAX; }
    const float* GetClipRectangle() const { return mClip; }
    void SetElementSize(const QVVector& inSize) { mElementSize = inSize; }
    const QVVector& GetElementSize() const { return mElementSize; }
    void SetTextAnchor(const QVVector& inAnchor) { mTextAnchor = inAnchor; }
    const QVVector& GetTextAnchor() const { return mTextAnchor; }
    void SetDocumentOffset(const QVVector& inOffset) { mDocumentOffset = inOffset; }
    const QVVector& GetDocumentOffset() const { return mDocumentOffset; }
    void SetDisplay(const QVVector& inDisplay) { mDisplay = inDisplay; }
    const QVVector& GetDisplay() const { return mDisplay; }
    void SetFont(QVEnum inFont) { mFont = inFont; }
    QVEnum GetFont() const { return mFont; }
    void SetText(const QVWString& inText) { mText = inText; }
    const QVWString& GetText() const { return mText; }
    void SetInWorld(bool inInWorld);
    bool IsInWorld() const { return mInWorld; }
    void SetBlendMode(int32_t inMode) { mBlendMode = inMode; }
    int32_t GetBlendMode() const { return mBlendMode; }
    void SetProceduralTextureName(QVEnum inName) { mProceduralTextureName = inName; }
    QVEnum GetProceduralTextureName() const { return mProceduralTextureName; }
    void SetIndicator(const float inColor[4], bool inFirstFlag, bool inSecondFlag);
    const float* GetIndicatorColor() const { return mIndicatorColor; }
    bool GetIndicatorFlag(int32_t inIndex) const { return mIndicatorFlags[inIndex != 0 ? 1 : 0]; }

private:
    float mClip[4] = {FLT_MAX, 0, 0, 0};
    QVEnum mProceduralTextureName;
    QVVector mElementSize{0, 0, 0};
    QVVector mTextAnchor{0, 0, 0};
    QVVector mDocumentOffset{0, 0, 0};
    QVVector mDisplay{0, 1, 1};
    QVEnum mFont;
    QVWString mText;
    QVSmartReference<QVDocumentNode> mpDocument;
    bool mInWorld = false;
    int32_t mBlendMode = 0;
    float mIndicatorColor[4] = {FLT_MAX, FLT_MAX, 1.0f, 1.0f};
    bool mIndicatorFlags[2] = {false, false};
};
