#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVMutex.h"

#include <cstdint>
#include <unordered_map>

class QVInteriorBoundsFactory;

// The content manager's interior bounds by name, behind the bounds lock. The lock is held while
// missing bounds are built, so two requests for one name never build them twice.
class QVInteriorBoundsRegistry
{
public:
    QVInteriorBoundsRegistry() = default;
    QVInteriorBoundsRegistry(const QVInteriorBoundsRegistry&) = delete;
    QVInteriorBoundsRegistry& operator=(const QVInteriorBoundsRegistry&) = delete;

    // Builds and reads the bounds (installed before the contexts start; not owned).
    void SetFactory(QVInteriorBoundsFactory* inFactory) { mpFactory = inFactory; }
    QVInteriorBoundsFactory* GetFactory() const { return mpFactory; }

    // The bounds of the name, built first when there are none; existing bounds are returned
    // as they are, whatever the sizes asked for.
    QVSmartReference<QVRefObject> MakeBounds(QVEnum inName, int32_t inWidth, int32_t inHeight, const QVVector& inLow,
                                             const QVVector& inHigh);
    QVSmartReference<QVRefObject> MakeEntranceBounds(QVEnum inName);
    // The bounds of the name (built with an empty box when there are none) when their cell
    // width and height are the ones asked for; null otherwise.
    QVSmartReference<QVRefObject> GetInteriorBounds(QVEnum inName, int32_t inWidth, int32_t inHeight);
    // The bounds of the name, or null.
    QVSmartReference<QVRefObject> FindInteriorBounds(QVEnum inName) const;
    // Appends the names of the bounds held now (in no particular order).
    void GetInteriorBoundsNames(QVArray<QVEnum>& ioNames) const;

    void Clear();

private:
    QVSmartReference<QVRefObject> CreateBounds(QVEnum inName, int32_t inWidth, int32_t inHeight, const QVVector& inLow,
                                               const QVVector& inHigh);

    QVInteriorBoundsFactory* mpFactory = nullptr;
    mutable QVMutex mBoundsLock;
    std::unordered_map<QVEnum, QVSmartReference<QVRefObject>> mInteriorBounds;
};
