#include "interiors/tilesets/QVTilesetPieceAssembler.h"

#include "content/manager/QVContentManager.h"
#include "content/palettes/QVPalette.h"
#include "interiors/tilesets/QVTilesetPieceGeometry.h"
#include "interiors/tilesets/QVTilesetPieceKind.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMirrorObject.h"

#include <cmath>

namespace
{
// The layer and system group of every tileset physics piece.
constexpr int32_t QV_TILESET_PHYSICS_LAYER = 6;
constexpr int32_t QV_TILESET_PHYSICS_GROUP = 0;

QVGeometry* AsGeometry(QVObject* inObject)
{
    return inObject && inObject->IsGeometry() ? inObject->AsGeometry() : nullptr;
}

QVGeometry* FirstChildGeometry(QVObject* inObject)
{
    return inObject && inObject->GetChildCount() > 0 ? AsGeometry(inObject->GetChild(0)) : nullptr;
}

// A new geometry holding a copy of the part's mesh and its material.
void CopyInto(QVSmartReference<QVGeometry>& ioDestination, QVGeometry* inPart)
{
    if (!inPart)
        return;
    if (!ioDestination)
        ioDestination = new QVGeometry();
    if (inPart->GetVertices() && inPart->GetIndices())
        ioDestination->AddGeometry(*inPart->GetVertices(), *inPart->GetIndices(), inPart->GetMaterial());
}

void MakeIfMissing(QVSmartReference<QVGeometry>& ioGeometry)
{
    if (!ioGeometry)
        ioGeometry = new QVGeometry();
}

bool HasMesh(QVGeometry& inGeometry)
{
    return inGeometry.GetVertices() && inGeometry.GetVertices()->GetCount() > 0 && inGeometry.GetIndices() &&
           inGeometry.GetIndices()->GetCount() > 0;
}
} // namespace

QVSmartReference<QVObject> QVTilesetPieceAssembler::LoadModel(const QVString& inName)
{
    QVSmartReference<QVRefObject> model = mrContent.GetModel(inName);
    return QVSmartReference<QVObject>(dynamic_cast<QVObject*>(model.Get()));
}

void QVTilesetPieceAssembler::MarkTallWalls(QVInteriorTileset& ioTileset)
{
    ioTileset.mHasTallWalls = true;
    QVInteriorTileset stored;
    if (mrContent.FindInteriorTileset(ioTileset.mName, stored) && !stored.mHasTallWalls)
    {
        stored.mHasTallWalls = true;
        mrContent.SetInteriorTileset(ioTileset.mName, stored);
    }
}

bool QVTilesetPieceAssembler::BuildTilesetPiece(QVInteriorTileset& ioTileset, const QVTilesetPieceRequest& inRequest)
{
    const float storey = inRequest.mStorey;
    const float total = static_cast<float>(inRequest.mVariant) * storey;
    float unit = storey;
    float topUnit = storey;
    const QVString base = inRequest.mPrefix + "." + inRequest.mName;

    QVSmartReference<QVObject> baseModel = LoadModel(base);
    QVSmartReference<QVObject> bottomPart = inRequest.mBottom ? LoadModel(base + ".Bottom") : QVSmartReference<QVObject>();
    QVSmartReference<QVObject> topPart = inRequest.mTop ? LoadModel(base + ".Top") : QVSmartReference<QVObject>();

    QVSmartReference<QVGeometry> main;
    QVSmartReference<QVGeometry> second;
    if (AsGeometry(baseModel.Get()) && inRequest.mVariant == 1)
    {
        // A one-storey piece modelled whole.
        CopyInto(main, AsGeometry(baseModel.Get()));
        if (baseModel->GetChildCount() > 0)
            CopyInto(second, FirstChildGeometry(baseModel.Get()));
    }
    else
    {
        QVSmartReference<QVObject> stretchPart = LoadModel(base + ".Stretch");
        QVSmartReference<QVObject> repeatPart = LoadModel(base + ".Repeat");
        if (!stretchPart && (inRequest.mVariant > 1 || !inRequest.mTop || !inRequest.mBottom))
        {
            stretchPart = LoadModel(base + ".Stretch2");
            unit = 2.0f * storey;
        }
        if (!topPart && inRequest.mVariant > 1)
        {
            topPart = LoadModel(base + ".Top2");
            topUnit = 2.0f * storey;
        }
        if (!stretchPart && !repeatPart)
            repeatPart = baseModel;
        if (stretchPart || repeatPart)
        {
            MakeIfMissing(main);
            if (inRequest.mKind == QV_PIECE_WALL && !inRequest.mPhysics)
                MarkTallWalls(ioTileset);
            const bool hasBottom = static_cast<bool>(bottomPart);
            const bool hasTop = static_cast<bool>(topPart);
            if (QVGeometry* stretch = AsGeometry(stretchPart.Get()))
            {
                QVStretchPieceGeometry(*main, *stretch, unit, total, hasBottom, hasTop);
                if (QVGeometry* child = FirstChildGeometry(stretch))
                {
                    MakeIfMissing(second);
                    QVStretchPieceGeometry(*second, *child, unit, total, hasBottom, hasTop);
                }
            }
            if (QVGeometry* repeat = AsGeometry(repeatPart.Get()))
            {
                QVRepeatPieceGeometry(*repeat, *main, storey, inRequest.mVariant);
                if (QVGeometry* child = FirstChildGeometry(repeat))
                {
                    MakeIfMissing(second);
                    QVRepeatPieceGeometry(*child, *second, storey, inRequest.mVariant);
                }
            }
        }
    }

    // The trims at the floor and the ceiling line.
    if (bottomPart || topPart)
        MakeIfMissing(main);
    if (QVGeometry* bottom = AsGeometry(bottomPart.Get()))
    {
        CopyInto(main, bottom);
        if (QVGeometry* child = FirstChildGeometry(bottom))
            CopyInto(second, child);
    }
    if (QVGeometry* top = AsGeometry(topPart.Get()))
    {
        QVAddTopPieceGeometry(*main, *top, storey, topUnit, total);
        if (QVGeometry* child = FirstChildGeometry(top))
        {
            MakeIfMissing(second);
            QVAddTopPieceGeometry(*second, *child, storey, topUnit, total);
        }
    }

    const bool assembled = static_cast<bool>(main);
    if (!main)
        return assembled;
    if (inRequest.mMirrored)
        QVMirrorObject(*main, 1);
    // The second part is attached after mirroring: it stays as modelled.
    if (second)
        second->SetParent(main.Get());
    if (inRequest.mAngled && inRequest.mPhysics)
        main->SetGeometryScale(1.0f, std::sqrt(2.0f), 1.0f);
    if (!HasMesh(*main))
        return assembled;

    QVSmartReference<QVObject> piece;
    if (inRequest.mPhysics)
    {
        piece = main->ClonePhysics(QV_CLONE_PHYSICS_MESH, QVVector(1.0f, 1.0f, 1.0f));
        if (!piece)
            return assembled;
        piece->SetCollisionFilter(QV_TILESET_PHYSICS_LAYER, QV_TILESET_PHYSICS_GROUP);
        if (inRequest.mHoloscreen)
            piece->SetIsHoloscreen();
    }
    else
    {
        if (ioTileset.mpPalette)
            ioTileset.mpPalette->Apply(main.Get(), mrContent);
        piece = main;
    }
    piece->SetName(ioTileset.mDisplayName.GetString() + " " + inRequest.mName);

    QVTilesetPieceKey key;
    key.mTileset = ioTileset.mName;
    key.mKind = inRequest.mKind;
    key.mVariant = inRequest.mVariant;
    key.mStyle = inRequest.mStyle;
    key.mTop = inRequest.mTop;
    key.mBottom = inRequest.mBottom;
    mrContent.SetTilesetGeometry(key, inRequest.mPhysics, piece.Get());
    return assembled;
}
