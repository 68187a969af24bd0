#pragma once

#include "platform/gpu/QVGpuGL.h"
#include "platform/gpu/QVGpuObject.h"

#include <cstdint>
#include <string>

class QVGpuContext;
class QVGpuResource;

// The process-wide state the layer's objects share (private to the layer): the GL thread, the
// queues of objects to make and names to delete, and the objects empty bindings read.
class QVGpuCore
{
public:
    enum class NameKind
    {
        QV_BUFFER,
        QV_TEXTURE,
        QV_SAMPLER,
        QV_SHADER,
        QV_VERTEX_ARRAY,
        QV_SYNC,
        QV_QUERY,
    };

    // Device lifetime, on the GL thread.
    static void OnDeviceCreated(QVGpuContext* inContext);
    static void OnDeviceDestroyed();
    static bool IsDeviceAlive();
    static QVGpuContext* GetContext();

    static void SetGLThread(bool inThisThread);
    static bool IsGLThread();

    // Off the GL thread: the resource (a reference is taken) is made at the next drain.
    static void QueueCreation(QVGpuResource* inResource);
    // A GL name of a dying object: deleted at once on the GL thread, queued elsewhere, dropped
    // once the device is gone. inSync is a GLsync for QV_SYNC; inShaderId the id of a dying
    // shader, whose linked programs go with it.
    static void DeleteName(NameKind inKind, uint32_t inName, void* inSync = nullptr, uint64_t inShaderId = 0);
    // GL thread: makes the queued objects, then deletes the queued names.
    static void Drain();

    // GL thread: the 1 x 1 zero textures and the 64 KiB zero buffer.
    static uint32_t GetZeroTexture(bool inMultisampled);
    static uint32_t GetZeroBuffer();
    // GL thread: the sampler empty slots read (linear, clamped) and the nearest one.
    static uint32_t GetDefaultSampler(bool inNearest);

    // Logs the message once per key.
    static void LogOnce(const std::string& inKey, const std::string& inText);
    // GL thread: the pending GL error as text, "" when there is none (the error is cleared).
    static std::string TakeGLError();
};
