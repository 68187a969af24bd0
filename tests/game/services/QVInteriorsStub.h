/*
 * Joins the interiors service and the interior builder in one object, so a test can hand over a
 * single stub where either is needed. The service side gives out the builder side as the same
 * object, so a derived test class can override calls of both. No body reads or changes any state,
 * so calls may come in any order.
 */
#pragma once

#include "entities/host/QVInteriorConstruction.h"
#include "game/services/QVInteriorsInterface.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

// Interiors for tests of the game's other parts: nothing is made, read or built, and every
// answer is empty. Tests override the calls they watch.
class QVInteriorsStub : public QVInteriorsInterface, public QVInteriorConstruction
{
public:
    QVRefObject* CreateInteriorGen() override { return nullptr; }
    QVSmartReference<QVRefObject> CreateInteriorDrawing(QVContext*) override { return {}; }
    QVRefObject* GetScriptInteriorMap(QVEntity&) override { return nullptr; }
    QVVector FindOpenPosition(QVRefObject*, int32_t) override { return QVVector(); }
    QVEntity* CreateInteriorEntity() override { return nullptr; }
    QVSmartReference<QVRefObject> LoadInteriorMap(const QVString&) override { return {}; }
    void CreateModifiedInteriorLight(const QVString&) override {}
    void AttachInteriorMap(QVID, QVRefObject*) override {}
    // Returns the stub as its own builder base: the reference lasts only as long as the stub, and
    // calls through it reach a derived class's overrides.
    QVInteriorConstruction& GetInteriorConstruction() override { return *this; }
    void SaveInteriorMap(const QVString&, QVRefObject*) override {}
    void SaveInteriorMapText(const QVString&, QVRefObject*) override {}
    void MakeBounds(const QVString&, int32_t, int32_t, const QVVector&, const QVVector&) override {}
    void MakeEntranceBounds(const QVString&) override {}
    void RegisterEntityType(const QVScriptVar&) override {}
    QVScriptVar GetObjectTypes() override { return QVScriptVar(); }
    QVSmartReference<QVRefObject> ConstructRoomID(QVRefObject*, int32_t) override { return {}; }
    QVSmartReference<QVRefObject> ConstructFloorRoomIndex(QVRefObject*, int32_t, int32_t) override { return {}; }
    void RegisterTileset(const QVScriptVar&) override {}
    // Each call gives an equal, empty name, so a test that tells modified tilesets apart must
    // override this.
    QVString CreateModifiedTileset() override { return QVString(); }
    void DestroyModifiedTileset(const QVString&) override {}
    // The values are dropped, so a test that reads an edit back must override GetTileset as well.
    void UpdateModifiedTileset(const QVString&, const QVString&, const QVString&, const QVString&, const QVString&,
                               const QVScriptVar&) override
    {
    }
    QVScriptVar GetTileset(const QVString&) override { return QVScriptVar(); }
    // Answers an empty variable, not a script table without entries.
    QVScriptVar GetAllTilesets(bool, bool) override { return QVScriptVar(); }
    QVScriptVar GetTilesetMaterials(const QVString&) override { return QVScriptVar(); }
    QVRefObject* ConstructTilesetExample(const QVString&) override { return nullptr; }
    QVString CreateModifiedLight() override { return QVString(); }
    void DestroyModifiedLight(const QVString&) override {}
    void UpdateModifiedLight(const QVString&, const QVString&, const QVString&, const QVVector&, float) override {}
    QVScriptVar GetModifiedLight(const QVString&) override { return QVScriptVar(); }
    QVScriptVar GetAllModifiedLights() override { return QVScriptVar(); }

    // --- as the interior builder ---
    QVSmartReference<QVRefObject> CreateInteriorMap() override { return {}; }
    // Needs an existing map although it ignores it; CreateInteriorMap above gives none, so a test
    // must bring its own.
    QVSmartReference<QVObject> BuildInteriorPhysics(QVRefObject&) override { return {}; }
    QVSmartReference<QVObject> BuildRoomGeometry(QVRefObject&, int32_t) override { return {}; }
};
