/*
 * Answers requests about interiors without doing any work: arguments are ignored and the caller
 * gets null, an empty reference, a default value or nothing. Calls reach the one mNote directly or
 * through the helpers Nothing, NoObject and NoName, so the log gets a single line however many
 * different methods are used. No other state is kept, so the calls may come in any order.
 */
#pragma once

#include "game/services/QVInteriorsInterface.h"
#include "game/services/QVUnavailableNote.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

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
    // The answer is a default vector, which carries no sign of failure, so a caller cannot tell
    // from it alone that no map was searched.
    QVVector FindOpenPosition(QVRefObject*, int32_t) override
    {
        mNote.Note();
        return QVVector();
    }
    QVEntity* CreateInteriorEntity() override
    {
        mNote.Note();
        return nullptr;
    }
    // The braces give an empty reference, the answer the interface reserves for a map that was not
    // read.
    QVSmartReference<QVRefObject> LoadInteriorMap(const QVString&) override
    {
        mNote.Note();
        return {};
    }
    void CreateModifiedInteriorLight(const QVString&) override { mNote.Note(); }
    void AttachInteriorMap(QVID, QVRefObject*) override { mNote.Note(); }
    void UpdateViewerInterior() override { mNote.Note(); }
    void SaveInteriorMap(const QVString&, QVRefObject*) override { mNote.Note(); }
    void MakeBounds(const QVString&, int32_t, int32_t, const QVVector&, const QVVector&) override { mNote.Note(); }
    void MakeEntranceBounds(const QVString&) override { mNote.Note(); }
    void RegisterEntityType(const QVScriptVar&) override { mNote.Note(); }
    QVScriptVar GetObjectTypes() override { return Nothing(); }
    QVSmartReference<QVRefObject> ConstructRoomID(QVRefObject*, int32_t) override
    {
        mNote.Note();
        return {};
    }
    QVSmartReference<QVRefObject> ConstructFloorRoomIndex(QVRefObject*, int32_t, int32_t) override
    {
        mNote.Note();
        return {};
    }
    void RegisterTileset(const QVScriptVar&) override { mNote.Note(); }
    QVString CreateModifiedTileset() override { return NoName(); }
    void DestroyModifiedTileset(const QVString&) override { mNote.Note(); }
    void UpdateModifiedTileset(const QVString&, const QVString&, const QVString&, const QVString&, const QVString&,
                               const QVScriptVar&) override
    {
        mNote.Note();
    }
    QVScriptVar GetTileset(const QVString&) override { return Nothing(); }
    QVScriptVar GetAllTilesets(bool, bool) override { return Nothing(); }
    QVScriptVar GetTilesetMaterials(const QVString&) override { return Nothing(); }
    QVRefObject* ConstructTilesetExample(const QVString&) override { return NoObject(); }
    QVString CreateModifiedLight() override { return NoName(); }
    void DestroyModifiedLight(const QVString&) override { mNote.Note(); }
    void UpdateModifiedLight(const QVString&, const QVString&, const QVString&, const QVVector&, float) override
    {
        mNote.Note();
    }
    QVScriptVar GetModifiedLight(const QVString&) override { return Nothing(); }
    QVScriptVar GetAllModifiedLights() override { return Nothing(); }

private:
    // Notes and answers in one call, which keeps the overrides to one line. The value is a default
    // one and not an empty table, even for the getters that list things.
    QVScriptVar Nothing()
    {
        mNote.Note();
        return QVScriptVar();
    }
    QVRefObject* NoObject()
    {
        mNote.Note();
        return nullptr;
    }
    // An empty string takes the place of the generated "Tileset-" or "Light-" name.
    QVString NoName()
    {
        mNote.Note();
        return QVString();
    }

    // The note belongs to the object, so a second instance would log its own line.
    QVUnavailableNote mNote{"Interiors"};
};
