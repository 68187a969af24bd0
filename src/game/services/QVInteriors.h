#pragma once

#include "game/services/QVInteriorsInterface.h"
#include "interiors/construction/QVContentInteriorConstruction.h"
#include "interiors/bounds/QVInteriorBoundsMaker.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/lights/QVModifiedInteriorRegistrar.h"
#include "interiors/lights/QVModifiedLights.h"
#include "interiors/tilesets/QVTilesetPieces.h"
#include "interiors/tilesets/QVTilesetRegistrar.h"
#include "runtime/containers/QVSmartReference.h"

#include <vector>

class QVContentManager;

// The interiors as the game's scripts reach them. Built so far: the interior bounds, which the
// content manager keeps by name (made from hull models by the interiors' bounds maker), and the
// entity types of the objects and doors placed in interior maps, which the content manager
// records from their class tables, the interior generators scripts make, the interior map files
// they load, the tilesets with their pieces, the modified interior lights, and the interior
// entities with the generated maps the generation context sends them.
class QVInteriors : public QVInteriorsInterface
{
public:
    // Installs the bounds maker into the content manager, which builds bounds by name through it,
    // and the registrar of the modified lights and tilesets that interior maps bring back; the
    // destructor takes them out again.
    explicit QVInteriors(QVContentManager& ioContent);
    ~QVInteriors() override;
    QVInteriors(const QVInteriors&) = delete;
    QVInteriors& operator=(const QVInteriors&) = delete;

    // A new generator reading bounds through the content manager; kept until the game ends.
    QVRefObject* CreateInteriorGen() override;
    // A new drawing on the content manager, which reads the bounds and materials it shows.
    QVSmartReference<QVRefObject> CreateInteriorDrawing(QVContext* inRender) override;
    void MakeBounds(const QVString& inName, int32_t inWidth, int32_t inHeight, const QVVector& inA,
                    const QVVector& inB) override;
    // The bounds of the entrance map of the name (a file in the game's folders: a name that
    // leaves them is refused with a report).
    void MakeEntranceBounds(const QVString& inName) override;
    // The map of an interior map file; a path that leaves the game's folders is refused with a
    // report.
    QVSmartReference<QVRefObject> LoadInteriorMap(const QVString& inPath) override;
    // Writes an interior map's table form to the file, confined as LoadInteriorMap; anything
    // but a map is reported.
    void SaveInteriorMap(const QVString& inPath, QVRefObject* inMap) override;
    // Writes the map's text form, confined and checked as SaveInteriorMap.
    void SaveInteriorMapText(const QVString& inPath, QVRefObject* inMap) override;
    void RegisterEntityType(const QVScriptVar& inClass) override;
    // The entity types recorded from their class tables, as a new table of the calling script.
    QVScriptVar GetObjectTypes() override;
    // The open position of an interior map; the origin for any other object (or none).
    QVVector FindOpenPosition(QVRefObject* inMap, int32_t inIndex) override;

    // --- interior entities ---
    QVInteriorConstruction& GetInteriorConstruction() override { return mBuilder; }
    // A new interior entity (QVInteriorEntity), empty until its owner gives it a map.
    QVEntity* CreateInteriorEntity() override;
    // The processed map of an interior entity, or of the interior an owner holds.
    QVRefObject* GetScriptInteriorMap(QVEntity& inOwner) override;
    // A generated map for the entity of the identifier: an interior entity takes it as its map,
    // any other entity (the owner that asked) attaches it as its interior. An identifier no
    // entity has any more drops the map.
    void AttachInteriorMap(QVID inEntity, QVRefObject* inMap) override;

    // Tilesets: the calls of the scripts' Interior namespace, on the gameplay thread; tables are
    // made in the calling context's script state, names drawn from its generator.
    void RegisterTileset(const QVScriptVar& inTable) override;
    QVString CreateModifiedTileset() override;
    void DestroyModifiedTileset(const QVString& inName) override;
    void UpdateModifiedTileset(const QVString& inName, const QVString& inDisplayName, const QVString& inWall,
                               const QVString& inFloor, const QVString& inCeiling,
                               const QVScriptVar& inPalette) override;
    QVScriptVar GetTileset(const QVString& inName) override;
    QVScriptVar GetAllTilesets(bool inIncludeBase, bool inIncludeDerived) override;
    QVScriptVar GetTilesetMaterials(const QVString& inName) override;
    // The example object is kept until the next one is made.
    QVRefObject* ConstructTilesetExample(const QVString& inName) override;
    // The render tree of a room of the map (nothing for another object or an unknown room), and
    // the map view of one floor from the room at an index (from 1; an empty root otherwise).
    QVSmartReference<QVRefObject> ConstructRoomID(QVRefObject* inMap, int32_t inRoom) override;
    QVSmartReference<QVRefObject> ConstructFloorRoomIndex(QVRefObject* inMap, int32_t inFloor,
                                                          int32_t inIndex) override;
    // The pieces of the tilesets, for the construction of interiors.
    QVTilesetPieces& GetTilesetPieces() { return mTilesetPieces; }

    // Modified interior lights; a changed light has the gameplay context refresh the placed
    // lights on its next update.
    void CreateModifiedInteriorLight(const QVString& inName) override;
    QVString CreateModifiedLight() override;
    void DestroyModifiedLight(const QVString& inName) override;
    void UpdateModifiedLight(const QVString& inName, const QVString& inDisplayName, const QVString& inBaseItem,
                             const QVVector& inColor, float inRadius) override;
    QVScriptVar GetModifiedLight(const QVString& inName) override;
    QVScriptVar GetAllModifiedLights() override;

private:
    QVContentManager& mrContent;
    QVInteriorBoundsMaker mBoundsMaker;
    QVTilesetPieces mTilesetPieces;
    QVTilesetRegistrar mTilesets;
    QVModifiedLights mLights;
    QVModifiedInteriorRegistrar mModifiedRecords;
    QVContentInteriorConstruction mBuilder;
    QVSmartReference<QVObject> mpTilesetExample;
    std::vector<QVSmartReference<QVInteriorGen>> mGenerators;
};
