#pragma once

#include "render/passes/QVScriptPass.h"
#include "render/passes/QVScriptPassHost.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVRenderContext;


// The render context's script passes: those its scripts made ("CreateRenderPass"), each under a
// serial number the scripts' handles carry, and those destroyed during the frame
// ("DestroyRenderPass"), which stay valid until the frame ends and are released then. A handle
// whose pass has been released finds nothing, never freed memory. Also the render context's
// side of every script pass (its frame time, its textures by name). Render thread only.
class QVScriptPassList : public QVScriptPassHost
{
public:
    explicit QVScriptPassList(QVRenderContext& ioContext) : mrContext(ioContext) {}
    ~QVScriptPassList() override;
    QVScriptPassList(const QVScriptPassList&) = delete;
    QVScriptPassList& operator=(const QVScriptPassList&) = delete;

    // A new pass given the context's renderer, kept in the list; its serial goes out.
    QVScriptPass* Create(uint32_t& outSerial);
    // Moves the pass to the releases at the frame's end; false when the serial names no pass of
    // the list (destroyed twice, or released already).
    bool Destroy(uint32_t inSerial);
    // The pass of the serial while it is valid (in the list, or destroyed during this frame);
    // null once released.
    QVScriptPass* Find(uint32_t inSerial) const;
    // Renders the pass once into its target; a debug pass then tells the gameplay context
    // (QV_MSG_DEBUG_TEXTURE_GENERATED with its name and target).
    void RenderSinglePass(QVScriptPass& ioPass);
    // Files the pass's target under the name for the passes and materials: a texture already
    // filed there shows the target from now on (its shader-resource view replaced), else the
    // target itself is filed.
    void SetTextureFromPass(QVEnum inName, QVScriptPass& inPass);
    // The frame's end: the destroyed passes released, last first.
    void ReleaseAtFrameEnd();
    // Every pass released (the render context's shut-down, while the device exists).
    void Clear();

    int32_t GetCount() const { return mPasses.GetCount(); }
    int32_t GetReleaseCount() const { return mReleases.GetCount(); }

    // --- QVScriptPassHost ---
    float GetScriptPassFrameTime() const override;
    void ForgetScriptPassTarget(QVEnum inName, QVTexture* inTexture) override;

private:
    struct Entry
    {
        QVSmartReference<QVScriptPass> mpPass;
        uint32_t mSerial = 0;
    };
    QVRenderContext& mrContext;
    QVArray<Entry> mPasses;
    QVArray<Entry> mReleases;
    uint32_t mNextSerial = 1;
};
