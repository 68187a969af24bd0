// The script class QVSystemWorldspace: what scripts reach on the "Engine" of a worldspace
// entity (a plain one, or a kind of its own such as an anchor), table-driven from Lua snippets.

#include "entities/entity/QVAnchorObject.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"

#include <string>

namespace
{
class TestActor : public QVEntity
{
public:
    bool IsActor() const override { return true; }
};

class QVWorldspaceScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
        Run("Thing = {}\n"
            "function Thing:New(name) local o = {Name = name} setmetatable(o, {__index = self}) return o end");
    }
    // An entity of the class T with a script instance named inName, set up, stored in the global.
    template <typename T>
    QVSmartReference<T> Make(const char* inGlobal, const char* inName)
    {
        Run((std::string(inGlobal) + " = Thing:New('" + inName + "')").c_str());
        QVSmartReference<T> entity(new T());
        entity->SetScript(mScript.GetGlobal(inGlobal));
        entity->InitFromScript();
        return entity;
    }
};

TEST_F(QVWorldspaceScriptAPITest, WorldspacesAnswerTheirActorsToScripts)
{
    const QVSmartReference<QVWorldspaceEntity> world = Make<QVWorldspaceEntity>("__world", "World");
    const QVSmartReference<TestActor> scout = Make<TestActor>("__scout", "Scout");
    const QVSmartReference<TestActor> pilot = Make<TestActor>("__pilot", "Pilot");
    const QVSmartReference<QVEntity> rock = Make<QVEntity>("__rock", "Rock");
    world->AddEntity(*scout);
    world->AddEntity(*rock);
    world->AddEntity(*pilot);
    // An anchor is a worldspace of a kind scripts have no class for: it is a QVSystemWorldspace.
    const QVSmartReference<QVEntity> made(QVAnchorObject::Create(QVPreciseVector(0.0, 0.0, 0.0)));
    Run("__anchor = Thing:New('Anchor')");
    made->SetScript(mScript.GetGlobal("__anchor"));
    made->OnEngineInit();
    made->AsWorldspaceEntity()->AddEntity(*pilot);

    const struct
    {
        const char* expression;
        std::string expected;
    } cases[] = {
        {"__world.Engine:GetActorCount()", "2"},
        {"__world.Engine:GetActorAtIndex(0).Name", "Scout"},
        {"__world.Engine:GetActorAtIndex(1) == __pilot", "true"},
        {"__world.Engine:GetActorAtIndex(2) == nil", "true"},
        {"__world.Engine:GetActorAtIndex(-1) == nil", "true"},
        {"__world.Engine:GetActorAtIndex(1e9) == nil", "true"},
        {"__world.Engine:GetClass() == __world", "true"},
        {"__anchor.Engine:GetActorCount()", "1"},
        {"__anchor.Engine:GetActorAtIndex(0).Name", "Pilot"},
        {"__anchor.Engine:GetID() > 0", "true"},
        {"__rock.Engine.GetActorCount == nil", "true"},
    };
    for (const auto& test : cases)
    {
        const std::string code = std::string("tostring(") + test.expression + ")";
        EXPECT_EQ(Eval(code.c_str()).AsString("").GetStd(), test.expected) << test.expression;
    }
    EXPECT_TRUE(ScriptErrors().empty());
    made->AsWorldspaceEntity()->RemoveEntity(*pilot);
}
} // namespace
