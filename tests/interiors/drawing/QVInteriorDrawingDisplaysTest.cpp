// The interior drawing's displays: the rods and spheres built for one storey, the display slots
// that store each new display and unstore the one it replaces, and the generator's board.

#include "interiors/drawing/QVInteriorDrawingFixture.h"

#include "interiors/generator/QVInteriorGen.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/views/QVInteriorGenView.h"
#include "runtime/math/QVRotationMath.h"

#include <cmath>
#include <numbers>

namespace
{
// Builds displays from a small two-room map and reads them back, either from the returned object
// tree or from the store, unstore and update messages that the drawing queues. The tests run from
// single rods, through whole trees and slot replacement, to the generator board, which is updated
// in place. Taking messages of one kind drains them, so each count covers only what was queued
// since the previous take, and the order of builds and takes matters.
constexpr float kPi = std::numbers::pi_v<float>;

class QVInteriorDrawingDisplaysTest : public QVInteriorDrawingFixture
{
protected:
    // Room 5 (cells x 1-2, y 3-4) with room 6 (x 3, y 3-4) east of it.
    void SetUp() override
    {
        // The base setup has to come first, because the next lines already dereference mpMap.
        QVInteriorDrawingFixture::SetUp();
        AddRoom(*mpMap, 5, {{1, 3, 0}, {2, 3, 0}, {1, 4, 0}, {2, 4, 0}});
        // Rooms 5 and 6 meet along x = 3 for y 3 to 5, the shared wall that the door test clicks
        // on.
        AddRoom(*mpMap, 6, {{3, 3, 0}, {3, 4, 0}});
        Bind();
    }
    // Compares whole matrices instead of angles, so yaws a full turn apart count as equal; the
    // tolerance absorbs float rounding in the sines and cosines.
    static void ExpectYaw(const QVObject& inMarker, float inYaw)
    {
        const QVMatrix expected = QVMakeRotationMatrix(inYaw, 0.0f, 0.0f);
        const QVMatrix& actual = inMarker.GetLocalTransform().GetRotation();
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 3; ++c)
                EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << "yaw " << inYaw;
    }
    // Reads the first palette entry only and returns a copy, with x, y and z as red, green and
    // blue. The object must have a material with at least one entry.
    static QVVector DiffuseOf(QVObject* inObject)
    {
        const QVVector& d = inObject->GetMaterial()->GetEntry(0).mDiffuse;
        return d;
    }
};

// Covers position, yaw, length and storey filtering of rods, then compares the current outline
// with the other one built from the same segments.
TEST_F(QVInteriorDrawingDisplaysTest, ASegmentBecomesARodAtItsFirstPointTurnedTowardsTheSecond)
{
    QVArray<QVWallSegment> segments;
    segments.Add(QVWallSegment{{2, 3, 0}, {3, 4, 0}}); // NorthEast: the cell's diagonal
    segments.Add(QVWallSegment{{4, 1, 0}, {4, 0, 0}}); // South
    segments.Add(QVWallSegment{{1, 1, 1}, {1, 2, 1}}); // another storey
    const QVSmartReference<QVObject> current = mpDrawing->BuildSegmentDisplay(segments, true, 0);
    ASSERT_EQ(current->GetChildCount(), 2) << "segments of other storeys are skipped";
    const QVPreciseVector& t = current->GetChild(0)->GetLocalTransform().mTranslation;
    EXPECT_DOUBLE_EQ(t.x, 4.0);
    // A cell is 2 units wide, so grid point (2, 3) lands at (4, 6).
    EXPECT_DOUBLE_EQ(t.y, 6.0);
    EXPECT_NEAR(t.z, 0.05, 1e-6) << "the current outline is raised";
    // NorthEast is an eighth of a turn clockwise from north, and 2 pi - pi / 4 = 7 pi / 4.
    ExpectYaw(*current->GetChild(0), 7.0f * kPi / 4.0f);
    const QVVector& scale = current->GetChild(0)->AsGeometry()->GetGeometryScale();
    EXPECT_FLOAT_EQ(scale.y, std::numbers::sqrt2_v<float>) << "a diagonal spans the cell's diagonal";
    ExpectYaw(*current->GetChild(1), kPi);
    EXPECT_FLOAT_EQ(current->GetChild(1)->AsGeometry()->GetGeometryScale().y, 1.0f);
    // The root carries the map's origin, so the rod translations checked above are relative to the
    // map, not to the world.
    EXPECT_DOUBLE_EQ(current->GetLocalTransform().mTranslation.x, mpMap->GetOriginTransform().mTranslation.x);

    const QVSmartReference<QVObject> other = mpDrawing->BuildSegmentDisplay(segments, false, 0);
    EXPECT_DOUBLE_EQ(other->GetChild(0)->GetLocalTransform().mTranslation.z, 0.0);
    EXPECT_FLOAT_EQ(DiffuseOf(other->GetChild(0)).x, 0.5f) << "RoomOutlineOther";
    EXPECT_TRUE(other->GetChild(0)->GetMaterial()->IsUnlit());
    // A rod's upper row of vertices draws with the second palette entry: it has the colour too.
    EXPECT_FLOAT_EQ(other->GetChild(0)->GetMaterial()->GetEntry(1).mDiffuse.x, 0.5f);
}

// Children come in a fixed order: index 0 is room 5, 1 is room 6, 2 the drawn outline and 3 the
// bounds. The last two are present even when empty, which keeps the indices stable.
TEST_F(QVInteriorDrawingDisplaysTest, TheMapDisplayHasOneChildPerRoomThenTheOutlineAndTheBounds)
{
    const int32_t id = mpDrawing->ConstructMapDisplay(0);
    QVArray<QVMessage*> stores = Take(MESSAGE_STORE_OBJECT_ID);
    ASSERT_EQ(stores.GetCount(), 1);
    EXPECT_EQ(stores[0]->GetArgument<QVID>(0).GetValue(), static_cast<uint32_t>(id));
    const QVSmartReference<QVObject> root = stores[0]->GetObjectArgument<QVObject>(1);
    ASSERT_EQ(root->GetChildCount(), 4);
    // Room 5's outline: the rectangle of its four cells, 8 edges.
    EXPECT_EQ(root->GetChild(0)->GetChild(0)->GetChildCount(), 8);
    EXPECT_EQ(root->GetChild(2)->GetChildCount(), 0) << "nothing drawn";
    EXPECT_EQ(root->GetChild(3)->GetChildCount(), 0) << "no bounds";

    // An unknown room gives a root without children, whereas a known room on another storey still
    // has its outline node, only with no rods in it.
    EXPECT_EQ(mpDrawing->ConstructRoomMapDisplay(99, 0)->GetChildCount(), 0) << "an unknown room";
    EXPECT_EQ(mpDrawing->ConstructRoomMapDisplay(5, 1)->GetChild(0)->GetChildCount(), 0) << "another storey";
}

TEST_F(QVInteriorDrawingDisplaysTest, RebuildingADisplayUnstoresTheOneItReplaces)
{
    const int32_t first = mpDrawing->ConstructMapGridDisplay(0);
    // This take also clears the first store message, so the count of 1 after the rebuild belongs
    // to the second display alone.
    EXPECT_EQ(Take(MESSAGE_STORE_OBJECT_ID).GetCount(), 1);
    EXPECT_TRUE(Take(MESSAGE_UNSTORE_OBJECT_ID).IsEmpty());
    const int32_t second = mpDrawing->ConstructMapGridDisplay(0);
    EXPECT_NE(first, second);
    const QVArray<QVMessage*> unstores = Take(MESSAGE_UNSTORE_OBJECT_ID);
    ASSERT_EQ(unstores.GetCount(), 1);
    EXPECT_EQ(unstores[0]->GetArgument<QVID>(0).GetValue(), static_cast<uint32_t>(first));
    EXPECT_EQ(Take(MESSAGE_STORE_OBJECT_ID).GetCount(), 1);
    // Each kind has its own slot.
    mpDrawing->ConstructDoorDisplay(0);
    mpDrawing->ConstructMapCurrentWallDisplay();
    EXPECT_TRUE(Take(MESSAGE_UNSTORE_OBJECT_ID).IsEmpty());
}

TEST_F(QVInteriorDrawingDisplaysTest, GridSpheresShowWhichPointsCanStartAWall)
{
    mpDrawing->ConstructMapGridDisplay(0);
    QVArray<QVMessage*> stores = Take(MESSAGE_STORE_OBJECT_ID);
    ASSERT_EQ(stores.GetCount(), 1);
    const QVSmartReference<QVObject> root = stores[0]->GetObjectArgument<QVObject>(1);
    // Points 0 to 5 on each axis give 6 * 6 = 36 spheres.
    ASSERT_EQ(root->GetChildCount(), 36) << "every point of the 6 x 6 cells but the last row and column";
    int32_t active = 0;
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
        active += DiffuseOf(root->GetChild(i)).x == 1.0f ? 1 : 0;
    // The points of rooms 5 and 6 (x 1-4, y 3-5) inside the 6 x 6 range.
    EXPECT_EQ(active, 12);

    mpDrawing->SetDrawingWallsMode(false);
    mpDrawing->ConstructMapGridDisplay(0);
    stores = Take(MESSAGE_STORE_OBJECT_ID);
    const QVSmartReference<QVObject> blocked = stores[0]->GetObjectArgument<QVObject>(1);
    for (int32_t i = 0; i < blocked->GetChildCount(); ++i)
        EXPECT_FLOAT_EQ(DiffuseOf(blocked->GetChild(i)).x, 0.15f) << "outside walls mode every point is blocked";
}

TEST_F(QVInteriorDrawingDisplaysTest, TheDoorDisplayShowsTheMapsDoors)
{
    // The click lies just inside the west edge of cell (3, 3), so the door goes on the wall
    // between the two rooms.
    mpDrawing->CheckAddDoor(At(3.05f, 3.5f), DoorType("{ ClassName = 'Door', DoorSize = 1 }"));
    ASSERT_EQ(mpMap->GetDoors().GetCount(), 1);
    mpDrawing->ConstructDoorDisplay(0);
    QVArray<QVMessage*> stores = Take(MESSAGE_STORE_OBJECT_ID);
    ASSERT_EQ(stores.GetCount(), 1);
    const QVSmartReference<QVObject> root = stores[0]->GetObjectArgument<QVObject>(1);
    ASSERT_EQ(root->GetChildCount(), 1);
    const QVPreciseVector& t = root->GetChild(0)->GetLocalTransform().mTranslation;
    // The rod starts at the wall's south end, point (3, 3), which is (6, 6) at 2 units per cell,
    // and yaw 0 runs it north.
    EXPECT_DOUBLE_EQ(t.x, 6.0);
    EXPECT_DOUBLE_EQ(t.y, 6.0);
    ExpectYaw(*root->GetChild(0), 0.0f);
    EXPECT_FLOAT_EQ(DiffuseOf(root->GetChild(0)).z, 0.0f) << "doors are yellow";
}

// Unlike the slot displays, the board keeps its ID: the first call stores it, and the next one
// sends only colours under the same ID.
TEST_F(QVInteriorDrawingDisplaysTest, TheGeneratorBoardIsStoredOnceThenUpdatedWithFreshColours)
{
    QVInteriorGen generator;
    generator.SetSize(5, 4, 1);
    generator.GetCell({2, 1, 0}).mOpen = 1;
    const int32_t id = mpDrawing->ConstructGeneratorDisplayID(generator);
    QVArray<QVMessage*> stores = Take(MESSAGE_STORE_OBJECT_ID);
    ASSERT_EQ(stores.GetCount(), 1);
    const QVSmartReference<QVObject> stored = stores[0]->GetObjectArgument<QVObject>(1);
    ASSERT_TRUE(stored->IsInteriorGenView());
    QVInteriorGenView& board = *stored->AsInteriorGenView();
    // One box per cell, 5 * 4 * 1 = 20, closed cells included.
    EXPECT_EQ(board.GetChildCount(), 20);
    EXPECT_FLOAT_EQ(DiffuseOf(board.GetCell(2, 1)).x, 1.0f) << "an open cell is white";
    EXPECT_FLOAT_EQ(DiffuseOf(board.GetCell(3, 1)).x, 0.0f) << "a closed cell is black";

    generator.GetCell({3, 1, 0}).mOpen = 1;
    EXPECT_EQ(mpDrawing->ConstructGeneratorDisplayID(generator), id);
    EXPECT_TRUE(Take(MESSAGE_STORE_OBJECT_ID).IsEmpty());
    QVArray<QVMessage*> updates = Take(QV_MSG_UPDATE_INTERIOR_VIEW);
    ASSERT_EQ(updates.GetCount(), 1);
    EXPECT_EQ(updates[0]->GetArgument<QVID>(0).GetValue(), static_cast<uint32_t>(id));
    const QVSmartReference<QVObject> carrier = updates[0]->GetObjectArgument<QVObject>(1);
    ASSERT_TRUE(carrier->IsInteriorGenView());
    EXPECT_EQ(carrier->GetChildCount(), 0) << "a carrier has colours only";
    // Copied by value, because applying the colours changes this same board and a reference would
    // compare the position with itself.
    const QVPreciseVector before = board.GetCell(3, 1)->GetLocalTransform().mTranslation;
    // The test applies the carrier by hand; cell (3, 1) was black above and turns white only
    // through this call.
    ASSERT_TRUE(board.ApplyColors(*carrier->AsInteriorGenView()));
    EXPECT_FLOAT_EQ(DiffuseOf(board.GetCell(3, 1)).x, 1.0f);
    EXPECT_DOUBLE_EQ(board.GetCell(3, 1)->GetLocalTransform().mTranslation.x, before.x) << "no box moves";
}
} // namespace
