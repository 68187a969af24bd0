/*
 * Builds the render nodes that stand for entity objects, and reaches into existing nodes to change
 * a texture or read collision shape data. Each Create method makes a node, gives it its name and
 * settings, and hands it back as a plain QVObject reference, so callers need no render types. The
 * two methods that take an existing object first look for its geometry and do nothing to it when
 * there is none. No state is kept between calls.
 */
#include "render/content/QVRenderEntityObjectOps.h"

#include "render/geometry/QVBeamGeometry.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/lights/QVLight.h"
#include "render/materials/QVMaterial.h"
#include "render/materials/QVRenderPassIndex.h"

QVSmartReference<QVObject> QVRenderEntityObjectOps::CreateBox()
{
    QVSmartReference<QVGeometry> box = QVCreateBoxGeometry(1.0f, 1.0f, 1.0f);
    box->SetName("Box");
    QVSmartReference<QVMaterial> material(new QVMaterial());
    // Every palette entry is set, not just entry 0, so the box is white whichever entry a part of
    // it uses.
    for (int32_t i = 0; i < QVMaterial::QV_PALETTE_SIZE; ++i)
        material->SetColor(i, 1.0f, 1.0f, 1.0f);
    box->SetMaterial(material.Get());
    // The returned reference is made while the local one still holds the node, so the node is
    // never without an owner.
    return QVSmartReference<QVObject>(box.Get());
}

QVSmartReference<QVObject> QVRenderEntityObjectOps::CreateBeam()
{
    QVSmartReference<QVBeamGeometry> beam(new QVBeamGeometry());
    beam->SetName("Beam");
    QVSmartReference<QVMaterial> material(new QVMaterial());
    material->AddPass(QV_PASS_BEAM);
    material->SetPassUpdate();
    beam->SetMaterial(material.Get());
    return QVSmartReference<QVObject>(beam.Get());
}

QVSmartReference<QVObject> QVRenderEntityObjectOps::CreateHUDQuad(float inWidth, float inHeight, QVEnum inTexture)
{
    QVSmartReference<QVGeometry> quad(new QVGeometry());
    quad->SetName("HUD Quad");
    QVMakeRectangleGeometry(*quad, inWidth, inHeight);
    QVSmartReference<QVMaterial> material(new QVMaterial());
    // Blended over the finished picture and not lit: the panel shows its texture as it is.
    material->SetPassUpdate();
    material->SetTransparent(true);
    material->SetUnlit(true);
    // Only palette entry 0 is set here, unlike the box, which fills the whole palette.
    material->SetColor(0, 1.0f, 1.0f, 1.0f);
    // "None" leaves the material without a texture (SetTexture keeps the one it has, none).
    material->SetTexture(inTexture);
    material->AddPass(QV_PASS_MENU_HUD);
    quad->SetMaterial(material.Get());
    return QVSmartReference<QVObject>(quad.Get());
}

QVSmartReference<QVObject> QVRenderEntityObjectOps::CreateLight(QVEnum inName, int32_t inType, const QVVector& inColor,
                                                                float inRadius)
{
    QVSmartReference<QVLight> light(new QVLight());
    light->SetName(inName.GetString());
    light->SetType(inType);
    light->SetColor(inColor.x, inColor.y, inColor.z);
    // The light reaches as far as its radius.
    light->SetRange(inRadius);
    return QVSmartReference<QVObject>(light.Get());
}

int32_t QVRenderEntityObjectOps::GetLightType(const QVString& inName)
{
    return QVLight::GetLightType(inName);
}

void QVRenderEntityObjectOps::SetTexture(QVObject* ioObject, QVEnum inTexture)
{
    if (!ioObject)
        return;
    // An object that is itself geometry is used directly; any other is asked for its geometry,
    // which may be null.
    QVGeometry* geometry = ioObject->IsGeometry() ? ioObject->AsGeometry() : ioObject->GetGeometry();
    QVMaterial* material = geometry ? geometry->GetMaterial() : nullptr;
    if (material)
        material->SetTexture(inTexture);
}

// On false, outGeometry is left as the caller passed it.
bool QVRenderEntityObjectOps::GetPhysicsGeometry(QVObject* inObject, QVPhysicsGeometry& outGeometry)
{
    if (!inObject)
        return false;
    const QVGeometry* geometry = inObject->IsGeometry() ? inObject->AsGeometry() : inObject->GetGeometry();
    if (!geometry)
        return false;
    outGeometry = geometry->GetPhysicsGeometry();
    return true;
}

QVRenderEntityObjectOps& QVRenderEntityObjectOps::Get()
{
    // Constructed on the first call; every later call returns the same instance.
    static QVRenderEntityObjectOps sOps;
    return sOps;
}
