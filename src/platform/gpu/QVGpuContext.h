#pragma once

#include "platform/gpu/QVGpuAnnotation.h"
#include "platform/gpu/QVGpuBuffer.h"
#include "platform/gpu/QVGpuInputLayout.h"
#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuQuery.h"
#include "platform/gpu/QVGpuShader.h"
#include "platform/gpu/QVGpuStates.h"
#include "platform/gpu/QVGpuTexture2D.h"
#include "platform/gpu/QVGpuTypes.h"
#include "platform/gpu/QVGpuView.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class QVGpuDevice;

// The immediate context. GL thread only (asserted in debug builds). It keeps the whole bound
// state as Direct3D does (counted references) and hands GL only what changed, at the draw.
// Direct3D's hazard rules hold: binding a resource as a target takes it out of the shader
// resource slots, and a view of a bound target is stored as null, so GL never sees a feedback
// loop. Empty texture slots read the zero texture (Direct3D reads 0 where GL would read
// (0,0,0,1)), empty constant buffer slots a 64 KiB zero buffer.
class QVGpuContext : public QVGpuObject
{
public:
    static constexpr uint32_t QV_SRV_SLOTS = 128;
    static constexpr uint32_t QV_SAMPLER_SLOTS = 16;
    static constexpr uint32_t QV_TARGET_SLOTS = 8;

    explicit QVGpuContext(QVGpuDevice* inDevice);
    ~QVGpuContext() override;

    // --- input assembler ---
    void IASetInputLayout(QVGpuInputLayout* inLayout);
    void IASetVertexBuffers(uint32_t inFirstSlot, uint32_t inCount, QVGpuBuffer* const* inBuffers,
                            const uint32_t* inStrides, const uint32_t* inOffsets);
    void IASetIndexBuffer(QVGpuBuffer* inBuffer, uint32_t inFormat, uint32_t inOffset);
    void IASetPrimitiveTopology(uint32_t inTopology);
    void IAGetInputLayout(QVGpuInputLayout** outLayout);
    void IAGetVertexBuffers(uint32_t inSlot, uint32_t inCount, QVGpuBuffer** outBuffers, uint32_t* outStrides,
                            uint32_t* outOffsets);
    void IAGetIndexBuffer(QVGpuBuffer** outBuffer, uint32_t* outFormat, uint32_t* outOffset);
    void IAGetPrimitiveTopology(uint32_t* outTopology);

    // --- shaders and their resources ---
    void VSSetShader(QVGpuVertexShader* inShader, void* inClassInstances = nullptr, uint32_t inCount = 0);
    void PSSetShader(QVGpuPixelShader* inShader, void* inClassInstances = nullptr, uint32_t inCount = 0);
    // Geometry shaders are never used; only null is accepted.
    void GSSetShader(void* inShader, void* inClassInstances = nullptr, uint32_t inCount = 0);
    void VSGetShader(QVGpuVertexShader** outShader, void* outClassInstances = nullptr, uint32_t* ioCount = nullptr);
    void PSGetShader(QVGpuPixelShader** outShader, void* outClassInstances = nullptr, uint32_t* ioCount = nullptr);
    void VSSetConstantBuffers(uint32_t inFirstSlot, uint32_t inCount, QVGpuBuffer* const* inBuffers);
    void PSSetConstantBuffers(uint32_t inFirstSlot, uint32_t inCount, QVGpuBuffer* const* inBuffers);
    void VSGetConstantBuffers(uint32_t inFirstSlot, uint32_t inCount, QVGpuBuffer** outBuffers);
    void VSSetShaderResources(uint32_t inFirstSlot, uint32_t inCount, QVGpuShaderResourceView* const* inViews);
    void PSSetShaderResources(uint32_t inFirstSlot, uint32_t inCount, QVGpuShaderResourceView* const* inViews);
    void PSGetShaderResources(uint32_t inFirstSlot, uint32_t inCount, QVGpuShaderResourceView** outViews);
    void VSSetSamplers(uint32_t inFirstSlot, uint32_t inCount, QVGpuSamplerState* const* inSamplers);
    void PSSetSamplers(uint32_t inFirstSlot, uint32_t inCount, QVGpuSamplerState* const* inSamplers);
    void PSGetSamplers(uint32_t inFirstSlot, uint32_t inCount, QVGpuSamplerState** outSamplers);

    // --- rasterizer and output merger ---
    void RSSetState(QVGpuRasterizerState* inState);
    void RSGetState(QVGpuRasterizerState** outState);
    void RSSetViewports(uint32_t inCount, const QVGpuViewport* inViewports);
    void RSGetViewports(uint32_t* ioCount, QVGpuViewport* outViewports);
    void RSSetScissorRects(uint32_t inCount, const QVGpuRect* inRects);
    void RSGetScissorRects(uint32_t* ioCount, QVGpuRect* outRects);
    void OMSetRenderTargets(uint32_t inCount, QVGpuRenderTargetView* const* inViews, QVGpuDepthStencilView* inDepth);
    void OMGetRenderTargets(uint32_t inCount, QVGpuRenderTargetView** outViews, QVGpuDepthStencilView** outDepth);
    void OMSetBlendState(QVGpuBlendState* inState, const float inFactor[4], uint32_t inSampleMask);
    void OMGetBlendState(QVGpuBlendState** outState, float outFactor[4], uint32_t* outSampleMask);
    void OMSetDepthStencilState(QVGpuDepthStencilState* inState, uint32_t inStencilRef);
    void OMGetDepthStencilState(QVGpuDepthStencilState** outState, uint32_t* outStencilRef);

    // --- drawing ---
    void Draw(uint32_t inVertexCount, uint32_t inStartVertex);
    void DrawIndexed(uint32_t inIndexCount, uint32_t inStartIndex, int32_t inBaseVertex);
    void DrawIndexedInstanced(uint32_t inIndexCount, uint32_t inInstanceCount, uint32_t inStartIndex,
                              int32_t inBaseVertex, uint32_t inStartInstance);

    // Clears ignore the scissor and the write masks, as Direct3D's do.
    void ClearRenderTargetView(QVGpuRenderTargetView* inView, const float inColor[4]);
    void ClearDepthStencilView(QVGpuDepthStencilView* inView, uint32_t inFlags, float inDepth, uint8_t inStencil);

    // --- resources ---
    // Whole buffers (constant buffers) or whole mip levels of textures; with a box, the bytes
    // [left, right) of a vertex or index buffer (inData holds just those; a box outside the
    // buffer or empty is ignored, as Direct3D does).
    void UpdateSubresource(QVGpuResource* inResource, uint32_t inSubresource, const QVGpuBox* inBox,
                           const void* inData, uint32_t inRowPitch, uint32_t inDepthPitch);
    // Dynamic buffers with WRITE_DISCARD; staging textures with READ (DO_NOT_WAIT answers
    // WAS_STILL_DRAWING while the copy runs).
    QVResult Map(QVGpuResource* inResource, uint32_t inSubresource, uint32_t inMapType, uint32_t inFlags,
                 QVGpuMappedSubresource* outMapped);
    void Unmap(QVGpuResource* inResource, uint32_t inSubresource);
    // Texture to texture of the same size and format; into a staging texture the copy is read
    // back asynchronously (pack buffer and fence).
    void CopyResource(QVGpuResource* inDestination, QVGpuResource* inSource);
    void ResolveSubresource(QVGpuResource* inDestination, uint32_t inDestinationSubresource, QVGpuResource* inSource,
                            uint32_t inSourceSubresource, uint32_t inFormat);
    void GenerateMips(QVGpuShaderResourceView* inView);

    // Queries: Begin and End mark the range, GetData polls without waiting (S_FALSE until the
    // result is there; timestamps in nanoseconds, the disjoint query {1e9, false}). GL never
    // needs the flush that Direct3D does without DONOTFLUSH; the calls are counted either way.
    void Begin(QVGpuQuery* inQuery);
    void End(QVGpuQuery* inQuery);
    QVResult GetData(QVGpuQuery* inQuery, void* outData, uint32_t inSize, uint32_t inFlags);
    // GetData calls so far, and those of them without QV_ASYNC_GETDATA_DONOTFLUSH.
    uint64_t GetQueryPollCount() const { return mQueryPolls; }
    uint64_t GetFlushingQueryPollCount() const { return mFlushingQueryPolls; }
    // Read maps of staging textures so far; those answered WAS_STILL_DRAWING; and those that
    // waited for the GPU to finish the copy (a map without DO_NOT_WAIT before the copy was done).
    uint64_t GetReadbackMapCount() const { return mReadbackMaps; }
    uint64_t GetStillDrawingCount() const { return mStillDrawingMaps; }
    uint64_t GetReadbackWaitCount() const { return mReadbackWaits; }

    // Null when the driver has no debug groups (or a test says so). Adds a reference.
    QVGpuAnnotation* GetAnnotation();

    // Releases every bound object.
    void ClearState();
    // The device died: bound objects released, GL caches deleted; later calls do nothing.
    void OnDeviceLost();
    // GL thread: a texture's GL name died; the framebuffers that used it go too.
    void OnTextureDeleted(uint32_t inName);
    // GL thread: a shader died; the programs linked with it go too.
    void OnShaderDeleted(uint64_t inShaderId);
    size_t GetProgramCount() const { return mPrograms.size(); }
    // GL thread: the framebuffer of the given view set, made on demand (0 when it cannot be).
    uint32_t GetFramebuffer(QVGpuRenderTargetView* const* inViews, uint32_t inCount, QVGpuDepthStencilView* inDepth);
    // GL state was changed behind the shadow's back (present blit): set it all again.
    void InvalidateGLState();
    // Draws are counted for tests and statistics.
    uint64_t GetDrawCount() const { return mDrawCount; }

private:
    struct Stage
    {
        std::array<QVGpuPtr<QVGpuBuffer>, QV_GPU_CONSTANT_BUFFER_SLOTS> constantBuffers;
        std::array<QVGpuPtr<QVGpuShaderResourceView>, QV_SRV_SLOTS> views;
        std::array<QVGpuPtr<QVGpuSamplerState>, QV_SAMPLER_SLOTS> samplers;
    };
    struct Program
    {
        uint32_t name = 0;
        bool failed = false;
        // Bit n: the pixel shader writes SV_Targetn.
        uint32_t writtenTargets = 0;
    };

    bool CheckThread(const char* inCall) const;
    void SetConstantBuffers(Stage& ioStage, uint32_t inFirstSlot, uint32_t inCount, QVGpuBuffer* const* inBuffers);
    void SetShaderResources(Stage& ioStage, uint32_t inFirstSlot, uint32_t inCount,
                            QVGpuShaderResourceView* const* inViews);
    bool IsBoundAsTarget(const QVGpuTexture2D* inTexture) const;
    void UnbindShaderResource(const QVGpuTexture2D* inTexture);
    // Applies the shadow state to GL; false when the draw must be dropped.
    bool PrepareDraw();
    // The linked program of the bound shaders; null when it cannot be made.
    const Program* GetProgram();
    void ApplyRasterizer();
    void ApplyDepthStencil();
    void ApplyBlend();
    // The blend state's write masks, closed for every target the pixel shader does not write.
    void ApplyWriteMasks(uint32_t inWrittenTargets);
    void BindStageResources(const Stage& inStage, const QVGpuShader* inShader, uint32_t inBindingBase);
    // Scratch framebuffer holding one texture, for clears and copies.
    uint32_t ScratchFramebuffer(uint32_t inIndex, QVGpuTexture2D* inTexture, bool inDepth);
    void RealiseViewTexture(QVGpuView* inView);

    QVGpuDevice* mpDevice;
    bool mLost = false;

    QVGpuPtr<QVGpuInputLayout> mpLayout;
    QVGpuPtr<QVGpuBuffer> mpVertexBuffer;
    uint32_t mVertexStride = 0;
    uint32_t mVertexOffset = 0;
    QVGpuPtr<QVGpuBuffer> mpIndexBuffer;
    uint32_t mIndexFormat = QV_FORMAT_R32_UINT;
    uint32_t mIndexOffset = 0;
    uint32_t mTopology = QV_PRIMITIVE_TOPOLOGY_UNDEFINED;

    QVGpuPtr<QVGpuVertexShader> mpVertexShader;
    QVGpuPtr<QVGpuPixelShader> mpPixelShader;
    Stage mVertexStage;
    Stage mPixelStage;

    QVGpuPtr<QVGpuRasterizerState> mpRasterizer;
    QVGpuPtr<QVGpuDepthStencilState> mpDepthStencil;
    uint32_t mStencilRef = 0;
    QVGpuPtr<QVGpuBlendState> mpBlend;
    float mBlendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t mSampleMask = 0xffffffffu;
    QVGpuViewport mViewport;
    bool mHasViewport = false;
    QVGpuRect mScissor;
    std::array<QVGpuPtr<QVGpuRenderTargetView>, QV_TARGET_SLOTS> mTargets;
    uint32_t mTargetCount = 0;
    QVGpuPtr<QVGpuDepthStencilView> mpDepthView;

    // What GL holds now; a full set after InvalidateGLState.
    bool mGLStateValid = false;
    bool mStatesDirty = true;
    // The written targets the GL write masks were last set for.
    uint32_t mMaskedTargets = 0;

    // Framebuffers by the texture names and dimensions of their attachments.
    std::map<std::vector<uint32_t>, uint32_t> mFramebuffers;
    uint32_t mScratchFramebuffers[2] = {0, 0};
    uint32_t mEmptyVertexArray = 0;
    std::map<std::pair<uint64_t, uint64_t>, Program> mPrograms;
    QVGpuPtr<QVGpuAnnotation> mpAnnotation;
    uint64_t mDrawCount = 0;
    uint64_t mQueryPolls = 0;
    uint64_t mReadbackMaps = 0;
    uint64_t mStillDrawingMaps = 0;
    uint64_t mReadbackWaits = 0;
    uint64_t mFlushingQueryPolls = 0;
};
