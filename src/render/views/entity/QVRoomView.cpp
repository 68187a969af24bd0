/*
 * Draws a room together with its neighbours and spreads lights through the same graph. Neighbours
 * are stored as identifiers and looked up at each use, so one that has no view is simply skipped.
 * Both walks need a guard against loops in the graph: the light walk uses each room's own light
 * list, which has to be emptied between walks, and the drawing walk carries a list of visited
 * rooms.
 */
#include "render/views/entity/QVRoomView.h"

#include "content/manager/QVContentManager.h"
#include "render/context/QVRenderContext.h"
#include "render/lights/QVLight.h"
#include "render/views/QVViewRegistry.h"
#include "render/views/entity/QVInteriorView.h"
#include "runtime/context/QVContextBlock.h"

QVRoomView::QVRoomView() : mpContentsNode(new QVObject())
{
    mpContentsNode->SetParent(this);
}

QVRoomView::~QVRoomView()
{
    mLights.Reset();
}

// --- the room graph ---

void QVRoomView::ClearConnections()
{
    for (Door& door : mDoors)
        door = Door();
    mDoors.Reset();
    mDoorRooms.Reset();
    mOpenRooms.Reset();
}

void QVRoomView::AddDoor(QVID inDoor, QVID inOtherRoom)
{
    // Two doors into one room give two door records but a single neighbour, so the walks do not
    // enter it twice from here.
    mDoors.Add(Door{inOtherRoom, inDoor});
    if (!mDoorRooms.Contains(inOtherRoom) && !mOpenRooms.Contains(inOtherRoom))
        mDoorRooms.Add(inOtherRoom);
}

void QVRoomView::AddOpenConnection(QVID inOtherRoom)
{
    // An open connection outranks a door whichever is added first: here the door entry is removed,
    // and AddDoor skips rooms already open.
    const int32_t door = mDoorRooms.Find(inOtherRoom);
    if (door >= 0)
        mDoorRooms.RemoveAt(door);
    if (!mOpenRooms.Contains(inOtherRoom))
        mOpenRooms.Add(inOtherRoom);
}

QVRoomView* QVRoomView::FindRoom(QVID inID)
{
    const QVViewRegistry* registry = QVViewRegistry::GetForThread();
    QVView* view = registry ? registry->Find(inID) : nullptr;
    return view ? view->AsRoomView() : nullptr;
}

// --- fog ---

void QVRoomView::SetFog(QVEnum inFogName, float inDensityScale)
{
    mFogName = inFogName;
    mFogDensityScale = inDensityScale;
}

const QVDataFog& QVRoomView::GetFog()
{
    if (mFogName.IsEmpty())
        return mFog;
    mFog = QVContentManager::Get().GetFog(mFogName);
    // The record was fetched afresh just above, so the scale does not build up over calls. The
    // returned reference shows the member, which the next call overwrites.
    mFog.mDensity *= mFogDensityScale;
    return mFog;
}

// --- lights ---

void QVRoomView::AddLight(QVLight* inLight, bool inInRoom)
{
    if (!inLight)
        return;
    if (mpParent && inLight->GetType() != QV_LIGHT_AMBIENT)
    {
        if (QVInteriorView* interior = mpParent->AsInteriorView())
            inLight->SetInteriorOverride(interior->IsLightOverride(), interior->GetLightOverrideColor());
    }
    SpreadLight(inLight, inInRoom, 0);
}

void QVRoomView::SpreadLight(QVLight* inLight, bool inInRoom, int32_t inDepth)
{
    // A light already listed ends the walk here, which stops loops; the first arrival decides how
    // much of the room is lit.
    for (const QVSmartReference<QVLight>& light : mLights)
    {
        if (light.Get() == inLight)
            return;
    }
    mLights.Add(QVSmartReference<QVLight>(inLight));
    // With a positive spread value, a chain of doors gives depths 0, 1, 2 and 3: the first three
    // rooms are lit whole and the fourth only in its contents. With a spread value of 0, the room
    // behind the first door already gets contents only.
    if (inDepth >= 1 && (!(inLight->GetParameter() > 0.0f) || inDepth >= 3))
    {
        mpContentsNode->AddLight(inLight, inInRoom);
        return;
    }
    QVObject::AddLight(inLight, inInRoom);
    for (int32_t i = 0; i < mDoorRooms.GetCount(); ++i)
    {
        if (QVRoomView* room = FindRoom(mDoorRooms[i]))
            room->SpreadLight(inLight, inInRoom, inDepth + 1);
    }
    for (int32_t i = 0; i < mOpenRooms.GetCount(); ++i)
    {
        if (QVRoomView* room = FindRoom(mOpenRooms[i]))
            room->SpreadLight(inLight, inInRoom, inDepth);
    }
}

void QVRoomView::RemoveLight(QVLight* inLight)
{
    for (int32_t i = mLights.GetCount() - 1; i >= 0; --i)
    {
        if (mLights[i].Get() == inLight)
            mLights.RemoveAt(i);
    }
    QVObject::RemoveLight(inLight);
}

void QVRoomView::UpdateTransformsAndBounds()
{
    // SpreadLight turns away lights still listed, so without this the next walk would stop at once
    // and not reach the children.
    mLights.Reset();
    QVObject::UpdateTransformsAndBounds();
}

// --- collection ---

void QVRoomView::Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    const QVRenderContext* render = static_cast<const QVRenderContext*>(QVContextBlock::GetForThread().mpRender);
    // The current room of an interior is drawn through CollectStage instead, so collecting here
    // too would draw it again.
    if (!FindParentInteriorView() || (render && render->IsFreeCam()))
        CollectStage(ioCollector, inFrustum);
}

void QVRoomView::CollectStage(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    QVArray<QVRoomView*> visited(1);
    CollectRoom(ioCollector, inFrustum, visited);
}

void QVRoomView::CollectRoom(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum,
                             QVArray<QVRoomView*>& ioVisited)
{
    // A room that is disabled or out of view also ends the walk: rooms behind it can be reached
    // only by another way.
    if (!IsEnabled() || !IsVisible(inFrustum))
        return;
    ioVisited.Add(this);
    // The base version is named on purpose. This class's own Collect can lead back to CollectStage
    // with a new visited list, and the recursion would not end.
    QVEntityView::Collect(ioCollector, inFrustum);
    for (int32_t i = 0; i < mDoorRooms.GetCount(); ++i)
    {
        // Only the contents node is collected, so the neighbour's own enabled and frustum checks
        // are not asked and its connections are not followed.
        if (QVRoomView* room = FindRoom(mDoorRooms[i]))
            room->mpContentsNode->Collect(ioCollector, inFrustum);
    }
    for (int32_t i = 0; i < mOpenRooms.GetCount(); ++i)
    {
        QVRoomView* room = FindRoom(mOpenRooms[i]);
        // Rooms A and B open to each other would otherwise call one another forever; B finds A in
        // the list and stops.
        if (room && !ioVisited.Contains(room))
            room->CollectRoom(ioCollector, inFrustum, ioVisited);
    }
}
