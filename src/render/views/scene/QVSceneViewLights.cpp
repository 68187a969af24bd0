// QVSceneView: the scene's lights, their registration and their distribution each frame.

#include "render/views/scene/QVSceneView.h"

#include "render/lights/QVLight.h"
#include "render/views/entity/QVRoomView.h"
#include "runtime/core/QVErrorReporter.h"

// Keeps the scene's light list and hands its lights to the view tree in two ways. Star lights are
// offered when they register and again to objects that AttachView adds outside interiors, so
// UpdateLights skips them. Other local lights are offered on each UpdateLights call, to their room
// or to the whole tree. The ambient light has a member of its own, and CreateAmbientLight has to
// run before SetAmbientLight can set its colour.
void QVSceneView::CreateAmbientLight()
{
    mrAmbientLight = new QVLight();
    mrAmbientLight->SetName("Scene Light Ambient");
    mrAmbientLight->SetType(QV_LIGHT_AMBIENT);
    mrAmbientLight->SetColor(0.0f, 0.0f, 0.0f);
    AttachView(mrAmbientLight.Get(), this);
}

void QVSceneView::SetAmbientLight(float inRed, float inGreen, float inBlue)
{
    if (!mrAmbientLight)
    {
        QVReportError("QVSceneView", __LINE__, QVString("Assertion failed: mrAmbientLight"));
        return;
    }
    mrAmbientLight->SetColor(inRed, inGreen, inBlue);
}

void QVSceneView::RegisterLight(QVLight* inLight)
{
    if (!inLight)
        return;
    int32_t index = -1;
    for (int32_t i = mLights.GetCount() - 1; i >= 0; --i)
    {
        if (mLights[i].Get() == inLight)
        {
            index = i;
            break;
        }
    }
    if (index < 0)
        index = mLights.Add(QVSmartReference<QVLight>(inLight));
    inLight->SetIndex(index);
    if (inLight->GetType() == QV_LIGHT_STAR)
    {
        // Taken back before it is offered, so registering a star twice does not stack a second
        // offer on the first.
        QVObject::RemoveLight(inLight);
        QVObject::AddLight(inLight, false);
    }
}

void QVSceneView::UnregisterLight(QVLight* inLight)
{
    if (!inLight)
        return;
    // The list may hold the light's only reference.
    const QVSmartReference<QVLight> hold(inLight);
    QVObject::RemoveLight(inLight);
    for (int32_t i = mLights.GetCount() - 1; i >= 0; --i)
    {
        if (mLights[i].Get() == inLight)
            mLights.RemoveAt(i);
    }
}

void QVSceneView::ApplyStarLights(QVObject* inObject)
{
    if (!inObject || inObject->FindParentInteriorView())
        return;
    for (int32_t i = 0; i < mLights.GetCount(); ++i)
    {
        QVLight* light = mLights[i].Get();
        if (light->GetType() != QV_LIGHT_STAR)
            continue;
        inObject->RemoveLight(light);
        inObject->AddLight(light, false);
    }
}

void QVSceneView::UpdateLights()
{
    for (int32_t i = 0; i < mLights.GetCount(); ++i)
    {
        QVLight* light = mLights[i].Get();
        // Removals move lights within the list, so indices are written afresh: when light 1 of
        // three leaves, light 2 becomes 1.
        light->SetIndex(i);
        if (light->GetType() == QV_LIGHT_AMBIENT || light->GetType() == QV_LIGHT_STAR)
            continue;
        if (light->IsInRoom())
        {
            // When the room has no view, the light reaches nothing this time unless it crosses
            // worldspaces.
            if (QVRoomView* room = FindRoomView(light->GetRoomID()))
                room->AddLight(light, true);
            if (!light->IsCrossWorldspace())
                continue;
        }
        QVObject::AddLight(light, false);
    }
}
