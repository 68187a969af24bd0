#pragma once

#include "entities/QVBoundingSphere.h"
#include "platform/gpu/QVGpuBuffer.h"
#include "platform/gpu/QVGpuObject.h"
#include "render/geometry/QVVertex.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVID.h"
#include "runtime/core/QVMutex.h"
#include "runtime/math/QVAABB.h"
#include "runtime/text/QVString.h"

#include <cstdint>

class QVRenderer;

// The mesh of one or more geometry nodes: vertex and index arrays, their GPU buffers and the
// local bounds. Every copy of a model refers to the same record, so copies share one set of
// arrays and one pair of buffers; the id tells the passes which geometries share data.
//
// The arrays are filled by one thread before the record is shared. The buffers are made once,
// by the first CreateBuffers on any thread (the GPU layer queues the GL work for the render
// thread); the buffer lock makes concurrent first calls on clones create them only once.
class QVGeometerySharedData : public QVRefObject
{
public:
    QVGeometerySharedData();
    ~QVGeometerySharedData() override;
    QVGeometerySharedData(const QVGeometerySharedData&) = delete;
    QVGeometerySharedData& operator=(const QVGeometerySharedData&) = delete;

    QVID GetID() const { return mID; }
    QVArray<QVVertex>& GetVertices() { return mVertices; }
    const QVArray<QVVertex>& GetVertices() const { return mVertices; }
    QVArray<int32_t>& GetIndices() { return mIndices; }
    const QVArray<int32_t>& GetIndices() const { return mIndices; }
    int32_t GetIndexCount() const { return mIndexCount; }
    void SetIndexCount(int32_t inCount) { mIndexCount = inCount; }
    const QVBoundingSphere& GetSphere() const { return mSphere; }
    void SetSphere(const QVBoundingSphere& inSphere) { mSphere = inSphere; }
    const QVAABB& GetBox() const { return mBox; }

    // Sphere and box from the vertex positions.
    void ComputeBounds();

    // Makes the vertex buffer and then the index buffer where each is missing: the vertex
    // buffer from the vertex array (56 bytes a vertex), the index buffer from the index array
    // (the index count becomes the array's count). Failures are reported and leave that buffer
    // missing ("Prepare Geometry Vertex Buffer Error: ", "Prepare Geometry Index Buffer Error: ").
    // Buffers that exist are never remade: data changed after the first call is not uploaded.
    void CreateBuffers(QVRenderer& ioRenderer, const QVString& inName);
    // Stores given buffers (a reference is added to each); shared buffers of terrain and
    // planet spheres.
    void SetBuffers(QVGpuBuffer* inVertexBuffer, QVGpuBuffer* inIndexBuffer);
    QVGpuBuffer* GetVertexBuffer() const;
    QVGpuBuffer* GetIndexBuffer() const;

    // Live records in the process.
    static int32_t GetLiveCount();

private:
    QVID mID;
    int32_t mIndexCount = 0;
    QVArray<QVVertex> mVertices{1};
    QVArray<int32_t> mIndices{1};
    mutable QVMutex mBufferLock;
    QVGpuPtr<QVGpuBuffer> mpVertexBuffer;
    QVGpuPtr<QVGpuBuffer> mpIndexBuffer;
    QVBoundingSphere mSphere;
    QVAABB mBox;
};
