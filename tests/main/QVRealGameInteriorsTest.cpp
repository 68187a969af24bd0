// The interiors in the real game: the start builds the bounds of the xeno building's hull from
// the default model through the game's interiors and the content manager, which keeps them.

#include "common/QVTestSupport.h"
#include "main/QVRealGameInteriors.h"
#include "main/QVRealGameTest.h"

#include "content/manager/QVContentManager.h"
#include "entities/QVObject.h"
#include "game/QVGameplayContext.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/construction/QVInteriorConstructor.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorRoom.h"
#include "render/geometry/QVGeometry.h"
#include "runtime/math/QVAABB.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptConverters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

TEST_F(QVRealGameTest, TheStartMakesTheXenoBuildingHullsBounds)
{
    QVSmartReference<QVRefObject> stored;
    gPassWork[3] = [&stored] { stored = QVContentManager::Get().FindInteriorBounds(QVEnum("XenoBuildingHull")); };
    RunGame(4, 4);

    ASSERT_TRUE(stored) << mLog;
    const QVInteriorBounds* bounds = dynamic_cast<const QVInteriorBounds*>(stored.Get());
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(bounds->GetCellSize(), QVVector(2.0f, 2.0f, 3.0f));
    const QVGridCoord3D& o = bounds->GetOriginIndex();
    // The doorway in front of the root is inside, the wall beside it solid, the hall inside and
    // the ground in front of the door outside.
    EXPECT_EQ(bounds->GetCell(o.x - 1, o.y, o.z + 1), QVInteriorBounds::QV_INSIDE);
    EXPECT_EQ(bounds->GetCell(o.x - 2, o.y, o.z), QVInteriorBounds::QV_SOLID);
    EXPECT_EQ(bounds->GetCell(o.x, o.y + 2, o.z), QVInteriorBounds::QV_INSIDE);
    EXPECT_EQ(bounds->GetCell(o.x, o.y - 1, o.z), QVInteriorBounds::QV_OUTSIDE);
    EXPECT_EQ(Count("Interior Bounds Creation: XenoBuildingHull"), 1u);
    EXPECT_EQ(Count("Interior Bounds Complete"), 1u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

// The default content registers its three tilesets at start, each with its pieces (the floor
// test passes: no report), and makes the xeno halls' ceiling light with a class of its own.
// Only plain values leave the game: the records hold script tables of its Lua state.
TEST_F(QVRealGameTest, TheStartRegistersTheDefaultTilesetsAndTheHallLight)
{
    struct Seen
    {
        std::string mName;
        float mWallHeight = 0.0f;
        bool mModified = true;
        bool mHasPalette = false;
    };
    std::vector<Seen> tilesets;
    int32_t lightCount = 0;
    std::string lightDisplayName;
    float lightRadius = 0.0f;
    bool hasLightType = false;
    bool hasBridgeWall = false;
    gPassWork[3] = [&] {
        QVContentManager& content = QVContentManager::Get();
        for (const char* name : {"Bridge", "Engineering", "XenoHall"})
        {
            QVInteriorTileset tileset;
            if (content.FindInteriorTileset(QVEnum(name), tileset))
                tilesets.push_back(
                    Seen{name, tileset.mWallHeight, tileset.IsModified(), static_cast<bool>(tileset.mpPalette)});
        }
        QVArray<QVInteriorLight> lights;
        content.GetInteriorLights(lights);
        lightCount = lights.GetCount();
        if (lightCount == 1)
        {
            lightDisplayName = lights[0].mDisplayName.GetString().GetStd();
            lightRadius = lights[0].mRadius;
            hasLightType = content.HasEntityType(lights[0].mName);
        }
        QVTilesetPieceKey key;
        key.mTileset = QVEnum("Bridge");
        key.mKind = 0;
        key.mVariant = 1;
        key.mTop = true;
        key.mBottom = true;
        hasBridgeWall = content.HasTilesetGeometry(key, false) && content.HasTilesetGeometry(key, true);
    };
    RunGame(4, 4);

    ASSERT_EQ(tilesets.size(), 3u) << mLog;
    for (const Seen& tileset : tilesets)
    {
        EXPECT_FLOAT_EQ(tileset.mWallHeight, 3.0f) << tileset.mName;
        EXPECT_FALSE(tileset.mModified) << tileset.mName;
    }
    EXPECT_TRUE(tilesets[2].mHasPalette);
    EXPECT_TRUE(hasBridgeWall);
    EXPECT_EQ(Count("Registering Interior Tileset: Bridge\tFile: Bridge"), 1u);
    EXPECT_EQ(Count("Registering Interior Tileset: XenoHall\tFile: XenoHall"), 1u);
    EXPECT_EQ(Count("Creating Modified Interior Light: Light-"), 1u);
    EXPECT_EQ(lightCount, 1);
    EXPECT_EQ(lightDisplayName, "Xeno Hall Light");
    EXPECT_FLOAT_EQ(lightRadius, 6.0f);
    EXPECT_TRUE(hasLightType);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

// The start interior, generated and processed by the game script, is built from the default
// tilesets: the physics tree holds one room per map room, its walls standing along cell edges, the
// render trees carry floors and walls (and wall caps at an inner corner), and the scripts'
// Interior namespace builds the map view of a floor from the map.
TEST_F(QVRealGameTest, TheStartInteriorIsBuiltFromTheDefaultTilesets)
{
    int32_t mapRooms = -1;
    int32_t physicsRooms = -1;
    size_t floors = 0, walls = 0, caps = 0;
    size_t physicsWalls = 0, wallsOnEdges = 0;
    size_t cornerCaps = 0;
    bool scriptView = false;
    gPassWork[6] = [&] {
        QVInteriorMap* map = FindStartInteriorMap();
        ASSERT_NE(map, nullptr);
        mapRooms = map->GetRooms().GetCount();
        QVInteriorConstructor constructor(QVContentManager::Get());
        physicsRooms = constructor.ConstructInteriorPhysics(*map)->GetChildCount();
        std::function<void(QVObject&)> count = [&](QVObject& inNode) {
            const std::string name = inNode.GetName().GetStd();
            if (inNode.AsGeometry())
            {
                floors += name.find("Floor") != std::string::npos ? 1 : 0;
                walls += name.find(" Wall") != std::string::npos ? 1 : 0;
                caps += name.find(" Cap") != std::string::npos ? 1 : 0;
            }
            for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
                count(*inNode.GetChild(i));
        };
        for (QVInteriorRoom& room : map->GetRooms())
            count(*constructor.ConstructRoom(room, false, *map));
        // Wall caps stand only where a room's wall turns back on itself (an inner corner), which
        // the start interior's rooms need not have: an L-shaped room of the default xeno tileset,
        // built by the same constructor, has one.
        QVInteriorMap corner(QVContentManager::Get());
        corner.InitGrid(QVInteriorCellFlags::QV_EMPTY, 3, 3, 1);
        corner.AddRoomFromCells(1,
                                {{QVGridCoord3D(0, 0, 0), QVInteriorRoom::QV_WHOLE_CELL},
                                 {QVGridCoord3D(1, 0, 0), QVInteriorRoom::QV_WHOLE_CELL},
                                 {QVGridCoord3D(0, 1, 0), QVInteriorRoom::QV_WHOLE_CELL}},
                                QVEnum("XenoHall"), true);
        corner.Process();
        const size_t startCaps = caps;
        count(*constructor.ConstructRoom(corner.GetRooms()[0], false, corner));
        cornerCaps = caps - startCaps;
        // Every straight wall body of the physics trees stands along a cell edge: thin across it, a
        // cell long along it (in a room tree's own frame, cell corners lie on multiples of the
        // cell size).
        const float cell = map->GetGridSize().x;
        std::function<void(QVObject&, const QVTransform&)> check = [&](QVObject& inNode,
                                                                           const QVTransform& inAbove) {
            const QVTransform placed = inAbove.Concat(inNode.GetLocalTransform());
            const std::string name = inNode.GetName().GetStd();
            if (name.size() > 5 && name.compare(name.size() - 5, 5, " Wall") == 0)
            {
                // The body's own box, its eight corners placed (a body's ExpandAABB places only
                // the two extreme corners).
                QVAABB local;
                inNode.ExpandAABB(QVTransform(), local);
                QVAABB box;
                for (int corner = 0; corner < 8; ++corner)
                {
                    const QVVector at = placed.Transform(QVVector((corner & 1) ? local.mMax.x : local.mMin.x,
                                                                  (corner & 2) ? local.mMax.y : local.mMin.y,
                                                                  (corner & 4) ? local.mMax.z : local.mMin.z));
                    box.mMin.Min(at);
                    box.mMax.Max(at);
                }
                const QVVector size = box.mMax - box.mMin;
                const bool alongY = size.y > size.x;
                const float across = alongY ? (box.mMin.x + box.mMax.x) / 2.0f : (box.mMin.y + box.mMax.y) / 2.0f;
                const float along = alongY ? size.y : size.x;
                const float offEdge = std::fabs(across / cell - std::round(across / cell)) * cell;
                ++physicsWalls;
                if (offEdge < 0.01f && std::fabs(along - cell) < 0.1f)
                    ++wallsOnEdges;
            }
            for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
                check(*inNode.GetChild(i), placed);
        };
        for (QVInteriorRoom& room : map->GetRooms())
            check(*constructor.ConstructRoom(room, true, *map), QVTransform());
        ASSERT_TRUE(Gameplay().GetScript()->RunString(
            "__view = Interior.ConstructFloorRoomIndex(gGame.StartInteriorMap, 0, 1)"));
        lua_State* state = Gameplay().GetScript()->GetState();
        scriptView = luabind::object_cast_nothrow<QVObject*>(luabind::globals(state)["__view"])
                         .get_value_or(nullptr) != nullptr;
    };
    RunGame(6, 4);

    EXPECT_GT(mapRooms, 0) << mLog;
    EXPECT_EQ(physicsRooms, mapRooms);
    EXPECT_GT(floors, 0u);
    EXPECT_GT(walls, 0u);
    EXPECT_GT(cornerCaps, 0u);
    EXPECT_GT(physicsWalls, 0u);
    EXPECT_EQ(wallsOnEdges, physicsWalls) << "walls standing across their cell edge";
    EXPECT_TRUE(scriptView);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

// Every wall of the start interior's rooms is drawn over its whole cell edge from floor to
// ceiling: the xeno rooms' walls are decorated by the "Glyphs" wall pattern, laid out as tiles
// of the tileset's styled walls ("Plain" between the glyphs), each centred on its share of the
// face. A missing styled wall leaves the edge open (the sky shows through), and a tile modelled
// from the floor line up stands half a storey too high.
TEST_F(QVRealGameTest, EveryWallOfTheStartInteriorIsDrawnFromFloorToCeiling)
{
    size_t wallEdges = 0;
    std::vector<std::string> open;
    gPassWork[6] = [&] {
        QVInteriorMap* map = FindStartInteriorMap();
        ASSERT_NE(map, nullptr);
        QVInteriorConstructor constructor(QVContentManager::Get());
        // The placed box of every render piece other than floors and ceilings, in the rooms' own
        // frame (the room object's origin transform left out: cell corners lie on multiples of
        // the cell size).
        std::vector<QVAABB> pieces;
        std::function<void(QVObject&, const QVTransform&)> gather = [&](QVObject& inNode, const QVTransform& inAbove) {
            const QVTransform placed = inAbove.Concat(inNode.GetLocalTransform());
            const std::string name = inNode.GetName().GetStd();
            QVGeometry* geometry = inNode.AsGeometry();
            if (geometry && geometry->GetVertices() && name.find("Floor") == std::string::npos &&
                name.find("Ceiling") == std::string::npos)
            {
                QVAABB box;
                for (const QVVertex& vertex : *geometry->GetVertices())
                {
                    const QVVector at = placed.Transform(vertex.mPosition);
                    box.mMin.Min(at);
                    box.mMax.Max(at);
                }
                pieces.push_back(box);
            }
            for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
                gather(*inNode.GetChild(i), placed);
        };
        for (QVInteriorRoom& room : map->GetRooms())
        {
            QVSmartReference<QVObject> tree = constructor.ConstructRoom(room, false, *map);
            for (int32_t i = 0; i < tree->GetChildCount(); ++i)
                gather(*tree->GetChild(i), QVTransform());
        }
        const auto covered = [&pieces](const QVVector& inPoint) {
            constexpr float kSlack = 0.05f;
            for (const QVAABB& box : pieces)
            {
                if (inPoint.x >= box.mMin.x - kSlack && inPoint.x <= box.mMax.x + kSlack &&
                    inPoint.y >= box.mMin.y - kSlack && inPoint.y <= box.mMax.y + kSlack &&
                    inPoint.z >= box.mMin.z - kSlack && inPoint.z <= box.mMax.z + kSlack)
                    return true;
            }
            return false;
        };
        // The cardinal walls (flag bit, side for the door lookup, edge centre in cells from the
        // cell's south-west corner); a wall with a door in it is open by design.
        struct Edge
        {
            uint32_t mBit;
            int32_t mSide;
            float mX, mY;
        };
        const Edge edges[] = {{0x1, 0, 0.5f, 1.0f}, {0x8, 1, 1.0f, 0.5f}, {0x2, 2, 0.5f, 0.0f}, {0x4, 3, 0.0f, 0.5f}};
        const QVVector cell = map->GetGridSize();
        for (QVInteriorRoom& room : map->GetRooms())
        {
            for (const QVGridCoord3D& at : room.mCoords)
            {
                const uint32_t flags = map->GetCellFlags(at.x, at.y, at.z);
                for (const Edge& edge : edges)
                {
                    if (!(flags & edge.mBit) || map->GetCellDoorID(at.x, at.y, at.z, edge.mSide) != 0)
                        continue;
                    ++wallEdges;
                    // Just above the floor and just under the ceiling.
                    for (const float height : {0.3f, cell.z - 0.3f})
                    {
                        const QVVector point((at.x + edge.mX) * cell.x, (at.y + edge.mY) * cell.y,
                                             at.z * cell.z + height);
                        if (!covered(point))
                            open.push_back("room " + std::to_string(room.mSeed) + " cell (" + std::to_string(at.x) +
                                           ", " + std::to_string(at.y) + ", " + std::to_string(at.z) + ") side " +
                                           std::to_string(edge.mSide) + " at height " + std::to_string(height));
                    }
                }
            }
        }
    };
    RunGame(6, 4);

    EXPECT_GT(wallEdges, 10u) << mLog;
    std::string list;
    for (size_t i = 0; i < open.size() && i < 12; ++i)
        list += open[i] + "\n";
    EXPECT_TRUE(open.empty()) << open.size() << " open places on walls, among them:\n" << list;
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
