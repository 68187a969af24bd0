// QVContentManager: the shared building material of the interiors (tilesets, their geometry
// pieces, modified lights, bounds) and the pool of terrain geometries.

#include "content/manager/QVContentManager.h"

void QVContentManager::SetInteriorTileset(QVEnum inName, const QVInteriorTileset& inTileset)
{
    mInteriors.SetInteriorTileset(inName, inTileset);
}

// The return value tells whether the tileset was found, so test it before reading outTileset; this
// layer writes nothing there itself.
bool QVContentManager::FindInteriorTileset(QVEnum inName, QVInteriorTileset& outTileset) const
{
    return mInteriors.FindInteriorTileset(inName, outTileset);
}

void QVContentManager::GetInteriorTilesets(QVArray<QVInteriorTileset>& ioTilesets, bool inIncludeBase,
                                           bool inIncludeDerived) const
{
    mInteriors.GetInteriorTilesets(ioTilesets, inIncludeBase, inIncludeDerived);
}

// Passes on the removal of the tileset alone. This layer makes no ClearTilesetGeometry call of its
// own; that is a separate entry point, which takes the same tileset name.
void QVContentManager::RemoveInteriorTileset(QVEnum inName)
{
    mInteriors.RemoveInteriorTileset(inName);
}

// Returns a counted reference, so the piece stays alive for the caller even if the stored one is
// replaced or cleared meanwhile. inPhysics travels beside the key, so look a piece up with the
// same flag it was stored with.
QVSmartReference<QVRefObject> QVContentManager::GetTilesetGeometry(const QVTilesetPieceKey& inKey, bool inPhysics) const
{
    return mInteriors.GetTilesetGeometry(inKey, inPhysics);
}

bool QVContentManager::HasTilesetGeometry(const QVTilesetPieceKey& inKey, bool inPhysics) const
{
    return mInteriors.HasTilesetGeometry(inKey, inPhysics);
}

void QVContentManager::SetTilesetGeometry(const QVTilesetPieceKey& inKey, bool inPhysics, QVRefObject* inGeometry)
{
    mInteriors.SetTilesetGeometry(inKey, inPhysics, inGeometry);
}

void QVContentManager::ClearTilesetGeometry(QVEnum inTilesetName)
{
    mInteriors.ClearTilesetGeometry(inTilesetName);
}

void QVContentManager::SetInteriorLight(QVEnum inName, const QVInteriorLight& inLight)
{
    mInteriors.SetInteriorLight(inName, inLight);
}

// As with FindInteriorTileset, outLight is meaningful when the call returned true.
bool QVContentManager::FindInteriorLight(QVEnum inName, QVInteriorLight& outLight) const
{
    return mInteriors.FindInteriorLight(inName, outLight);
}

void QVContentManager::GetInteriorLights(QVArray<QVInteriorLight>& ioLights) const
{
    mInteriors.GetInteriorLights(ioLights);
}

void QVContentManager::RemoveInteriorLight(QVEnum inName)
{
    mInteriors.RemoveInteriorLight(inName);
}

// Bounds are kept by mInteriorBounds, apart from the tilesets and lights in mInteriors. This form
// takes the two corners as well as the size.
QVSmartReference<QVRefObject> QVContentManager::MakeBounds(QVEnum inName, int32_t inWidth, int32_t inHeight,
                                                           const QVVector& inLow, const QVVector& inHigh)
{
    return mInteriorBounds.MakeBounds(inName, inWidth, inHeight, inLow, inHigh);
}

QVSmartReference<QVRefObject> QVContentManager::MakeEntranceBounds(QVEnum inName)
{
    return mInteriorBounds.MakeEntranceBounds(inName);
}

// Takes a size but no corners, unlike MakeBounds.
QVSmartReference<QVRefObject> QVContentManager::GetInteriorBounds(QVEnum inName, int32_t inWidth, int32_t inHeight)
{
    return mInteriorBounds.GetInteriorBounds(inName, inWidth, inHeight);
}

// The const lookup: it goes by name alone and has no size to offer for making bounds.
QVSmartReference<QVRefObject> QVContentManager::FindInteriorBounds(QVEnum inName) const
{
    return mInteriorBounds.FindInteriorBounds(inName);
}

// The caller holds the geometry through a counted reference. Because ReturnTerrainGeometry takes a
// plain pointer, keep that reference until the return call is done.
QVSmartReference<QVRefObject> QVContentManager::TakeTerrainGeometry()
{
    return mTerrainGeometries.TakeTerrainGeometry();
}

void QVContentManager::ReturnTerrainGeometry(QVRefObject* inGeometry)
{
    mTerrainGeometries.ReturnTerrainGeometry(inGeometry);
}

int32_t QVContentManager::GetPooledTerrainGeometryCount() const
{
    return mTerrainGeometries.GetPooledTerrainGeometryCount();
}
