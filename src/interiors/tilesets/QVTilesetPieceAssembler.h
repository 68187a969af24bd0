#pragma once

#include "content/interiors/QVInteriorTileset.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"

#include <cstdint>

class QVContentManager;
class QVObject;

// What one tileset piece is built from and stored under.
struct QVTilesetPieceRequest
{
    // FilePrefix of the source tileset, with ".Physics" appended for physics pieces.
    QVString mPrefix;
    // The token, or token + "." + style.
    QVString mName;
    int32_t mKind = 0;
    QVEnum mStyle;
    bool mAngled = false;
    bool mHoloscreen = false;
    // Built mirrored in y (the mirrored caps).
    bool mMirrored = false;
    // Storeys spanned (1 or more).
    int32_t mVariant = 1;
    // The height of one storey.
    float mStorey = 3.0f;
    bool mTop = true;
    bool mBottom = true;
    bool mPhysics = false;
};

// Assembles one tileset piece from its base model and the part models named with suffixes
// (".Bottom", ".Top", ".Stretch", ".Repeat", ".Stretch2", ".Top2"), all read through the content
// manager's model store, and stores it in the tileset's render or physics store under (tileset,
// kind, variant, style, top, bottom). Gameplay thread (or whichever thread builds a missing
// variant); the store takes its own lock per operation.
class QVTilesetPieceAssembler
{
public:
    explicit QVTilesetPieceAssembler(QVContentManager& ioContent) : mrContent(ioContent) {}

    // Builds and stores the piece for the tileset record (its Name, DisplayName and Palette). A
    // render wall built from stretch or repeat parts sets the stored record's HasTallWalls (and
    // ioTileset's). True when any geometry was assembled, even when it held no triangles and so
    // nothing was stored.
    bool BuildTilesetPiece(QVInteriorTileset& ioTileset, const QVTilesetPieceRequest& inRequest);

private:
    QVSmartReference<QVObject> LoadModel(const QVString& inName);
    void MarkTallWalls(QVInteriorTileset& ioTileset);

    QVContentManager& mrContent;
};
