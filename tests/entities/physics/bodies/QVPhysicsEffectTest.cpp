#include "entities/physics/QVPhysicsTestPlanet.h"

#include "common/QVFindingEntityHost.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/physics/bodies/QVPhysicsEffect.h"
#include "scriptapi/core/QVScriptAPI.h"

#include <map>
#include <string>
#include <vector>

namespace
{
// An explosion at the origin of a plain worldspace, owned by a bomb entity whose script admits
// every target ("Hit") except those named "Wall", which block lines. Targets log the damage
// they take.
class QVPhysicsEffectTest : public QVPhysicsBodyFixture
{
protected:
    void SetUp() override
    {
        QVPhysicsBodyFixture::SetUp();
        ScriptTable("log = ''", "log");
        QVRegisterCommonScriptAPI(mScript);
        mpSpace = &MakePlanet(TestPlanet::Kind::Plain);
        mpBomb = &Add<QVEntity>("__e = { Name = 'Bomb', GetCollisionResponse = function(self, other)"
                                " if other.Name == 'Wall' then return 'Block' end return 'Hit' end }",
                                QVPreciseVector(0.0, 0.0, 0.0), false);
    }

    void TearDown() override
    {
        mpEffect = nullptr;
        mEntities.clear();
        QVPhysicsBodyFixture::TearDown();
    }

    // An entity of the script at the position, with a fixed 1 m box body when asked.
    template <typename T>
    T& Add(const std::string& inScript, const QVPreciseVector& inPosition, bool inBody = true)
    {
        QVSmartReference<T> entity(new T());
        entity->SetHost(mHost);
        entity->SetScript(ScriptTable(inScript.c_str(), "__e"));
        entity->InitFromScript();
        entity->SetTranslate(inPosition.x, inPosition.y, inPosition.z);
        entity->SetParent(mpSpace);
        entity->UpdateWorldTransform();
        if (inBody)
            MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_FIXED);
        entity->UpdateTransformsAndBounds();
        mEntities.push_back(QVSmartReference<QVEntity>(entity.Get()));
        return *entity;
    }
    QVEntity& Target(const char* inName, double inY)
    {
        return Add<QVEntity>(std::string("__e = { Name = '") + inName +
                                 "', DamageHealth = function(self, d, p, one, who)"
                                 " log = log .. string.format('%s:%.4f:%s ', self.Name, d, who and who.Name or 'nil') end }",
                             QVPreciseVector(0.0, inY, 0.0));
    }

    // The effect under the bomb, set up with the record's defaults and then the given damage
    // and force, in the world.
    QVPhysicsEffect& Arm(float inDamage, float inForce, QVEntity* inResponsible = nullptr)
    {
        mpEffect = new QVPhysicsEffect();
        mpEffect->Setup(QVEnum("NoSuchEffect"), inResponsible);
        mpEffect->GetData().mDamage = inDamage;
        mpEffect->GetData().mForce = inForce;
        mpEffect->GetData().mCameraShake = 0.0f;
        mpEffect->SetParent(mpBomb);
        mpEffect->UpdateWorldTransform();
        return *mpEffect;
    }
    // The world's run of its effects, once.
    void Run() { mpSpace->mpWorld->UpdateEffects(QV_PHYSICS_STEP); }

    std::string Log() { return mScript.GetGlobal("log").AsString("").GetStd(); }
    const QVPhysicsEffect::Target* FindTarget(const QVEntity& inEntity) const
    {
        for (const QVPhysicsEffect::Target& target : mpEffect->GetTargets())
            if (target.mEntityID == inEntity.GetID())
                return &target;
        return nullptr;
    }

    QVFindingEntityHost mHost;
    TestPlanet* mpSpace = nullptr;
    QVEntity* mpBomb = nullptr;
    QVSmartReference<QVPhysicsEffect> mpEffect;
    std::vector<QVSmartReference<QVEntity>> mEntities;
};
} // namespace

// The fall-off f(2 - f): 1 at the centre, 0.75 at half the radius, 0 at the radius and beyond.
TEST(QVPhysicsEffectFallOff, FallsOffWithTheDistance)
{
    const struct
    {
        float distance;
        float expected;
    } cases[] = {{-1.0f, 1.0f}, {0.0f, 1.0f}, {2.5f, 0.75f}, {5.0f, 0.0f}, {7.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(QVPhysicsEffect::FallOff(c.distance, 5.0f), c.expected) << c.distance;
}

// The effect's record sets its reach; it enters the world's effect list and acts on its first
// step only: targets in reach are damaged by the fall-off of their distance (to their bounding
// sphere), those out of reach are not; later steps only clear the targets.
TEST_F(QVPhysicsEffectTest, DamagesWhatItReachesOnItsFirstStepOnly)
{
    QVEntity& near = Target("Near", 2.0);
    Target("Far", 12.0);
    QVPhysicsEffect& effect = Arm(10.0f, 0.0f);
    EXPECT_EQ(mpSpace->mpWorld->GetEffects().GetCount(), 1);
    ASSERT_NE(effect.GetKitAabbPhantom(), nullptr);
    Run();
    const QVPhysicsEffect::Target* target = FindTarget(near);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->mTested && target->mReachable);
    EXPECT_NEAR(target->mDistance, 2.0f - near.GetBoundsRadius(), 1e-3f);
    EXPECT_NEAR(target->mDirection.y, 1.0f, 1e-5f);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "Near:%.4f:nil ", QVPhysicsEffect::FallOff(target->mDistance, 5.0f) * 10.0f);
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(effect.GetTargets().GetCount(), 1) << "Far lies out of reach";

    Run();
    EXPECT_TRUE(effect.GetTargets().IsEmpty());
    EXPECT_EQ(Log(), expected) << "nothing more after the first step";
}

// Damage 0 still calls DamageHealth (with 0); the responsible entity is damaged only while the
// record says so.
TEST_F(QVPhysicsEffectTest, ZeroDamageAndTheResponsibleEntity)
{
    QVEntity& thrower = Target("Thrower", 1.5);
    Target("Other", -1.5);
    Arm(0.0f, 0.0f, &thrower);
    Run();
    EXPECT_NE(Log().find("Thrower:0.0000:Thrower "), std::string::npos) << Log();
    EXPECT_NE(Log().find("Other:0.0000:Thrower "), std::string::npos) << Log();

    ASSERT_TRUE(mScript.RunString("log = ''"));
    mpEffect->RemoveFromParent();
    QVPhysicsEffect& sparing = Arm(8.0f, 0.0f, &thrower);
    sparing.GetData().mDamageResponsibleActor = false;
    Run();
    EXPECT_EQ(Log().find("Thrower:"), std::string::npos) << Log();
    EXPECT_NE(Log().find("Other:"), std::string::npos) << Log();
}

// A line blocked by something its owner answers "Block" for keeps the target out of reach.
TEST_F(QVPhysicsEffectTest, ABlockingLineShelters)
{
    QVEntity& sheltered = Target("Sheltered", 4.0);
    Add<QVEntity>("__e = { Name = 'Wall' }", QVPreciseVector(0.0, 2.0, 0.0));
    QVEntity& open = Target("Open", -4.0);
    Arm(10.0f, 0.0f);
    Run();
    ASSERT_NE(FindTarget(sheltered), nullptr);
    EXPECT_TRUE(FindTarget(sheltered)->mTested);
    EXPECT_FALSE(FindTarget(sheltered)->mReachable);
    ASSERT_NE(FindTarget(open), nullptr);
    EXPECT_TRUE(FindTarget(open)->mReachable);
    EXPECT_EQ(Log().find("Sheltered"), std::string::npos) << Log();
}

// Actors in reach are pushed away from the centre through their local acceleration, by the
// force's fall-off; the responsible actor is not pushed, and a force of 0 pushes nobody.
TEST_F(QVPhysicsEffectTest, ActorsArePushedAwayButNotTheResponsibleOne)
{
    QVActor& pushed = Add<QVActor>("__e = { Name = 'Pushed' }", QVPreciseVector(0.0, 2.0, 0.0));
    QVActor& thrower = Add<QVActor>("__e = { Name = 'Thrower' }", QVPreciseVector(0.0, -2.0, 0.0));
    Arm(0.0f, 20.0f, &thrower);
    Run();
    const QVPhysicsEffect::Target* target = FindTarget(pushed);
    ASSERT_NE(target, nullptr);
    const float expected = QVPhysicsEffect::FallOff(target->mDistance, 5.0f) * 20.0f;
    EXPECT_NEAR(pushed.GetLocalAcceleration().y, expected, 1e-4f);
    EXPECT_GT(pushed.GetLocalAcceleration().y, 0.0f);
    EXPECT_EQ(thrower.GetLocalAcceleration(), QVVector(0.0f, 0.0f, 0.0f));

    mpEffect->RemoveFromParent();
    const QVVector before = pushed.GetLocalAcceleration();
    Arm(0.0f, 0.0f);
    Run();
    EXPECT_EQ(pushed.GetLocalAcceleration(), before);
}
