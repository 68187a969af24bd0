#pragma once

#include "game/services/QVInteriorsInterface.h"
#include "game/services/QVUnavailableNote.h"

// The interiors until they are built: nothing is made or read; the first call logs "Interiors
// is not available yet".
class QVInteriorsUnavailable : public QVInteriorsInterface
{
public:
    QVRefObject* CreateInteriorGen() override
    {
        mNote.Note();
        return nullptr;
    }
    QVRefObject* GetScriptInteriorMap(QVEntity&) override
    {
        mNote.Note();
        return nullptr;
    }
    QVEntity* CreateInteriorEntity() override
    {
        mNote.Note();
        return nullptr;
    }
    QVRefObject* LoadInteriorMap(const QVString&) override
    {
        mNote.Note();
        return nullptr;
    }
    void CreateModifiedInteriorLight(const QVString&) override { mNote.Note(); }
    void AttachInteriorMap(QVID, QVRefObject*) override { mNote.Note(); }
    void UpdateViewerInterior() override { mNote.Note(); }

private:
    QVUnavailableNote mNote{"Interiors"};
};
