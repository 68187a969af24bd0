#include "entities/entity/QVEntityObjectOps.h"

#include "entities/QVObject.h"

#include <cmath>

namespace
{
// Installed at start-up before the gameplay thread runs; read on the gameplay thread only.
QVEntityObjectOps* sInstalledOps = nullptr;

// The stand-in box: a node whose sphere passes through the corners of the unit box it stands
// for, carried by its world transform.
class QVUnitBoxNode : public QVObject
{
public:
    QVSmartReference<QVObject> Clone() const override
    {
        QVSmartReference<QVObject> copy(new QVUnitBoxNode());
        copy->CopyFrom(*this);
        return copy;
    }
    void UpdateBounds() override
    {
        mBounds = QVBoundingSphere(mWorldTransform.mTranslation, std::sqrt(0.75) * mWorldTransform.GetScale());
        QVObject::UpdateBounds();
    }
};
} // namespace

QVSmartReference<QVObject> QVEntityObjectOps::CreateBox()
{
    QVSmartReference<QVObject> box(new QVUnitBoxNode());
    box->SetName("Box");
    return box;
}

QVSmartReference<QVObject> QVEntityObjectOps::CreateBeam()
{
    QVSmartReference<QVObject> beam(new QVObject());
    beam->SetName("Beam");
    return beam;
}

QVSmartReference<QVObject> QVEntityObjectOps::CreateHUDQuad(float, float, QVEnum)
{
    QVSmartReference<QVObject> quad(new QVObject());
    quad->SetName("HUD Quad");
    return quad;
}

QVSmartReference<QVObject> QVEntityObjectOps::CreateLight(QVEnum inName, int32_t, const QVVector&, float)
{
    QVSmartReference<QVObject> light(new QVObject());
    light->SetName(inName.GetString());
    return light;
}

int32_t QVEntityObjectOps::GetLightType(const QVString& inName)
{
    return inName == QVString("POINT") ? QV_LIGHT_TYPE_POINT : -1;
}

void QVEntityObjectOps::SetTexture(QVObject*, QVEnum)
{
}

bool QVEntityObjectOps::GetPhysicsGeometry(QVObject*, QVPhysicsGeometry&)
{
    return false;
}

QVEntityObjectOps& QVEntityObjectOps::Get()
{
    static QVEntityObjectOps defaultOps;
    return sInstalledOps ? *sInstalledOps : defaultOps;
}

void QVEntityObjectOps::Install(QVEntityObjectOps* inOps)
{
    sInstalledOps = inOps;
}
