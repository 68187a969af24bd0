/*
 * Walks an object tree recursively and gathers palette slots into one array that all levels of the
 * recursion share.
 */
#include "render/materials/QVCollectMaterialSlots.h"

#include "entities/QVObject.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"

#include <algorithm>

void QVCollectMaterialSlots(QVObject& inRoot, QVArray<QVMaterialSlot>& ioSlots)
{
    QVGeometry* geometry = inRoot.AsGeometry();
    const QVMaterial* material = geometry ? geometry->GetMaterial() : nullptr;
    if (material)
    {
        for (int32_t i = 0; i < QVMaterial::QV_PALETTE_SIZE; ++i)
        {
            const QVMaterialSlot& slot = material->GetEntry(i);
            if (slot.mName.IsEmpty())
                continue;
            // The first slot met under a name wins, including those the caller passed in: a root's
            // red "Skin" keeps out a child's blue "Skin".
            const bool known = std::any_of(ioSlots.begin(), ioSlots.end(),
                                           [&](const QVMaterialSlot& inSlot) { return inSlot.mName == slot.mName; });
            if (!known)
                ioSlots.Add(slot);
        }
    }
    for (int32_t i = 0; i < inRoot.GetChildCount(); ++i)
        QVCollectMaterialSlots(*inRoot.GetChild(i), ioSlots);
}
