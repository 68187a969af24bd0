/*
 * Keeps two process-wide size callbacks and lets a context turn what they report into its own
 * client size and view resolution. SetWindowSizeFunctions stores the callbacks, and UpdateViewSize
 * calls them whenever it runs. Until they are set, both sizes read as a default QVVector.
 */
#include "runtime/context/QVContext.h"

#include "runtime/script/QVScriptVar.h"

#include <atomic>

namespace
{
std::atomic<QVContext::SizeFunction> sClientSizeFunction{nullptr};
std::atomic<QVContext::SizeFunction> sScreenSizeFunction{nullptr};

QVVector CallSizeFunction(const std::atomic<QVContext::SizeFunction>& inFunction)
{
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // stores a new one in between.
    const QVContext::SizeFunction function = inFunction.load(std::memory_order_acquire);
    return function ? function() : QVVector();
}
} // namespace

void QVContext::SetWindowSizeFunctions(SizeFunction inClientSize, SizeFunction inScreenSize)
{
    sClientSizeFunction.store(inClientSize, std::memory_order_release);
    sScreenSizeFunction.store(inScreenSize, std::memory_order_release);
}

void QVContext::UpdateViewSize()
{
    const QVVector client = CallSizeFunction(sClientSizeFunction);
    mClientSize = QVVector(client.x, client.y, 0.0f);

    const QVScriptVar options = GetOptions();
    mViewResolution = QVVector(static_cast<float>(options.GetDouble("ResolutionWidth", 0.0)),
                               static_cast<float>(options.GetDouble("ResolutionHeight", 0.0)), 0.0f);
    // 0 asks for the screen's size; so does a size no window can have (negative, not a number).
    if (!(mViewResolution.x > 0.0f) || !(mViewResolution.y > 0.0f))
    {
        // Both components are replaced together: options of 1920 by 0 take the screen's width as
        // well as its height.
        const QVVector screen = CallSizeFunction(sScreenSizeFunction);
        mViewResolution = QVVector(screen.x, screen.y, 0.0f);
    }
    // Comes last so that a forced size overrides the options and the screen; one nonzero component
    // is enough.
    if (mForcedViewSize.x != 0.0f || mForcedViewSize.y != 0.0f || mForcedViewSize.z != 0.0f)
        mViewResolution = mForcedViewSize;
}
