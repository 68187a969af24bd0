/*
 * Checks what the renderer binds, clears and draws, by asking the GPU context for its state and by
 * reading texels back. One fixture starts the render context, takes the GL context onto the test
 * thread and records the per-frame constants updates; a second one adds small shaders and states
 * so that the quad can really be drawn. The tests first put the context into a state that the
 * renderer would not leave behind, then make the call, so that a call which did nothing is
 * noticed. Bindings read back from the context carry a reference of their own and are released
 * after the comparison.
 */
#include "render/QVRenderTestFixture.h"

#include "render/textures/QVTextureFormats.h"
#include "render/geometry/QVGeometry.h"

#include <cfloat>
#include <cstdint>
#include <cstring>

namespace
{
struct ConstantsUpdate
{
    bool cameraVariant;
    QVVector size;
};
// The update hook is a plain function pointer and can carry no state of its own, so the calls are
// recorded in this file-wide list. SetUp empties it, which keeps the tests apart.
std::vector<ConstantsUpdate> sUpdates;

void RecordUpdate(QVRenderer&, bool inCameraVariant, const QVVector& inSize)
{
    sUpdates.push_back({inCameraVariant, inSize});
}

// Copies the bytes instead of casting the pointer, which avoids trouble with alignment and
// aliasing. Bytes at the end that do not fill a whole T are dropped: 16384 bytes give 4096 floats,
// and so would 16386.
template <class T>
std::vector<T> As(const std::vector<uint8_t>& inBytes)
{
    std::vector<T> values(inBytes.size() / sizeof(T));
    std::memcpy(values.data(), inBytes.data(), values.size() * sizeof(T));
    return values;
}

// An empty read counts as a failure; otherwise a read-back that returned nothing would pass as a
// match.
bool AllEqual(const std::vector<uint8_t>& inBytes, uint8_t inValue)
{
    return !inBytes.empty() && std::all_of(inBytes.begin(), inBytes.end(), [&](uint8_t b) { return b == inValue; });
}

// Half-float 0.5 in every channel: what the tests fill the targets with before a clear.
constexpr uint16_t kHalfOneHalf = 0x3800;
} // namespace

// The initialised render context (64 x 64 main set) with its GL context on the test thread and
// a recording per-frame constants update.
class QVRendererDrawTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        // The hook has to be in the parts before the base SetUp runs, and so before Init, for the
        // renderer to pick it up.
        mRendererParts.mPerFrameConstantsUpdate = &RecordUpdate;
        QVRenderTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it must be asked about
        // here before the context is used.
        if (IsSkipped())
            return;
        mRender->Init();
        // Init lets go of the GL context; BeginFrame takes it back for this thread, which the
        // direct calls on the GPU context in the tests depend on.
        mRender->BeginFrame();
        ASSERT_TRUE(mRender->GetRenderer()->HasDevice());
        mpRenderer = mRender->GetRenderer();
        mpContext = mpRenderer->GetContext();
        // Throws away updates recorded during the start-up, so that the tests count from zero.
        sUpdates.clear();
        QVRenderer::SetForceViewport(false);
    }

    void TearDown() override
    {
        // The flag is static and outlives the renderer. Clearing it here keeps a test that stopped
        // early from forcing the viewport in the next one.
        QVRenderer::SetForceViewport(false);
        QVRenderTest::TearDown();
    }

    QVRenderTargetSet& MainSet() { return mRender->FindOrAddRenderTargetSet(mRender->GetMainRenderTargetKey()); }
    static QVTexture* Target(QVRenderTargetSet& inSet, int32_t inIndex) { return inSet.mTargets[inIndex].Get(); }

    // Fills targets 1 to 12 of the set with 0.5 and its depth with 0.25, stencil 7.
    void Soil(QVRenderTargetSet& ioSet)
    {
        // 0.5 and 0.25 differ from the clear values the tests look for, so a texel that was
        // cleared can be told from one that was left alone. The loop starts at 1 because target 0
        // is the depth buffer, which has its own clear call.
        const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        for (int32_t i = 1; i < QVRenderTargetSet::QV_TARGET_COUNT; ++i)
            mpContext->ClearRenderTargetView(Target(ioSet, i)->GetRenderTargetView(), half);
        mpContext->ClearDepthStencilView(Target(ioSet, 0)->GetDepthStencilView(), QV_CLEAR_DEPTH | QV_CLEAR_STENCIL,
                                         0.25f, 7);
    }

    std::vector<uint8_t> Read(QVTexture* inTexture, uint32_t inTexelBytes)
    {
        // A depth texture has no render target view, so its depth view leads to the texture
        // instead. The casts give both branches the common base type that the conditional needs.
        QVGpuView* view = inTexture->GetRenderTargetView() ? static_cast<QVGpuView*>(inTexture->GetRenderTargetView())
                                                           : static_cast<QVGpuView*>(inTexture->GetDepthStencilView());
        return ReadBack(*mpRenderer, TextureOf(view), inTexelBytes);
    }

    // A single-sample render target of the size and format, with its views.
    QVSmartReference<QVTexture> MakeTarget(float inWidth, float inHeight, QVEnum inFormat = TEXTURE_FORMAT_UNORM4)
    {
        QVSmartReference<QVTexture> texture(new QVTexture());
        texture->SetSize(QVVector(inWidth, inHeight, 0.0f));
        mpRenderer->CreateRenderTarget(texture.Get(), inFormat, 1, "Draw test");
        return texture;
    }

    QVGpuViewport BoundViewport()
    {
        // The count goes in as the room available and comes back as the number of viewports, so it
        // has to be 1 before the call.
        uint32_t count = 1;
        QVGpuViewport viewport;
        mpContext->RSGetViewports(&count, &viewport);
        return viewport;
    }

    // Both pointers are borrowed: they belong to the render context, must not be released here and
    // are of no use once it is gone.
    QVRenderer* mpRenderer = nullptr;
    QVGpuContext* mpContext = nullptr;
};

// The clear values of every target read back exactly; the targets without a clear keep what
// they held, and the default samplers are bound.
TEST_F(QVRendererDrawTest, ClearFrameWritesTheClearValuesOfTheCurrentSet)
{
    QVRenderTargetSet& set = MainSet();
    Soil(set);
    // Empties the three sampler slots, so that samplers found there afterwards can only have been
    // bound by ClearFrame.
    QVGpuSamplerState* none[3] = {};
    mpContext->PSSetSamplers(0, 3, none);

    mpRenderer->ClearFrame();

    struct Expected
    {
        int32_t index;
        uint32_t texelBytes;
        const char* what;
    };
    for (const Expected& target : {Expected{3, 8, "scene colour"}, Expected{4, 8, "scene output 2"},
                                   Expected{11, 8, "full-size target"}, Expected{12, 4, "portal depth"}})
    {
        const std::vector<uint8_t> bytes = Read(Target(set, target.index), target.texelBytes);
        EXPECT_TRUE(AllEqual(bytes, 0)) << target.what;
    }
    const std::vector<uint8_t> quarter = Read(Target(set, 2), 4);
    // The quarter target has a quarter of the main set's width and height: 64 / 4 = 16 each way,
    // at 4 bytes a texel, makes 1024 bytes.
    EXPECT_EQ(quarter.size(), 16u * 16u * 4u);
    EXPECT_TRUE(AllEqual(quarter, 255)) << "quarter target is white";
    for (const float value : As<float>(Read(Target(set, 1), 4)))
        ASSERT_EQ(value, FLT_MAX) << "scene output 1 holds distances";
    // D24S8 reads back as depth in the high 24 bits, stencil in the low 8.
    for (const uint32_t texel : As<uint32_t>(Read(Target(set, 0), 4)))
        ASSERT_EQ(texel, 0xFFFFFF00u) << "depth 1, stencil 0";
    for (const int32_t untouched : {5, 6, 7, 8, 9, 10})
    {
        // Target 5 has one half-float to a texel and the others in this list have four, hence 2
        // bytes against 8. Either way the data is compared one half-float at a time.
        const uint32_t texelBytes = untouched == 5 ? 2 : 8;
        for (const uint16_t half : As<uint16_t>(Read(Target(set, untouched), texelBytes)))
            ASSERT_EQ(half, kHalfOneHalf) << "target " << untouched << " is not cleared";
    }

    QVGpuSamplerState* bound[3] = {};
    mpContext->PSGetSamplers(0, 3, bound);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(bound[i], mpRenderer->GetSampler(i)) << i;
        if (bound[i])
            bound[i]->Release();
    }
    // The frame clear also forgets the cached viewport size. With a zero size in the cache, the
    // next target of a real size gets its viewport set again.
    EXPECT_EQ(mpRenderer->GetCachedViewportSize(), QVVector(0.0f, 0.0f, 0.0f));
}

// Only the current set is cleared; ClearTarget12 clears its portal depth and nothing else.
TEST_F(QVRendererDrawTest, ClearsFollowTheCurrentSet)
{
    // The new key must differ from the main set's key, or the lookup below would return the main
    // set and there would be nothing to tell apart.
    const QVID otherKey;
    QVRenderTargetSet& other = mRender->FindOrAddRenderTargetSet(otherKey);
    // Key, name and sizes must be filled in before CreateRenderTargets, which makes the textures
    // from this set.
    other.mKey = otherKey;
    other.mName = QVEnum("Scene Texture Target");
    other.mSize = QVVector(32.0f, 32.0f, 0.0f);
    other.mFullSize = other.mSize;
    mRender->CreateRenderTargets(other);
    QVRenderTargetSet& main = MainSet();
    Soil(main);
    Soil(other);

    // Switching the key is what moves the clears to the other set; no set is passed to ClearFrame
    // itself.
    mRender->SetCurrentRenderTargetKey(otherKey);
    ASSERT_EQ(mRender->GetCurrentRenderTargetSet(), &other);
    mpRenderer->ClearFrame();
    EXPECT_TRUE(AllEqual(Read(Target(other, 3), 8), 0));
    EXPECT_EQ(As<uint16_t>(Read(Target(main, 3), 8))[0], kHalfOneHalf) << "the main set keeps its texels";

    mRender->SetCurrentRenderTargetKey(mRender->GetMainRenderTargetKey());
    mpRenderer->ClearTarget12();
    EXPECT_TRUE(AllEqual(Read(Target(main, 12), 4), 0));
    EXPECT_EQ(As<uint16_t>(Read(Target(main, 3), 8))[0], kHalfOneHalf);
    // The low 8 bits hold the stencil and the upper 24 the depth. 0.25 * 16777215 is 4194303.75,
    // which no whole step hits exactly; the tolerance of 1e-6 below allows about 17 steps.
    const uint32_t depth = As<uint32_t>(Read(Target(main, 0), 4))[0];
    EXPECT_EQ(depth & 0xFFu, 7u) << "stencil 7 stays";
    EXPECT_NEAR(static_cast<double>(depth >> 8) / 16777215.0, 0.25, 1e-6) << "depth 0.25 stays";

    // A key that names no set: nothing to clear, nothing reported.
    mRender->SetCurrentRenderTargetKey(QVID::None());
    // ClearFrame and ClearTarget12 have to cope with a null current set, and do so without a
    // report.
    EXPECT_EQ(mRender->GetCurrentRenderTargetSet(), nullptr);
    mpRenderer->ClearFrame();
    mpRenderer->ClearTarget12();
    EXPECT_TRUE(mReports.GetReports().empty());
}

// The view count is the last non-null argument's position plus one, gaps stay null, and the
// depth buffer comes only with the scene outputs 3, 4 and 5 of the current set.
TEST_F(QVRendererDrawTest, SetRenderTargetsBindsViewsAndTheSceneDepth)
{
    QVRenderTargetSet& set = MainSet();
    // Has the same size as the main set's scene targets but does not belong to the set. That it
    // gets no depth buffer shows that membership decides, not a matching size.
    QVSmartReference<QVTexture> outside = MakeTarget(64.0f, 64.0f, TEXTURE_FORMAT_16_FLOAT4);
    struct Case
    {
        QVTexture* targets[4];
        uint32_t count;
        bool depth;
    };
    // The first argument decides about the depth buffer: targets 11 and 4 together get none,
    // though target 4 alone does. The case with target 7 in last place leaves three empty slots
    // before it, and these must stay empty and not be closed up.
    const Case cases[] = {
        {{Target(set, 3), nullptr, Target(set, 4), nullptr}, 3, true},
        {{Target(set, 3), Target(set, 1), Target(set, 4), Target(set, 5)}, 4, true},
        {{Target(set, 4), nullptr, nullptr, nullptr}, 1, true},
        {{Target(set, 5), nullptr, nullptr, nullptr}, 1, true},
        {{Target(set, 6), nullptr, nullptr, nullptr}, 1, false},
        {{Target(set, 11), Target(set, 4), nullptr, nullptr}, 2, false},
        {{outside.Get(), nullptr, nullptr, nullptr}, 1, false},
        {{nullptr, nullptr, nullptr, Target(set, 7)}, 4, false},
        {{nullptr, nullptr, nullptr, nullptr}, 0, false},
    };
    for (size_t c = 0; c < std::size(cases); ++c)
    {
        const Case& test = cases[c];
        SCOPED_TRACE("case " + std::to_string(c));
        mpRenderer->SetRenderTargets(false, test.targets[0], test.targets[1], test.targets[2], test.targets[3]);
        QVGpuRenderTargetView* views[QVGpuContext::QV_TARGET_SLOTS] = {};
        QVGpuDepthStencilView* depth = nullptr;
        mpContext->OMGetRenderTargets(QVGpuContext::QV_TARGET_SLOTS, views, &depth);
        for (uint32_t i = 0; i < QVGpuContext::QV_TARGET_SLOTS; ++i)
        {
            // The index is tested first because the case holds four targets while the context has
            // its own number of slots. Slots past the fourth must come back empty.
            QVGpuRenderTargetView* expected =
                i < 4 && test.targets[i] ? test.targets[i]->GetRenderTargetView() : nullptr;
            EXPECT_EQ(views[i], expected) << "slot " << i;
            if (views[i])
                views[i]->Release();
        }
        // The context hands out a reference with the depth view as well, so it is compared first
        // and released after.
        EXPECT_EQ(depth, test.depth ? Target(set, 0)->GetDepthStencilView() : nullptr);
        if (depth)
            depth->Release();
    }
}

// The viewport and the per-frame constants change only when the size or the camera variant
// does, when a frame clear reset the cache, or while the viewport is forced.
TEST_F(QVRendererDrawTest, ViewportCacheSkipsRedundantSets)
{
    QVRenderTargetSet& set = MainSet();
    QVTexture* full = Target(set, 3);
    QVTexture* half = Target(set, 7);
    // Resets the cached size to zero, so the first step has to set the viewport whatever the
    // start-up left behind.
    mpRenderer->ClearFrame();
    struct Step
    {
        const char* what;
        QVTexture* target;
        bool cameraVariant;
        bool clearFirst;
        bool force;
        bool updates;
    };
    // Eight of the eleven steps update. Coming from the zero size, the first binding of 64 x 64
    // does; the next two bind the same size and variant and do not. Having no target counts as the
    // size zero, so it updates when it follows 64 x 64 and not when it is repeated. The last two
    // steps update because of the flag, the second of them with nothing else changed.
    const Step steps[] = {
        {"first binding after a clear", full, false, false, false, true},
        {"same size and variant", full, false, false, false, false},
        {"another target of that size", Target(set, 4), false, false, false, false},
        {"camera variant changes", full, true, false, false, true},
        {"half size", half, true, false, false, true},
        {"back to full size", full, true, false, false, true},
        {"after a frame clear", full, true, true, false, true},
        {"no target", nullptr, true, false, false, true},
        {"no target again", nullptr, true, false, false, false},
        {"forced", full, true, false, true, true},
        {"forced again", full, true, false, true, true},
    };
    size_t expectedUpdates = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (step.clearFirst)
            mpRenderer->ClearFrame();
        // The flag is set in every step, also to false, so that forcing does not carry over from
        // one step to the next.
        QVRenderer::SetForceViewport(step.force);
        // A different viewport in between shows whether the renderer set it again.
        const QVGpuViewport marker{1.0f, 2.0f, 3.0f, 4.0f, 0.0f, 1.0f};
        mpContext->RSSetViewports(1, &marker);
        mpRenderer->SetRenderTargets(step.cameraVariant, step.target);
        const QVVector size = step.target ? step.target->GetSize() : QVVector(0.0f, 0.0f, 0.0f);
        if (step.updates)
            ++expectedUpdates;
        // This has to stop the test on a mismatch: the checks below read the last entry of the
        // list, which would belong to another step or not exist.
        ASSERT_EQ(sUpdates.size(), expectedUpdates);
        const QVGpuViewport bound = BoundViewport();
        if (step.updates)
        {
            EXPECT_EQ(sUpdates.back().cameraVariant, step.cameraVariant);
            EXPECT_EQ(sUpdates.back().size, size);
            EXPECT_EQ(bound.TopLeftX, 0.0f);
            EXPECT_EQ(bound.TopLeftY, 0.0f);
            EXPECT_EQ(bound.Width, size.x);
            EXPECT_EQ(bound.Height, size.y);
            EXPECT_EQ(bound.MinDepth, 0.0f);
            EXPECT_EQ(bound.MaxDepth, 1.0f);
        }
        else
        {
            // 3 is the marker's width, and no target here is that wide, so finding it proves that
            // the renderer did not touch the viewport.
            EXPECT_EQ(bound.Width, 3.0f) << "viewport left alone";
        }
        // The cache must match the request in the skipped steps too, or the next comparison would
        // start from a wrong size.
        EXPECT_EQ(mpRenderer->GetCachedViewportSize(), size);
        EXPECT_EQ(mpRenderer->GetCachedCameraVariant(), step.cameraVariant);
    }
    // Guards the table above: if this target were as large as the full one, the two steps that
    // change the size would expect updates for no reason.
    EXPECT_EQ(half->GetSize(), QVVector(32.0f, 32.0f, 0.0f));
}

// Textures go to slots 0 to 4 and slots 5 to 8 are emptied, taking earlier inputs out.
TEST_F(QVRendererDrawTest, SetTexturesFillsNineSlots)
{
    QVRenderTargetSet& set = MainSet();
    QVGpuShaderResourceView* before[9] = {};
    // Fills the nine slots with targets 1 to 9, so that a slot which SetTextures forgets still
    // shows its old view.
    for (int32_t i = 0; i < 9; ++i)
        before[i] = Target(set, i + 1)->GetShaderResourceView();
    mpContext->PSSetShaderResources(0, 9, before);
    // A texture that was given no size and no resource. Its view is null, so its slot must end up
    // empty just as for a null argument.
    QVSmartReference<QVTexture> withoutView(new QVTexture());

    struct Case
    {
        QVTexture* textures[5];
    };
    const Case cases[] = {
        {{Target(set, 3), nullptr, nullptr, nullptr, nullptr}},
        {{Target(set, 6), Target(set, 1), Target(set, 4), Target(set, 5), Target(set, 11)}},
        {{nullptr, withoutView.Get(), Target(set, 2), nullptr, Target(set, 9)}},
    };
    for (const Case& test : cases)
    {
        mpRenderer->SetTextures(test.textures[0], test.textures[1], test.textures[2], test.textures[3],
                                test.textures[4]);
        // Reads one slot more than the nine in question. Slot 9 was not filled, so it must still
        // be empty.
        QVGpuShaderResourceView* bound[10] = {};
        mpContext->PSGetShaderResources(0, 10, bound);
        for (int32_t i = 0; i < 10; ++i)
        {
            QVGpuShaderResourceView* expected =
                i < 5 && test.textures[i] ? test.textures[i]->GetShaderResourceView() : nullptr;
            EXPECT_EQ(bound[i], expected) << "slot " << i;
            if (bound[i])
                bound[i]->Release();
        }
    }
}

// Draw binds the shared buffers with the 56-byte stride; a geometry without data binds none
// and draws nothing; every draw counts.
TEST_F(QVRendererDrawTest, DrawBindsTheSharedBuffersAndCounts)
{
    QVGeometry* quad = mpRenderer->GetFullScreenQuad();
    QVSmartReference<QVGeometry> empty(new QVGeometry());
    // The counter is static and may already have run on, so the test works with the difference.
    const int32_t before = QVRenderer::GetDrawCallCount();

    mpRenderer->Draw(quad);
    QVGpuBuffer* vertex = nullptr;
    uint32_t stride = 0;
    // Starts at 7 so that the 0 expected below must have been written by the call.
    uint32_t offset = 7;
    mpContext->IAGetVertexBuffers(0, 1, &vertex, &stride, &offset);
    EXPECT_EQ(vertex, quad->GetSharedData()->GetVertexBuffer());
    EXPECT_EQ(stride, 56u);
    EXPECT_EQ(offset, 0u);
    if (vertex)
        vertex->Release();
    QVGpuBuffer* index = nullptr;
    uint32_t format = 0;
    mpContext->IAGetIndexBuffer(&index, &format, &offset);
    EXPECT_EQ(index, quad->GetSharedData()->GetIndexBuffer());
    EXPECT_EQ(format, static_cast<uint32_t>(QV_FORMAT_R32_UINT));
    if (index)
        index->Release();

    // The buffers of the quad are still bound at this point, so the null pointers below show that
    // they were taken out and not just left unset.
    mpRenderer->Draw(empty.Get());
    mpContext->IAGetVertexBuffers(0, 1, &vertex, &stride, &offset);
    EXPECT_EQ(vertex, nullptr);
    mpContext->IAGetIndexBuffer(&index, &format, &offset);
    EXPECT_EQ(index, nullptr);

    mpRenderer->Draw(nullptr);
    QVArray<QVGeometry*> noInstances;
    mpRenderer->DrawInstanced(noInstances);
    // The two that count are the quad and the geometry without data. The null geometry and the
    // empty instance list return without counting.
    EXPECT_EQ(QVRenderer::GetDrawCallCount(), before + 2);
}

// The quad is made once, with the table's vertices and indices and its buffers.
TEST_F(QVRendererDrawTest, FullScreenQuadIsMadeOnce)
{
    QVGeometry* quad = mpRenderer->GetFullScreenQuad();
    ASSERT_NE(quad, nullptr);
    // The same pointer on the second call means the quad is kept by the renderer; callers share it
    // and should not change it.
    EXPECT_EQ(mpRenderer->GetFullScreenQuad(), quad);
    ASSERT_NE(quad->GetSharedData(), nullptr);
    EXPECT_NE(quad->GetSharedData()->GetVertexBuffer(), nullptr);
    EXPECT_NE(quad->GetSharedData()->GetIndexBuffer(), nullptr);
    EXPECT_EQ(quad->GetIndexCount(), 6);
    const QVArray<QVVertex>& vertices = *quad->GetVertices();
    ASSERT_EQ(vertices.GetCount(), 4);
    // Each row is x, y, u, v. The v coordinate runs against y: the lower corners at y = -1 have v
    // = 1 and the upper ones at y = 1 have v = 0, so the top row of a texture lands at the top of
    // the target.
    const float expected[4][4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}};
    for (int32_t i = 0; i < 4; ++i)
    {
        const QVVertex& vertex = vertices[i];
        EXPECT_EQ(vertex.mPosition, QVVector(expected[i][0], expected[i][1], 0.0f)) << i;
        EXPECT_EQ(vertex.mNormal, QVVector(0.0f, 0.0f, -1.0f)) << i;
        const float first[4] = {expected[i][2], expected[i][3], 0.0f, 0.0f};
        const float second[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Compares all four floats by their bytes, which also covers the two unused components and
        // is stricter than ==, since -0 would not pass for 0.
        EXPECT_EQ(std::memcmp(vertex.mTexCoord0, first, sizeof(first)), 0) << i;
        EXPECT_EQ(std::memcmp(vertex.mTexCoord1, second, sizeof(second)), 0) << i;
    }
    const QVArray<int32_t>& indices = *quad->GetIndices();
    // Two triangles that share the edge between vertices 1 and 2.
    const int32_t order[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(indices.GetCount(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], order[i]) << i;
}

// Shaders and states for drawing the quad: positions as given, the first texture coordinates
// written to red and green, blue from constant buffer 0, no culling; additive blending on
// request.
class QVRendererQuadTest : public QVRendererDrawTest
{
protected:
    void SetUp() override
    {
        QVRendererDrawTest::SetUp();
        // An assert that fails in the parent's SetUp ends that function alone, so without this
        // check the code below could use a renderer that was not set.
        if (IsSkipped() || HasFatalFailure())
            return;
        QVGpuDevice* device = mpRenderer->GetDevice();
        QVGpuShaderCode vertex;
        vertex.mStage = QVGpuShaderStage::QV_VERTEX;
        // The position is passed on unchanged as clip coordinates, so corners at -1 and 1 reach
        // the edges of whatever target is bound, with no camera constants involved.
        vertex.mGlsl = "#version 450 core\n"
                       "layout(location = 0) in vec3 inPosition;\n"
                       "layout(location = 2) in vec4 inTexCoord;\n"
                       "layout(location = 0) out vec2 outTexCoord;\n"
                       "void main() { gl_Position = vec4(inPosition, 1.0); outTexCoord = inTexCoord.xy; }\n";
        vertex.mInputSemantics = {"POSITION0", "TEXCOORD0"};
        QVGpuShaderCode pixel;
        pixel.mStage = QVGpuShaderStage::QV_PIXEL;
        pixel.mGlsl = "#version 450 core\n"
                      "layout(std140, binding = 14) uniform Colour_cb { vec4 Colour[1]; };\n"
                      "layout(location = 0) in vec2 inTexCoord;\n"
                      "layout(location = 0) out vec4 outColour;\n"
                      "void main() { outColour = vec4(inTexCoord, 0.0, 0.0) + Colour[0]; }\n";
        // Slot 0 with 16 bytes, the size of the one vec4 in the shader's block. It has to agree
        // with the buffer created at the end of SetUp and with the slot used in Bind.
        pixel.mConstantBuffers = {QVGpuShaderCode::ConstantBuffer{0, 16}};
        ASSERT_EQ(device->CreateVertexShaderFromCode(vertex, mVertexShader.ReleaseAndGetAddressOf()), QV_S_OK);
        ASSERT_EQ(device->CreatePixelShaderFromCode(pixel, mPixelShader.ReleaseAndGetAddressOf()), QV_S_OK);
        uint32_t elementCount = 0;
        const QVGpuInputElementDesc* elements = QVRenderer::GetVertexLayout(elementCount);
        // The layout is made against the vertex shader, so the shader has to exist first. The
        // elements are the renderer's own vertex layout, which keeps the test in step with the
        // vertices the quad is built from.
        ASSERT_EQ(device->CreateInputLayout(elements, elementCount, mVertexShader.Get(),
                                            mLayout.ReleaseAndGetAddressOf()),
                  QV_S_OK);
        QVGpuRasterizerDesc raster;
        // Without culling, the winding of the quad's triangles cannot hide them.
        raster.CullMode = QV_CULL_NONE;
        ASSERT_EQ(device->CreateRasterizerState(&raster, mRaster.ReleaseAndGetAddressOf()), QV_S_OK);
        QVGpuDepthStencilDesc noDepth;
        // Takes the depth test out, so that what is drawn does not depend on a depth buffer being
        // bound.
        noDepth.DepthEnable = false;
        ASSERT_EQ(device->CreateDepthStencilState(&noDepth, mNoDepth.ReleaseAndGetAddressOf()), QV_S_OK);
        // With the destination factors at one, what is already in the target is kept and the new
        // colour is added to it. The fields not named here stay at their defaults.
        QVGpuBlendDesc additive;
        additive.RenderTarget[0].BlendEnable = true;
        additive.RenderTarget[0].DestBlend = QV_BLEND_ONE;
        additive.RenderTarget[0].DestBlendAlpha = QV_BLEND_ONE;
        ASSERT_EQ(device->CreateBlendState(&additive, mAdditive.ReleaseAndGetAddressOf()), QV_S_OK);
        mpRenderer->CreateConstantBuffer(16, mColour, "Quad colour");
        ASSERT_TRUE(mColour);
    }

    // Sets the whole state that the quad needs apart from the render target and the geometry, so
    // call it after SetRenderTargets and before the draw. The colour must have four floats,
    // because the full 16 bytes of the buffer are filled from it.
    void Bind(const float inColour[4], bool inAdditive)
    {
        mpContext->UpdateSubresource(mColour.Get(), 0, nullptr, inColour, 0, 0);
        mpContext->IASetInputLayout(mLayout.Get());
        mpContext->IASetPrimitiveTopology(QV_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        mpContext->VSSetShader(mVertexShader.Get());
        mpContext->PSSetShader(mPixelShader.Get());
        mpContext->PSSetConstantBuffers(0, 1, mColour.GetAddress());
        mpContext->RSSetState(mRaster.Get());
        mpContext->OMSetDepthStencilState(mNoDepth.Get(), 0);
        const float factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // A null blend state selects the default, in which the new colour replaces the old one.
        // The blend factor is passed because the call takes one; the sample mask lets all samples
        // through.
        mpContext->OMSetBlendState(inAdditive ? mAdditive.Get() : nullptr, factor, 0xffffffffu);
    }

    QVGpuPtr<QVGpuVertexShader> mVertexShader;
    QVGpuPtr<QVGpuPixelShader> mPixelShader;
    QVGpuPtr<QVGpuInputLayout> mLayout;
    QVGpuPtr<QVGpuRasterizerState> mRaster;
    QVGpuPtr<QVGpuDepthStencilState> mNoDepth;
    QVGpuPtr<QVGpuBlendState> mAdditive;
    QVGpuPtr<QVGpuBuffer> mColour;
};

// Every texel of the target is written once, and the texture coordinates run 0 to 1 left to
// right and top to bottom, whatever the target's size.
TEST_F(QVRendererQuadTest, FullScreenQuadCoversEveryPixel)
{
    // A square, a wide and a very small odd size, so that an edge lost to rounding or a mix-up of
    // width and height would show.
    for (const QVVector size : {QVVector(64.0f, 64.0f, 0.0f), QVVector(48.0f, 20.0f, 0.0f), QVVector(7.0f, 3.0f, 0.0f)})
    {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        QVSmartReference<QVTexture> target = MakeTarget(size.x, size.y);
        const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mpContext->ClearRenderTargetView(target->GetRenderTargetView(), clear);
        mpRenderer->SetRenderTargets(false, target.Get());
        // The shader adds this to (u, v, 0, 0), so red and green carry the coordinates while blue
        // and alpha become 255. The target was cleared to 0, which makes blue the sign that a
        // texel was drawn.
        const float blueAlpha[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        Bind(blueAlpha, false);
        mpRenderer->Draw(mpRenderer->GetFullScreenQuad());

        const uint32_t width = static_cast<uint32_t>(size.x);
        const uint32_t height = static_cast<uint32_t>(size.y);
        const std::vector<uint8_t> texels = Read(target.Get(), 4);
        ASSERT_EQ(texels.size(), static_cast<size_t>(width) * height * 4);
        for (uint32_t y = 0; y < height; ++y)
        {
            for (uint32_t x = 0; x < width; ++x)
            {
                // Rows follow one another without padding, four bytes to a texel: in the 48 x 20
                // target, texel (2, 1) starts at byte (1 * 48 + 2) * 4 = 200.
                const uint8_t* texel = &texels[(static_cast<size_t>(y) * width + x) * 4];
                ASSERT_EQ(texel[2], 255) << "texel " << x << ", " << y << " not drawn";
                ASSERT_EQ(texel[3], 255);
                // The pixel centre's coordinates, in 8 bits.
                const float u = (static_cast<float>(x) + 0.5f) / size.x * 255.0f;
                // At a height of 64, row 0 gives 0.5 / 64 * 255, about 2, and row 63 gives about
                // 253. The tolerance of 1 covers rounding to 8 bits.
                const float v = (static_cast<float>(y) + 0.5f) / size.y * 255.0f;
                ASSERT_NEAR(texel[0], u, 1.0f) << x << ", " << y;
                ASSERT_NEAR(texel[1], v, 1.0f) << x << ", " << y;
            }
        }
    }
}

// An instanced draw draws the first geometry once per list entry.
TEST_F(QVRendererQuadTest, DrawInstancedDrawsOncePerEntry)
{
    QVSmartReference<QVTexture> target = MakeTarget(16.0f, 16.0f);
    QVGeometry* quad = mpRenderer->GetFullScreenQuad();
    // Has no data of its own. It fills up the list, so that the result shows the first entry being
    // drawn again in place of the others.
    QVSmartReference<QVGeometry> other(new QVGeometry());
    for (const int32_t instances : {1, 3})
    {
        const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // The target has to be cleared in each round, or the additive blending would add to the
        // sum of the round before.
        mpContext->ClearRenderTargetView(target->GetRenderTargetView(), clear);
        mpRenderer->SetRenderTargets(false, target.Get());
        // Each instance adds 0.25 to the alpha channel.
        const float quarter[4] = {0.25f, 0.25f, 0.25f, 0.25f};
        Bind(quarter, true);
        QVArray<QVGeometry*> list;
        list.Add(quad);
        for (int32_t i = 1; i < instances; ++i)
            list.Add(other.Get());
        const int32_t before = QVRenderer::GetDrawCallCount();
        mpRenderer->DrawInstanced(list);
        // One call counts as one draw, no matter how many instances it holds.
        EXPECT_EQ(QVRenderer::GetDrawCallCount(), before + 1);
        const std::vector<uint8_t> texels = Read(target.Get(), 4);
        // One instance gives 0.25 * 255 = 63.75 and three give 191.25. Alpha is the channel to
        // read because the shader adds no texture coordinate to it.
        const float expected = 0.25f * static_cast<float>(instances) * 255.0f;
        EXPECT_NEAR(texels[3], expected, 1.0f) << instances << " instances";
        // The last texel of the 16 x 16 target: 255 * 4 + 3 is byte 1023. Together with the first
        // texel it shows that the instances reach both opposite corners.
        EXPECT_NEAR(texels[(16 * 16 - 1) * 4 + 3], expected, 1.0f) << instances << " instances";
    }
}
