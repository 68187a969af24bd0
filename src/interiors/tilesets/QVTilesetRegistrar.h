#pragma once

#include "content/interiors/QVInteriorTileset.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

class QVContentManager;
class QVObject;
class QVRandom;
class QVScript;
class QVTilesetPieces;

// The tilesets as the scripts' Interior namespace reaches them: registration from a data
// script's table (the record, its pieces, the floor test and the wall height), the "modified"
// tilesets of the interior editor (made, edited, removed), and their descriptions as tables.
// Gameplay thread; every record and store access takes the content manager's interior lock for
// that one operation.
class QVTilesetRegistrar
{
public:
    QVTilesetRegistrar(QVContentManager& ioContent, QVTilesetPieces& ioPieces) : mrContent(ioContent), mrPieces(ioPieces) {}

    // Interior.RegisterTileset: stores the table (data category 1), fills and stores the record,
    // logs "Registering Interior Tileset: ", loads the pieces of one storey, reports a tileset
    // without a whole floor tile, and stores the record again with its wall height.
    void Register(const QVScriptVar& inTable);
    // Interior.CreateModifiedTileset: a new modified tileset "Tileset-" + a number drawn from
    // the generator, with its pieces loaded; its name.
    QVString CreateModified(QVRandom& ioRandom);
    // A new modified record under the name (also used by interior map loads).
    void InitModifiedTileset(QVEnum inName);
    // Interior.DestroyModifiedTileset: the record goes (its pieces stay); nothing for "".
    void DestroyModified(const QVString& inName);
    // Interior.UpdateModifiedTileset: a modified tileset's display name, bases and palette
    // replaced (a registered one keeps its fields); then the tileset's pieces are rebuilt. A
    // name without a record changes nothing.
    void UpdateModified(const QVString& inName, const QVString& inDisplayName, const QVString& inWall,
                        const QVString& inFloor, const QVString& inCeiling, const QVScriptVar& inPalette);
    void UpdateModifiedTilesetRecord(QVPalette* inPalette, QVEnum inName, QVEnum inDisplayName, QVEnum inWall,
                                     QVEnum inFloor, QVEnum inCeiling);

    // Interior.GetTileset: "Name", "DisplayName", "BaseWall", "BaseFloor", "BaseCeiling" as texts;
    // nil for a name without a record.
    QVScriptVar Describe(const QVString& inName, QVScript& ioScript) const;
    // Interior.GetAllTilesets: the descriptions of the standard-grid tilesets selected, at 1, 2 ...
    QVScriptVar DescribeAll(bool inRegistered, bool inModified, QVScript& ioScript) const;
    // Interior.GetTilesetMaterials: the palette entries of the plain one-storey pieces' materials,
    // each name once, as tables at 1, 2 ...
    QVScriptVar GetMaterials(const QVString& inName, QVScript& ioScript) const;
    // Interior.ConstructTilesetExample: a small corner of floor, ceiling, walls and caps built
    // from the tileset's pieces; null for an empty or unknown name.
    QVSmartReference<QVObject> ConstructExample(const QVString& inName);

private:
    QVScriptVar DescribeRecord(const QVInteriorTileset& inTileset, QVScript& ioScript) const;
    void LoadPieces(QVEnum inName);

    QVContentManager& mrContent;
    QVTilesetPieces& mrPieces;
};
