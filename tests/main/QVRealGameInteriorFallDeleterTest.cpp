// The furniture the xeno building's rules place in its rooms carries the interior fall deleter,
// with a persistence profile the deleter watches (above mere existence). Standing in the rooms, no
// piece is touched; a piece that has left every room (put under the floor, as one that fell
// through it) is removed once it has been outside for a second, and the log says so.

#include "main/QVFixedClockGameTest.h"
#include "main/QVRealGameInteriors.h"

#include "content/manager/QVContentManager.h"
#include "content/registries/QVLODNames.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int kInteriorFallDeleterPassLimit = 3000;
// Passes of 1/60 s: the furniture stands in the rooms for 2.5 s, longer than the deleter's
// second; the dropped piece is still there 50 passes after its drop and gone within 120.
constexpr int kStandingPasses = 150;
constexpr int kStillThereAfter = 50;
constexpr int kGoneWithin = 120;
constexpr int kQuietPasses = 30;

using QVInteriorFallDeleterGameTest = QVFixedClockGameTest;
} // namespace

TEST_F(QVInteriorFallDeleterGameTest, FurnitureThatLeavesEveryRoomIsRemovedAndTheRestStays)
{
    enum class Phase
    {
        Waiting,
        Standing,
        Dropped,
        Done
    };
    Phase phase = Phase::Waiting;
    int phaseAt = 0;
    int quietPasses = 0;
    std::vector<QVID> watched;
    size_t unwatchedLevels = 0;
    size_t lostWhileStanding = 0;
    QVID dropped = QVID::None();
    std::string droppedName;
    bool thereAfterDrop = false;
    int goneAfter = -1;
    size_t othersLeft = 0;
    EveryPass(5, kInteriorFallDeleterPassLimit, [&](int inPass) {
        QVScene* scene = Gameplay().GetCurrentScene();
        QVInteriorEntity* interior = FindReadyInterior();
        if (phase == Phase::Done || !scene || !interior)
            return;
        QVSceneComponents& store = scene->GetComponents();
        const int passes = inPass - phaseAt;
        switch (phase)
        {
        case Phase::Waiting:
        {
            // Every object of the map made: nothing left to create for half a second.
            if (interior->GetCreationList().IsEmpty() || !interior->GetChildrenToCreate().IsEmpty())
                quietPasses = 0;
            else
                ++quietPasses;
            if (quietPasses < kQuietPasses)
                return;
            const int32_t exist = QVGetLODByName(QV_LOD_EXIST);
            for (int32_t i = 0; i < interior->GetChildCount(); ++i)
            {
                QVEntity* child = interior->GetChild(i)->AsEntity();
                if (!child || store.mInteriorFallDeleter.Find(child->GetID()) < 0)
                    continue;
                watched.push_back(child->GetID());
                const int32_t level =
                    QVContentManager::Get().GetPersistenceProfile(child->GetPersistenceProfile()).mInstantiateLevel;
                unwatchedLevels += level > exist ? 0 : 1;
            }
            phase = Phase::Standing;
            phaseAt = inPass;
            return;
        }
        case Phase::Standing:
            if (passes < kStandingPasses)
                return;
            for (const QVID id : watched)
            {
                const QVEntity* piece = Gameplay().FindEntity(id);
                lostWhileStanding += !piece || piece->IsMarkedForDestruction() ? 1 : 0;
            }
            if (watched.empty() || lostWhileStanding > 0)
            {
                phase = Phase::Done;
                EndAfterPass(inPass + 1);
                return;
            }
            {
                // Three metres under its floor: outside every room of the interior.
                QVEntity* piece = Gameplay().FindEntity(watched.front());
                dropped = piece->GetID();
                droppedName = piece->GetName().GetStd();
                QVTransform placed = piece->GetLocalTransform();
                placed.mTranslation.z -= 3.0;
                piece->SetLocalTransform(placed);
                piece->UpdateTransformsAndBounds();
            }
            phase = Phase::Dropped;
            phaseAt = inPass;
            return;
        case Phase::Dropped:
        {
            const QVEntity* piece = Gameplay().FindEntity(dropped);
            if (passes == kStillThereAfter)
                thereAfterDrop = piece && !piece->IsMarkedForDestruction();
            if (piece && passes < kGoneWithin)
                return;
            goneAfter = piece ? -1 : passes;
            for (size_t i = 1; i < watched.size(); ++i)
                othersLeft += Gameplay().FindEntity(watched[i]) ? 1 : 0;
            phase = Phase::Done;
            EndAfterPass(inPass + 1);
            return;
        }
        case Phase::Done: return;
        }
    });
    RunGame(kInteriorFallDeleterPassLimit, 4);

    ASSERT_FALSE(watched.empty()) << "no furniture of the building carries the fall deleter\n" << mLog;
    EXPECT_EQ(unwatchedLevels, 0u) << "a watched piece whose profile the deleter ignores";
    ASSERT_EQ(lostWhileStanding, 0u) << "furniture standing in the rooms was removed\n" << mLog;
    ASSERT_EQ(phase, Phase::Done);
    EXPECT_TRUE(thereAfterDrop) << "removed before a second outside the rooms";
    EXPECT_GT(goneAfter, kStillThereAfter) << "the piece under the floor was never removed";
    EXPECT_EQ(othersLeft, watched.size() - 1) << "the pieces standing in the rooms stay";
    EXPECT_GE(Count("Entity fallen out of interior. Destroying: " + droppedName), 1u) << mLog;
    EXPECT_EQ(Count("Entity fallen out of interior. Destroying: "),
              Count("Entity fallen out of interior. Destroying: " + droppedName))
        << "only the dropped piece fell";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
