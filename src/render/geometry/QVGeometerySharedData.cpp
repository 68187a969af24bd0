/*
 * Holds a mesh's arrays and bounds and turns the arrays into GPU buffers on demand. CreateBuffers
 * fills only the buffers that are missing, so buffers given through SetBuffers take precedence
 * over the arrays. Both methods and the two buffer getters go through mBufferLock; the arrays, the
 * bounds and the index count have no lock of their own in the accessors.
 */
#include "render/geometry/QVGeometerySharedData.h"

#include "render/renderer/QVRenderer.h"
#include "render/renderer/QVResultText.h"
#include "runtime/core/QVErrorReporter.h"

#include <atomic>

namespace
{
std::atomic<int32_t> gLiveCount{0};

// A vertex or index buffer of inBytes bytes from inData, made by the renderer.
QVResult CreateFilledBuffer(QVRenderer& ioRenderer, uint32_t inBindFlags, uint32_t inBytes, const void* inData,
                            const QVString& inName, QVGpuPtr<QVGpuBuffer>& outBuffer)
{
    QVGpuBufferDesc desc;
    desc.ByteWidth = inBytes;
    desc.Usage = QV_USAGE_DEFAULT;
    desc.BindFlags = inBindFlags;
    QVGpuSubresourceData data;
    data.pSysMem = inData;
    return ioRenderer.CreateBuffer(desc, &data, outBuffer, inName);
}
} // namespace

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
    // Held across both creations, so a second caller waits and then finds the buffers already
    // there.
    QVScopedLock lock(mBufferLock);
    // An empty array has nothing to draw; a buffer of no bytes is not a valid buffer.
    if (!mpVertexBuffer && mVertices.GetCount() > 0)
    {
        const uint32_t bytes = static_cast<uint32_t>(mVertices.GetCount()) * static_cast<uint32_t>(sizeof(QVVertex));
        // The member is assigned only on success, so after a failure it stays null and the next
        // call tries again.
        QVGpuPtr<QVGpuBuffer> buffer;
        const QVResult result =
            CreateFilledBuffer(ioRenderer, QV_BIND_VERTEX_BUFFER, bytes, mVertices.GetItems(), inName, buffer);
        if (QVFailed(result))
            QV_REPORT_ERROR("Prepare Geometry Vertex Buffer Error: " + QVGetResultText(result));
        else
            mpVertexBuffer = buffer;
    }
    if (!mpIndexBuffer && mIndices.GetCount() > 0)
    {
        // Set only when the buffer is built from the array; with a buffer from SetBuffers this
        // block is skipped and the count from SetIndexCount stands. 36 indices give 144 bytes, 4
        // for each int32_t.
        mIndexCount = mIndices.GetCount();
        const uint32_t bytes = static_cast<uint32_t>(mIndexCount) * 4u;
        QVGpuPtr<QVGpuBuffer> buffer;
        const QVResult result =
            CreateFilledBuffer(ioRenderer, QV_BIND_INDEX_BUFFER, bytes, mIndices.GetItems(), inName, buffer);
        if (QVFailed(result))
            QV_REPORT_ERROR("Prepare Geometry Index Buffer Error: " + QVGetResultText(result));
        else
            mpIndexBuffer = buffer;
    }
}

void QVGeometerySharedData::SetBuffers(QVGpuBuffer* inVertexBuffer, QVGpuBuffer* inIndexBuffer)
{
    // Both pointers are replaced, so a caller that means to keep one has to pass it back in.
    QVScopedLock lock(mBufferLock);
    mpVertexBuffer = inVertexBuffer;
    mpIndexBuffer = inIndexBuffer;
}

QVGpuBuffer* QVGeometerySharedData::GetVertexBuffer() const
{
    // The lock covers reading the pointer only; the caller gets a borrowed pointer, while the
    // reference stays with this record.
    QVScopedLock lock(mBufferLock);
    return mpVertexBuffer.Get();
}

QVGpuBuffer* QVGeometerySharedData::GetIndexBuffer() const
{
    QVScopedLock lock(mBufferLock);
    return mpIndexBuffer.Get();
}
