#include "entities/QVEntityTestFixture.h"

#include "entities/components/QVSceneComponents.h"
#include "entities/components/aim/QVAutoAimComponent.h"
#include "entities/entity/actors/QVActor.h"

#include <cmath>

namespace
{
constexpr float QV_FRAME = 1.0f / 60.0f;

// A player actor with a camera at the world's origin looking along +y, and aim targets in the
// scene's store placed at a facing (the cosine of the angle off +y) and a distance.
class QVAutoAimTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        mpWorld = MakeWorld();
        mpWorld->SetScene(&mScene);
        mpPlayer = Make<QVActor>("Name = 'Player', AutoAimDistanceLimit = 100,"
                                 " CreateCamera = function(self) return { Name = 'Eye' } end");
        mpPlayer->SetParent(mpWorld);
        mpPlayer->AttachCamera();
        mpPlayer->UpdateWorldTransform();
        mRecord.Init(*mpPlayer);
        mHost.gamepad = true;
    }

    QVEntity* Target(const char* inName, float inFacing, float inDistance)
    {
        QVEntity* target = Make((std::string("Name = '") + inName + "'").c_str());
        target->SetParent(mpWorld);
        const float side = std::sqrt(1.0f - inFacing * inFacing);
        target->GetLocalTransform().mTranslation = QVPreciseVector(side * inDistance, inFacing * inDistance, 0.0);
        target->UpdateWorldTransform();
        target->UpdateBounds();
        mScene.store->mAimTarget.Create(*target);
        return target;
    }

    QVWorldspaceEntity* mpWorld = nullptr;
    QVActor* mpPlayer = nullptr;
    QVAutoAimComponent mRecord;
};
} // namespace

// The settings come from the script; the candidate with the greatest facing above the smaller
// facing minimum and within the distance limit wins, farther or not; one outside the cone or
// beyond the limit never does.
TEST_F(QVAutoAimTest, TheCandidateNearestTheForwardDirectionIsChosen)
{
    EXPECT_FLOAT_EQ(mRecord.mDistanceLimit, 100.0f);
    EXPECT_FLOAT_EQ(mRecord.mFacingMin, 0.95f);
    Target("Wide", 0.90f, 10.0f);
    Target("Far", 0.999f, 150.0f);
    Target("Near", 0.97f, 10.0f);
    QVEntity* best = Target("Best", 0.99f, 60.0f);
    mRecord.Update(*mpPlayer, QV_FRAME);
    EXPECT_EQ(mRecord.mTargetID, best->GetID());
    const QVAutoAimComponent::Sight sight = QVAutoAimComponent::Look(*mpPlayer, *best);
    EXPECT_NEAR(sight.mFacing, 0.99f, 1e-4f);
    EXPECT_NEAR(sight.mDistance, 60.0f, 1e-3f);
}

// A chosen target is kept while it stays in the cone and the gamepad is in use, even when a
// better candidate turns up; the mouse (no gamepad) drops it and chooses nothing; a frame of no
// time changes nothing.
TEST_F(QVAutoAimTest, AChosenTargetIsKeptUntilItLeavesOrTheGamepadDoes)
{
    QVEntity* first = Target("First", 0.96f, 20.0f);
    mRecord.Update(*mpPlayer, QV_FRAME);
    ASSERT_EQ(mRecord.mTargetID, first->GetID());
    Target("Better", 0.995f, 20.0f);
    mRecord.Update(*mpPlayer, QV_FRAME);
    EXPECT_EQ(mRecord.mTargetID, first->GetID()) << "not compared with other candidates";

    mHost.gamepad = false;
    mRecord.Update(*mpPlayer, 0.0f);
    EXPECT_EQ(mRecord.mTargetID, first->GetID()) << "a frame of no time";
    mRecord.Update(*mpPlayer, QV_FRAME);
    EXPECT_FALSE(mRecord.mTargetID.IsValid()) << "dropped with the mouse in use";

    // Out of the cone it is dropped for the best other candidate.
    mHost.gamepad = true;
    mRecord.Update(*mpPlayer, QV_FRAME);
    const QVID chosen = mRecord.mTargetID;
    ASSERT_TRUE(chosen.IsValid());
    QVEntity* target = mHost.FindEntity(chosen);
    target->GetLocalTransform().mTranslation = QVPreciseVector(20.0, 0.0, 0.0);
    target->UpdateWorldTransform();
    target->UpdateBounds();
    mRecord.Update(*mpPlayer, QV_FRAME);
    EXPECT_EQ(mRecord.mTargetID, first->GetID());
}
