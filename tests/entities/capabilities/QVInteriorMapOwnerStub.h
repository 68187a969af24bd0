#pragma once

#include "entities/capabilities/QVInteriorMapOwner.h"

// An interior map owner that answers as an entity without a map does (nothing rejected, no
// rooms, no map, no orientation); test interiors override what they set.
class QVInteriorMapOwnerStub : public QVInteriorMapOwner
{
public:
    bool HasInteriorMap() const override { return false; }
    bool InteriorRejectsPosition(const QVPreciseVector&) const override { return false; }
    QVPreciseVector GetOpenPositionNear(const QVPreciseVector& inPosition, int32_t) const override { return inPosition; }
    QVEntity* GetRoomAtPosition(const QVPreciseVector&) override { return nullptr; }
    bool OutsideRoomsHaveNoParent() const override { return false; }
    void SetInteriorMapForOwner(QVRefObject*, QVEntity*) override {}
    QVRefObject* GetOwnInteriorMap() const override { return nullptr; }
    const QVInteriorCells* GetInteriorCells() const override { return nullptr; }
    QVTransform GetOwnDefaultPlayerOrientation() const override { return QVTransform(); }
    void ProcessCreationList() override {}
    void DropInteriorPhysics() override {}
    void ResetStoredInteriorChildren() override {}
};
