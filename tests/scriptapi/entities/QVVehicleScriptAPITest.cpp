// The vehicle and vehicle mover classes: what scripts do with a vehicle and its steering.
#include "common/QVFindingEntityHost.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVScriptEntityHandle.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "entities/entity/actors/QVVehicleMover.h"
#include "entities/physics/sensors/QVSenseResult.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"

#include <luabind/luabind.hpp>

#include <map>

namespace
{
class QVVehicleScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
        Run("__shipTable = { Name = 'Ship', CameraFollowDistance = 40 }");
        mrShip = QVSmartReference<QVVehicleActor>(new QVVehicleActor());
        mrShip->SetHost(mHost);
        mrShip->SetScript(mScript.GetGlobal("__shipTable"));
        mrShip->InitFromScript();
        luabind::globals(L())["__ship"] = static_cast<QVEntity*>(mrShip.Get());
    }
    void TearDown() override
    {
        mrShip = nullptr;
    }

    QVFindingEntityHost mHost;
    QVSmartReference<QVVehicleActor> mrShip;
};
} // namespace

// A vehicle is a QVSystemVehicle to scripts; its camera follow takes distance, angle,
// stiffness in that order.
TEST_F(QVVehicleScriptAPITest, AVehicleIsAQVSystemVehicle)
{
    EXPECT_EQ(Eval("string.sub(tostring(__ship), 1, 22)").AsString("").GetStd(), "QVSystemVehicle object");
    Run("__ship:SetCameraFollow(300, 20, 2)");
    EXPECT_FLOAT_EQ(mrShip->GetFollowDistance(), 300.0f);
    EXPECT_FLOAT_EQ(mrShip->GetFollowAngle(), 20.0f);
    EXPECT_FLOAT_EQ(mrShip->GetFollowStiffness(), 2.0f);
    Run("__ship:SetParked(true)");
    EXPECT_TRUE(mrShip->IsParked());
    EXPECT_TRUE(ScriptErrors().empty());
}

// The mover's properties read and write its fields; "MoveType" takes the six steering names
// only; the results come back through the getters.
TEST_F(QVVehicleScriptAPITest, MoverPropertiesReachTheFields)
{
    Run("__mover = __ship:GetMover()\n"
        "__mover.MoveType = 'ORBIT'\n"
        "__mover.MoveTargetID = 42\n"
        "__mover.MoveTargetOffset = QVVector(1, 2, 3)\n"
        "__mover.MoveTargetRadiusSpeed0 = 20\n"
        "__mover.LeadTarget = true\n"
        "__mover.ProjectileSpeed = 0\n"
        "__mover.MoveType = 'NONE'\n"
        "__mover.MoveType = 'SIDEWAYS'");
    const QVVehicleMover& mover = *mrShip->GetMover();
    EXPECT_STREQ(mover.GetMoveTypeName(), "ORBIT");
    EXPECT_EQ(mover.mMoveTargetID, QVID(42u));
    EXPECT_EQ(mover.mMoveTargetOffset, QVVector(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(mover.mRadiusSpeed0, 20.0f);
    EXPECT_TRUE(mover.mLeadTarget);
    EXPECT_FLOAT_EQ(mover.mProjectileSpeed, 0.0f);
    EXPECT_EQ(Eval("__mover.MoveType").AsString("").GetStd(), "ORBIT");
    EXPECT_EQ(Eval("__mover.MoveTargetID").AsDouble(0.0), 42.0);
    EXPECT_TRUE(Eval("__mover:GetMovingVector() == QVVector(0, 1, 0)").AsBool(false));
    EXPECT_EQ(Eval("__mover:GetMovementLock()").AsDouble(-1.0), 0.0);
    // The default move speed of -1 turns the desired velocity against the thrust.
    EXPECT_TRUE(Eval("__mover:GetDesiredVelocity() == QVVector(0, -1, 0)").AsBool(false));
    Run("__mover:Update(0.016) __mover:Reset()");
    EXPECT_STREQ(mover.GetMoveTypeName(), "NONE");
    EXPECT_TRUE(ScriptErrors().empty());
}

// The avoidance delegate gets the sense result as a QVSystemSenseResult of its own.
TEST_F(QVVehicleScriptAPITest, TheAvoidanceDelegateGetsTheSenseResult)
{
    Run("__delegate = {}\n"
        "function __delegate:HandleAvoidanceSensation(r) self.distance = r:GetClosestPoint().Distance end\n"
        "__ship:GetMover().AvoidanceDelegate = __delegate");
    QVSenseResult result;
    result.mClosestPoint.mDistance = 42.5f;
    mrShip->GetMover()->HandleSenseResult(result);
    EXPECT_EQ(Eval("__delegate.distance").AsDouble(0.0), 42.5);
    EXPECT_TRUE(ScriptErrors().empty());
}

// A mover handle names its vehicle: once the vehicle is gone it reads start values and takes no
// writes, without errors.
TEST_F(QVVehicleScriptAPITest, AMoverHandleOutlivingItsVehicleDoesNothing)
{
    Run("__mover = __ship:GetMover()");
    luabind::globals(L())["__ship"] = luabind::object();
    mrShip = nullptr;
    Run("__mover.MoveType = 'GOTO' __mover:Update(0.1) __mover:Reset()\n"
        "__type = __mover.MoveType\n"
        "__speed = __mover.MoveSpeed");
    EXPECT_EQ(Eval("__type").AsString("").GetStd(), "NONE");
    EXPECT_EQ(Eval("__speed").AsDouble(0.0), -1.0);
    EXPECT_TRUE(ScriptErrors().empty());
}
