// QVRenderContext: the messages that build the scene mirror (scene views and the views of
// entities, interiors, rooms, portals, planets and anchors, attachments, stored objects,
// cameras and scene lights). The scene is the scene view of the message's scene id; a row
// that needs a scene, view or stored object that does not exist does nothing.

#include "render/context/QVRenderContext.h"
#include "render/views/QVView.h"

#include "content/manager/QVContentManager.h"
#include "content/planets/QVPlanetDef.h"
#include "render/context/QVRenderMessageHandlers.h"
#include "render/context/QVRenderMessages.h"
#include "render/lights/QVLight.h"
#include "render/passes/QVRenderPassState.h"
#include "render/views/QVCamera.h"
#include "render/views/QVPortalView.h"
#include "render/views/entity/QVInteriorView.h"
#include "render/views/entity/QVRoomView.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRotationMath.h"

#include <cmath>

namespace
{
// Reads argument 0 as the scene id, so it suits only messages that carry the scene there;
// StoreObjectID and UnstoreObjectID, for example, have an object id in that place. The result is
// null for an unknown scene and each caller has to test it.
QVSceneView* FindScene(const QVRenderContext& inContext, const QVMessage& inMessage)
{
    return inContext.FindSceneView(inMessage.GetArgument<QVID>(0));
}

// Finds the entity view whose id is in argument inIndex, within the scene of argument 0. Null
// means that either the scene or the entity is missing.
QVEntityView* FindEntity(const QVRenderContext& inContext, const QVMessage& inMessage, int32_t inIndex)
{
    QVSceneView* scene = FindScene(inContext, inMessage);
    return scene ? scene->FindEntityView(inMessage.GetArgument<QVID>(inIndex)) : nullptr;
}
} // namespace

// The context's delta and frame number are taken even when the scene is unknown; only the scene's
// own delta needs the view. If several scenes send this message, the context keeps the values of
// the last one.
void QVRenderMessageHandlers::SetTimeDelta(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const float delta = inMessage.GetArgument<float>(1);
    ioContext.mTimeDelta = delta;
    ioContext.mGameplayFrame = inMessage.GetArgument<int32_t>(2);
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->SetTimeDelta(delta);
}

// Makes the view, gives it its id and ambient light, and puts it in the context's list. The id
// must be set, since the other messages find the scene by it.
void QVRenderMessageHandlers::AddScene(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSmartReference<QVSceneView> scene(new QVSceneView(ioContext.GetPlanetResources()));
    scene->SetID(inMessage.GetArgument<QVID>(0));
    scene->CreateAmbientLight();
    ioContext.mSceneViews.Add(scene);
    // Argument 1 asks for a sky. The reference from BuildSkybox lasts to the end of the statement,
    // so the root is still alive while SetSkyboxRoot takes the plain pointer.
    if (inMessage.GetArgument<bool>(1))
        scene->SetSkyboxRoot(ioContext.BuildSkybox().Get());
}

// An unknown scene id is not ignored here: it clears the current scene. A known scene also takes
// the view size of the main render target set.
void QVRenderMessageHandlers::SetCurrentScene(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    ioContext.mpCurrentSceneView = scene;
    if (scene)
        scene->SetViewSize(ioContext.FindOrAddRenderTargetSet(ioContext.GetMainRenderTargetKey()));
}

// Sets up a scene that is drawn into a target set of its own. The targets and the texture name are
// dealt with before the scene is looked up, so the picture can be bound by id or name even if the
// scene does not exist yet.
void QVRenderMessageHandlers::SetAdditionalScene(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVEnum setName = inMessage.GetArgument<QVEnum>(1);
    const QVID setID = inMessage.GetArgument<QVID>(2);
    const float width = static_cast<float>(inMessage.GetArgument<int32_t>(3));
    const float height = static_cast<float>(inMessage.GetArgument<int32_t>(4));
    const bool once = inMessage.GetArgument<bool>(6);
    QVRenderTargetSet& set = ioContext.FindOrAddRenderTargetSet(setID);
    // The targets are made again only when the size differs. If 512 by 256 is asked for twice, the
    // second message finds equal values and keeps them. The exact float comparison holds because
    // the same integer always converts to the same float.
    if (set.mFullSize.x != width || set.mFullSize.y != height || set.mFullSize.z != 0.0f)
    {
        set.mKey = setID;
        set.mName = setName;
        set.mSize = QVVector(width, height, 0.0f);
        // mFullSize is what the next message is compared with. The key, name and sizes are filled
        // in before CreateRenderTargets, which is handed nothing but the set.
        set.mFullSize = set.mSize;
        ioContext.CreateRenderTargets(set);
        // The colour target may be a new texture now, so the id has to be bound again after the
        // creation.
        ioContext.SetTextureByID(setID, set.mTargets[QVRenderTargetSet::QV_TARGET_COLOUR].Get());
    }
    // Script passes and materials find the scene's picture by the texture name.
    const QVEnum textureName = inMessage.GetArgument<QVEnum>(5);
    // This is outside the size test, so a message that keeps the size can still bind the picture
    // to a name. An empty name binds nothing.
    if (textureName != QVEnum())
        ioContext.GetFrameState().SetTexture(textureName, set.mTargets[QVRenderTargetSet::QV_TARGET_COLOUR].Get());
    QVSceneView* scene = FindScene(ioContext, inMessage);
    if (!scene)
        return;
    scene->SetViewSize(set);
    // The message may come again for a scene already in the list, for instance with a new size.
    // The search keeps the scene from being listed twice.
    bool listed = false;
    for (const QVSmartReference<QVSceneView>& additional : ioContext.mAdditionalSceneViews)
        listed = listed || additional.Get() == scene;
    if (!listed)
        ioContext.mAdditionalSceneViews.Add(QVSmartReference<QVSceneView>(scene));
    // The flag is only ever switched on here. A later message with false in argument 6 leaves it
    // as it is.
    if (once)
        scene->SetRenderOnce(true);
}

void QVRenderMessageHandlers::AddEntity(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->AddEntityView(inMessage.GetArgument<QVID>(1))->SetName(inMessage.GetArgument<QVEnum>(2).GetString());
}

void QVRenderMessageHandlers::AddInterior(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->AddInteriorView(inMessage.GetArgument<QVID>(1));
}

void QVRenderMessageHandlers::AddRoom(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->AddRoomView(inMessage.GetArgument<QVID>(1));
}

void QVRenderMessageHandlers::AddPortal(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->AddPortalView(inMessage.GetArgument<QVID>(1));
}

// The portal view must have been added by AddPortal before, or the message does nothing. Mind the
// order: Init takes the ids of arguments 3 and 4 first and the vector of argument 2 last.
void QVRenderMessageHandlers::InitPortal(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    QVPortalView* portal = scene ? scene->FindPortalView(inMessage.GetArgument<QVID>(1)) : nullptr;
    if (portal)
        portal->Init(inMessage.GetArgument<QVID>(3), inMessage.GetArgument<QVID>(4), inMessage.GetArgument<QVVector>(2));
}

void QVRenderMessageHandlers::SetPortalOpen(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    QVPortalView* portal = scene ? scene->FindPortalView(inMessage.GetArgument<QVID>(1)) : nullptr;
    if (portal)
        portal->SetOpen(inMessage.GetArgument<bool>(2));
}

// Records the definition under its name together with the scene that sent it, then adds the view.
// The record is made even when the scene view is missing.
void QVRenderMessageHandlers::AddPlanet(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVSmartReference<QVPlanetDef> definition = inMessage.GetObjectArgument<QVPlanetDef>(2);
    // An entry of the same name is overwritten, scene id included. If scene 4 added a planet and
    // scene 7 adds it again, the entry belongs to 7, and a late RemovePlanet from scene 4 no
    // longer matches it.
    if (definition)
        ioContext.mPlanetDefs[definition->GetName()] = {definition, inMessage.GetArgument<QVID>(0)};
    // The view is asked for without a definition too; AddPlanetView then gets null for it.
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->AddPlanetView(definition.Get(), inMessage.GetArgument<QVID>(1));
}

void QVRenderMessageHandlers::AddAnchor(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->AddAnchorView(inMessage.GetArgument<QVID>(1))->SetName(inMessage.GetArgument<QVEnum>(2).GetString());
}

void QVRenderMessageHandlers::SetCurrentPlayer(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->SetCurrentPlayer(inMessage.GetArgument<QVID>(1));
}

// Argument 4 tells whether the parent id names a room or another entity. The message has the
// parent before the child, while the scene's calls take the child first.
void QVRenderMessageHandlers::AttachEntity(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    if (!scene)
        return;
    const QVID parent = inMessage.GetArgument<QVID>(1);
    const QVID child = inMessage.GetArgument<QVID>(2);
    if (inMessage.GetArgument<bool>(4))
        scene->AttachEntityToRoom(child, parent);
    else
        scene->AttachEntityToEntity(child, parent);
    // The transform is set in both cases, after the child has its new parent.
    scene->SetEntityTransform(scene->FindEntityView(child), inMessage.GetArgument<QVTransform>(3));
}

// Hangs an object carried by the message under an entity's view and also keeps it under the id in
// argument 2, so later messages can name it by id alone.
void QVRenderMessageHandlers::AttachEntityObject(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    const QVSmartReference<QVObject> object = inMessage.GetObjectArgument<QVObject>(3);
    if (!scene || !object)
        return;
    ioContext.mStoredObjects[inMessage.GetArgument<QVID>(2)] = object;
    QVEntityView* entity = scene->FindEntityView(inMessage.GetArgument<QVID>(1));
    // An object that hangs elsewhere is taken off its old parent first. One that is already under
    // this entity skips the detaching. The local reference keeps the object alive between the two
    // steps.
    if (object->GetParent() && object->GetParent() != static_cast<QVObject*>(entity))
        scene->DetachView(object.Get());
    scene->AttachView(object.Get(), entity);
}

// The object must have been stored under its id before, by StoreObjectID or AttachEntityObject.
// Otherwise the lookup gives null and nothing is attached.
void QVRenderMessageHandlers::AttachEntityObjectID(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    QVObject* object = ioContext.FindStoredObject(inMessage.GetArgument<QVID>(2));
    if (scene && object)
        scene->AttachObjectToEntity(object, inMessage.GetArgument<QVID>(1));
}

// Storing under an id already in use replaces the earlier object.
void QVRenderMessageHandlers::StoreObjectID(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVSmartReference<QVObject> object = inMessage.GetObjectArgument<QVObject>(1);
    if (object)
        ioContext.mStoredObjects[inMessage.GetArgument<QVID>(0)] = object;
}

// Only the entry goes: the object is not detached from a scene here. An id that is not stored is
// ignored.
void QVRenderMessageHandlers::UnstoreObjectID(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    ioContext.mStoredObjects.erase(inMessage.GetArgument<QVID>(0));
}

void QVRenderMessageHandlers::AttachPlanetFeature(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    QVPlanetView* planet = scene ? scene->FindPlanetView(inMessage.GetArgument<QVID>(1)) : nullptr;
    const QVSmartReference<QVObject> feature = inMessage.GetObjectArgument<QVObject>(2);
    if (!planet || !feature)
        return;
    // Features hang under the planet's features node, not under the planet view itself, so the
    // parent test below compares with that node.
    QVObject* node = planet->GetFeaturesNode();
    if (feature->GetParent() && feature->GetParent() != node)
        scene->DetachView(feature.Get());
    scene->AttachView(feature.Get(), node);
}

void QVRenderMessageHandlers::RemoveScene(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    if (!scene)
        return;
    // Only the scene being removed is cleared as the current one; a different current scene stays.
    if (ioContext.mpCurrentSceneView.Get() == scene)
        ioContext.mpCurrentSceneView.Reset();
    for (QVArray<QVSmartReference<QVSceneView>>* list : {&ioContext.mAdditionalSceneViews, &ioContext.mFinishedOneShotSceneViews})
    {
        // The walk runs backwards because RemoveAt moves later entries down. For a list A, S, S it
        // removes index 2 and then 1; a forward walk would step over the second S.
        for (int32_t i = list->GetCount() - 1; i >= 0; --i)
        {
            if ((*list)[i].Get() == scene)
                list->RemoveAt(i);
        }
    }
}

void QVRenderMessageHandlers::ResetContext(QVRenderContext& ioContext, const QVMessage& /*inMessage*/)
{
    ioContext.ResetContext();
}

// The second FindScene needs no test, since FindEntity only finds a view when the scene of the
// same message exists.
void QVRenderMessageHandlers::DetachEntity(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVEntityView* entity = FindEntity(ioContext, inMessage, 1))
        FindScene(ioContext, inMessage)->DetachView(entity);
}

void QVRenderMessageHandlers::DetachEntityObject(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    const QVSmartReference<QVObject> object = inMessage.GetObjectArgument<QVObject>(2);
    if (scene && object)
        scene->DetachView(object.Get());
}

// Detaches the stored object, drops the tile states kept for its id and forgets the id. If the
// scene or the object is missing, the entry stays stored.
void QVRenderMessageHandlers::DetachEntityObjectID(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    const QVID id = inMessage.GetArgument<QVID>(2);
    QVObject* object = ioContext.FindStoredObject(id);
    if (!scene || !object)
        return;
    scene->DetachView(object);
    ioContext.RemoveTileStates(id);
    // The erasure comes last because the table may hold the last reference to the object, and the
    // plain pointer is used by DetachView above.
    ioContext.mStoredObjects.erase(id);
}

void QVRenderMessageHandlers::DetachObject(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    const QVSmartReference<QVObject> object = inMessage.GetObjectArgument<QVObject>(1);
    if (scene && object)
        scene->DetachView(object.Get());
}

void QVRenderMessageHandlers::DetachTerrain(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    // This reference keeps the geometry alive after the scene lets go of it, so it can still be
    // handed to the pool below.
    const QVSmartReference<QVObject> object = inMessage.GetObjectArgument<QVObject>(1);
    if (!object)
        return;
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->DetachView(object.Get());
    // Terrain geometry goes back to the pool whether or not the scene still exists.
    if (object->IsTerrainGeometry() && object->GetNameEnum() == QV_TERRAIN_GEOMETRY_NAME)
        QVContentManager::Get().ReturnTerrainGeometry(object.Get());
}

void QVRenderMessageHandlers::RemoveEntity(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVID entity = inMessage.GetArgument<QVID>(1);
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->RemoveEntityView(entity);
    // The animations played on the entity's view go with it: nothing else would ever remove
    // them (every beam a weapon fires is a new entity), and the array would grow for good.
    ioContext.RemoveTileStates(entity);
}

void QVRenderMessageHandlers::RemovePlanet(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    // The name stays in the table with no definition. A definition another scene added since
    // (the same planets in a scene made again before the old one's removal came) stays.
    const auto found = ioContext.mPlanetDefs.find(inMessage.GetArgument<QVEnum>(1));
    if (found != ioContext.mPlanetDefs.end() && found->second.mScene == inMessage.GetArgument<QVID>(0))
        found->second.mpDef.Reset();
}

void QVRenderMessageHandlers::SetEntityTransform(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    QVEntityView* entity = scene ? scene->FindEntityView(inMessage.GetArgument<QVID>(1)) : nullptr;
    if (entity)
        scene->SetEntityTransform(entity, inMessage.GetArgument<QVTransform>(2));
}

void QVRenderMessageHandlers::AttachCamera(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->AttachCamera(inMessage.GetArgument<QVID>(1));
}

// The vector's x, y and z are red, green and blue.
void QVRenderMessageHandlers::SetSceneAmbientLight(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVVector color = inMessage.GetArgument<QVVector>(1);
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->SetAmbientLight(color.x, color.y, color.z);
}

void QVRenderMessageHandlers::SetSceneFog(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVSceneView* scene = FindScene(ioContext, inMessage))
        scene->SetFogName(inMessage.GetArgument<QVEnum>(1));
}

// Creates the scene's directional light of a given name, or updates it when it is there. The light
// is found by its name among the scene's children, so repeated messages change one light and do
// not pile up new ones.
void QVRenderMessageHandlers::SetSceneDirLight(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    if (!scene)
        return;
    const QVEnum name = inMessage.GetArgument<QVEnum>(1);
    QVLight* light = nullptr;
    if (QVObject* child = scene->FindChild(name))
    {
        light = child->AsLight();
        // A child of that name that is no light is left alone.
        if (!light)
            return;
    }
    else
    {
        QVSmartReference<QVLight> made(new QVLight());
        light = made.Get();
        // The new light has to be attached inside this block, where the local reference still
        // holds it. After the block only the scene keeps it alive for the plain pointer used
        // below.
        scene->AttachView(light, scene);
    }
    const QVVector color = inMessage.GetArgument<QVVector>(2);
    // The name makes the next message find this light through FindChild, so it must be set on a
    // newly made one.
    light->SetName(name.GetString());
    light->SetColor(color.x, color.y, color.z);
    // This is a reference into the light, so the changes below act on the light itself.
    QVTransform& local = light->GetLocalTransform();
    // Argument 3 is the direction and becomes the forward axis, with the z axis as up. The
    // position is zeroed and the scale set to one, since a directional light is described by its
    // direction alone.
    local.SetRotation(QVOrientationFromForwardUp(inMessage.GetArgument<QVVector>(3), QVVector(0.0f, 0.0f, 1.0f)));
    local.mTranslation = QVPreciseVector(0.0, 0.0, 0.0);
    local.SetScale(1.0f);
    light->SetType(QV_LIGHT_DIRECTION);
}

void QVRenderMessageHandlers::SetCameraTransform(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindScene(ioContext, inMessage);
    if (!scene)
        return;
    // The planet id is stored before the camera is looked for, so it takes effect even in a scene
    // without one.
    scene->SetCameraPlanetID(inMessage.GetArgument<QVID>(4));
    QVCamera* camera = scene->GetCamera();
    // A scene without a camera is reported, while an unknown scene is passed over in silence.
    // AttachCamera is the message that concerns the scene's camera.
    if (!camera)
    {
        QVReportError("QVRenderContext", __LINE__, QVString("Scene does not have camera"));
        return;
    }
    camera->SetLocalTransform(inMessage.GetArgument<QVTransform>(2));
    camera->GetData().SetFieldOfViewDegrees(inMessage.GetArgument<float>(3));
}
