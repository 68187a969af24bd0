/*
 * Builds the terrain pass list with its single entry, and clones by filling a new terrain material
 * through CopyFrom.
 */
#include "render/materials/QVMaterialTerrain.h"

#include "render/materials/QVRenderPassIndex.h"

QVSmartReference<QVMaterial> QVMaterialTerrain::Clone() const
{
    QVSmartReference<QVMaterial> copy(new QVMaterialTerrain());
    copy->CopyFrom(*this);
    return copy;
}

void QVMaterialTerrain::UpdatePasses()
{
    mPasses.Reset();
    mPasses.Add(QV_PASS_TERRAIN);
    mPassUpdate = false;
}
