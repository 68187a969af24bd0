/*
 * Builds a new box and a new material on each call, so no two previews share either, and returns
 * the box by smart reference.
 */
#include "editor/QVEditorPreviewBox.h"

#include "render/geometry/QVMeshBuilders.h"
#include "render/materials/QVMaterial.h"

QVSmartReference<QVGeometry> QVMakeEditorPreviewBox(float inSize)
{
    QVSmartReference<QVGeometry> box(new QVGeometry());
    QVMakeBoxGeometry(*box, inSize, inSize, inSize);
    QVSmartReference<QVMaterial> material(new QVMaterial());
    material->SetColor(0, 1.0f, 1.0f, 1.0f);
    material->SetUnlit(true);
    material->SetPassUpdate();
    box->SetMaterial(material.Get());
    return box;
}
