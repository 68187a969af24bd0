#pragma once

#include <cstdint>

// The layer + system-group collision filter. Equal non-zero system groups never collide;
// otherwise the layer table decides (layers 0 and 15-31 collide with everything). A world
// reads it at every broadphase pair and query; it is not owned by the worlds that use it.
class QVKitGroupFilter
{
public:
    QVKitGroupFilter() { EnableAll(); }

    void EnableAll();
    // Disables both directions of the pair (layers 1-14; others are ignored).
    void DisableLayerPair(uint32_t inLayerA, uint32_t inLayerB);
    bool IsLayerPairEnabled(uint32_t inLayerA, uint32_t inLayerB) const;
    bool IsEnabled(uint32_t inFilterInfoA, uint32_t inFilterInfoB) const;
    // Increments the group counter, then returns it.
    uint32_t NextFreeSystemGroup() { return ++mNextSystemGroup; }

private:
    // Bit b of mLayerMask[a]: layers a and b collide.
    uint32_t mLayerMask[32];
    uint32_t mNextSystemGroup = 0;
};
