#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScriptValues.h"
#include "entities/entity/QVScriptEntityHandle.h"
#include "entities/entity/actors/QVActor.h"
#include "runtime/context/QVMessage.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "scriptapi/QVScriptAPITestState.h"

#include <luabind/luabind.hpp>

#include <string>

namespace
{
class QVEntityScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
    }
};

TEST_F(QVEntityScriptAPITest, ScriptsReachTheirEntityThroughEngine)
{
    Run("Probe = {Name = 'Probe'}\n"
        "function Probe:New() local o = {} setmetatable(o, {__index = self}) return o end\n"
        "function Probe:OnEngineInit() self.id = self.Engine:GetID() self.high = self.Engine:IsHighProcess() end\n"
        "__probe = Probe:New()");
    QVSmartReference<QVEntity> entity(new QVEntity());
    entity->SetScript(mScript.GetGlobal("__probe"));
    entity->InitFromScript();
    EXPECT_EQ(entity->GetScript().GetUInt("id", 0), entity->GetID().GetValue()) << "Engine was set before OnEngineInit";
    EXPECT_FALSE(entity->GetScript().GetBool("high", true));

    Run("__watch = __probe.Engine:ToWatch({})\n"
        "__child = __probe.Engine:AddEntityChild({})\n"
        "__class = __probe.Engine:GetClass()\n"
        "__probe.Engine:MarkForDestruction()");
    EXPECT_EQ(Eval("__watch.Name").AsString(""), QVString("Probe"));
    EXPECT_EQ(Eval("__watch.Type").AsString(""), QVString("Entity"));
    EXPECT_TRUE(Eval("__child == nil").AsBool(false)) << "no scene, no child";
    EXPECT_TRUE(Eval("__class == __probe").AsBool(false));
    EXPECT_TRUE(entity->IsMarkedForDestruction());
    EXPECT_TRUE(ScriptErrors().empty());

    // The last release clears the script's Engine.
    entity = nullptr;
    EXPECT_TRUE(Eval("__probe.Engine == nil").AsBool(false));
}
// A script that keeps an entity past its end (a copy of "Engine", the entity pushed as its own
// class or as a constant) gets a script error at its next call on it, never a call into freed
// memory; handed to a call that takes an entity, the kept value is taken as nil; the engine's
// reads of it find no entity; the script goes on, and a live entity pushed the same ways is
// untouched.
TEST_F(QVEntityScriptAPITest, AnEntityKeptPastItsEndIsRefusedAtEveryCall)
{
    Run("Probe = {}\n"
        "function Probe:New(name) local o = {Name = name} setmetatable(o, {__index = self}) return o end\n"
        "__gone, __live = Probe:New('Gone'), Probe:New('Live')");
    QVSmartReference<QVActor> gone(new QVActor());
    QVSmartReference<QVEntity> live(new QVEntity());
    gone->SetScript(mScript.GetGlobal("__gone"));
    live->SetScript(mScript.GetGlobal("__live"));
    gone->InitFromScript();
    live->InitFromScript();
    const uint32_t goneID = gone->GetID().GetValue();
    // Every way an entity reaches scripts: its instance's Engine (an actor as QVSystemActor), a
    // bound pointer, a bound constant pointer.
    luabind::globals(L())["__asEntity"] = luabind::object(L(), static_cast<QVEntity*>(gone.Get()));
    luabind::globals(L())["__asConstant"] = luabind::object(L(), static_cast<const QVEntity*>(gone.Get()));
    luabind::globals(L())["__liveConstant"] = luabind::object(L(), static_cast<const QVEntity*>(live.Get()));
    Run("__kept = __gone.Engine\n"
        "__ids = {__kept:GetID(), __asEntity:GetID(), __asConstant:GetID(), __liveConstant:GetID()}\n"
        "__distance = __live.Engine:GetLocalDistanceTo(__kept)");
    for (int32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(Eval(("__ids[" + std::to_string(i) + "]").c_str()).AsDouble(0.0), goneID) << i;
    EXPECT_EQ(Eval("__ids[4]").AsDouble(0.0), live->GetID().GetValue());
    EXPECT_EQ(QVEntityOfScript(luabind::globals(L())["__kept"]), gone.Get());

    gone = nullptr;
    ASSERT_TRUE(Eval("__gone.Engine == nil").AsBool(false));
    const char* calls[] = {
        "__kept:GetID()",                            // an entity method
        "__kept:SetTranslate(QVVector(1, 2, 3))",    // a scene-node method
        "__kept:GetClosestActor()",                  // a method that answers an entity
        "__asEntity:GetBoundsRadius()",              // pushed as a pointer
        "__asConstant:GetID()",                      // pushed as a constant pointer
    };
    for (const char* call : calls)
    {
        SCOPED_TRACE(call);
        EXPECT_NE(RunFailing(call).find("No matching overload"), std::string::npos);
    }
    // As an argument: nil, as the call reports for a missing target.
    EXPECT_FALSE(mReports.Contains("No Target"));
    Run("__toKept = __live.Engine:GetLocalDistanceTo(__kept)\n"
        "__toConstant = __live.Engine:GetLocalDistanceTo(__asConstant)");
    EXPECT_EQ(Eval("__toKept").AsDouble(-1.0), 0.0);
    EXPECT_EQ(Eval("__toConstant").AsDouble(-1.0), 0.0);
    EXPECT_TRUE(mReports.Contains("No Target"));
    // A script can ask before it calls, and goes on either way.
    Run("__ok = pcall(function() return __kept:GetID() end)\n"
        "__after = __live.Engine:GetID()");
    EXPECT_FALSE(Eval("__ok").AsBool(true));
    EXPECT_EQ(Eval("__after").AsDouble(0.0), live->GetID().GetValue());
    EXPECT_EQ(Eval("__liveConstant:GetID()").AsDouble(0.0), live->GetID().GetValue());
    // The engine's reads of the kept value: no entity, no scene node.
    EXPECT_EQ(QVEntityOfScript(luabind::globals(L())["__kept"]), nullptr);
    EXPECT_EQ(QVScriptGetObject(mScript.GetGlobal("__asEntity")), nullptr);
    EXPECT_EQ(QVScriptGetObject(mScript.GetGlobal("__live").GetTableValue("Engine")), live.Get());
}

// The schedule is chosen by its constant's name; anything else is reported and changes
// nothing.
TEST_F(QVEntityScriptAPITest, ScheduleTypeIsChosenByName)
{
    Run("Probe = {Name = 'Probe'}\n"
        "function Probe:New() local o = {} setmetatable(o, {__index = self}) return o end\n"
        "__probe = Probe:New()");
    QVSmartReference<QVEntity> entity(new QVEntity());
    entity->SetScript(mScript.GetGlobal("__probe"));
    entity->InitFromScript();
    const struct
    {
        const char* argument;
        int32_t expected;
        bool reported;
    } cases[] = {
        {"'QV_SCHEDULE_PLANETS'", 2, false}, {"'QV_SCHEDULE_ACTORS'", 1, false}, {"2", 1, true},
        {"'qv_schedule_planets'", 1, true},  {"nil", 1, true},                   {"'QV_SCHEDULE_ENTITIES'", 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.argument);
        const size_t before = mReports.GetCount();
        Run((std::string("__probe.Engine:SetScheduleType(") + c.argument + ")").c_str());
        EXPECT_EQ(entity->GetScheduleType(), c.expected);
        EXPECT_EQ(mReports.GetCount() - before, c.reported ? 1u : 0u);
        if (c.reported)
        {
            EXPECT_EQ(mReports.GetTexts().back(), "Undefined Schedule Type");
            EXPECT_EQ(mReports.GetReports().back().siteKey.GetStd().rfind("QVScript_", 0), 0u)
                << "the script interface's own source";
        }
    }
    EXPECT_TRUE(ScriptErrors().empty());
}

// The spatial queries reach scripts: vectors with and without an offset, transforms as bound
// values, a nil target reported, the local transform's setters without a world update, and a
// table argument checked.
TEST_F(QVEntityScriptAPITest, SpatialQueriesAndLocalSettersReachScripts)
{
    Run("Probe = {}\n"
        "function Probe:New(name) local o = {Name = name} setmetatable(o, {__index = self}) return o end\n"
        "__a = Probe:New('A') __b = Probe:New('B')");
    QVSmartReference<QVEntity> a(new QVEntity());
    QVSmartReference<QVEntity> b(new QVEntity());
    a->SetScript(mScript.GetGlobal("__a"));
    b->SetScript(mScript.GetGlobal("__b"));
    a->InitFromScript();
    b->InitFromScript();
    a->GetLocalTransform().SetYawPitchRoll(1.5707963f, 0.0f, 0.0f);
    b->SetTranslate(3.0, 4.0, 0.0);
    a->UpdateTransformsAndBounds();
    b->UpdateTransformsAndBounds();

    Run("local A, B = __a.Engine, __b.Engine\n"
        "__distance = A:GetLocalDistanceTo(B)\n"
        "__vector = A:GetLocalVectorTo(B)\n"
        "__offset = A:GetLocalVectorTo(B, QVVector(0, 0, 2))\n"
        "__fromTransform = A:GetTransformTo(B):Transform(QVVector(0, 0, 0))\n"
        "__world = A:GetWorldDistanceTo(B)\n"
        "__space = A:GetIsInSpace()\n"
        "__closest = A:GetClosestActor()\n"
        "__planet = A:GetCurrentPlanet()\n"
        "__nilTarget = A:GetLocalDistanceTo(nil)\n"
        "B:SetTranslate(QVVector(7, 0, 0))\n"
        "__translate = B:EditorGetPosition()\n"
        "__stillThere = B:GetScenePosition()\n"
        "B:EditorSetRotation(QVVector(0.5, 0, 0))\n"
        "__rotation = B:EditorGetRotation()\n"
        "A:GetLocalActors(5)");
    EXPECT_NEAR(Eval("__distance").AsDouble(0.0), 5.0, 1e-5);
    // Yawed a quarter turn: the world's +x is A's -y, +y its +x.
    EXPECT_NEAR(Eval("__vector.x").AsDouble(0.0), 4.0, 1e-5);
    EXPECT_NEAR(Eval("__vector.y").AsDouble(0.0), -3.0, 1e-5);
    EXPECT_NEAR(Eval("__offset.z").AsDouble(0.0), 2.0, 1e-5);
    EXPECT_NEAR(Eval("__fromTransform.y").AsDouble(0.0), -3.0, 1e-5);
    EXPECT_NEAR(Eval("__world").AsDouble(0.0), 5.0, 1e-5);
    EXPECT_TRUE(Eval("__space == false and __closest == nil and __planet == nil").AsBool(false));
    EXPECT_EQ(Eval("__nilTarget").AsDouble(-1.0), 0.0);
    EXPECT_TRUE(mReports.Contains("No Target"));
    EXPECT_EQ(Eval("__translate.x").AsDouble(0.0), 7.0);
    EXPECT_EQ(Eval("__stillThere.x").AsDouble(0.0), 3.0) << "the world transform waits for the next update";
    EXPECT_NEAR(Eval("__rotation.x").AsDouble(0.0), 0.5, 1e-6);
    EXPECT_TRUE(mReports.Contains("ScriptGetLocalActors param 1 is a Number object. (should be a Table)"));
    EXPECT_TRUE(ScriptErrors().empty());
}
} // namespace
