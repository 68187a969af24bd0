#pragma once

#include "render/documents/QVDocumentLayout.h"
#include "render/passes/QVRenderPass.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/text/QVWString.h"

#include <cstdint>
#include <memory>
#include <vector>

class QVDocumentNode;
class QVFontRegistry;
class QVGpuShaderResourceView;
class QVMaterialMenu;
class QVRenderFont;
class QVScriptVar;
class QVSpriteBatch;
class QVSpriteFont;

// The menu constants (" Menu Constants", constant buffer 3): 24 floats.
struct QVMenuConstants
{
    float mElementSize[3];     // element size x retro scale x the object's uniform scale
    float mOne0;
    float mTextAnchor[3];
    float mOne1;
    float mIndicator[4];
    float mDisplay[3];
    float mOne2;
    int32_t mIndicatorFlags[2];
    int32_t mBlend;            // 1 for the display mode "Blend"
    float mUnused0;
    float mCurrentSceneView;   // 1 when drawing the render context's current scene view
    float mUnused1[3];
};
static_assert(sizeof(QVMenuConstants) == 96);

// The built-in passes "World" (34, menus hanging in the world, drawn into the scene targets)
// and "Menu" (36, screen menus, and the console's text): they draw the quads of tile elements,
// their text, and laid-out markup documents with their images.
//
// Screen menus are in pixels with y growing upwards from the bottom of the target; text and
// clip rectangles are turned to y growing downwards. Text is drawn with a sprite batch of the
// pass's own from the fonts' atlases, uploaded the first time a font draws.
//
// Render thread only. Everything a frame needs is kept between frames: drawing a warm menu
// allocates nothing.
class QVRenderPassMenu : public QVRenderPass
{
public:
    // The pixel size of retro mode when the option is not a usable number.
    static constexpr float QV_DEFAULT_RETRO_PIXEL_SIZE = 5.0f;

    QVRenderPassMenu();
    ~QVRenderPassMenu() override;

    // The pass, then its sprite batch.
    void Create() override;
    void CreateDepthStencilStates() override;
    void CreateRasterizerState() override;
    void CreateBlendState() override;
    void CreateConstantBuffers() override;
    // The elements in order; the text of the screen menus' elements is gathered into one sprite
    // batch for as long as nothing the pass draws meanwhile overlaps it (QVRenderPassMenuText.cpp).
    void Render(QVRenderGeometries* inGeometries, QVObject* inCamera) override;
    // Binds the targets: the back buffer alone for screen menus of the current scene view,
    // else the scene's colour targets; the world pass takes the retro pixel size in retro mode.
    void BeginRender(QVObject* inCamera) override;
    // Object, planet and menu constants; the element's texture in slot 0.
    void RenderObject(QVGeometry* inGeometry) override;
    // The element's quad (when it has a texture), its text and its document, clipped to its
    // clip rectangle when it has one.
    void DrawObject(QVGeometry* inGeometry) override;

    // Clips what follows to the rectangle (pixels, y down) until the clip ends.
    void SetClipRect(int32_t inLeft, int32_t inTop, int32_t inRight, int32_t inBottom);
    // Draws the text in the named font (found by name, its declared style) in the box whose
    // bottom left is (x, y) (pixels, y up), aligned in it as the font says. A missing font is
    // reported and nothing is drawn.
    void DrawText(const QVWString& inText, QVEnum inFontName, float inX, float inY, float inZ, float inBoxWidth,
                  float inBoxHeight, float inBoxDepth, float inAlpha);
    // Lays out and draws the document in the area (pixels, y down), clipped to the element
    // rectangle, then its images.
    void DrawDocument(QVDocumentNode& ioDocument, float inAlpha, int32_t inLeft, int32_t inTop, int32_t inRight,
                      int32_t inBottom, const int32_t inElementRect[4]);

    // Where fonts are found (the content manager's font registry); none: every font is missing.
    void SetFontRegistry(const QVFontRegistry* inFonts) { mpFonts = inFonts; }

    // The retro pixel size from the options: retro mode off gives 1; on, the pixel size when it
    // is a number above 0, else the default of 5 (a size of 0 would scale elements infinitely).
    static float ReadRetroPixelSize(const QVScriptVar& inRetroMode, const QVScriptVar& inPixelSize);
    // The factor elements are scaled with at a retro pixel size:
    // QVRemapClamped (size, 2, 8, 1, 2.5) / size.
    static float RetroScale(float inPixelSize);

    float GetRetroPixelSize() const { return mRetroPixelSize; }
    bool IsClipActive() const { return mClipActive; }
    const QVMenuConstants& GetMenuConstants() const { return mMenuConstants; }
    QVGpuRasterizerState* GetScissorRasterizerState() const { return mpScissorRasterizerState.Get(); }
    const QVSpriteBatch* GetSpriteBatch() const { return mpSpriteBatch.get(); }
    // The document layout of the last DrawDocument.
    const QVDocumentLayout& GetDocumentLayout() const { return mLayout; }

private:
    struct Atlas
    {
        std::shared_ptr<const QVSpriteFont> mpFont;
        QVGpuPtr<QVGpuShaderResourceView> mpView;
    };

    void CreateSpriteBatch();
    void BeginSpriteBatch();
    // Text gathering: a sprite batch for text is begun unless one with the same clip is open;
    // CloseText draws what it holds and binds the pass's own pipeline again.
    void OpenText();
    void CloseText();
    // The pass's own pipeline (states, shaders, constant buffers, clip), bound again after the
    // sprite batch drew with its own.
    void RestorePipeline();
    // Before the pass draws the element's quad: the open text drawn first when the quad may
    // cover it, and the pass's pipeline and the element's set-up back when the text's sprite
    // batch drew meanwhile.
    void PrepareOwnDraw(QVGeometry* inGeometry);
    // Whether the element's quad may cover pixels of the open text (always, where its place on
    // the target is not worked out: world menus, a geometry without vertices).
    bool QuadMayOverlapText(QVGeometry& inGeometry) const;
    // The scissor rectangle bound, without closing the open text (the sprite batch's set-up).
    void BindClipRect();
    // The atlas texture of the font's sprite font, made the first time.
    QVGpuShaderResourceView* GetAtlas(const QVRenderFont& inFont);
    void EndClip();
    void FillMenuConstants(QVGeometry& inGeometry, const QVMaterialMenu& inMaterial);
    void DrawDocumentImages(QVDocumentNode& ioNode);
    // Whether the scene view being drawn is the render context's current one.
    bool IsDrawingCurrentSceneView() const;
    // The height of what text is drawn into.
    float GetTargetHeight() const;
    float GetResolutionHeight() const;
    static void ApplyClip(void* inPass);
    static const QVRenderFont* FindFontStyle(void* inPass, QVEnum inName, bool inBold, bool inItalic);
    // The font of the name, else the "Default" font (a name never declared reported once).
    const QVRenderFont* FindFontOrDefault(QVEnum inName, const QVWString& inText);

    QVMenuConstants mMenuConstants{};
    bool mClipActive = false;
    int32_t mClipRect[4] = {0, 0, 0, 0};
    QVGpuPtr<QVGpuRasterizerState> mpScissorRasterizerState;
    std::unique_ptr<QVSpriteBatch> mpSpriteBatch;
    float mRetroPixelSize = 1.0f;
    const QVFontRegistry* mpFonts = nullptr;
    std::vector<Atlas> mAtlases;
    // The font names drawn with that were never declared (each reported once).
    std::vector<QVEnum> mMissingFonts;
    QVDocumentLayout mLayout;
    // Within Render text stays open across elements; outside it (the console's lines) each
    // DrawText draws at once.
    bool mGatherText = false;
    bool mTextOpen = false;
    bool mTextClipActive = false;
    int32_t mTextClipRect[4] = {0, 0, 0, 0};
    // The sprite batch's draws when the pass last bound its own pipeline.
    uint64_t mPipelineFlushes = 0;
};
