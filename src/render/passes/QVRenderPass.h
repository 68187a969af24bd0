#pragma once

#include "platform/gpu/QVGpuBuffer.h"
#include "platform/gpu/QVGpuInputLayout.h"
#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuShader.h"
#include "platform/gpu/QVGpuStates.h"
#include "render/passes/QVRenderPassConstants.h"
#include "render/shaders/QVShaderDefine.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/text/QVString.h"

#include <cstdint>

class QVGeometry;
class QVLight;
class QVMaterial;
class QVObject;
class QVPlanetDef;
class QVPlanetView;
class QVRenderer;
class QVRenderGeometries;
class QVRenderPassCopy;
class QVRenderPassState;

// What the planet constants read of a planet view: its definition and world position, the
// definition of its star (the planet's own when it is a star) and the star light's position,
// range and type.
struct QVPlanetConstantsInputs
{
    const QVPlanetDef* mpDef = nullptr;
    const QVPlanetDef* mpStarDef = nullptr;
    QVPreciseVector mPlanetPosition;
    QVPreciseVector mStarLightPosition;
    double mStarLightRange = 0.0;
    int32_t mStarLightType = 0;
};

// One GPU pipeline configuration of the render context: an effect file with a vertex and a
// pixel entry point and its defines, compiled into up to six shader variants (standard,
// instanced, logarithmic depth, and the vertex-lit form of each), its input layout, rasterizer,
// blend and two depth-stencil states, its constant buffers, and the drawing of one pass's
// share of a frame.
//
// The pass sequence hands each pass the geometries collected for it and the camera; the pass
// fills its constant buffers per geometry or per instance batch, binds textures and draws.
// The constant-buffer images live inside the pass and are written in place, so drawing
// allocates nothing. Subclasses change the pass only through the virtual operations.
//
// Made by its creator (the renderer for the built-in passes), given the renderer, then
// Create. Render thread only; the per-frame buffer is shared by reference count.
class QVRenderPass : public QVRefObject
{
public:
    // The pass index of a pass that is not one of the renderer's built-in passes.
    static constexpr int32_t QV_NOT_BUILT_IN = 47;
    static constexpr int32_t QV_INSTANCING_COUNT = 50;
    static constexpr int32_t QV_MAX_OBJECT_LIGHTS = 15;
    static constexpr int32_t QV_MAX_CONSTANT_BUFFERS = 8;

    // The shader variants, in their fixed order.
    enum Variant : int32_t
    {
        QV_VARIANT_STANDARD = 0,
        QV_VARIANT_INSTANCED = 1,
        QV_VARIANT_LOGARITHMIC_DEPTH = 2,
        QV_VARIANT_VERTEX_LIT = 3,
        QV_VARIANT_VERTEX_LIT_INSTANCED = 4,
        QV_VARIANT_VERTEX_LIT_LOGARITHMIC_DEPTH = 5,
        QV_VARIANT_COUNT = 6,
    };

    QVRenderPass();
    // Releases every GPU object and buffer (the shared per-frame buffer's reference too).
    ~QVRenderPass() override;
    QVRenderPass(const QVRenderPass&) = delete;
    QVRenderPass& operator=(const QVRenderPass&) = delete;

    // --- the virtual operations, in their order ---
    // UpdateVertexLightingMode, then the vertex shaders, pixel shaders, constant buffers,
    // rasterizer, blend and depth-stencil states.
    virtual void Create();
    // Draws the pass's geometries: the instance batches (instancing passes), then the
    // depth-fix list (with the logarithmic-depth shaders where the pass has them), then the
    // standard list. Null geometries only bind the pass.
    virtual void Render(QVRenderGeometries* inGeometries, QVObject* inCamera);
    // Every shader variant and the input layout released (a shader refresh creates them again).
    void ReleaseShaders();
    // The standard vertex shader with the input layout, then each further variant whose
    // condition holds; a shader in a variant's place is replaced.
    virtual void CreateVertexShaders();
    virtual void CreatePixelShaders();
    virtual void CreateDepthStencilStates();
    virtual bool IsRenderPassCopy() const { return false; }
    virtual QVRenderPassCopy* AsRenderPassCopy() { return nullptr; }
    // States, empty texture slots, render targets (the back buffer with the HUD flag for the
    // HUD pass, else the current scene's four colour targets), planet constants reset.
    virtual void BeginRender(QVObject* inCamera);
    // Object constants, planet and textures for one geometry.
    virtual void RenderObject(QVGeometry* inGeometry);
    // Instance constants, planet and textures for one batch.
    virtual void RenderInstances(const QVArray<QVGeometry*>& inBatch);
    virtual void SetPlanetView(QVPlanetView* inPlanetView);
    // One indexed draw of the geometry.
    virtual void DrawObject(QVGeometry* inGeometry);
    // One instanced draw of the batch's first geometry, the batch's count as instance count.
    virtual void DrawInstances(const QVArray<QVGeometry*>& inBatch);
    virtual void RenderInstanceBatches(QVRenderGeometries* inGeometries, QVObject* inCamera);
    // Pixel-shader slots 0 to 8: the diffuse and normal textures by name, the current set's
    // portal target in slot 4, nothing elsewhere.
    virtual void SetMaterialTextures(QVMaterial* inMaterial);
    // Topology, input layout, rasterizer state, shaders, constant buffers, depth-stencil state
    // (the stencil one inside portals) and blend state.
    virtual void ApplyStates();
    virtual void CreateConstantBuffers();
    virtual void CreateRasterizerState();
    virtual void CreateBlendState();

    // --- set-up ---
    void SetShaderFiles(const QVString& inVertexFile, const QVString& inPixelFile);
    void SetShaderEntries(const QVString& inVertexEntry, const QVString& inPixelEntry);
    // The define with the value "1" in both lists (its value reset to "1" when it is there).
    void AddShaderDefine(const QVString& inName);
    // Follows the render context's vertex lighting option; a change compiles both shader sets
    // again (those that exist).
    void UpdateVertexLightingMode();

    // --- constant buffers: fill the image, upload it whole ---
    void FillObjectConstants(QVGeometry* inGeometry);
    void FillInstanceConstants(const QVArray<QVGeometry*>& inBatch);
    // The no-planet block with null.
    void UpdatePlanetConstants(QVPlanetView* inPlanetView);

    // Fills a planet's inputs from its view: false when the view has no star view or star
    // light. The planet view code installs it; without one every planet counts as starless.
    using PlanetInputsSource = bool (*)(QVPlanetView* inPlanetView, QVPlanetConstantsInputs& outInputs);
    // Where the pass's planet blocks read a planet view's inputs; none leaves them unfilled.
    void SetPlanetInputsSource(PlanetInputsSource inSource) { mPlanetInputsSource = inSource; }
    // The planet block for the inputs and the camera position; returns the altitude.
    static float FillPlanetConstants(QVPlanetConstants& ioImage, const QVPlanetConstantsInputs& inInputs,
                                     const QVPreciseVector& inCameraPosition, float inPreviousAltitude);
    static void FillNoPlanetConstants(QVPlanetConstants& ioImage);

    // --- members ---
    void SetRenderer(QVRenderer* inRenderer) { mpRenderer = inRenderer; }
    QVRenderer* GetRenderer() const { return mpRenderer; }
    // The frame state the pass reads while it draws: the one handed in, else its renderer's
    // (the render context's), else an empty state (a pass drawn without a render context).
    void SetFrameState(const QVRenderPassState* inState) { mpFrameState = inState; }
    const QVRenderPassState& GetFrameState() const;
    void SetName(const QVString& inName) { mName = inName; }
    const QVString& GetName() const { return mName; }
    void SetPassIndex(int32_t inIndex) { mPassIndex = inIndex; }
    int32_t GetPassIndex() const { return mPassIndex; }
    const QVString& GetVertexShaderFile() const { return mVertexShaderFile; }
    const QVString& GetPixelShaderFile() const { return mPixelShaderFile; }
    const QVString& GetVertexShaderEntry() const { return mVertexShaderEntry; }
    const QVString& GetPixelShaderEntry() const { return mPixelShaderEntry; }
    void SetClockwiseFrontFaces(bool inOn) { mClockwiseFrontFaces = inOn; }
    bool IsClockwiseFrontFaces() const { return mClockwiseFrontFaces; }
    bool IsAlphaBlend() const { return mAlphaBlend; }
    bool IsVertexLightingSupported() const { return mVertexLightingSupported; }
    void SetAlphaBlend(bool inOn) { mAlphaBlend = inOn; }
    void SetInstancing(bool inOn) { mInstancing = inOn; }
    bool IsInstancing() const { return mInstancing; }
    void SetLogarithmicDepth(bool inOn) { mLogarithmicDepth = inOn; }
    bool IsLogarithmicDepth() const { return mLogarithmicDepth; }
    void SetVertexLightingSupported(bool inOn) { mVertexLightingSupported = inOn; }
    bool IsVertexLighting() const { return mVertexLighting; }
    void SetStencilRefOffset(int32_t inOffset) { mStencilRefOffset = inOffset; }
    const QVArray<QVShaderDefine>& GetVertexDefines() const { return mVertexDefines; }
    const QVArray<QVShaderDefine>& GetPixelDefines() const { return mPixelDefines; }
    QVObject* GetCamera() const { return mpCamera; }
    QVPlanetView* GetPlanetView() const { return mpPlanetView; }
    float GetAltitude() const { return mAltitude; }

    const QVObjectConstants& GetObjectConstants() const { return mObjectConstants; }
    const QVInstanceConstants& GetInstanceConstants() const { return mInstanceConstants; }
    const QVPlanetConstants& GetPlanetConstants() const { return mPlanetConstants; }
    int32_t GetConstantBufferCount() const { return mConstantBufferCount; }
    QVGpuBuffer* GetConstantBuffer(int32_t inIndex) const;
    QVGpuBuffer* GetInstancingConstantBuffer(int32_t inIndex) const;
    QVGpuVertexShader* GetVertexShader(int32_t inVariant) const { return mVertexShaders[inVariant].Get(); }
    QVGpuPixelShader* GetPixelShader(int32_t inVariant) const { return mPixelShaders[inVariant].Get(); }
    QVGpuInputLayout* GetInputLayout() const { return mpInputLayout.Get(); }
    QVGpuRasterizerState* GetRasterizerState() const { return mpRasterizerState.Get(); }
    QVGpuBlendState* GetBlendState() const { return mpBlendState.Get(); }
    QVGpuDepthStencilState* GetDepthStencilState() const { return mpDepthStencilState.Get(); }
    QVGpuDepthStencilState* GetStencilDepthStencilState() const { return mpStencilDepthStencilState.Get(); }

protected:
    // The variant in use for a standard variant: its vertex-lit twin while vertex lighting.
    int32_t ActiveVariant(int32_t inVariant) const { return mVertexLighting ? inVariant + 3 : inVariant; }
    // Binds the variant's shaders (vertex-lit twin while vertex lighting).
    void BindShaders(int32_t inVariant);
    // Binds the buffers to vertex and pixel slots 0 ..
    void BindConstantBuffers(const QVArray<QVGpuPtr<QVGpuBuffer>>& inBuffers);
    // Triangle lists, the input layout, rasterizer state, no geometry shader, the standard
    // shaders, the pass's constant buffers, the given depth-stencil state with its reference and
    // the blend state (factor 0, every sample): what every pass binds before it draws.
    void BindStates(QVGpuDepthStencilState* inDepthStencil, uint32_t inStencilRef);
    void Upload(QVGpuBuffer* inBuffer, const void* inImage);
    // Reports a geometry without a material once per pass; true when the material is there.
    bool CheckMaterial(QVGeometry* inGeometry, QVMaterial* inMaterial);
    // SetPlanetView with the render context's current planet view when it differs.
    void FollowCurrentPlanetView();
    // With instancing and no instancing buffers yet: the three-entry set that shares the
    // per-frame and planet buffers; reported when the pass does not have exactly 3 buffers.
    void CreateInstancingConstantBuffers();
    // The standard depth-stencil descriptor of the pass index.
    QVGpuDepthStencilDesc MakeDepthStencilDesc() const;
    // Blending of one target: colour by the two factors (added), alpha replaced, every channel
    // written.
    static QVGpuRenderTargetBlendDesc MakeTargetBlend(bool inEnable, uint32_t inSource, uint32_t inDestination);
    // The pass's blend state with the same blending on every target (no independent blending).
    void MakeUniformBlendState(const QVGpuRenderTargetBlendDesc& inTarget);
    void MakeDepthStencilStates(QVGpuDepthStencilDesc inDesc);

    bool mClockwiseFrontFaces = false;
    bool mAlphaBlend = false;
    QVString mName;
    int32_t mPassIndex = QV_NOT_BUILT_IN;
    QVString mVertexShaderFile;
    QVString mPixelShaderFile;
    QVString mVertexShaderEntry{"VS"};
    QVString mPixelShaderEntry{"PS"};
    QVArray<QVShaderDefine> mVertexDefines{8};
    QVArray<QVShaderDefine> mPixelDefines{8};
    int32_t mConstantBufferCount = 0;
    QVObjectConstants mObjectConstants{};
    QVInstanceConstants mInstanceConstants{};
    QVPlanetConstants mPlanetConstants{};
    // Empty until CreateConstantBuffers.
    QVArray<QVGpuPtr<QVGpuBuffer>> mConstantBuffers;
    QVArray<QVGpuPtr<QVGpuBuffer>> mInstancingConstantBuffers;
    QVGpuPtr<QVGpuPixelShader> mPixelShaders[QV_VARIANT_COUNT];
    QVGpuPtr<QVGpuInputLayout> mpInputLayout;
    QVGpuPtr<QVGpuVertexShader> mVertexShaders[QV_VARIANT_COUNT];
    QVGpuPtr<QVGpuRasterizerState> mpRasterizerState;
    QVGpuPtr<QVGpuBlendState> mpBlendState;
    QVGpuPtr<QVGpuDepthStencilState> mpDepthStencilState;
    QVGpuPtr<QVGpuDepthStencilState> mpStencilDepthStencilState;
    int32_t mStencilRefOffset = 0;
    QVObject* mpCamera = nullptr;
    QVRenderer* mpRenderer = nullptr;
    const QVRenderPassState* mpFrameState = nullptr;
    PlanetInputsSource mPlanetInputsSource = nullptr;
    QVPlanetView* mpPlanetView = nullptr;
    float mAltitude = 0.0f;
    bool mInstancing = false;
    bool mLogarithmicDepth = true;
    bool mVertexLightingSupported = true;
    bool mVertexLighting = false;
    // A geometry without a material has been reported by this pass.
    bool mMissingMaterialReported = false;
};
