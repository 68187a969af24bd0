#include "entities/entity/QVRoomEntity.h"

#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVEntityScriptValues.h"
#include "entities/entity/QVPortalSetup.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVMathConstants.h"

namespace
{
const QVEnum QV_SAVE_TAG_ROOM_ENTITY{"QV_ROOM_ENTITY"};

// The yaw that turns a door portal to face out of the room through the compass side the door
// lies on; false for a direction outside 0..7 (the portal stays unturned).
bool GetDoorYaw(int32_t inDirection, float& outYaw)
{
    static constexpr float QV_DOOR_YAWS[8] = {QV_PI,          QV_PI * 0.5f,   0.0f,         QV_PI * 1.5f,
                                              QV_PI * 0.75f, QV_PI * 0.25f, -QV_PI * 0.25f, QV_PI * 1.25f};
    if (inDirection < 0 || inDirection > 7)
        return false;
    outYaw = QV_DOOR_YAWS[inDirection];
    return true;
}

// The transform turned about the vertical axis by a half turn, as its child.
QVTransform HalfTurned(const QVTransform& inRoot)
{
    QVTransform turn;
    turn.SetYawPitchRoll(QV_PI, 0.0f, 0.0f);
    return inRoot.Concat(turn);
}

// The extent of a portal that spans the interior root's opening: twice the cell width by one
// cell high and deep, scaled by the root's vector scale.
QVVector GetRootPortalExtent(const QVTransform& inRoot, const QVVector& inCell)
{
    const QVVector& scale = inRoot.GetVectorScale();
    return QVVector(2.0f * scale.x * inCell.x, scale.y * inCell.y, scale.z * inCell.z);
}
} // namespace

void QVRoomEntity::SetInterior(const QVEntity& inInterior)
{
    mInteriorID = inInterior.GetID();
    mLinked = false;
    mOpenConnections.Reset();
}

void QVRoomEntity::LinkToInterior()
{
    QVEntity* interior = GetInterior();
    if (!interior)
        return;
    // Linking again (the interior makes its rooms again) rebuilds the list rather than
    // appending the same rooms twice.
    mOpenConnections.Reset();
    QVRoomInterior* rooms = interior->GetRoomInterior();
    QVRoomRecord record;
    if (rooms && rooms->GetRoomRecord(static_cast<int32_t>(mSeed), record))
    {
        for (int32_t i = 0; i < record.mOpenConnections.GetCount(); ++i)
            mOpenConnections.Add(rooms->GetRoomEntityID(record.mOpenConnections[i]));
    }
    mLinked = true;
    BuildConnections();
}

QVEntity* QVRoomEntity::GetInterior() const
{
    if (mInteriorID.IsValid())
    {
        if (QVEntity* interior = GetHost().FindEntity(mInteriorID); interior && interior->IsInteriorEntity())
            return interior;
    }
    return const_cast<QVRoomEntity*>(this)->GetCurrentInterior();
}

bool QVRoomEntity::GetRoomRecord(QVEntity* inInterior, QVRoomRecord& outRecord) const
{
    QVEntity* interior = inInterior ? inInterior : GetInterior();
    QVRoomInterior* rooms = interior ? interior->GetRoomInterior() : nullptr;
    return rooms && rooms->GetRoomRecord(static_cast<int32_t>(mSeed), outRecord);
}

int32_t QVRoomEntity::GetGridArea() const
{
    QVRoomRecord record;
    return GetRoomRecord(nullptr, record) ? record.mGridCells : 0;
}

bool QVRoomEntity::ContainsEntity(const QVEntity* inEntity) const
{
    if (!inEntity)
        return false;
    for (int32_t i = 0; i < mDoorConnections.GetCount(); ++i)
    {
        if (mDoorConnections[i].mNeighbourID == inEntity->GetID())
            return true;
    }
    return false;
}

void QVRoomEntity::SetViewEnabled(bool inEnabled)
{
    if (inEnabled == mViewEnabled)
        return;
    mViewEnabled = inEnabled;
    QVMessage* message = QVMessage::Acquire(QV_MSG_SET_VIEW_ENABLED);
    message->AddArgument(mpScene ? mpScene->GetSceneID() : QVID::None());
    message->AddArgument(mID);
    message->AddArgument(inEnabled);
    PostRender(message);
}

bool QVRoomEntity::IsWalkable(QVRoomEntity& inRoom, bool inEntrancesOnly)
{
    if (!inEntrancesOnly)
        return true;
    // The neighbour's own interior decides (it may belong to another one).
    QVRoomRecord record;
    return inRoom.GetRoomRecord(nullptr, record) && record.mEntrance;
}

void QVRoomEntity::CollectConnectedRooms(QVArray<QVRoomEntity*>& ioRooms, bool inEntrancesOnly)
{
    for (int32_t i = 0; i < ioRooms.GetCount(); ++i)
    {
        if (ioRooms[i] == this)
            return;
    }
    ioRooms.Add(this);

    QVEntityHost& host = GetHost();
    for (int32_t i = 0; i < mDoorConnections.GetCount(); ++i)
    {
        const QVRoomDoorConnection& connection = mDoorConnections[i];
        QVEntity* doorEntity = host.FindEntity(connection.mDoorID);
        QVDoorEntity* door = doorEntity ? doorEntity->AsDoorEntity() : nullptr;
        if (!door || !(door->GetOpening() || door->GetOpenFactor() > 0.0f))
            continue;
        QVEntity* neighbour = host.FindEntity(connection.mNeighbourID);
        QVRoomEntity* room = neighbour ? neighbour->AsRoomEntity() : nullptr;
        if (room && IsWalkable(*room, inEntrancesOnly))
            room->CollectConnectedRooms(ioRooms, inEntrancesOnly);
    }
    for (int32_t i = 0; i < mOpenConnections.GetCount(); ++i)
    {
        QVEntity* neighbour = host.FindEntity(mOpenConnections[i]);
        QVRoomEntity* room = neighbour ? neighbour->AsRoomEntity() : nullptr;
        if (room && IsWalkable(*room, inEntrancesOnly))
            room->CollectConnectedRooms(ioRooms, inEntrancesOnly);
    }
}

void QVRoomEntity::BuildConnections()
{
    if ((!mConnectionsDirty && !mOutsideViewDirty) || !mInteriorID.IsValid() || !mLinked)
        return;
    QVEntity* interior = GetInterior();
    QVRoomInterior* rooms = interior ? interior->GetRoomInterior() : nullptr;
    QVEntity* owner = rooms ? rooms->GetInteriorOwner() : nullptr;
    // The owner's model (which holds the interior root) may come after its rooms, as in a
    // loaded game: wait for it rather than report a missing root every frame.
    if (!owner || !owner->GetObject3D())
        return;
    QVTransform root;
    if (!owner->GetInteriorRootTransform(root))
        return;
    QVRoomRecord record;
    QVVector cell;
    if (!rooms->GetRoomRecord(static_cast<int32_t>(mSeed), record) || !rooms->GetCellSize(cell))
        return;

    QVEntityHost& host = GetHost();
    bool allDoorsPresent = true;
    bool outsideViewPossible = record.mOutsideView;
    for (int32_t i = 0; i < record.mDoors.GetCount(); ++i)
    {
        if (!host.FindEntity(host.FindSeedEntityID(mInteriorID, static_cast<uint32_t>(record.mDoors[i].mDoorID))))
            allDoorsPresent = false;
        if (record.mDoors[i].mNeighbourRoomID == 0)
            outsideViewPossible = false;
    }

    // Door entities not made yet: the next Update tries again.
    if (allDoorsPresent && mConnectionsDirty)
    {
        mConnectionsDirty = false;
        BuildDoorConnections(*rooms, record, *owner, root, cell);
        SendConnections();
    }
    if (mOutsideViewDirty)
    {
        mOutsideViewDirty = false;
        if (outsideViewPossible)
            BuildOutsideView(*owner, root, cell);
    }
}

void QVRoomEntity::BuildDoorConnections(QVRoomInterior& ioInterior, const QVRoomRecord& inRecord, QVEntity& ioOwner,
                                        const QVTransform& inRoot, const QVVector& inCell)
{
    QVEntityHost& host = GetHost();
    for (int32_t i = 0; i < inRecord.mDoors.GetCount(); ++i)
    {
        const QVRoomDoorRecord& doorRecord = inRecord.mDoors[i];
        QVEntity* door = host.FindEntity(host.FindSeedEntityID(mInteriorID, static_cast<uint32_t>(doorRecord.mDoorID)));
        if (!door)
            continue;
        QVRoomDoorConnection connection;
        connection.mDoorID = door->GetID();
        connection.mNeighbourID =
            doorRecord.mNeighbourRoomID == 0 ? QVID::None() : ioInterior.GetRoomEntityID(doorRecord.mNeighbourRoomID);
        connection.mNeighbourRoomID = doorRecord.mNeighbourRoomID;
        mDoorConnections.Add(connection);

        // A door the map does not list has no size to give its portal.
        int32_t size = 0;
        if (!ioInterior.GetDoorSize(doorRecord.mDoorID, size))
            continue;
        QVPortalSetup setup;
        setup.mExtent = QVVector(static_cast<float>(size) * inCell.x, inCell.y, inCell.z);
        setup.mLinkedRoomID = connection.mNeighbourID;
        setup.mDoorID = connection.mDoorID;
        QVSmartReference<QVEntity> portal = host.CreatePortalEntity(setup);
        if (!portal)
            continue;
        QVTransform place;
        place.mTranslation = door->GetLocalTransform().mTranslation;
        if (float yaw = 0.0f; GetDoorYaw(doorRecord.mDirection, yaw))
            place.SetYawPitchRoll(yaw, 0.0f, 0.0f);
        portal->SetLocalTransform(place);
        portal->SetHost(host);
        portal->InitFromScript();
        if (QVDoorEntity* doorEntity = door->AsDoorEntity())
            doorEntity->SetPortalID(portal->GetID());
        portal->SetParent(this);

        if (connection.mNeighbourID.IsValid())
            continue;
        // The way out: a partner portal on the owner at its interior root, facing back in. Each
        // outside door turns its own copy of the root, so a second one faces the same way. The
        // partner opens and closes with the same door: without one it would count as always
        // open, and from outside the room would be drawn through a shut door's leaf.
        const QVTransform outside = HalfTurned(inRoot);
        QVPortalSetup outsideSetup;
        outsideSetup.mExtent = GetRootPortalExtent(outside, inCell);
        outsideSetup.mLinkedPortalID = portal->GetID();
        outsideSetup.mLinkedRoomID = mID;
        outsideSetup.mDoorID = connection.mDoorID;
        QVSmartReference<QVEntity> partner = host.CreatePortalEntity(outsideSetup);
        if (!partner)
            continue;
        partner->SetLocalTransform(outside);
        partner->SetHost(host);
        partner->InitFromScript();
        partner->SetParent(&ioOwner);
    }
}

void QVRoomEntity::BuildOutsideView(QVEntity& ioOwner, const QVTransform& inRoot, const QVVector& inCell)
{
    QVEntityHost& host = GetHost();
    QVPortalSetup inside;
    inside.mExtent = GetRootPortalExtent(inRoot, inCell);
    QVSmartReference<QVEntity> view = host.CreatePortalEntity(inside);
    if (!view)
        return;
    view->SetLocalTransform(QVTransform());
    view->SetHost(host);
    view->InitFromScript();
    view->SetParent(this);

    QVPortalSetup outside;
    outside.mExtent = inside.mExtent;
    outside.mLinkedPortalID = view->GetID();
    outside.mLinkedRoomID = mID;
    QVSmartReference<QVEntity> partner = host.CreatePortalEntity(outside);
    if (!partner)
        return;
    partner->SetLocalTransform(HalfTurned(inRoot));
    partner->SetHost(host);
    partner->InitFromScript();
    partner->SetParent(&ioOwner);
}

void QVRoomEntity::SendConnections()
{
    QVMessage* clear = QVMessage::Acquire(QV_MSG_ROOM_CLEAR_CONNECTIONS);
    clear->AddArgument(mID);
    PostRender(clear);
    for (int32_t i = 0; i < mDoorConnections.GetCount(); ++i)
    {
        QVMessage* door = QVMessage::Acquire(QV_MSG_ROOM_DOOR);
        door->AddArgument(mID);
        door->AddArgument(mDoorConnections[i].mDoorID);
        door->AddArgument(mDoorConnections[i].mNeighbourID);
        PostRender(door);
    }
    for (int32_t i = 0; i < mOpenConnections.GetCount(); ++i)
    {
        QVMessage* open = QVMessage::Acquire(QV_MSG_ROOM_OPEN_CONNECTION);
        open->AddArgument(mID);
        open->AddArgument(mOpenConnections[i]);
        PostRender(open);
    }
}

void QVRoomEntity::Create3D()
{
    if (QVObject* given = mScript.IsTable() ? QVScriptGetObject(mScript.GetTableValue("Object3D")) : nullptr)
    {
        given->SetLocalTransform(QVTransform());
        SetObject3D(given);
        return;
    }
    QVEntity* interior = GetInterior();
    QVRoomInterior* rooms = interior ? interior->GetRoomInterior() : nullptr;
    QVSmartReference<QVObject> built = rooms ? rooms->BuildRoomGeometry(static_cast<int32_t>(mSeed)) : nullptr;
    if (!built)
        return;
    built->Update();
    SetObject3D(built.Get());
}

void QVRoomEntity::OnAddedToScene(QVEntityScene& ioScene)
{
    QVEntity::OnAddedToScene(ioScene);
    // Always tell the render side: a room starts hidden until the visibility walk reaches it.
    mViewEnabled = true;
    SetViewEnabled(false);
    QVRoomRecord record;
    if (GetRoomRecord(nullptr, record))
    {
        QVMessage* fog = QVMessage::Acquire(QV_MSG_ROOM_SET_FOG);
        fog->AddArgument(mID);
        fog->AddArgument(record.mFogName);
        fog->AddArgument(1.0f);
        PostRender(fog);
    }
    BuildConnections();
}

QVEnum QVRoomEntity::GetSaveTag() const
{
    return QV_SAVE_TAG_ROOM_ENTITY;
}

QVEnum QVRoomEntity::GetRoomSaveTag()
{
    return QV_SAVE_TAG_ROOM_ENTITY;
}

void QVRoomEntity::Encode(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    ioTable.SetID("InteriorID", mInteriorID);
    QVEntity::Encode(ioTable, inContext);
}

void QVRoomEntity::Decode(const QVSLTable& inTable)
{
    mInteriorID = inTable.GetID("InteriorID", QVID::None());
    QVEntity::Decode(inTable);
    // Linking happens again through the interior once it has its rooms.
    if (QVEntity* interior = GetInterior())
        SetInterior(*interior);
}

void QVRoomEntity::Save(QVStream& ioStream)
{
    QVReportError("..\\QVRoomEntity", 120, QVString("0"));
    QVEntity::Save(ioStream);
}

void QVRoomEntity::Load(QVStream& ioStream)
{
    QVReportError("..\\QVRoomEntity", 127, QVString("0"));
    QVEntity::Load(ioStream);
}
