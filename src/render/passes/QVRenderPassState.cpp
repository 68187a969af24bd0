/*
 * Keeps the named textures and per-draw values the passes read, and reaches the calling thread's
 * render context and its current targets through the thread's context block. The static lookups
 * chain from context to target set to single target. A null at one step becomes null at the next,
 * so a caller tests only the last result.
 */
#include "render/passes/QVRenderPassState.h"

#include "render/context/QVRenderContext.h"
#include "render/targets/QVRenderTargetSet.h"
#include "runtime/context/QVContextBlock.h"

QVTexture* QVRenderPassState::FindTexture(QVEnum inName) const
{
    const auto found = mTextures.find(inName);
    return found == mTextures.end() ? nullptr : found->second.Get();
}

void QVRenderPassState::SetTexture(QVEnum inName, QVTexture* inTexture)
{
    if (inTexture)
        mTextures[inName] = QVSmartReference<QVTexture>(inTexture);
    else
        mTextures.erase(inName);
}

QVRenderContext* QVRenderPassState::GetRenderContext()
{
    return static_cast<QVRenderContext*>(QVContextBlock::GetForThread().mpRender);
}

const QVRenderTargetSet* QVRenderPassState::GetCurrentTargetSet()
{
    QVRenderContext* context = GetRenderContext();
    return context ? context->GetCurrentRenderTargetSet() : nullptr;
}

QVTexture* QVRenderPassState::GetCurrentTarget(int32_t inIndex)
{
    const QVRenderTargetSet* set = GetCurrentTargetSet();
    return set && inIndex >= 0 && inIndex < QVRenderTargetSet::QV_TARGET_COUNT ? set->mTargets[inIndex].Get() : nullptr;
}

void QVRenderPassState::Reset()
{
    // Clearing the map drops its texture references; the planet view is a plain pointer and is
    // only forgotten.
    mTextures.clear();
    mpCurrentPlanetView = nullptr;
    mCurrentFog = QVDataFog();
    mPortalDepth = 0;
    mVertexLighting = false;
}
