#include "entities/physics/QVPhysicsTestPlanet.h"

#include "common/QVFindingEntityHost.h"
#include "entities/QVContactPoint.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVProjectile.h"
#include "entities/physics/bodies/QVPhysicsProjectile.h"
#include "platform/physics/QVKitShapePhantom.h"
#include "scriptapi/core/QVScriptAPI.h"

#include <luabind/luabind.hpp>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
// A projectile whose physics is on without the lifecycle stages of a scene.
class TestProjectile : public QVProjectile
{
public:
    bool IsPhysicsDisabled() const override { return false; }
};

// Projectiles flying through an interior world (no gravity, no re-centring) among fixed boxes.
// The projectile's script answers every contact with its field Response and logs the name of
// what it hit.
class QVPhysicsProjectileTest : public QVPhysicsBodyFixture
{
protected:
    void SetUp() override
    {
        QVPhysicsBodyFixture::SetUp();
        ScriptTable("log = ''", "log");
        QVRegisterCommonScriptAPI(mScript);
        luabind::module(mScript.GetState())[(luabind::class_<QVObject>("QVObject"),
                                             luabind::class_<QVContactPoint>("QVSystemContactPoint")
                                                 .def_readonly("Distance", &QVContactPoint::mDistance))];
        mpInterior = &MakePlanet(TestPlanet::Kind::Interior);
    }

    void TearDown() override
    {
        mShots.clear();
        mBoxes.clear();
        QVPhysicsBodyFixture::TearDown();
    }

    // A fixed box of the half-size at the position, under its own named entity.
    QVEntity& AddBox(const char* inName, double inY, float inHalf = 0.5f)
    {
        QVSmartReference<QVEntity> entity(new QVEntity());
        entity->SetHost(mHost);
        entity->SetScript(ScriptTable((std::string("__box = { Name = '") + inName + "' }").c_str(), "__box"));
        entity->InitFromScript();
        entity->SetTranslate(0.0, inY, 0.0);
        entity->SetParent(mpInterior);
        entity->UpdateWorldTransform();
        MakeBoxBody(*entity, inHalf, QV_MOTION_INDEX_FIXED);
        mBoxes.push_back(entity);
        return *entity;
    }

    // A projectile of the speed at the origin turned by the yaw, in the world; inFields adds to
    // its class table.
    TestProjectile& Fire(float inSpeed, float inYaw = 0.0f, const std::string& inFields = "")
    {
        const std::string table = "__shot = { Name = 'Shot', Response = 'Hit', Physics = { Radius = 0.1 }, Speed = " +
                                  std::to_string(inSpeed) + ", " + inFields +
                                  (inFields.empty() ? "" : ", ") +
                                  "GetInitialVelocity = function(self) return QVVector(0, self.Speed, 0) end,"
                                  " OnProjectileCollision = function(self, hit, own, flag, hitLocal)"
                                  " log = log .. hit.Name .. ' ' return self.Response end }";
        QVSmartReference<TestProjectile> shot(new TestProjectile());
        shot->SetHost(mHost);
        shot->SetScript(ScriptTable(table.c_str(), "__shot"));
        shot->InitFromScript();
        shot->GetLocalTransform().SetYawPitchRoll(inYaw, 0.0f, 0.0f);
        shot->SetParent(mpInterior);
        shot->UpdateWorldTransform();
        shot->CreatePhysics();
        mShots.push_back(shot);
        return *shot;
    }

    void SetResponse(const char* inResponse)
    {
        ASSERT_TRUE(mScript.RunString((std::string("__shot.Response = '") + inResponse + "'").c_str()));
    }
    std::string Log() { return mScript.GetGlobal("log").AsString("").GetStd(); }
    void ClearLog() { ASSERT_TRUE(mScript.RunString("log = ''")); }

    QVFindingEntityHost mHost;
    TestPlanet* mpInterior = nullptr;
    std::vector<QVSmartReference<QVEntity>> mBoxes;
    std::vector<QVSmartReference<TestProjectile>> mShots;
};
} // namespace

// With speed 10, no spin and no gravity the projectile moves 10/60 along its forward axis per
// step, its distance grows by as much, and the entity follows the pose at the frame update.
TEST_F(QVPhysicsProjectileTest, FliesAlongItsForwardAxis)
{
    for (float yaw : {0.0f, 1.0f, -2.5f})
    {
        SCOPED_TRACE(yaw);
        TestProjectile& shot = Fire(10.0f, yaw);
        QVPhysicsProjectile* body = shot.GetPhysicsProjectile();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->GetKitPhantom(), nullptr) << "the phantom is in the world";
        EXPECT_EQ(mpInterior->mpWorld->GetProjectiles().GetCount(), static_cast<int32_t>(mShots.size()));
        EXPECT_FLOAT_EQ(body->GetRadius(), 0.1f);
        const QVVector forward = shot.GetOrientation().GetForward();
        for (int32_t i = 0; i < 3; ++i)
            shot.FixedUpdate();
        const QVPreciseVector expected = QVPreciseVector(forward.Times(0.5f));
        EXPECT_NEAR((body->GetPose().mTranslation - expected).Length(), 0.0, 1e-5);
        EXPECT_NEAR(body->GetDistance(), 0.5f, 1e-5f);
        shot.UpdateTransformsAndBounds();
        EXPECT_NEAR((shot.GetWorldTranslate() - expected).Length(), 0.0, 1e-5);
        EXPECT_NEAR(shot.GetDistance(), 0.5f, 1e-5f);
        EXPECT_NEAR(shot.GetAge(), 3.0f / 60.0f, 1e-6f);
        EXPECT_FALSE(shot.IsMarkedForDestruction());
    }
}

// A hit stops the projectile where its sphere meets the surface, within the step; a response of
// "Hit Continue" lets the sweep go on to the next contact of the same step.
TEST_F(QVPhysicsProjectileTest, AHitStopsTheSweepAndHitContinueGoesOn)
{
    AddBox("Near", 2.0);  // face at 1.5
    AddBox("Far", 4.0);   // face at 3.5
    TestProjectile& hit = Fire(300.0f); // 5 units a step: both faces in the first step
    hit.FixedUpdate();
    EXPECT_EQ(Log(), "Near ");
    EXPECT_TRUE(hit.IsMarkedForDestruction());
    EXPECT_NEAR(hit.GetPhysicsProjectile()->GetPose().mTranslation.y, 1.4, 1e-3) << "radius 0.1 before the face";

    ClearLog();
    TestProjectile& passing = Fire(300.0f);
    SetResponse("Hit Continue");
    passing.FixedUpdate();
    EXPECT_EQ(Log(), "Near Far ");
    EXPECT_FALSE(passing.IsMarkedForDestruction());
    EXPECT_NEAR(passing.GetPhysicsProjectile()->GetPose().mTranslation.y, 5.0, 1e-4) << "the full step";
}

// The owner's body is passed through by a fresh projectile; what lies behind it is hit.
TEST_F(QVPhysicsProjectileTest, TheOwnerIsPassedThrough)
{
    QVEntity& owner = AddBox("Owner", 2.0);
    AddBox("Behind", 4.0);
    luabind::globals(mScript.GetState())["owner"] = static_cast<QVObject*>(&owner);
    TestProjectile& shot = Fire(300.0f, 0.0f, "OwnerEntity = owner");
    ASSERT_EQ(shot.GetOwnerEntity(), &owner);
    shot.FixedUpdate();
    EXPECT_EQ(Log(), "Behind ");
}

// After a bounce the projectile sits at the contact with its forward axis mirrored about the
// contact plane, and keeps its speed; it flies on from there at the next step.
TEST_F(QVPhysicsProjectileTest, ABounceMirrorsTheFlightAtTheContact)
{
    AddBox("Wall", 2.0, 0.5f);
    TestProjectile& shot = Fire(60.0f, 0.2f); // turned 0.2 rad: forward (-sin, cos, 0)
    SetResponse("Bounce");
    const QVVector before = shot.GetOrientation().GetForward();
    for (int32_t i = 0; i < 3 && Log().empty(); ++i)
        shot.FixedUpdate();
    ASSERT_EQ(Log(), "Wall ");
    QVPhysicsProjectile* body = shot.GetPhysicsProjectile();
    const QVVector after = body->GetPose().GetForward();
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, -before.y, 1e-4f);
    EXPECT_NEAR(body->GetPose().mTranslation.y, 1.4, 1e-3);
    EXPECT_FLOAT_EQ(body->GetSpeed(), 60.0f);
    EXPECT_FALSE(shot.IsMarkedForDestruction());
    const double y = body->GetPose().mTranslation.y;
    shot.FixedUpdate();
    EXPECT_LT(body->GetPose().mTranslation.y, y) << "flying back from the wall";
}

// A step that would pass the range ends at it; the frame update then destroys the projectile.
// Once the range is reached the projectile stands: a zero step divides nothing.
TEST_F(QVPhysicsProjectileTest, TheRangeShortensTheLastStep)
{
    TestProjectile& shot = Fire(10.0f, 0.0f, "Range = 0.4");
    shot.FixedUpdate();
    shot.FixedUpdate();
    shot.UpdateTransformsAndBounds();
    EXPECT_FALSE(shot.IsMarkedForDestruction());
    shot.FixedUpdate(); // 1/3 flown, 1/6 more would pass 0.4
    EXPECT_NEAR(shot.GetPhysicsProjectile()->GetDistance(), 0.4f, 1e-5f);
    for (int32_t i = 0; i < 3; ++i)
        shot.FixedUpdate();
    const QVPreciseVector at = shot.GetPhysicsProjectile()->GetPose().mTranslation;
    EXPECT_TRUE(std::isfinite(at.y));
    EXPECT_NEAR(at.y, 0.4, 1e-5);
    EXPECT_TRUE(std::isfinite(shot.GetMovementVelocity().y));
    shot.UpdateTransformsAndBounds();
    EXPECT_TRUE(shot.IsMarkedForDestruction());
}
