#pragma once

#include "entities/capabilities/QVRoomInterior.h"
#include "entities/entity/QVWorldspaceEntity.h"

#include <map>

// Gives the owner a model carrying an "InteriorRoot" node at inRootPlace, as a vehicle's or
// building's model carries it: the rooms' door connections wait for it.
inline void QVGiveInteriorRoot(QVEntity& ioOwner, const QVTransform& inRootPlace = QVTransform())
{
    QVSmartReference<QVObject> model(new QVObject());
    QVSmartReference<QVObject> root(new QVObject());
    root->SetName("InteriorRoot");
    root->SetLocalTransform(inRootPlace);
    root->SetParent(model.Get());
    ioOwner.SetObject3D(model.Get());
}

// An interior that answers its rooms from records the test writes: map room identifier ->
// record and room entity, map door identifier -> width in cells; the geometry it hands out for
// every room, counting the builds. Without a map (hasMap false) it has no records or cell size.
class QVRoomInteriorFake : public QVWorldspaceEntity, public QVRoomInterior
{
public:
    bool IsInteriorEntity() const override { return true; }
    QVRoomInterior* GetRoomInterior() override { return this; }
    QVEntity* GetInteriorOwner() override { return owner; }
    QVID GetRoomEntityID(int32_t inRoomSeed) const override
    {
        const auto found = roomIDs.find(inRoomSeed);
        return found == roomIDs.end() ? QVID::None() : found->second;
    }
    bool GetRoomRecord(int32_t inRoomSeed, QVRoomRecord& outRecord) const override
    {
        const auto found = records.find(inRoomSeed);
        if (!hasMap || found == records.end())
            return false;
        outRecord = found->second;
        return true;
    }
    bool GetCellSize(QVVector& outCellSize) const override
    {
        outCellSize = cell;
        return hasMap;
    }
    bool GetDoorSize(int32_t inDoorID, int32_t& outSize) const override
    {
        const auto found = doorSizes.find(inDoorID);
        if (found == doorSizes.end())
            return false;
        outSize = found->second;
        return true;
    }
    QVSmartReference<QVObject> BuildRoomGeometry(int32_t) override
    {
        ++geometryBuilds;
        return geometry;
    }

    QVEntity* owner = nullptr;
    bool hasMap = true;
    QVVector cell = QVVector(2.0f, 2.0f, 3.0f);
    std::map<int32_t, QVRoomRecord> records;
    std::map<int32_t, QVID> roomIDs;
    std::map<int32_t, int32_t> doorSizes;
    QVSmartReference<QVObject> geometry;
    int geometryBuilds = 0;
};
