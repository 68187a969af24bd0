#pragma once

#include "content/palettes/QVMaterialSlot.h"
#include "runtime/containers/QVArray.h"

class QVObject;

// Appends the distinct named slots of the materials in the tree under inRoot (the root first,
// then each child in order, depth first): every geometry's material contributes each slot whose
// name is not empty and not yet in the array. Used to read a model's colours, for instance a
// tileset's, and build a palette from them.
void QVCollectMaterialSlots(QVObject& inRoot, QVArray<QVMaterialSlot>& ioSlots);
