#pragma once

#include "platform/gpu/QVGpuObject.h"

#include <cstdint>
#include <string>

enum class QVGpuResourceKind
{
    QV_BUFFER,
    QV_TEXTURE2D,
};

// A buffer or a texture. Created on any thread; its GL object is made on the GL thread: for one
// with initial data at its creation there, else at the next Present or when it is first bound,
// whichever comes first; for a texture without initial data when it is first used. A GL failure
// then is logged once with the debug name and the resource draws as empty.
class QVGpuResource : public QVGpuObject
{
public:
    QVGpuResourceKind GetKind() const { return mKind; }
    const std::string& GetDebugName() const { return mDebugName; }

    // GL thread only: makes the GL object when it was not made yet and returns its name (0 when
    // it could not be made). For the layer's own use.
    uint32_t GetGLName();
    // GL thread only: the deferred creation, run once.
    void Realise();
    bool IsRealised() const { return mRealised; }

protected:
    QVGpuResource(QVGpuResourceKind inKind, const char* inDebugName)
        : mKind(inKind), mDebugName(inDebugName ? inDebugName : "")
    {
    }
    // Makes the GL object from the recorded description and data; returns the GL name or 0.
    virtual uint32_t CreateGLObject() = 0;

    uint32_t mGLName = 0;

private:
    QVGpuResourceKind mKind;
    std::string mDebugName;
    bool mRealised = false;
};
