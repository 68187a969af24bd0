#include "interiors/tilesets/QVTilesetPieces.h"

#include "content/manager/QVContentManager.h"
#include "entities/QVObject.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "interiors/tilesets/QVTilesetPieceKind.h"
#include "platform/physics/QVKitShape.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/io/QVFileSystem.h"

#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int32_t QV_TILESET_PIECES_PHYSICS_LAYER = 6;
constexpr int32_t QV_TILESET_PIECES_PHYSICS_GROUP = 0;

// The trim combinations every piece is built in, in this order.
constexpr bool QV_TRIMS[4][2] = {{true, true}, {false, true}, {true, false}, {false, false}};

bool IsPartSuffix(const std::string& inPart)
{
    static const char* const suffixes[] = {"Repeat", "Stretch", "Stretch2", "Bottom", "Top", "Top2", "Physics"};
    for (const char* suffix : suffixes)
    {
        if (inPart == suffix)
            return true;
    }
    return false;
}

std::vector<std::string> SplitParts(const std::string& inName)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= inName.size())
    {
        const size_t dot = inName.find('.', start);
        const size_t end = dot == std::string::npos ? inName.size() : dot;
        if (end > start)
            parts.push_back(inName.substr(start, end - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

// Builds the piece of the request in every trim combination; answers whether the first (both
// trims) was built, which tells whether the piece has a model of its own.
bool BuildInEveryTrim(QVTilesetPieceAssembler& ioAssembler, QVInteriorTileset& ioTileset,
                      QVTilesetPieceRequest& ioRequest)
{
    bool first = false;
    for (int32_t i = 0; i < 4; ++i)
    {
        ioRequest.mTop = QV_TRIMS[i][0];
        ioRequest.mBottom = QV_TRIMS[i][1];
        const bool built = ioAssembler.BuildTilesetPiece(ioTileset, ioRequest);
        if (i == 0)
            first = built;
    }
    return first;
}
} // namespace

QVSmartReference<QVObject> QVTilesetPieces::LoadModel(const QVString& inName)
{
    QVSmartReference<QVRefObject> model = mrContent.GetModel(inName);
    return QVSmartReference<QVObject>(dynamic_cast<QVObject*>(model.Get()));
}

QVTilesetPieces::Source QVTilesetPieces::GetSource(const QVInteriorTileset& inTileset, QVEnum inBase,
                                                   const char* inHoloscreenKey) const
{
    QVInteriorTileset borrowed;
    const QVInteriorTileset* source = &inTileset;
    if (!inBase.IsEmpty() && mrContent.FindInteriorTileset(inBase, borrowed))
        source = &borrowed;
    Source result;
    result.mPrefix = source->mFilePrefix;
    result.mStorey = source->mGridHeight;
    result.mHoloscreen = source->mpScriptTable && source->mpScriptTable->GetBool(inHoloscreenKey, false);
    return result;
}

void QVTilesetPieces::ListModelNames(QVArray<QVString>& ioNames) const
{
    const QVString models = QVContext::GetDirectoryName(QV_DIR_MODELS);
    QVArray<QVFilePath> entries;
    QVListDirectory(models, entries);
    for (const QVString& modPath : mrContent.GetModPaths())
    {
        // A mod without a models folder lists nothing.
        QVListDirectory(modPath + models, entries);
    }
    for (const QVFilePath& entry : entries)
        ioNames.Add(entry.GetName());
}

void QVTilesetPieces::LoadPieceFiles(QVInteriorTileset& ioTileset, const QVString& inToken, int32_t inKind,
                                     int32_t inVariant, float inStorey, bool inHoloscreen, bool inAngled, bool inPhysics,
                                     const QVString& inPrefix)
{
    const QVString base = inPhysics ? inPrefix + ".Physics" : inPrefix;
    const std::string wanted = (base + "." + inToken).GetStd();
    const std::string prefix = inPrefix.GetStd();
    const std::string token = inToken.GetStd();

    QVArray<QVString> names;
    ListModelNames(names);
    // Entry key (token or token.style) -> style; ordered, so the builds run in a fixed order.
    std::map<std::string, QVEnum> entries;
    for (const QVString& name : names)
    {
        const std::string text = name.GetStd();
        if (text.compare(0, wanted.size(), wanted) != 0)
            continue;
        bool physicsMark = false;
        bool prefixSeen = false;
        bool matched = false;
        std::string style;
        for (const std::string& part : SplitParts(text))
        {
            if (part == "Physics")
                physicsMark = true;
            if (!prefixSeen)
            {
                prefixSeen = part == prefix;
                continue;
            }
            if (!matched)
            {
                matched = part == token;
                continue;
            }
            if (!IsPartSuffix(part))
                style = part;
        }
        if (!matched || physicsMark != inPhysics)
            continue;
        const std::string key = style.empty() ? token : token + "." + style;
        entries.emplace(key, style.empty() ? QVEnum() : QVEnum(QVString(style)));
    }

    for (const auto& [key, style] : entries)
    {
        QVTilesetPieceRequest request;
        request.mPrefix = base;
        request.mName = QVString(key);
        request.mKind = inKind;
        request.mStyle = style;
        request.mAngled = inAngled;
        request.mHoloscreen = inHoloscreen;
        request.mVariant = inVariant;
        request.mStorey = inStorey;
        request.mPhysics = inPhysics;
        BuildInEveryTrim(mAssembler, ioTileset, request);
    }
}

void QVTilesetPieces::LoadTilesetWalls(int32_t inVariant, QVEnum inTileset)
{
    QVInteriorTileset tileset;
    if (!mrContent.FindInteriorTileset(inTileset, tileset))
        return;
    const Source source = GetSource(tileset, tileset.mBaseWall, "IsHoloscreenWall");
    struct Scan
    {
        const char* mToken;
        int32_t mKind;
        bool mAngled;
    };
    static const Scan scans[] = {{"Wall", QV_PIECE_WALL, false},
                                 {"Wall", QV_PIECE_WALL_ANGLED, true},
                                 {"DoorFrame", QV_PIECE_DOOR_FRAME, false},
                                 {"DoorFrame", QV_PIECE_DOOR_FRAME_ANGLED, true},
                                 {"Corner", QV_PIECE_CORNER, false}};
    for (const bool physics : {false, true})
    {
        for (const Scan& scan : scans)
            LoadPieceFiles(tileset, scan.mToken, scan.mKind, inVariant, source.mStorey, source.mHoloscreen, scan.mAngled,
                           physics, source.mPrefix);
    }
}

void QVTilesetPieces::LoadCap(QVInteriorTileset& ioTileset, const Source& inSource, const QVString& inToken,
                              int32_t inKind, int32_t inVariant, bool inMirrored, bool inPhysics)
{
    QVTilesetPieceRequest request;
    request.mPrefix = inPhysics ? inSource.mPrefix + ".Physics" : inSource.mPrefix;
    request.mName = inToken;
    request.mKind = inKind;
    request.mHoloscreen = inSource.mHoloscreen;
    request.mMirrored = inMirrored;
    request.mVariant = inVariant;
    request.mStorey = inSource.mStorey;
    request.mPhysics = inPhysics;
    if (BuildInEveryTrim(mAssembler, ioTileset, request))
        return;
    // No model of its own: the generic angled cap stands in for it.
    request.mName = "CapAngle";
    BuildInEveryTrim(mAssembler, ioTileset, request);
}

void QVTilesetPieces::LoadTilesetCaps(int32_t inVariant, QVEnum inTileset)
{
    QVInteriorTileset tileset;
    if (!mrContent.FindInteriorTileset(inTileset, tileset))
        return;
    const Source source = GetSource(tileset, tileset.mBaseWall, "IsHoloscreenWall");
    struct Cap
    {
        const char* mToken;
        int32_t mKind;
        bool mMirrored;
    };
    static const Cap caps[] = {{"InnerCap", QV_PIECE_INNER_CAP, false},      {"Cap225", QV_PIECE_CAP_225, false},
                               {"Cap270", QV_PIECE_CAP_270, false},          {"Cap315", QV_PIECE_CAP_315, false},
                               {"Cap360", QV_PIECE_CAP_360, false},          {"Cap225", QV_PIECE_CAP_225_MIRRORED, true},
                               {"Cap270", QV_PIECE_CAP_270_MIRRORED, true}, {"Cap315", QV_PIECE_CAP_315_MIRRORED, true}};
    for (const bool physics : {false, true})
    {
        for (const Cap& cap : caps)
            LoadCap(tileset, source, cap.mToken, cap.mKind, inVariant, cap.mMirrored, physics);
    }
}

void QVTilesetPieces::AddPhysicsPiece(int32_t inKind, QVObject* inModel, QVEnum inTileset, bool inHoloscreen)
{
    if (!inModel)
        return;
    QVSmartReference<QVObject> body = inModel->ClonePhysics(QV_CLONE_PHYSICS_MESH, QVVector(1.0f, 1.0f, 1.0f));
    if (!body)
        return;
    body->SetCollisionFilter(QV_TILESET_PIECES_PHYSICS_LAYER, QV_TILESET_PIECES_PHYSICS_GROUP);
    if (inHoloscreen)
        body->SetIsHoloscreen();
    QVTilesetPieceKey key;
    key.mTileset = inTileset;
    key.mKind = inKind;
    key.mTop = true;
    key.mBottom = true;
    mrContent.SetTilesetGeometry(key, true, body.Get());
}

void QVTilesetPieces::WeldFloor(QVEnum inTileset, int32_t inKind)
{
    QVTilesetPieceKey key;
    key.mTileset = inTileset;
    key.mKind = inKind;
    key.mTop = true;
    key.mBottom = true;
    // The clone shares the stored piece's shape, so the welding stays with the stored piece and
    // every later clone. Welding needs no world: it is done before any body uses the shape.
    QVSmartReference<QVRefObject> piece = mrContent.GetTilesetGeometry(key, true);
    auto* object = dynamic_cast<QVObject*>(piece.Get());
    QVPhysicsBody* body = object ? object->AsPhysicsBody() : nullptr;
    QVPhysicsShape* shape = body ? body->GetShape() : nullptr;
    if (shape && shape->IsMeshShape() && shape->GetHavokShape())
        shape->GetHavokShape()->WeldSelf();
}

void QVTilesetPieces::LoadTilesetFloors(QVEnum inTileset)
{
    QVInteriorTileset tileset;
    if (!mrContent.FindInteriorTileset(inTileset, tileset))
        return;
    const Source floorSource = GetSource(tileset, tileset.mBaseFloor, "IsHoloscreenFloor");
    const Source ceilingSource = GetSource(tileset, tileset.mBaseCeiling, "IsHoloscreenCeiling");
    struct Tile
    {
        const char* mSuffix;
        int32_t mKind;
        bool mFloor;
    };
    static const Tile tiles[] = {{".Ceiling", QV_PIECE_CEILING, false}, {".CeilingNE", QV_PIECE_CEILING_NE, false},
                                 {".CeilingNW", QV_PIECE_CEILING_NW, false}, {".Floor", QV_PIECE_FLOOR, true},
                                 {".FloorNE", QV_PIECE_FLOOR_NE, true},     {".FloorNW", QV_PIECE_FLOOR_NW, true}};
    QVSmartReference<QVObject> render[6];
    QVSmartReference<QVObject> physics[6];
    for (int32_t i = 0; i < 6; ++i)
    {
        const QVString& prefix = tiles[i].mFloor ? floorSource.mPrefix : ceilingSource.mPrefix;
        render[i] = LoadModel(prefix + tiles[i].mSuffix);
    }
    for (int32_t i = 0; i < 6; ++i)
    {
        const QVString& prefix = tiles[i].mFloor ? floorSource.mPrefix : ceilingSource.mPrefix;
        physics[i] = LoadModel(prefix + ".Physics" + tiles[i].mSuffix);
    }
    for (int32_t i = 0; i < 6; ++i)
    {
        if (!render[i])
            continue;
        if (tileset.mpPalette)
            tileset.mpPalette->Apply(render[i].Get(), mrContent);
        render[i]->SetName(tileset.mName.GetString() + (tiles[i].mFloor ? "Floor" : "Ceiling"));
    }
    // A missing half takes the whole tile of its group.
    for (const int32_t whole : {0, 3})
    {
        for (const int32_t half : {whole + 1, whole + 2})
        {
            if (!render[half])
                render[half] = render[whole];
            if (!physics[half])
                physics[half] = physics[whole];
        }
    }
    for (int32_t i = 0; i < 6; ++i)
    {
        QVTilesetPieceKey key;
        key.mTileset = tileset.mName;
        key.mKind = tiles[i].mKind;
        key.mTop = true;
        key.mBottom = true;
        mrContent.SetTilesetGeometry(key, false, render[i].Get());
    }
    for (int32_t i = 0; i < 6; ++i)
        AddPhysicsPiece(tiles[i].mKind, physics[i].Get(), tileset.mName,
                        tiles[i].mFloor ? floorSource.mHoloscreen : ceilingSource.mHoloscreen);
    WeldFloor(tileset.mName, QV_PIECE_FLOOR);
    WeldFloor(tileset.mName, QV_PIECE_FLOOR_NE);
    WeldFloor(tileset.mName, QV_PIECE_FLOOR_NW);
}

void QVTilesetPieces::BuildTilesetVariant(int32_t inVariant, QVEnum inTileset)
{
    QVTilesetPieceKey key;
    key.mTileset = inTileset;
    key.mKind = QV_PIECE_WALL;
    key.mVariant = inVariant;
    key.mTop = true;
    key.mBottom = true;
    if (mrContent.HasTilesetGeometry(key, false))
        return;
    LoadTilesetWalls(inVariant, inTileset);
    LoadTilesetCaps(inVariant, inTileset);
}

QVSmartReference<QVObject> QVTilesetPieces::FetchTilesetPiece(const QVTilesetPieceKey& inKey, bool inPhysics)
{
    auto lookup = [this, inPhysics](const QVTilesetPieceKey& inLookup) {
        QVSmartReference<QVRefObject> piece = mrContent.GetTilesetGeometry(inLookup, inPhysics);
        return QVSmartReference<QVObject>(dynamic_cast<QVObject*>(piece.Get()));
    };
    // Solid shapes come in one form only: a styled key (a decorated wall) takes the plain piece.
    auto plainLookup = [&lookup](const QVTilesetPieceKey& inLookup) {
        QVTilesetPieceKey plain = inLookup;
        plain.mStyle = QVEnum();
        return lookup(plain);
    };
    if (inKey.mKind == QV_PIECE_NONE)
        return QVSmartReference<QVObject>();
    QVSmartReference<QVObject> piece = lookup(inKey);
    if (!piece && !inKey.mStyle.IsEmpty() &&
        (inPhysics || inKey.mKind == QV_PIECE_DOOR_FRAME || inKey.mKind == QV_PIECE_DOOR_FRAME_ANGLED))
        piece = plainLookup(inKey);
    if (!piece && inKey.mVariant > 1)
    {
        BuildTilesetVariant(inKey.mVariant, inKey.mTileset);
        piece = lookup(inKey);
    }
    if (!piece)
    {
        QVTilesetPieceKey fallback = inKey;
        fallback.mTileset = QVEnum(QV_FALLBACK_TILESET);
        if (inKey.mVariant > 1)
            BuildTilesetVariant(inKey.mVariant, fallback.mTileset);
        piece = lookup(fallback);
        // So does the fallback tileset's wall: a room without a tileset of its own draws its
        // decorated walls from their decorations' tilesets, and the solid shapes of those walls
        // are the fallback's plain ones (looked up styled, they matched nothing, and the drawn
        // walls let the character through). Its door frames are not drawn from the fallback, so
        // they get no shapes from it either (one cell's frame would stand in a wide doorway).
        if (!piece && inPhysics && !fallback.mStyle.IsEmpty() && inKey.mKind != QV_PIECE_DOOR_FRAME &&
            inKey.mKind != QV_PIECE_DOOR_FRAME_ANGLED)
            piece = plainLookup(fallback);
    }
    return piece;
}
