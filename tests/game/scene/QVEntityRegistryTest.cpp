/*
 * Checks two kinds of bookkeeping in the gameplay context: live entities by identifier, and child
 * identifiers by parent identifier and seed. The first follows an entity's lifetime, while the
 * second holds bare identifiers that survive the child's destruction, so a remade child can be
 * given its old one. The seed entries go when they are removed singly or when a requested storage
 * clear is carried out by the next frame update.
 */
#include "QVSceneTestSupport.h"

#include "entities/creation/QVCreationInfo.h"
#include "entities/entity/QVEntityHost.h"

#include <gtest/gtest.h>

// Every initialised entity is registered under its identifier until it is destroyed.
TEST(QVEntityRegistry, LiveEntitiesAreFoundByIdentifier)
{
    QVSceneFixture fixture;
    // Kept outside the inner block so that the lookup can be repeated once the block's end has
    // released the entity.
    QVID id;
    {
        const auto entity = fixture.MakeEntity("Registered");
        id = entity->GetID();
        ASSERT_TRUE(id.IsValid());
        EXPECT_EQ(fixture.mGameplay.FindEntity(id), entity.Get());
        EXPECT_EQ(&entity->GetHost(), &fixture.mGameplay.GetEntityHost());
        EXPECT_EQ(entity->GetHost().FindEntity(id), entity.Get());
    }
    EXPECT_EQ(fixture.mGameplay.FindEntity(id), nullptr) << "the destructor unregistered it";
    EXPECT_EQ(fixture.mGameplay.FindEntity(QVID::None()), nullptr);
}

// The seed maps: a lookup makes no entry; removing a parent's last seed removes the parent.
TEST(QVEntityRegistry, SeedMapsNeverKeepEmptyParents)
{
    QVSceneFixture fixture;
    QVGameplayContext& gameplay = fixture.mGameplay;
    const QVID parent(QVID().GetValue());
    EXPECT_EQ(gameplay.FindSeedEntityID(parent, 7u), QVID::None());
    EXPECT_EQ(gameplay.GetSeedCount(), 0) << "a lookup creates nothing";

    gameplay.SetSeedEntityID(parent, 7u, QVID(1001u));
    gameplay.SetSeedEntityID(parent, 8u, QVID(1002u));
    // Seed 7 is written a second time, so the entries are 7 to 1003 and 8 to 1002: the count is 2,
    // not 3, and it counts seeds rather than parents.
    gameplay.SetSeedEntityID(parent, 7u, QVID(1003u));
    EXPECT_EQ(gameplay.GetSeedCount(), 2);
    EXPECT_EQ(gameplay.FindSeedEntityID(parent, 7u), QVID(1003u)) << "insert or overwrite";
    gameplay.RemoveSeedEntityID(parent, 7u);
    // Removing a seed the parent does not have must leave its remaining entry, seed 8, in place.
    gameplay.RemoveSeedEntityID(parent, 99u);
    EXPECT_EQ(gameplay.FindSeedEntityID(parent, 8u), QVID(1002u));
    gameplay.RemoveSeedEntityID(parent, 8u);
    EXPECT_EQ(gameplay.GetSeedCount(), 0);
    // A parent without any entry is accepted too; the call only has to return.
    gameplay.RemoveSeedEntityID(QVID(5u), 1u);

    gameplay.GetEntityHost().SetSeedEntityID(parent, 3u, QVID(2001u));
    EXPECT_EQ(gameplay.GetEntityHost().FindSeedEntityID(parent, 3u), QVID(2001u)) << "entities reach the maps through their host";
}

// A seeded child made again from the same parent and seed after it was removed gets its old
// identifier back and is registered under it again.
TEST(QVEntityRegistry, SeededChildrenKeepTheirIdentifierAcrossRecreation)
{
    QVSceneFixture fixture;
    QVGameplayContext& gameplay = fixture.mGameplay;
    fixture.Run("ParentClass = { Name = 'Parent' } ChildClass = { Name = 'Child' }");
    QVScene& scene = fixture.AddScene("Scene");
    QVEntity* parent = scene.AddEntity(gameplay.GetScript()->GetGlobal("ParentClass"));
    ASSERT_NE(parent, nullptr);
    // Both creations share this info, so they look up the same parent and seed.
    const QVSmartReference<QVCreationInfo> info(QVCreationInfo::TakeFromPool());
    info->mSeed = 12345u;
    info->mParentID = parent->GetID();

    auto makeChild = [&]() {
        // The first call finds no identifier, so the new child's own is recorded below; the second
        // finds that one and passes it to the scene for reuse.
        const QVID known = gameplay.FindSeedEntityID(parent->GetID(), info->mSeed);
        QVEntity* child = scene.CreateEntity(parent, info.Get(), known, gameplay.GetScript()->GetGlobal("ChildClass"));
        if (child && !known.IsValid())
            gameplay.SetSeedEntityID(parent->GetID(), info->mSeed, child->GetID());
        return child;
    };
    QVEntity* first = makeChild();
    ASSERT_NE(first, nullptr);
    const QVID id = first->GetID();
    EXPECT_EQ(first->GetSeed(), 12345u);
    EXPECT_EQ(gameplay.FindEntity(id), first);

    first->MarkForDestruction();
    // The marked child is destroyed here, so first must not be dereferenced afterwards; the checks
    // use the copied id.
    scene.RemoveMarkedEntities();
    EXPECT_EQ(gameplay.FindEntity(id), nullptr) << "the child was destroyed";
    EXPECT_EQ(gameplay.FindSeedEntityID(parent->GetID(), 12345u), id) << "the seed map outlives it";

    QVEntity* second = makeChild();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetID(), id);
    EXPECT_EQ(gameplay.FindEntity(id), second);
    EXPECT_TRUE(scene.Contains(*second));
}

// "ResetToMainMenu" empties the seed maps at the next update; live entities stay registered.
TEST(QVEntityRegistry, ClearingStorageKeepsLiveEntities)
{
    QVSceneFixture fixture;
    const auto entity = fixture.MakeEntity("Alive");
    // No entity made here has identifier 3001; an entry needs no live child.
    fixture.mGameplay.SetSeedEntityID(entity->GetID(), 1u, QVID(3001u));
    fixture.Run("System.ResetToMainMenu()");
    EXPECT_TRUE(fixture.mGameplay.IsClearStorageRequested());
    // The script call only sets the request, so the entry is still counted until UpdateFrame
    // empties the maps and resets the flag.
    EXPECT_EQ(fixture.mGameplay.GetSeedCount(), 1) << "not before the update";
    fixture.mGameplay.UpdateFrame(0.01f, 0.01f);
    EXPECT_EQ(fixture.mGameplay.GetSeedCount(), 0);
    EXPECT_FALSE(fixture.mGameplay.IsClearStorageRequested());
    EXPECT_EQ(fixture.mGameplay.FindEntity(entity->GetID()), entity.Get());
}
