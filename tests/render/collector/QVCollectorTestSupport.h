#pragma once

#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "runtime/containers/QVSmartReference.h"

#include <initializer_list>

// A geometry with a material of its own whose explicit passes are the kinds given (none: the
// material's own choice), its world sphere at the centre with the radius.
inline QVSmartReference<QVGeometry> QVMakeTestGeometry(std::initializer_list<int32_t> inPasses,
                                                       const QVPreciseVector& inCenter = QVPreciseVector(0.0, 10.0, 0.0),
                                                       double inRadius = 1.0, const char* inName = "Test Geometry")
{
    QVSmartReference<QVGeometry> geometry(new QVGeometry());
    QVSmartReference<QVMaterial> material(new QVMaterial());
    for (const int32_t kind : inPasses)
        material->AddPass(kind);
    material->SetPassUpdate();
    geometry->SetMaterial(material.Get());
    geometry->SetBounds(QVBoundingSphere(inCenter, inRadius));
    geometry->SetName(inName);
    return geometry;
}
