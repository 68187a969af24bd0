#pragma once

#include <cstdint>

#include "entities/capabilities/QVRoomInterior.h"
#include "entities/entity/QVEntity.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVID.h"

// Messages a room sends to the render context.
QV_ENUM(QV_MSG_ADD_ROOM);                  // scene, room, name
QV_ENUM(QV_MSG_SET_VIEW_ENABLED);          // scene (0 without one), room, enabled
QV_ENUM(QV_MSG_ROOM_SET_FOG);              // room, fog name, amount
QV_ENUM(QV_MSG_ROOM_CLEAR_CONNECTIONS);    // room
QV_ENUM(QV_MSG_ROOM_DOOR);                 // room, door, neighbouring room (0: outside)
QV_ENUM(QV_MSG_ROOM_OPEN_CONNECTION);      // room, joined room

// One door of a room: its door entity, the room entity behind it (invalid when it leads
// outside) and that room's map identifier (0 outside).
struct QVRoomDoorConnection
{
    QVID mDoorID = QVID::None();
    QVID mNeighbourID = QVID::None();
    int32_t mNeighbourRoomID = 0;
};

// One room of an interior (script class QVSystemRoom). The interior makes one per room of its
// map, with the map room identifier as seed, as its child. The room links to its neighbours
// through doors and open connections, builds the portals the renderer looks through (room to
// room, room to outside) once its door entities exist, tells the render side its connections,
// fog and whether its view is enabled, and answers the walk that finds the rooms visible from
// the player's room. It has no physics body. Gameplay thread only.
class QVRoomEntity : public QVEntity
{
public:
    QVRoomEntity() = default;
    // A room of the class table (its script), not yet set up.
    explicit QVRoomEntity(const QVScriptVar& inScript) { SetScript(inScript); }

    // --- what the interior calls while it makes its rooms ---
    // The interior the room belongs to: its identifier is kept; the room is not linked and its
    // open connections are emptied until LinkToInterior runs again.
    void SetInterior(const QVEntity& inInterior);
    // Once every room of the interior exists: the open connections of the map record become
    // room entity identifiers, then the connections are built when they can be.
    void LinkToInterior();

    // --- queries ---
    // The interior entity of the identifier, else the enclosing interior; null when neither.
    QVEntity* GetInterior() const;
    QVID GetInteriorID() const { return mInteriorID; }
    // The map record of the room (inInterior null: GetInterior's); false without an interior,
    // map or record.
    bool GetRoomRecord(QVEntity* inInterior, QVRoomRecord& outRecord) const;
    // The number of grid cells of the room's map record; 0 without one.
    int32_t GetGridArea() const;
    // Whether the entity is the room behind one of the doors; false for null. (The entity's
    // own ContainsEntity, by reference, is the worldspace question and stays as it is.)
    using QVEntity::ContainsEntity;
    bool ContainsEntity(const QVEntity* inEntity) const;
    const QVArray<QVRoomDoorConnection>& GetDoorConnections() const { return mDoorConnections; }
    // False until BuildConnections has made the door connections (they wait for the interior's
    // owner and every door entity): until then the room's doors are unknown, not shut.
    bool HasDoorConnections() const { return !mConnectionsDirty; }
    const QVArray<QVID>& GetOpenConnections() const { return mOpenConnections; }
    bool IsViewEnabled() const { return mViewEnabled; }

    // --- visibility ---
    // Posts QV_MSG_SET_VIEW_ENABLED when the value changes.
    void SetViewEnabled(bool inEnabled);
    // Depth first from this room through open doors and open connections: every room reached
    // is appended once (inEntrancesOnly: only entrance rooms are walked into).
    void CollectConnectedRooms(QVArray<QVRoomEntity*>& ioRooms, bool inEntrancesOnly);

    // Door connections, door portals and outside-view portals, built once the interior, its
    // owner's interior root and every door entity exist.
    void BuildConnections();

    // --- entity overrides ---
    // Only BuildConnections: the base per-frame update does not run for rooms.
    void Update() override { BuildConnections(); }
    // The scene steps every entity each frame (Update reaches only its roots): the connections
    // that waited for their doors are tried again here.
    void StepEntity() override { BuildConnections(); }
    QVRoomEntity* AsRoomEntity() override { return this; }
    bool IsRoomEntity() const override { return true; }
    QVEnum GetSaveTag() const override;
    static QVEnum GetRoomSaveTag();
    // "InteriorID", then the entity's keys.
    void Encode(QVSLTable& ioTable, const QVEncodeContext& inContext) override;
    void Decode(const QVSLTable& inTable) override;
    // Rooms are kept through Encode and Decode only: the text form is a programming error.
    void Save(QVStream& ioStream) override;
    void Load(QVStream& ioStream) override;
    void Create3D() override;
    void CreatePhysics() override {}
    // The view starts disabled, the fog is sent and the connections are built when they can be.
    void OnAddedToScene(QVEntityScene& ioScene) override;
    QVEnum GetAddMessageType() const override { return QV_MSG_ADD_ROOM; }

private:
    // The room interface of the interior; null when the entity is none.
    static QVRoomInterior* GetRoomInterfaceOf(QVEntity* inInterior);
    // Whether the room reached from this one is walked into under the entrance rule.
    static bool IsWalkable(QVRoomEntity& inRoom, bool inEntrancesOnly);
    void BuildDoorConnections(QVRoomInterior& ioInterior, const QVRoomRecord& inRecord, QVEntity& ioOwner,
                              const QVTransform& inRoot, const QVVector& inCell);
    void BuildOutsideView(QVEntity& ioOwner, const QVTransform& inRoot, const QVVector& inCell);
    void SendConnections();

    QVID mInteriorID = QVID::None();
    QVArray<QVRoomDoorConnection> mDoorConnections{1};
    QVArray<QVID> mOpenConnections{1};
    bool mViewEnabled = true;
    bool mConnectionsDirty = true;
    bool mOutsideViewDirty = true;
    bool mLinked = false;
};
