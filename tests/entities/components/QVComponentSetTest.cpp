#include "entities/QVEntityTestFixture.h"

#include "entities/components/QVComponentHandle.h"
#include "entities/components/QVSceneComponents.h"
#include "rules/values/QVSLTable.h"

#include <string>
#include <vector>

namespace
{
// A record that counts its operations, can fail its initialisation a given number of times and
// saves one number.
struct CountingRecord : QVComponentHeader
{
    static inline int sInitFailures = 0;
    static inline std::vector<std::string> sLog;

    int mInits = 0;
    int mUpdates = 0;
    int mPosts = 0;
    int mSteps = 0;
    int mValue = 0;

    bool Init(QVEntity&)
    {
        ++mInits;
        sLog.push_back("init " + std::to_string(mEntityID.GetValue()));
        if (sInitFailures > 0)
        {
            --sInitFailures;
            return false;
        }
        return true;
    }
    void Update(QVEntity&, float)
    {
        ++mUpdates;
        sLog.push_back("update " + std::to_string(mEntityID.GetValue()));
    }
    void PostUpdate(QVEntity&, float) { ++mPosts; }
    void UpdatePhysics(QVEntity&, float) { ++mSteps; }
    void Encode(QVEntity&, QVTable& ioTable, const QVEncodeContext&) const { ioTable.SetInt("Value", mValue); }
    void Decode(QVEntity&, const QVTable& inTable) { mValue = inTable.GetInt("Value", -1); }
};

// A record kept only in save games, with no initialisation.
struct SavedOnlyInGamesRecord : QVComponentHeader
{
    static constexpr bool QV_SAVED_ONLY_IN_SAVE_GAMES = true;
    int mValue = 7;
    void Encode(QVEntity&, QVTable& ioTable, const QVEncodeContext&) const { ioTable.SetInt("Value", mValue); }
};

// A record that spawned an entity of its own.
struct SpawningRecord : QVComponentHeader
{
    QVID mLinked = QVID::None();
    QVID GetLinkedEntity() const { return mLinked; }
    void ClearLinkedEntity() { mLinked = QVID::None(); }
};

// A record of an interior, counting its initialisations and interior updates.
struct InteriorRecord : QVComponentHeader
{
    int mInits = 0;
    int mUpdates = 0;
    bool Init(QVEntity&)
    {
        ++mInits;
        return true;
    }
    void UpdateInterior(QVEntity&, float) { ++mUpdates; }
};

class ComponentSetTestInterior : public QVWorldspaceEntity
{
public:
    bool IsInteriorEntity() const override { return true; }
    bool IsReady() const override { return ready; }
    bool ready = false;
};

class QVComponentSetTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        CountingRecord::sInitFailures = 0;
        CountingRecord::sLog.clear();
        mStore = mScene.store.Get();
        mStore->RegisterComponent(QVEnum("Walker"), mCounting, 4);
        mStore->RegisterComponent(QVEnum("Torso"), mTorso, 6);
        mStore->RegisterComponentCodec(QVEnum("Walker"), mCounting);
        mStore->RegisterComponentCodec(QVEnum("Fire"), mSavedOnly);
        mStore->RegisterComponent(QVEnum("Fire"), mSavedOnly, 4);
    }

    QVEntity* MakeInScene(const char* inBody = "")
    {
        QVEntity* entity = Make(inBody);
        entity->SetScene(&mScene);
        return entity;
    }

    QVSceneComponents* mStore = nullptr;
    QVComponentSet<CountingRecord> mCounting;
    QVComponentSet<CountingRecord> mTorso;
    QVComponentSet<SavedOnlyInGamesRecord> mSavedOnly;
};

// A component exists exactly while the stage is at or above its threshold; every rise starts a
// fresh record and initialises it again. Unregistered names make nothing and report nothing.
TEST_F(QVComponentSetTest, StageChangesCreateAndDestroyAtTheThreshold)
{
    QVEntity* entity = MakeInScene();
    const QVID id = entity->GetID();
    struct Step
    {
        const char* name;
        int32_t from, to;
        int32_t walkers, torsos, inits;
    };
    const Step steps[] = {
        {"Walker", 0, 2, 0, 0, 0}, // added at stage 2: below threshold 4
        {"Walker", 2, 4, 1, 0, 1}, // rose to 4: created and initialised
        {"Walker", 4, 5, 1, 0, 1}, // still above: untouched
        {"Walker", 5, 3, 0, 0, 1}, // fell below: removed
        {"Walker", 3, 4, 1, 0, 2}, // rose again: a fresh record, initialised again
        {"Torso", 0, 6, 1, 1, 3},  // threshold 6 added at stage 6: at once
        {"Misspelt", 0, 8, 1, 1, 3},
        {"XenoSpawnGroups", 0, 8, 1, 1, 3},
        {"Walker", 4, 0, 0, 1, 3}, // leaving the scene
    };
    for (const Step& step : steps)
    {
        mStore->ChangeComponentStage(QVEnum(step.name), *entity, step.from, step.to);
        EXPECT_EQ(mCounting.GetCount(), step.walkers) << step.name << " " << step.from << "->" << step.to;
        EXPECT_EQ(mTorso.GetCount(), step.torsos) << step.name << " " << step.from << "->" << step.to;
        EXPECT_EQ(static_cast<int>(CountingRecord::sLog.size()), step.inits) << step.name << " " << step.from;
    }
    mStore->ChangeComponentStage(QVEnum("Walker"), *entity, 0, 4);
    ASSERT_NE(mCounting.Get(id), nullptr);
    EXPECT_EQ(mCounting.Get(id)->mInits, 1) << "every record starts from its defaults";
    EXPECT_EQ(mStore->GetStage(QVEnum("Misspelt")), 0);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// The real store's thresholds: an entity added at stage 1 gets the stage-1 components only, and
// the others follow its stage; the list stays as the script gave it.
TEST_F(QVComponentSetTest, TheStoresThresholdsFollowTheEntitysStage)
{
    const QVSmartReference<QVSceneComponents> store(new QVSceneComponents());
    store->RegisterComponents();
    struct Row
    {
        const char* name;
        int32_t stage;
    };
    const Row rows[] = {{"Inventory", 1},     {"PlayerEquipment", 1}, {"Building", 1},      {"FlattenTerrain", 1},
                        {"ItemHolding", 1},   {"WalkController", 4},  {"PlayerEnergy", 4},  {"InteriorFire", 4},
                        {"HUD", 4},           {"GravBike", 4},        {"TorsoAnimation", 6}, {"HeadAnimation", 6},
                        {"XenoSpawnGroups", 0}};
    for (const Row& row : rows)
        EXPECT_EQ(store->GetStage(QVEnum(row.name)), row.stage) << row.name;
    EXPECT_FALSE(store->IsRegistered(QVEnum("XenoSpawnGroups")));
    EXPECT_TRUE(store->HasCodec(QVEnum("XenoSpawnGroups")));

    QVEntity* entity = MakeInScene();
    store->ChangeComponentStage(QVEnum("Inventory"), *entity, 0, 1);
    store->ChangeComponentStage(QVEnum("WalkController"), *entity, 0, 1);
    EXPECT_EQ(store->mInventory.GetCount(), 1);
    EXPECT_EQ(store->mWalkController.GetCount(), 0);
    store->ChangeComponentStage(QVEnum("WalkController"), *entity, 1, 4);
    EXPECT_EQ(store->mWalkController.GetCount(), 1);
}

// Listing a name twice keeps one record (an entity never holds two of a type); removing the
// middle of three keeps the order of the others and the capacity.
TEST_F(QVComponentSetTest, CreateReusesAndRemovalKeepsOrderAndCapacity)
{
    QVEntity* a = MakeInScene();
    QVEntity* b = MakeInScene();
    QVEntity* c = MakeInScene();
    // A name present from stage 1, listed twice: one record, and leaving the scene removes it.
    QVComponentSet<CountingRecord> early;
    mStore->RegisterComponent(QVEnum("Early"), early, 1);
    a->AddComponent(QVEnum("Early"));
    a->AddComponent(QVEnum("Early"));
    EXPECT_EQ(early.GetCount(), 1);
    EXPECT_EQ(early.GetRecords()[0].mInits, 1);
    a->SetScene(nullptr);
    EXPECT_EQ(early.GetCount(), 0);
    a->SetScene(&mScene);

    for (QVEntity* entity : {a, b, c})
        mCounting.Create(*entity);
    mCounting.Create(*a);
    EXPECT_EQ(mCounting.GetCount(), 3);
    EXPECT_EQ(mCounting.Get(a->GetID())->mInits, 1) << "the existing record is kept, not initialised again";
    const int32_t capacity = mCounting.GetCapacity();
    EXPECT_EQ(capacity, 4);

    mCounting.Destroy(*b);
    ASSERT_EQ(mCounting.GetCount(), 2);
    EXPECT_EQ(mCounting.GetRecords()[0].mEntityID, a->GetID());
    EXPECT_EQ(mCounting.GetRecords()[1].mEntityID, c->GetID());
    EXPECT_EQ(mCounting.GetCapacity(), capacity);
    EXPECT_EQ(mCounting.Find(b->GetID()), -1);
    mCounting.Destroy(*b); // nothing left to remove
    EXPECT_EQ(mCounting.GetCount(), 2);

}

// An initialisation that fails is retried by every Update walk; the type's update runs in the
// walk that succeeds, right after it. The post and physics forms never initialise.
TEST_F(QVComponentSetTest, FailedInitialisationIsRetriedByUpdateOnly)
{
    QVEntity* entity = MakeInScene();
    CountingRecord::sInitFailures = 2;
    mCounting.Create(*entity);
    CountingRecord& record = mCounting.GetRecords()[0];
    EXPECT_FALSE(record.mInitialised);

    mCounting.PostUpdate(0.1f);
    mCounting.UpdatePhysics(0.1f);
    EXPECT_EQ(record.mInits, 1);
    EXPECT_EQ(record.mPosts + record.mSteps, 0);

    mCounting.Update(0.1f); // fails again
    EXPECT_EQ(record.mUpdates, 0);
    mCounting.Update(0.1f);
    const std::string id = std::to_string(entity->GetID().GetValue());
    EXPECT_EQ(CountingRecord::sLog,
              (std::vector<std::string>{"init " + id, "init " + id, "init " + id, "update " + id}));
    mCounting.PostUpdate(0.1f);
    mCounting.UpdatePhysics(0.1f);
    EXPECT_EQ(record.mPosts, 1);
    EXPECT_EQ(record.mSteps, 1);
}

// A record whose owner is gone is reported once with its identifier (each form its own text)
// and kept; the other records are still updated.
TEST_F(QVComponentSetTest, MissingOwnerIsReportedOnceAndTheOthersRun)
{
    QVEntity* kept = MakeInScene();
    QVEntity* gone = MakeInScene();
    mCounting.Create(*gone);
    mCounting.Create(*kept);
    const QVID goneID = gone->GetID();
    mHost.registered.erase(goneID.GetValue());

    mCounting.Update(0.1f);
    mCounting.Update(0.1f);
    mCounting.PostUpdate(0.1f);
    EXPECT_EQ(mReports.GetTexts(),
              (std::vector<std::string>{"Updating component with bad Entity ID: " + std::to_string(goneID.GetValue())}));
    EXPECT_EQ(mCounting.Get(kept->GetID())->mUpdates, 2);
    EXPECT_EQ(mCounting.GetCount(), 2);

    QVComponentSet<CountingRecord> stepped;
    stepped.Create(*gone);
    stepped.UpdatePhysics(0.1f);
    EXPECT_TRUE(mReports.Contains(
        ("Updating component physics with bad Entity ID: " + std::to_string(goneID.GetValue())).c_str()));
}

// The interior form: an owner that is no interior is reported; an interior that is not ready
// gets its record initialised but not updated.
TEST_F(QVComponentSetTest, InteriorFormNeedsAReadyInterior)
{
    QVEntity* plain = MakeInScene();
    auto* interior = Make<ComponentSetTestInterior>("");
    QVComponentSet<InteriorRecord> set;
    set.Create(*plain);
    set.Create(*interior);
    set.UpdateInterior(0.1f);
    EXPECT_TRUE(mReports.Contains(
        ("Updating component with bad Entity ID: " + std::to_string(plain->GetID().GetValue())).c_str()));
    EXPECT_EQ(set.Get(plain->GetID())->mUpdates, 0);
    EXPECT_TRUE(set.Get(interior->GetID())->mInitialised);
    EXPECT_EQ(set.Get(interior->GetID())->mUpdates, 0);
    interior->ready = true;
    set.UpdateInterior(0.1f);
    EXPECT_EQ(set.Get(interior->GetID())->mUpdates, 1);
    EXPECT_EQ(set.Get(plain->GetID())->mUpdates, 0);
}

// Removing a record that spawned an entity marks that entity for destruction.
TEST_F(QVComponentSetTest, DestroyTakesTheSpawnedEntityAlong)
{
    QVEntity* owner = MakeInScene();
    QVEntity* hook = MakeInScene();
    QVComponentSet<SpawningRecord> set;
    set.Create(*owner).mLinked = hook->GetID();
    set.Destroy(*owner);
    EXPECT_TRUE(hook->IsMarkedForDestruction());
    EXPECT_EQ(set.GetCount(), 0);
}

// The entity's "Components" table: a sub-table for every listed name with a codec (empty
// without a record), the save-game-only type empty in storage and full in a save; decoding
// creates a missing record whatever the stage and reads its keys.
TEST_F(QVComponentSetTest, ComponentsAreEncodedUnderTheirNamesAndDecodedBack)
{
    QVEntity* entity = MakeInScene();
    entity->AddComponent(QVEnum("Walker"));
    entity->AddComponent(QVEnum("Fire"));
    entity->AddComponent(QVEnum("Misspelt"));
    mStore->ChangeComponentStage(QVEnum("Fire"), *entity, 1, 4);

    struct Case
    {
        bool saveGame;
        bool withWalker;
        int walkerValue; // -2: no key
        int fireValue;
    };
    const Case cases[] = {{false, false, -2, -2}, {true, false, -2, 7}, {true, true, 42, 7}};
    for (const Case& c : cases)
    {
        if (c.withWalker)
            mCounting.Create(*entity).mValue = 42;
        QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        QVEncodeContext context;
        context.mSaveGame = c.saveGame;
        entity->Encode(*table, context);
        const QVSmartReference<QVTable> components = table->GetTable("Components");
        ASSERT_TRUE(components);
        const QVSmartReference<QVTable> walker = components->GetTable("Walker");
        const QVSmartReference<QVTable> fire = components->GetTable("Fire");
        ASSERT_TRUE(walker && fire) << "every listed name with a codec has its sub-table";
        EXPECT_FALSE(components->GetTable("Misspelt"));
        EXPECT_EQ(walker->GetInt("Value", -2), c.walkerValue) << c.saveGame << c.withWalker;
        EXPECT_EQ(fire->GetInt("Value", -2), c.fireValue) << c.saveGame << c.withWalker;
    }

    // Decoded into a second entity at stage 1 (below "Walker"'s threshold): created, initialised,
    // read back. A name without a sub-table is left as its creation made it.
    QVEntity* copy = MakeInScene();
    QVSmartReference<QVSLTable> components(QVSLTable::TakeFromPool());
    components->SetTable("Walker", nullptr)->SetInt("Value", 42);
    mStore->DecodeComponent(QVEnum("Walker"), *copy, *components);
    mStore->DecodeComponent(QVEnum("Fire"), *copy, *components);
    mStore->DecodeComponent(QVEnum("Misspelt"), *copy, *components);
    const CountingRecord* decoded = mCounting.Get(copy->GetID());
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(decoded->mInitialised);
    EXPECT_EQ(decoded->mValue, 42);
    EXPECT_EQ(mSavedOnly.Find(copy->GetID()), -1);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A handle resolves afresh on every call: null once the record, the entity or its scene is gone,
// and right again after the set moved its records.
TEST_F(QVComponentSetTest, HandlesResolvePerCall)
{
    QVEntity* first = MakeInScene();
    QVEntity* second = MakeInScene();
    const QVSmartReference<QVSceneComponents> store(mScene.store);
    store->mInventory.Create(*first);
    const QVComponentHandle<QVInventoryComponent> handle{second->GetID(), &mHost};
    EXPECT_EQ(handle.Resolve(), nullptr) << "no record yet";
    store->mInventory.Create(*second);
    EXPECT_EQ(handle.Resolve(), store->mInventory.Get(second->GetID()));
    store->mInventory.Destroy(*first); // the record moves down
    EXPECT_EQ(handle.Resolve(), &store->mInventory.GetRecords()[0]);
    store->mInventory.Destroy(*second);
    EXPECT_EQ(handle.Resolve(), nullptr) << "record removed";

    store->mInventory.Create(*second);
    second->SetScene(nullptr);
    EXPECT_EQ(handle.Resolve(), nullptr) << "entity left its scene";
    second->SetScene(&mScene);
    store->mInventory.Create(*second);
    mHost.registered.erase(second->GetID().GetValue());
    EXPECT_EQ(handle.Resolve(), nullptr) << "entity gone";
    EXPECT_EQ(QVComponentHandle<QVInventoryComponent>{}.Resolve(), nullptr);
}
} // namespace
