/*
 * Checks which object types the game codec creates for save tags, and that an anchor with a child
 * survives a round trip through a script table. The first two tests call the codec directly and
 * read type and tag back from the new objects. The last encodes a small tree, then decodes it
 * through the process-wide codec slot, so the codec has to be installed before decoding starts.
 * Tests that fill that slot set it back to null at their end.
 */
#include "common/QVTestSupport.h"
#include "entities/QVEncodeContext.h"
#include "entities/entity/QVAnchorObject.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "rules/values/QVSLTable.h"
#include "game/QVGameObjectCodec.h"
#include "render/geometry/QVGeometry.h"

#include <gtest/gtest.h>

namespace
{
TEST(QVGameObjectCodec, MakesEntitiesAndHandsOtherTagsToTheRenderCodec)
{
    QVGameObjectCodec& codec = QVGameObjectCodec::Get();
    const QVSmartReference<QVObject> entity = codec.CreateObject(QV_SAVE_TAG_ENTITY);
    ASSERT_TRUE(entity);
    EXPECT_TRUE(entity->IsEntity());
    EXPECT_EQ(entity->GetSaveTag(), QV_SAVE_TAG_ENTITY);
    EXPECT_TRUE(entity->IsSaved());
    EXPECT_TRUE(codec.CreateObject(QV_SAVE_TAG_GEOMETRY)->IsGeometry());
    EXPECT_FALSE(codec.CreateObject(QV_SAVE_TAG_3DOBJECT)->IsEntity());
    const QVSmartReference<QVObject> vehicle = codec.CreateObject(QV_SAVE_TAG_VEHICLE);
    ASSERT_TRUE(vehicle);
    EXPECT_TRUE(vehicle->IsVehicleActor());
    EXPECT_EQ(vehicle->GetSaveTag(), QV_SAVE_TAG_VEHICLE);

    // Emptying the slot first means the check below can only pass through the Install call, not
    // through a codec left there earlier.
    QVObjectCodec::Install(nullptr);
    QVGameObjectCodec::Install();
    EXPECT_EQ(&QVObjectCodec::Get(), &codec);
    QVObjectCodec::Install(nullptr);
}

// The actor tags make actors and character actors, which write their tags back.
TEST(QVGameObjectCodec, MakesActorsAndCharactersByTheirTags)
{
    QVGameObjectCodec& codec = QVGameObjectCodec::Get();
    const QVSmartReference<QVObject> actor = codec.CreateObject(QVEnum("ACTOR"));
    const QVSmartReference<QVObject> character = codec.CreateObject(QVEnum("CHARACTER"));
    ASSERT_TRUE(actor && character);
    EXPECT_TRUE(actor->IsActor());
    EXPECT_FALSE(actor->IsCharacterActor());
    EXPECT_TRUE(character->IsCharacterActor());
    EXPECT_EQ(actor->GetSaveTag(), QVEnum("ACTOR"));
    EXPECT_EQ(character->GetSaveTag(), QVEnum("CHARACTER"));
}

// An anchor goes through the codec as an anchor: its identifier, name and place come back, and
// so do the saved entities under it.
TEST(QVGameObjectCodec, AnchorsSurviveEncodeAndDecode)
{
    QVReportRecorder reports;
    // Children are decoded through the installed codec.
    QVGameObjectCodec::Install();
    QVGameObjectCodec& codec = QVGameObjectCodec::Get();
    // The position is snapped to a grid of 1,000,000 units: x 2499999 becomes cell 2 (2000000) and
    // y -600000 becomes cell -1 (-1000000), where cutting towards zero would give 0. The cell
    // numbers form the name, "2.-1.0".
    const QVSmartReference<QVEntity> made(QVAnchorObject::Create(QVPreciseVector(2499999.0, -600000.0, 10.0)));
    const QVSmartReference<QVEntity> cargo(new QVEntity());
    cargo->SetID(QVID());
    cargo->SetName("Cargo");
    cargo->SetTranslate(3.0, 4.0, 5.0);
    cargo->SetParent(made.Get());

    const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    codec.EncodeObject(*made, *table, QVEncodeContext());
    // The table already holds the child, so the decoded anchor's child can come only from there.
    // The local reference keeps the original for the identifier comparison.
    cargo->RemoveFromParent();
    const QVSmartReference<QVObject> back = QVDecodeEntity(*table);
    ASSERT_TRUE(back);
    back->Decode(*table);
    QVAnchorObject* anchor = back->AsAnchorObject();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetID(), made->GetID());
    EXPECT_EQ(anchor->GetName(), QVString("Anchor: 2.-1.0"));
    EXPECT_DOUBLE_EQ(anchor->GetLocalTransform().mTranslation.x, 2000000.0);
    EXPECT_DOUBLE_EQ(anchor->GetLocalTransform().mTranslation.y, -1000000.0);
    ASSERT_EQ(anchor->GetChildCount(), 1);
    QVEntity* child = anchor->GetChild(0)->AsEntity();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetName(), QVString("Cargo"));
    EXPECT_EQ(child->GetID(), cargo->GetID());
    EXPECT_DOUBLE_EQ(child->GetLocalTransform().mTranslation.z, 5.0);
    EXPECT_FALSE(reports.Contains("Cannot create an object"));
    // The raw child pointer is last used here, after every check that reads through it.
    child->RemoveFromParent();
    QVObjectCodec::Install(nullptr);
}
} // namespace
