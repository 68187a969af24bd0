#pragma once

#include "render/QVRenderTestFixture.h"

#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/passes/QVBuiltInRenderPasses.h"
#include "render/passes/QVPerFrameConstants.h"
#include "render/passes/QVRenderGeometries.h"
#include "render/passes/QVRenderPass.h"
#include "render/passes/QVRenderPassState.h"
#include "render/targets/QVRenderTargetSet.h"

#include <cmath>
#include <cstring>
#include <vector>

// The initialised render context (64 x 64 main set, GL context on the test thread) with the
// engine's effect files, and the built-in passes made as the renderer makes them, for tests that
// draw a pass and read its targets back. The per-frame scene starts with identity camera matrices.
class QVPassPixelTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        QVRenderTest::SetUp();
        if (IsSkipped())
            return;
        mRender->GetFrameState().Reset();
        CopyEngineShaders();
        StartShaderCompiler();
        mRender->Init();
        mRender->BeginFrame();
        mpRenderer = mRender->GetRenderer();
        ASSERT_TRUE(mpRenderer && mpRenderer->HasDevice());
        mpSet = mRender->GetCurrentRenderTargetSet();
        ASSERT_TRUE(mpSet);
        QVSetPerFrameScene(&mScene);
        mpRenderer->ClearFrame();
    }

    void TearDown() override
    {
        mPasses.clear();
        mGeometries.clear();
        QVSetPerFrameScene(nullptr);
        if (mRender)
            mRender->GetFrameState().Reset();
        QVRenderTest::TearDown();
    }

    // The built-in pass of the index, given the renderer and created.
    template <class TPass>
    TPass* MakeBuiltInPass(int32_t inIndex)
    {
        QVSmartReference<QVRenderPass> pass = QVCreateBuiltInRenderPass(inIndex);
        EXPECT_TRUE(pass) << inIndex;
        if (!pass)
            return nullptr;
        pass->SetRenderer(mpRenderer);
        pass->SetPlanetInputsSource(mPlanetInputsSource);
        pass->Create();
        mPasses.push_back(pass);
        TPass* typed = dynamic_cast<TPass*>(pass.Get());
        EXPECT_TRUE(typed) << inIndex;
        return typed;
    }

    QVMaterial* MakeMaterial(float inRed, float inGreen, float inBlue, float inAlpha = 1.0f)
    {
        QVSmartReference<QVMaterial> material(new QVMaterial());
        material->GetEntry(0).mDiffuse = QVVector(inRed, inGreen, inBlue);
        material->GetEntry(0).mDiffuseAlpha = inAlpha;
        mMaterials.push_back(material);
        return material.Get();
    }

    QVGeometry* Keep(QVSmartReference<QVGeometry> inGeometry, QVMaterial* inMaterial)
    {
        inGeometry->CreateBuffers(*mpRenderer);
        inGeometry->SetMaterial(inMaterial);
        inGeometry->UpdateWorldTransform();
        mGeometries.push_back(inGeometry);
        return inGeometry.Get();
    }

    // A rectangle in clip space (identity camera) at depth inZ, wound for counter-clockwise
    // front faces, or for clockwise ones.
    QVGeometry* MakeRect(float inLeft, float inBottom, float inRight, float inTop, float inZ, QVMaterial* inMaterial,
                         bool inClockwise = false)
    {
        QVSmartReference<QVGeometry> geometry(new QVGeometry());
        QVArray<QVVertex> vertices(4);
        for (const auto& corner : {QVVector(inLeft, inBottom, inZ), QVVector(inRight, inBottom, inZ),
                                   QVVector(inLeft, inTop, inZ), QVVector(inRight, inTop, inZ)})
            vertices.Add(QVVertex(corner, QVVector(0, 0, -1), 0, 0));
        QVArray<int32_t> indices(6);
        static constexpr int32_t kCounterClockwise[6] = {0, 1, 2, 2, 1, 3};
        static constexpr int32_t kClockwise[6] = {0, 2, 1, 2, 3, 1};
        for (int32_t index : inClockwise ? kClockwise : kCounterClockwise)
            indices.Add(index);
        geometry->SetGeometryData(vertices, indices);
        geometry->SetBounds(QVBoundingSphere(QVPreciseVector(0.0, 0.0, 100.0), 1.0));
        return Keep(geometry, inMaterial);
    }

    // Draws the geometries with the pass at the portal depth.
    void Draw(QVRenderPass* inPass, std::initializer_list<QVGeometry*> inGeometries, int32_t inPortalDepth = 0)
    {
        mRender->GetFrameState().SetPortalDepth(inPortalDepth);
        QVRenderGeometries geometries;
        for (QVGeometry* geometry : inGeometries)
            geometries.AddGeometry(geometry);
        inPass->Render(&geometries, nullptr);
        mRender->GetFrameState().SetPortalDepth(0);
    }

    QVTexture* Target(int32_t inIndex) const { return mpSet->mTargets[inIndex].Get(); }

    // A target's texels read back, row 0 first; its width comes with it.
    struct Texels
    {
        std::vector<uint8_t> mBytes;
        int32_t mWidth = 0;
        uint32_t mTexelBytes = 4;

        const uint8_t* At(int32_t inColumn, int32_t inRow) const
        {
            return mBytes.data() + (static_cast<size_t>(inRow) * mWidth + inColumn) * mTexelBytes;
        }
        // The texel under a clip-space point (y up).
        const uint8_t* AtClip(float inX, float inY) const
        {
            const int32_t column = static_cast<int32_t>((inX * 0.5f + 0.5f) * mWidth);
            const int32_t row = static_cast<int32_t>((0.5f - inY * 0.5f) * mWidth);
            return At(column, row);
        }
        float Float(float inX, float inY) const
        {
            float value = 0.0f;
            std::memcpy(&value, AtClip(inX, inY), 4);
            return value;
        }
        // A half-float channel of an RGBA16F or R16F texel.
        float Half(float inX, float inY, int32_t inChannel) const
        {
            uint16_t half = 0;
            std::memcpy(&half, AtClip(inX, inY) + 2 * inChannel, 2);
            const int32_t exponent = (half >> 10) & 0x1F;
            const uint32_t mantissa = half & 0x3FFu;
            const float value = exponent == 0 ? std::ldexp(static_cast<float>(mantissa), -24)
                                              : std::ldexp(static_cast<float>(mantissa | 0x400u), exponent - 25);
            return (half & 0x8000u) ? -value : value;
        }
        // Depth (0 to 1) and stencil of a D24S8 texel as the GPU layer's read-back packs it
        // (depth in the upper 24 bits, stencil in the lowest 8).
        float Depth(float inX, float inY) const
        {
            uint32_t texel = 0;
            std::memcpy(&texel, AtClip(inX, inY), 4);
            return static_cast<float>(texel >> 8) / static_cast<float>(0x00FFFFFFu);
        }
        uint32_t Stencil(float inX, float inY) const
        {
            uint32_t texel = 0;
            std::memcpy(&texel, AtClip(inX, inY), 4);
            return texel & 0xFFu;
        }
    };

    Texels Read(int32_t inTarget, uint32_t inTexelBytes)
    {
        QVTexture* texture = Target(inTarget);
        QVGpuView* view = inTarget == QVRenderTargetSet::QV_TARGET_DEPTH
                              ? static_cast<QVGpuView*>(texture->GetDepthStencilView())
                              : static_cast<QVGpuView*>(texture->GetRenderTargetView());
        Texels texels;
        texels.mBytes = ReadBack(*mpRenderer, TextureOf(view), inTexelBytes);
        texels.mWidth = static_cast<int32_t>(texture->GetSize().x);
        texels.mTexelBytes = inTexelBytes;
        return texels;
    }

    QVRenderer* mpRenderer = nullptr;
    QVRenderTargetSet* mpSet = nullptr;
    QVPerFrameSceneData mScene;
    std::vector<QVSmartReference<QVRenderPass>> mPasses;
    // Where the passes MakeBuiltInPass makes read their planet inputs (none by default).
    QVRenderPass::PlanetInputsSource mPlanetInputsSource = nullptr;
    std::vector<QVSmartReference<QVMaterial>> mMaterials;
    std::vector<QVSmartReference<QVGeometry>> mGeometries;
};
