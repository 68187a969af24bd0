#pragma once

#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuTypes.h"

// The four state objects: records of their descriptions, applied by the immediate context
// against the GL state it last set. Only the sampler has a GL object, made on the GL thread at
// its first bind.

class QVGpuRasterizerState : public QVGpuObject
{
public:
    explicit QVGpuRasterizerState(const QVGpuRasterizerDesc& inDesc) : mDesc(inDesc) {}
    const QVGpuRasterizerDesc& GetDesc() const { return mDesc; }
    void GetDesc(QVGpuRasterizerDesc* outDesc) const { *outDesc = mDesc; }

private:
    QVGpuRasterizerDesc mDesc;
};

class QVGpuDepthStencilState : public QVGpuObject
{
public:
    explicit QVGpuDepthStencilState(const QVGpuDepthStencilDesc& inDesc) : mDesc(inDesc) {}
    const QVGpuDepthStencilDesc& GetDesc() const { return mDesc; }
    void GetDesc(QVGpuDepthStencilDesc* outDesc) const { *outDesc = mDesc; }

private:
    QVGpuDepthStencilDesc mDesc;
};

class QVGpuBlendState : public QVGpuObject
{
public:
    explicit QVGpuBlendState(const QVGpuBlendDesc& inDesc) : mDesc(inDesc) {}
    const QVGpuBlendDesc& GetDesc() const { return mDesc; }
    void GetDesc(QVGpuBlendDesc* outDesc) const { *outDesc = mDesc; }
    // Whether target 0 blends with the second pixel-shader output (dual-source blending).
    bool UsesDualSource() const;

private:
    QVGpuBlendDesc mDesc;
};

class QVGpuSamplerState : public QVGpuObject
{
public:
    explicit QVGpuSamplerState(const QVGpuSamplerDesc& inDesc, bool inForceNearest = false)
        : mDesc(inDesc), mForceNearest(inForceNearest)
    {
    }
    ~QVGpuSamplerState() override;
    const QVGpuSamplerDesc& GetDesc() const { return mDesc; }
    void GetDesc(QVGpuSamplerDesc* outDesc) const { *outDesc = mDesc; }
    // GL thread: the sampler object, made on first use.
    uint32_t GetGLSampler();

private:
    QVGpuSamplerDesc mDesc;
    bool mForceNearest;
    uint32_t mSampler = 0;
};
