/*
 * Implements the parts of a Direct3D 11 style context that move data, on top of OpenGL: uploads,
 * CPU mapping, copies, multisample resolves, mip generation and queries. A dynamic buffer is
 * written through a CPU shadow that Map hands out and Unmap uploads. A staging texture is read
 * back in steps: CopyResource packs the pixels into a pixel pack buffer and leaves a fence on the
 * texture, Map waits for that fence and maps the buffer, and Unmap gives the mapping up. Calls
 * that CheckThread refuses, or whose resources do not fit together, return without touching GL.
 */
#include "platform/gpu/QVGpuContext.h"

#include "platform/gpu/QVGpuCore.h"
#include "platform/gpu/QVGpuFaults.h"
#include "platform/gpu/QVGpuFormat.h"

#include <algorithm>

namespace
{
// glCopyImageSubData needs the target that belongs to each name, and the two sides of a copy are
// asked separately.
GLenum TextureTarget(const QVGpuTexture2D* inTexture)
{
    return inTexture->IsMultisampled() ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
}

// The kind tag is tested before the static_cast, so null or a buffer gives null and callers need a
// single check.
QVGpuTexture2D* AsTexture(QVGpuResource* inResource)
{
    return inResource && inResource->GetKind() == QVGpuResourceKind::QV_TEXTURE2D
               ? static_cast<QVGpuTexture2D*>(inResource)
               : nullptr;
}

QVGpuBuffer* AsBuffer(QVGpuResource* inResource)
{
    return inResource && inResource->GetKind() == QVGpuResourceKind::QV_BUFFER ? static_cast<QVGpuBuffer*>(inResource)
                                                                                : nullptr;
}
} // namespace

// For a buffer the box is a byte range along its left and right edges; for a texture the data
// fills one whole mip level.
void QVGpuContext::UpdateSubresource(QVGpuResource* inResource, uint32_t inSubresource, const QVGpuBox* inBox,
                                     const void* inData, uint32_t inRowPitch, uint32_t)
{
    if (!CheckThread("UpdateSubresource") || !inData)
        return;
    if (QVGpuBuffer* buffer = AsBuffer(inResource))
    {
        // A box from 16 to 48 writes 32 bytes at offset 16. An empty or reversed box, or one past
        // the end, is ignored, which also keeps the unsigned subtraction from wrapping.
        if (!inBox)
            buffer->Update(inData);
        else if (inBox->left < inBox->right && inBox->right <= buffer->GetDesc().ByteWidth)
            buffer->UpdateRange(inData, inBox->left, inBox->right - inBox->left);
        return;
    }
    QVGpuTexture2D* texture = AsTexture(inResource);
    // CreateTexture2D accepts a single array slice, so the subresource index is simply the mip
    // level.
    if (!texture || texture->IsMultisampled() || inSubresource >= texture->GetMipCount())
        return;
    const QVGpuFormatInfo* info = QVGpuFindFormat(texture->GetDesc().Format);
    const GLuint name = texture->GetGLName();
    if (!info || name == 0)
        return;
    // Each level halves the side but never drops below one texel: a 256 x 4 texture at level 3 is
    // 32 x 1, since 4 >> 3 is 0.
    const GLsizei width = std::max(1u, texture->GetDesc().Width >> inSubresource);
    const GLsizei height = std::max(1u, texture->GetDesc().Height >> inSubresource);
    // GL's default alignment of 4 would expect padding after rows whose byte length is not a
    // multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL counts the row length in texels: a pitch of 1024 bytes at 4 bytes per texel becomes 256.
    // Zero tells GL that the rows are tightly packed.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, inRowPitch != 0 ? static_cast<GLint>(inRowPitch / info->bytesPerTexel) : 0);
    glTextureSubImage2D(name, static_cast<GLint>(inSubresource), 0, 0, width, height, info->pixelFormat,
                        info->pixelType, inData);
    // The row length is context state, so a later upload with packed rows would inherit this pitch
    // if it stayed set.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Buffers map for writing and staging textures for reading. The output is cleared before the other
// checks, so a failed call leaves no stale pointer behind.
QVResult QVGpuContext::Map(QVGpuResource* inResource, uint32_t, uint32_t inMapType, uint32_t inFlags,
                           QVGpuMappedSubresource* outMapped)
{
    if (!outMapped)
        return QV_E_INVALIDARG;
    *outMapped = QVGpuMappedSubresource{};
    if (!CheckThread("Map"))
        return QV_E_FAIL;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_MAP, code))
        return code;
    if (QVGpuBuffer* buffer = AsBuffer(inResource))
    {
        // Both write modes return the same shadow memory, so discarding and not overwriting differ
        // only for the caller.
        if (buffer->GetDesc().Usage != QV_USAGE_DYNAMIC ||
            (inMapType != QV_MAP_WRITE_DISCARD && inMapType != QV_MAP_WRITE_NO_OVERWRITE))
            return QV_E_INVALIDARG;
        // The caller writes to CPU memory here; GL sees the bytes when Unmap uploads the shadow.
        outMapped->pData = buffer->GetShadow().data();
        outMapped->RowPitch = buffer->GetDesc().ByteWidth;
        outMapped->DepthPitch = outMapped->RowPitch;
        return QV_S_OK;
    }
    QVGpuTexture2D* texture = AsTexture(inResource);
    if (!texture || !texture->IsStaging() || (inMapType != QV_MAP_READ && inMapType != QV_MAP_READ_WRITE))
        return QV_E_INVALIDARG;
    // A staging texture made without initial data is not realised at creation, and its pack buffer
    // is needed below.
    texture->Realise();
    ++mReadbackMaps;
    const bool doNotWait = (inFlags & QV_MAP_FLAG_DO_NOT_WAIT) != 0;
    // A simulated busy GPU is reported before the real fence is looked at, so the caller's retry
    // path can be exercised.
    if (doNotWait && QVGpuFaults::IsStillDrawing())
    {
        ++mStillDrawingMaps;
        return QV_DXGI_ERROR_WAS_STILL_DRAWING;
    }
    // No fence means that no copy is pending, because an earlier Map has already cleared it or
    // none was issued.
    if (auto fence = static_cast<GLsync>(texture->GetFence()))
    {
        // A timeout of zero only polls the fence, which tells a finished copy from one that would
        // block.
        GLenum status = glClientWaitSync(fence, 0, 0);
        if (status == GL_TIMEOUT_EXPIRED && doNotWait)
        {
            ++mStillDrawingMaps;
            return QV_DXGI_ERROR_WAS_STILL_DRAWING;
        }
        // Counted once per blocking Map, however many rounds the loop below takes.
        if (status == GL_TIMEOUT_EXPIRED)
            ++mReadbackWaits;
        // The flush bit makes sure the fence itself reaches the GPU; without it the wait might not
        // end. Each round lasts up to 1000000000 ns, one second.
        while (status == GL_TIMEOUT_EXPIRED)
            status = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000u);
        texture->SetFence(nullptr);
    }
    const GLuint pack = texture->GetPackBuffer();
    const QVGpuFormatInfo* info = QVGpuFindFormat(texture->GetDesc().Format);
    if (pack == 0 || !info)
        return QV_E_FAIL;
    const QVGpuTexture2DDesc& desc = texture->GetDesc();
    // The rows are tight, as CopyResource packs them: 1920 x 1080 at 4 bytes gives a pitch of 7680
    // and a size of 8294400 bytes.
    const GLsizeiptr size = static_cast<GLsizeiptr>(desc.Width) * desc.Height * info->bytesPerTexel;
    void* data = glMapNamedBufferRange(pack, 0, size, GL_MAP_READ_BIT);
    if (!data)
        return QV_E_OUTOFMEMORY;
    outMapped->pData = data;
    outMapped->RowPitch = desc.Width * info->bytesPerTexel;
    outMapped->DepthPitch = static_cast<uint32_t>(size);
    return QV_S_OK;
}

// Ends what Map began: a buffer's shadow is sent to GL, while a staging texture's mapped pointer
// stops being valid.
void QVGpuContext::Unmap(QVGpuResource* inResource, uint32_t)
{
    if (!CheckThread("Unmap"))
        return;
    if (QVGpuBuffer* buffer = AsBuffer(inResource))
    {
        buffer->UploadShadow();
        return;
    }
    QVGpuTexture2D* texture = AsTexture(inResource);
    if (texture && texture->IsStaging() && texture->GetPackBuffer() != 0)
        glUnmapNamedBuffer(texture->GetPackBuffer());
}

// Takes one of three routes: buffer to buffer, texture to staging texture as an asynchronous
// read-back, or texture to texture on the GPU. A buffer paired with a texture is ignored.
void QVGpuContext::CopyResource(QVGpuResource* inDestination, QVGpuResource* inSource)
{
    if (!CheckThread("CopyResource") || !inDestination || !inSource || inDestination == inSource)
        return;
    QVGpuBuffer* sourceBuffer = AsBuffer(inSource);
    QVGpuBuffer* destinationBuffer = AsBuffer(inDestination);
    if (sourceBuffer && destinationBuffer)
    {
        // The smaller size bounds the copy, so 256 bytes into a 64-byte buffer copies 64.
        const GLsizeiptr size = std::min(sourceBuffer->GetDesc().ByteWidth, destinationBuffer->GetDesc().ByteWidth);
        if (sourceBuffer->GetGLName() != 0 && destinationBuffer->GetGLName() != 0)
            glCopyNamedBufferSubData(sourceBuffer->GetGLName(), destinationBuffer->GetGLName(), 0, 0, size);
        return;
    }
    QVGpuTexture2D* source = AsTexture(inSource);
    QVGpuTexture2D* destination = AsTexture(inDestination);
    if (!source || !destination)
        return;
    const QVGpuTexture2DDesc& desc = source->GetDesc();
    const QVGpuTexture2DDesc& target = destination->GetDesc();
    if (desc.Width != target.Width || desc.Height != target.Height || desc.Format != target.Format)
    {
        QVGpuCore::LogOnce("copy-mismatch", "CopyResource between textures of different size or format ignored");
        return;
    }
    const GLuint sourceName = source->GetGLName();
    // A destination created without data may have no storage or pack buffer yet.
    destination->Realise();
    if (sourceName == 0)
        return;
    if (destination->IsStaging())
    {
        const QVGpuFormatInfo* info = QVGpuFindFormat(desc.Format);
        // GL cannot read a multisampled texture back directly; it has to be resolved first.
        if (source->IsMultisampled() || destination->GetPackBuffer() == 0 || !info)
            return;
        // The read-back runs on the GPU's time: pack into the buffer, fence, and let Map wait.
        const GLsizei size = static_cast<GLsizei>(desc.Width * desc.Height * info->bytesPerTexel);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, destination->GetPackBuffer());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        // With a pack buffer bound, the null pointer is an offset of 0 into that buffer, so the
        // call need not wait for the pixels.
        glGetTextureImage(sourceName, 0, info->pixelFormat, info->pixelType, size, nullptr);
        // Left bound, the buffer would make later read-backs treat their CPU pointers as offsets.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        // Placed after the pack command, so a signalled fence means the pixels are in the buffer.
        destination->SetFence(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        // Map's first poll does not flush, so the fence must be submitted here for a caller that
        // only polls.
        glFlush();
        return;
    }
    const GLuint destinationName = destination->GetGLName();
    // A multisampled source with a single-sampled destination is a job for ResolveSubresource.
    if (destinationName == 0 || source->IsMultisampled() != destination->IsMultisampled())
        return;
    glCopyImageSubData(sourceName, TextureTarget(source), 0, 0, 0, 0, destinationName, TextureTarget(destination), 0,
                       0, 0, 0, static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height), 1);
}

// Resolves by blitting from a framebuffer around the source to one around the destination; both
// live for this call only.
void QVGpuContext::ResolveSubresource(QVGpuResource* inDestination, uint32_t, QVGpuResource* inSource, uint32_t,
                                      uint32_t)
{
    if (!CheckThread("ResolveSubresource"))
        return;
    QVGpuTexture2D* source = AsTexture(inSource);
    QVGpuTexture2D* destination = AsTexture(inDestination);
    if (!source || !destination || destination->IsMultisampled())
        return;
    const GLuint sourceName = source->GetGLName();
    const GLuint destinationName = destination->GetGLName();
    if (sourceName == 0 || destinationName == 0)
        return;
    GLuint framebuffers[2] = {0, 0};
    glCreateFramebuffers(2, framebuffers);
    glNamedFramebufferTexture(framebuffers[0], GL_COLOR_ATTACHMENT0, sourceName, 0);
    glNamedFramebufferReadBuffer(framebuffers[0], GL_COLOR_ATTACHMENT0);
    glNamedFramebufferTexture(framebuffers[1], GL_COLOR_ATTACHMENT0, destinationName, 0);
    glNamedFramebufferDrawBuffer(framebuffers[1], GL_COLOR_ATTACHMENT0);
    // Blits obey the scissor test.
    glDisable(GL_SCISSOR_TEST);
    // GL rejects a multisample blit whose rectangles differ in size, so the destination's size
    // serves for both.
    const GLint width = static_cast<GLint>(destination->GetDesc().Width);
    const GLint height = static_cast<GLint>(destination->GetDesc().Height);
    glBlitNamedFramebuffer(framebuffers[0], framebuffers[1], 0, 0, width, height, 0, 0, width, height,
                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glDeleteFramebuffers(2, framebuffers);
    // The scissor test was switched off directly in GL, so the context must not rely on the state
    // it remembers.
    InvalidateGLState();
}

// Fills the smaller levels from level 0; a texture with a single level has nothing to fill.
void QVGpuContext::GenerateMips(QVGpuShaderResourceView* inView)
{
    if (!CheckThread("GenerateMips") || !inView)
        return;
    QVGpuTexture2D* texture = inView->GetTexture();
    const GLuint name = texture->GetGLName();
    if (name != 0 && !texture->IsMultisampled() && texture->GetMipCount() > 1)
        glGenerateTextureMipmap(name);
}

void QVGpuContext::Begin(QVGpuQuery* inQuery)
{
    if (CheckThread("Begin") && inQuery)
        inQuery->Begin();
}

void QVGpuContext::End(QVGpuQuery* inQuery)
{
    if (CheckThread("End") && inQuery)
        inQuery->End();
}

// Polls are counted before the checks, so refused calls count too. The flags affect the counters
// and are not passed on to the query.
QVResult QVGpuContext::GetData(QVGpuQuery* inQuery, void* outData, uint32_t inSize, uint32_t inFlags)
{
    ++mQueryPolls;
    if ((inFlags & QV_ASYNC_GETDATA_DONOTFLUSH) == 0)
        ++mFlushingQueryPolls;
    if (!inQuery)
        return QV_E_INVALIDARG;
    if (!CheckThread("GetData"))
        return QV_E_FAIL;
    return inQuery->GetData(outData, inSize);
}
