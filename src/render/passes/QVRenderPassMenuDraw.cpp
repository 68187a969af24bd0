// QVRenderPassMenu: drawing an element (its quad, text and document), text in a box, documents
// and their images, and the clip rectangle.
#include "render/passes/QVRenderPassMenu.h"

#include "content/registries/QVFontRegistry.h"
#include "platform/toolkit/QVSpriteBatch.h"
#include "render/documents/QVDocumentNode.h"
#include "render/geometry/QVGeometerySharedData.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterialMenu.h"
#include "render/renderer/QVRenderer.h"
#include "render/text/QVRenderFont.h"
#include "runtime/core/QVErrorReporter.h"

#include <algorithm>
#include <cstdint>

namespace
{
// A pixel coordinate as an integer, truncated; out-of-range values (a clip rectangle's FLT_MAX,
// NaN) saturate instead of being undefined.
int32_t QVSaturatingInt(float inValue)
{
    // The negated test also catches NaN, which fails every comparison, and turns it into 0.
    if (!(inValue > -2147483520.0f))
        return inValue != inValue ? 0 : INT32_MIN;
    // 2147483520 is the largest float below 2^31, so anything greater would overflow the cast.
    if (inValue > 2147483520.0f)
        return INT32_MAX;
    return static_cast<int32_t>(inValue);
}
} // namespace

void QVRenderPassMenu::SetClipRect(int32_t inLeft, int32_t inTop, int32_t inRight, int32_t inBottom)
{
    // Open text is drawn with the clip it was given under.
    CloseText();
    // Stored only after CloseText, since the open batch's ApplyClip callback reads mClipRect and
    // needs the old rectangle.
    mClipRect[0] = inLeft;
    mClipRect[1] = inTop;
    mClipRect[2] = inRight;
    mClipRect[3] = inBottom;
    mClipActive = true;
    BindClipRect();
}

void QVRenderPassMenu::BindClipRect()
{
    QVGpuContext* context = mpRenderer ? mpRenderer->GetContext() : nullptr;
    if (!context)
        return;
    context->RSSetState(mpScissorRasterizerState.Get());
    QVGpuRect rect;
    rect.left = mClipRect[0];
    rect.top = mClipRect[1];
    rect.right = mClipRect[2];
    rect.bottom = mClipRect[3];
    context->RSSetScissorRects(1, &rect);
}

void QVRenderPassMenu::EndClip()
{
    CloseText();
    // mClipRect keeps its old numbers; they count for nothing while mClipActive is false.
    mClipActive = false;
    if (QVGpuContext* context = mpRenderer ? mpRenderer->GetContext() : nullptr)
    {
        context->RSSetState(mpRasterizerState.Get());
        context->RSSetScissorRects(0, nullptr);
    }
}

void QVRenderPassMenu::ApplyClip(void* inPass)
{
    static_cast<QVRenderPassMenu*>(inPass)->BindClipRect();
}

void QVRenderPassMenu::BeginSpriteBatch()
{
    if (!mpSpriteBatch || !mpRenderer)
        return;
    // The clip choice is fixed for the whole batch here, so OpenText starts a new one when the
    // clip changes. The rasterizer state does not carry the rectangle, hence the callback.
    mpSpriteBatch->Begin(mpBlendState.Get(), mpRenderer->GetSampler(0), mpDepthStencilState.Get(),
                         mClipActive ? mpScissorRasterizerState.Get() : mpRasterizerState.Get(),
                         mClipActive ? &QVRenderPassMenu::ApplyClip : nullptr, this);
}

// Fonts sharing one sprite font share one atlas entry. The view stays owned by mAtlases. Without a
// device nothing is cached, so a later call tries again.
QVGpuShaderResourceView* QVRenderPassMenu::GetAtlas(const QVRenderFont& inFont)
{
    const std::shared_ptr<const QVSpriteFont>& spriteFont = inFont.GetSharedSpriteFont();
    if (!spriteFont || !mpRenderer || !mpRenderer->GetDevice())
        return nullptr;
    for (const Atlas& atlas : mAtlases)
    {
        if (atlas.mpFont == spriteFont)
            return atlas.mpView.Get();
    }
    // An empty view is cached as well, so a failed creation is not repeated for each text.
    mAtlases.push_back(Atlas{spriteFont, QVSpriteBatch::CreateAtlas(*mpRenderer->GetDevice(), *spriteFont)});
    return mAtlases.back().mpView.Get();
}

const QVRenderFont* QVRenderPassMenu::FindFontStyle(void* inPass, QVEnum inName, bool inBold, bool inItalic)
{
    const auto* pass = static_cast<const QVRenderPassMenu*>(inPass);
    if (!pass->mpFonts)
        return nullptr;
    // The registry may hold stand-in fonts (a game without a renderer's font factory).
    return dynamic_cast<const QVRenderFont*>(pass->mpFonts->GetFontStyle(inName, inBold, inItalic));
}

const QVRenderFont* QVRenderPassMenu::FindFontOrDefault(QVEnum inName, const QVWString& inText)
{
    if (!mpFonts)
        return nullptr;
    // The registry may hold stand-in fonts (a game without a renderer's font factory).
    if (!inName.IsEmpty())
    {
        if (const auto* font = dynamic_cast<const QVRenderFont*>(mpFonts->FindFont(inName)))
            return font;
    }
    // Text without a font, or with one the scripts never declared, is drawn in the default
    // font; a name never declared is reported once, not every frame it is drawn.
    const QVEnum kDefaultFont("Default");
    if (!inName.IsEmpty() && std::find(mMissingFonts.begin(), mMissingFonts.end(), inName) == mMissingFonts.end())
    {
        mMissingFonts.push_back(inName);
        QVReportError("QVRenderPassMenu", static_cast<uint32_t>(__LINE__),
                      "Font not found: " + inName.GetString() + " for string: " + QVString(inText) +
                          ", drawn in the default font");
    }
    return dynamic_cast<const QVRenderFont*>(mpFonts->FindFont(kDefaultFont));
}

// Order matters: the clip goes on before the quad and text, the text comes after the quad to lie
// over it, and the clip is lifted before the document, which sets its own.
void QVRenderPassMenu::DrawObject(QVGeometry* inGeometry)
{
    QVMaterial* material = inGeometry ? inGeometry->GetMaterial() : nullptr;
    QVMaterialMenu* menu = material ? material->AsMaterialMenu() : nullptr;
    if (!menu)
    {
        // Not a menu element: only its quad.
        QVRenderPass::DrawObject(inGeometry);
        return;
    }
    const float resolutionHeight = GetResolutionHeight();
    const bool clipped = menu->HasClipRectangle();
    if (clipped)
    {
        const float* clip = menu->GetClipRectangle();
        // The material's clip has y up, the scissor y down. With a height of 1080, {100, 900, 500,
        // 700} becomes left 100, top 180, right 500, bottom 380.
        SetClipRect(QVSaturatingInt(clip[0]), QVSaturatingInt(resolutionHeight - clip[1]), QVSaturatingInt(clip[2]),
                    QVSaturatingInt(resolutionHeight - clip[3]));
    }
    if (!menu->GetTexture().IsEmpty())
    {
        // Open text that this quad could cover must be drawn first, and the pass's pipeline bound
        // again if sprites replaced it.
        PrepareOwnDraw(inGeometry);
        QVRenderPass::DrawObject(inGeometry);
    }

    const QVVector& size = menu->GetElementSize();
    const QVVector& anchor = menu->GetTextAnchor();
    const QVPreciseVector& world = inGeometry->GetWorldTranslate();
    QVVector p(static_cast<float>(world.x) + anchor.x * size.x, static_cast<float>(world.y) + anchor.y * size.y,
               static_cast<float>(world.z) + anchor.z * size.z);
    // Up to the box's upper edge, where the text box starts: world y 200 and height 40 with a zero
    // anchor give 240.
    p.y += size.y;
    if (!menu->GetText().IsEmpty())
        DrawText(menu->GetText(), menu->GetFont(), p.x, p.y, p.z, size.x, size.y, size.z, inGeometry->GetAlpha());
    // This also closes the open text, so a clipped element's text is drawn here and not gathered
    // with the next.
    if (clipped)
        EndClip();
    if (QVDocumentNode* document = menu->GetDocument())
    {
        const QVVector& offset = menu->GetDocumentOffset();
        const float qx = p.x + offset.x;
        const float qy = p.y + offset.y;
        // The element's box with y down: p (100, 240), size (300, 40) and height 1080 give {100,
        // 840, 400, 880}. The offset shifts only the layout, not this box, so whatever moves
        // outside it is cut off.
        const int32_t element[4] = {QVSaturatingInt(p.x), QVSaturatingInt(resolutionHeight - p.y),
                                    QVSaturatingInt(p.x + size.x), QVSaturatingInt(resolutionHeight - p.y + size.y)};
        DrawDocument(*document, inGeometry->GetAlpha(), QVSaturatingInt(qx), QVSaturatingInt(resolutionHeight - qy),
                     QVSaturatingInt(qx + size.x), QVSaturatingInt(resolutionHeight), element);
    }
}

void QVRenderPassMenu::DrawDocument(QVDocumentNode& ioDocument, float inAlpha, int32_t inLeft, int32_t inTop,
                                    int32_t inRight, int32_t inBottom, const int32_t inElementRect[4])
{
    (void)inBottom;
    CloseText();
    // Set before BeginSpriteBatch, which picks the scissor state and the callback only while a
    // clip is active.
    SetClipRect(inElementRect[0], inElementRect[1], inElementRect[2], inElementRect[3]);
    const int32_t resolutionHeight = QVSaturatingInt(GetResolutionHeight());
    mLayout.Layout(ioDocument, inLeft, inTop, inRight, resolutionHeight, &QVRenderPassMenu::FindFontStyle, this);
    if (mpSpriteBatch)
    {
        // Begun without OpenText, so mTextOpen stays false and this method must call End itself.
        BeginSpriteBatch();
        const QVVector origin(0, 0, 0);
        for (const QVPlacedWord& word : mLayout.GetWords())
            word.mpFont->DrawString(*mpSpriteBatch, GetAtlas(*word.mpFont), *word.mpText,
                                    QVVector(static_cast<float>(word.mX), static_cast<float>(word.mY), 0), inAlpha,
                                    origin);
        mpSpriteBatch->End();
    }
    if (mpRenderer && mpRenderer->GetContext())
        mpRenderer->GetContext()->GSSetShader(nullptr);
    // The sprite batch leaves its own pipeline bound.
    BeginRender(mpCamera);
    // The pipeline is bound again, so the words' flushes are counted as seen; otherwise
    // PrepareOwnDraw would restore it once more.
    mPipelineFlushes = mpSpriteBatch ? mpSpriteBatch->GetFlushCount() : 0;
    SetClipRect(inElementRect[0], inElementRect[1], inElementRect[2], inElementRect[3]);
    DrawDocumentImages(ioDocument);
    EndClip();
}

// Walks the tree depth first, a node's image before those of its children. The caller must have
// bound the pass's pipeline and the clip.
void QVRenderPassMenu::DrawDocumentImages(QVDocumentNode& ioNode)
{
    if (QVGeometry* image = ioNode.GetImage())
    {
        QVMaterial* material = image->GetMaterial();
        if (QVMaterialMenu* menu = material ? material->AsMaterialMenu() : nullptr)
            menu->SetElementSize(ioNode.GetImageSize());
        const QVVector& position = ioNode.GetImagePosition();
        QVTransform transform;
        // Image positions have y down, the world y up: 300 at a height of 1080 becomes 780.
        transform.SetTranslate(QVVector(position.x, GetResolutionHeight() - position.y, position.z));
        image->SetLocalTransform(transform);
        image->UpdateWorldTransform();
        // The reader makes the quad on the gameplay thread without GPU buffers: they are made
        // the first time the image is drawn.
        const QVGeometerySharedData* data = image->GetSharedData();
        if ((!data || !data->GetVertexBuffer()) && mpRenderer)
            image->CreateBuffers(*mpRenderer);
        // The element size and world transform must be in place by now, since this sets up the
        // element for the draw.
        RenderObject(image);
        if (mpRenderer && image->GetMaterial())
            mpRenderer->Draw(image);
    }
    for (int32_t i = 0; i < ioNode.GetChildCount(); ++i)
    {
        if (QVDocumentNode* child = ioNode.GetChild(i) ? ioNode.GetChild(i)->AsDocumentNode() : nullptr)
            DrawDocumentImages(*child);
    }
}
