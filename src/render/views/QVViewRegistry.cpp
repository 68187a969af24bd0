/*
 * Maps identifiers to views it does not own, with a back pointer in each filed view that both
 * sides must keep in step.
 */
#include "render/views/QVViewRegistry.h"

#include "render/context/QVRenderContext.h"
#include "render/views/QVView.h"
#include "runtime/context/QVContextBlock.h"

QVViewRegistry::~QVViewRegistry()
{
    for (auto& entry : mViews)
        entry.second->ForgetRegistry(this);
}

void QVViewRegistry::File(QVID inID, QVView* inView)
{
    if (!inID.IsValid() || !inView)
        return;
    // A replaced view still believes it is filed; its later Remove meets the other view's pointer
    // and leaves this entry alone.
    mViews[inID] = inView;
}

void QVViewRegistry::Remove(QVID inID, const QVView* inView)
{
    const auto found = mViews.find(inID);
    if (found != mViews.end() && found->second == inView)
        mViews.erase(found);
}

QVView* QVViewRegistry::Find(QVID inID) const
{
    const auto found = mViews.find(inID);
    return found == mViews.end() ? nullptr : found->second;
}

QVViewRegistry* QVViewRegistry::GetForThread()
{
    QVContext* render = QVContextBlock::GetForThread().mpRender;
    // The cast is unchecked and relies on mpRender holding a QVRenderContext.
    return render ? &static_cast<QVRenderContext*>(render)->GetViewRegistry() : nullptr;
}
