#pragma once

// Small hand-made maps for the construction tests: cell flags written straight into the grid,
// rooms of listed cells, and tileset pieces stored directly in the content manager's stores as
// named boxes, so a test reads which piece went where by its name.

#include "interiors/construction/QVInteriorConstructor.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorRoom.h"
#include "interiors/tilesets/QVTilesetPieceKind.h"
#include "interiors/tilesets/QVTilesetTestFixture.h"
#include "runtime/math/QVTransform.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

class QVInteriorConstructorTestFixture : public QVTilesetTestFixture
{
protected:
    // A map of inWidth x inDepth x inHeight empty cells (the origin at 0, 0, 0).
    void MakeMap(int32_t inWidth, int32_t inDepth, int32_t inHeight)
    {
        mpMap = QVSmartReference<QVInteriorMap>(new QVInteriorMap(*mpContent));
        mpMap->InitGrid(0x40000, inWidth, inDepth, inHeight);
    }

    // A room of the cells (each with its flag bits written into the grid), tileset inTileset.
    QVInteriorRoom& AddRoom(int32_t inSeed, const char* inTileset,
                            std::initializer_list<std::pair<QVGridCoord3D, uint32_t>> inCells)
    {
        QVInteriorRoom& room = mpMap->GetRooms().AddDefault();
        room.mSeed = inSeed;
        room.mDefaultTileset = QVEnum(inTileset);
        for (const auto& [cell, flags] : inCells)
        {
            mpMap->AddCellBits(cell.x, cell.y, cell.z, flags);
            room.mCoords.Add(cell);
        }
        return room;
    }

    // A box piece named inName stored under the key (render or physics store).
    void StorePiece(const QVTilesetPieceKey& inKey, const char* inName, bool inPhysics = false)
    {
        QVSmartReference<QVGeometry> box = MakeTestBox(0.0f, 3.0f);
        box->SetName(QVString(inName));
        mpContent->SetTilesetGeometry(inKey, inPhysics, box.Get());
    }

    // The plain pieces a tileset needs for a room of one storey, named "<kind>" for render and
    // "Physics <kind>" for physics; with or without a Corner piece and an inner cap.
    void StoreKit(const char* inTileset, bool inCorner, bool inInnerCap)
    {
        const std::pair<int32_t, const char*> kinds[] = {
            {QV_PIECE_WALL, "Wall"},         {QV_PIECE_WALL_ANGLED, "WallAngled"}, {QV_PIECE_FLOOR, "Floor"},
            {QV_PIECE_FLOOR_NE, "FloorNE"},  {QV_PIECE_FLOOR_NW, "FloorNW"},       {QV_PIECE_CEILING, "Ceiling"},
            {QV_PIECE_CEILING_NE, "CeilingNE"}, {QV_PIECE_CEILING_NW, "CeilingNW"}, {QV_PIECE_CORNER, "Corner"},
            {QV_PIECE_INNER_CAP, "InnerCap"}, {QV_PIECE_DOOR_FRAME, "DoorFrame"}};
        for (const auto& [kind, name] : kinds)
        {
            if ((kind == QV_PIECE_CORNER && !inCorner) || (kind == QV_PIECE_INNER_CAP && !inInnerCap))
                continue;
            StorePiece(Key(inTileset, kind), name);
            StorePiece(Key(inTileset, kind), (std::string("Physics ") + name).c_str(), true);
        }
    }

    QVInteriorConstructor& Constructor()
    {
        if (!mpConstructor)
            mpConstructor = std::make_unique<QVInteriorConstructor>(*mpContent);
        return *mpConstructor;
    }

    static std::vector<std::string> Names(const QVObject& inObject)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < inObject.GetChildCount(); ++i)
            names.push_back(inObject.GetChild(i)->GetName().GetStd());
        return names;
    }

    static const QVObject* Child(const QVObject& inObject, const std::string& inName)
    {
        for (int32_t i = 0; i < inObject.GetChildCount(); ++i)
        {
            if (inObject.GetChild(i)->GetName().GetStd() == inName)
                return inObject.GetChild(i);
        }
        return nullptr;
    }

    // The piece sits at the translation with the yaw (pitch and roll 0).
    static void ExpectPlaced(const QVObject* inPiece, double inX, double inY, double inZ, float inYaw)
    {
        ASSERT_NE(inPiece, nullptr);
        const QVTransform& transform = inPiece->GetLocalTransform();
        EXPECT_NEAR(transform.mTranslation.x, inX, 1e-5) << inPiece->GetName().GetStd();
        EXPECT_NEAR(transform.mTranslation.y, inY, 1e-5) << inPiece->GetName().GetStd();
        EXPECT_NEAR(transform.mTranslation.z, inZ, 1e-5) << inPiece->GetName().GetStd();
        QVTransform expected;
        expected.SetYawPitchRoll(inYaw, 0.0f, 0.0f);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(transform.mRotation.m[r][c], expected.mRotation.m[r][c], 1e-5)
                    << inPiece->GetName().GetStd() << " yaw " << inYaw;
    }

    QVSmartReference<QVInteriorMap> mpMap;
    std::unique_ptr<QVInteriorConstructor> mpConstructor;
};
