/*
 * Opens a small window with a GL context, creates the device and context on it, and gives derived
 * fixtures helpers to make targets and shaders and to read texels back. The order matters: the
 * window comes before the device in SetUp and goes after it in TearDown. Where no suitable window
 * can be made, tests are skipped instead of failing.
 */
#pragma once

#include "common/QVGpuReadBack.h"
#include "platform/gpu/QVGpuContext.h"
#include "platform/gpu/QVGpuDevice.h"
#include "platform/gpu/QVGpuFactory.h"
#include "platform/gpu/QVGpuFaults.h"
#include "platform/window/QVOSWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

// One 64 x 64 window with its device, made on the test's thread (headless: SDL's offscreen
// driver gives EGL on llvmpipe).
class QVGpuTest : public testing::Test
{
protected:
    // Shared by the window, the targets and Texel's default row width, so a texel index is right
    // as long as they agree.
    static constexpr uint32_t kSize = 64;

    void SetUp() override
    {
        // Fault settings outlast a single test, so they are reset at both ends: one left behind
        // can't disturb this setup or the next test.
        QVGpuFaults::Reset();
        if (!QVOSWindow::Create("GPU test", false, false, 0, 0, kSize, kSize) || !QVOSWindow::GetGLContext())
            GTEST_SKIP() << "no OpenGL 4.5 window: " << QVOSWindow::GetLastError() << QVOSWindow::GetGLError();
        const uint32_t levels[] = {QV_FEATURE_LEVEL_11_0};
        ASSERT_EQ(QVGpuCreateDevice(nullptr, QV_DRIVER_TYPE_HARDWARE, 0, levels, 1, QV_SDK_VERSION,
                                    mDevice.ReleaseAndGetAddressOf(), &mLevel, mContext.ReleaseAndGetAddressOf()),
                  QV_S_OK);
    }

    // Also runs after a skipped or failed SetUp, when the pointers may still be empty.
    void TearDown() override
    {
        mContext.Reset();
        mDevice.Reset();
        QVOSWindow::Destroy();
        QVGpuFaults::Reset();
    }

    // A render target of the fixture's size with its view.
    void MakeTarget(uint32_t inFormat, QVGpuPtr<QVGpuTexture2D>& outTexture, QVGpuPtr<QVGpuRenderTargetView>& outView)
    {
        QVGpuTexture2DDesc desc;
        desc.Width = kSize;
        desc.Height = kSize;
        desc.Format = inFormat;
        desc.BindFlags = QV_BIND_RENDER_TARGET | QV_BIND_SHADER_RESOURCE;
        // No initial data is given, so the texture may not have GL storage until something uses
        // it. A failed ASSERT leaves this helper but not its caller.
        ASSERT_EQ(mDevice->CreateTexture2D(&desc, nullptr, outTexture.ReleaseAndGetAddressOf()), QV_S_OK);
        ASSERT_EQ(mDevice->CreateRenderTargetView(outTexture.Get(), nullptr, outView.ReleaseAndGetAddressOf()), QV_S_OK);
    }

    // The texels of a texture read back through a staging copy, row 0 first.
    std::vector<uint8_t> ReadBack(QVGpuTexture2D* inTexture, uint32_t inTexelBytes = 4)
    {
        return QVReadBackTexels(*mDevice.Get(), *mContext.Get(), inTexture, inTexelBytes);
    }

    static std::array<uint8_t, 4> Texel(const std::vector<uint8_t>& inBytes, uint32_t inX, uint32_t inY,
                                        uint32_t inWidth = kSize)
    {
        // For four-byte texels only, with coordinates inside the image. At width 64, texel (10,
        // 32) starts at (32 × 64 + 10) × 4 = 8232.
        const size_t at = (static_cast<size_t>(inY) * inWidth + inX) * 4;
        return {inBytes[at], inBytes[at + 1], inBytes[at + 2], inBytes[at + 3]};
    }

    // A vertex shader passing POSITION0 (float2) through and a pixel shader writing a colour
    // from constant buffer 0 plus the texture of slot 0 sampled at the centre.
    void MakeShaders(QVGpuPtr<QVGpuVertexShader>& outVertex, QVGpuPtr<QVGpuPixelShader>& outPixel)
    {
        QVGpuShaderCode vertex;
        vertex.mStage = QVGpuShaderStage::QV_VERTEX;
        vertex.mGlsl = "#version 450 core\n"
                       "layout(location = 0) in vec2 inPosition;\n"
                       "void main() { gl_Position = vec4(inPosition, 0.25, 1.0); }\n";
        // Names the input at location 0, which lets layout creation check that POSITION0 is
        // supplied.
        vertex.mInputSemantics = {"POSITION0"};
        QVGpuShaderCode pixel;
        pixel.mStage = QVGpuShaderStage::QV_PIXEL;
        // The output is a sum, so one shader serves both kinds of test: whichever of the colour
        // and the texture is left unbound adds zero.
        pixel.mGlsl = "#version 450 core\n"
                      "layout(std140, binding = 14) uniform Colour_cb { vec4 Colour[1]; };\n"
                      "layout(binding = 0) uniform sampler2D Texture0;\n"
                      "layout(location = 0) out vec4 outColour;\n"
                      "void main() { outColour = Colour[0] + texture(Texture0, vec2(0.5)); }\n";
        pixel.mTextureUnits = {QVGpuShaderCode::TextureUnit{0, 0, 0, false, false}};
        // 16 bytes is one vec4, the whole of the block declared in the GLSL above.
        pixel.mConstantBuffers = {QVGpuShaderCode::ConstantBuffer{0, 16}};
        ASSERT_EQ(mDevice->CreateVertexShaderFromCode(vertex, outVertex.ReleaseAndGetAddressOf()), QV_S_OK);
        ASSERT_EQ(mDevice->CreatePixelShaderFromCode(pixel, outPixel.ReleaseAndGetAddressOf()), QV_S_OK);
    }

    QVGpuPtr<QVGpuDevice> mDevice;
    QVGpuPtr<QVGpuContext> mContext;
    uint32_t mLevel = 0;
};
