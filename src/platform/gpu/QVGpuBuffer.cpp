/*
 * Holds a buffer's initial bytes on the CPU until CreateGLObject hands them to GL, then frees them
 * unless the buffer is dynamic. Update and UpdateRange write the dynamic shadow as well as GL, so
 * a later UploadShadow, which sends the whole shadow, does not bring back old bytes.
 */
#include "platform/gpu/QVGpuBuffer.h"

#include "platform/gpu/QVGpuCore.h"

#include <cstring>

QVGpuBuffer::QVGpuBuffer(const QVGpuBufferDesc& inDesc, const void* inData, const char* inDebugName)
    : QVGpuResource(QVGpuResourceKind::QV_BUFFER, inDebugName), mDesc(inDesc)
{
    if (inData || inDesc.Usage == QV_USAGE_DYNAMIC)
    {
        mData.resize(inDesc.ByteWidth);
        if (inData)
            std::memcpy(mData.data(), inData, inDesc.ByteWidth);
        // A dynamic buffer without initial data still gets a zero-filled shadow, so mData alone
        // cannot tell whether there is anything to upload.
        mHasData = inData != nullptr;
    }
}

QVGpuBuffer::~QVGpuBuffer()
{
    QVGpuCore::DeleteName(QVGpuCore::NameKind::QV_BUFFER, mGLName);
}

uint32_t QVGpuBuffer::CreateGLObject()
{
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    // This storage is immutable in size, and glNamedBufferSubData works on it only because of the
    // dynamic storage bit.
    glNamedBufferStorage(buffer, mDesc.ByteWidth, mHasData ? mData.data() : nullptr, GL_DYNAMIC_STORAGE_BIT);
    const std::string error = QVGpuCore::TakeGLError();
    if (!error.empty())
    {
        glDeleteBuffers(1, &buffer);
        QVGpuCore::LogOnce("buffer:" + GetDebugName(),
                           "GPU buffer (" + GetDebugName() + ") could not be created: " + error);
        return 0;
    }
    // Only dynamic buffers keep their CPU copy (Map hands it out).
    if (mDesc.Usage != QV_USAGE_DYNAMIC)
    {
        mData.clear();
        mData.shrink_to_fit();
    }
    return buffer;
}

void QVGpuBuffer::UploadShadow()
{
    const GLuint buffer = GetGLName();
    if (buffer != 0 && !mData.empty())
        glNamedBufferSubData(buffer, 0, static_cast<GLsizeiptr>(mData.size()), mData.data());
}

void QVGpuBuffer::Update(const void* inData)
{
    if (mDesc.Usage == QV_USAGE_DYNAMIC && !mData.empty())
        std::memcpy(mData.data(), inData, mData.size());
    const GLuint buffer = GetGLName();
    if (buffer != 0)
        glNamedBufferSubData(buffer, 0, mDesc.ByteWidth, inData);
}

void QVGpuBuffer::UpdateRange(const void* inData, uint32_t inOffset, uint32_t inSize)
{
    // The sum is made in size_t: in 32 bits, 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass the
    // check.
    if (mDesc.Usage == QV_USAGE_DYNAMIC && mData.size() >= static_cast<size_t>(inOffset) + inSize)
        std::memcpy(mData.data() + inOffset, inData, inSize);
    const GLuint buffer = GetGLName();
    if (buffer != 0)
        glNamedBufferSubData(buffer, inOffset, inSize, inData);
}
