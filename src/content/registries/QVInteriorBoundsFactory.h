#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

// Builds and reads the interior bounds that the content manager keeps by name. The bounds
// class belongs to the interiors, which install the real factory
// (QVContentManager::SetInteriorBoundsFactory); tests install a fake.
//
// Called with the content manager's bounds lock held (building bounds from their mesh may take
// a while, and no second request for the same name must build them again).
class QVInteriorBoundsFactory
{
public:
    virtual ~QVInteriorBoundsFactory() = default;
    // New bounds built from the model named inName, with cell width and height inWidth and
    // inHeight and the box of cells from inLow to inHigh always inside.
    virtual QVSmartReference<QVRefObject> CreateBounds(QVEnum inName, int32_t inWidth, int32_t inHeight,
                                                       const QVVector& inLow, const QVVector& inHigh) = 0;
    // New bounds of the entrance named inName.
    virtual QVSmartReference<QVRefObject> CreateEntranceBounds(QVEnum inName) = 0;
    // The cell width and height the bounds were made with.
    virtual void GetCellSize(QVRefObject* inBounds, int32_t& outWidth, int32_t& outHeight) = 0;
};
