// The character mover and sense result classes: what scripts hold of a character's steering and
// of a sensor's result.
#include "common/QVFindingEntityHost.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/physics/sensors/QVSenseResult.h"
#include "scriptapi/entities/QVCharacterMoverScript.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"
#include "scriptapi/values/QVSenseResultScript.h"

#include <luabind/luabind.hpp>

#include <map>

namespace
{
class QVCharacterMoverScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
    }

    // A character (or a plain entity) whose script instance is the global of the name.
    template <class T>
    QVSmartReference<T> Make(const char* inGlobal)
    {
        Run((std::string(inGlobal) + " = { Name = 'Walker' }").c_str());
        QVSmartReference<T> entity(new T());
        entity->SetHost(mHost);
        entity->SetScript(mScript.GetGlobal(inGlobal));
        entity->InitFromScript();
        return entity;
    }

    QVFindingEntityHost mHost;
};
} // namespace

// A mover handle names its character: state tables reach the live character's mover, and once
// the character is gone the same handle does nothing (no error, no stale mover). No character:
// nil.
TEST_F(QVCharacterMoverScriptAPITest, TheMoverHandleFollowsItsCharacter)
{
    QVSmartReference<QVCharacterActor> character = Make<QVCharacterActor>("__walker");
    luabind::globals(L())["__mover"] = QVScriptCharacterMoverOf(L(), character.Get());
    luabind::globals(L())["__none"] = QVScriptCharacterMoverOf(L(), nullptr);
    EXPECT_TRUE(Eval("__none == nil").AsBool(false));

    Run("__mover:SetState({ MoveType = 'FACING', MoveTargetID = 7, JetpackEnabled = true })");
    const QVCharacterMover& mover = character->GetCharacterMover();
    EXPECT_EQ(mover.GetMoveType(), QVCharacterMover::QV_MOVE_FACING);
    EXPECT_EQ(mover.GetMoveTargetID(), QVID(7));
    EXPECT_TRUE(mover.IsJetpackEnabled());
    Run("__mover:Reset()");
    EXPECT_EQ(mover.GetMoveType(), QVCharacterMover::QV_MOVE_GOTO);
    EXPECT_FALSE(mover.GetMoveTargetID().IsValid());
    Run("__mover:SetState({ MoveType = 'WALTZ' })");
    EXPECT_TRUE(mReports.Contains("Unrecognized character move type: WALTZ"));

    character = nullptr;
    mReports.Clear();
    Run("__mover:SetState({ MoveType = 'FACING' }) __mover:Reset()");
    EXPECT_TRUE(ScriptErrors().empty());
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A sense result handed to a script is its own copy: a later result of the sensor does not
// change it. Its entity is looked up on every call (nil once gone); no result gives nil.
TEST_F(QVCharacterMoverScriptAPITest, ASenseResultIsTheScriptsOwnCopy)
{
    QVSmartReference<QVEntity> sensed = Make<QVEntity>("__sensed");
    QVSenseResult result;
    result.mEntityID = sensed->GetID();
    result.mpRegistry = &mHost;
    result.mClosestPoint.mPosition = QVPreciseVector(1.0, 2.0, 3.0);
    result.mClosestPoint.mNormal = QVVector(0.0f, -1.0f, 0.0f);
    result.mClosestPoint.mDistance = -0.5f;
    luabind::globals(L())["__result"] = QVScriptSenseResultOf(L(), &result);
    luabind::globals(L())["__nothing"] = QVScriptSenseResultOf(L(), nullptr);
    result.Reset();

    EXPECT_TRUE(Eval("__nothing == nil").AsBool(false));
    EXPECT_TRUE(Eval("__result:GetEntity() == __sensed").AsBool(false));
    Run("__point = __result:GetClosestPoint()");
    EXPECT_EQ(Eval("__point.Distance").AsDouble(0.0), -0.5);
    EXPECT_TRUE(Eval("__point.Position == QVVector(1, 2, 3)").AsBool(false));
    EXPECT_TRUE(Eval("__point.Normal == QVVector(0, -1, 0)").AsBool(false));

    sensed = nullptr;
    EXPECT_TRUE(Eval("__result:GetEntity() == nil").AsBool(false));
    EXPECT_TRUE(ScriptErrors().empty());
}
