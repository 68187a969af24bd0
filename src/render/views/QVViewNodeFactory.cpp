/*
 * Creates selective render nodes and menu views through makers that can be swapped at run time.
 * Each make call loads its maker and builds a local fallback while that pointer is null, so
 * storing null brings the fallback back. Nodes made earlier are not touched by a swap.
 */
#include "render/views/QVViewNodeFactory.h"

#include "render/lights/QVLight.h"
#include "render/views/QVView.h"

#include <atomic>

namespace
{
std::atomic<QVNodeMaker> gSelectiveMaker{nullptr};
std::atomic<QVMenuViewMaker> gMenuViewMaker{nullptr};

// The stand-in selective node: lights of rooms stay out of its subtree unless they cross
// worldspaces.
class QVLightFilterNode : public QVObject
{
public:
    void AddLight(QVLight* inLight, bool inInRoom) override
    {
        if (inLight && (!inLight->IsInRoom() || inLight->IsCrossWorldspace()))
            QVObject::AddLight(inLight, inInRoom);
    }
};
} // namespace

void QVSetSelectiveRenderNodeMaker(QVNodeMaker inMaker)
{
    gSelectiveMaker.store(inMaker, std::memory_order_release);
}

void QVSetMenuViewMaker(QVMenuViewMaker inMaker)
{
    gMenuViewMaker.store(inMaker, std::memory_order_release);
}

QVSmartReference<QVObject> QVMakeSelectiveRenderNode()
{
    // Loaded once into a local, so the pointer tested is the pointer called even if the maker is
    // swapped in between.
    if (QVNodeMaker maker = gSelectiveMaker.load(std::memory_order_acquire))
        return maker();
    return QVSmartReference<QVObject>(new QVLightFilterNode());
}

QVSmartReference<QVView> QVMakeMenuView()
{
    if (QVMenuViewMaker maker = gMenuViewMaker.load(std::memory_order_acquire))
        return maker();
    return QVSmartReference<QVView>(new QVView());
}
