#include "entities/QVEntityTestFixture.h"

#include "entities/QVEncodeContext.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/components/spawn/QVXenoSpawnGroupsComponent.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"

namespace
{
const QVEnum QV_SPAWN_GROUPS("XenoSpawnGroups");

// A spawner entity of the scene whose class lists the spawn groups, and the scene's registered
// store.
class QVXenoSpawnGroupsTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        mStore = mScene.store.Get();
        mStore->RegisterComponents();
        mpSpawner = Make("Name = 'Nest', Components = { 'XenoSpawnGroups' }, XenoSpawnGeneratorName = 'XenoHive',"
                         " XenoSpawnGroupCapacity = 6");
        mpSpawner->SetScene(&mScene);
    }

    static QVSmartReference<QVSLTable> NewTable() { return QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool()); }
    static QVSmartReference<QVSLTable> Entry(QVSLTable& ioList, int32_t inIndex)
    {
        QVSmartReference<QVSLTable> entry = NewTable();
        ioList.SetAtom(QVSLAtom::MakeNumber(inIndex), QVSLAtom(entry.Get()));
        return entry;
    }
    // A "Components" table holding the spawn groups sub-table.
    static QVSmartReference<QVSLTable> Wrap(QVSLTable& ioGroups)
    {
        QVSmartReference<QVSLTable> components = NewTable();
        components->SetTable("XenoSpawnGroups", &ioGroups);
        return components;
    }
    QVXenoSpawnGroupsComponent* Record(QVEntity& inOwner) { return mStore->mXenoSpawnGroups.Get(inOwner.GetID()); }

    QVSceneComponents* mStore = nullptr;
    QVEntity* mpSpawner = nullptr;
};
} // namespace

// Nothing makes the record but decoding; the decoded record reads its generator from the owner's
// script, takes the saved values, keeps the last of two entries of one key, and encodes again
// without "StoredXenos" when it stores none.
TEST_F(QVXenoSpawnGroupsTest, DecodingMakesTheRecordAndEncodingWritesItBack)
{
    EXPECT_EQ(Record(*mpSpawner), nullptr) << "no record before a decode";
    QVSmartReference<QVSLTable> groups = NewTable();
    groups->SetInt("GroupIndex", 2);
    groups->SetInt("GroupCount", 5);
    QVSmartReference<QVSLTable> xenos = NewTable();
    xenos->SetInt("Count", 3);
    const uint32_t ids[] = {700u, 701u, 702u};
    const int32_t keys[] = {0, 3, 3};
    for (int32_t i = 0; i < 3; ++i)
    {
        QVSmartReference<QVSLTable> entry = Entry(*xenos, i);
        entry->SetInt("Key", keys[i]);
        entry->SetAtom(QVSLAtom::MakeString("ID"), QVSLAtom::MakeIDValue(ids[i]));
    }
    groups->SetTable("Xenos", xenos.Get());
    mStore->DecodeComponent(QV_SPAWN_GROUPS, *mpSpawner, *Wrap(*groups));

    QVXenoSpawnGroupsComponent* record = Record(*mpSpawner);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mGeneratorName, QVEnum("XenoHive"));
    EXPECT_EQ(record->mGroupCapacity, 6);
    EXPECT_EQ(record->mGroupIndex, 2);
    EXPECT_EQ(record->mGroupCount, 5);
    ASSERT_EQ(record->mXenos.size(), 2u);
    EXPECT_EQ(record->mXenos[0], QVID(700u));
    EXPECT_EQ(record->mXenos[3], QVID(702u)) << "the last entry of a key wins";

    QVSmartReference<QVSLTable> written = NewTable();
    QVEncodeContext context;
    mStore->EncodeComponent(QV_SPAWN_GROUPS, *mpSpawner, *written, context);
    const QVSmartReference<QVTable> out = written->GetTable("XenoSpawnGroups");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetInt("GroupIndex", -1), 2);
    EXPECT_EQ(out->GetInt("GroupCount", -1), 5);
    EXPECT_FALSE(out->GetTable("StoredXenos")) << "no stored creatures, no list";
    const QVSmartReference<QVTable> outXenos = out->GetTable("Xenos");
    ASSERT_TRUE(outXenos);
    EXPECT_EQ(outXenos->GetInt("Count", 0), 2);
    const QVSLTable* first = outXenos->GetAtom(QVSLAtom::MakeNumber(0)).GetTable();
    const QVSLTable* second = outXenos->GetAtom(QVSLAtom::MakeNumber(1)).GetTable();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetInt("Key", -1), 0) << "written in key order";
    EXPECT_EQ(second->GetInt("Key", -1), 3);
    EXPECT_EQ(second->GetID("ID", QVID::None()), QVID(702u));
}

// Stored creatures round-trip with their keys and positions; an entry that is not a table is
// reported, appended with zero values, and the next one is read.
TEST_F(QVXenoSpawnGroupsTest, StoredCreaturesRoundTripAndABadEntryIsSkipped)
{
    QVSmartReference<QVSLTable> groups = NewTable();
    QVSmartReference<QVSLTable> stored = NewTable();
    stored->SetInt("Length", 3);
    stored->SetInt("Capacity", 4);
    QVSmartReference<QVSLTable> a = Entry(*stored, 0);
    a->SetInt("Key", 9);
    a->SetVector("Position", QVVector(1.0f, 2.0f, 3.0f));
    stored->SetAtom(QVSLAtom::MakeNumber(1), QVSLAtom::MakeNumber(42));
    QVSmartReference<QVSLTable> c = Entry(*stored, 2);
    c->SetInt("Key", 4);
    c->SetVector("Position", QVVector(-1.0f, 0.5f, 8.0f));
    groups->SetTable("StoredXenos", stored.Get());
    mReports.Clear();
    mStore->DecodeComponent(QV_SPAWN_GROUPS, *mpSpawner, *Wrap(*groups));
    EXPECT_TRUE(mReports.Contains("Not a table"));

    QVXenoSpawnGroupsComponent* record = Record(*mpSpawner);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->mStoredXenos.GetCount(), 3);
    EXPECT_EQ(record->mStoredXenos[0].mKey, 9);
    EXPECT_EQ(record->mStoredXenos[1].mKey, 0);
    EXPECT_EQ(record->mStoredXenos[1].mPosition, QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(record->mStoredXenos[2].mPosition, QVVector(-1.0f, 0.5f, 8.0f));
    // The saved capacity above the length is kept and written again.
    EXPECT_EQ(record->mStoredXenos.GetCapacity(), 4);

    // Into another spawner through its saved form.
    QVSmartReference<QVSLTable> written = NewTable();
    QVEncodeContext context;
    mStore->EncodeComponent(QV_SPAWN_GROUPS, *mpSpawner, *written, context);
    const QVSmartReference<QVTable> rewrittenGroups = written->GetTable("XenoSpawnGroups");
    ASSERT_TRUE(rewrittenGroups);
    const QVSmartReference<QVTable> rewritten = rewrittenGroups->GetTable("StoredXenos");
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->GetInt("Capacity", 0), 4);
    QVEntity* copy = Make("Name = 'Copy', Components = { 'XenoSpawnGroups' }");
    copy->SetScene(&mScene);
    mStore->DecodeComponent(QV_SPAWN_GROUPS, *copy, *written);
    QVXenoSpawnGroupsComponent* copied = Record(*copy);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->mStoredXenos.GetCount(), 3);
    EXPECT_EQ(copied->mStoredXenos[0].mKey, 9);
    EXPECT_EQ(copied->mStoredXenos[0].mPosition, QVVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(copied->mStoredXenos[2].mKey, 4);
}

// A saved capacity that no spawner can have (or none that is positive) reserves only the length.
TEST_F(QVXenoSpawnGroupsTest, AHostileStoredCapacityReservesOnlyTheLength)
{
    for (const int32_t capacity : {2147483647, 100000, 0, -7})
    {
        SCOPED_TRACE(capacity);
        QVSmartReference<QVSLTable> groups = NewTable();
        QVSmartReference<QVSLTable> stored = NewTable();
        stored->SetInt("Length", 2);
        stored->SetInt("Capacity", capacity);
        Entry(*stored, 0)->SetInt("Key", 1);
        Entry(*stored, 1)->SetInt("Key", 2);
        groups->SetTable("StoredXenos", stored.Get());
        QVEntity* spawner = Make("Name = 'Hostile', Components = { 'XenoSpawnGroups' }");
        spawner->SetScene(&mScene);
        mStore->DecodeComponent(QV_SPAWN_GROUPS, *spawner, *Wrap(*groups));
        QVXenoSpawnGroupsComponent* record = Record(*spawner);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mStoredXenos.GetCount(), 2);
        EXPECT_EQ(record->mStoredXenos.GetCapacity(), 2);
    }
}

// A damaged identifier in a save (none, or the counter's end) is read as none and leaves the
// identifier counter able to issue new identifiers.
TEST_F(QVXenoSpawnGroupsTest, DamagedIdentifiersDoNotExhaustTheCounter)
{
    QVSmartReference<QVSLTable> groups = NewTable();
    QVSmartReference<QVSLTable> xenos = NewTable();
    xenos->SetInt("Count", 2);
    Entry(*xenos, 0)->SetAtom(QVSLAtom::MakeString("ID"), QVSLAtom::MakeIDValue(QVID::QV_ID_EXHAUSTED));
    QVSmartReference<QVSLTable> second = Entry(*xenos, 1);
    second->SetInt("Key", 1);
    second->SetAtom(QVSLAtom::MakeString("ID"), QVSLAtom::MakeIDValue(0u));
    groups->SetTable("Xenos", xenos.Get());
    mStore->DecodeComponent(QV_SPAWN_GROUPS, *mpSpawner, *Wrap(*groups));
    QVXenoSpawnGroupsComponent* record = Record(*mpSpawner);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->mXenos[0].IsValid());
    EXPECT_FALSE(record->mXenos[1].IsValid());
    EXPECT_LT(QVID::GetNextValue(), QVID::QV_ID_EXHAUSTED);
    mReports.Clear();
    EXPECT_TRUE(QVID().IsValid());
    EXPECT_FALSE(mReports.Contains("Maximum ID number reached."));
}

// A record made by decoding goes when its owner leaves the scene (no stage change removes it), so
// it is not left behind to be reported as a bad entity on every walk.
TEST_F(QVXenoSpawnGroupsTest, TheRecordGoesWithItsOwner)
{
    QVSmartReference<QVSLTable> groups = NewTable();
    groups->SetInt("GroupCount", 1);
    mStore->DecodeComponent(QV_SPAWN_GROUPS, *mpSpawner, *Wrap(*groups));
    ASSERT_NE(Record(*mpSpawner), nullptr);
    mpSpawner->SetScene(nullptr);
    EXPECT_EQ(Record(*mpSpawner), nullptr);
    EXPECT_EQ(mStore->mXenoSpawnGroups.GetCount(), 0);
    mReports.Clear();
    mStore->PreUpdate(0.02f);
    EXPECT_TRUE(mReports.GetTexts().empty());
}
