// The script impulses, from Lua snippets, on an entity whose bodies sit below it.
#include "entities/physics/QVPhysicsTestPlanet.h"

#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptBoundPointerImpl.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptAPI.h"

#include <luabind/luabind.hpp>

// Objects go to this test's scripts by pointer.
template struct QVScriptBoundPointer<QVObject>;

namespace
{
class QVPhysicsImpulseTest : public QVPhysicsBodyFixture
{
protected:
    void SetUp() override
    {
        QVPhysicsBodyFixture::SetUp();
        ASSERT_TRUE(mScript.Open());
        QVScript::InstallErrorHandler();
        QVRegisterCommonScriptAPI(mScript);
        // QVObject is a gameplay class; this state registers it the way the gameplay state does.
        luabind::module(mScript.GetState())[(luabind::class_<QVObject>("QVObject"))];
    }
};
} // namespace

TEST_F(QVPhysicsImpulseTest, ImpulsesFromAScriptMoveTheBodiesOfAnObjectAndItsChildren)
{
    TestPlanet& planet = MakePlanet(TestPlanet::Kind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 0.0));
    // One body right under the entity, one a level deeper below a plain node, and a fixed one
    // that no impulse moves.
    QVSmartReference<QVPhysicsBody> near = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_SIMULATED);
    QVSmartReference<QVObject> part(new QVObject());
    part->SetParent(entity.Get());
    QVSmartReference<QVPhysicsBody> deep = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_SIMULATED);
    deep->SetParent(part.Get());
    QVSmartReference<QVPhysicsBody> fixed = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_FIXED);
    ASSERT_NE(deep->GetKitBody(), nullptr);
    ASSERT_EQ(deep->GetPhysicsWorld(), planet.mpWorld.Get());

    mScript.GetGlobals().SetTableValue("object", static_cast<QVObject*>(entity.Get()));
    mScript.GetGlobals().SetTableValue("part", part.Get());
    ASSERT_TRUE(mScript.RunString("QVApplyWorldImpulse(object, QVVector(0, 0, 5))"));
    // Mass 1: the impulse is the velocity, in the world's axes.
    EXPECT_FLOAT_EQ(near->GetKitBody()->GetLinearVelocity().z, 5.0f);
    EXPECT_FLOAT_EQ(deep->GetKitBody()->GetLinearVelocity().z, 5.0f);
    EXPECT_FLOAT_EQ(fixed->GetKitBody()->GetLinearVelocity().z, 0.0f);

    // The angular impulse reaches the body below the child node only when called on that node.
    ASSERT_TRUE(mScript.RunString("QVApplyWorldAngularImpulse(part, QVVector(0, 0, 1))"));
    EXPECT_GT(deep->GetKitBody()->GetAngularVelocity().z, 0.0f);
    EXPECT_FLOAT_EQ(near->GetKitBody()->GetAngularVelocity().z, 0.0f);

    EXPECT_FLOAT_EQ(deep->GetKitBody()->GetLinearVelocity().z, 5.0f) << "the angular impulse leaves the velocity";

    // A step carries the pushed bodies up.
    StepOnce(*planet.mpWorld);
    EXPECT_NEAR(near->GetKitBody()->GetPosition().z, 5.0f * QV_PHYSICS_STEP, 1e-4f);

    // A nil object reaches no body; anything but an object is refused.
    const float velocity = near->GetKitBody()->GetLinearVelocity().x;
    const float spin = near->GetKitBody()->GetAngularVelocity().x;
    EXPECT_TRUE(mScript.RunString("QVApplyWorldImpulse(nil, QVVector(1, 1, 1))"));
    EXPECT_TRUE(mScript.RunString("QVApplyWorldAngularImpulse(nil, QVVector(1, 1, 1))"));
    EXPECT_FALSE(mScript.RunString("QVApplyWorldImpulse(QVVector(), QVVector(1, 1, 1))"));
    EXPECT_FLOAT_EQ(near->GetKitBody()->GetLinearVelocity().x, velocity);
    EXPECT_FLOAT_EQ(near->GetKitBody()->GetAngularVelocity().x, spin);
}
