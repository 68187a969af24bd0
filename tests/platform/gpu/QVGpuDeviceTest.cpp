/*
 * Runs the graphics device layer on the fixture's GL window, from device creation and adapter
 * listing through argument checks to clears, presenting and timer queries. Calls answer with a
 * result code and hand objects back through out pointers, which QVGpuPtr holds and releases. The
 * tests share the fixture's device and context, and since a GL context carries one device at a
 * time, a test that creates its own must release those first. QVGpuFaults is the shared
 * switchboard that makes chosen calls fail or fakes what the machine offers.
 */
#include "QVGpuTestFixture.h"

#include "platform/gpu/QVGpuSwapChain.h"

#include <string>

TEST_F(QVGpuTest, DeviceTakesTheFirstLevelOfTheList)
{
    EXPECT_EQ(mLevel, QV_FEATURE_LEVEL_11_0);
    EXPECT_EQ(mDevice->GetFeatureLevel(), QV_FEATURE_LEVEL_11_0);
    // Both references must go before the loop, or each creation would meet the existing device and
    // fail.
    mContext.Reset();
    mDevice.Reset();
    struct Case
    {
        std::vector<uint32_t> levels;
        uint32_t expected;
    };
    // The first entry of a list wins, even when it is below what the machine can do. An empty list
    // falls back to 11_0.
    const Case cases[] = {
        {{QV_FEATURE_LEVEL_10_1}, QV_FEATURE_LEVEL_10_1},
        {{QV_FEATURE_LEVEL_10_0}, QV_FEATURE_LEVEL_10_0},
        {{QV_FEATURE_LEVEL_11_0, QV_FEATURE_LEVEL_10_1, QV_FEATURE_LEVEL_10_0}, QV_FEATURE_LEVEL_11_0},
        {{}, QV_FEATURE_LEVEL_11_0},
    };
    for (const Case& c : cases)
    {
        uint32_t level = 0;
        // Declared inside the loop so that each device is released before the next one is created.
        QVGpuPtr<QVGpuDevice> device;
        EXPECT_EQ(QVGpuCreateDevice(nullptr, QV_DRIVER_TYPE_HARDWARE, 0, c.levels.data(),
                                    static_cast<uint32_t>(c.levels.size()), QV_SDK_VERSION,
                                    device.ReleaseAndGetAddressOf(), &level, nullptr),
                  QV_S_OK);
        EXPECT_EQ(level, c.expected);
    }
}

TEST_F(QVGpuTest, DriverTypeMustMatchTheAdapterAndOneDeviceExistsAtATime)
{
    QVGpuPtr<QVGpuAdapter> adapter;
    ASSERT_EQ(mDevice->GetAdapter(adapter.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuPtr<QVGpuDevice> device;
    // An explicit adapter goes with the unknown driver type, and a null adapter with the hardware
    // type. These two calls break that pairing. They report the bad argument although a device
    // already exists, so the pairing is checked first.
    EXPECT_EQ(QVGpuCreateDevice(adapter.Get(), QV_DRIVER_TYPE_HARDWARE, 0, nullptr, 0, QV_SDK_VERSION,
                                device.ReleaseAndGetAddressOf(), nullptr, nullptr),
              QV_E_INVALIDARG);
    EXPECT_EQ(QVGpuCreateDevice(nullptr, QV_DRIVER_TYPE_UNKNOWN, 0, nullptr, 0, QV_SDK_VERSION,
                                device.ReleaseAndGetAddressOf(), nullptr, nullptr),
              QV_E_INVALIDARG);
    EXPECT_EQ(QVGpuCreateDevice(adapter.Get(), QV_DRIVER_TYPE_UNKNOWN, 0, nullptr, 0, QV_SDK_VERSION,
                                device.ReleaseAndGetAddressOf(), nullptr, nullptr),
              QV_E_FAIL)
        << "the window's GL context already has its device";
    EXPECT_FALSE(device);
}

TEST_F(QVGpuTest, OneAdapterNamedByTheGLRenderer)
{
    QVGpuPtr<QVGpuFactory> factory;
    ASSERT_EQ(QVGpuCreateFactory(factory.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuPtr<QVGpuAdapter> adapter;
    ASSERT_EQ(factory->EnumAdapters(0, adapter.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuAdapterDesc desc;
    ASSERT_EQ(adapter->GetDesc(&desc), QV_S_OK);
    std::string name;
    // The description is zero-terminated 16-bit text. Narrowing it unit by unit keeps the name
    // intact as long as the renderer's name is plain ASCII.
    for (const char16_t* unit = desc.Description; *unit; ++unit)
        name += static_cast<char>(*unit);
    EXPECT_EQ(name, QVOSWindow::GetGLRenderer());
    EXPECT_FALSE(name.empty());
    QVGpuPtr<QVGpuAdapter> second;
    EXPECT_EQ(factory->EnumAdapters(1, second.ReleaseAndGetAddressOf()), QV_DXGI_ERROR_NOT_FOUND);

    QVGpuPtr<QVGpuOutput> output;
    ASSERT_EQ(adapter->EnumOutputs(0, output.ReleaseAndGetAddressOf()), QV_S_OK);
    uint32_t modes = 0;
    // A null mode array asks for the number of modes only.
    EXPECT_EQ(output->GetDisplayModeList(QV_FORMAT_R8G8B8A8_UNORM, 0, &modes, nullptr), QV_S_OK);
    QVGpuPtr<QVGpuOutput> none;
    EXPECT_EQ(adapter->EnumOutputs(5, none.ReleaseAndGetAddressOf()), QV_DXGI_ERROR_NOT_FOUND);
}

TEST_F(QVGpuTest, FakeAdaptersReachEveryEnumerationBranch)
{
    // The rows answer by index: the first has memory and three display modes, the second is a null
    // adapter, the third has no output, and the fourth reports success with a null output.
    QVGpuFaults::SetFakeAdapters({
        {"Fake A", 1024000, false, QV_S_OK, false, 3},
        {"", 0, true},
        {"Fake C", 0, false, QV_DXGI_ERROR_NOT_FOUND},
        {"Fake D", 0, false, QV_S_OK, true},
    });
    QVGpuPtr<QVGpuFactory> factory;
    ASSERT_EQ(QVGpuCreateFactory(factory.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuPtr<QVGpuAdapter> adapter;
    ASSERT_EQ(factory->EnumAdapters(0, adapter.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuAdapterDesc desc;
    adapter->GetDesc(&desc);
    EXPECT_EQ(desc.DedicatedVideoMemory, 1024000u);
    QVGpuPtr<QVGpuOutput> output;
    ASSERT_EQ(adapter->EnumOutputs(0, output.ReleaseAndGetAddressOf()), QV_S_OK);
    uint32_t modes = 0;
    output->GetDisplayModeList(QV_FORMAT_R8G8B8A8_UNORM, 0, &modes, nullptr);
    EXPECT_EQ(modes, 3u);

    EXPECT_EQ(factory->EnumAdapters(1, adapter.ReleaseAndGetAddressOf()), QV_S_OK);
    // Success with a null pointer is a different case from "not found": the list goes on after it,
    // so callers must check the pointer as well as the result.
    EXPECT_FALSE(adapter) << "a null adapter at its index";
    ASSERT_EQ(factory->EnumAdapters(2, adapter.ReleaseAndGetAddressOf()), QV_S_OK);
    EXPECT_EQ(adapter->EnumOutputs(0, output.ReleaseAndGetAddressOf()), QV_DXGI_ERROR_NOT_FOUND);
    ASSERT_EQ(factory->EnumAdapters(3, adapter.ReleaseAndGetAddressOf()), QV_S_OK);
    EXPECT_EQ(adapter->EnumOutputs(0, output.ReleaseAndGetAddressOf()), QV_S_OK);
    EXPECT_FALSE(output);
    // Index 4 is one past the four fakes and ends the enumeration.
    EXPECT_EQ(factory->EnumAdapters(4, adapter.ReleaseAndGetAddressOf()), QV_DXGI_ERROR_NOT_FOUND);
}

TEST_F(QVGpuTest, InjectedFailuresComeBackOnceEach)
{
    // The count is how many calls of this one operation fail with the given code. With 1, the
    // first creation fails and the second goes through.
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_CREATE_FACTORY, 1, QV_E_OUTOFMEMORY);
    QVGpuPtr<QVGpuFactory> factory;
    EXPECT_EQ(QVGpuCreateFactory(factory.ReleaseAndGetAddressOf()), QV_E_OUTOFMEMORY);
    EXPECT_EQ(QVGpuCreateFactory(factory.ReleaseAndGetAddressOf()), QV_S_OK);

    // With 2, two calls fail and the third reaches the real adapter.
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_GET_ADAPTER, 2, QV_E_NOINTERFACE);
    QVGpuPtr<QVGpuAdapter> adapter;
    EXPECT_EQ(mDevice->GetAdapter(adapter.ReleaseAndGetAddressOf()), QV_E_NOINTERFACE);
    EXPECT_EQ(mDevice->GetAdapter(adapter.ReleaseAndGetAddressOf()), QV_E_NOINTERFACE);
    EXPECT_EQ(mDevice->GetAdapter(adapter.ReleaseAndGetAddressOf()), QV_S_OK);
    // A code without a text of its own is spelled out in hexadecimal, so that it can still be
    // identified in a message.
    EXPECT_EQ(std::string(QVGetDXErrorText(static_cast<QVResult>(0x80001234u))), "Unknown error 0x80001234");
}

// Descriptors the layer refuses, whatever the thread.
TEST_F(QVGpuTest, BadDescriptorsAreInvalidArguments)
{
    struct BufferCase
    {
        uint32_t size;
        uint32_t bind;
        QVResult expected;
    };
    // Constant buffers need a multiple of 16 bytes, up to 65536. So 20 fails, 65552 (65536 + 16)
    // is a multiple but too large, and 32784 (2049 * 16) passes. A vertex buffer may have 20
    // bytes, but not 0.
    const BufferCase buffers[] = {
        {0, QV_BIND_VERTEX_BUFFER, QV_E_INVALIDARG},
        {20, QV_BIND_CONSTANT_BUFFER, QV_E_INVALIDARG},
        {65552, QV_BIND_CONSTANT_BUFFER, QV_E_INVALIDARG},
        {65536, QV_BIND_CONSTANT_BUFFER, QV_S_OK},
        {32784, QV_BIND_CONSTANT_BUFFER, QV_S_OK},
        {20, QV_BIND_VERTEX_BUFFER, QV_S_OK},
    };
    for (const BufferCase& c : buffers)
    {
        QVGpuBufferDesc desc;
        desc.ByteWidth = c.size;
        desc.BindFlags = c.bind;
        QVGpuPtr<QVGpuBuffer> buffer;
        EXPECT_EQ(mDevice->CreateBuffer(&desc, nullptr, buffer.ReleaseAndGetAddressOf()), c.expected) << c.size;
    }
    struct TextureCase
    {
        uint32_t width;
        uint32_t height;
        uint32_t format;
        uint32_t bind;
        QVResult expected;
    };
    // A side may be 16384 texels long but not 16385. The format must also suit the binding:
    // three-channel float can be sampled but not rendered to, and the depth-stencil format cannot
    // be bound as a shader resource.
    const TextureCase textures[] = {
        {0, 4, QV_FORMAT_R8G8B8A8_UNORM, QV_BIND_SHADER_RESOURCE, QV_E_INVALIDARG},
        {16385, 4, QV_FORMAT_R8G8B8A8_UNORM, QV_BIND_SHADER_RESOURCE, QV_E_INVALIDARG},
        {4, 4, 99, QV_BIND_SHADER_RESOURCE, QV_E_INVALIDARG},
        {4, 4, QV_FORMAT_R32G32B32_FLOAT, QV_BIND_RENDER_TARGET, QV_E_INVALIDARG},
        {4, 4, QV_FORMAT_R32G32B32_FLOAT, QV_BIND_SHADER_RESOURCE, QV_S_OK},
        {4, 4, QV_FORMAT_D24_UNORM_S8_UINT, QV_BIND_SHADER_RESOURCE, QV_E_INVALIDARG},
        {4, 4, QV_FORMAT_D32_FLOAT, QV_BIND_DEPTH_STENCIL, QV_S_OK},
        {16384, 1, QV_FORMAT_R8_UNORM, QV_BIND_SHADER_RESOURCE, QV_S_OK},
    };
    for (const TextureCase& c : textures)
    {
        // Fields not set here keep the descriptor's defaults, which the accepted rows rely on.
        QVGpuTexture2DDesc desc;
        desc.Width = c.width;
        desc.Height = c.height;
        desc.Format = c.format;
        desc.BindFlags = c.bind;
        QVGpuPtr<QVGpuTexture2D> texture;
        EXPECT_EQ(mDevice->CreateTexture2D(&desc, nullptr, texture.ReleaseAndGetAddressOf()), c.expected)
            << c.width << " x " << c.height << " format " << c.format;
    }
}

TEST_F(QVGpuTest, ViewsHoldTheirTextureAndRefuseWrongKinds)
{
    QVGpuTexture2DDesc desc;
    desc.Width = 8;
    desc.Height = 8;
    desc.Format = QV_FORMAT_D24_UNORM_S8_UINT;
    desc.BindFlags = QV_BIND_DEPTH_STENCIL;
    QVGpuPtr<QVGpuTexture2D> depth;
    ASSERT_EQ(mDevice->CreateTexture2D(&desc, nullptr, depth.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuPtr<QVGpuShaderResourceView> view;
    // The texture was created for depth-stencil use only, so a shader view is refused while the
    // depth view below succeeds.
    EXPECT_EQ(mDevice->CreateShaderResourceView(depth.Get(), nullptr, view.ReleaseAndGetAddressOf()), QV_E_INVALIDARG);
    QVGpuPtr<QVGpuDepthStencilView> depthView;
    ASSERT_EQ(mDevice->CreateDepthStencilView(depth.Get(), nullptr, depthView.ReleaseAndGetAddressOf()), QV_S_OK);
    EXPECT_EQ(depthView->GetDesc().ViewDimension, QV_DSV_DIMENSION_TEXTURE2D);

    // The descriptor is reused: the 8 x 8 size stays, while format, binding and sample count
    // change.
    desc.Format = QV_FORMAT_R16G16B16A16_FLOAT;
    desc.BindFlags = QV_BIND_RENDER_TARGET | QV_BIND_SHADER_RESOURCE;
    desc.SampleDesc.Count = 4;
    QVGpuPtr<QVGpuTexture2D> multisampled;
    ASSERT_EQ(mDevice->CreateTexture2D(&desc, nullptr, multisampled.ReleaseAndGetAddressOf()), QV_S_OK);
    ASSERT_EQ(mDevice->CreateShaderResourceView(multisampled.Get(), nullptr, view.ReleaseAndGetAddressOf()), QV_S_OK);
    // No view descriptor was passed, so the dimension comes from the texture, whose four samples
    // make it the multisampled kind.
    EXPECT_EQ(view->GetDesc().ViewDimension, QV_SRV_DIMENSION_TEXTURE2DMS);
    // The view keeps the texture alive after the creator lets go.
    QVGpuTexture2D* texture = multisampled.Get();
    multisampled.Reset();
    QVGpuResource* resource = nullptr;
    view->GetResource(&resource);
    EXPECT_EQ(resource, texture);
    // GetResource adds a reference that the caller must release. The 1 left over is the view's
    // own.
    EXPECT_EQ(resource->Release(), 1u);
}

TEST_F(QVGpuTest, ClearedTargetReadsBackByteForByte)
{
    QVGpuPtr<QVGpuTexture2D> texture;
    QVGpuPtr<QVGpuRenderTargetView> target;
    MakeTarget(QV_FORMAT_R8G8B8A8_UNORM, texture, target);
    // Each channel is scaled by 255 and rounded: 0.25 gives 63.75 and so 64, 0.5 gives 127.5 and
    // so 128, 0.75 gives 191.25 and so 191.
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // Clears ignore the scissor and the write mask of the bound states.
    QVGpuRasterizerDesc raster;
    raster.ScissorEnable = true;
    QVGpuPtr<QVGpuRasterizerState> scissored;
    mDevice->CreateRasterizerState(&raster, scissored.ReleaseAndGetAddressOf());
    mContext->RSSetState(scissored.Get());
    // The rectangle covers a single texel, so a clear that obeyed it would leave nearly all of the
    // sampled texels below without the colour.
    const QVGpuRect rect{0, 0, 1, 1};
    mContext->RSSetScissorRects(1, &rect);
    mContext->ClearRenderTargetView(target.Get(), colour);
    const std::vector<uint8_t> bytes = ReadBack(texture.Get());
    for (uint32_t y = 0; y < kSize; y += 9)
    {
        for (uint32_t x = 0; x < kSize; x += 7)
            EXPECT_EQ(Texel(bytes, x, y), (std::array<uint8_t, 4>{64, 128, 191, 255})) << x << ", " << y;
    }
}

TEST_F(QVGpuTest, FloatTargetsAndDoNotWaitReads)
{
    QVGpuPtr<QVGpuTexture2D> texture;
    QVGpuPtr<QVGpuRenderTargetView> target;
    MakeTarget(QV_FORMAT_R32G32B32A32_FLOAT, texture, target);
    // A negative value, one far above 1 and the largest finite float show that nothing is clamped.
    // They are later compared exactly.
    const float colour[4] = {-3.5f, 1e6f, 0.125f, 3.402823466e+38f};
    mContext->ClearRenderTargetView(target.Get(), colour);
    // The staging copy takes size and format from the target, as a whole-resource copy needs. It
    // gives up its bindings in exchange for CPU reads.
    QVGpuTexture2DDesc desc = texture->GetDesc();
    desc.Usage = QV_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = QV_CPU_ACCESS_READ;
    QVGpuPtr<QVGpuTexture2D> staging;
    ASSERT_EQ(mDevice->CreateTexture2D(&desc, nullptr, staging.ReleaseAndGetAddressOf()), QV_S_OK);
    mContext->CopyResource(staging.Get(), texture.Get());

    // The switch forces the "still drawing" answer, which would otherwise depend on how fast the
    // GPU is.
    QVGpuFaults::SetStillDrawing(true);
    QVGpuMappedSubresource mapped;
    EXPECT_EQ(mContext->Map(staging.Get(), 0, QV_MAP_READ, QV_MAP_FLAG_DO_NOT_WAIT, &mapped),
              QV_DXGI_ERROR_WAS_STILL_DRAWING);
    QVGpuFaults::SetStillDrawing(false);
    // Without the switch the copy either still runs or is done; both answers are allowed.
    QVResult result = mContext->Map(staging.Get(), 0, QV_MAP_READ, QV_MAP_FLAG_DO_NOT_WAIT, &mapped);
    // Without the flag, Map waits for the copy, so this second try settles the result.
    if (result == QV_DXGI_ERROR_WAS_STILL_DRAWING)
        result = mContext->Map(staging.Get(), 0, QV_MAP_READ, 0, &mapped);
    ASSERT_EQ(result, QV_S_OK);
    EXPECT_EQ(mapped.RowPitch, kSize * 16);
    float texel[4];
    // Reads the texel at x 3, y 5: five row pitches down and 48 bytes in, at 16 bytes per texel.
    // It is copied out first because the pointer is valid only until Unmap.
    std::memcpy(texel, static_cast<const uint8_t*>(mapped.pData) + 5 * mapped.RowPitch + 3 * 16, sizeof(texel));
    mContext->Unmap(staging.Get(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(texel[i], colour[i]);
}

TEST_F(QVGpuTest, SwapChainPresentsItsBackBufferAndCanBeRefused)
{
    QVGpuPtr<QVGpuFactory> factory;
    ASSERT_EQ(QVGpuCreateFactory(factory.ReleaseAndGetAddressOf()), QV_S_OK);
    QVGpuSwapChainDesc desc;
    desc.BufferDesc.Width = 2560;
    desc.BufferDesc.Height = 1440;
    desc.BufferDesc.Format = QV_FORMAT_R8G8B8A8_UNORM;
    desc.BufferUsage = QV_USAGE_SHADER_INPUT | QV_USAGE_RENDER_TARGET_OUTPUT;
    desc.OutputWindow = QVOSWindow::GetNativeHandle();
    // The limit refuses 2560 x 1440 and lets 1280 x 1024 through, like a driver that cannot go
    // beyond a certain size.
    QVGpuFaults::SetMaxSwapChainSize(1920, 1200);
    QVGpuPtr<QVGpuSwapChain> swapChain;
    EXPECT_EQ(factory->CreateSwapChain(mDevice.Get(), &desc, swapChain.ReleaseAndGetAddressOf()), QV_E_INVALIDARG);
    desc.BufferDesc.Width = 1280;
    desc.BufferDesc.Height = 1024;
    ASSERT_EQ(factory->CreateSwapChain(mDevice.Get(), &desc, swapChain.ReleaseAndGetAddressOf()), QV_S_OK);

    // The second pass has a multisampled back buffer, which must present just as well. Each pass
    // replaces the chain held in the same pointer.
    for (const uint32_t samples : {1u, 4u})
    {
        desc.BufferDesc.Width = kSize;
        desc.BufferDesc.Height = kSize;
        desc.SampleDesc.Count = samples;
        ASSERT_EQ(factory->CreateSwapChain(mDevice.Get(), &desc, swapChain.ReleaseAndGetAddressOf()), QV_S_OK);
        QVGpuPtr<QVGpuTexture2D> backBuffer;
        ASSERT_EQ(swapChain->GetBuffer(0, backBuffer.ReleaseAndGetAddressOf()), QV_S_OK);
        QVGpuPtr<QVGpuRenderTargetView> target;
        ASSERT_EQ(mDevice->CreateRenderTargetView(backBuffer.Get(), nullptr, target.ReleaseAndGetAddressOf()), QV_S_OK);
        const float colour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        mContext->ClearRenderTargetView(target.Get(), colour);
        EXPECT_EQ(swapChain->Present(0, 0), QV_S_OK);
        EXPECT_EQ(swapChain->Present(1, 0), QV_S_OK);
        // The count belongs to the chain, so it is 2 in both passes and not 4 in the second.
        EXPECT_EQ(swapChain->GetPresentCount(), 2u);
    }
    // The chain from the last pass is still held here, and the call that worked in the loop now
    // returns the injected failure.
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_GET_BUFFER, 1, QV_E_FAIL);
    QVGpuPtr<QVGpuTexture2D> backBuffer;
    EXPECT_EQ(swapChain->GetBuffer(0, backBuffer.ReleaseAndGetAddressOf()), QV_E_FAIL);
}

// Timestamps are polled without waiting and grow; the disjoint query answers {1e9, false}.
TEST_F(QVGpuTest, QueriesArePolledWithoutWaiting)
{
    QVGpuQueryDesc desc;
    desc.Query = QV_QUERY_TIMESTAMP_DISJOINT;
    QVGpuPtr<QVGpuQuery> disjoint;
    ASSERT_EQ(mDevice->CreateQuery(&desc, disjoint.ReleaseAndGetAddressOf()), QV_S_OK);
    desc.Query = QV_QUERY_TIMESTAMP;
    QVGpuPtr<QVGpuQuery> stamps[2];
    for (QVGpuPtr<QVGpuQuery>& stamp : stamps)
        ASSERT_EQ(mDevice->CreateQuery(&desc, stamp.ReleaseAndGetAddressOf()), QV_S_OK);
    desc.Query = 1;
    QVGpuPtr<QVGpuQuery> occlusion;
    // A query kind that the layer does not offer is refused at creation.
    EXPECT_EQ(mDevice->CreateQuery(&desc, occlusion.ReleaseAndGetAddressOf()), QV_E_INVALIDARG);

    QVGpuQueryDataTimestampDisjoint frequency;
    mContext->Begin(disjoint.Get());
    // A query that is still open answers "not ready" and not an error, so polling too early does
    // no harm.
    EXPECT_EQ(mContext->GetData(disjoint.Get(), &frequency, sizeof(frequency), QV_ASYNC_GETDATA_DONOTFLUSH), QV_S_FALSE);
    uint64_t times[2] = {0, 0};
    EXPECT_EQ(mContext->GetData(stamps[0].Get(), &times[0], sizeof(uint64_t), 0), QV_S_FALSE) << "not ended yet";
    // A timestamp has no Begin; End alone marks the moment. The clear that follows puts some GPU
    // work between the two stamps.
    mContext->End(stamps[0].Get());
    QVGpuPtr<QVGpuTexture2D> texture;
    QVGpuPtr<QVGpuRenderTargetView> target;
    MakeTarget(QV_FORMAT_R8G8B8A8_UNORM, texture, target);
    const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    mContext->ClearRenderTargetView(target.Get(), colour);
    mContext->End(stamps[1].Get());
    mContext->End(disjoint.Get());
    ASSERT_EQ(mContext->GetData(disjoint.Get(), &frequency, sizeof(frequency), 0), QV_S_OK);
    // At 1e9 ticks per second, the stamps count nanoseconds.
    EXPECT_EQ(frequency.Frequency, 1000000000u);
    EXPECT_FALSE(frequency.Disjoint);
    // The bytes are ignored. Fetching them pushes the queued work through, which the polls below,
    // told not to flush, would not do themselves.
    ReadBack(texture.Get());
    for (int i = 0; i < 2; ++i)
    {
        QVResult result = QV_S_FALSE;
        // The poll limit turns a query that never finishes into a failed test and not a hang.
        for (int poll = 0; poll < 100000 && result == QV_S_FALSE; ++poll)
            result = mContext->GetData(stamps[i].Get(), &times[i], sizeof(uint64_t), QV_ASYNC_GETDATA_DONOTFLUSH);
        ASSERT_EQ(result, QV_S_OK) << i;
    }
    // Equal stamps are allowed, since a coarse timer may not advance during one small clear.
    EXPECT_LE(times[0], times[1]);
    EXPECT_GT(times[0], 0u);
}
