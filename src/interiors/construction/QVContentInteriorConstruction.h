#pragma once

#include "entities/host/QVInteriorConstruction.h"
#include "interiors/construction/QVInteriorConstructor.h"

class QVContentManager;

// The interior builder of a game: maps read through the content manager, physics and room
// geometry built by an interior constructor from the tileset pieces the content manager holds.
class QVContentInteriorConstruction : public QVInteriorConstruction
{
public:
    explicit QVContentInteriorConstruction(QVContentManager& ioContent) : mrContent(ioContent), mConstructor(ioContent) {}

    QVSmartReference<QVRefObject> CreateInteriorMap() override;
    QVSmartReference<QVObject> BuildInteriorPhysics(QVRefObject& ioMap) override;
    QVSmartReference<QVObject> BuildRoomGeometry(QVRefObject& ioMap, int32_t inRoomSeed) override;
    // The constructor itself, for the scripts' construction calls.
    QVInteriorConstructor& GetConstructor() { return mConstructor; }

private:
    QVContentManager& mrContent;
    QVInteriorConstructor mConstructor;
};
