#pragma once

#include "runtime/math/QVGridCoord3D.h"

#include <cstdint>
#include <vector>

// A first-in first-out ring of grid coordinates (room-shape growth, wall decoration). It grows
// by doubling and keeps its order across the wrap; free slots hold the "no coordinate".
class QVGridCoordQueue
{
public:
    // Stores at the tail; a full ring doubles (from at least 1) first.
    void Push(const QVGridCoord3D& inCoord);
    // The head element into outCoord; false (outCoord untouched) when empty.
    bool Pop(QVGridCoord3D& outCoord);
    // Room for at least inCapacity elements.
    void Reserve(int32_t inCapacity);

    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return static_cast<int32_t>(mSlots.size()); }
    bool IsEmpty() const { return mCount == 0; }
    int32_t GetHead() const { return mHead; }
    int32_t GetTail() const { return mTail; }

private:
    // Moves the elements, head first, into a ring of inCapacity slots starting at slot 0.
    void Resize(int32_t inCapacity);

    std::vector<QVGridCoord3D> mSlots;
    int32_t mHead = 0;
    int32_t mTail = 0;
    int32_t mCount = 0;
};
