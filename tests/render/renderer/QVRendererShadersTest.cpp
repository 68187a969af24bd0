#include "render/QVRenderTestFixture.h"

#include "render/textures/QVTextureFormats.h"
#include "render/shaders/QVShaderCompiler.h"

#include <algorithm>

// A device, and the process's shader compiler over the test folder's Shaders folder, which
// holds the engine's own effect files.
class QVRendererShadersTest : public QVRendererDeviceTest
{
protected:
    void SetUp() override
    {
        QVRendererDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CopyEngineShaders();
        StartShaderCompiler();
    }

    bool Reported(const std::string& inText) const
    {
        const std::vector<std::string> texts = mReports.GetTexts();
        return std::find(texts.begin(), texts.end(), inText) != texts.end();
    }
};

namespace
{
// The engine's 56-byte vertex.
struct Vertex
{
    float mPosition[3];
    float mNormal[3];
    float mTexCoord0[4];
    float mTexCoord1[4];
};
static_assert(sizeof(Vertex) == 56);
} // namespace

// The full-screen copy, compiled by the engine's compiler from its effect file, draws a 4 x 4
// texture into a render target of the same size texel for texel (row 0 at the top, as the
// texture's row 0).
TEST_F(QVRendererShadersTest, CopyEffectDrawsTexturedQuadTexelForTexel)
{
    QVGpuPtr<QVGpuVertexShader> vertexShader;
    QVGpuPtr<QVGpuInputLayout> layout;
    QVGpuPtr<QVGpuPixelShader> pixelShader;
    mpRenderer->CreateVertexShader(vertexShader, "TolvarCopy.fx", "VS_COPY", {}, "Copy", &layout);
    mpRenderer->CreatePixelShader(pixelShader, "TolvarCopy.fx", "PS", {}, "Copy");
    ASSERT_TRUE(vertexShader) << testing::PrintToString(mLog.GetTexts());
    ASSERT_TRUE(layout);
    ASSERT_TRUE(pixelShader);

    constexpr int32_t kTexels = 4;
    QVTexelGrid<uint32_t> grid;
    for (uint32_t i = 0; i < kTexels * kTexels; ++i)
        grid.mTexels.Add(0xff000000u | (i * 16u) << 16 | (255u - i * 16u) << 8 | (i * 7u + 3u));
    grid.mWidth = grid.mHeight = kTexels;
    QVSmartReference<QVTexture> source(new QVTexture());
    source->SetSize(QVVector(kTexels, kTexels, 0.0f));
    mpRenderer->CreateTextureFromData(source.Get(), TEXTURE_FORMAT_UNORM4, 1, grid, "Copy Source");
    QVSmartReference<QVTexture> target(new QVTexture());
    target->SetSize(QVVector(kTexels, kTexels, 0.0f));
    mpRenderer->CreateRenderTarget(target.Get(), TEXTURE_FORMAT_UNORM4, 1, "Copy Target");
    ASSERT_NE(source->GetShaderResourceView(), nullptr);
    ASSERT_NE(target->GetRenderTargetView(), nullptr);

    // A strip over the whole target: clip-space positions, texture coordinates (0, 0) top left.
    const Vertex vertices[4] = {
        {{-1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {}},
        {{1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {}},
        {{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {}},
        {{1.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, {}},
    };
    QVGpuBufferDesc desc;
    desc.ByteWidth = sizeof(vertices);
    desc.BindFlags = QV_BIND_VERTEX_BUFFER;
    QVGpuSubresourceData data;
    data.pSysMem = vertices;
    QVGpuPtr<QVGpuBuffer> buffer;
    ASSERT_EQ(mpRenderer->CreateBuffer(desc, &data, buffer, "Copy Quad"), QV_S_OK);

    QVGpuContext* context = mpRenderer->GetContext();
    QVGpuRenderTargetView* targetView = target->GetRenderTargetView();
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context->ClearRenderTargetView(targetView, black);
    context->OMSetRenderTargets(1, &targetView, nullptr);
    QVGpuViewport viewport;
    viewport.Width = viewport.Height = kTexels;
    context->RSSetViewports(1, &viewport);
    context->IASetInputLayout(layout.Get());
    QVGpuBuffer* buffers[1] = {buffer.Get()};
    const uint32_t stride = sizeof(Vertex);
    const uint32_t offset = 0;
    context->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
    context->IASetPrimitiveTopology(QV_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    context->VSSetShader(vertexShader.Get());
    context->PSSetShader(pixelShader.Get());
    QVGpuShaderResourceView* view = source->GetShaderResourceView();
    context->PSSetShaderResources(0, 1, &view);
    QVGpuSamplerState* samplers[3] = {mpRenderer->GetSampler(0), mpRenderer->GetSampler(1), mpRenderer->GetSampler(2)};
    context->PSSetSamplers(0, 3, samplers);
    context->Draw(4, 0);

    const std::vector<uint8_t> bytes = ReadBack(*mpRenderer, TextureOf(targetView));
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kTexels * kTexels * 4));
    for (int32_t i = 0; i < kTexels * kTexels; ++i)
    {
        uint32_t texel = 0;
        std::memcpy(&texel, &bytes[static_cast<size_t>(i) * 4], 4);
        EXPECT_EQ(texel, grid.mTexels[i]) << "texel " << i % kTexels << ", " << i / kTexels;
    }
    EXPECT_TRUE(mReports.GetTexts().empty());
}

// Failures name the shader and leave the out references null; the caller goes on.
TEST_F(QVRendererShadersTest, FailuresAreReportedWithTheirTexts)
{
    // A shader that reads an input the engine's vertex lacks: the shader is made, the layout not.
    mFolder.WriteFile("Shaders/Colour.fx", "float4 VS(float3 p : POSITION, float4 c : COLOR) : SV_Position\n"
                                           "{ return float4(p, 1) * c; }\n");
    QVGpuPtr<QVGpuVertexShader> vertexShader;
    QVGpuPtr<QVGpuInputLayout> layout;
    mpRenderer->CreateVertexShader(vertexShader, "Colour.fx", "VS", {}, "Colour", &layout);
    EXPECT_TRUE(vertexShader);
    EXPECT_FALSE(layout);
    EXPECT_TRUE(Reported("Input Layout (Colour) creation failure: " + std::string(QVGetDXErrorText(QV_E_INVALIDARG))))
        << testing::PrintToString(mReports.GetTexts());
    EXPECT_TRUE(Reported("CreateVertexShader Input Layout failure (Colour: " +
                         std::string(QVGetDXErrorText(QV_E_INVALIDARG))));

    // A shader whose inputs are a subset of the vertex (no NORMAL) gets the layout.
    mFolder.WriteFile("Shaders/Subset.fx", "float4 VS(float3 p : POSITION, float4 t : TEXCOORD1) : SV_Position\n"
                                           "{ return float4(p, 1) + t; }\n");
    mpRenderer->CreateVertexShader(vertexShader, "Subset.fx", "VS", {}, "Subset", &layout);
    EXPECT_TRUE(vertexShader);
    EXPECT_TRUE(layout);

    // No program (an entry point the file lacks): the compiler's report says why, once per
    // stage; the renderer leaves the shaders out without reports of its own. The file's other shaders
    // are still made.
    QVGpuPtr<QVGpuPixelShader> pixelShader;
    const size_t reportsBefore = mReports.GetCount();
    mpRenderer->CreateVertexShader(vertexShader, "TolvarCopy.fx", "NO_SUCH_ENTRY", {}, "Missing", &layout);
    mpRenderer->CreatePixelShader(pixelShader, "TolvarCopy.fx", "NO_SUCH_ENTRY", {}, "Missing");
    EXPECT_FALSE(vertexShader);
    EXPECT_FALSE(pixelShader);
    EXPECT_EQ(mReports.GetCount(), reportsBefore + 2) << testing::PrintToString(mReports.GetTexts());
    EXPECT_FALSE(Reported("Trying to create Vertex Shader with no shader data"));
    QVArray<QVShaderDefine> defines;
    defines.Add(QVShaderDefine{QVEnum("QV_SHADER_UNLIT"), QVEnum("1")});
    mpRenderer->CreatePixelShader(pixelShader, "TolvarCopy.fx", "PS", defines, "Copy");
    EXPECT_TRUE(pixelShader);
    // With no compiler at all, nothing else explains it: the renderer reports.
    QVShaderCompiler::SetInstance(nullptr);
    mpRenderer->CreatePixelShader(pixelShader, "TolvarCopy.fx", "PS", {}, "Copy");
    QVShaderCompiler::SetInstance(mpCompiler.get());
    EXPECT_FALSE(pixelShader);
    EXPECT_TRUE(Reported("Trying to create Pixel Shader with no shader data"));
}

// The engine's vertex: four elements in slot 0, per vertex, each after the previous one.
TEST_F(QVRendererShadersTest, VertexLayoutIsTheEngineVertex)
{
    uint32_t count = 0;
    const QVGpuInputElementDesc* elements = QVRenderer::GetVertexLayout(count);
    ASSERT_EQ(count, 4u);
    const std::pair<const char*, uint32_t> semantics[4] = {{"POSITION", 0}, {"NORMAL", 0}, {"TEXCOORD", 0}, {"TEXCOORD", 1}};
    const uint32_t formats[4] = {QV_FORMAT_R32G32B32_FLOAT, QV_FORMAT_R32G32B32_FLOAT, QV_FORMAT_R32G32B32A32_FLOAT,
                                 QV_FORMAT_R32G32B32A32_FLOAT};
    for (uint32_t i = 0; i < count; ++i)
    {
        EXPECT_STREQ(elements[i].SemanticName, semantics[i].first);
        EXPECT_EQ(elements[i].SemanticIndex, semantics[i].second);
        EXPECT_EQ(elements[i].Format, formats[i]);
        EXPECT_EQ(elements[i].InputSlot, 0u);
        EXPECT_EQ(elements[i].AlignedByteOffset, QV_APPEND_ALIGNED_ELEMENT);
        EXPECT_EQ(elements[i].InputSlotClass, 0u);
    }
}

// Below feature level 11_0 shaders are asked for with the models "vs" and "ps".
TEST_F(QVRendererShadersTest, FeatureLevel10_1AsksForShortModels)
{
    mpRenderer.reset();
    SetOption("ForceDXFeatureLevel", "'10_1'");
    mpRenderer = std::make_unique<QVRenderer>(mRender.get());
    mpRenderer->CreateDevice();
    ASSERT_TRUE(mpRenderer->HasDevice());
    ASSERT_LT(mpRenderer->GetFeatureLevel(), QV_FEATURE_LEVEL_11_0);
    QVGpuPtr<QVGpuVertexShader> vertexShader;
    QVGpuPtr<QVGpuPixelShader> pixelShader;
    mpRenderer->CreateVertexShader(vertexShader, "TolvarCopy.fx", "VS_COPY", {}, "Copy");
    mpRenderer->CreatePixelShader(pixelShader, "TolvarCopy.fx", "PS", {}, "Copy");
    EXPECT_TRUE(vertexShader);
    EXPECT_TRUE(pixelShader);
    EXPECT_TRUE(mReports.GetTexts().empty()) << testing::PrintToString(mReports.GetTexts());
    const std::vector<std::string> texts = mLog.GetTexts();
    const auto logged = [&](const std::string& inText)
    { return std::find(texts.begin(), texts.end(), inText) != texts.end(); };
    EXPECT_TRUE(logged("Shader Compilation Successful: Shaders\\TolvarCopy.fx : TolvarCopy-vs-VS_COPY.qvs"))
        << testing::PrintToString(texts);
    EXPECT_TRUE(logged("Shader Compilation Successful: Shaders\\TolvarCopy.fx : TolvarCopy-ps-PS.qvs"));
}
