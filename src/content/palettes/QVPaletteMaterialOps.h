#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"

#include <cstdint>

struct QVMaterialSlot;

// What palettes need of object trees, geometry nodes and materials, whose classes live in the
// libraries above the content data. A palette holds them as QVRefObjects and reaches their
// operations through this interface; the render side installs the real one before the contexts
// start (QVPalette::SetMaterialOps) and tests install a fake.
//
// Every operation may be called on any context thread.
class QVPaletteMaterialOps
{
public:
    virtual ~QVPaletteMaterialOps() = default;
    // Appends the geometry nodes of a tree: the root first when it is one, then each child's
    // subtree, depth first in child order. No references are added: the caller holds the tree.
    virtual void CollectGeometries(QVRefObject* inRoot, QVArray<QVRefObject*>& ioGeometries) = 0;
    // The geometry node's material (no reference added), or null.
    virtual QVRefObject* GetMaterial(QVRefObject* inGeometry) = 0;
    // Gives the geometry node a material, counting references.
    virtual void SetMaterial(QVRefObject* inGeometry, QVRefObject* inMaterial) = 0;
    // Whether the material is a base material (its constructor sets the flag); palette
    // variants are not.
    virtual bool IsBaseMaterial(QVRefObject* inMaterial) = 0;
    // A new material of the same class copied from the given one, with its base flag cleared.
    virtual QVSmartReference<QVRefObject> CloneAsVariant(QVRefObject* inMaterial) = 0;
    // The material's colour slots (a material has 15) and their number; null when it has none.
    virtual QVMaterialSlot* GetSlots(QVRefObject* inMaterial, int32_t& outCount) = 0;
};
