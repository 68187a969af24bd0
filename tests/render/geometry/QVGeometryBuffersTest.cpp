/*
 * Checks how geometry makes its vertex and index buffers through a renderer. The first test lets
 * several threads call CreateBuffers on clones of one box and on a sphere of their own, then
 * compares the buffers from the main thread after the join. The second test goes through a
 * renderer without a device, then tries the same geometry again with the fixture's renderer. Both
 * read the outcome from the shared data, where the buffers live, and from the fixture's report
 * recorder.
 */
#include "render/QVRenderTestFixture.h"

#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"

#include <thread>
#include <vector>

// Geometry buffers on the real GPU layer: made once per shared data, from any thread.
class QVGeometryBuffersTest : public QVRendererDeviceTest
{
};

TEST_F(QVGeometryBuffersTest, ClonesOnManyThreadsMakeOneBufferPairAndOthersTheirOwn)
{
    constexpr int kThreads = 6;
    QVSmartReference<QVGeometry> master = QVCreateBoxGeometry(1, 2, 3);
    std::vector<QVSmartReference<QVObject>> clones;
    for (int i = 0; i < kThreads; ++i)
        clones.push_back(master->Clone());
    // Sized before the threads start, so each thread assigns its own slot and the vector never
    // reallocates under them.
    std::vector<QVSmartReference<QVGeometry>> own(kThreads);

    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back([&, i] {
            clones[i]->AsGeometry()->CreateBuffers(*mpRenderer);
            own[i] = QVCreateSphereGeometry(i + 1, 1.0f);
            own[i]->CreateBuffers(*mpRenderer);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    QVGeometerySharedData* shared = master->GetSharedData();
    QVGpuBuffer* vertexBuffer = shared->GetVertexBuffer();
    ASSERT_NE(vertexBuffer, nullptr);
    ASSERT_NE(shared->GetIndexBuffer(), nullptr);
    // The box has 24 vertices of 56 bytes, 1344 bytes in all, and 36 indices of 4 bytes, 144
    // bytes.
    EXPECT_EQ(vertexBuffer->GetDesc().ByteWidth, 24u * 56u);
    EXPECT_EQ(vertexBuffer->GetDesc().BindFlags, static_cast<uint32_t>(QV_BIND_VERTEX_BUFFER));
    EXPECT_EQ(shared->GetIndexBuffer()->GetDesc().ByteWidth, 36u * 4u);
    EXPECT_EQ(master->GetIndexCount(), 36);
    for (const QVSmartReference<QVObject>& clone : clones)
        EXPECT_EQ(clone->AsGeometry()->GetSharedData()->GetVertexBuffer(), vertexBuffer);
    // The GL objects are made on this (the GL) thread when first used.
    EXPECT_NE(vertexBuffer->GetGLName(), 0u);

    for (int i = 0; i < kThreads; ++i)
    {
        const int n = i + 1;
        ASSERT_NE(own[i]->GetSharedData()->GetVertexBuffer(), nullptr);
        // A sphere has six faces of (n + 1) by (n + 1) vertices: n = 2 gives 54 vertices and 3024
        // bytes, with 36 * 4 = 144 indices.
        EXPECT_EQ(own[i]->GetSharedData()->GetVertexBuffer()->GetDesc().ByteWidth, 6u * (n + 1) * (n + 1) * 56u);
        EXPECT_EQ(own[i]->GetIndexCount(), 36 * n * n);
        EXPECT_NE(own[i]->GetSharedData()->GetIndexBuffer()->GetGLName(), 0u);
    }

    // Buffers are made once: data changed later is not uploaded and the buffer stays.
    QVMakeBoxGeometry(*master, 5, 5, 5);
    master->CreateBuffers(*mpRenderer);
    EXPECT_EQ(master->GetSharedData()->GetVertexBuffer(), vertexBuffer);
    EXPECT_TRUE(mReports.GetReports().empty());
}

TEST_F(QVGeometryBuffersTest, FailedBufferCreationIsReportedAndLeavesNoBuffer)
{
    QVSmartReference<QVGeometry> geometry = QVCreateBoxGeometry(1, 1, 1);
    QVRenderer noDevice(mRender.get());
    geometry->CreateBuffers(noDevice);
    EXPECT_EQ(geometry->GetSharedData()->GetVertexBuffer(), nullptr);
    EXPECT_EQ(geometry->GetSharedData()->GetIndexBuffer(), nullptr);
    EXPECT_TRUE(mReports.Contains("Prepare Geometry Vertex Buffer Error: "));
    EXPECT_TRUE(mReports.Contains("Prepare Geometry Index Buffer Error: "));

    // A later try with a device makes them.
    geometry->CreateBuffers(*mpRenderer);
    EXPECT_NE(geometry->GetSharedData()->GetVertexBuffer(), nullptr);
}
