/*
 * Keeps tileset records in the content manager and has the piece builder fill the stores for them.
 * Registering, creating and updating a tileset follow one order: the record is stored under its
 * name, then LoadPieces runs with only that name, so the loaders depend on finding the record
 * already there. Loading also writes to the stored record, which is why Register reads it back
 * before adding the wall measurements. The remaining functions read the records and finished
 * pieces to make script tables or a small sample scene.
 */
#include "interiors/tilesets/QVTilesetRegistrar.h"

#include "content/manager/QVContentManager.h"
#include "content/palettes/QVPalette.h"
#include "content/records/QVDataCategory.h"
#include "interiors/tilesets/QVTilesetPieceGeometry.h"
#include "interiors/tilesets/QVTilesetPieceKind.h"
#include "interiors/tilesets/QVTilesetPieces.h"
#include "render/geometry/QVGeometry.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{
// A key made here sets no style, so it stands for the plain piece; a caller after a styled one
// sets mStyle on the result, as Register does.
QVTilesetPieceKey PlainKeyTilesetRegistrar(QVEnum inTileset, int32_t inKind, int32_t inVariant, bool inTop, bool inBottom)
{
    QVTilesetPieceKey key;
    key.mTileset = inTileset;
    key.mKind = inKind;
    key.mVariant = inVariant;
    key.mTop = inTop;
    key.mBottom = inBottom;
    return key;
}

// Asks the content manager directly instead of going through FetchTilesetPiece. The cast gives
// null both for a missing piece and for an object that is not a QVObject, so callers test one
// result for both cases.
QVSmartReference<QVObject> GetPiece(QVContentManager& ioContent, const QVTilesetPieceKey& inKey)
{
    QVSmartReference<QVRefObject> piece = ioContent.GetTilesetGeometry(inKey, false);
    return QVSmartReference<QVObject>(dynamic_cast<QVObject*>(piece.Get()));
}

// The palette entries of every material of the tree, each name once in the order met.
void CollectEntries(QVObject* inObject, QVArray<QVPaletteEntry>& ioEntries)
{
    // GetMaterials passes the result of its lookup on without a test, so null has to be accepted
    // here.
    if (!inObject)
        return;
    if (QVGeometry* geometry = inObject->AsGeometry())
    {
        if (QVMaterial* material = geometry->GetMaterial())
        {
            for (int32_t i = 0; i < QVMaterial::QV_PALETTE_SIZE; ++i)
            {
                const QVPaletteEntry& entry = material->GetEntry(i);
                if (entry.mName.IsEmpty())
                    continue;
                // The search compares names only: when two materials use one name with different
                // values, the entry met first is kept. The list is shared by the whole walk and by
                // later calls on it.
                bool known = false;
                for (const QVPaletteEntry& kept : ioEntries)
                    known = known || kept.mName == entry.mName;
                if (!known)
                    ioEntries.Add(entry);
            }
        }
    }
    // An object's own material comes before those of its children, depth first, which fixes the
    // order scripts see.
    for (int32_t i = 0; i < inObject->GetChildCount(); ++i)
        CollectEntries(inObject->GetChild(i), ioEntries);
}
} // namespace

// Only height variant 1 is loaded here; ConstructExample asks for variant 2 itself through
// BuildTilesetVariant.
void QVTilesetRegistrar::LoadPieces(QVEnum inName)
{
    mrPieces.LoadTilesetWalls(1, inName);
    mrPieces.LoadTilesetCaps(1, inName);
    mrPieces.LoadTilesetFloors(inName);
}

void QVTilesetRegistrar::Register(const QVScriptVar& inTable)
{
    mrContent.SetDataScript(QVDataCategory::QV_DATA_TILESETS, inTable);

    QVInteriorTileset tileset;
    tileset.mName = inTable.GetEnum("Name", QVEnum());
    tileset.mDisplayName = inTable.GetEnum("DisplayName", tileset.mName);
    tileset.mFilePrefix = inTable.GetString("FilePrefix", "");
    tileset.mGridWidth = inTable.GetFloat("GridWidth", 2.0f);
    tileset.mGridHeight = inTable.GetFloat("GridHeight", 3.0f);
    tileset.mDecorationResolution = inTable.GetInt("DecorationResolution", 1);
    tileset.mpScriptTable = new QVScriptVar(inTable);
    const QVScriptVar palette = inTable.GetTableValue("Palette");
    if (palette.IsTable())
        tileset.mpPalette = QVPalette::Create(palette);
    // The pieces of an earlier registration stay in the stores, and so do their styles.
    QVInteriorTileset earlier;
    // The new record replaces the stored one, so without this copy the styles found earlier would
    // be lost from it and skipped by the wall measurement below.
    if (mrContent.FindInteriorTileset(tileset.mName, earlier))
        tileset.mStyles = earlier.mStyles;
    QVLog::Write("Registering Interior Tileset: ", tileset.mName.GetString(), "\tFile: ", tileset.mFilePrefix);
    // Must come before LoadPieces, which is given only the name and gets nothing for a name
    // without a record.
    mrContent.SetInteriorTileset(tileset.mName, tileset);

    LoadPieces(tileset.mName);

    // A missing floor is only reported; the record stays stored and the wall is still measured.
    if (!mrContent.HasTilesetGeometry(PlainKeyTilesetRegistrar(tileset.mName, QV_PIECE_FLOOR, 1, true, true), false))
        QVReportError("..\\QVInteriorConstructor", static_cast<uint32_t>(__LINE__),
                      QVString("QVRegisterInteriorTileset() test for floor tile failed: \"") +
                          tileset.mDisplayName.GetString() + "\" : " + tileset.mFilePrefix);

    // Loading set the styles and the tall-wall flag in the stored copy.
    mrContent.FindInteriorTileset(tileset.mName, tileset);
    // The lowest float lets the first wall found win the comparison even if its top is negative.
    // With neither a plain nor a styled wall, this value itself is stored as the wall height.
    float wallHeight = -FLT_MAX;
    tileset.mWallDepth = 0.0f;
    if (QVSmartReference<QVObject> wall = GetPiece(mrContent, PlainKeyTilesetRegistrar(tileset.mName, QV_PIECE_WALL, 1, true, true)))
    {
        wallHeight = QVGetGeometryTop(wall.Get());
        tileset.mWallDepth = QVGetGeometryDepth(wall.Get());
    }
    // Styled walls can raise the height but leave the depth alone, which comes from the plain wall
    // only.
    for (const QVEnum style : tileset.mStyles)
    {
        QVTilesetPieceKey key = PlainKeyTilesetRegistrar(tileset.mName, QV_PIECE_WALL, 1, true, true);
        key.mStyle = style;
        if (QVSmartReference<QVObject> wall = GetPiece(mrContent, key))
        {
            // A resolution below 1 would divide by zero or flip the height: count it as 1.
            const int32_t resolution = std::max(tileset.mDecorationResolution, 1);
            // A styled wall's top is divided by the resolution before it is compared. With
            // resolution 2, a styled top of 8 counts as 4 and replaces a plain top of 3; a styled
            // top of 6 counts as 3 and changes nothing.
            wallHeight = std::max(wallHeight, QVGetGeometryTop(wall.Get()) / static_cast<float>(resolution));
        }
    }
    tileset.mWallHeight = wallHeight;
    mrContent.SetInteriorTileset(tileset.mName, tileset);
}

// Stores the record only. Its pieces appear once a caller loads them, as CreateModified does right
// after this call. Until an update names other bases, walls, floor and ceiling all come from the
// fallback tileset.
void QVTilesetRegistrar::InitModifiedTileset(QVEnum inName)
{
    QVInteriorTileset tileset;
    tileset.mName = inName;
    tileset.mDisplayName = QVEnum("New Tileset");
    tileset.mGridWidth = 2.0f;
    tileset.mGridHeight = 3.0f;
    tileset.mWallHeight = 0.0f;
    tileset.mDecorationResolution = 1;
    tileset.mBaseWall = QVEnum(QV_FALLBACK_TILESET);
    tileset.mBaseFloor = QVEnum(QV_FALLBACK_TILESET);
    tileset.mBaseCeiling = QVEnum(QV_FALLBACK_TILESET);
    QVLog::Write("Creating Modified Interior Tileset: ", inName.GetString(), "\tFile: ", tileset.mFilePrefix);
    mrContent.SetInteriorTileset(inName, tileset);
}

QVString QVTilesetRegistrar::CreateModified(QVRandom& ioRandom)
{
    // A 32-bit number has at most 10 digits, so 16 characters hold it with its terminator.
    char number[16];
    std::snprintf(number, sizeof(number), "%u", static_cast<unsigned>(ioRandom.NextInt()));
    const QVString name = QVString("Tileset-") + number;
    InitModifiedTileset(QVEnum(name));
    LoadPieces(QVEnum(name));
    return name;
}

void QVTilesetRegistrar::DestroyModified(const QVString& inName)
{
    const QVEnum name(inName);
    if (!name.IsEmpty())
        mrContent.RemoveInteriorTileset(name);
}

void QVTilesetRegistrar::UpdateModified(const QVString& inName, const QVString& inDisplayName, const QVString& inWall,
                                        const QVString& inFloor, const QVString& inCeiling,
                                        const QVScriptVar& inPalette)
{
    // Stays null when the argument is not a table, and that null then replaces the palette a
    // modified tileset had. The reference keeps a new palette alive during the call, which takes a
    // plain pointer.
    QVSmartReference<QVPalette> palette;
    if (inPalette.IsTable())
        palette = QVPalette::Create(inPalette);
    UpdateModifiedTilesetRecord(palette.Get(), QVEnum(inName), QVEnum(inDisplayName), QVEnum(inWall), QVEnum(inFloor),
                                QVEnum(inCeiling));
}

void QVTilesetRegistrar::UpdateModifiedTilesetRecord(QVPalette* inPalette, QVEnum inName, QVEnum inDisplayName,
                                                     QVEnum inWall, QVEnum inFloor, QVEnum inCeiling)
{
    QVInteriorTileset tileset;
    // An update of a tileset never made or registered has nothing to change or rebuild.
    if (!mrContent.FindInteriorTileset(inName, tileset))
        return;
    if (tileset.IsModified())
    {
        tileset.mDisplayName = inDisplayName;
        tileset.mBaseWall = inWall;
        tileset.mBaseFloor = inFloor;
        tileset.mBaseCeiling = inCeiling;
        tileset.mpPalette = inPalette;
        // The new bases have to be in the stored record before the reload below, since the loaders
        // look the record up by name.
        mrContent.SetInteriorTileset(inName, tileset);
    }
    // Clearing comes first, or it would remove the pieces just loaded. It runs for registered
    // tilesets too, whose fields were left as they are.
    mrContent.ClearTilesetGeometry(inName);
    LoadPieces(inName);
}

QVScriptVar QVTilesetRegistrar::DescribeRecord(const QVInteriorTileset& inTileset, QVScript& ioScript) const
{
    QVScriptVar table = ioScript.NewTable();
    table.SetString("Name", inTileset.mName.GetString());
    table.SetString("DisplayName", inTileset.mDisplayName.GetString());
    table.SetString("BaseWall", inTileset.mBaseWall.GetString());
    table.SetString("BaseFloor", inTileset.mBaseFloor.GetString());
    table.SetString("BaseCeiling", inTileset.mBaseCeiling.GetString());
    return table;
}

QVScriptVar QVTilesetRegistrar::Describe(const QVString& inName, QVScript& ioScript) const
{
    QVInteriorTileset tileset;
    if (inName.IsEmpty() || !mrContent.FindInteriorTileset(QVEnum(inName), tileset))
        return QVScriptVar();
    return DescribeRecord(tileset, ioScript);
}

QVScriptVar QVTilesetRegistrar::DescribeAll(bool inRegistered, bool inModified, QVScript& ioScript) const
{
    QVArray<QVInteriorTileset> tilesets;
    mrContent.GetInteriorTilesets(tilesets, inRegistered, inModified);
    QVScriptVar table = ioScript.NewTable();
    int32_t index = 1;
    for (const QVInteriorTileset& tileset : tilesets)
        table.SetTableValue(index++, DescribeRecord(tileset, ioScript));
    return table;
}

QVScriptVar QVTilesetRegistrar::GetMaterials(const QVString& inName, QVScript& ioScript) const
{
    const QVEnum name(inName);
    QVArray<QVPaletteEntry> entries;
    // Relies on the kind constants being consecutive from the wall to the last mirrored cap. A
    // kind without a stored piece adds nothing, and an entry name already met on a wall is not
    // listed again for a floor.
    for (int32_t kind = QV_PIECE_WALL; kind <= QV_PIECE_CAP_315_MIRRORED; ++kind)
    {
        QVSmartReference<QVObject> piece = GetPiece(mrContent, PlainKeyTilesetRegistrar(name, kind, 1, true, true));
        CollectEntries(piece.Get(), entries);
    }
    QVScriptVar table = ioScript.NewTable();
    int32_t index = 1;
    for (const QVPaletteEntry& entry : entries)
        table.SetTableValue(index++, entry.ToScript(ioScript));
    return table;
}

QVSmartReference<QVObject> QVTilesetRegistrar::ConstructExample(const QVString& inName)
{
    const QVEnum name(inName);
    QVInteriorTileset tileset;
    if (name.IsEmpty() || !mrContent.FindInteriorTileset(name, tileset))
        return QVSmartReference<QVObject>();
    // The walls and the corner below use variant 2, which LoadPieces does not build. This also has
    // to precede the corner test, or a corner not built yet would count as missing.
    mrPieces.BuildTilesetVariant(2, name);

    struct Place
    {
        int32_t mKind;
        int32_t mVariant;
        bool mTop;
        bool mBottom;
        float mYaw;
        QVVector mAt;
    };
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    const bool hasCorner = mrContent.HasTilesetGeometry(PlainKeyTilesetRegistrar(name, QV_PIECE_CORNER, 2, true, true), false);
    // Positions are fixed numbers and do not follow the record's grid size. The two caps stack
    // into one column: the lower, at height -3, has only its bottom trim and the upper, at 0, only
    // its top, so no trim shows where they meet. Without a corner piece, a second plain wall
    // closes that side, at x -2 instead of -3.
    const Place places[] = {
        {QV_PIECE_FLOOR, 1, true, true, -quarter, QVVector(0.0f, 0.0f, -3.0f)},
        {QV_PIECE_CEILING, 1, true, true, -quarter, QVVector(0.0f, 0.0f, 0.0f)},
        {QV_PIECE_WALL, 2, true, true, -quarter, QVVector(0.0f, 1.0f, -3.0f)},
        {QV_PIECE_FLOOR, 1, true, true, -quarter, QVVector(-2.0f, 0.0f, -3.0f)},
        {QV_PIECE_CEILING, 1, true, true, -quarter, QVVector(-2.0f, 0.0f, 0.0f)},
        hasCorner ? Place{QV_PIECE_CORNER, 2, true, true, -quarter, QVVector(-3.0f, 1.0f, -3.0f)}
                  : Place{QV_PIECE_WALL, 2, true, true, -quarter, QVVector(-2.0f, 1.0f, -3.0f)},
        {QV_PIECE_CAP_360, 1, false, true, quarter, QVVector(1.0f, 1.0f, -3.0f)},
        {QV_PIECE_CAP_360, 1, true, false, quarter, QVVector(1.0f, 1.0f, 0.0f)},
    };
    QVSmartReference<QVObject> root(new QVObject());
    for (const Place& place : places)
    {
        // The floor and ceiling keys each occur twice with different positions, so every lookup
        // has to yield an object of its own to move and attach.
        QVSmartReference<QVObject> piece =
            GetPiece(mrContent, PlainKeyTilesetRegistrar(name, place.mKind, place.mVariant, place.mTop, place.mBottom));
        // A missing piece leaves a gap; the root is returned even if nothing was attached to it.
        if (!piece)
            continue;
        piece->SetYawPitchRoll(QVVector(place.mYaw, 0.0f, 0.0f));
        piece->SetTranslate(place.mAt.x, place.mAt.y, place.mAt.z);
        piece->SetParent(root.Get());
    }
    return root;
}
