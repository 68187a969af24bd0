#include "entities/components/QVPlayerComponentsFixture.h"

#include "rules/values/QVSLTable.h"

#include <string>

namespace
{
// A player with a hand node and two holding slots: "WEAPON" on the hand, offset (0.1, 0, 0),
// and a mirrored "TOOL" on the player itself.
constexpr const char* QV_PLAYER = R"(Name = 'Player',
    HoldingData = {
        { SlotName = 'WEAPON', Parent = 'Hand', Offset = { 0.1, 0, 0 } },
        'not a slot',
        { SlotName = 'TOOL', Mirrored = true },
    })";

void ExpectNearItemHolding(const QVVector& inActual, const QVVector& inExpected, const char* inWhat)
{
    EXPECT_NEAR(inActual.x, inExpected.x, 1e-5f) << inWhat;
    EXPECT_NEAR(inActual.y, inExpected.y, 1e-5f) << inWhat;
    EXPECT_NEAR(inActual.z, inExpected.z, 1e-5f) << inWhat;
}
} // namespace

class QVItemHoldingTest : public QVPlayerComponentsTest
{
protected:
    void SetUp() override
    {
        QVPlayerComponentsTest::SetUp();
        mOwner = MakeOwner(QV_PLAYER);
        ASSERT_TRUE(mScript.RunString("HandClass = { Name = 'Hand' }"));
        mHand = mOwner->AddEntityChild(mScript.GetGlobal("HandClass"));
        ASSERT_NE(mHand, nullptr);
        AddRecords(*mOwner, true);
    }
    QVEntity* Find(QVID inID) const { return mHost.FindEntity(inID); }
    // Ends the entities marked for destruction, as the scene's destruction pass does.
    void DestroyMarked()
    {
        for (auto& [id, entity] : mHost.registered)
        {
            if (entity->IsMarkedForDestruction())
            {
                mHost.registered.erase(id);
                return DestroyMarked();
            }
        }
    }

    QVEntity* mOwner = nullptr;
    QVEntity* mHand = nullptr;
};

// "HoldingData": one slot per table, in order, with its keys and defaults.
TEST_F(QVItemHoldingTest, SlotsComeFromTheHoldingDataInOrder)
{
    const QVItemHoldingComponent& holding = Holding(*mOwner);
    ASSERT_EQ(holding.mSlots.GetCount(), 2);
    EXPECT_EQ(holding.mSlots[0].mSlotName, QVEnum("WEAPON"));
    EXPECT_EQ(holding.mSlots[0].mParent, QVEnum("Hand"));
    ExpectNearItemHolding(holding.mSlots[0].mOffset, QVVector(0.1f, 0.0f, 0.0f), "offset");
    EXPECT_FALSE(holding.mSlots[0].mMirrored);
    EXPECT_EQ(holding.mSlots[1].mSlotName, QVEnum("TOOL"));
    EXPECT_TRUE(holding.mSlots[1].mParent.IsEmpty()) << "the owner itself carries it";
    EXPECT_TRUE(holding.mSlots[1].mMirrored);
    EXPECT_TRUE(holding.HasSlot(QVEnum("TOOL")));
    EXPECT_FALSE(holding.HasSlot(QVEnum("HEAD")));
}

// The held entity: the item's class under the slot's parent with the item's identifier, at the
// offset plus the class's hold location (mirrored on the mirrored side); asking again makes
// nothing new; emptying the slot marks it for destruction; an unknown slot is reported.
TEST_F(QVItemHoldingTest, SetHeldItemShowsTheItemsEntityUnderTheSlotsParent)
{
    struct Case
    {
        const char* slot;
        bool onHand;
        QVVector position;
        QVVector rotation;
    };
    const Case cases[] = {
        {"WEAPON", true, QVVector(0.3f, 0.1f, 0.0f), QVVector(0.5f, 0.0f, 0.3f)},
        {"TOOL", false, QVVector(-0.2f, 0.1f, 0.0f), QVVector(-0.5f, 0.0f, -0.3f)},
    };
    for (const Case& c : cases)
    {
        const QVID id;
        const size_t before = mScene.created.size();
        Holding(*mOwner).SetHeldItem(*mOwner, QVEnum("Gun"), QVEnum(c.slot), id);
        QVEntity* held = Holding(*mOwner).FindShownEntity(QVEnum(c.slot));
        ASSERT_NE(held, nullptr) << c.slot;
        EXPECT_EQ(held->GetID(), id) << "the entity shares the item's identifier";
        EXPECT_EQ(held->GetParent(), c.onHand ? mHand : mOwner) << c.slot;
        const QVVector position(static_cast<float>(held->GetLocalTranslate().x),
                                static_cast<float>(held->GetLocalTranslate().y),
                                static_cast<float>(held->GetLocalTranslate().z));
        ExpectNearItemHolding(position, c.position, c.slot);
        ExpectNearItemHolding(held->GetLocalTransform().GetYawPitchRoll(), c.rotation, c.slot);
        EXPECT_EQ(mScene.created.size(), before + 1) << c.slot;

        Holding(*mOwner).SetHeldItem(*mOwner, QVEnum("Gun"), QVEnum(c.slot), id);
        Holding(*mOwner).Update(*mOwner, 0.016f);
        EXPECT_EQ(mScene.created.size(), before + 1) << "the same request makes nothing new";

        Holding(*mOwner).SetHeldItem(*mOwner, QVEnum(), QVEnum(c.slot), QVID::None());
        EXPECT_TRUE(held->IsMarkedForDestruction()) << c.slot;
        EXPECT_EQ(Holding(*mOwner).FindShownEntity(QVEnum(c.slot)), nullptr) << c.slot;
        EXPECT_TRUE(Holding(*mOwner).FindSlot(QVEnum(c.slot))->mShownType.IsEmpty()) << c.slot;
        DestroyMarked();
    }
    EXPECT_FALSE(mReports.Contains("Cannot find holding slot: HEAD"));
    Holding(*mOwner).SetHeldItem(*mOwner, QVEnum("Gun"), QVEnum("HEAD"), QVID());
    ASSERT_TRUE(mReports.Contains("Cannot find holding slot: HEAD"));
    EXPECT_NE(mReports.GetReports().back().siteKey.GetStd().find("QVItemHoldingComponent"), std::string::npos);
}

// Requests that cannot be shown yet make nothing and are tried again: a class without a table,
// a parent node the model lacks, and an identifier whose old entity is still on its way out.
TEST_F(QVItemHoldingTest, RequestsThatCannotBeShownAreRetried)
{
    const size_t before = mScene.created.size();
    Holding(*mOwner).SetHeldItem(*mOwner, QVEnum("NoSuchClass"), QVEnum("TOOL"), QVID());
    EXPECT_EQ(mScene.created.size(), before);

    mHand->SetName("Elbow");
    const QVID gun;
    Holding(*mOwner).SetHeldItem(*mOwner, QVEnum("Gun"), QVEnum("WEAPON"), gun);
    EXPECT_EQ(mScene.created.size(), before) << "no hand node";
    mHand->SetName("Hand");
    Holding(*mOwner).Apply(*mOwner);
    ASSERT_NE(Find(gun), nullptr) << "made once the node is there";

    // Another class for the same item: the old entity goes first, the new one follows once it
    // is gone, never two entities with one identifier.
    QVEntity* old = Find(gun);
    Holding(*mOwner).SetHeldItem(*mOwner, QVEnum("Rifle"), QVEnum("WEAPON"), gun);
    EXPECT_TRUE(old->IsMarkedForDestruction());
    EXPECT_EQ(Find(gun), old);
    DestroyMarked();
    Holding(*mOwner).Apply(*mOwner);
    ASSERT_NE(Find(gun), nullptr);
    EXPECT_NE(Find(gun), old);
    EXPECT_EQ(Holding(*mOwner).FindSlot(QVEnum("WEAPON"))->mShownType, QVEnum("Rifle"));
}

// With the equipment: using a weapon holds it; using nothing (id 0) empties the slot; an item
// leaving "EQUIPMENT" empties its slot at the next post-update and its entity goes.
TEST_F(QVItemHoldingTest, TheEquipmentDecidesWhatIsHeld)
{
    const QVID gun = PutItem(*mOwner, "Gun", "EQUIPMENT", "WEAPON");
    const QVID rifle = PutItem(*mOwner, "Rifle", "EQUIPMENT", "WEAPON", 2, 0);
    Equipment(*mOwner).Refresh(*mOwner);
    Equipment(*mOwner).UseEquipment(*mOwner, gun, QVEnum("WEAPON"));
    ASSERT_NE(Find(gun), nullptr);
    EXPECT_EQ(Find(gun)->GetParent(), mHand);

    Equipment(*mOwner).UseEquipment(*mOwner, rifle, QVEnum("WEAPON"));
    EXPECT_TRUE(Find(gun)->IsMarkedForDestruction()) << "the other weapon is put away";
    DestroyMarked();
    Holding(*mOwner).Update(*mOwner, 0.016f);
    ASSERT_NE(Find(rifle), nullptr);

    Equipment(*mOwner).UseEquipment(*mOwner, QVID::None(), QVEnum("WEAPON"));
    EXPECT_TRUE(Find(rifle)->IsMarkedForDestruction());
    DestroyMarked();
    EXPECT_EQ(Equipment(*mOwner).GetUsedEquipmentID(*mOwner, QVEnum("WEAPON")), QVID::None());

    Equipment(*mOwner).UseEquipment(*mOwner, rifle, QVEnum("WEAPON"));
    DestroyMarked();
    Holding(*mOwner).Update(*mOwner, 0.016f);
    ASSERT_NE(Find(rifle), nullptr);
    Inventory(*mOwner).mItems[1].mCategory = QVEnum("INVENTORY");
    Equipment(*mOwner).Refresh(*mOwner);
    Holding(*mOwner).Update(*mOwner, 0.016f);
    EXPECT_TRUE(Find(rifle)->IsMarkedForDestruction());
    EXPECT_TRUE(Holding(*mOwner).FindSlot(QVEnum("WEAPON"))->mHeldType.IsEmpty());
}

// Saved: what each slot shows, under the slot's name. Loaded: the same asked for again; the
// next Apply makes the entity again with the saved identifier when it was not restored, and
// takes the restored one as it is.
TEST_F(QVItemHoldingTest, TheHeldItemComesBackAfterDecoding)
{
    const QVID gun;
    Holding(*mOwner).SetHeldItem(*mOwner, QVEnum("Gun"), QVEnum("WEAPON"), gun);
    const QVSmartReference<QVSLTable> saved(QVSLTable::TakeFromPool());
    Holding(*mOwner).Encode(*mOwner, *saved, QVEncodeContext());
    EXPECT_EQ(saved->GetCount(), 1) << "only the slot that shows something";
    const QVSmartReference<QVTable> weapon = saved->GetTable("WEAPON");
    ASSERT_TRUE(weapon);
    EXPECT_EQ(weapon->GetEnum("HeldType", QVEnum()), QVEnum("Gun"));
    EXPECT_EQ(weapon->GetID("HeldItemID", QVID::None()), gun);
    // Keys that name no slot or hold no table are passed over.
    saved->SetInt("Nonsense", 3);
    const QVSmartReference<QVSLTable> unknown(QVSLTable::TakeFromPool());
    saved->SetTable("HEAD", unknown.Get());

    for (const bool restored : {true, false})
    {
        QVEntity* copy = MakeOwner(QV_PLAYER);
        copy->AddEntityChild(mScript.GetGlobal("HandClass"));
        AddRecords(*copy, true);
        if (!restored)
        {
            Find(gun)->MarkForDestruction();
            DestroyMarked();
        }
        QVEntity* before = Find(gun);
        const size_t made = mScene.created.size();
        Holding(*copy).Decode(*copy, *saved);
        EXPECT_EQ(Holding(*copy).FindSlot(QVEnum("WEAPON"))->mHeldType, QVEnum("Gun"));
        Holding(*copy).Apply(*copy);
        ASSERT_NE(Find(gun), nullptr) << restored;
        EXPECT_EQ(mScene.created.size(), made + (restored ? 0 : 1)) << restored;
        if (restored)
            EXPECT_EQ(Find(gun), before);
        else
            EXPECT_EQ(Find(gun)->GetParent()->GetParent(), copy) << "under the copy's hand";
    }
}
