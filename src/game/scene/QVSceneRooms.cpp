// QVScene: the rooms of interiors that are shown and the open state of portals, kept in step
// with the viewer and the doors every frame.

#include "game/scene/QVScene.h"

#include "entities/capabilities/QVRoomInterior.h"
#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVRoomEntity.h"
#include "game/QVGameplayContext.h"
#include "interiors/portals/QVPortalEntity.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

namespace
{
// The rooms one visibility pass reaches, reused by every scene's pass (gameplay thread only).
QVArray<QVRoomEntity*>& GetReachedRooms()
{
    static QVArray<QVRoomEntity*> rooms(1);
    return rooms;
}

// Whether the room starts the walk, and whether its walk keeps to entrance rooms.
struct QVRoomSeedRule
{
    bool mSeeds = false;
    bool mEntrancesOnly = false;
};

// Whether one of the room's doors that lead outside stands open (or is opening).
bool HasOpenOutsideDoor(const QVRoomEntity& inRoom, QVEntityHost& ioHost)
{
    const QVArray<QVRoomDoorConnection>& connections = inRoom.GetDoorConnections();
    for (int32_t i = 0; i < connections.GetCount(); ++i)
    {
        if (connections[i].mNeighbourID.IsValid())
            continue;
        QVEntity* entity = ioHost.FindEntity(connections[i].mDoorID);
        const QVDoorEntity* door = entity ? entity->AsDoorEntity() : nullptr;
        if (door && door->IsOpenForView())
            return true;
    }
    return false;
}

QVRoomSeedRule GetSeedRule(QVRoomEntity& ioRoom, bool inViewerInInterior, bool inFreeCam, QVEntityHost& ioHost)
{
    QVRoomSeedRule rule;
    QVEntity* interior = ioRoom.GetInterior();
    QVRoomRecord record;
    const bool touchesEntrance = interior && ioRoom.GetRoomRecord(interior, record) && record.mTouchesEntrance;
    // A viewer outside sees an entrance room through its open outside door, and the rooms
    // beyond its open doors: the walk starts there as it starts from the viewer's own room.
    const bool seenFromOutside = !inViewerInInterior && touchesEntrance && HasOpenOutsideDoor(ioRoom, ioHost);
    rule.mSeeds = (inViewerInInterior && touchesEntrance) || seenFromOutside || !interior || inFreeCam;
    // The owner of the room's interior may keep the walk from going past its entrance.
    QVEntity* nearest = ioRoom.GetCurrentInterior();
    QVObject* ownerNode = nearest ? nearest->GetParent() : nullptr;
    QVEntity* owner = ownerNode ? ownerNode->AsEntity() : nullptr;
    rule.mEntrancesOnly = inViewerInInterior && owner && !owner->GetCollectInteriorPastEntrance();
    return rule;
}
} // namespace

void QVScene::UpdateVisibleRooms()
{
    QVArray<QVRoomEntity*>& reached = GetReachedRooms();
    reached.Reset();
    QVEntity* viewer = GetReferenceEntity();
    const bool viewerInInterior = viewer && viewer->GetCurrentInterior();
    QVEntity* viewerRoom = viewer ? viewer->GetCurrentRoom() : nullptr;
    const bool freeCam = GetEntityHost().IsFreeCamOn();

    if (QVRoomEntity* room = viewerRoom ? viewerRoom->AsRoomEntity() : nullptr)
        room->CollectConnectedRooms(reached, false);
    for (int32_t i = 0; i < mRooms.GetCount(); ++i)
    {
        QVRoomEntity* room = mRooms[i]->AsRoomEntity();
        if (!room)
            continue;
        const QVRoomSeedRule rule = GetSeedRule(*room, viewerInInterior, freeCam, GetEntityHost());
        if (rule.mSeeds)
            room->CollectConnectedRooms(reached, rule.mEntrancesOnly);
    }

    // Every room that dropped out is hidden in this pass, then every new one is shown.
    for (int32_t i = mVisibleRooms.GetCount() - 1; i >= 0; --i)
    {
        QVRoomEntity* room = mVisibleRooms[i]->AsRoomEntity();
        if (room && reached.Contains(room))
            continue;
        if (room)
            room->SetViewEnabled(false);
        mVisibleRooms.RemoveAt(i);
    }
    for (int32_t i = 0; i < reached.GetCount(); ++i)
    {
        QVEntity* room = reached[i];
        if (mVisibleRooms.Contains(room))
            continue;
        reached[i]->SetViewEnabled(true);
        mVisibleRooms.Add(room);
    }
    if (mpContext && mpContext->IsDebugInfoOn())
        mpContext->SetDebugInfo("Count: Visible Rooms", mVisibleRooms.GetCount());
}

void QVScene::UpdatePortals()
{
    QVEntityHost& host = GetEntityHost();
    for (int32_t i = 0; i < mPortals.GetCount(); ++i)
    {
        QVPortalEntity* portal = mPortals[i]->AsPortalEntity();
        QVEntity* doorEntity = portal ? host.FindEntity(portal->GetDoorID()) : nullptr;
        const QVDoorEntity* door = doorEntity ? doorEntity->AsDoorEntity() : nullptr;
        // A portal without a door keeps what it last sent.
        if (!door)
            continue;
        const bool open = door->IsOpenForView();
        if (open == portal->IsOpen())
            continue;
        portal->SetOpen(open);
        QVMessage* message = QVMessage::Acquire(QV_MSG_SET_PORTAL_OPEN);
        message->AddArgument(portal->GetScene() ? portal->GetScene()->GetSceneID() : QVID::None());
        message->AddArgument(portal->GetID());
        message->AddArgument(open);
        PostRenderMessage(message);
    }
}
