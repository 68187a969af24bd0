#pragma once

#include "render/materials/QVMaterial.h"

// The material of terrain nodes: whatever its flags, it draws in the terrain pass.
class QVMaterialTerrain : public QVMaterial
{
public:
    QVMaterialTerrain() = default;
    ~QVMaterialTerrain() override = default;

    QVSmartReference<QVMaterial> Clone() const override;
    void UpdatePasses() override;
    bool IsMaterialTerrain() const override { return true; }
    QVMaterialTerrain* AsMaterialTerrain() override { return this; }
};
