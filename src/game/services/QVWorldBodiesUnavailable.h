#pragma once

#include "game/services/QVUnavailableNote.h"
#include "game/services/QVWorldBodiesInterface.h"

// Planet terrain bodies and interiors on the gameplay side until they are built: every call
// does nothing, the first logs "Planets and interiors is not available yet".
class QVWorldBodiesUnavailable : public QVWorldBodiesInterface
{
public:
    void AttachPlanetPhysics(QVID, QVID, QVRefObject*, int32_t, const QVPreciseVector&, const QVPreciseVector&,
                             int32_t) override
    {
        mNote.Note();
    }
    void DetachPlanetPhysics(QVID, QVID, QVRefObject*) override { mNote.Note(); }
    void SetPlanetHeights(QVID, QVID, QVRefObject*, int32_t, int32_t, QVRefObject*, const QVPreciseVector&,
                          const QVPreciseVector&) override
    {
        mNote.Note();
    }
    void AttachInteriorMap(QVID, QVRefObject*) override { mNote.Note(); }
    void UpdateViewerInterior() override { mNote.Note(); }

private:
    QVUnavailableNote mNote{"Planets and interiors"};
};
