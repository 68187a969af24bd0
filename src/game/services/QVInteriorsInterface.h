#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

class QVContext;
class QVEntity;
class QVInteriorConstruction;
class QVRefObject;
class QVScriptVar;
class QVString;

// What the game asks of the interiors (their generator, their entities and maps, the classes of
// their lights). Gameplay (main) thread.
class QVInteriorsInterface
{
public:
    virtual ~QVInteriorsInterface() = default;

    // A new interior generator for scripts, owned by the subsystem until the game shuts down;
    // null when none can be made.
    virtual QVRefObject* CreateInteriorGen() = 0;
    // A new interior drawing for scripts (the editor of an interior map), held by the caller;
    // its displays go to the render context given (none drops them). Null when none can be made.
    virtual QVSmartReference<QVRefObject> CreateInteriorDrawing(QVContext* inRender) = 0;
    // The processed map of the entity's interior for scripts; null when there is none.
    virtual QVRefObject* GetScriptInteriorMap(QVEntity& inOwner) = 0;
    // The processed map's open grid position of the index (0 the first), in the frame of its
    // interior entity: where the scene's ResetActors puts its characters.
    virtual QVVector FindOpenPosition(QVRefObject* inMap, int32_t inIndex) = 0;
    // A new, empty interior entity; null when none can be made.
    virtual QVEntity* CreateInteriorEntity() = 0;
    // An interior map read from the file (a path inside the game's folders); null when none
    // was read.
    virtual QVSmartReference<QVRefObject> LoadInteriorMap(const QVString& inPath) = 0;
    // Defines the class of a modified interior light ("Light-" + its description).
    virtual void CreateModifiedInteriorLight(const QVString& inClassName) = 0;
    // A generated interior map from the generation context for the entity of the identifier
    // (never null).
    virtual void AttachInteriorMap(QVID inEntity, QVRefObject* inMap) = 0;
    // What interior entities build their maps, physics and room geometry with.
    virtual QVInteriorConstruction& GetInteriorConstruction() = 0;

    // --- what the scripts' Interior namespace asks ---
    virtual void SaveInteriorMap(const QVString& inPath, QVRefObject* inMap) = 0;
    // The same in the map's text form (an object file "QVG", read back by LoadInteriorMap).
    virtual void SaveInteriorMapText(const QVString& inPath, QVRefObject* inMap) = 0;
    // The interior bounds of the name made when absent and set up; the entrance bounds likewise.
    virtual void MakeBounds(const QVString& inName, int32_t inWidth, int32_t inHeight, const QVVector& inA,
                            const QVVector& inB) = 0;
    virtual void MakeEntranceBounds(const QVString& inName) = 0;
    // An entity type recorded from its class table; the class tables of all of them.
    virtual void RegisterEntityType(const QVScriptVar& inClass) = 0;
    virtual QVScriptVar GetObjectTypes() = 0;
    // A new scene-graph object of one room of the map, by room identifier (null when the map has
    // no such room), or the map view of one floor for the room at an index (from 1).
    virtual QVSmartReference<QVRefObject> ConstructRoomID(QVRefObject* inMap, int32_t inRoom) = 0;
    virtual QVSmartReference<QVRefObject> ConstructFloorRoomIndex(QVRefObject* inMap, int32_t inFloor,
                                                                  int32_t inIndex) = 0;
    // Tilesets: registered from a table; modified ones made ("Tileset-" + a number), removed and
    // updated; described as tables; an example object built from a tileset's pieces.
    virtual void RegisterTileset(const QVScriptVar& inTable) = 0;
    virtual QVString CreateModifiedTileset() = 0;
    virtual void DestroyModifiedTileset(const QVString& inName) = 0;
    virtual void UpdateModifiedTileset(const QVString& inName, const QVString& inDisplayName, const QVString& inWall,
                                       const QVString& inFloor, const QVString& inCeiling,
                                       const QVScriptVar& inPalette) = 0;
    virtual QVScriptVar GetTileset(const QVString& inName) = 0;
    virtual QVScriptVar GetAllTilesets(bool inIncludeBase, bool inIncludeDerived) = 0;
    virtual QVScriptVar GetTilesetMaterials(const QVString& inName) = 0;
    virtual QVRefObject* ConstructTilesetExample(const QVString& inName) = 0;
    // Modified interior lights ("Light-" + a number): made, removed, updated, described.
    virtual QVString CreateModifiedLight() = 0;
    virtual void DestroyModifiedLight(const QVString& inName) = 0;
    virtual void UpdateModifiedLight(const QVString& inName, const QVString& inDisplayName, const QVString& inModel,
                                     const QVVector& inColor, float inRadius) = 0;
    virtual QVScriptVar GetModifiedLight(const QVString& inName) = 0;
    virtual QVScriptVar GetAllModifiedLights() = 0;
};
