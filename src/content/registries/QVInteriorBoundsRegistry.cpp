/*
 * Builds bounds through the factory the first time a name is requested and answers later requests
 * from the map. Interior and entrance bounds share that one map, so a name already built by either
 * route is returned by the other. The bounds lock is held during the build, and CreateBounds
 * relies on its callers for it.
 */
#include "content/registries/QVInteriorBoundsRegistry.h"

#include "content/registries/QVInteriorBoundsFactory.h"
#include "runtime/core/QVErrorReporter.h"

QVSmartReference<QVRefObject> QVInteriorBoundsRegistry::CreateBounds(QVEnum inName, int32_t inWidth, int32_t inHeight,
                                                                     const QVVector& inLow, const QVVector& inHigh)
{
    if (!mpFactory)
    {
        QV_REPORT_ERROR(QVString("QVContentManager cannot build interior bounds without a factory: ") +
                        inName.GetString());
        return nullptr;
    }
    return mpFactory->CreateBounds(inName, inWidth, inHeight, inLow, inHigh);
}

QVSmartReference<QVRefObject> QVInteriorBoundsRegistry::MakeBounds(QVEnum inName, int32_t inWidth, int32_t inHeight,
                                                                   const QVVector& inLow, const QVVector& inHigh)
{
    QVScopedLock lock(mBoundsLock);
    // The lookup inserts a null entry for a new name. If the build fails the entry stays null, and
    // the next request tries again. Once bounds exist the arguments are ignored: a name built with
    // 4 by 4 cells comes back unchanged when 8 by 8 is asked for.
    QVSmartReference<QVRefObject>& bounds = mInteriorBounds[inName];
    if (!bounds)
        bounds = CreateBounds(inName, inWidth, inHeight, inLow, inHigh);
    return bounds;
}

QVSmartReference<QVRefObject> QVInteriorBoundsRegistry::MakeEntranceBounds(QVEnum inName)
{
    QVScopedLock lock(mBoundsLock);
    QVSmartReference<QVRefObject>& bounds = mInteriorBounds[inName];
    if (!bounds)
    {
        if (mpFactory)
            bounds = mpFactory->CreateEntranceBounds(inName);
        else
            QV_REPORT_ERROR(QVString("QVContentManager cannot build entrance bounds without a factory: ") +
                            inName.GetString());
    }
    return bounds;
}

QVSmartReference<QVRefObject> QVInteriorBoundsRegistry::GetInteriorBounds(QVEnum inName, int32_t inWidth,
                                                                          int32_t inHeight)
{
    QVScopedLock lock(mBoundsLock);
    QVSmartReference<QVRefObject>& bounds = mInteriorBounds[inName];
    if (!bounds)
        bounds = CreateBounds(inName, inWidth, inHeight, QVVector(), QVVector());
    // The cell size is read through the factory, so both it and the bounds are needed.
    if (!bounds || !mpFactory)
        return nullptr;
    int32_t width = 0;
    int32_t height = 0;
    mpFactory->GetCellSize(bounds.Get(), width, height);
    // A size mismatch gives null but keeps the stored bounds: with 4 by 4 stored, asking for 8 by
    // 8 returns null, and asking for 4 by 4 still succeeds.
    return width == inWidth && height == inHeight ? bounds : nullptr;
}

QVSmartReference<QVRefObject> QVInteriorBoundsRegistry::FindInteriorBounds(QVEnum inName) const
{
    QVScopedLock lock(mBoundsLock);
    const auto found = mInteriorBounds.find(inName);
    return found != mInteriorBounds.end() ? found->second : nullptr;
}

void QVInteriorBoundsRegistry::GetInteriorBoundsNames(QVArray<QVEnum>& ioNames) const
{
    QVScopedLock lock(mBoundsLock);
    // Names whose build gave null are listed too, so FindInteriorBounds can still return null for
    // a listed name.
    for (const auto& [name, bounds] : mInteriorBounds)
        ioNames.Add(name);
}

void QVInteriorBoundsRegistry::Clear()
{
    QVScopedLock lock(mBoundsLock);
    mInteriorBounds.clear();
}
