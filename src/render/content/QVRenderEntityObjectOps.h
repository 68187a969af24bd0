#pragma once

#include "entities/entity/QVEntityObjectOps.h"

// The render side's node classes for the 3D objects of entities: the box is a white box
// geometry, a beam is beam geometry with a material of the beam pass, a HUD panel a
// rectangle with a blended, unlit material of the HUD pass, lights are QVLight nodes,
// textures go to the first geometry's material. Installed by QVRenderContentOps::Install.
// Stateless.
class QVRenderEntityObjectOps : public QVEntityObjectOps
{
public:
    QVSmartReference<QVObject> CreateBox() override;
    QVSmartReference<QVObject> CreateBeam() override;
    QVSmartReference<QVObject> CreateHUDQuad(float inWidth, float inHeight, QVEnum inTexture) override;
    QVSmartReference<QVObject> CreateLight(QVEnum inName, int32_t inType, const QVVector& inColor, float inRadius) override;
    int32_t GetLightType(const QVString& inName) override;
    void SetTexture(QVObject* ioObject, QVEnum inTexture) override;
    bool GetPhysicsGeometry(QVObject* inObject, QVPhysicsGeometry& outGeometry) override;

    static QVRenderEntityObjectOps& Get();
};
