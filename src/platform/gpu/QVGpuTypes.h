/*
 * Defines the vocabulary shared by the GPU layer: result codes, numeric constants and plain
 * descriptor structs. Descriptors store enumerators as uint32_t, so flags can be combined and raw
 * numbers passed without casts, but the compiler does not check that a field holds a value from
 * the right enumeration. Default member values describe a usable neutral state where one exists;
 * sizes and formats start at zero or unknown and are for the caller to fill in.
 */
#pragma once

#include <cstdint>

// Result codes, enumerations and descriptors of the GPU layer. They keep the shapes and numbers
// of the Direct3D 11 interface that the renderer was written against (format 28, filter 21 ...),
// so the renderer's code and its logged numbers stay as they are; only the fields the renderer
// sets exist.

// A COM-style result: negative is a failure.
using QVResult = int32_t;

constexpr QVResult QV_S_OK = 0;
// A success code that is not zero: QVSucceeded accepts it, while a comparison with QV_S_OK does
// not.
constexpr QVResult QV_S_FALSE = 1;
// The cast keeps the bit pattern and makes the top bit the sign: 0x80004005 becomes -2147467259,
// which is what QVFailed tests for.
constexpr QVResult QV_E_FAIL = static_cast<QVResult>(0x80004005u);
constexpr QVResult QV_E_INVALIDARG = static_cast<QVResult>(0x80070057u);
constexpr QVResult QV_E_OUTOFMEMORY = static_cast<QVResult>(0x8007000Eu);
constexpr QVResult QV_E_NOINTERFACE = static_cast<QVResult>(0x80004002u);
constexpr QVResult QV_E_FILE_NOT_FOUND = static_cast<QVResult>(0x80070002u);
constexpr QVResult QV_E_PATH_NOT_FOUND = static_cast<QVResult>(0x80070003u);
constexpr QVResult QV_E_ACCESS_DENIED = static_cast<QVResult>(0x80070005u);
constexpr QVResult QV_E_DISK_FULL = static_cast<QVResult>(0x80070070u);
constexpr QVResult QV_DXGI_ERROR_NOT_FOUND = static_cast<QVResult>(0x887A0002u);
constexpr QVResult QV_DXGI_ERROR_UNSUPPORTED = static_cast<QVResult>(0x887A0004u);
// Negative, so QVFailed reports it as a failure although in Direct3D it only means "try again
// later"; pollers must compare with it before the general test.
constexpr QVResult QV_DXGI_ERROR_WAS_STILL_DRAWING = static_cast<QVResult>(0x887A000Au);

constexpr bool QVSucceeded(QVResult inResult) { return inResult >= 0; }
constexpr bool QVFailed(QVResult inResult) { return inResult < 0; }

// The description of a result code for reports ("Unknown error 0x%08X" for codes not in the
// table). Any thread.
const char* QVGetDXErrorText(QVResult inResult);

// The numbers have gaps, so a lookup needs a search or a sparse table rather than an array indexed
// by position in this list.
enum QVGpuFormat : uint32_t
{
    QV_FORMAT_UNKNOWN = 0,
    QV_FORMAT_R32G32B32A32_FLOAT = 2,
    QV_FORMAT_R32G32B32_FLOAT = 6,
    QV_FORMAT_R16G16B16A16_FLOAT = 10,
    QV_FORMAT_R16G16B16A16_UNORM = 11,
    QV_FORMAT_R32G32_FLOAT = 16,
    QV_FORMAT_R8G8B8A8_UNORM = 28,
    QV_FORMAT_R8G8B8A8_UINT = 30,
    QV_FORMAT_R8G8B8A8_SNORM = 31,
    QV_FORMAT_R16G16_FLOAT = 34,
    QV_FORMAT_D32_FLOAT = 40,
    QV_FORMAT_R32_FLOAT = 41,
    QV_FORMAT_R32_UINT = 42,
    QV_FORMAT_D24_UNORM_S8_UINT = 45,
    QV_FORMAT_R16_FLOAT = 54,
    QV_FORMAT_R16_UINT = 57,
    QV_FORMAT_R8_UNORM = 61,
};

enum QVGpuUsage : uint32_t
{
    QV_USAGE_DEFAULT = 0,
    QV_USAGE_IMMUTABLE = 1,
    QV_USAGE_DYNAMIC = 2,
    QV_USAGE_STAGING = 3,
};

// Single bits to be combined: a target that is also sampled has 0x20 | 0x8 = 0x28. The result of
// the | is no longer a QVGpuBind, which is why BindFlags is a plain integer.
enum QVGpuBind : uint32_t
{
    QV_BIND_VERTEX_BUFFER = 0x1,
    QV_BIND_INDEX_BUFFER = 0x2,
    QV_BIND_CONSTANT_BUFFER = 0x4,
    QV_BIND_SHADER_RESOURCE = 0x8,
    QV_BIND_RENDER_TARGET = 0x20,
    QV_BIND_DEPTH_STENCIL = 0x40,
};

constexpr uint32_t QV_CPU_ACCESS_WRITE = 0x10000;
constexpr uint32_t QV_CPU_ACCESS_READ = 0x20000;
constexpr uint32_t QV_RESOURCE_MISC_GENERATE_MIPS = 0x1;

// Modes, not bits, although QV_MAP_READ_WRITE happens to equal READ | WRITE. Testing bit 0x1 for
// reading would also match QV_MAP_WRITE_NO_OVERWRITE (5), so compare whole values.
enum QVGpuMap : uint32_t
{
    QV_MAP_READ = 1,
    QV_MAP_WRITE = 2,
    QV_MAP_READ_WRITE = 3,
    QV_MAP_WRITE_DISCARD = 4,
    QV_MAP_WRITE_NO_OVERWRITE = 5,
};
// Belongs in the separate flags argument of a map call, not in the QVGpuMap value.
constexpr uint32_t QV_MAP_FLAG_DO_NOT_WAIT = 0x100000;

enum QVGpuPrimitiveTopology : uint32_t
{
    QV_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
    QV_PRIMITIVE_TOPOLOGY_POINTLIST = 1,
    QV_PRIMITIVE_TOPOLOGY_LINELIST = 2,
    QV_PRIMITIVE_TOPOLOGY_LINESTRIP = 3,
    QV_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
    QV_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5,
};

// These two are bits: 0x3 asks for both parts to be cleared.
constexpr uint32_t QV_CLEAR_DEPTH = 0x1;
constexpr uint32_t QV_CLEAR_STENCIL = 0x2;

// View dimensions: shader-resource and render-target views share the numbers, depth-stencil
// views have their own.
constexpr uint32_t QV_SRV_DIMENSION_TEXTURE2D = 4;
constexpr uint32_t QV_SRV_DIMENSION_TEXTURE2DMS = 6;
constexpr uint32_t QV_RTV_DIMENSION_TEXTURE2D = 4;
constexpr uint32_t QV_RTV_DIMENSION_TEXTURE2DMS = 6;
// One less than the shader-resource numbers. ViewDimension has to be read according to the kind of
// view, since 4 is a plain 2D texture for the other two kinds but not here.
constexpr uint32_t QV_DSV_DIMENSION_TEXTURE2D = 3;
constexpr uint32_t QV_DSV_DIMENSION_TEXTURE2DMS = 5;

// The major version is in the top hexadecimal digit and the minor in the next, so levels can be
// compared with < and >.
constexpr uint32_t QV_FEATURE_LEVEL_10_0 = 0xa000;
constexpr uint32_t QV_FEATURE_LEVEL_10_1 = 0xa100;
constexpr uint32_t QV_FEATURE_LEVEL_11_0 = 0xb000;

constexpr uint32_t QV_DRIVER_TYPE_UNKNOWN = 0;
constexpr uint32_t QV_DRIVER_TYPE_HARDWARE = 1;

constexpr uint32_t QV_SDK_VERSION = 7;
constexpr uint32_t QV_MWA_NO_ALT_ENTER = 4;
// Bits for a swap chain's BufferUsage; despite the shared prefix they are not QVGpuUsage values.
constexpr uint32_t QV_USAGE_SHADER_INPUT = 0x10;
constexpr uint32_t QV_USAGE_RENDER_TARGET_OUTPUT = 0x20;
constexpr uint32_t QV_SWAP_EFFECT_DISCARD = 0;
constexpr uint32_t QV_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2;
// A marker, not an offset: in AlignedByteOffset it places the element directly after the previous
// one of its slot. The field's default of 0 does not do that.
constexpr uint32_t QV_APPEND_ALIGNED_ELEMENT = 0xffffffffu;
// The most texels a texture side may have.
constexpr uint32_t QV_MAX_TEXTURE_SIDE = 16384;
// The largest constant buffer, in bytes.
constexpr uint32_t QV_MAX_CONSTANT_BUFFER_SIZE = 65536;

// The values are built from bits: 0x1 linear between mips, 0x4 linear magnification, 0x10 linear
// minification, 0x40 anisotropic. So 0x14 is linear within a level and point between levels, and
// 0x55 is 0x40 + 0x15.
enum QVGpuFilter : uint32_t
{
    QV_FILTER_MIN_MAG_MIP_POINT = 0,
    QV_FILTER_MIN_MAG_POINT_MIP_LINEAR = 0x1,
    QV_FILTER_MIN_MAG_LINEAR_MIP_POINT = 0x14,
    QV_FILTER_MIN_MAG_MIP_LINEAR = 0x15,
    QV_FILTER_ANISOTROPIC = 0x55,
};

enum QVGpuTextureAddress : uint32_t
{
    QV_TEXTURE_ADDRESS_WRAP = 1,
    QV_TEXTURE_ADDRESS_MIRROR = 2,
    QV_TEXTURE_ADDRESS_CLAMP = 3,
    QV_TEXTURE_ADDRESS_BORDER = 4,
};

// Less one, the value is a mask of less (1), equal (2) and greater (4): LESS_EQUAL is 4, and 4 - 1
// = 1 | 2. GL's comparison constants run in the same order from GL_NEVER.
enum QVGpuComparison : uint32_t
{
    QV_COMPARISON_NEVER = 1,
    QV_COMPARISON_LESS = 2,
    QV_COMPARISON_EQUAL = 3,
    QV_COMPARISON_LESS_EQUAL = 4,
    QV_COMPARISON_GREATER = 5,
    QV_COMPARISON_NOT_EQUAL = 6,
    QV_COMPARISON_GREATER_EQUAL = 7,
    QV_COMPARISON_ALWAYS = 8,
};

enum QVGpuFillMode : uint32_t
{
    QV_FILL_WIREFRAME = 2,
    QV_FILL_SOLID = 3,
};

enum QVGpuCullMode : uint32_t
{
    QV_CULL_NONE = 1,
    QV_CULL_FRONT = 2,
    QV_CULL_BACK = 3,
};

// 12 and 13 are unused, so a table indexed by factor must leave room for them. The SRC1 factors
// take the pixel shader's second colour output.
enum QVGpuBlend : uint32_t
{
    QV_BLEND_ZERO = 1,
    QV_BLEND_ONE = 2,
    QV_BLEND_SRC_COLOR = 3,
    QV_BLEND_INV_SRC_COLOR = 4,
    QV_BLEND_SRC_ALPHA = 5,
    QV_BLEND_INV_SRC_ALPHA = 6,
    QV_BLEND_DEST_ALPHA = 7,
    QV_BLEND_INV_DEST_ALPHA = 8,
    QV_BLEND_DEST_COLOR = 9,
    QV_BLEND_INV_DEST_COLOR = 10,
    QV_BLEND_SRC_ALPHA_SAT = 11,
    QV_BLEND_BLEND_FACTOR = 14,
    QV_BLEND_INV_BLEND_FACTOR = 15,
    QV_BLEND_SRC1_COLOR = 16,
    QV_BLEND_INV_SRC1_COLOR = 17,
    QV_BLEND_SRC1_ALPHA = 18,
    QV_BLEND_INV_SRC1_ALPHA = 19,
};

enum QVGpuBlendOp : uint32_t
{
    QV_BLEND_OP_ADD = 1,
    QV_BLEND_OP_SUBTRACT = 2,
    QV_BLEND_OP_REV_SUBTRACT = 3,
    // Minimum and maximum ignore the blend factors.
    QV_BLEND_OP_MIN = 4,
    QV_BLEND_OP_MAX = 5,
};

// The SAT forms stop at 0 and 255 while plain INCR and DECR wrap (255 becomes 0). GL names them
// the other way: GL_INCR clamps and GL_INCR_WRAP wraps.
enum QVGpuStencilOp : uint32_t
{
    QV_STENCIL_OP_KEEP = 1,
    QV_STENCIL_OP_ZERO = 2,
    QV_STENCIL_OP_REPLACE = 3,
    QV_STENCIL_OP_INCR_SAT = 4,
    QV_STENCIL_OP_DECR_SAT = 5,
    QV_STENCIL_OP_INVERT = 6,
    QV_STENCIL_OP_INCR = 7,
    QV_STENCIL_OP_DECR = 8,
};

constexpr uint32_t QV_DEPTH_WRITE_MASK_ZERO = 0;
constexpr uint32_t QV_DEPTH_WRITE_MASK_ALL = 1;
// One bit for each of the four channels.
constexpr uint8_t QV_COLOR_WRITE_ENABLE_ALL = 0xF;

struct QVGpuSampleDesc
{
    uint32_t Count = 1;
    uint32_t Quality = 0;
};

struct QVGpuBufferDesc
{
    uint32_t ByteWidth = 0;
    uint32_t Usage = QV_USAGE_DEFAULT;
    uint32_t BindFlags = 0;
    uint32_t CPUAccessFlags = 0;
    uint32_t MiscFlags = 0;
    uint32_t StructureByteStride = 0;
};

// Source pixels for one mip level. The texture constructor takes a SysMemPitch of 0 as tightly
// packed rows and a null pSysMem as a level without data.
struct QVGpuSubresourceData
{
    const void* pSysMem = nullptr;
    uint32_t SysMemPitch = 0;
    uint32_t SysMemSlicePitch = 0;
};

struct QVGpuTexture2DDesc
{
    uint32_t Width = 0;
    uint32_t Height = 0;
    // 0: the full chain down to 1 x 1.
    uint32_t MipLevels = 1;
    uint32_t ArraySize = 1;
    uint32_t Format = QV_FORMAT_UNKNOWN;
    QVGpuSampleDesc SampleDesc;
    uint32_t Usage = QV_USAGE_DEFAULT;
    uint32_t BindFlags = 0;
    uint32_t CPUAccessFlags = 0;
    uint32_t MiscFlags = 0;
};

// One description for the three view kinds (a null description takes the resource's format and
// the dimension of its sample count).
struct QVGpuViewDesc
{
    uint32_t Format = QV_FORMAT_UNKNOWN;
    // Takes the dimension constants of the view's own kind; 0 names neither 2D nor 2DMS.
    uint32_t ViewDimension = 0;
    uint32_t MostDetailedMip = 0;
    uint32_t MipLevels = 1;
    uint32_t MipSlice = 0;
    uint32_t Flags = 0;
};

struct QVGpuMappedSubresource
{
    void* pData = nullptr;
    uint32_t RowPitch = 0;
    uint32_t DepthPitch = 0;
};

struct QVGpuViewport
{
    float TopLeftX = 0.0f;
    float TopLeftY = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    float MinDepth = 0.0f;
    float MaxDepth = 1.0f;
};

// A region of a resource; for a buffer, bytes left to right (top, bottom, front and back 0, 1).
struct QVGpuBox
{
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t front = 0;
    uint32_t right = 0;
    // right, bottom and back are exclusive, so the defaults of 1 give a buffer region one row and
    // one slice: left 16 and right 32 select 16 bytes. With bottom or back at 0 the box would be
    // empty.
    uint32_t bottom = 1;
    uint32_t back = 1;
};

struct QVGpuRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct QVGpuInputElementDesc
{
    // Just the pointer is kept here, so the text must stay alive as long as the descriptor is in
    // use.
    const char* SemanticName = nullptr;
    uint32_t SemanticIndex = 0;
    uint32_t Format = QV_FORMAT_UNKNOWN;
    uint32_t InputSlot = 0;
    uint32_t AlignedByteOffset = 0;
    // 0 per vertex, 1 per instance.
    uint32_t InputSlotClass = 0;
    uint32_t InstanceDataStepRate = 0;
};

struct QVGpuSamplerDesc
{
    uint32_t Filter = QV_FILTER_MIN_MAG_MIP_LINEAR;
    uint32_t AddressU = QV_TEXTURE_ADDRESS_CLAMP;
    uint32_t AddressV = QV_TEXTURE_ADDRESS_CLAMP;
    uint32_t AddressW = QV_TEXTURE_ADDRESS_CLAMP;
    float MipLODBias = 0.0f;
    uint32_t MaxAnisotropy = 1;
    uint32_t ComparisonFunc = QV_COMPARISON_NEVER;
    float BorderColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The lowest and highest finite floats, so the level of detail is not clamped by default.
    float MinLOD = -3.402823466e+38f;
    float MaxLOD = 3.402823466e+38f;
};

struct QVGpuRasterizerDesc
{
    uint32_t FillMode = QV_FILL_SOLID;
    uint32_t CullMode = QV_CULL_BACK;
    // False makes clockwise triangles the front faces, the opposite of GL's initial state.
    bool FrontCounterClockwise = false;
    int32_t DepthBias = 0;
    float DepthBiasClamp = 0.0f;
    float SlopeScaledDepthBias = 0.0f;
    bool DepthClipEnable = true;
    bool ScissorEnable = false;
    bool MultisampleEnable = false;
    bool AntialiasedLineEnable = false;
};

// With these defaults the test passes and changes nothing, so turning on StencilEnable alone has
// no visible effect.
struct QVGpuDepthStencilOpDesc
{
    uint32_t StencilFailOp = QV_STENCIL_OP_KEEP;
    uint32_t StencilDepthFailOp = QV_STENCIL_OP_KEEP;
    uint32_t StencilPassOp = QV_STENCIL_OP_KEEP;
    uint32_t StencilFunc = QV_COMPARISON_ALWAYS;
};

struct QVGpuDepthStencilDesc
{
    bool DepthEnable = true;
    uint32_t DepthWriteMask = QV_DEPTH_WRITE_MASK_ALL;
    uint32_t DepthFunc = QV_COMPARISON_LESS;
    bool StencilEnable = false;
    uint8_t StencilReadMask = 0xFF;
    uint8_t StencilWriteMask = 0xFF;
    QVGpuDepthStencilOpDesc FrontFace;
    QVGpuDepthStencilOpDesc BackFace;
};

// The defaults compute source x 1 + destination x 0, so enabling the blend without choosing
// factors still overwrites the target.
struct QVGpuRenderTargetBlendDesc
{
    bool BlendEnable = false;
    uint32_t SrcBlend = QV_BLEND_ONE;
    uint32_t DestBlend = QV_BLEND_ZERO;
    uint32_t BlendOp = QV_BLEND_OP_ADD;
    uint32_t SrcBlendAlpha = QV_BLEND_ONE;
    uint32_t DestBlendAlpha = QV_BLEND_ZERO;
    uint32_t BlendOpAlpha = QV_BLEND_OP_ADD;
    uint8_t RenderTargetWriteMask = QV_COLOR_WRITE_ENABLE_ALL;
};

struct QVGpuBlendDesc
{
    bool AlphaToCoverageEnable = false;
    // When false, Direct3D applies RenderTarget[0] to all targets and ignores the other seven.
    bool IndependentBlendEnable = false;
    QVGpuRenderTargetBlendDesc RenderTarget[8];
};

// A fraction, so that rates such as 60000/1001 (about 59.94) stay exact.
struct QVGpuRational
{
    uint32_t Numerator = 0;
    uint32_t Denominator = 0;
};

struct QVGpuModeDesc
{
    uint32_t Width = 0;
    uint32_t Height = 0;
    QVGpuRational RefreshRate;
    uint32_t Format = QV_FORMAT_UNKNOWN;
    uint32_t ScanlineOrdering = 0;
    uint32_t Scaling = 0;
};

struct QVGpuSwapChainDesc
{
    QVGpuModeDesc BufferDesc;
    QVGpuSampleDesc SampleDesc;
    uint32_t BufferUsage = 0;
    uint32_t BufferCount = 1;
    // The window (platform/window's native handle).
    void* OutputWindow = nullptr;
    bool Windowed = true;
    uint32_t SwapEffect = QV_SWAP_EFFECT_DISCARD;
    uint32_t Flags = 0;
};

struct QVGpuAdapterDesc
{
    // UTF-16, zero-terminated.
    char16_t Description[128] = {};
    uint32_t VendorId = 0;
    uint32_t DeviceId = 0;
    // 64-bit because video memory can exceed the 4 GiB that uint32_t can count.
    uint64_t DedicatedVideoMemory = 0;
    uint64_t DedicatedSystemMemory = 0;
    uint64_t SharedSystemMemory = 0;
};
