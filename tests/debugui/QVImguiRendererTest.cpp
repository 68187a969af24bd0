// The debug interface's pass on the software GPU: a window with text, a plot and a clipped list
// drawn over the back buffer and compared with its reference image; the pipeline state after the
// pass equals the state before; the dynamic buffers grow as frames need and never shrink; clip
// rectangles become scissor rectangles truncated toward zero.
//
// The reference is regenerated with scripts/make-reference-images.sh (QV_UPDATE_REFERENCE_IMAGES).

#include "debugui/QVFakeDebugPlatform.h"

#include "common/QVReferenceImage.h"
#include "debugui/QVImguiIntegration.h"
#include "debugui/QVImguiRenderer.h"
#include "render/QVRenderTestFixture.h"
#include "render/debuginterface/QVImguiDrawData.h"
#include "render/passes/QVSolidTexture.h"

#include <imgui.h>

#include <memory>

namespace
{
constexpr int32_t kWidth = 192;
constexpr int32_t kHeight = 144;

class QVImguiRendererTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        mRendererParts.mDebugInterfaceRenderer = &QVImguiRenderer::Make;
        QVRenderTest::SetUp();
        if (IsSkipped())
            return;
        SetOption("ResolutionWidth", "192");
        SetOption("ResolutionHeight", "144");
        mRender->UpdateViewSize();
        CopyEngineShaders();
        StartShaderCompiler();
        mRender->Init();
        mRender->BeginFrame();
        mpRenderer = mRender->GetRenderer();
        ASSERT_TRUE(mpRenderer && mpRenderer->HasDevice());
        mpRenderer->ClearFrame();
    }

    void TearDown() override
    {
        mpIntegration.reset();
        QVRenderTest::TearDown();
    }

    // The interface bound to the render context, its font atlas delivered, its layout not saved.
    void StartInterface()
    {
        mpIntegration = std::make_unique<QVImguiIntegration>(mPlatform);
        ASSERT_TRUE(mpIntegration->Init(mRender.get()));
        ImGui::SetCurrentContext(mpIntegration->GetContext());
        ImGui::GetIO().IniFilename = nullptr;
        mRender->ProcessMessages();
    }

    // The back buffer cleared and bound, as the render context binds it for the pass.
    void ClearBackBuffer()
    {
        const float background[4] = {0.1f, 0.2f, 0.3f, 1.0f};
        QVGpuRenderTargetView* target = mpRenderer->GetBackBuffer()->GetRenderTargetView();
        mpRenderer->GetContext()->ClearRenderTargetView(target, background);
        mpRenderer->GetContext()->OMSetRenderTargets(1, &target, nullptr);
    }

    QVTestImage Shot()
    {
        QVTestImage image;
        image.mWidth = kWidth;
        image.mHeight = kHeight;
        image.mRGBA = ReadBack(*mpRenderer, TextureOf(mpRenderer->GetBackBuffer()->GetRenderTargetView()));
        return image;
    }

    // One frame of the interface: a window with a title, text, a line plot and a list of 20
    // rows in a child region that shows about five of them.
    void BuildWindowFrame()
    {
        mPlatform.mTicks += mPlatform.mFrequency / 60;
        mpIntegration->NewFrame();
        ImGui::SetNextWindowPos(ImVec2(6.0f, 6.0f));
        ImGui::SetNextWindowSize(ImVec2(180.0f, 132.0f));
        ImGui::Begin("Profiler");
        ImGui::Text("Frame 16.7ms");
        static const float kValues[12] = {0.2f, 0.5f, 0.3f, 0.9f, 0.4f, 0.6f, 0.1f, 0.8f, 0.5f, 0.7f, 0.3f, 0.6f};
        ImGui::PlotLines("##plot", kValues, 12, 0, nullptr, 0.0f, 1.0f, ImVec2(160.0f, 24.0f));
        ImGui::BeginChild("list", ImVec2(160.0f, 48.0f), true);
        for (int i = 0; i < 20; ++i)
            ImGui::Text("Row %d", i);
        ImGui::EndChild();
        ImGui::End();
        mpIntegration->SendDrawData();
        mRender->ProcessMessages();
    }

    QVFakeDebugPlatform mPlatform;
    std::unique_ptr<QVImguiIntegration> mpIntegration;
    QVRenderer* mpRenderer = nullptr;
};

// A full-screen quad of the texture, clipped to the rectangle.
QVSmartReference<QVImguiDrawData> ClippedQuad(uint32_t inTexture, float inLeft, float inTop, float inRight,
                                              float inBottom, int32_t inExtraVertices = 0)
{
    QVSmartReference<QVImguiDrawData> data(new QVImguiDrawData());
    data->mValid = true;
    QVImguiDrawList list;
    list.mVertices = {{0, 0, 0, 0, 0xFFFFFFFFu}, {kWidth, 0, 1, 0, 0xFFFFFFFFu}, {kWidth, kHeight, 1, 1, 0xFFFFFFFFu},
                      {0, kHeight, 0, 1, 0xFFFFFFFFu}};
    list.mVertices.resize(4 + static_cast<size_t>(inExtraVertices));
    list.mIndices = {0, 1, 2, 0, 2, 3};
    QVImguiCommand command;
    command.mClipRect[0] = inLeft;
    command.mClipRect[1] = inTop;
    command.mClipRect[2] = inRight;
    command.mClipRect[3] = inBottom;
    command.mTextureID = inTexture;
    command.mElementCount = 6;
    list.mCommands.push_back(command);
    data->mTotalVertexCount = static_cast<int32_t>(list.mVertices.size());
    data->mTotalIndexCount = 6;
    data->mLists.push_back(list);
    return data;
}
} // namespace

TEST_F(QVImguiRendererTest, AWindowWithTextAPlotAndAClippedListMatchesItsReference)
{
    StartInterface();
    // Two frames: the first lays the window out, the second draws it settled.
    BuildWindowFrame();
    BuildWindowFrame();
    ClearBackBuffer();
    mRender->DrawDebugInterface();
    auto* renderer = dynamic_cast<QVImguiRenderer*>(mRender->GetDebugInterfaceRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->HasDeviceObjects());
    EXPECT_GT(renderer->GetVertexCapacity(), 5000u);
    const QVTestImage image = Shot();
    // The window's dark body covers most of its rectangle; the background shows outside it.
    const int bright = QVCountPixels(image, [](int r, int g, int b) { return r > 180 && g > 180 && b > 180; });
    EXPECT_GT(bright, 100) << "text, plot line and list rows are drawn in light colours";
    QVCompareWithReferenceImage("DebugInterfaceWindow", image);
}

TEST_F(QVImguiRendererTest, ThePipelineStateAfterThePassEqualsTheStateBefore)
{
    StartInterface();
    BuildWindowFrame();
    QVGpuContext* context = mpRenderer->GetContext();
    // A state unlike the pass's own: two viewports and scissors, states of their own, a texture
    // and sampler, a topology and buffers.
    QVGpuDevice* device = mpRenderer->GetDevice();
    QVGpuPtr<QVGpuRasterizerState> rasterizer;
    QVGpuRasterizerDesc rasterizerDesc;
    rasterizerDesc.CullMode = QV_CULL_FRONT;
    ASSERT_EQ(device->CreateRasterizerState(&rasterizerDesc, rasterizer.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuPtr<QVGpuBlendState> blend;
    QVGpuBlendDesc blendDesc;
    ASSERT_EQ(device->CreateBlendState(&blendDesc, blend.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuPtr<QVGpuDepthStencilState> depth;
    QVGpuDepthStencilDesc depthDesc;
    ASSERT_EQ(device->CreateDepthStencilState(&depthDesc, depth.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuPtr<QVGpuSamplerState> sampler;
    QVGpuSamplerDesc samplerDesc;
    ASSERT_EQ(device->CreateSamplerState(&samplerDesc, sampler.ReleaseAndGetAddressOf()), QV_S_OK);
    QVSmartReference<QVTexture> texture = QVMakeSolidTexture(*mRender, 0xFF00FF00u, "state", "state-texture");
    QVGpuPtr<QVGpuBuffer> buffer;
    QVGpuBufferDesc bufferDesc;
    bufferDesc.ByteWidth = 256;
    bufferDesc.BindFlags = QV_BIND_VERTEX_BUFFER;
    ASSERT_EQ(device->CreateBuffer(&bufferDesc, nullptr, buffer.ReleaseAndGetAddressOf()), QV_S_OK);

    // One viewport and one scissor: the GPU layer keeps one of each.
    const QVGpuViewport viewports[1] = {{1, 2, 30, 40, 0.1f, 0.9f}};
    context->RSSetViewports(1, viewports);
    const QVGpuRect scissors[1] = {{5, 6, 7, 8}};
    context->RSSetScissorRects(1, scissors);
    context->RSSetState(rasterizer.Get());
    const float factor[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    context->OMSetBlendState(blend.Get(), factor, 0x0Fu);
    context->OMSetDepthStencilState(depth.Get(), 3);
    QVGpuShaderResourceView* view = texture->GetShaderResourceView();
    context->PSSetShaderResources(0, 1, &view);
    QVGpuSamplerState* samplerPointer = sampler.Get();
    context->PSSetSamplers(0, 1, &samplerPointer);
    context->PSSetShader(nullptr);
    context->VSSetShader(nullptr);
    QVGpuBuffer* bufferPointer = buffer.Get();
    context->VSSetConstantBuffers(0, 1, &bufferPointer);
    context->IASetPrimitiveTopology(5);
    context->IASetIndexBuffer(nullptr, QV_FORMAT_R16_UINT, 0);
    const uint32_t stride = 32;
    const uint32_t offset = 16;
    context->IASetVertexBuffers(0, 1, &bufferPointer, &stride, &offset);
    context->IASetInputLayout(nullptr);

    const uint64_t drawsBefore = context->GetDrawCount();
    mRender->DrawDebugInterface();
    EXPECT_GT(context->GetDrawCount(), drawsBefore) << "the pass drew";

    uint32_t viewportCount = 16;
    QVGpuViewport viewportsAfter[16];
    context->RSGetViewports(&viewportCount, viewportsAfter);
    ASSERT_EQ(viewportCount, 1u);
    for (int i = 0; i < 1; ++i)
    {
        EXPECT_EQ(viewportsAfter[i].TopLeftX, viewports[i].TopLeftX);
        EXPECT_EQ(viewportsAfter[i].Width, viewports[i].Width);
        EXPECT_EQ(viewportsAfter[i].MinDepth, viewports[i].MinDepth);
    }
    uint32_t scissorCount = 16;
    QVGpuRect scissorsAfter[16];
    context->RSGetScissorRects(&scissorCount, scissorsAfter);
    ASSERT_EQ(scissorCount, 1u);
    EXPECT_EQ(scissorsAfter[0].left, 5);
    EXPECT_EQ(scissorsAfter[0].right, 7);
    QVGpuPtr<QVGpuRasterizerState> rasterizerAfter;
    context->RSGetState(rasterizerAfter.ReleaseAndGetAddressOf());
    EXPECT_EQ(rasterizerAfter.Get(), rasterizer.Get());
    QVGpuPtr<QVGpuBlendState> blendAfter;
    float factorAfter[4] = {};
    uint32_t maskAfter = 0;
    context->OMGetBlendState(blendAfter.ReleaseAndGetAddressOf(), factorAfter, &maskAfter);
    EXPECT_EQ(blendAfter.Get(), blend.Get());
    EXPECT_EQ(factorAfter[2], 0.75f);
    EXPECT_EQ(maskAfter, 0x0Fu);
    QVGpuPtr<QVGpuDepthStencilState> depthAfter;
    uint32_t stencilAfter = 0;
    context->OMGetDepthStencilState(depthAfter.ReleaseAndGetAddressOf(), &stencilAfter);
    EXPECT_EQ(depthAfter.Get(), depth.Get());
    EXPECT_EQ(stencilAfter, 3u);
    QVGpuPtr<QVGpuShaderResourceView> viewAfter;
    context->PSGetShaderResources(0, 1, viewAfter.ReleaseAndGetAddressOf());
    EXPECT_EQ(viewAfter.Get(), view);
    QVGpuPtr<QVGpuSamplerState> samplerAfter;
    context->PSGetSamplers(0, 1, samplerAfter.ReleaseAndGetAddressOf());
    EXPECT_EQ(samplerAfter.Get(), sampler.Get());
    QVGpuPtr<QVGpuPixelShader> pixelAfter;
    context->PSGetShader(pixelAfter.ReleaseAndGetAddressOf());
    EXPECT_EQ(pixelAfter.Get(), nullptr);
    QVGpuPtr<QVGpuVertexShader> vertexAfter;
    context->VSGetShader(vertexAfter.ReleaseAndGetAddressOf());
    EXPECT_EQ(vertexAfter.Get(), nullptr);
    QVGpuPtr<QVGpuBuffer> constantsAfter;
    context->VSGetConstantBuffers(0, 1, constantsAfter.ReleaseAndGetAddressOf());
    EXPECT_EQ(constantsAfter.Get(), buffer.Get());
    uint32_t topologyAfter = 0;
    context->IAGetPrimitiveTopology(&topologyAfter);
    EXPECT_EQ(topologyAfter, 5u);
    QVGpuPtr<QVGpuBuffer> indexAfter;
    uint32_t formatAfter = 0;
    uint32_t indexOffsetAfter = 0;
    context->IAGetIndexBuffer(indexAfter.ReleaseAndGetAddressOf(), &formatAfter, &indexOffsetAfter);
    EXPECT_EQ(indexAfter.Get(), nullptr);
    QVGpuPtr<QVGpuBuffer> vertexBufferAfter;
    uint32_t strideAfter = 0;
    uint32_t offsetAfter = 0;
    context->IAGetVertexBuffers(0, 1, vertexBufferAfter.ReleaseAndGetAddressOf(), &strideAfter, &offsetAfter);
    EXPECT_EQ(vertexBufferAfter.Get(), buffer.Get());
    EXPECT_EQ(strideAfter, 32u);
    EXPECT_EQ(offsetAfter, 16u);
    QVGpuPtr<QVGpuInputLayout> layoutAfter;
    context->IAGetInputLayout(layoutAfter.ReleaseAndGetAddressOf());
    EXPECT_EQ(layoutAfter.Get(), nullptr);
}

// The buffers take the frame's count and a margin (5000 vertices, 10000 indices) when a frame
// needs more than they hold, and keep their size for later smaller frames.
TEST_F(QVImguiRendererTest, TheDynamicBuffersGrowForLargerFramesAndNeverShrink)
{
    QVImguiRenderer renderer(*mRender);
    renderer.RenderDrawData(*ClippedQuad(0, 0, 0, kWidth, kHeight, 96));
    EXPECT_EQ(renderer.GetVertexCapacity(), 100u + 5000u);
    EXPECT_EQ(renderer.GetIndexCapacity(), 6u + 10000u);
    renderer.RenderDrawData(*ClippedQuad(0, 0, 0, kWidth, kHeight, 11996));
    EXPECT_EQ(renderer.GetVertexCapacity(), 17000u);
    renderer.RenderDrawData(*ClippedQuad(0, 0, 0, kWidth, kHeight, 96));
    EXPECT_EQ(renderer.GetVertexCapacity(), 17000u);
    EXPECT_EQ(renderer.GetIndexCapacity(), 10006u);
}

// A clip rectangle (10.7, 20.2, 100.9, 50.5) scissors (10, 20, 100, 50); a texture the map does
// not know draws with no texture bound (which reads zero: nothing shows through the blend).
TEST_F(QVImguiRendererTest, ClipRectanglesAreTruncatedAndUnknownTexturesDrawNothing)
{
    QVSmartReference<QVTexture> white = QVMakeSolidTexture(*mRender, 0xFFFFFFFFu, "white", "white");
    const QVID whiteID;
    mRender->SetTextureByID(whiteID, white.Get());
    QVImguiRenderer renderer(*mRender);
    ClearBackBuffer();
    renderer.RenderDrawData(*ClippedQuad(whiteID.GetValue(), 10.7f, 20.2f, 100.9f, 50.5f));
    QVTestImage image = Shot();
    auto isWhite = [&](int x, int y) {
        const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return image.mRGBA[at] > 250 && image.mRGBA[at + 1] > 250 && image.mRGBA[at + 2] > 250;
    };
    EXPECT_TRUE(isWhite(10, 20));
    EXPECT_TRUE(isWhite(99, 49));
    EXPECT_FALSE(isWhite(9, 30));
    EXPECT_FALSE(isWhite(100, 30));
    EXPECT_FALSE(isWhite(50, 19));
    EXPECT_FALSE(isWhite(50, 50));
    EXPECT_EQ(QVCountPixels(image, [](int r, int g, int b) { return r > 250 && g > 250 && b > 250; }), 90 * 30);

    ClearBackBuffer();
    renderer.RenderDrawData(*ClippedQuad(whiteID.GetValue() + 1000, 0, 0, kWidth, kHeight));
    image = Shot();
    EXPECT_EQ(QVCountPixels(image, [](int r, int g, int b) { return r > 250 && g > 250 && b > 250; }), 0);
}
