/*
 * Keeps the camera block in step with its node; the base update runs first because both matrix
 * sets are built from its result.
 */
#include "render/views/QVCamera.h"

QVCamera::QVCamera()
{
    mData.ReadOptions();
}

void QVCamera::UpdateWorldTransform()
{
    QVObject::UpdateWorldTransform();
    mData.Update(GetOrientation());
    mData.UpdateFirstPerson(GetOrientation());
}
