// The script class QVSystemPlanet: a planet entity's terrain queries as scripts reach them on its
// "Engine", table-driven from Lua snippets (a planet without terrain data: its surface lies at
// its radius).

#include "game/planet/QVPlanetEntity.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"

#include <string>

namespace
{
// Builds entities from Lua tables and checks the planet's queries through their "Engine" member.
// SetUp registers the gameplay script API and defines the Thing base table; Make then creates a
// global instance of it, binds that to a new C++ entity and places the entity. The test evaluates
// its snippets against one planet at the origin and two plain entities, comparing results as text.
class QVPlanetScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
        Run("Thing = {}\n"
            "function Thing:New(fields) setmetatable(fields, {__index = self}) return fields end");
    }
    template <typename T>
    QVSmartReference<T> Make(const char* inGlobal, const char* inFields, const QVPreciseVector& inPosition)
    {
        Run((std::string(inGlobal) + " = Thing:New({" + inFields + "})").c_str());
        QVSmartReference<T> entity(new T());
        // The table is attached first, so that InitFromScript has fields such as Radius to work
        // from.
        entity->SetScript(mScript.GetGlobal(inGlobal));
        entity->InitFromScript();
        QVTransform transform;
        transform.mTranslation = inPosition;
        entity->SetLocalTransform(transform);
        // The qualified name calls QVObject's own version, not an override in T, once the new
        // position is set.
        entity->QVObject::UpdateTransformsAndBounds();
        return entity;
    }
};
} // namespace

TEST_F(QVPlanetScriptAPITest, PlanetsAnswerTheirTerrainQueriesToScripts)
{
    const QVSmartReference<QVPlanetEntity> planet =
        Make<QVPlanetEntity>("__terra", "Name = 'Terra', Radius = 1000, OrbitRadius = 0", QVPreciseVector());
    const QVSmartReference<QVEntity> probe = Make<QVEntity>("__probe", "Name = 'Probe'", QVPreciseVector(0.0, 0.0, 3000.0));
    // Seen from the planet's centre this lies on the x axis and the probe on the z axis, a quarter
    // circle apart: at radius 1000 the arc is 1000 * pi / 2 = 1570.8, which adding 0.5 and
    // flooring turns into 1571.
    const QVSmartReference<QVEntity> side = Make<QVEntity>("__side", "Name = 'Side'", QVPreciseVector(2000.0, 0.0, 0.0));
    const struct
    {
        const char* expression;
        std::string expected;
    } cases[] = {
        {"__terra.Engine:GetHeightAtLocalPos(QVVector(0, 0, 5))", "1000"},
        {"__terra.Engine:GetSurfaceDistance(QVPreciseVector(0, 2500, 0))", "1500"},
        {"__terra.Engine:GetSurfacePosition(QVPreciseVector(0, 0, 7)).z", "1000"},
        {"__terra.Engine:GetSurfacePosition(__probe.Engine).z", "1000"},
        {"__terra.Engine:GetDistanceFromCenter(__probe.Engine)", "3000"},
        {"__terra.Engine:GetSphereCoordinates(__probe.Engine).z", "2000"},
        {"math.floor(__terra.Engine:GetGreatCircleDistance(__probe.Engine, __side.Engine) + 0.5)", "1571"},
        // The script base is the entity class, not the worldspace's.
        {"__terra.Engine:GetID() > 0", "true"},
        {"__terra.Engine:GetLocalVectorTo(__probe.Engine).z", "3000"},
        {"__terra.Engine.GetActorCount == nil", "true"},
        {"__probe.Engine.GetSurfaceDistance == nil", "true"},
    };
    for (const auto& test : cases)
    {
        // tostring gives numbers and booleans one text form, so a single string column serves
        // every row.
        const std::string code = std::string("tostring(") + test.expression + ")";
        EXPECT_EQ(Eval(code.c_str()).AsString("").GetStd(), test.expected) << test.expression;
    }
    EXPECT_TRUE(ScriptErrors().empty());
}
