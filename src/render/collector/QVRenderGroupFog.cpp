// QVRenderGroup: the fog a group takes from the volume its first object stands in.

#include "render/collector/QVRenderGroup.h"

#include "content/manager/QVContentManager.h"
#include "entities/QVObject.h"
#include "content/planets/QVPlanetDef.h"
#include "render/lights/QVLight.h"
#include "render/views/entity/QVRoomView.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"

void QVRenderGroup::TakeFogFrom(QVObject& inObject)
{
    QVView* view = inObject.FindParentView();
    if (QVRoomView* room = view ? view->AsRoomView() : nullptr)
    {
        mFog = room->GetFog();
        return;
    }
    if (QVPlanetView* planet = view ? view->AsPlanetView() : nullptr)
    {
        mpPlanetView = planet;
        QVPlanetDef* definition = planet->GetPlanetDef();
        mFog = QVContentManager::Get().GetFog(definition ? definition->GetFog() : QVEnum());
        return;
    }
    // A scene that names a fog record (the editor's fog preview) is drawn in it; the game's
    // scenes name none.
    QVSceneView* scene = view ? view->AsSceneView() : nullptr;
    if (scene && !scene->GetFogName().IsEmpty())
    {
        mFog = QVContentManager::Get().GetFog(scene->GetFogName());
        return;
    }
    mFog.mRed = 1.0f;
    mFog.mGreen = 1.0f;
    mFog.mBlue = 1.0f;
    mFog.mSlope = 1.0f;
    mFog.mDensity = 0.0f;
}
