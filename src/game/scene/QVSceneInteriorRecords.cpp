// QVScene: the fire and air-pressure records of interiors, as entities ask for them.

#include "game/scene/QVScene.h"

#include "entities/components/QVSceneComponents.h"
#include "game/services/QVUnavailableNote.h"

namespace
{
// The spreading of fire over its grid and the flow of air between rooms are not built yet: what
// needs them does nothing, and the first such call says so in the log.
void NoteInteriorComponents()
{
    static QVUnavailableNote note("Interior fire and pressure flow");
    note.Note();
}

// The grid of a fire record that the last sweep finished (the record's first flag tells which).
const QVInteriorFireState& CurrentGrid(const QVInteriorFireComponent& inRecord)
{
    return inRecord.mStates[inRecord.mEnabled ? 0 : 1];
}
} // namespace

void QVScene::StartInteriorFire(QVID inInterior, const QVVector* /*inPoint*/)
{
    if (GetComponents().mInteriorFire.Get(inInterior))
        NoteInteriorComponents();
}

void QVScene::StopInteriorFire(QVID inInterior)
{
    // Stopping clears every fire: both grids forget their burning state.
    if (QVInteriorFireComponent* record = GetComponents().mInteriorFire.Get(inInterior))
    {
        for (QVInteriorFireState& grid : record->mStates)
        {
            grid.mFlags = 0;
            grid.mValues[0] = 0.0f;
            grid.mValues[1] = 0.0f;
        }
    }
}

bool QVScene::IsInteriorOnFire(QVID inInterior) const
{
    const QVInteriorFireComponent* record = GetComponents().mInteriorFire.Get(inInterior);
    // The on-fire flag is the low byte of the grid's flags (the extinguishing flag the high one).
    return record && (CurrentGrid(*record).mFlags & 0xFF) != 0;
}

float QVScene::GetInteriorFireAmount(QVID inInterior) const
{
    const QVInteriorFireComponent* record = GetComponents().mInteriorFire.Get(inInterior);
    return record ? CurrentGrid(*record).mValues[0] : 0.0f;
}

float QVScene::GetInteriorFireSurrounding(QVID inInterior, const QVEntity& /*inEntity*/) const
{
    if (GetComponents().mInteriorFire.Get(inInterior))
        NoteInteriorComponents();
    return 0.0f;
}

void QVScene::ExtinguishInteriorFire(QVID inInterior, const QVVector& /*inPoint*/, bool /*inInstant*/,
                                     int32_t /*inRadius*/)
{
    if (GetComponents().mInteriorFire.Get(inInterior))
        NoteInteriorComponents();
}

float QVScene::GetRoomAirPressure(QVID inInterior, int32_t inKey) const
{
    const QVRoomPressureComponent* record = GetComponents().mRoomPressure.Get(inInterior);
    if (!record)
        return 0.0f;
    const auto found = record->mState.mPressures.find(inKey);
    return found == record->mState.mPressures.end() ? 1.0f : found->second;
}

QVVector QVScene::GetAirDecompressionForce(QVID inInterior, const QVEntity& /*inEntity*/) const
{
    if (GetComponents().mRoomPressure.Get(inInterior))
        NoteInteriorComponents();
    return QVVector(0.0f, 0.0f, 0.0f);
}

void QVScene::ResetInteriorRecords(QVID inInterior)
{
    if (QVRoomPressureComponent* record = GetComponents().mRoomPressure.Get(inInterior))
    {
        // The rooms of the old map are gone; the new map's rooms start at full pressure.
        record->mState.mPressures.clear();
        record->mState.mLinks.clear();
    }
    StopInteriorFire(inInterior);
}
