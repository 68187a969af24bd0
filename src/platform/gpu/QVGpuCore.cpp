/*
 * Keeps the process-wide state that lets GPU objects be created and released on threads that do
 * not own the GL context. Other threads put work into two queues, and Drain carries it out on the
 * GL thread, creations first and then deletions. A device must be announced with OnDeviceCreated
 * before the queues accept entries, and OnDeviceDestroyed closes and empties them. The fallback
 * textures, buffer and samplers are made on first request and kept until the device goes. Logging
 * has its own lock and works without a device.
 */
#include "platform/gpu/QVGpuCore.h"

#include "platform/gpu/QVGpuContext.h"
#include "platform/gpu/QVGpuLog.h"
#include "platform/gpu/QVGpuResource.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{
// One GL object waiting to be deleted. The kind decides which fields count: sync for a fence,
// shaderId together with name for a shader, and name alone for the rest.
struct PendingDelete
{
    QVGpuCore::NameKind kind;
    uint32_t name;
    void* sync;
    uint64_t shaderId;
};

// Guards the device flag and both queues; never held while GL runs or an object dies.
std::mutex sQueueLock;
// Tested under the same lock as the push that follows, so nothing can enter a queue after the
// device has closed it.
bool sAlive = false;
// Each entry owns a reference, given back by Drain or OnDeviceDestroyed.
std::vector<QVGpuResource*> sCreations;
std::vector<PendingDelete> sDeletions;

// A default id matches no running thread, so IsGLThread is false everywhere while no thread owns
// the context.
std::atomic<std::thread::id> sGLThread{};
// GL thread only.
QVGpuContext* sContext = nullptr;
// Index 0 is the plain texture and 1 the multisampled one; a name of 0 means not made yet.
uint32_t sZeroTextures[2] = {0, 0};
uint32_t sZeroBuffer = 0;
uint32_t sDefaultSamplers[2] = {0, 0};

std::mutex sLogLock;
std::set<std::string> sLogged;
QVGpuLogFunction sLogFunction = nullptr;

// The 64 KiB every empty constant buffer slot reads: the largest block a shader may declare.
constexpr GLsizeiptr kZeroBufferSize = 65536;

// Must run with the GL context current.
void DeleteNow(QVGpuCore::NameKind inKind, GLuint inName, void* inSync, uint64_t inShaderId)
{
    switch (inKind)
    {
    case QVGpuCore::NameKind::QV_BUFFER:
        glDeleteBuffers(1, &inName);
        break;
    case QVGpuCore::NameKind::QV_TEXTURE:
        // The context hears of it before the name is freed, because GL may give the same name to a
        // new texture.
        if (sContext)
            sContext->OnTextureDeleted(inName);
        glDeleteTextures(1, &inName);
        break;
    case QVGpuCore::NameKind::QV_SAMPLER:
        glDeleteSamplers(1, &inName);
        break;
    case QVGpuCore::NameKind::QV_SHADER:
        // A linked program keeps its shaders alive; the programs of a dying shader go first.
        if (sContext)
            sContext->OnShaderDeleted(inShaderId);
        // A shader that was never compiled has an id but no GL name.
        if (inName != 0)
            glDeleteShader(inName);
        break;
    case QVGpuCore::NameKind::QV_VERTEX_ARRAY:
        glDeleteVertexArrays(1, &inName);
        break;
    case QVGpuCore::NameKind::QV_QUERY:
        glDeleteQueries(1, &inName);
        break;
    case QVGpuCore::NameKind::QV_SYNC:
        glDeleteSync(static_cast<GLsync>(inSync));
        break;
    }
}

void DeleteAll(std::vector<PendingDelete>& ioList)
{
    for (const PendingDelete& pending : ioList)
        DeleteNow(pending.kind, pending.name, pending.sync, pending.shaderId);
    ioList.clear();
}
} // namespace

void QVGpuSetLogFunction(QVGpuLogFunction inFunction)
{
    std::lock_guard lock(sLogLock);
    sLogFunction = inFunction;
}

void QVGpuLog(const std::string& inLine)
{
    // The pointer is copied under the lock and called outside it, so a log function may itself log
    // or be replaced without a deadlock.
    QVGpuLogFunction function = nullptr;
    {
        std::lock_guard lock(sLogLock);
        function = sLogFunction;
    }
    if (function)
        function(inLine);
    else
        std::fprintf(stderr, "%s\n", inLine.c_str());
}

void QVGpuCore::OnDeviceCreated(QVGpuContext* inContext)
{
    {
        std::lock_guard lock(sQueueLock);
        sAlive = true;
    }
    sContext = inContext;
}

// Closes the queues first, then works on private copies of them with the lock released. The
// context pointer stays set until the deletions are done, because DeleteNow reports to it.
void QVGpuCore::OnDeviceDestroyed()
{
    std::vector<QVGpuResource*> creations;
    std::vector<PendingDelete> deletions;
    {
        // From here on nothing is queued: later releases only free CPU memory.
        std::lock_guard lock(sQueueLock);
        sAlive = false;
        creations.swap(sCreations);
        deletions.swap(sDeletions);
    }
    // Objects never made only lose the queue's reference; their destructors find no GL name.
    for (QVGpuResource* resource : creations)
        resource->Release();
    if (IsGLThread())
    {
        DeleteAll(deletions);
        // GL ignores names of 0, so fallback objects that were never made need no check.
        glDeleteTextures(2, sZeroTextures);
        glDeleteBuffers(1, &sZeroBuffer);
        glDeleteSamplers(2, sDefaultSamplers);
    }
    // These names belonged to the old context; cleared, they are made afresh for a later device.
    sZeroTextures[0] = sZeroTextures[1] = 0;
    sZeroBuffer = 0;
    sDefaultSamplers[0] = sDefaultSamplers[1] = 0;
    sContext = nullptr;
    sGLThread.store(std::thread::id{});
}

bool QVGpuCore::IsDeviceAlive()
{
    std::lock_guard lock(sQueueLock);
    return sAlive;
}

QVGpuContext* QVGpuCore::GetContext()
{
    return sContext;
}

void QVGpuCore::SetGLThread(bool inThisThread)
{
    sGLThread.store(inThisThread ? std::this_thread::get_id() : std::thread::id{});
}

bool QVGpuCore::IsGLThread()
{
    return sGLThread.load() == std::this_thread::get_id();
}

void QVGpuCore::QueueCreation(QVGpuResource* inResource)
{
    // The reference is taken before the push, since the GL thread may drain and release the
    // resource at once. Without a device it is given back and the resource stays unmade.
    inResource->AddRef();
    {
        std::lock_guard lock(sQueueLock);
        if (sAlive)
        {
            sCreations.push_back(inResource);
            return;
        }
    }
    inResource->Release();
}

void QVGpuCore::DeleteName(NameKind inKind, uint32_t inName, void* inSync, uint64_t inShaderId)
{
    // All three are zero for an object that was never realised, so there is nothing to delete.
    if (inName == 0 && inSync == nullptr && inShaderId == 0)
        return;
    if (IsGLThread())
    {
        if (IsDeviceAlive())
            DeleteNow(inKind, inName, inSync, inShaderId);
        return;
    }
    std::lock_guard lock(sQueueLock);
    if (sAlive)
        sDeletions.push_back(PendingDelete{inKind, inName, inSync, inShaderId});
}

// Both lists are swapped out under the lock and worked on outside it, because making or releasing
// a resource can call back into these queues.
void QVGpuCore::Drain()
{
    std::vector<QVGpuResource*> creations;
    {
        std::lock_guard lock(sQueueLock);
        creations.swap(sCreations);
    }
    for (QVGpuResource* resource : creations)
    {
        resource->Realise();
        // If the queue held the last reference, the resource dies here, on the GL thread, and its
        // name is deleted directly.
        resource->Release();
    }
    std::vector<PendingDelete> deletions;
    {
        std::lock_guard lock(sQueueLock);
        deletions.swap(sDeletions);
    }
    DeleteAll(deletions);
}

uint32_t QVGpuCore::GetZeroTexture(bool inMultisampled)
{
    // A reference to the cached slot, so glCreateTextures stores the new name there for later
    // calls.
    GLuint& texture = sZeroTextures[inMultisampled ? 1 : 0];
    if (texture != 0)
        return texture;
    if (inMultisampled)
    {
        // A multisampled texture cannot be uploaded to; it is cleared through a framebuffer.
        glCreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &texture);
        glTextureStorage2DMultisample(texture, 1, GL_RGBA8, 1, 1, GL_TRUE);
        GLuint framebuffer = 0;
        glCreateFramebuffers(1, &framebuffer);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, texture, 0);
        const GLfloat zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glClearNamedFramebufferfv(framebuffer, GL_COLOR, 0, zero);
        // The framebuffer was needed for the clear alone; the texture keeps its contents.
        glDeleteFramebuffers(1, &framebuffer);
    }
    else
    {
        glCreateTextures(GL_TEXTURE_2D, 1, &texture);
        glTextureStorage2D(texture, 1, GL_RGBA8, 1, 1);
        const uint8_t zero[4] = {0, 0, 0, 0};
        glTextureSubImage2D(texture, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    }
    return texture;
}

uint32_t QVGpuCore::GetZeroBuffer()
{
    if (sZeroBuffer == 0)
    {
        glCreateBuffers(1, &sZeroBuffer);
        std::vector<uint8_t> zero(kZeroBufferSize, 0);
        // Flags of 0 make the storage immutable and closed to CPU updates, so the zeros stay.
        glNamedBufferStorage(sZeroBuffer, kZeroBufferSize, zero.data(), 0);
    }
    return sZeroBuffer;
}

uint32_t QVGpuCore::GetDefaultSampler(bool inNearest)
{
    // Slot 1 holds the nearest sampler and slot 0 the linear one.
    GLuint& sampler = sDefaultSamplers[inNearest ? 1 : 0];
    if (sampler == 0)
    {
        glCreateSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, inNearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, inNearest ? GL_NEAREST : GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    }
    return sampler;
}

void QVGpuCore::LogOnce(const std::string& inKey, const std::string& inText)
{
    {
        std::lock_guard lock(sLogLock);
        // Inserting doubles as the test: a key already in the set ends the call.
        if (!sLogged.insert(inKey).second)
            return;
    }
    QVGpuLog(inText);
}

// glGetError may hold several flags and returns one per call, so the loop runs until none is left.
// Two errors read as "GL error 0x0500, GL error 0x0502".
std::string QVGpuCore::TakeGLError()
{
    std::string text;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%sGL error 0x%04X", text.empty() ? "" : ", ", error);
        text += buffer;
    }
    return text;
}
