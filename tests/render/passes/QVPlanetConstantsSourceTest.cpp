#include "common/QVTestSupport.h"
#include "content/planets/QVPlanetDef.h"
#include "render/lights/QVLight.h"
#include "render/passes/QVPlanetConstantsSource.h"
#include "render/passes/QVRenderPass.h"
#include "render/views/planet/QVPlanetView.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
QVSmartReference<QVPlanetDef> Decode(QVScript& ioScript, const char* inTable)
{
    EXPECT_TRUE(ioScript.RunString((std::string("__planet = ") + inTable).c_str()));
    QVSmartReference<QVPlanetDef> def(new QVPlanetDef());
    def->Decode(ioScript.GetGlobal("__planet"));
    return def;
}
} // namespace

// What the passes' planet block reads of the views in the game: a planet lit by a star reads its
// own definition and position and the star's definition and light; a star reads itself; a planet
// no star light reaches (or a view without a definition) gives nothing, so the pass keeps its block.
TEST(QVPlanetConstantsSource, PlanetsAndStarsReadTheirStarLightsAndDefinitions)
{
    QVScript script;
    ASSERT_TRUE(script.Open());
    QVSmartReference<QVPlanetDef> starDef = Decode(script, "{ Radius = 5000, IsStar = true, StarLight = {1, 1, 1} }");
    QVSmartReference<QVPlanetDef> planetDef = Decode(script, "{ Radius = 600 }");

    QVSmartReference<QVPlanetView> star(new QVPlanetView());
    star->SetPlanetDef(starDef.Get());
    QVLight* light = star->GetOwnStarLight();
    ASSERT_NE(light, nullptr);
    light->SetParent(star.Get());
    star->SetTranslate(100000.0, 0.0, 0.0);
    star->UpdateWorldTransform();
    light->UpdateWorldTransform();
    light->UpdateBounds();

    QVSmartReference<QVPlanetView> planet(new QVPlanetView());
    planet->SetPlanetDef(planetDef.Get());
    planet->SetTranslate(0.0, 2000.0, 0.0);
    planet->UpdateWorldTransform();

    QVPlanetConstantsInputs inputs;
    EXPECT_FALSE(QVGetPlanetConstantsInputs(planet.Get(), inputs)) << "no star light yet";
    EXPECT_FALSE(QVGetPlanetConstantsInputs(nullptr, inputs));
    QVSmartReference<QVPlanetView> empty(new QVPlanetView());
    EXPECT_FALSE(QVGetPlanetConstantsInputs(empty.Get(), inputs));

    planet->AddLight(light, false);
    star->AddLight(light, false);
    ASSERT_TRUE(QVGetPlanetConstantsInputs(planet.Get(), inputs));
    EXPECT_EQ(inputs.mpDef, planetDef.Get());
    EXPECT_EQ(inputs.mpStarDef, starDef.Get());
    EXPECT_EQ(inputs.mPlanetPosition.y, 2000.0);
    EXPECT_EQ(inputs.mStarLightPosition.x, 100000.0);
    EXPECT_EQ(inputs.mStarLightRange, light->GetRange());
    EXPECT_EQ(inputs.mStarLightType, static_cast<int32_t>(QV_LIGHT_STAR));

    QVPlanetConstantsInputs own;
    ASSERT_TRUE(QVGetPlanetConstantsInputs(star.Get(), own));
    EXPECT_EQ(own.mpDef, starDef.Get());
    EXPECT_EQ(own.mpStarDef, starDef.Get());

    // The light gone, the planet reads nothing again.
    planet->RemoveLight(light);
    EXPECT_FALSE(QVGetPlanetConstantsInputs(planet.Get(), inputs));
    light->SetParent(nullptr);
}
