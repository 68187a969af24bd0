#pragma once

#include "content/records/QVDataFog.h"
#include "render/views/entity/QVEntityView.h"
#include "runtime/containers/QVArray.h"

// The view of one room of an interior. Rooms form a graph: doors (the room behind a door
// shows its contents) and open connections (the room behind is drawn whole and costs no
// depth in the light walk). Inside an interior the rooms are drawn from the current room
// along this graph, not by the scene-graph walk, and lights spread along it from room to room.
// Neighbours are found by id through the render context's view table. Render thread only.
class QVRoomView : public QVEntityView
{
public:
    // A door record: the room behind it and the door's own id.
    struct Door
    {
        QVID mOtherRoom = QVID::None();
        QVID mDoor = QVID::None();
    };

    // Makes the contents node, the room's first child.
    QVRoomView();
    ~QVRoomView() override;

    // The node the views of the entities standing in the room hang under.
    QVObject* GetContentsNode() const { return mpContentsNode.Get(); }

    // --- the room graph ---
    // Empties the door records and both neighbour lists (their capacity stays).
    void ClearConnections();
    // Records the door; the other room joins the door neighbours unless it is already a door
    // or an open neighbour.
    void AddDoor(QVID inDoor, QVID inOtherRoom);
    // Moves the other room from the door neighbours (its first entry) to the open neighbours,
    // where it appears at most once.
    void AddOpenConnection(QVID inOtherRoom);
    const QVArray<Door>& GetDoors() const { return mDoors; }
    const QVArray<QVID>& GetDoorRooms() const { return mDoorRooms; }
    const QVArray<QVID>& GetOpenRooms() const { return mOpenRooms; }

    // --- fog ---
    void SetFog(QVEnum inFogName, float inDensityScale);
    // With no fog name the stored record as it is (the defaults, or the last lookup); else
    // the content manager's record of the name, its density times the scale. Looked up on
    // every call, so edited fog records show at once.
    const QVDataFog& GetFog();

    // --- lights ---
    // The lights that reached the room in the current light walk.
    const QVArray<QVSmartReference<QVLight>>& GetLights() const { return mLights; }
    // Inside an interior a light other than ambient takes the interior's override; then the
    // light spreads from this room.
    void AddLight(QVLight* inLight, bool inInRoom) override;
    // Once per walk and room: with depth 0, or a positive spread value and depth below 3, the
    // whole room takes the light and passes it on (doors cost one depth, open connections
    // none); otherwise only the contents take it.
    void SpreadLight(QVLight* inLight, bool inInRoom, int32_t inDepth);
    void RemoveLight(QVLight* inLight) override;
    // Empties the room's light list first (the next walk refills it).
    void UpdateTransformsAndBounds() override;

    // --- collection ---
    // Without an interior above, or with the free camera on, the room collects itself with
    // its graph; otherwise nothing (inside an interior rooms are drawn from the current room).
    void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override;
    // This room, the contents behind its doors and, recursively, the rooms joined by open
    // connections, each room once.
    void CollectStage(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override;

    QVRoomView* GetRoomView() override { return this; }
    QVRoomView* AsRoomView() override { return this; }
    bool IsRoomView() const override { return true; }

private:
    void CollectRoom(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum, QVArray<QVRoomView*>& ioVisited);
    // The room view of the id in the render context's view table, or null.
    static QVRoomView* FindRoom(QVID inID);

    QVSmartReference<QVObject> mpContentsNode;
    QVArray<Door> mDoors{1};
    QVArray<QVID> mDoorRooms{1};
    QVArray<QVID> mOpenRooms{1};
    QVArray<QVSmartReference<QVLight>> mLights{1};
    QVDataFog mFog;
    QVEnum mFogName;
    float mFogDensityScale = 0.0f;
};
