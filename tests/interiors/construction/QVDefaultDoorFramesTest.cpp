// The door frames of the default tilesets as the construction lays them: one frame on each cell
// edge of a door, so a two-cell door stands in two frames side by side. The way through the
// middle of a doorway stays clear from the floor to the frames' lintel, in the drawn pieces and
// in the solid ones (a frame's solid shape keeps above the opening), and the lintel spans the
// doorway's middle.

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "entities/QVObjectCodec.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "game/planet/QVPlanetRayTests.h"
#include "interiors/construction/QVInteriorConstructor.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorRoom.h"
#include "interiors/tilesets/QVTilesetPieces.h"
#include "interiors/tilesets/QVTilesetRegistrar.h"
#include "render/content/QVRenderContentOps.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVRenderObjectCodec.h"
#include "runtime/math/QVAABB.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
class QVDefaultDoorFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPhysics.Init(1);
        mpWorking = std::make_unique<QVScopedCurrentPath>(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content");
        QVObjectCodec::Install(&QVRenderObjectCodec::Get());
        mpContent->SetObjectOps(&QVRenderContentOps::Get());
        mpContent->SetModelOps(&QVRenderContentOps::Get());
        ASSERT_TRUE(mScript.Open());
        // The door types of the default content (their DoorSize is what matters here), and the
        // xeno halls' tileset with the "Bridge" one every tileset falls back to.
        for (const char* table : {"{ ClassName = 'Door', IsDoor = true, DoorSize = 1 }",
                                  "{ ClassName = 'XenoDoor', IsDoor = true, DoorSize = 2 }",
                                  "{ Name = 'Bridge', DisplayName = 'Bridge', FilePrefix = 'Bridge' }",
                                  "{ Name = 'XenoHall', DisplayName = 'Xeno Hall', FilePrefix = 'XenoHall' }"})
        {
            ASSERT_TRUE(mScript.RunString((std::string("__table = ") + table).c_str()));
            const QVScriptVar value = mScript.GetGlobal("__table");
            if (value.GetString("ClassName", "").IsEmpty())
                mRegistrar.Register(value);
            else
                mpContent->RegisterEntityType(value);
        }
    }

    void TearDown() override
    {
        mpPieces.reset();
        mpContent.reset();
        mScript.Close();
        QVObjectCodec::Install(nullptr);
        mpWorking.reset();
    }

    // What the room's tree (drawn or solid) puts in the way, other than its floors and ceilings,
    // in the rooms' own frame (cell corners on multiples of the cell size): the triangles of the
    // drawn pieces, and the box of every piece (a solid piece is one mesh, whose box stands
    // for it).
    struct Pieces
    {
        std::vector<std::array<QVVector, 3>> mTriangles;
        std::vector<QVAABB> mBoxes;
    };
    void GatherPieces(QVInteriorMap& ioMap, QVInteriorRoom& ioRoom, bool inPhysics, Pieces& ioPieces)
    {
        std::function<void(QVObject&, const QVTransform&)> gather = [&](QVObject& inNode, const QVTransform& inAbove) {
            const QVTransform placed = inAbove.Concat(inNode.GetLocalTransform());
            const std::string name = inNode.GetName().GetStd();
            const bool flat = name.find("Floor") != std::string::npos || name.find("Ceiling") != std::string::npos;
            QVAABB local;
            QVGeometry* geometry = inNode.AsGeometry();
            if (geometry && geometry->GetVertices() && !flat)
            {
                const QVArray<QVVertex>& vertices = *geometry->GetVertices();
                for (const QVVertex& vertex : vertices)
                    local.AddPoint(vertex.mPosition);
                if (const QVArray<int32_t>* indices = geometry->GetIndices())
                {
                    for (int32_t i = 0; i + 2 < indices->GetCount(); i += 3)
                        ioPieces.mTriangles.push_back({placed.Transform(vertices[(*indices)[i]].mPosition),
                                                       placed.Transform(vertices[(*indices)[i + 1]].mPosition),
                                                       placed.Transform(vertices[(*indices)[i + 2]].mPosition)});
                }
            }
            else if (inNode.AsPhysicsBody() && !flat)
                inNode.ExpandAABB(QVTransform(), local);
            if (!local.IsEmpty())
            {
                QVAABB box;
                for (int corner = 0; corner < 8; ++corner)
                    box.AddPoint(placed.Transform(QVVector((corner & 1) ? local.mMax.x : local.mMin.x,
                                                           (corner & 2) ? local.mMax.y : local.mMin.y,
                                                           (corner & 4) ? local.mMax.z : local.mMin.z)));
                ioPieces.mBoxes.push_back(box);
            }
            for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
                gather(*inNode.GetChild(i), placed);
        };
        QVSmartReference<QVObject> tree = mConstructor.ConstructRoom(ioRoom, inPhysics, ioMap);
        for (int32_t i = 0; i < tree->GetChildCount(); ++i)
            gather(*tree->GetChild(i), QVTransform());
    }

    static bool AnyHolds(const std::vector<QVAABB>& inBoxes, const QVVector& inPoint)
    {
        for (const QVAABB& box : inBoxes)
        {
            if (inPoint.x >= box.mMin.x && inPoint.x <= box.mMax.x && inPoint.y >= box.mMin.y &&
                inPoint.y <= box.mMax.y && inPoint.z >= box.mMin.z && inPoint.z <= box.mMax.z)
                return true;
        }
        return false;
    }

    // Whether the segment from inFrom to inTo crosses one of the triangles.
    static bool AnyCrossed(const std::vector<std::array<QVVector, 3>>& inTriangles, const QVVector& inFrom,
                           const QVVector& inTo)
    {
        const QVPreciseVector from(inFrom);
        const QVPreciseVector direction(inTo - inFrom);
        for (const std::array<QVVector, 3>& t : inTriangles)
        {
            const double along =
                QVRayTriangle(from, direction, QVPreciseVector(t[0]), QVPreciseVector(t[1]), QVPreciseVector(t[2]));
            if (along >= 0.0 && along <= 1.0)
                return true;
        }
        return false;
    }

    QVReportRecorder mReports;
    QVPhysicsSystem mPhysics;
    std::unique_ptr<QVScopedCurrentPath> mpWorking;
    std::unique_ptr<QVContentManager> mpContent = std::make_unique<QVContentManager>();
    std::unique_ptr<QVTilesetPieces> mpPieces = std::make_unique<QVTilesetPieces>(*mpContent);
    QVTilesetRegistrar mRegistrar{*mpContent, *mpPieces};
    QVInteriorConstructor mConstructor{*mpContent};
    QVScript mScript;
};
} // namespace

// Two rooms of the xeno halls' tileset, side by side, joined by one door: a walker crossing the
// doorway through its middle (the cell corner between a wide door's two cells, the middle of a
// one-cell door's edge) meets no piece from the floor up to the lintel, and the frames' lintel
// stands over that middle.
TEST_F(QVDefaultDoorFramesTest, AWalkerThroughTheMiddleOfADoorwayMeetsNoFrame)
{
    struct Case
    {
        const char* name;
        int32_t width, depth;
        // The rooms are the map's south and north halves (else its west and east halves).
        bool rows;
        const char* type;
        QVGridCoord3D cell;
        int32_t side;
        // The doorway's middle in the rooms' frame and the direction across its wall.
        QVVector middle;
        QVVector across;
    };
    const Case cases[] = {
        {"wide door in a south wall", 4, 2, true, "XenoDoor", {2, 1, 0}, QVCompassDir::South, {4.0f, 2.0f, 0.0f},
         {0.0f, 1.0f, 0.0f}},
        {"wide door in a west wall", 2, 4, false, "XenoDoor", {1, 2, 0}, QVCompassDir::West, {2.0f, 4.0f, 0.0f},
         {1.0f, 0.0f, 0.0f}},
        {"one-cell door", 4, 2, true, "Door", {2, 1, 0}, QVCompassDir::South, {5.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QVInteriorMap map(*mpContent);
        map.InitGrid(0x40000, c.width, c.depth, 1);
        std::map<QVGridCoord3D, int32_t> first;
        std::map<QVGridCoord3D, int32_t> second;
        for (int32_t y = 0; y < c.depth; ++y)
        {
            for (int32_t x = 0; x < c.width; ++x)
            {
                const bool inSecond = c.rows ? y >= c.depth / 2 : x >= c.width / 2;
                (inSecond ? second : first)[QVGridCoord3D(x, y, 0)] = QVInteriorRoom::QV_WHOLE_CELL;
            }
        }
        map.AddRoomFromCells(1, first, QVEnum("XenoHall"), true);
        map.AddRoomFromCells(2, second, QVEnum("XenoHall"), true);
        QVGridCoord3D cell = c.cell;
        map.AddDoor(c.type, 100, cell, c.side, false);
        ASSERT_EQ(map.GetDoors().GetCount(), 1);
        map.Process();

        for (const bool physics : {false, true})
        {
            SCOPED_TRACE(physics ? "solid pieces" : "drawn pieces");
            Pieces pieces;
            for (QVInteriorRoom& room : map.GetRooms())
                GatherPieces(map, room, physics, pieces);
            ASSERT_FALSE(pieces.mBoxes.empty());
            // From half a metre before the wall line to half a metre past it, at the heights a
            // walker fills.
            for (float z = 0.1f; z <= 2.3f; z += 0.2f)
            {
                const QVVector from = c.middle - c.across * 0.5f + QVVector(0.0f, 0.0f, z);
                const QVVector to = c.middle + c.across * 0.5f + QVVector(0.0f, 0.0f, z);
                EXPECT_FALSE(AnyCrossed(pieces.mTriangles, from, to)) << "a drawn piece at height " << z;
                for (float step = 0.0f; step <= 1.0f; step += 0.05f)
                {
                    const QVVector point = from + (to - from) * step;
                    EXPECT_FALSE(physics && AnyHolds(pieces.mBoxes, point))
                        << "a solid piece at " << point.x << ", " << point.y << ", " << point.z;
                }
            }
            EXPECT_TRUE(AnyHolds(pieces.mBoxes, c.middle + QVVector(0.0f, 0.0f, 2.75f))) << "the lintel over the middle";
        }
    }
    EXPECT_TRUE(mReports.GetReports().empty()) << ::testing::PrintToString(mReports.GetTexts());
}
