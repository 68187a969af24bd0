/*
 * Exercises the GPU layer end to end: draws into a small offscreen target, reads the texels back
 * and compares them with exact or near values. The fixture builds a target, a shader pair and an
 * input layout before each test, and DrawQuad binds them all and draws six vertices, so a test
 * mostly sets the state that DrawQuad leaves alone, such as blending or textures, and calls it.
 * Later tests cover what surrounds a draw: creation from other threads, moving the GL context,
 * storage and shader translation put off until first use, and objects that outlive their device.
 */
#include "QVGpuTestFixture.h"

#include "platform/gpu/QVGpuSwapChain.h"

#include <atomic>
#include <thread>

namespace
{
// Two triangles covering the rectangle from (left, top) to (right, bottom) in clip space.
std::vector<float> Quad(float inLeft, float inTop, float inRight, float inBottom)
{
    // Six x, y pairs, 12 floats or 48 bytes in all. Both triangles wind the same way: top left,
    // top right, bottom left, then top right, bottom right, bottom left. Top is the larger y, as
    // clip space points up.
    return {inLeft, inTop, inRight, inTop, inLeft, inBottom, inRight, inTop, inRight, inBottom, inLeft, inBottom};
}
} // namespace

// Adds a ready pipeline to the base fixture. The helpers leave policy to the caller: MakeVertices
// returns its result, while MakeColour records a failure and still returns its pointer.
class QVGpuDrawTest : public QVGpuTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP and ASSERT in the base SetUp return from that function alone, so the check
        // after this call is what stops the rest from using a null device.
        QVGpuTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        MakeTarget(QV_FORMAT_R8G8B8A8_UNORM, mTexture, mTarget);
        MakeShaders(mVertexShader, mPixelShader);
        // One float2 at offset 0 of slot 0, which is why DrawQuad uses a stride of 8 bytes. The
        // vertex shader must exist already, since the layout is checked against its inputs.
        const QVGpuInputElementDesc element{"POSITION", 0, QV_FORMAT_R32G32_FLOAT, 0, 0, 0, 0};
        ASSERT_EQ(mDevice->CreateInputLayout(&element, 1, mVertexShader.Get(), mLayout.ReleaseAndGetAddressOf()),
                  QV_S_OK);
        // Alpha is 0 as well, so a texel no draw has touched reads back as {0, 0, 0, 0}.
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mContext->ClearRenderTargetView(mTarget.Get(), black);
    }

    QVGpuPtr<QVGpuBuffer> MakeColour(float inRed, float inGreen, float inBlue, float inAlpha)
    {
        // Four floats make 16 bytes, the size of the single vec4 in the pixel shader's block.
        const float colour[4] = {inRed, inGreen, inBlue, inAlpha};
        QVGpuBufferDesc desc;
        desc.ByteWidth = sizeof(colour);
        desc.BindFlags = QV_BIND_CONSTANT_BUFFER;
        const QVGpuSubresourceData data{colour, 0, 0};
        QVGpuPtr<QVGpuBuffer> buffer;
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_EQ(mDevice->CreateBuffer(&desc, &data, buffer.ReleaseAndGetAddressOf()), QV_S_OK);
        return buffer;
    }

    // Static, with the device passed in and the result returned instead of asserted, so worker
    // threads can call it and leave the checking to the test's thread.
    static QVResult MakeVertices(QVGpuDevice* inDevice, const std::vector<float>& inVertices,
                                 QVGpuPtr<QVGpuBuffer>& outBuffer)
    {
        QVGpuBufferDesc desc;
        desc.ByteWidth = static_cast<uint32_t>(inVertices.size() * sizeof(float));
        desc.BindFlags = QV_BIND_VERTEX_BUFFER;
        const QVGpuSubresourceData data{inVertices.data(), 0, 0};
        return inDevice->CreateBuffer(&desc, &data, outBuffer.ReleaseAndGetAddressOf(), "test vertices");
    }

    // Binds the fixture's pipeline with the vertex buffer and colour and draws six vertices.
    void DrawQuad(QVGpuBuffer* inVertices, QVGpuBuffer* inColour)
    {
        // Binds the first target alone, replacing whatever targets were set before. A test that
        // needs two targets has to bind them after this function and draw again. Blend state and
        // shader resources are not touched, so those are set before the call.
        mContext->OMSetRenderTargets(1, mTarget.GetAddress(), nullptr);
        const QVGpuViewport viewport{0.0f, 0.0f, static_cast<float>(kSize), static_cast<float>(kSize), 0.0f, 1.0f};
        mContext->RSSetViewports(1, &viewport);
        QVGpuRasterizerDesc raster;
        // With culling off, the winding of the quad can't make it disappear.
        raster.CullMode = QV_CULL_NONE;
        QVGpuPtr<QVGpuRasterizerState> noCulling;
        mDevice->CreateRasterizerState(&raster, noCulling.ReleaseAndGetAddressOf());
        mContext->RSSetState(noCulling.Get());
        mContext->IASetInputLayout(mLayout.Get());
        // Two floats per vertex, matching the R32G32 element of the layout.
        const uint32_t stride = 8;
        const uint32_t offset = 0;
        mContext->IASetVertexBuffers(0, 1, &inVertices, &stride, &offset);
        mContext->IASetPrimitiveTopology(QV_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        mContext->VSSetShader(mVertexShader.Get());
        mContext->PSSetShader(mPixelShader.Get());
        // A null inColour empties slot 0, and the shader then reads zeros for its colour.
        mContext->PSSetConstantBuffers(0, 1, &inColour);
        mContext->Draw(6, 0);
    }

    // These members are destroyed with the test object, after TearDown has already reset the
    // device, so releasing them must work without a live device. Tests that need an earlier
    // release reset them by hand.
    QVGpuPtr<QVGpuTexture2D> mTexture;
    QVGpuPtr<QVGpuRenderTargetView> mTarget;
    QVGpuPtr<QVGpuVertexShader> mVertexShader;
    QVGpuPtr<QVGpuPixelShader> mPixelShader;
    QVGpuPtr<QVGpuInputLayout> mLayout;
};

// NDC y = +1 is memory row 0, so the top half of clip space fills rows 0 to 31; an empty
// texture slot reads 0, not GL's (0, 0, 0, 1).
TEST_F(QVGpuDrawTest, TopOfClipSpaceIsRowZeroAndEmptySlotsReadZero)
{
    QVGpuPtr<QVGpuBuffer> vertices;
    // From y = 1 to y = 0 is half of the 64 rows, so rows 31 and 32 sit on either side of the
    // edge. Nothing is bound to texture slot 0, and an alpha of 1 read from it would push the
    // result above the expected 128, which is 0.5 × 255 rounded up.
    ASSERT_EQ(MakeVertices(mDevice.Get(), Quad(-1.0f, 1.0f, 1.0f, 0.0f), vertices), QV_S_OK);
    const QVGpuPtr<QVGpuBuffer> colour = MakeColour(0.0f, 1.0f, 0.0f, 0.5f);
    DrawQuad(vertices.Get(), colour.Get());
    EXPECT_EQ(mContext->GetDrawCount(), 1u);
    const std::vector<uint8_t> bytes = ReadBack(mTexture.Get());
    EXPECT_EQ(Texel(bytes, 10, 0), (std::array<uint8_t, 4>{0, 255, 0, 128}));
    EXPECT_EQ(Texel(bytes, 10, 31), (std::array<uint8_t, 4>{0, 255, 0, 128}));
    EXPECT_EQ(Texel(bytes, 10, 32), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Texel(bytes, 10, 63), (std::array<uint8_t, 4>{0, 0, 0, 0}));

    // The linked program goes with its shaders.
    EXPECT_EQ(mContext->GetProgramCount(), 1u);
    // The context's bindings are cleared first, so the reset below isn't held back by the pipeline
    // still using the shader. The vertex shader stays alive: losing one of the two shaders is
    // enough to drop the program.
    mContext->ClearState();
    mPixelShader.Reset();
    EXPECT_EQ(mContext->GetProgramCount(), 0u);
}

// An empty constant buffer slot reads zeros; a texture in slot 0 adds its texel.
TEST_F(QVGpuDrawTest, EmptyConstantBufferReadsZeroAndBoundTexturesAreSampled)
{
    QVGpuPtr<QVGpuBuffer> vertices;
    ASSERT_EQ(MakeVertices(mDevice.Get(), Quad(-1.0f, 1.0f, 1.0f, -1.0f), vertices), QV_S_OK);
    // A single texel, so sampling at the centre gives exactly these four bytes. The shader adds
    // the constant colour to them, and any value other than zero from the empty buffer slot would
    // show up in the sum.
    const uint8_t texel[4] = {10, 20, 30, 40};
    QVGpuTexture2DDesc desc;
    desc.Width = 1;
    desc.Height = 1;
    desc.Format = QV_FORMAT_R8G8B8A8_UNORM;
    desc.BindFlags = QV_BIND_SHADER_RESOURCE;
    const QVGpuSubresourceData data{texel, 4, 0};
    QVGpuPtr<QVGpuTexture2D> texture;
    ASSERT_EQ(mDevice->CreateTexture2D(&desc, &data, texture.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuPtr<QVGpuShaderResourceView> view;
    ASSERT_EQ(mDevice->CreateShaderResourceView(texture.Get(), nullptr, view.ReleaseAndGetAddressOf()), QV_S_OK);
    // Bound before DrawQuad, which leaves the shader-resource slots as they are.
    mContext->PSSetShaderResources(0, 1, view.GetAddress());
    DrawQuad(vertices.Get(), nullptr);
    EXPECT_EQ(Texel(ReadBack(mTexture.Get()), 40, 40), (std::array<uint8_t, 4>{10, 20, 30, 40}));
}

// A texture bound as a target leaves the shader-resource slots, and a view of a bound target
// is stored as empty.
TEST_F(QVGpuDrawTest, TargetAndShaderResourceHazardsNullTheBinding)
{
    QVGpuPtr<QVGpuShaderResourceView> view;
    // MakeTarget gives the texture both bind flags, so the same texture can be viewed as a shader
    // resource and as a target, which is what sets up the conflict.
    ASSERT_EQ(mDevice->CreateShaderResourceView(mTexture.Get(), nullptr, view.ReleaseAndGetAddressOf()), QV_S_OK);
    mContext->PSSetShaderResources(3, 1, view.GetAddress());
    QVGpuShaderResourceView* bound = nullptr;
    mContext->PSGetShaderResources(3, 1, &bound);
    EXPECT_EQ(bound, view.Get());
    // The getter hands back a counted reference, which has to be given up here by hand because
    // bound is a raw pointer.
    bound->Release();
    // First direction: the texture is in slot 3 when it becomes a target, and the slot is emptied.
    mContext->OMSetRenderTargets(1, mTarget.GetAddress(), nullptr);
    mContext->PSGetShaderResources(3, 1, &bound);
    EXPECT_EQ(bound, nullptr);
    // Second direction: the texture is still the bound target, so setting its view stores null
    // instead of undoing the target.
    mContext->PSSetShaderResources(3, 1, view.GetAddress());
    mContext->PSGetShaderResources(3, 1, &bound);
    EXPECT_EQ(bound, nullptr);
}

// Matches layouts against the shader's declared inputs by semantic name and index, then checks
// that unusable shader code is refused when the shader is created.
TEST_F(QVGpuDrawTest, LayoutMustCoverEveryShaderInput)
{
    // The vertex shader declares POSITION0, which this layout doesn't supply, so creation fails.
    const QVGpuInputElementDesc colourOnly{"COLOR", 0, QV_FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0};
    QVGpuPtr<QVGpuInputLayout> layout;
    EXPECT_EQ(mDevice->CreateInputLayout(&colourOnly, 1, mVertexShader.Get(), layout.ReleaseAndGetAddressOf()),
              QV_E_INVALIDARG);
    // An element the shader doesn't read is allowed, and "position" matches POSITION whatever its
    // case. The position starts at byte 4, after the four bytes of colour.
    const QVGpuInputElementDesc both[] = {{"COLOR", 0, QV_FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0},
                                          {"position", 0, QV_FORMAT_R32G32_FLOAT, 0, 4, 0, 0}};
    EXPECT_EQ(mDevice->CreateInputLayout(both, 2, mVertexShader.Get(), layout.ReleaseAndGetAddressOf()), QV_S_OK);
    // Elements keep the order they were given in, while their locations come from the semantic:
    // position gets 0 although it is listed second, and colour gets 4.
    EXPECT_EQ(layout->GetElements()[1].mLocation, 0);
    EXPECT_EQ(layout->GetElements()[0].mLocation, 4);
    EXPECT_EQ(QVGpuGetSemanticLocation("TexCoord", 1), 3);
    // A semantic without a fixed place gets a location from 5 up, clear of the fixed ones checked
    // above. Asking again in another case must give the same number, or a layout and a shader
    // would disagree.
    const int32_t custom = QVGpuGetSemanticLocation("BLENDWEIGHT", 0);
    EXPECT_GE(custom, 5);
    EXPECT_EQ(QVGpuGetSemanticLocation("blendweight", 0), custom);

    // Bytecode that is not SPIR-V is refused before any translation.
    const uint32_t notSpirv[8] = {0x43425844u};
    QVGpuPtr<QVGpuVertexShader> shader;
    EXPECT_EQ(mDevice->CreateVertexShader(notSpirv, sizeof(notSpirv), nullptr, shader.ReleaseAndGetAddressOf()),
              QV_E_INVALIDARG);
    // GLSL handed over directly is compiled during creation here, so the error comes back at once
    // as QV_E_FAIL. Shaders made from SPIR-V report a translation failure later, at first use.
    QVGpuShaderCode broken;
    broken.mStage = QVGpuShaderStage::QV_PIXEL;
    broken.mGlsl = "#version 450 core\nvoid main() { this is not GLSL }\n";
    QVGpuPtr<QVGpuPixelShader> pixel;
    EXPECT_EQ(mDevice->CreatePixelShaderFromCode(broken, pixel.ReleaseAndGetAddressOf()), QV_E_FAIL);
}

// A blend reading the pixel shader's second colour draws with its dual-source variant.
TEST_F(QVGpuDrawTest, DualSourceBlendUsesTheSecondColour)
{
    // The same two colours are written in two forms: as outputs for two targets, and as index 0
    // and index 1 of location 0, the form GL needs for dual-source blending.
    QVGpuShaderCode pixel;
    pixel.mStage = QVGpuShaderStage::QV_PIXEL;
    pixel.mGlsl = "#version 450 core\n"
                  "layout(location = 0) out vec4 outColour0;\n"
                  "layout(location = 1) out vec4 outColour1;\n"
                  "void main() { outColour0 = vec4(1.0, 0.0, 0.0, 0.5); outColour1 = vec4(0.0, 0.0, 0.0, 0.25); }\n";
    pixel.mDualSourceGlsl = "#version 450 core\n"
                            "layout(location = 0, index = 0) out vec4 outColour0;\n"
                            "layout(location = 0, index = 1) out vec4 outColour1;\n"
                            "void main() { outColour0 = vec4(1.0, 0.0, 0.0, 0.5); outColour1 = vec4(0.0, 0.0, 0.0, 0.25); }\n";
    // Replaces the fixture's own shader, so DrawQuad binds this one.
    ASSERT_EQ(mDevice->CreatePixelShaderFromCode(pixel, mPixelShader.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuBlendDesc blend;
    blend.RenderTarget[0].BlendEnable = true;
    blend.RenderTarget[0].SrcBlend = QV_BLEND_SRC_ALPHA;
    // Taking the second colour's alpha as the destination factor is what makes the state
    // dual-source.
    blend.RenderTarget[0].DestBlend = QV_BLEND_SRC1_ALPHA;
    QVGpuPtr<QVGpuBlendState> state;
    ASSERT_EQ(mDevice->CreateBlendState(&blend, state.ReleaseAndGetAddressOf()), QV_S_OK);
    EXPECT_TRUE(state->UsesDualSource());
    // A white target makes the destination factor visible: over black its share would be zero
    // whatever the factor was.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    mContext->ClearRenderTargetView(mTarget.Get(), white);
    mContext->OMSetBlendState(state.Get(), nullptr, 0xffffffffu);
    QVGpuPtr<QVGpuBuffer> vertices;
    ASSERT_EQ(MakeVertices(mDevice.Get(), Quad(-1.0f, 1.0f, 1.0f, -1.0f), vertices), QV_S_OK);
    DrawQuad(vertices.Get(), nullptr);
    // Colour: source × 0.5 + white × 0.25; alpha: ONE / ZERO. Blending runs in 8 bits, so the
    // sums may round either way by one.
    const std::array<uint8_t, 4> texel = Texel(ReadBack(mTexture.Get()), 20, 20);
    // Red is 0.5 + 0.25 = 0.75, or 191.25 of 255. Green and blue are 0.25, or 63.75. Alpha is the
    // source's 0.5, or 127.5.
    const int expected[4] = {191, 64, 64, 128};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(texel[i], expected[i], 1) << i;
}

// A pass draws into all the scene's targets with shaders that write only some of them: the
// targets a shader writes no output for keep what they held (GL would leave them undefined, and
// llvmpipe writes garbage there), whichever blend state is bound; a written target still obeys
// its blend write mask.
TEST_F(QVGpuDrawTest, TargetsTheShaderDoesNotWriteKeepTheirContents)
{
    QVGpuPtr<QVGpuTexture2D> secondTexture;
    QVGpuPtr<QVGpuRenderTargetView> second;
    MakeTarget(QV_FORMAT_R8G8B8A8_UNORM, secondTexture, second);
    QVGpuPtr<QVGpuPixelShader> bothShader;
    QVGpuShaderCode pixel;
    pixel.mStage = QVGpuShaderStage::QV_PIXEL;
    pixel.mGlsl = "#version 450 core\n"
                  "layout(location = 0) out vec4 outColour0;\n"
                  "layout(location = 1) out vec4 outColour1;\n"
                  "void main() { outColour0 = vec4(1.0, 0.0, 0.0, 1.0); outColour1 = vec4(0.0, 0.0, 1.0, 1.0); }\n";
    ASSERT_EQ(mDevice->CreatePixelShaderFromCode(pixel, bothShader.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuBlendDesc independent;
    // Makes the zero write mask below apply to target 0 alone; target 1 keeps its own default
    // settings.
    independent.IndependentBlendEnable = true;
    independent.RenderTarget[0].RenderTargetWriteMask = 0;
    QVGpuPtr<QVGpuBlendState> firstMasked;
    ASSERT_EQ(mDevice->CreateBlendState(&independent, firstMasked.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuPtr<QVGpuBuffer> vertices;
    ASSERT_EQ(MakeVertices(mDevice.Get(), Quad(-1.0f, 1.0f, 1.0f, -1.0f), vertices), QV_S_OK);
    const QVGpuPtr<QVGpuBuffer> green = MakeColour(0.0f, 1.0f, 0.0f, 1.0f);
    using Texel4 = std::array<uint8_t, 4>;
    // Grey is the clear colour, 0.2 × 255 = 51, so a texel that reads grey was not written by the
    // draw.
    const Texel4 grey{51, 51, 51, 255}, red{255, 0, 0, 255}, greenTexel{0, 255, 0, 255}, blue{0, 0, 255, 255};
    struct Case
    {
        const char* name;
        QVGpuPixelShader* shader;
        QVGpuBlendState* blend;
        Texel4 first;
        Texel4 second;
    };
    // The fixture's shader has one output, so the second target has to stay grey in the first two
    // cases. With both outputs, the mask alone decides whether the first target turns red.
    const Case cases[] = {
        {"one output, default blend", mPixelShader.Get(), nullptr, greenTexel, grey},
        {"one output, independent blend", mPixelShader.Get(), firstMasked.Get(), grey, grey},
        {"two outputs, first masked", bothShader.Get(), firstMasked.Get(), grey, blue},
        {"two outputs, default blend", bothShader.Get(), nullptr, red, blue},
    };
    const float clear[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    for (const Case& c : cases)
    {
        mContext->ClearRenderTargetView(mTarget.Get(), clear);
        mContext->ClearRenderTargetView(second.Get(), clear);
        mContext->OMSetBlendState(c.blend, nullptr, 0xffffffffu);
        // The fixture's quad draws into the first target; bind both and draw again with the
        // case's shader.
        QVGpuRenderTargetView* targets[2] = {mTarget.Get(), second.Get()};
        DrawQuad(vertices.Get(), green.Get());
        // Wipes the green that DrawQuad has just drawn, so that the first target shows the result
        // of the second draw alone.
        mContext->ClearRenderTargetView(mTarget.Get(), clear);
        mContext->OMSetRenderTargets(2, targets, nullptr);
        // The vertex buffer, layout, viewport and colour are still bound from DrawQuad; the
        // targets and the pixel shader are what change.
        mContext->PSSetShader(c.shader);
        mContext->Draw(6, 0);
        EXPECT_EQ(Texel(ReadBack(mTexture.Get()), 20, 20), c.first) << c.name;
        EXPECT_EQ(Texel(ReadBack(secondTexture.Get()), 20, 20), c.second) << c.name;
    }
}

// A buffer made on another thread is queued; the next Present makes it, and it then draws.
TEST_F(QVGpuDrawTest, BufferMadeOnAnotherThreadDrawsAfterTheNextPresent)
{
    // The swap chain is here for its Present call, which runs the queued creations; the drawing
    // still goes to the fixture's target.
    QVGpuPtr<QVGpuFactory> factory;
    ASSERT_EQ(QVGpuCreateFactory(factory.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuSwapChainDesc desc;
    desc.BufferDesc.Width = kSize;
    desc.BufferDesc.Height = kSize;
    desc.BufferDesc.Format = QV_FORMAT_R8G8B8A8_UNORM;
    QVGpuPtr<QVGpuSwapChain> swapChain;
    ASSERT_EQ(factory->CreateSwapChain(mDevice.Get(), &desc, swapChain.ReleaseAndGetAddressOf()), QV_S_OK);

    QVGpuPtr<QVGpuBuffer> vertices;
    // Both start at the opposite of the expected value, so the checks can't pass unless the worker
    // has really run.
    QVResult result = QV_E_FAIL;
    bool glThreadThere = true;
    std::thread worker([&] {
        glThreadThere = QVGpuDevice::IsGLThread();
        result = MakeVertices(mDevice.Get(), Quad(-1.0f, 1.0f, 1.0f, -1.0f), vertices);
    });
    // The join also makes the worker's writes to result, vertices and glThreadThere visible to
    // this thread.
    worker.join();
    EXPECT_FALSE(glThreadThere);
    ASSERT_EQ(result, QV_S_OK);
    // Creation has already reported success, yet the GL buffer doesn't exist: the call has only
    // been queued.
    EXPECT_FALSE(vertices->IsRealised());
    EXPECT_EQ(swapChain->Present(0, 0), QV_S_OK);
    EXPECT_TRUE(vertices->IsRealised());
    const QVGpuPtr<QVGpuBuffer> colour = MakeColour(1.0f, 0.0f, 1.0f, 1.0f);
    DrawQuad(vertices.Get(), colour.Get());
    EXPECT_EQ(Texel(ReadBack(mTexture.Get()), 63, 63), (std::array<uint8_t, 4>{255, 0, 255, 255}));
}

// Many threads create and release buffers and textures while the GL thread drains the queues
// (run under ThreadSanitizer).
TEST_F(QVGpuDrawTest, CreationAndDeletionQueuesTakeManyThreads)
{
    std::atomic<bool> done{false};
    std::atomic<int> made{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
    {
        // The loop counter t is captured by value, since it changes while the threads run.
        // Everything else is shared by reference and outlives the workers.
        workers.emplace_back([&, t] {
            std::vector<QVGpuPtr<QVGpuBuffer>> kept;
            for (int i = 0; i < 200; ++i)
            {
                QVGpuPtr<QVGpuBuffer> buffer;
                if (MakeVertices(mDevice.Get(), Quad(-1.0f, 1.0f, 1.0f, -1.0f), buffer) == QV_S_OK)
                    ++made;
                // About a third of the buffers live until the thread ends and the rest are
                // released at the end of their iteration, so releases arrive both soon after
                // creation and in a batch at the end.
                if ((i + t) % 3 == 0)
                    kept.push_back(buffer);
                const uint32_t texel = 0xFFFFFFFFu;
                QVGpuTexture2DDesc desc;
                desc.Width = 1;
                desc.Height = 1;
                desc.Format = QV_FORMAT_R8G8B8A8_UNORM;
                desc.BindFlags = QV_BIND_SHADER_RESOURCE;
                const QVGpuSubresourceData data{&texel, 4, 0};
                QVGpuPtr<QVGpuTexture2D> texture;
                mDevice->CreateTexture2D(&desc, &data, texture.ReleaseAndGetAddressOf());
            }
        });
    }
    // Joining happens on a separate thread because this one has to keep draining the queues. The
    // flag is set after the last join, so once it reads true no worker can add anything more.
    std::thread waiter([&] {
        for (std::thread& worker : workers)
            worker.join();
        done = true;
    });
    while (!done)
        mDevice->ProcessQueues();
    waiter.join();
    // Work queued between the loop's last pass and the end of the workers is still waiting, and
    // this call takes it.
    mDevice->ProcessQueues();
    // 4 threads × 200 buffers, each of which must have been created successfully.
    EXPECT_EQ(made.load(), 800);
}

// Covers both kinds of leftover buffer, one created on the GL thread and one still in the queue,
// when their last reference goes after the device.
TEST_F(QVGpuDrawTest, ReleaseAfterTheDeviceIsGoneFreesOnlyMemory)
{
    QVGpuPtr<QVGpuBuffer> made;
    QVGpuPtr<QVGpuBuffer> queued;
    ASSERT_EQ(MakeVertices(mDevice.Get(), Quad(-1.0f, 1.0f, 1.0f, -1.0f), made), QV_S_OK);
    std::thread worker([&] { MakeVertices(mDevice.Get(), Quad(-1.0f, 1.0f, 1.0f, -1.0f), queued); });
    worker.join();
    // The fixture's own objects go first, then the context, then the device. TearDown resets the
    // last two again, which does nothing to pointers already empty.
    mLayout.Reset();
    mVertexShader.Reset();
    mPixelShader.Reset();
    mTarget.Reset();
    mTexture.Reset();
    mContext.Reset();
    mDevice.Reset();
    EXPECT_EQ(QVGpuDevice::GetCurrent(), nullptr);
    EXPECT_FALSE(QVGpuDevice::IsGLThread());
    EXPECT_FALSE(queued->IsRealised()) << "the queue was dropped with the device";
    // The last reference is dropped on a thread that never had the GL context, with no device left
    // to queue a deletion on.
    std::thread releaser([&] { made.Reset(); });
    releaser.join();
    queued.Reset();
}

// The GL context moves from the main thread to a worker and back, as it does for the render
// thread.
TEST_F(QVGpuDrawTest, ContextMovesToAWorkerAndBack)
{
    // A GL context can be current on one thread at a time, so this thread has to let go before the
    // worker can attach.
    mDevice->DetachThread();
    EXPECT_FALSE(QVGpuDevice::IsGLThread());
    std::vector<uint8_t> bytes;
    bool attached = false;
    std::thread worker([&] {
        attached = mDevice->AttachThread();
        if (!attached)
            return;
        const float colour[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        mContext->ClearRenderTargetView(mTarget.Get(), colour);
        // Read back inside the worker, while it holds the context; the bytes are checked after the
        // join.
        bytes = ReadBack(mTexture.Get());
        // Without this the main thread could not attach again below, and TearDown would run
        // without the context.
        mDevice->DetachThread();
    });
    worker.join();
    ASSERT_TRUE(attached);
    EXPECT_EQ(Texel(bytes, 5, 5), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    ASSERT_TRUE(mDevice->AttachThread());
    EXPECT_TRUE(QVGpuDevice::IsGLThread());
    // Reading once more from this thread shows that the worker's clear belongs to the texture and
    // not to the thread that made it.
    EXPECT_EQ(Texel(ReadBack(mTexture.Get()), 60, 60), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}


// A target cleared before anything used it gets its storage later, with that clear made first:
// it reads back as the clear, in every kind of target.
TEST_F(QVGpuDrawTest, TargetsClearedBeforeTheirFirstUseReadAsTheClear)
{
    struct Case
    {
        uint32_t format;
        float color[4];
        uint32_t texelBytes;
        std::vector<uint8_t> texel;
    };
    // Close to the largest float, about 3.4e38, so any clamping or loss of precision on the way
    // would change the bytes. The expected texel is the float's own memory, copied byte by byte.
    const float maximum = 3.0e38f;
    std::vector<uint8_t> maximumBytes(4);
    std::memcpy(maximumBytes.data(), &maximum, 4);
    // For the UNORM format the values scale by 255, so 0.4 gives 102 and 0.6 gives 153. The UINT
    // format takes them as whole numbers, so 7.0 is stored as 7.
    const Case cases[] = {
        {QV_FORMAT_R8G8B8A8_UNORM, {0.2f, 0.4f, 0.6f, 1.0f}, 4, {51, 102, 153, 255}},
        {QV_FORMAT_R32_FLOAT, {maximum, 0.0f, 0.0f, 0.0f}, 4, maximumBytes},
        {QV_FORMAT_R8G8B8A8_UINT, {7.0f, 8.0f, 9.0f, 10.0f}, 4, {7, 8, 9, 10}},
    };
    for (const Case& c : cases)
    {
        QVGpuPtr<QVGpuTexture2D> texture;
        QVGpuPtr<QVGpuRenderTargetView> view;
        MakeTarget(c.format, texture, view);
        EXPECT_FALSE(texture->IsRealised()) << c.format;
        // A different clear comes first, so the readback also shows that the later of two pending
        // clears wins.
        const float first[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        mContext->ClearRenderTargetView(view.Get(), first);
        mContext->ClearRenderTargetView(view.Get(), c.color);
        EXPECT_FALSE(texture->IsRealised()) << "a clear alone makes no storage";
        // This is the first real use, which makes the storage and applies the clear.
        const std::vector<uint8_t> bytes = ReadBack(texture.Get(), c.texelBytes);
        ASSERT_EQ(bytes.size(), static_cast<size_t>(kSize) * kSize * c.texelBytes);
        // The first and the last texel, 0 and 4095. The size check above must hold before these
        // offsets are used.
        for (const uint32_t at : {0u, kSize * kSize - 1})
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at * c.texelBytes, bytes.begin() + (at + 1) * c.texelBytes),
                      c.texel)
                << c.format;
    }
}

// A shader made from SPIR-V is translated when it is first used, once; a translation failure
// then leaves it without GL code (its draws are skipped) instead of failing its creation.
TEST_F(QVGpuDrawTest, SpirvShadersAreTranslatedAtTheirFirstUse)
{
    // Static, so the lambda below can count without capturing anything. Because it keeps its value
    // if the test runs again in the same process, it is set to zero before use.
    static std::atomic<int> sCalls{0};
    // The translator is shared by the whole process, so the installed one is kept here and put
    // back at the end for the tests that follow.
    const QVGpuShaderTranslator installed = QVGpuGetShaderTranslator();
    QVGpuSetShaderTranslator([](const uint32_t*, size_t, QVGpuShaderStage, bool, QVGpuShaderCode&, std::string& outError) {
        ++sCalls;
        outError = "refused by the test";
        return QV_E_FAIL;
    });
    sCalls = 0;
    // A module header and one vertex entry point "main".
    const uint32_t words[] = {0x07230203u, 0x00010000u, 0u, 2u, 0u, (5u << 16) | 15u, 0u, 1u, 0x6e69616du, 0u};
    QVGpuPtr<QVGpuVertexShader> shader;
    EXPECT_EQ(mDevice->CreateVertexShader(words, sizeof(words), nullptr, shader.ReleaseAndGetAddressOf()), QV_S_OK);
    ASSERT_TRUE(shader);
    EXPECT_EQ(sCalls.load(), 0) << "nothing is translated at creation";
    // The module's entry point is for the vertex stage, so making a pixel shader from it is
    // refused, and without calling the translator.
    QVGpuPtr<QVGpuPixelShader> pixel;
    EXPECT_EQ(mDevice->CreatePixelShader(words, sizeof(words), nullptr, pixel.ReleaseAndGetAddressOf()), QV_E_INVALIDARG)
        << "the stage is still checked at creation";
    EXPECT_TRUE(shader->GetCode().mGlsl.empty());
    // Asking for the GL shader is the first use and triggers the translation. The translator
    // refuses, so the handle is 0 and the GLSL stays empty.
    EXPECT_EQ(shader->GetGLShader(), 0u);
    EXPECT_TRUE(shader->GetCode().mGlsl.empty());
    EXPECT_EQ(sCalls.load(), 1) << "translated once";
    QVGpuSetShaderTranslator(installed);
}

// A box writes only its bytes of a vertex buffer: the first quad stays where it was made, the
// second moves to where the box puts it; an empty box or one reaching past the buffer changes
// nothing.
TEST_F(QVGpuDrawTest, UpdateSubresourceWithABoxWritesOnlyItsBytes)
{
    // The first quad fills the top left quarter and the second the bottom right. They share one
    // 96-byte buffer, 48 bytes each, with the second starting at vertex 6.
    std::vector<float> both = Quad(-1.0f, 1.0f, 0.0f, 0.0f);
    const std::vector<float> right = Quad(0.0f, 0.0f, 1.0f, -1.0f);
    both.insert(both.end(), right.begin(), right.end());
    QVGpuPtr<QVGpuBuffer> vertices;
    ASSERT_EQ(MakeVertices(mDevice.Get(), both, vertices), QV_S_OK);
    const uint32_t quadBytes = static_cast<uint32_t>(right.size() * sizeof(float));

    // The second quad moved to the top right corner.
    const std::vector<float> moved = Quad(0.0f, 1.0f, 1.0f, 0.0f);
    QVGpuBox box;
    // For a buffer, left and right are byte offsets with right excluded: 48 to 96 covers exactly
    // the second quad.
    box.left = quadBytes;
    box.right = 2 * quadBytes;
    mContext->UpdateSubresource(vertices.Get(), 0, &box, moved.data(), 0, 0);
    // Refused: empty, and past the end.
    const std::vector<float> wrong = Quad(-1.0f, -0.5f, 1.0f, -1.0f);
    QVGpuBox empty;
    empty.left = empty.right = quadBytes;
    mContext->UpdateSubresource(vertices.Get(), 0, &empty, wrong.data(), 0, 0);
    QVGpuBox outside;
    // From 52 to 100, four bytes past the end of the 96-byte buffer. The whole update is dropped,
    // not cut down to the part that fits.
    outside.left = quadBytes + 4;
    outside.right = 2 * quadBytes + 4;
    mContext->UpdateSubresource(vertices.Get(), 0, &outside, wrong.data(), 0, 0);

    const QVGpuPtr<QVGpuBuffer> colour = MakeColour(1.0f, 0.0f, 0.0f, 1.0f);
    mContext->OMSetRenderTargets(1, mTarget.GetAddress(), nullptr);
    DrawQuad(vertices.Get(), colour.Get());
    // DrawQuad drew vertices 0 to 5; this draws 6 to 11 with the same pipeline still bound.
    mContext->Draw(6, 6);
    const std::vector<uint8_t> bytes = ReadBack(mTexture.Get());
    const std::array<uint8_t, 4> red{255, 0, 0, 255};
    const std::array<uint8_t, 4> none{0, 0, 0, 0};
    EXPECT_EQ(Texel(bytes, 16, 16), red) << "the first quad, as made";
    EXPECT_EQ(Texel(bytes, 48, 16), red) << "the second quad, moved by the box";
    EXPECT_EQ(Texel(bytes, 48, 48), none) << "where the second quad was made";
    EXPECT_EQ(Texel(bytes, 16, 48), none) << "the refused boxes";
}
