/*
 * Takes a texture from its description to GL storage in two stages. Construction settles the mip
 * count and copies the caller's pixels; CreateGLObject later allocates the storage, uploads those
 * copies, drops them and then applies whatever clear was recorded in between. Staging textures
 * branch off early: they get a pack buffer, and zero as their GL name. The clear methods and
 * CreateGLObject share mClear, which is reset once applied, so a recorded clear reaches the
 * storage once.
 */
#include "platform/gpu/QVGpuTexture2D.h"

#include "platform/gpu/QVGpuCore.h"
#include "platform/gpu/QVGpuFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
uint32_t FullMipCount(uint32_t inWidth, uint32_t inHeight)
{
    // Halving rounds down: 1024 x 512 gives 11 levels, and 5 x 3 gives 3 (sides 5, 2, 1). The loop
    // needs no special case for a side of 0 or 1, which yields one level.
    uint32_t count = 1;
    for (uint32_t side = std::max(inWidth, inHeight); side > 1; side /= 2)
        ++count;
    return count;
}
} // namespace

QVGpuTexture2D::QVGpuTexture2D(const QVGpuTexture2DDesc& inDesc, const QVGpuSubresourceData* inData,
                               const char* inDebugName)
    : QVGpuResource(QVGpuResourceKind::QV_TEXTURE2D, inDebugName), mDesc(inDesc)
{
    mMipCount = inDesc.MipLevels == 0 ? FullMipCount(inDesc.Width, inDesc.Height) : inDesc.MipLevels;
    // The stored description gets the resolved count, so GetDesc reports 11, not 0, for a full
    // chain from 1024.
    mDesc.MipLevels = mMipCount;
    const QVGpuFormatInfo* info = QVGpuFindFormat(inDesc.Format);
    if (!inData || !info || inDesc.SampleDesc.Count > 1)
        return;
    // The caller's rows are copied tightly packed; the caller's pitch may include padding.
    mLevels.resize(mMipCount);
    for (uint32_t level = 0; level < mMipCount; ++level)
    {
        // inData must hold a record for each of the mMipCount levels, including those worked out
        // from MipLevels 0. A null pSysMem leaves its level empty, and CreateGLObject then skips
        // the upload.
        const QVGpuSubresourceData& data = inData[level];
        if (!data.pSysMem)
            continue;
        const uint32_t width = std::max(1u, inDesc.Width >> level);
        const uint32_t height = std::max(1u, inDesc.Height >> level);
        const uint32_t rowBytes = width * info->bytesPerTexel;
        // With 3 texels of 4 bytes, rowBytes is 12; a SysMemPitch of 16 moves the source 16 bytes
        // per row while the copy moves 12.
        const uint32_t pitch = data.SysMemPitch != 0 ? data.SysMemPitch : rowBytes;
        Level& copy = mLevels[level];
        copy.rowPitch = rowBytes;
        copy.bytes.resize(static_cast<size_t>(rowBytes) * height);
        for (uint32_t row = 0; row < height; ++row)
            std::memcpy(copy.bytes.data() + static_cast<size_t>(row) * rowBytes,
                        static_cast<const uint8_t*>(data.pSysMem) + static_cast<size_t>(row) * pitch, rowBytes);
    }
}

QVGpuTexture2D::~QVGpuTexture2D()
{
    // The fence is a GLsync pointer rather than an integer name, hence its own argument.
    QVGpuCore::DeleteName(QVGpuCore::NameKind::QV_SYNC, 0, mFence);
    QVGpuCore::DeleteName(QVGpuCore::NameKind::QV_BUFFER, mPackBuffer);
    QVGpuCore::DeleteName(QVGpuCore::NameKind::QV_TEXTURE, mGLName);
}

void QVGpuTexture2D::ClearLater(const float inColor[4])
{
    mClear.color = true;
    std::copy(inColor, inColor + 4, mClear.value);
}

void QVGpuTexture2D::ClearDepthStencilLater(bool inDepth, float inDepthValue, bool inStencil, uint8_t inStencilValue)
{
    // Flags are set here but not reset, so a depth clear followed by a stencil clear leaves both
    // waiting.
    if (inDepth)
    {
        mClear.depth = true;
        mClear.depthValue = inDepthValue;
    }
    if (inStencil)
    {
        mClear.stencil = true;
        mClear.stencilValue = inStencilValue;
    }
}

void QVGpuTexture2D::SetFence(void* inFence)
{
    // The texture owns the fence: the previous one is deleted here and the last one by the
    // destructor, so inFence must not be the one already held.
    if (mFence)
        glDeleteSync(static_cast<GLsync>(mFence));
    mFence = inFence;
}

void QVGpuTexture2D::ApplyWaitingClear(uint32_t inTexture, const QVGpuFormatInfo* inInfo)
{
    // Texture clears ignore the scissor and the write masks, as Direct3D's clears do.
    if (mClear.color && inInfo->integer)
    {
        // GL refuses float data for an integer format, so the colour is converted first, dropping
        // fractions: 3.7 becomes 3.
        const GLuint values[4] = {static_cast<GLuint>(mClear.value[0]), static_cast<GLuint>(mClear.value[1]),
                                  static_cast<GLuint>(mClear.value[2]), static_cast<GLuint>(mClear.value[3])};
        glClearTexImage(inTexture, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT, values);
    }
    else if (mClear.color)
    {
        glClearTexImage(inTexture, 0, GL_RGBA, GL_FLOAT, mClear.value);
    }
    if ((mClear.depth || mClear.stencil) && inInfo->stencil)
    {
        // New storage reads as zero: a part that was not cleared keeps that.
        const struct
        {
            float depth;
            uint32_t stencil;
        } value{mClear.depth ? mClear.depthValue : 0.0f, mClear.stencil ? mClear.stencilValue : 0u};
        // The pixel type expects a float followed by a word with stencil in its low 8 bits, which
        // is the layout of value.
        glClearTexImage(inTexture, 0, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, &value);
    }
    else if (mClear.depth && inInfo->depth)
    {
        glClearTexImage(inTexture, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &mClear.depthValue);
    }
    mClear = WaitingClear();
}

uint32_t QVGpuTexture2D::CreateGLObject()
{
    const QVGpuFormatInfo* info = QVGpuFindFormat(mDesc.Format);
    if (!info)
        return 0;
    const GLsizei width = static_cast<GLsizei>(mDesc.Width);
    const GLsizei height = static_cast<GLsizei>(mDesc.Height);
    if (IsStaging())
    {
        // A read-back target: CopyResource packs the source into this buffer.
        glCreateBuffers(1, &mPackBuffer);
        // Casting width first makes the product 64-bit on 64-bit builds; 16384 x 16384 x 16 bytes
        // would overflow 32 bits.
        glNamedBufferStorage(mPackBuffer, static_cast<GLsizeiptr>(width) * height * info->bytesPerTexel, nullptr,
                             GL_MAP_READ_BIT | GL_CLIENT_STORAGE_BIT);
        const std::string error = QVGpuCore::TakeGLError();
        if (!error.empty())
        {
            QVGpuCore::LogOnce("texture:" + GetDebugName(),
                               "GPU staging texture (" + GetDebugName() + ") could not be created: " + error);
            glDeleteBuffers(1, &mPackBuffer);
            mPackBuffer = 0;
        }
        // Zero is returned on success too; GetPackBuffer tells whether the staging buffer exists.
        return 0;
    }
    GLuint texture = 0;
    if (IsMultisampled())
    {
        glCreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &texture);
        // GL_TRUE fixes the sample positions for every texel; attachments of one framebuffer must
        // agree on this setting to be complete.
        glTextureStorage2DMultisample(texture, static_cast<GLsizei>(mDesc.SampleDesc.Count), info->internalFormat,
                                      width, height, GL_TRUE);
    }
    else
    {
        glCreateTextures(GL_TEXTURE_2D, 1, &texture);
        glTextureStorage2D(texture, static_cast<GLsizei>(mMipCount), info->internalFormat, width, height);
        // The copies have no row padding. With GL's default alignment of 4, a 3-byte row would be
        // read as 4 bytes and shear the image.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        for (uint32_t level = 0; level < mLevels.size(); ++level)
        {
            if (mLevels[level].bytes.empty())
                continue;
            glTextureSubImage2D(texture, static_cast<GLint>(level), 0, 0, std::max(1, width >> level),
                                std::max(1, height >> level), info->pixelFormat, info->pixelType,
                                mLevels[level].bytes.data());
        }
        // Integer textures can only be read with nearest filtering.
        if (info->integer || info->depth)
        {
            glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
    }
    mLevels.clear();
    mLevels.shrink_to_fit();
    // This must follow the uploads, so that a clear requested after creation replaces the initial
    // pixels of level 0.
    ApplyWaitingClear(texture, info);
    const std::string error = QVGpuCore::TakeGLError();
    if (!error.empty())
    {
        glDeleteTextures(1, &texture);
        QVGpuCore::LogOnce("texture:" + GetDebugName(),
                           "GPU texture (" + GetDebugName() + ") could not be created: " + error);
        return 0;
    }
    return texture;
}
