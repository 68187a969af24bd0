// The stored entities of the real save-and-load subsystem on a gameplay context: records, their
// owners, their expiry and resets, and what the storage refuses.

#include "QVSaveLoadTestFixture.h"

#include "content/manager/QVContentManager.h"
#include "entities/creation/QVCreationInfo.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntity.h"
#include "game/scene/QVScene.h"

namespace
{
// A record of the identifier under the profile, with an encoding that names it.
QVSmartReference<QVStoredEntity> MakeRecord(uint32_t inID, const char* inProfile)
{
    QVSmartReference<QVStoredEntity> record(QVStoredEntity::TakeFromPool());
    record->mEntityID = QVID(inID);
    record->mPersistenceData = QVEnum(inProfile);
    record->mEncodedData = QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
    record->mEncodedData->SetEnum("EncodeType", QVEnum("ENTITY"));
    record->mEncodedData->SetEnum("Name", QVEnum("Stored"));
    return record;
}

void SetProfile(const char* inName, bool inExpire, float inDeleteTime, bool inReset, float inResetTime)
{
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    table->SetEnum("Name", QVEnum(inName));
    table->SetBool("Expire", inExpire);
    table->SetFloat("DeleteTime", inDeleteTime);
    table->SetBool("ResetPosition", inReset);
    table->SetFloat("ResetTime", inResetTime);
    QVContentManager::Get().SetPersistenceProfile(*table, QVEnum(inName));
}

std::vector<uint32_t> ChildrenOf(const QVStoredEntity& inRecord)
{
    QVArray<QVID> ids;
    QVDecodeStoredChildren(*inRecord.mEncodedData, ids, QVString("test"));
    std::vector<uint32_t> values;
    for (int32_t i = 0; i < ids.GetCount(); ++i)
        values.push_back(ids[i].GetValue());
    return values;
}
} // namespace

// A record's own keys come back as written; the "StoredChildren" list of a record follows its
// children and goes when the last one leaves.
TEST_F(QVSaveLoadTest, StoredRecordsKeepTheirKeysAndChildLists)
{
    const QVSmartReference<QVStoredEntity> owner = MakeRecord(900001, "Anything");
    owner->mParentID = QVID(900000);
    owner->mCreateAsSibling = true;
    owner->mHasReset = true;
    owner->mPosition = QVPreciseVector(1.5, -2.25, 1e9);
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    owner->Encode(*table);
    const QVSmartReference<QVStoredEntity> back(QVStoredEntity::TakeFromPool());
    back->Decode(*table);
    EXPECT_EQ(back->mEntityID, owner->mEntityID);
    EXPECT_EQ(back->mParentID, owner->mParentID);
    EXPECT_TRUE(back->mCreateAsSibling);
    EXPECT_TRUE(back->mHasReset);
    EXPECT_EQ(back->mPosition.z, 1e9);
    EXPECT_EQ(back->mPersistenceData, QVEnum("Anything"));
    ASSERT_TRUE(back->mEncodedData);
    EXPECT_NE(back->mEncodedData.Get(), owner->mEncodedData.Get()) << "a copy, not the same table";
    EXPECT_EQ(back->mEncodedData->GetEnum("Name", QVEnum()), QVEnum("Stored"));

    const QVSmartReference<QVStoredEntity> a = MakeRecord(900002, "Anything");
    const QVSmartReference<QVStoredEntity> b = MakeRecord(900003, "Anything");
    owner->AddStoredChild(*a);
    owner->AddStoredChild(*b);
    owner->AddStoredChild(*a);
    EXPECT_EQ(ChildrenOf(*owner), (std::vector<uint32_t>{900002, 900003, 900002}));
    EXPECT_EQ(a->mParentID, owner->mEntityID);
    owner->RemoveStoredChild(*a);
    EXPECT_EQ(ChildrenOf(*owner), (std::vector<uint32_t>{900003}));
    EXPECT_FALSE(a->mParentID.IsValid());
    owner->RemoveStoredChild(*b);
    EXPECT_EQ(owner->mEncodedData->Find(QVSLAtom::MakeString("StoredChildren")), nullptr);

    // Damaged identifiers are reported and read as none, never raising the counter to its end.
    QVSmartReference<QVSLTable> damaged(QVSLTable::TakeFromPool());
    damaged->SetAtom(QVSLAtom::MakeString("EntityID"), QVSLAtom::MakeNumber(4294967295.0));
    const uint32_t next = QVID::GetNextValue();
    const QVSmartReference<QVStoredEntity> bad(QVStoredEntity::TakeFromPool());
    bad->Decode(*damaged);
    EXPECT_FALSE(bad->mEntityID.IsValid());
    EXPECT_EQ(QVID::GetNextValue(), next);
    EXPECT_TRUE(mReports.Contains("EntityID"));
}

// Records move between owners, live or stored; a record filed under an owner that exists
// nowhere is reported by its answer.
TEST_F(QVSaveLoadTest, RecordsMoveBetweenLiveAndStoredOwners)
{
    AddScene("OwnerScene");
    Run("gOwner = gScene.SystemScene:AddEntity({ Name = 'Owner' })");
    QVEntity* owner = FindNamed("Owner");
    ASSERT_NE(owner, nullptr);
    const QVSmartReference<QVStoredEntity> box = MakeRecord(910001, "Keep");
    const QVSmartReference<QVStoredEntity> crate = MakeRecord(910002, "Keep");
    EXPECT_TRUE(mpSaveLoad->AddStoredEntity(owner->GetID(), *box));
    EXPECT_TRUE(mpSaveLoad->AddStoredEntity(owner->GetID(), *crate));
    ASSERT_EQ(owner->GetStoredChildren().GetCount(), 2);
    EXPECT_EQ(mpSaveLoad->GetStoredOwnerCount(), 1) << "the first child made it an owner";

    // The crate moves into the box (a stored owner), then nowhere.
    EXPECT_TRUE(mpSaveLoad->SetStoredParent(crate->mEntityID, box->mEntityID));
    EXPECT_EQ(owner->GetStoredChildren().GetCount(), 1);
    EXPECT_EQ(ChildrenOf(*box), (std::vector<uint32_t>{910002}));
    EXPECT_FALSE(mpSaveLoad->SetStoredParent(crate->mEntityID, QVID(919999)));
    EXPECT_TRUE(ChildrenOf(*box).empty());

    // Deleting keeps the record visible until the flush.
    mpSaveLoad->DeleteStoredEntity(box->mEntityID);
    EXPECT_TRUE(mpSaveLoad->GetStoredEntity(box->mEntityID));
    EXPECT_TRUE(owner->GetStoredChildren().IsEmpty());
    mpSaveLoad->FlushStoredDeletions();
    EXPECT_FALSE(mpSaveLoad->GetStoredEntity(box->mEntityID));
    mpSaveLoad->UpdateStoredOwners();
    EXPECT_EQ(mpSaveLoad->GetStoredOwnerCount(), 0) << "an owner without stored children leaves the list";
}

// Each profile's clock: expiring records go at the flush that ends their update; resetting
// records go back to their creation state once, and leave the clocks unless they also expire;
// a reset without creation data is reported and changes nothing.
TEST_F(QVSaveLoadTest, StoredRecordsExpireAndResetByTheirProfiles)
{
    SetProfile("TestExpireNow", true, 0.0f, false, 0.0f);
    SetProfile("TestExpireLater", true, 5.0f, false, 0.0f);
    SetProfile("TestReset", false, 0.0f, true, 1.0f);
    SetProfile("TestResetAndExpire", true, 100.0f, true, 1.0f);
    AddScene("ExpiryScene");
    Run("gScene.SystemScene:AddEntity({ Name = 'Home' })");
    QVEntity* home = FindNamed("Home");
    ASSERT_NE(home, nullptr);

    struct Case
    {
        const char* profile;
        bool creationData;
        bool storedAfter2s;
        bool resetAfter2s;
        bool clockAfter2s;
    };
    const Case cases[] = {
        {"TestExpireNow", false, false, false, false},
        {"TestExpireLater", false, true, false, true},
        {"TestReset", true, true, true, false},
        {"TestResetAndExpire", true, true, true, true},
        {"TestReset", false, true, false, true},
        {"NoSuchProfile", false, true, false, false},
    };
    std::vector<QVSmartReference<QVStoredEntity>> records;
    uint32_t id = 920000;
    for (const Case& c : cases)
    {
        QVSmartReference<QVStoredEntity> record = MakeRecord(++id, c.profile);
        if (c.creationData)
        {
            QVCreationInfo info;
            info.mParentID = home->GetID();
            info.mPosition = QVPreciseVector(7.0, 8.0, 9.0);
            info.Encode(*record->mEncodedData);
        }
        record->mPosition = QVPreciseVector(100.0, 0.0, 0.0);
        mpSaveLoad->AddStoredEntity(QVID(919000), *record);
        records.push_back(record);
    }
    mpSaveLoad->UpdateStoredExpiry(1.0f);
    mpSaveLoad->UpdateStoredExpiry(1.0f);
    for (size_t i = 0; i < records.size(); ++i)
    {
        const Case& c = cases[i];
        const QVStoredEntity& record = *records[i];
        SCOPED_TRACE(testing::Message() << c.profile << (c.creationData ? " with" : " without") << " creation data");
        EXPECT_EQ(static_cast<bool>(mpSaveLoad->GetStoredEntity(record.mEntityID)), c.storedAfter2s);
        EXPECT_EQ(record.mHasReset, c.resetAfter2s);
        if (c.resetAfter2s)
        {
            EXPECT_EQ(record.mPosition.x, 7.0) << "back at its creation position";
            EXPECT_EQ(record.mParentID, home->GetID()) << "under its creation parent";
        }
    }
    EXPECT_TRUE(mReports.Contains("Trying to reset an entity that has no creation data - Stored : 920005"));
    EXPECT_EQ(mpSaveLoad->GetStoredExpiringCount(), 3) << "ExpireLater, ResetAndExpire and the failed reset";
    EXPECT_EQ(home->GetStoredChildren().GetCount(), 2);

    // The record that resets and expires is reset once only, and its clock still runs out.
    mpSaveLoad->UpdateStoredExpiry(98.0f);
    EXPECT_FALSE(mpSaveLoad->GetStoredEntity(records[3]->mEntityID));
    EXPECT_FALSE(mpSaveLoad->GetStoredEntity(records[1]->mEntityID));
    EXPECT_EQ(home->GetStoredChildren().GetCount(), 1);
}

// What the storage refuses: an entity without an entity parent (silently), and the player's
// own entities (with a report).
TEST_F(QVSaveLoadTest, StorageRefusesRootsAndThePlayer)
{
    AddScene("RefuseScene");
    Run("gHolder = gScene.SystemScene:AddEntity({ Name = 'Holder' })\n"
        "gCargo = gHolder:AddEntityChild({ Name = 'Cargo' })\n"
        "gScene.SystemScene:SetPlayerCameraActor(gHolder)");
    QVEntity* holder = FindNamed("Holder");
    QVEntity* cargo = FindNamed("Cargo");
    ASSERT_TRUE(holder && cargo);
    EXPECT_FALSE(mpSaveLoad->StoreEntity(*holder));
    EXPECT_EQ(mReports.GetCount(), 1u);
    EXPECT_TRUE(mReports.Contains("Tried to put player entity in storage"));
    EXPECT_TRUE(mpSaveLoad->StoreEntity(*cargo));
    const QVSmartReference<QVStoredEntity> stored = mpSaveLoad->GetStoredEntity(cargo->GetID());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->mParentID, holder->GetID());
    EXPECT_EQ(stored->mEncodedData->GetEnum("EncodeType", QVEnum()), QVEnum("ENTITY"));
    EXPECT_EQ(stored->mEncodedData->GetEnum("Name", QVEnum()), QVEnum("Cargo"));
    EXPECT_EQ(holder->GetStoredChildren().GetCount(), 1);
}
