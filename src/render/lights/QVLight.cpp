#include "render/lights/QVLight.h"

#include "render/views/entity/QVRoomView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/core/QVErrorReporter.h"

int32_t QVLight::GetLightType(const QVString& inName)
{
    static const char* const kNames[] = {"AMBIENT", "DIRECTION", "POINT", "STAR", "SPOT"};
    for (int32_t i = 0; i < 5; ++i)
    {
        if (inName == kNames[i])
            return i;
    }
    QV_REPORT_ERROR("QVLight::GetLightType() Cannot find unrecognized type: " + inName);
    return QV_LIGHT_UNKNOWN;
}

void QVLight::CopyFrom(const QVLight& inOther)
{
    QVObject::CopyFrom(inOther);
    mType = inOther.mType;
    mColor = inOther.mColor;
    mRange = inOther.mRange;
    mRoomID = QVID::None();
}

QVSmartReference<QVObject> QVLight::Clone() const
{
    QVSmartReference<QVLight> copy(new QVLight());
    copy->CopyFrom(*this);
    return QVSmartReference<QVObject>(copy.Get());
}

void QVLight::UpdateBounds()
{
    const QVPreciseVector& centre = GetWorldTranslate();
    const bool infinite = mType == QV_LIGHT_AMBIENT || mType == QV_LIGHT_DIRECTION;
    mLightSphere = QVBoundingSphere(centre, infinite ? static_cast<double>(FLT_MAX) : mRange);
    mBounds = QVBoundingSphere(centre, 0.1);
    QVObject::UpdateBounds();
}

void QVLight::OnAddedToSceneView(QVSceneView* inSceneView)
{
    mIndex = -1;
    if (inSceneView)
    {
        // A light held by a room-like view lights that room's geometry.
        const QVRoomView* room = GetRoomView();
        if (room && room->GetID() != QVID::None())
            mRoomID = room->GetID();
        // A star is offered to the planets only when it joins and when a view joins after it,
        // not in the per-frame light walk: its light sphere must be known now. Before its first
        // bounds update it is empty and the star would reach no planet, not even its own.
        if (mType == QV_LIGHT_STAR)
            UpdateTransformsAndBounds();
        inSceneView->RegisterLight(this);
    }
    QVObject::OnAddedToSceneView(inSceneView);
}

void QVLight::OnRemovedFromSceneView(QVSceneView* inSceneView)
{
    if (inSceneView)
    {
        inSceneView->UnregisterLight(this);
        mRoomID = QVID::None();
    }
    QVObject::OnRemovedFromSceneView(inSceneView);
}
