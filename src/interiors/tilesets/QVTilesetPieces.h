#pragma once

#include "content/interiors/QVInteriorTileset.h"
#include "content/interiors/QVTilesetPieceKey.h"
#include "interiors/tilesets/QVTilesetPieceAssembler.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"

#include <cstdint>

class QVContentManager;
class QVObject;

// Finds the model files of a tileset's pieces and builds its render and physics pieces into the
// content manager's stores: walls, door frames and corners (by a scan of the models folders for
// the tileset's file prefix, with their styles), caps, floors and ceilings, and taller height
// variants on demand. Also the lookup the construction uses, with its fallbacks (the piece
// without its style, a variant built on demand, the "Bridge" tileset).
//
// A modified tileset takes its wall, floor and ceiling models from the tilesets it borrows
// from, but every piece is stored under its own name with its own display name and palette.
// Runs on the thread that registers, edits or constructs; the stores lock per operation.
class QVTilesetPieces
{
public:
    explicit QVTilesetPieces(QVContentManager& ioContent) : mrContent(ioContent), mAssembler(ioContent) {}

    // The Wall, WallAngled, DoorFrame, DoorFrameAngled and Corner pieces of one height variant,
    // render then physics. Nothing for a name without a record.
    void LoadTilesetWalls(int32_t inVariant, QVEnum inTileset);
    // The eight cap kinds, render then physics; a cap without its own model is built from the
    // "CapAngle" models.
    void LoadTilesetCaps(int32_t inVariant, QVEnum inTileset);
    // The floor and ceiling tiles and their halves, render and physics; the physics floors welded.
    void LoadTilesetFloors(QVEnum inTileset);
    // The walls and caps of a variant, when its plain wall is not stored yet.
    void BuildTilesetVariant(int32_t inVariant, QVEnum inTileset);
    // A clone of the stored piece, after the fallbacks; null when there is none.
    QVSmartReference<QVObject> FetchTilesetPiece(const QVTilesetPieceKey& inKey, bool inPhysics);

    // One scan for a token over the files of the models folders (the game's, then each mod's):
    // every file named FilePrefix (+ ".Physics") + "." + token (+ "." + style) (+ part suffix)
    // gives one entry per style, built in its four trim combinations.
    void LoadPieceFiles(QVInteriorTileset& ioTileset, const QVString& inToken, int32_t inKind, int32_t inVariant,
                        float inStorey, bool inHoloscreen, bool inAngled, bool inPhysics, const QVString& inPrefix);

    // The base names (no folder, no extension) of the model files the scans look at, in the
    // order the folders are listed.
    void ListModelNames(QVArray<QVString>& ioNames) const;

private:
    // Where a tileset's pieces come from.
    struct Source
    {
        QVString mPrefix;
        float mStorey = 3.0f;
        bool mHoloscreen = false;
    };
    Source GetSource(const QVInteriorTileset& inTileset, QVEnum inBase, const char* inHoloscreenKey) const;
    void LoadCap(QVInteriorTileset& ioTileset, const Source& inSource, const QVString& inToken, int32_t inKind,
                 int32_t inVariant, bool inMirrored, bool inPhysics);
    void AddPhysicsPiece(int32_t inKind, QVObject* inModel, QVEnum inTileset, bool inHoloscreen);
    void WeldFloor(QVEnum inTileset, int32_t inKind);
    QVSmartReference<QVObject> LoadModel(const QVString& inName);

    QVContentManager& mrContent;
    QVTilesetPieceAssembler mAssembler;
};
