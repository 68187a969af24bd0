// What a player inside the default xeno buildings sees: the buildings made as the game makes
// them (generated inside the hull, the hand-made entrance merged in, processed) and drawn as the
// game draws them (one room entity per room seed, with the pieces the interior builder gives for
// that seed; every room shown, as if all doors stood open). From where the interior play-through
// stands for its pictures of the first room and the fire, and from the middle of every room
// cell, every sight line meets a drawn piece from its front (the side its normals face) or
// leaves through the building's doorway. A line that meets none shows the sky behind the
// building: so did the planet building's entrance room seen from the hall through its door,
// while the generator's entrance room of the same seed (without cells) came first in the map and
// was the room drawn under that seed.
// A shut door's room neighbour is not drawn: the game draws the viewer's room, the rooms open to
// it and the doors' leaves. Seen from its cells on either side, every shut doorway shows a leaf
// (each door's model, its entity type's, placed as the door object stands) or a face of the
// viewer's rooms where the doorway is. A line that meets none there shows nothing (black): so did
// the planet building's hall at its shut east door, whose leaf, made with its height along the
// model's y, lay flat on the floor. Above a leaf, up to just under the ceiling, the door frame's
// lintel of the viewer's room fills the doorway; only the building's own doorway, open to the
// outside without a wall, has none.

#include "interiors/generator/QVDefaultInteriorFixture.h"

#include "content/palettes/QVPalette.h"
#include "game/planet/QVPlanetRayTests.h"
#include "interiors/construction/QVContentInteriorConstruction.h"
#include "interiors/map/QVInteriorDoor.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorObject.h"
#include "interiors/map/QVInteriorRoom.h"
#include "interiors/tilesets/QVTilesetPieces.h"
#include "interiors/tilesets/QVTilesetRegistrar.h"
#include "render/content/QVRenderContentOps.h"
#include "render/geometry/QVGeometry.h"
#include "rules/values/QVSLTable.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVTransform.h"
#include "runtime/text/QVString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The planet's building and the moon's (QVBuilding.lua).
constexpr int32_t kBuildingSeeds[] = {20611, 53017};
// A stander's eyes over the floor, in metres.
constexpr float kEyeHeight = 1.6f;

class QVDefaultBuildingSightLinesTest : public QVDefaultInteriorFixture
{
protected:
    void SetUp() override
    {
        QVDefaultInteriorFixture::SetUp();
        // The tilesets' palettes recolour their pieces' materials as the game's do.
        QVPalette::SetMaterialOps(&QVRenderContentOps::Get());
        mpPieces = std::make_unique<QVTilesetPieces>(*mpContent);
        mpRegistrar = std::make_unique<QVTilesetRegistrar>(*mpContent, *mpPieces);
        mpBuilder = std::make_unique<QVContentInteriorConstruction>(*mpContent);
        // The tilesets the data scripts register (QVTilesets.lua), with their pieces.
        ASSERT_TRUE(mScript.RunFile("Scripts\\DataGameplay\\QVTilesets.lua"));
        const QVScriptVar definitions = QVScript::CallFunction(mScript.GetGlobal("QVMakeTilesetDefinitions"));
        ASSERT_TRUE(definitions.IsTable());
        definitions.ForEachPairSorted(
            [this](const QVScriptVar&, const QVScriptVar& inDefinition) { mpRegistrar->Register(inDefinition); });
    }

    void TearDown() override
    {
        mpBuilder.reset();
        mpRegistrar.reset();
        mpPieces.reset();
        QVPalette::SetMaterialOps(nullptr);
        QVDefaultInteriorFixture::TearDown();
    }

    // The building's interior map as the interior entity processes it.
    QVSmartReference<QVInteriorMap> MakeMap(int32_t inSeed)
    {
        QVSmartReference<QVInteriorMap> source(new QVInteriorMap(*mpContent));
        source->Initialize(*GenerateBuilding(inSeed));
        QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        table->SetString("EntrancePath", kBuildingEntrance);
        source->SetEntrancePath(*table);
        QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*source));
        map->ProcessMerge(true);
        return map;
    }

    // A drawn triangle in the interior's frame, with the normal of the side it is seen from.
    struct Face
    {
        std::array<QVPreciseVector, 3> mCorners;
        QVPreciseVector mFront;
    };
    // The triangles of one drawn piece and the box around them.
    struct Piece
    {
        std::vector<Face> mFaces;
        QVPreciseVector mMin{DBL_MAX, DBL_MAX, DBL_MAX};
        QVPreciseVector mMax{-DBL_MAX, -DBL_MAX, -DBL_MAX};
    };

    // The pieces of every room as its room entity draws them: one entity per seed, in map
    // order (the interior entity makes one for the first room of each seed), built by the
    // interior builder for that seed.
    std::vector<Piece> DrawnPieces(QVInteriorMap& ioMap)
    {
        std::vector<Piece> pieces;
        std::set<int32_t> seeds;
        for (const QVInteriorRoom& room : ioMap.GetRooms())
        {
            if (!seeds.insert(room.mSeed).second)
                continue;
            if (const QVSmartReference<QVObject> tree = mpBuilder->BuildRoomGeometry(ioMap, room.mSeed))
                AddTree(*tree, QVTransform(), pieces);
        }
        return pieces;
    }

    // The pieces the room entity of the seed draws, with those of the rooms open to it (open
    // connections, followed on as the visibility walk follows them).
    std::vector<Piece> RoomAndOpenPieces(QVInteriorMap& ioMap, int32_t inSeed)
    {
        std::vector<Piece> pieces;
        std::vector<int32_t> seeds = {inSeed};
        for (size_t i = 0; i < seeds.size(); ++i)
        {
            const QVInteriorRoom* room = ioMap.FindRoom(seeds[i]);
            if (!room)
                continue;
            for (const int32_t open : room->mOpenConnections)
                if (std::find(seeds.begin(), seeds.end(), open) == seeds.end())
                    seeds.push_back(open);
            if (const QVSmartReference<QVObject> tree = mpBuilder->BuildRoomGeometry(ioMap, seeds[i]))
                AddTree(*tree, QVTransform(), pieces);
        }
        return pieces;
    }

    // The shut leaves of the map's doors: each door object's model (the Path of its entity type)
    // placed as the door entity stands, at the object's position turned by its rotation.
    std::vector<Piece> ShutDoorLeaves(const QVInteriorMap& inMap)
    {
        std::vector<Piece> leaves;
        for (const QVInteriorObject& object : inMap.GetObjects())
        {
            if (!object.mIsDoor)
                continue;
            const QVString path = mpContent->GetEntityTypeTable(object.mInfo.mType).GetString("Path", "");
            const QVSmartReference<QVRefObject> model = mpContent->GetModel(path);
            QVObject* node = dynamic_cast<QVObject*>(model.Get());
            EXPECT_NE(node, nullptr) << "no door model " << path.c_str();
            if (node)
                AddTree(*node, object.mInfo.GetTransform(), leaves);
        }
        return leaves;
    }

    // Every geometry of the tree placed under inAbove.
    static void AddTree(QVObject& inNode, const QVTransform& inAbove, std::vector<Piece>& ioPieces)
    {
        const QVTransform placed = inAbove.Concat(inNode.GetLocalTransform());
        if (QVGeometry* geometry = inNode.AsGeometry())
            AddPiece(*geometry, placed, ioPieces);
        for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
            AddTree(*inNode.GetChild(i), placed, ioPieces);
    }

    // The geometry's triangles placed in the interior's frame: its vertices stretched by its
    // geometry scale along its own axes (as the renderer's world matrix does), then placed.
    static void AddPiece(QVGeometry& inGeometry, const QVTransform& inPlaced, std::vector<Piece>& ioPieces)
    {
        const QVArray<QVVertex>* vertices = inGeometry.GetVertices();
        const QVArray<int32_t>* indices = inGeometry.GetIndices();
        if (!vertices || !indices)
            return;
        QVMatrix world = inPlaced.GetMatrix();
        const QVVector& stretch = inGeometry.GetGeometryScale();
        const float scale[3] = {stretch.x, stretch.y, stretch.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                world.m[r][c] *= scale[r];
        Piece piece;
        for (int32_t i = 0; i + 2 < indices->GetCount(); i += 3)
        {
            Face face;
            QVVector normal;
            for (int32_t k = 0; k < 3; ++k)
            {
                const QVVertex& vertex = (*vertices)[(*indices)[i + k]];
                const QVPreciseVector corner(vertex.mPosition.TransformCoord(world));
                face.mCorners[k] = corner;
                normal += vertex.mNormal.TransformNormal(world);
                piece.mMin = QVPreciseVector(std::min(piece.mMin.x, corner.x), std::min(piece.mMin.y, corner.y),
                                             std::min(piece.mMin.z, corner.z));
                piece.mMax = QVPreciseVector(std::max(piece.mMax.x, corner.x), std::max(piece.mMax.y, corner.y),
                                             std::max(piece.mMax.z, corner.z));
            }
            // The plane's normal turned to the side the vertices' normals give.
            QVPreciseVector plane;
            plane.Cross(face.mCorners[1] - face.mCorners[0], face.mCorners[2] - face.mCorners[0]);
            face.mFront = plane.Dot(QVPreciseVector(normal)) < 0.0 ? plane * -1.0 : plane;
            piece.mFaces.push_back(face);
        }
        if (!piece.mFaces.empty())
            ioPieces.push_back(piece);
    }

    // Whether the ray's line enters the box at a parameter of at least 0 (a slab test).
    static bool RayMeetsBox(const QVPreciseVector& inFrom, const QVPreciseVector& inDirection, const Piece& inPiece)
    {
        double enter = 0.0;
        double leave = DBL_MAX;
        const double from[3] = {inFrom.x, inFrom.y, inFrom.z};
        const double direction[3] = {inDirection.x, inDirection.y, inDirection.z};
        const double low[3] = {inPiece.mMin.x - 0.01, inPiece.mMin.y - 0.01, inPiece.mMin.z - 0.01};
        const double high[3] = {inPiece.mMax.x + 0.01, inPiece.mMax.y + 0.01, inPiece.mMax.z + 0.01};
        for (int axis = 0; axis < 3; ++axis)
        {
            if (direction[axis] == 0.0)
            {
                if (from[axis] < low[axis] || from[axis] > high[axis])
                    return false;
                continue;
            }
            double a = (low[axis] - from[axis]) / direction[axis];
            double b = (high[axis] - from[axis]) / direction[axis];
            if (a > b)
                std::swap(a, b);
            enter = std::max(enter, a);
            leave = std::min(leave, b);
        }
        return enter <= leave;
    }

    // The distance along the unit ray to the nearest face it meets from the face's front;
    // DBL_MAX when it meets none (back faces are not drawn: the line goes on through them).
    static double NearestFront(const std::vector<Piece>& inPieces, const QVPreciseVector& inFrom,
                               const QVPreciseVector& inDirection)
    {
        double nearest = DBL_MAX;
        for (const Piece& piece : inPieces)
        {
            if (!RayMeetsBox(inFrom, inDirection, piece))
                continue;
            for (const Face& face : piece.mFaces)
            {
                if (face.mFront.Dot(inDirection) >= 0.0)
                    continue;
                const std::array<QVPreciseVector, 3>& c = face.mCorners;
                const double t = QVRayTriangle(inFrom, inDirection, c[0], c[1], c[2]);
                if (t > 0.0 && t < nearest)
                    nearest = t;
            }
        }
        return nearest;
    }

    // The distance along the unit ray to the building's doorway (the opening in the south edge
    // of the origin's row), DBL_MAX when the ray does not pass through it.
    static double ThroughDoorway(const QVInteriorMap& inMap, const QVPreciseVector& inFrom,
                                 const QVPreciseVector& inDirection)
    {
        if (inDirection.y >= 0.0)
            return DBL_MAX;
        const QVGridCoord3D& o = inMap.GetOriginCoord();
        const float halfWidth = inMap.GetEntranceHalfWidth();
        const QVVector low = inMap.GridToWorld(QVVector(o.x - halfWidth, o.y, o.z));
        const QVVector high = inMap.GridToWorld(QVVector(o.x + halfWidth, o.y, o.z + inMap.GetEntranceHeight()));
        const double t = (low.y - inFrom.y) / inDirection.y;
        const QVPreciseVector at = inFrom + inDirection * t;
        return t > 0.0 && at.x >= low.x && at.x <= high.x && at.z >= low.z && at.z <= high.z ? t : DBL_MAX;
    }

    // Made on the fixture's content manager once it exists.
    std::unique_ptr<QVTilesetPieces> mpPieces;
    std::unique_ptr<QVTilesetRegistrar> mpRegistrar;
    std::unique_ptr<QVContentInteriorConstruction> mpBuilder;
};
} // namespace

TEST_F(QVDefaultBuildingSightLinesTest, FromInsideEverySightLineMeetsADrawnFaceOrLeavesThroughTheDoorway)
{
    for (const int32_t seed : kBuildingSeeds)
    {
        SCOPED_TRACE("building seed " + std::to_string(seed));
        QVSmartReference<QVInteriorMap> map = MakeMap(seed);
        const std::vector<Piece> pieces = DrawnPieces(*map);
        ASSERT_FALSE(pieces.empty());

        // The stands, in grid coordinates on the floor: the play-through's, half a cell west of
        // the entrance's centre line three cells past its doorway, then the middle of every
        // room cell.
        const QVGridCoord3D& o = map->GetOriginCoord();
        std::vector<QVVector> stands = {QVVector(o.x - 0.5f, o.y + 3.0f, o.z)};
        for (const QVInteriorRoom& room : map->GetRooms())
            for (const QVGridCoord3D& cell : room.mCoords)
                stands.push_back(QVVector(cell.x + 0.5f, cell.y + 0.5f, cell.z));
        ASSERT_GT(stands.size(), 10u);

        int32_t lines = 0;
        int32_t open = 0;
        std::vector<std::string> some;
        for (const QVVector& stand : stands)
        {
            const QVPreciseVector eye(map->GridToWorld(stand) + QVVector(0.0f, 0.0f, kEyeHeight));
            // Every 4 degrees around (off the grid's axes, so that no line runs along a seam),
            // at four slopes from well down to well up.
            for (int32_t step = 0; step < 90; ++step)
            {
                const double heading = step * 4.0 + 1.3;
                for (const double slope : {-40.0, -12.0, 12.0, 40.0})
                {
                    const double h = heading * QV_PI / 180.0;
                    const double p = slope * QV_PI / 180.0;
                    const QVPreciseVector direction(std::cos(p) * std::cos(h), std::cos(p) * std::sin(h), std::sin(p));
                    ++lines;
                    if (NearestFront(pieces, eye, direction) < DBL_MAX ||
                        ThroughDoorway(*map, eye, direction) < DBL_MAX)
                        continue;
                    ++open;
                    if (some.size() < 12)
                        some.push_back("from (" + std::to_string(stand.x - o.x) + ", " + std::to_string(stand.y - o.y) +
                                       ", " + std::to_string(stand.z - o.z) + ") of the origin, heading " +
                                       std::to_string(heading) + " (east 0, north 90), slope " + std::to_string(slope));
                }
            }
        }
        EXPECT_EQ(open, 0) << "of " << lines << " sight lines meet no drawn face, among them:\n"
                           << ::testing::PrintToString(some);
    }
    EXPECT_EQ(mReports.GetCount(), 0u) << ::testing::PrintToString(mReports.GetTexts());
}

TEST_F(QVDefaultBuildingSightLinesTest, AShutDoorwaySeenFromEitherSideShowsItsLeaf)
{
    for (const int32_t seed : kBuildingSeeds)
    {
        SCOPED_TRACE("building seed " + std::to_string(seed));
        QVSmartReference<QVInteriorMap> map = MakeMap(seed);
        const std::vector<Piece> leaves = ShutDoorLeaves(*map);
        ASSERT_GE(leaves.size(), static_cast<size_t>(map->GetDoors().GetCount())) << "a leaf for every door";
        const QVVector& cell = map->GetGridSize();

        int32_t lines = 0;
        std::vector<std::string> open;
        for (const QVInteriorObject& door : map->GetObjects())
        {
            if (!door.mIsDoor)
                continue;
            const QVInteriorDoor* record = map->FindDoor(door.GetSeed());
            ASSERT_NE(record, nullptr);
            // In the door's frame its edge runs along x, centred on the origin, and y crosses it.
            const QVTransform frame = door.mInfo.GetTransform();
            const float width = static_cast<float>(record->mDoorSize) * cell.x;
            const std::string name = "door " + std::to_string(record->mLocalID) + " at (" +
                                     std::to_string(record->mCoordX - map->GetOriginCoord().x) + ", " +
                                     std::to_string(record->mCoordY - map->GetOriginCoord().y) + ")";
            // From the middle of each of its cells on either side, at a stander's eyes...
            for (const float across : {-0.5f * cell.y, 0.5f * cell.y})
                for (const float along : {-0.25f * width, 0.25f * width})
                {
                    const QVVector stand = frame.Transform(QVVector(along, across, 0.0f));
                    const int32_t room = map->GetRoomIDAtGridPos(stand);
                    // The outside of the building's doorway is no room's.
                    if (room == 0)
                        continue;
                    // ...what the game draws there while every door is shut: the room, the rooms
                    // open to it and the doors' leaves.
                    std::vector<Piece> drawn = RoomAndOpenPieces(*map, room);
                    drawn.insert(drawn.end(), leaves.begin(), leaves.end());
                    const QVPreciseVector eye(stand + QVVector(0.0f, 0.0f, kEyeHeight));
                    // ...toward points of the doorway from near its floor to just under the
                    // ceiling: the leaf stands in the doorway and the door frame's lintel fills
                    // it above the leaf.
                    for (const float at : {-0.4f, -0.2f, 0.0f, 0.2f, 0.4f})
                        for (const float height : {0.3f, 1.3f, 2.3f, cell.z - 0.2f})
                        {
                            const QVPreciseVector target(frame.Transform(QVVector(at * width, 0.0f, height)));
                            const double distance = (target - eye).Length();
                            const QVPreciseVector direction = (target - eye) / distance;
                            ++lines;
                            if (NearestFront(drawn, eye, direction) <= distance + 0.1)
                                continue;
                            // The building's doorway has no wall, so no frame: above the entrance
                            // door's leaf a line goes out of the building.
                            if (ThroughDoorway(*map, eye, direction) <= distance + 0.1)
                                continue;
                            if (open.size() < 12)
                                open.push_back(name + " from (" + std::to_string(along) + ", " + std::to_string(across) +
                                               ") of it toward (" + std::to_string(at * width) + ", " +
                                               std::to_string(height) + ")");
                        }
                }
        }
        EXPECT_GT(lines, 100);
        EXPECT_TRUE(open.empty()) << "sight lines into shut doorways that meet nothing drawn, among them:\n"
                                  << ::testing::PrintToString(open);
    }
    EXPECT_EQ(mReports.GetCount(), 0u) << ::testing::PrintToString(mReports.GetTexts());
}
