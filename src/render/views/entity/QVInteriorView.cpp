/*
 * Stamps the interior's colour override on incoming lights and passes them on as inside lights.
 */
#include "render/views/entity/QVInteriorView.h"

#include "render/lights/QVLight.h"

void QVInteriorView::SetLightOverride(bool inEnabled, const QVVector& inColor)
{
    mLightOverride = inEnabled;
    mLightOverrideColor = inColor;
}

void QVInteriorView::AddLight(QVLight* inLight, bool /*inInRoom*/)
{
    if (!inLight || !IsEnabled() || inLight->GetType() == QV_LIGHT_STAR)
        return;
    // Set even when the override is off, so the light receives this interior's current state.
    if (inLight->GetType() != QV_LIGHT_AMBIENT)
        inLight->SetInteriorOverride(mLightOverride, mLightOverrideColor);
    QVObject::AddLight(inLight, true);
}
