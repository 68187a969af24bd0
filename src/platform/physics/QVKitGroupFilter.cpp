/*
 * Decides whether two filter infos may collide. The system groups in the upper 16 bits are
 * compared first, then the layers in the low five bits look up a symmetric bit table.
 */
#include "platform/physics/QVKitGroupFilter.h"

namespace
{
// Layers outside 1-14 always collide.
bool IsTableLayer(uint32_t inLayer) { return inLayer >= 1 && inLayer <= 14; }
} // namespace

void QVKitGroupFilter::EnableAll()
{
    for (uint32_t& mask : mLayerMask)
        mask = 0xFFFFFFFFu;
}

void QVKitGroupFilter::DisableLayerPair(uint32_t inLayerA, uint32_t inLayerB)
{
    if (!IsTableLayer(inLayerA) || !IsTableLayer(inLayerB))
        return;
    // Both rows change so the order of the arguments never matters: layers 2 and 5 clear bit 5 of
    // row 2 and bit 2 of row 5.
    mLayerMask[inLayerA] &= ~(1u << inLayerB);
    mLayerMask[inLayerB] &= ~(1u << inLayerA);
}

bool QVKitGroupFilter::IsLayerPairEnabled(uint32_t inLayerA, uint32_t inLayerB) const
{
    return (mLayerMask[inLayerA & 0x1Fu] >> (inLayerB & 0x1Fu) & 1u) != 0;
}

bool QVKitGroupFilter::IsEnabled(uint32_t inFilterInfoA, uint32_t inFilterInfoB) const
{
    const uint32_t groupA = inFilterInfoA >> 16;
    const uint32_t groupB = inFilterInfoB >> 16;
    if (groupA != 0 && groupA == groupB)
        return false;
    return IsLayerPairEnabled(inFilterInfoA & 0x1Fu, inFilterInfoB & 0x1Fu);
}
