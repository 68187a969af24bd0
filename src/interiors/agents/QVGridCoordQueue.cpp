/*
 * Keeps grid coordinates in arrival order in a ring. Head and tail coincide both when it is empty
 * and when it is full, so the count alone tells the two apart.
 */
#include "interiors/agents/QVGridCoordQueue.h"

void QVGridCoordQueue::Push(const QVGridCoord3D& inCoord)
{
    if (mCount + 1 > GetCapacity())
    {
        int32_t capacity = GetCapacity() < 1 ? 1 : GetCapacity();
        while (capacity < mCount + 1)
            capacity *= 2;
        Resize(capacity);
    }
    mSlots[static_cast<size_t>(mTail)] = inCoord;
    mTail = (mTail + 1) % GetCapacity();
    ++mCount;
}

bool QVGridCoordQueue::Pop(QVGridCoord3D& outCoord)
{
    if (mCount == 0)
        return false;
    outCoord = mSlots[static_cast<size_t>(mHead)];
    mSlots[static_cast<size_t>(mHead)] = QVGridCoord3D::None();
    mHead = (mHead + 1) % GetCapacity();
    if (--mCount == 0)
    {
        mHead = 0;
        mTail = 0;
    }
    return true;
}

void QVGridCoordQueue::Reserve(int32_t inCapacity)
{
    if (inCapacity > GetCapacity())
        Resize(inCapacity);
}

void QVGridCoordQueue::Resize(int32_t inCapacity)
{
    std::vector<QVGridCoord3D> slots(static_cast<size_t>(inCapacity), QVGridCoord3D::None());
    // With capacity 4, head 3 and two elements, slots 3 and 0 move to 0 and 1.
    for (int32_t i = 0; i < mCount; ++i)
        slots[static_cast<size_t>(i)] = mSlots[static_cast<size_t>((mHead + i) % GetCapacity())];
    mSlots.swap(slots);
    mHead = 0;
    // An exactly full ring has its tail back at slot 0; inCapacity must be above zero and no less
    // than the count.
    mTail = mCount % inCapacity;
}
