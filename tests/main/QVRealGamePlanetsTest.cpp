// The real game's planets, from the viewer's seat out in space: a planet placed under the viewer
// gets its terrain generated and holds a crate dropped on it; the start scene's star system is
// known to the generation context and moves along its orbits.

#include "common/QVGpuReadBack.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "main/QVRealGameTest.h"
#include "main/QVStartScene.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/planet/QVPlanetEntity.h"
#include "game/scene/QVScene.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "planets/QVGenerationContext.h"
#include "planets/QVGenerationMessages.h"
#include "planets/QVPlanetGen.h"
#include "platform/gpu/QVGpuTexture2D.h"
#include "render/context/QVRenderContext.h"
#include "render/passes/QVRenderPassTerrain.h"
#include "render/passes/QVRenderPassState.h"
#include "render/renderer/QVRenderer.h"
#include "render/textures/QVTexture.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVContextMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Places the default planet's definition under a name of its own ("TerrainTestPlanet"),
// standing still on an orbit of its radius + 100 around the scene's origin, so that the start
// scene's viewer stands about 100 units above its surface. Answers the planet's QVID and radius.
QVID PlacePlanetUnderTheViewer(QVScene& ioScene, double& outRadius)
{
    QVScript& script = *Gameplay().GetScript();
    EXPECT_TRUE(script.RunString("local planet = {} for k, v in pairs(TolvarPlanet) do planet[k] = v end "
                                 "planet.Name = 'TerrainTestPlanet' planet.EntityType = 'Planet' "
                                 "planet.OrbitRadius = TolvarPlanet.Radius + 100 planet.OrbitTime = 0 "
                                 "planet.RotationTime = 0 StartScene.SystemScene:AddEntity(planet)"));
    for (QVEntity* entity : ioScene.GetPlanets())
    {
        QVPlanetEntity* planet = entity->AsPlanetEntity();
        if (planet && planet->GetPlanetDef() && planet->GetPlanetDef()->GetName() == QVEnum("TerrainTestPlanet"))
        {
            outRadius = planet->GetPlanetDef()->GetRadius();
            return planet->GetID();
        }
    }
    return QVID::None();
}

// The direction from the planet's centre to the entity, in the planet's frame and in the scene's.
void DirectionFromPlanet(const QVPlanetEntity& inPlanet, const QVEntity& inEntity, QVVector& outInPlanet,
                         QVPreciseVector& outInScene)
{
    const QVPreciseVector offset = inEntity.GetScenePosition() - inPlanet.GetScenePosition();
    outInScene = offset * (1.0 / offset.Length());
    outInPlanet = inPlanet.GetSceneOrientation().TransformInverseNormal(QVVector(
        static_cast<float>(outInScene.x), static_cast<float>(outInScene.y), static_cast<float>(outInScene.z)));
}

// The detail textures of the default terrain set that the render scripts generate.
const char* const kGeneratedDetails[] = {"Terrain_SnowDetail", "Terrain_RockDetail", "Terrain_GrassDetail"};

// What the render side files under a generated texture's name: a drawn render target (a loaded
// file has none), and its texels read back from the GPU: their mean colour and the spread of
// their brightness relative to its mean.
struct GeneratedTexture
{
    bool drawn = false;
    int32_t width = 0;
    double mean[3] = {};
    double spread = 0.0;
    QVVector record;
};

GeneratedTexture InspectGeneratedTexture(QVRenderContext& ioRender, QVEnum inName)
{
    GeneratedTexture seen;
    QVTexture* texture = ioRender.GetFrameState().FindTexture(inName);
    seen.drawn = texture && texture->GetRenderTargetView();
    seen.record = QVContentManager::Get().GetTextureData(inName).mAverageColor;
    QVGpuShaderResourceView* view = texture ? texture->GetShaderResourceView() : nullptr;
    QVGpuTexture2D* source = view ? view->GetTexture() : nullptr;
    if (!source || source->GetDesc().Format != QV_FORMAT_R32G32B32A32_FLOAT)
        return seen;
    QVRenderer& renderer = *ioRender.GetRenderer();
    const std::vector<uint8_t> bytes = QVReadBackTexels(*renderer.GetDevice(), *renderer.GetContext(), source, 16);
    std::vector<float> texels(bytes.size() / sizeof(float));
    if (texels.empty())
        return seen;
    std::memcpy(texels.data(), bytes.data(), texels.size() * sizeof(float));
    seen.width = static_cast<int32_t>(source->GetDesc().Width);
    const size_t count = texels.size() / 4;
    double brightness = 0.0, squares = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double value = (texels[i * 4] + texels[i * 4 + 1] + texels[i * 4 + 2]) / 3.0;
        for (int c = 0; c < 3; ++c)
            seen.mean[c] += texels[i * 4 + c] / static_cast<double>(count);
        brightness += value;
        squares += value * value;
    }
    brightness /= static_cast<double>(count);
    seen.spread = std::sqrt(std::max(0.0, squares / static_cast<double>(count) - brightness * brightness)) / brightness;
    return seen;
}
} // namespace

// A planet placed so that the start scene's viewer (at the scene's origin) stands 100 units
// above its surface: the gameplay context hands the viewer's position in the planet's frame to
// the generation context every frame, which sets the planet up, makes it current, runs the
// terrain manager's passes and tells the gameplay side its progress and completion; the render
// side shows the planet's atmosphere and the terrain leaves around the player under the
// planet's view. The terrain set's detail textures are generated by the render scripts before
// the first frame that draws the terrain, each once, and look as their records say: their mean
// colour is the record's average (the ground shader divides by it) and their brightness varies
// as ground detail does. Nothing is reported.
TEST_F(QVRealGameTest, APlayerOnThePlanetGetsItsTerrainGenerated)
{
    struct
    {
        QVID sceneID;
        QVID planetID;
        double radius = 0.0;
        bool progressSeen = false;
        bool completeAtEnd = false;
        bool planetViewMade = false;
        bool atmosphereShown = false;
        int32_t features = 0;
        int32_t terrainFaceSetups = 0;
        int32_t tasksLeft = -1;
        std::unordered_map<QVEnum, QVString> generationDebug;
        bool planetFound = false;
        float lowestTerrain = 0.0f;
        float highestTerrain = 0.0f;
        bool lookedAt = false;
        int32_t firstTerrainPass = 0;
        int32_t detailsAtFirstTerrainFrame = 0;
        GeneratedTexture details[3];
    } seen;
    gPassWork[2] = [&seen] {
        const StartEntities start = FindStartEntities();
        ASSERT_TRUE(start.IsComplete());
        seen.planetID = PlacePlanetUnderTheViewer(*start.scene, seen.radius);
        ASSERT_TRUE(seen.planetID.IsValid());
        seen.sceneID = start.scene->GetSceneID();
        // The viewer is the player: its positions go to the generation context from now on.
        start.scene->SetPlayerControlledActor(start.viewer);
        QVMessage* debug = QVMessage::Acquire(QV_MSG_TOGGLE_DEBUG_INFO);
        debug->AddArgument(true);
        RunningGame().GetGeneration()->PostMessage(debug);
    };
    // The terrain is looked at once the picture has settled (the generation complete, no planet
    // task left) and a few more frames drew it, at the latest at the last pass: how many passes
    // that takes depends on how fast the generation thread runs beside the frames.
    constexpr int kMinPasses = 60;
    constexpr int kPasses = 3000;
    int settledAt = 0;
    EveryPass(3, kPasses, [&seen, &settledAt, this](int pass) {
        if (!Gameplay().IsGenerationComplete())
            seen.progressSeen = true;
        QVRenderContext* render = RunningGame().GetRender();
        auto* terrainPass = dynamic_cast<QVRenderPassTerrain*>(render->GetRenderer()->GetPasses()[17].Get());
        if (!seen.firstTerrainPass && terrainPass && terrainPass->GetFaceSetupCount() > 0)
        {
            seen.firstTerrainPass = pass;
            for (const char* name : kGeneratedDetails)
            {
                QVTexture* texture = render->GetFrameState().FindTexture(QVEnum(name));
                seen.detailsAtFirstTerrainFrame += texture && texture->GetRenderTargetView() ? 1 : 0;
            }
        }
        std::string pending;
        if (pass < kMinPasses || !IsPictureSettled(pending))
            settledAt = 0;
        else if (settledAt == 0)
            settledAt = pass;
        if (pass < kPasses && (settledAt == 0 || pass < settledAt + 5))
            return;
        if (seen.lookedAt)
            return;
        seen.lookedAt = true;
        EndAfterPass(pass);
        // The render context runs on this thread (three processors): its views are read here.
        for (int i = 0; i < 3; ++i)
            seen.details[i] = InspectGeneratedTexture(*render, QVEnum(kGeneratedDetails[i]));
        QVSceneView* view = render->FindSceneView(seen.sceneID);
        QVPlanetView* planet = view ? view->FindPlanetView(seen.planetID) : nullptr;
        seen.planetViewMade = planet != nullptr;
        if (planet)
        {
            QVObject* features = planet->GetFeaturesNode();
            seen.features = features->GetChildCount();
            seen.atmosphereShown = features->FindChild(QVEnum("TerrainTestPlanetAtmosphere")) != nullptr;
        }
        seen.terrainFaceSetups = terrainPass ? terrainPass->GetFaceSetupCount() : -1;
        int32_t heights = 0, normals = 0, diffuse = 0;
        render->GetPlanetTaskCounts(heights, normals, diffuse);
        seen.tasksLeft = heights + normals + diffuse;
        seen.completeAtEnd = Gameplay().IsGenerationComplete();
        RunningGame().GetGeneration()->GetDebugInfo(seen.generationDebug);
        // The heights the planet entity got from the terrain leaves around the viewer, in a
        // ring of directions 200 units apart: filled from the render thread's heightmaps (a
        // request the render side dropped would have left zeros).
        const StartEntities start = FindStartEntities();
        QVEntity* entity = Gameplay().FindEntity(seen.planetID);
        QVPlanetEntity* planetEntity = entity ? entity->AsPlanetEntity() : nullptr;
        seen.planetFound = planetEntity && start.viewer;
        if (seen.planetFound)
        {
            QVVector direction;
            QVPreciseVector unused;
            DirectionFromPlanet(*planetEntity, *start.viewer, direction, unused);
            const QVPreciseVector p = QVPreciseVector(direction.x, direction.y, direction.z) * seen.radius;
            seen.lowestTerrain = FLT_MAX;
            seen.highestTerrain = -FLT_MAX;
            for (int i = -1; i <= 1; ++i)
            {
                for (int j = -1; j <= 1; ++j)
                {
                    const float height = planetEntity->GetTerrainRadius(p.x + 200.0 * i, p.y + 200.0 * j, p.z) -
                                         static_cast<float>(seen.radius);
                    seen.lowestTerrain = std::min(seen.lowestTerrain, height);
                    seen.highestTerrain = std::max(seen.highestTerrain, height);
                }
            }
        }
    });
    RunGame(kPasses, 3);

    EXPECT_EQ(seen.radius, 600000.0);
    EXPECT_TRUE(seen.planetViewMade);
    EXPECT_TRUE(seen.atmosphereShown) << "the current planet below its detail altitude shows its atmosphere";
    EXPECT_TRUE(seen.progressSeen) << "the generation context reported its progress";
    EXPECT_TRUE(seen.completeAtEnd) << "and its completion";
    EXPECT_EQ(seen.tasksLeft, 0) << "every height and diffuse task the render side got is done";
    EXPECT_EQ(seen.generationDebug.count(QVEnum("Generation Milliseconds")), 1u) << "the terrain manager finished a pass";
    EXPECT_EQ(seen.generationDebug.count(QVEnum("Current Planet Flatten Locations")), 1u) << "the planet is current";
    EXPECT_GT(seen.features, 1) << "terrain leaves around the player beside the atmosphere";
    EXPECT_GT(seen.terrainFaceSetups, 0) << "the terrain pass drew the leaves";
    ASSERT_TRUE(seen.planetFound);
    EXPECT_LT(seen.lowestTerrain, seen.highestTerrain) << "the planet entity has the generated heights around the viewer";

    EXPECT_GT(seen.firstTerrainPass, 0);
    EXPECT_EQ(seen.detailsAtFirstTerrainFrame, 3) << "generated by the end of the first frame that drew the terrain";
    for (int i = 0; i < 3; ++i)
    {
        const char* name = kGeneratedDetails[i];
        const GeneratedTexture& detail = seen.details[i];
        EXPECT_EQ(Count(std::string("Texture ") + name + " generated by the render scripts in "), 1u) << name;
        EXPECT_TRUE(detail.drawn) << name;
        EXPECT_EQ(detail.width, 128) << name;
        const QVVector& average = detail.record;
        EXPECT_NEAR(detail.mean[0], average.x, 0.01) << name << ": the record's average colour";
        EXPECT_NEAR(detail.mean[1], average.y, 0.01) << name;
        EXPECT_NEAR(detail.mean[2], average.z, 0.01) << name;
        // Ground detail: visible grain (a flat texture adds nothing), short of black-and-white.
        EXPECT_GT(detail.spread, 0.03) << name;
        EXPECT_LT(detail.spread, 0.25) << name;
    }
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

// A crate dropped 3 units above the terrain under the viewer, once the planet's physics world
// lists the terrain body the generation context built there, falls towards the
// planet's centre and comes to rest on the terrain patch: the crate's centre ends half its size
// above the surface the heights give there.
TEST_F(QVRealGameTest, ACrateDroppedOnThePlanetRestsOnItsTerrain)
{
    constexpr int kPasses = 400;
    struct
    {
        QVID planetID;
        double radius = 0.0;
        int droppedAt = 0;
        float terrainRadius = 0.0f;
        double restingRadius = 0.0;
        QVVector velocity{1.0f, 1.0f, 1.0f};
        bool overTerrain = false;
    } seen;
    auto planet = [&seen]() -> QVPlanetEntity* {
        QVEntity* entity = Gameplay().FindEntity(seen.planetID);
        return entity ? entity->AsPlanetEntity() : nullptr;
    };
    gPassWork[2] = [&seen] {
        const StartEntities start = FindStartEntities();
        ASSERT_TRUE(start.IsComplete());
        seen.planetID = PlacePlanetUnderTheViewer(*start.scene, seen.radius);
        ASSERT_TRUE(seen.planetID.IsValid());
        start.scene->SetPlayerControlledActor(start.viewer);
    };
    for (int pass = 3; pass <= kPasses; ++pass)
    {
        gPassWork[pass] = [&seen, &planet, pass] {
            QVPlanetEntity* world = planet();
            const StartEntities start = FindStartEntities();
            // Once the planet stands in its place, the viewer goes into it: only actors are
            // taken in by a planet as they move, and the scene's physics world goes with the
            // viewer to the planet, which then holds the terrain bodies in it.
            if (pass == 4 && world && start.viewer)
            {
                QVVector direction;
                QVPreciseVector up;
                DirectionFromPlanet(*world, *start.viewer, direction, up);
                const double distance = (start.viewer->GetScenePosition() - world->GetScenePosition()).Length();
                start.viewer->SetParent(world);
                start.viewer->SetPlanetPosition(QVPreciseVector(direction.x, direction.y, direction.z) * distance);
            }
            // The terrain's collision and its heights come in separate messages: the crate is
            // put down once both are there, over the heights it is then checked against. The
            // collision must be the patch under the crate: the first patches listed may lie
            // elsewhere, and a crate put down before its own patch came fell through the ground
            // (once in ten runs side by side).
            QVPhysicsWorld* physics = world ? world->GetPhysicsWorld() : nullptr;
            QVVector direction;
            QVPreciseVector up;
            if (world && start.viewer)
                DirectionFromPlanet(*world, *start.viewer, direction, up);
            const QVPreciseVector under(direction.x, direction.y, direction.z);
            if (!seen.droppedAt && physics && start.viewer && physics->IsOverTerrain(under) &&
                world->IsSurfaceHeightKnownAt(under))
            {
                seen.terrainRadius = world->GetTerrainRadius(direction.x, direction.y, direction.z);
                const QVPreciseVector at = world->GetScenePosition() + up * (seen.terrainRadius + 3.0);
                std::ostringstream script;
                script.precision(17);
                script << "StartScene:AddProp(QVCrate, { Name = 'DroppedCrate', Position = QVVector(" << at.x << ", "
                       << at.y << ", " << at.z << ") })";
                ASSERT_TRUE(Gameplay().GetScript()->RunString(script.str().c_str()));
                seen.droppedAt = pass;
            }
            if (pass < kPasses)
                return;
            QVEntity* crate = FindEntity(*Gameplay().GetCurrentScene(), "DroppedCrate");
            ASSERT_NE(crate, nullptr);
            ASSERT_NE(world, nullptr);
            seen.restingRadius = crate->GetPlanetPosition().Length();
            seen.overTerrain = crate->IsOverTerrain();
            QVObject* object = crate->GetEntityPhysicsObject();
            if (QVPhysicsBody* body = object ? object->AsPhysicsBody() : nullptr)
                body->GetWorldLinearVelocity(seen.velocity);
        };
    }
    RunGame(kPasses, 3);

    ASSERT_GT(seen.droppedAt, 0) << "the planet's physics world got terrain bodies";
    EXPECT_LT(seen.droppedAt, kPasses - 100) << "early enough to fall and settle";
    EXPECT_TRUE(seen.overTerrain) << "the crate stands over a listed terrain patch";
    EXPECT_NEAR(seen.restingRadius, seen.terrainRadius + 0.5, 0.3) << "resting on the terrain, not fallen through";
    EXPECT_LT(seen.velocity.Length(), 0.1f) << "at rest";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The start scene places the default star system: the star, the planet Tolvar and its moon are
// planet entities of the scene, the moon orbits its parent, the props stay in open space, and
// each planet is announced to the generation context, which makes its planet generator. Once the
// scene has a player, the gameplay context publishes the player's position for each planet.
TEST_F(QVRealGameTest, TheStartSceneHasAStarSystemThatTheGenerationContextLearnsOf)
{
    struct Seen
    {
        std::vector<std::string> planets;
        std::vector<QVID> ids;
        QVID moonParent = QVID::None();
        QVID tolvar = QVID::None();
        bool crateInOpenSpace = false;
        double tolvarDistance = 0.0;
        size_t publishedPositions = 0;
        bool positionsInPlanetFrames = false;
        std::vector<QVID> generationPlanets;
    } seen;
    gPassWork[3] = [&] {
        QVScene* scene = Gameplay().GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        for (QVEntity* entity : scene->GetPlanets())
        {
            QVPlanetEntity* planet = entity->AsPlanetEntity();
            ASSERT_NE(planet, nullptr) << "a real planet entity";
            seen.planets.push_back(planet->GetName().GetStd());
            seen.ids.push_back(planet->GetID());
            if (planet->GetName() == QVString("Tolvar"))
            {
                seen.tolvar = planet->GetID();
                seen.tolvarDistance = planet->GetScenePosition().Length();
            }
            if (planet->GetName() == QVString("Tolvar Moon"))
                seen.moonParent = planet->GetParentPlanetID();
        }
        const StartEntities start = FindStartEntities();
        seen.crateInOpenSpace = start.crate && start.crate->GetParent() && start.crate->GetParent()->IsAnchorObject();
        // The viewer becomes the player: its planet positions are published from the next frame.
        scene->SetPlayerControlledActor(start.viewer);
    };
    gPassWork[5] = [&] {
        QVPlayerPlanetPositions positions;
        Gameplay().GetPlayerPlanetPositions(positions);
        seen.publishedPositions = positions.size();
        const StartEntities start = FindStartEntities();
        QVEntity* tolvar = Gameplay().FindEntity(seen.tolvar);
        if (start.viewer && tolvar && positions.count(seen.tolvar))
        {
            // The viewer stands near the scene's origin: seen from Tolvar, as far as Tolvar is.
            const double distance = positions[seen.tolvar].mPosition.Length();
            seen.positionsInPlanetFrames = std::abs(distance - seen.tolvarDistance) < 10.0;
        }
        Gameplay().GetCurrentScene()->SetPlayerControlledActor(nullptr);
        // The generation thread stops here, so that its planet lists can be read; the planets
        // it has not taken from its inbox yet are read from there.
        QVGenerationContext* generation = RunningGame().GetGeneration();
        generation->RequestStop();
        generation->StopThread();
        for (const auto* list : {&generation->GetPlanets(), &generation->GetPendingPlanetAdditions()})
            for (const QVSmartReference<QVPlanetGen>& planet : *list)
                seen.generationPlanets.push_back(planet->GetID());
        QVArray<QVMessage*> adds;
        generation->TakeInboxMessagesOfType(QV_MSG_ADD_PLANET, adds);
        for (QVMessage* add : adds)
        {
            seen.generationPlanets.push_back(add->GetArgument<QVID>(1));
            QVMessage::Release(add);
        }
    };
    RunGame(6, 4);

    EXPECT_EQ(seen.planets, (std::vector<std::string>{"Tolvar Sun", "Tolvar", "Tolvar Moon"}));
    EXPECT_EQ(seen.moonParent, seen.tolvar) << "the moon orbits the planet";
    EXPECT_TRUE(seen.crateInOpenSpace) << "the props are far outside the planet's reach";
    EXPECT_NEAR(seen.tolvarDistance, 9000000.0, 1.0);
    EXPECT_EQ(seen.publishedPositions, 3u);
    EXPECT_TRUE(seen.positionsInPlanetFrames);
    for (QVID id : seen.ids)
        EXPECT_EQ(std::count(seen.generationPlanets.begin(), seen.generationPlanets.end(), id), 1)
            << "the generation context learnt of planet " << id.GetValue();
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The default star system moves in the running game: over a second or so of play the moon goes
// along its orbit about the planet and the planet turns about its axis and goes along its own
// orbit, each by the game time passed over its definition's time (the start scene's rates are
// 1), while the distances stay those of the orbits.
TEST_F(QVRealGameTest, TheMoonGoesAlongItsOrbitAndThePlanetTurns)
{
    struct Sample
    {
        double gameTime = 0.0;
        double planetOrbit = 0.0;
        double planetSpin = 0.0;
        double moonOrbit = 0.0;
        QVVector planetRight;
        QVVector moonFromPlanet;  // in the planet's frame
        QVPreciseVector moonAt;
        double planetFromStar = 0.0;
    };
    Sample first, last;
    const auto sample = [](Sample& outSample) {
        QVScene* scene = Gameplay().GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        QVPlanetEntity* planet = nullptr;
        QVPlanetEntity* moon = nullptr;
        for (QVEntity* entity : scene->GetPlanets())
        {
            if (entity->GetName() == QVString("Tolvar"))
                planet = entity->AsPlanetEntity();
            if (entity->GetName() == QVString("Tolvar Moon"))
                moon = entity->AsPlanetEntity();
        }
        ASSERT_TRUE(planet && moon);
        outSample.gameTime = Gameplay().GetScript()->GetGlobal("gGame").GetTableValue("GameTime").AsDouble(0.0);
        outSample.planetOrbit = planet->GetOrbitTimer();
        outSample.planetSpin = planet->GetRotationTimer();
        outSample.moonOrbit = moon->GetOrbitTimer();
        outSample.planetRight = planet->GetLocalTransform().GetRight();
        outSample.moonFromPlanet = planet->GetLocalVectorTo(moon, QVVector(0.0f, 0.0f, 0.0f));
        outSample.moonAt = moon->GetScenePosition();
        outSample.planetFromStar = planet->GetLocalTransform().mTranslation.Length();
    };
    constexpr int kLast = 90;
    gPassWork[5] = [&] { sample(first); };
    gPassWork[kLast] = [&] { sample(last); };
    RunGame(kLast, 4);

    const double seconds = last.gameTime - first.gameTime;
    ASSERT_GT(seconds, 0.2) << "the game ran";
    // The angle between two directions, from their cross and dot products in doubles (an arc
    // cosine of a float dot product would lose small angles).
    const auto angle = [](const QVVector& inA, const QVVector& inB) {
        const double ax = inA.x, ay = inA.y, az = inA.z, bx = inB.x, by = inB.y, bz = inB.z;
        const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
        return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), ax * bx + ay * by + az * bz);
    };
    // The timers advance by the game time over the definitions' times (Tolvar: OrbitTime 100000,
    // RotationTime 3000; its moon: OrbitTime 4000).
    EXPECT_NEAR((last.planetSpin - first.planetSpin) / (seconds / 3000.0), 1.0, 0.05) << "the planet spins";
    EXPECT_NEAR((last.planetOrbit - first.planetOrbit) / (seconds / 100000.0), 1.0, 0.05) << "and orbits the star";
    EXPECT_NEAR((last.moonOrbit - first.moonOrbit) / (seconds / 4000.0), 1.0, 0.05) << "the moon orbits the planet";
    // And the transforms follow: the planet's axes turned by its spin, the moon's place about the
    // planet by its orbit, and the moon moved in the scene.
    EXPECT_NEAR(angle(first.planetRight, last.planetRight), last.planetSpin - first.planetSpin, 2e-5);
    EXPECT_NEAR(angle(first.moonFromPlanet, last.moonFromPlanet), last.moonOrbit - first.moonOrbit, 2e-5);
    EXPECT_NEAR(last.moonFromPlanet.Length(), 2200000.0, 2.0) << "on its orbit";
    EXPECT_GT((last.moonAt - first.moonAt).Length(), 100.0 * seconds) << "the moon moves in the scene";
    EXPECT_NEAR(last.planetFromStar, 9000000.0, 1.0);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
