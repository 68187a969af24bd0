#pragma once

#include "render/textures/QVTexture.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>

class QVRenderer;

// A texture that passes draw into: its GPU resource is a render target, made by the subclass
// (planet height and diffuse textures, script pass targets). The ready flag says whether the
// contents were drawn since they were last invalidated. Render thread only.
class QVRenderTexture : public QVTexture
{
public:
    QVRenderTexture() = default;
    ~QVRenderTexture() override = default;

    // The contents are out of date.
    virtual void ClearReady() { mReady = false; }
    // Creates the GPU texture of the size through the renderer.
    virtual void Init(QVRenderer& ioRenderer, const QVVector& inSize) = 0;
    // The contents were drawn. The argument is not used.
    virtual void SetReady(int32_t inUnused)
    {
        (void)inUnused;
        mReady = true;
    }
    bool IsReady() const { return mReady; }

private:
    bool mReady = false;
};
