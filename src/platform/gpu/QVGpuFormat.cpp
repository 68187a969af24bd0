/*
 * Holds the table that ties each texture or vertex format of the layer to its GL internal format,
 * client format and type, texel size and allowed uses. The lookup walks the table and hands out a
 * pointer into it, so a result stays valid for the whole run and must not be freed. The table is
 * constant, so lookups need no lock.
 */
#include "platform/gpu/QVGpuFormat.h"

#include "platform/gpu/QVGpuTypes.h"

namespace
{
// Columns follow the field order of QVGpuFormatInfo. The integer colour rows need the _INTEGER
// client formats, since GL refuses plain GL_RGBA or GL_RED for them. R8G8B8A8_UNORM as a vertex
// format is normalized, so a byte of 255 reaches the shader as 1.0.
constexpr QVGpuFormatInfo kFormats[] = {
    {QV_FORMAT_R32G32B32A32_FLOAT, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, true, false, false, false, 4, GL_FLOAT, false},
    // Three-float textures are sampled only; GL cannot render to them either.
    {QV_FORMAT_R32G32B32_FLOAT, GL_RGB32F, GL_RGB, GL_FLOAT, 12, false, false, false, false, 3, GL_FLOAT, false},
    {QV_FORMAT_R16G16B16A16_FLOAT, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, true, false, false, false, 0, 0, false},
    {QV_FORMAT_R16G16B16A16_UNORM, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8, true, false, false, false, 0, 0, false},
    {QV_FORMAT_R32G32_FLOAT, GL_RG32F, GL_RG, GL_FLOAT, 8, true, false, false, false, 2, GL_FLOAT, false},
    {QV_FORMAT_R8G8B8A8_UNORM, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, true, false, false, false, 4, GL_UNSIGNED_BYTE, true},
    {QV_FORMAT_R8G8B8A8_UINT, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, 4, true, false, false, true, 0, 0, false},
    {QV_FORMAT_R8G8B8A8_SNORM, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 4, false, false, false, false, 0, 0, false},
    {QV_FORMAT_R16G16_FLOAT, GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, true, false, false, false, 0, 0, false},
    {QV_FORMAT_D32_FLOAT, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, false, true, false, false, 0, 0, false},
    {QV_FORMAT_R32_FLOAT, GL_R32F, GL_RED, GL_FLOAT, 4, true, false, false, false, 1, GL_FLOAT, false},
    {QV_FORMAT_R32_UINT, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 4, true, false, false, true, 0, 0, false},
    {QV_FORMAT_D24_UNORM_S8_UINT, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, false, true, true, false, 0, 0, false},
    {QV_FORMAT_R16_FLOAT, GL_R16F, GL_RED, GL_HALF_FLOAT, 2, true, false, false, false, 0, 0, false},
    {QV_FORMAT_R16_UINT, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, 2, true, false, false, true, 0, 0, false},
    {QV_FORMAT_R8_UNORM, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, true, false, false, false, 0, 0, false},
};
} // namespace

const QVGpuFormatInfo* QVGpuFindFormat(uint32_t inFormat)
{
    for (const QVGpuFormatInfo& info : kFormats)
    {
        if (info.format == inFormat)
            return &info;
    }
    // Callers must be ready for null: QV_FORMAT_UNKNOWN and the like may have no row.
    return nullptr;
}
