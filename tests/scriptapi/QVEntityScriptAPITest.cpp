/*
 * Checks the entity methods that Lua scripts call through the Engine field of their table. Each
 * test builds a Probe instance in Lua, hands it to a C++ entity with SetScript and then calls
 * InitFromScript, after which snippets can use Engine. The results are checked on both sides, in
 * the script table and on the entity.
 */
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "runtime/context/QVMessage.h"
#include "scriptapi/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"

namespace
{
class QVEntityScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        // The base SetUp is deliberately not called, as it would open the state and register the
        // common interface as well.
        OpenWith(&QVRegisterGameplayScriptAPI);
    }
};

TEST_F(QVEntityScriptAPITest, ScriptsReachTheirEntityThroughEngine)
{
    // New returns an empty table that looks up missing fields in Probe, so OnEngineInit is found
    // in the class while id and high are stored in the instance.
    Run("Probe = {Name = 'Probe'}\n"
        "function Probe:New() local o = {} setmetatable(o, {__index = self}) return o end\n"
        "function Probe:OnEngineInit() self.id = self.Engine:GetID() self.high = self.Engine:IsHighProcess() end\n"
        "__probe = Probe:New()");
    QVSmartReference<QVEntity> entity(new QVEntity());
    entity->SetScript(mScript.GetGlobal("__probe"));
    entity->InitFromScript();
    EXPECT_EQ(entity->GetScript().GetUInt("id", 0), entity->GetID().GetValue()) << "Engine was set before OnEngineInit";
    // The fallback is true, so a missing field would fail this check.
    EXPECT_FALSE(entity->GetScript().GetBool("high", true));

    Run("__watch = __probe.Engine:ToWatch({})\n"
        "__child = __probe.Engine:AddEntityChild({})\n"
        "__class = __probe.Engine:GetClass()\n"
        "__probe.Engine:MarkForDestruction()");
    EXPECT_EQ(Eval("__watch.Name").AsString(""), QVString("Probe"));
    EXPECT_EQ(Eval("__watch.Type").AsString(""), QVString("Entity"));
    EXPECT_TRUE(Eval("__child == nil").AsBool(false)) << "no scene, no child";
    // GetClass answers the entity's own instance table, not the Probe it was made from.
    EXPECT_TRUE(Eval("__class == __probe").AsBool(false));
    // Marking does not end the entity's life here; the smart reference still holds it.
    EXPECT_TRUE(entity->IsMarkedForDestruction());
    EXPECT_TRUE(ScriptErrors().empty());

    // The last release clears the script's Engine.
    entity = nullptr;
    EXPECT_TRUE(Eval("__probe.Engine == nil").AsBool(false));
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
        // The rows run in order on one entity, so a refused argument must leave the value of the
        // row before: 1 stays through "2", the lower-case name and nil. A number is refused even
        // though 2 is a value the entity can hold.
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
            EXPECT_EQ(mReports.GetTexts().back(), "Undefined Schedule Type");
    }
    // A refused argument is reported but raises no Lua error.
    EXPECT_TRUE(ScriptErrors().empty());
}
} // namespace
