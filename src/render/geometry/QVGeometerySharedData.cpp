#include "render/geometry/QVGeometerySharedData.h"

#include "render/renderer/QVRenderer.h"
#include "render/renderer/QVResultText.h"
#include "runtime/QVErrorReporter.h"

#include <atomic>

namespace
{
std::atomic<int32_t> gLiveCount{0};
}

QVGeometerySharedData::QVGeometerySharedData()
{
    gLiveCount.fetch_add(1, std::memory_order_relaxed);
}

QVGeometerySharedData::~QVGeometerySharedData()
{
    mpVertexBuffer.Reset();
    mpIndexBuffer.Reset();
    mSphere.SetEmpty();
    gLiveCount.fetch_sub(1, std::memory_order_relaxed);
}

int32_t QVGeometerySharedData::GetLiveCount()
{
    return gLiveCount.load(std::memory_order_relaxed);
}

void QVGeometerySharedData::ComputeBounds()
{
    mSphere.SetEmpty();
    mSphere.FromVertices(mVertices);
    mBox.SetFromVertices(mVertices);
}

void QVGeometerySharedData::CreateBuffers(QVRenderer& ioRenderer, const QVString& inName)
{
    QVScopedLock lock(mBufferLock);
    // An empty array has nothing to draw; a buffer of no bytes is not a valid buffer.
    if (!mpVertexBuffer && mVertices.GetCount() > 0)
    {
        QVGpuBufferDesc desc;
        desc.ByteWidth = static_cast<uint32_t>(mVertices.GetCount()) * static_cast<uint32_t>(sizeof(QVVertex));
        desc.Usage = QV_USAGE_DEFAULT;
        desc.BindFlags = QV_BIND_VERTEX_BUFFER;
        QVGpuSubresourceData data;
        data.pSysMem = mVertices.GetItems();
        QVGpuPtr<QVGpuBuffer> buffer;
        const QVResult result = ioRenderer.CreateBuffer(desc, &data, buffer, inName);
        if (QVFailed(result))
            QV_REPORT_ERROR("Prepare Geometry Vertex Buffer Error: " + QVGetResultText(result));
        else
            mpVertexBuffer = buffer;
    }
    if (!mpIndexBuffer && mIndices.GetCount() > 0)
    {
        mIndexCount = mIndices.GetCount();
        QVGpuBufferDesc desc;
        desc.ByteWidth = static_cast<uint32_t>(mIndexCount) * 4u;
        desc.Usage = QV_USAGE_DEFAULT;
        desc.BindFlags = QV_BIND_INDEX_BUFFER;
        QVGpuSubresourceData data;
        data.pSysMem = mIndices.GetItems();
        QVGpuPtr<QVGpuBuffer> buffer;
        const QVResult result = ioRenderer.CreateBuffer(desc, &data, buffer, inName);
        if (QVFailed(result))
            QV_REPORT_ERROR("Prepare Geometry Index Buffer Error: " + QVGetResultText(result));
        else
            mpIndexBuffer = buffer;
    }
}

void QVGeometerySharedData::SetBuffers(QVGpuBuffer* inVertexBuffer, QVGpuBuffer* inIndexBuffer)
{
    QVScopedLock lock(mBufferLock);
    mpVertexBuffer = inVertexBuffer;
    mpIndexBuffer = inIndexBuffer;
}

QVGpuBuffer* QVGeometerySharedData::GetVertexBuffer() const
{
    QVScopedLock lock(mBufferLock);
    return mpVertexBuffer.Get();
}

QVGpuBuffer* QVGeometerySharedData::GetIndexBuffer() const
{
    QVScopedLock lock(mBufferLock);
    return mpIndexBuffer.Get();
}
