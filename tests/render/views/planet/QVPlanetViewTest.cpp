// The planet view: face names, its own star light, the nearest star, the distance scale, the
// horizon, features and terrain textures; planets in the scene mirror.

#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "content/planets/QVPlanetDef.h"
#include "render/context/QVRenderMessages.h"
#include "render/lights/QVLight.h"
#include "render/views/QVCamera.h"
#include "render/views/QVViewTestSupport.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

namespace
{
// Tests planet views first on their own and then inside a scene driven by messages. Definitions
// are written as script tables, decoded, and given to a view that is placed and laid out once,
// after which the tests read its scale, lights, horizon answers and textures. The scene tests send
// the add, attach, camera and removal messages in turn and check that the view, the definition
// filed by name and the scene's anchor stay in step. Several of those results change only at the
// next layout, so the order of messages and layouts matters.
const QVID kPlanetViewScene(9600);

class QVPlanetViewTest : public ::testing::Test
{
protected:
    // Define runs script text and needs the script open, so a failure here ends the test before
    // its body runs.
    void SetUp() override { ASSERT_TRUE(mScript.Open()); }

    // Each call overwrites the same script global, so the table is decoded at once, before a later
    // call can replace it.
    QVSmartReference<QVPlanetDef> Define(const std::string& inTable)
    {
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and do
        // not compile in a function that returns one. A bad table therefore fails the test, but
        // decoding still goes ahead.
        EXPECT_TRUE(mScript.RunString(("__planet = " + inTable).c_str())) << inTable;
        QVSmartReference<QVPlanetDef> definition(new QVPlanetDef());
        definition->Decode(mScript.GetGlobal("__planet"));
        return definition;
    }
    // The definition is set before the layout because the layout needs the radius and the star
    // flag to work out the distance scale. Resources may be null; when given, they must outlive
    // the view.
    QVSmartReference<QVPlanetView> MakeView(const std::string& inTable, const QVPreciseVector& inAt = QVPreciseVector(0.0, 0.0, 0.0),
                                            QVPlanetViewResources* inResources = nullptr)
    {
        QVSmartReference<QVPlanetView> view(new QVPlanetView(inResources));
        view->SetPlanetDef(Define(inTable).Get());
        view->SetTranslate(inAt.x, inAt.y, inAt.z);
        view->UpdateTransformsAndBounds();
        return view;
    }

    // Declared first and so destroyed last, which lets it record reports made while the context
    // goes down.
    QVReportRecorder mReports;
    QVViewTestContext mContext;
    QVScript mScript;
};

// A star view with its own star light, placed.
QVSmartReference<QVLight> PlaceStar(QVPlanetView& ioStar, const QVPreciseVector& inAt)
{
    ioStar.SetTranslate(inAt.x, inAt.y, inAt.z);
    QVSmartReference<QVLight> light(ioStar.GetOwnStarLight());
    // The parent does two jobs: layout gives the light the star's position, and a planet lit by it
    // finds the star's view through this parent.
    light->SetParent(&ioStar);
    ioStar.UpdateTransformsAndBounds();
    return light;
}

// Serves one terrain set and records which set was asked for.
class QVFakePlanetResources : public QVPlanetViewResources
{
public:
    QVPlanetTerrainSetInfo GetPlanetTerrains(QVEnum inSetName) override
    {
        // Holds only the latest name, so a later request replaces an earlier one.
        mAsked = inSetName;
        QVPlanetTerrainSetInfo set;
        QVPlanetTerrainInfo terrain;
        // Slots 0 and 2 are named and slot 1 is left empty, so one terrain covers both a texture
        // that is found and a name that gives none.
        terrain.mTextures[0] = QVEnum("Rock");
        terrain.mTextures[2] = QVEnum("RockDetail");
        set.mTerrains.Add(terrain);
        set.mPlanetTexture = QVEnum("Globe");
        return set;
    }
    QVSmartReference<QVTexture> GetTexture(QVEnum inName) override
    {
        // Makes a new texture on every call, so tests can check that one is present but not that
        // two lookups return the same object.
        return inName.IsEmpty() ? nullptr : QVSmartReference<QVTexture>(new QVTexture());
    }
    QVEnum mAsked;
};
} // namespace

// The valid faces are 0 to 5, named as planet name, underscore and side. Index 6 is the first bad
// one: it is reported and falls back to the plain planet name.
TEST_F(QVPlanetViewTest, FaceNamesAndABadFaceIndex)
{
    const QVSmartReference<QVPlanetView> view = MakeView("{ Name = 'Terra' }");
    EXPECT_EQ(view->GetFaceTextureName(0), QVEnum("Terra_TOP"));
    EXPECT_EQ(view->GetFaceTextureName(3), QVEnum("Terra_RIGHT"));
    EXPECT_EQ(view->GetFaceTextureName(5), QVEnum("Terra_BOTTOM"));
    EXPECT_EQ(view->GetFaceTextureName(6), QVEnum("Terra"));
    EXPECT_TRUE(mReports.Contains("Rendering planet. Bad face index: 6"));
    EXPECT_TRUE(view->IsPlanetView() && view->IsWorldspaceView() && view->IsFrameRootView() && view->IsEntity());
}

TEST_F(QVPlanetViewTest, OnlyAStarLightColourMakesAnOwnStarLight)
{
    EXPECT_EQ(MakeView("{ Name = 'Dark' }")->GetOwnStarLight(), nullptr);
    // Kept in a reference for the whole test, because the light read from it is only a raw
    // pointer.
    const QVSmartReference<QVPlanetView> sun = MakeView("{ Name = 'Sol', IsStar = true, StarLight = { 1, 0.9, 0.8 } }");
    QVLight* light = sun->GetOwnStarLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetName(), "Sol Light");
    EXPECT_EQ(light->GetType(), QV_LIGHT_STAR);
    // The range is far beyond the 5e10 and 9e10 at which the stars stand in the nearest-star test,
    // so there distance alone chooses between them.
    EXPECT_EQ(light->GetRange(), 1e12);
    EXPECT_FLOAT_EQ(light->GetColor().y, 0.9f);
}

TEST_F(QVPlanetViewTest, DistantPlanetsAreDrawnLarger)
{
    struct Case
    {
        double beyondRadius;
        float scale;
    };
    // The scale is 1 up to 3e9, rises in a straight line to 30 at 2e11 and stays there. The middle
    // case is 1.015e11, halfway along, which gives 1 + 0.5 * 29 = 15.5.
    const Case cases[] = {{1e9, 1.0f}, {3e9, 1.0f}, {(3e9 + 2e11) / 2.0, 15.5f}, {2e11, 30.0f}, {1e12, 30.0f}};
    for (const Case& c : cases)
    {
        // Distances count from the surface, so the radius of 1e6 is added to the position. No
        // camera is set, and the planet is measured from the origin.
        const QVSmartReference<QVPlanetView> planet = MakeView("{ Radius = 1000000 }", QVPreciseVector(1e6 + c.beyondRadius, 0.0, 0.0));
        EXPECT_NEAR(planet->GetOrientation().GetScale(), c.scale, 1e-3) << c.beyondRadius;
    }
    // A planet at this distance would reach the full scale of 30.
    const QVSmartReference<QVPlanetView> star = MakeView("{ Radius = 1000000, IsStar = true }", QVPreciseVector(1e12, 0.0, 0.0));
    EXPECT_EQ(star->GetOrientation().GetScale(), 1.0f) << "a star is never scaled";
}

// A point is hidden when the line from the camera to it passes within the lowest terrain radius,
// 100, of the centre and the point lies beyond that closest approach. Both conditions must hold,
// and the cases below break one at a time.
TEST_F(QVPlanetViewTest, HorizonHidesWhatLiesBehindTheLowestTerrain)
{
    const QVSmartReference<QVPlanetView> planet = MakeView("{ Radius = 120, LowestTerrainRadius = 100 }");
    QVSmartReference<QVCamera> camera(new QVCamera());
    camera->SetTranslate(0.0, -200.0, 0.0);
    // Brings the camera's world position up to date before the planet reads it. The planet stands
    // at the origin, so the position in its own frame is the same.
    camera->UpdateWorldTransform();
    planet->SetCameraLocal(*camera);
    EXPECT_EQ(planet->GetCameraPosition(), QVPreciseVector(0.0, -200.0, 0.0));
    EXPECT_FLOAT_EQ(planet->GetCameraForward().y, 1.0f);

    EXPECT_FALSE(planet->IsAboveHorizon(QVPreciseVector(0.0, 150.0, 0.0))) << "the far side";
    // This line runs straight through the centre, but its closest approach is 200 from the camera
    // and the point only 50.
    EXPECT_TRUE(planet->IsAboveHorizon(QVPreciseVector(0.0, -150.0, 0.0))) << "nearer than the closest approach";
    // 200 * 150 / 250 = 120, which clears 100.
    EXPECT_TRUE(planet->IsAboveHorizon(QVPreciseVector(150.0, 0.0, 0.0))) << "the line passes 120 from the centre";
    // 200 * 60 / 208.8 is about 57.5, and the closest approach, about 191.6 along the line, comes
    // before the point at 208.8.
    EXPECT_FALSE(planet->IsAboveHorizon(QVPreciseVector(60.0, 0.0, 0.0))) << "the line passes about 57 from the centre";
    EXPECT_TRUE(planet->IsAboveHorizon(QVPreciseVector(0.0, -300.0, 0.0))) << "looking away from the planet";
    // Here there is no direction to follow at all; the answer is visible.
    EXPECT_TRUE(planet->IsAboveHorizon(QVPreciseVector(0.0, -200.0, 0.0))) << "the camera's own position";
}

TEST_F(QVPlanetViewTest, TheNearestStarLightsThePlanetWhateverTheOrder)
{
    // Both orders are tried because the planet keeps one star light: a nearer star must replace a
    // farther one, and a farther one must not replace a nearer one.
    for (bool nearFirst : {false, true})
    {
        const QVSmartReference<QVPlanetView> planet = MakeView("{ Name = 'Terra' }");
        const QVSmartReference<QVPlanetView> nearStar = MakeView("{ Name = 'Near', IsStar = true, StarLight = { 1, 1, 1 } }");
        const QVSmartReference<QVPlanetView> farStar = MakeView("{ Name = 'Far', IsStar = true, StarLight = { 1, 1, 1 } }");
        const QVSmartReference<QVLight> nearLight = PlaceStar(*nearStar, QVPreciseVector(0.0, 5e10, 0.0));
        const QVSmartReference<QVLight> farLight = PlaceStar(*farStar, QVPreciseVector(0.0, -9e10, 0.0));
        if (nearFirst)
        {
            planet->AddLight(nearLight.Get(), false);
            planet->AddLight(farLight.Get(), false);
        }
        else
        {
            planet->AddLight(farLight.Get(), false);
            planet->AddLight(nearLight.Get(), false);
        }
        EXPECT_EQ(planet->GetStarLight(), nearLight.Get()) << nearFirst;
        EXPECT_EQ(planet->GetStarView(), nearStar.Get()) << nearFirst;
        // Removing the chosen light clears the star light and its view together. The far star does
        // not step in, although it was added too.
        planet->RemoveLight(nearLight.Get());
        EXPECT_EQ(planet->GetStarLight(), nullptr);
        EXPECT_EQ(planet->GetStarView(), nullptr);
    }
    // No reports up to here, so the one checked at the end comes from the stray light.
    EXPECT_EQ(mReports.GetCount(), 0u);

    // A star light whose parent is no planet view still lights a planet, with a report.
    const QVSmartReference<QVPlanetView> planet = MakeView("{ Name = 'Terra' }");
    QVSmartReference<QVLight> stray(new QVLight());
    stray->SetType(QV_LIGHT_STAR);
    stray->SetRange(1e12);
    // This light has no parent to lay it out, so it updates its own transform.
    stray->UpdateTransformsAndBounds();
    planet->AddLight(stray.Get(), false);
    EXPECT_EQ(planet->GetStarLight(), stray.Get());
    EXPECT_EQ(planet->GetStarView(), nullptr);
    EXPECT_TRUE(mReports.Contains("mrStar"));
}

TEST_F(QVPlanetViewTest, CurrentPlanetRefreshesItsTerrainTextures)
{
    // Declared before the planet so that it is destroyed after it, since the view was given a
    // pointer to it.
    QVFakePlanetResources resources;
    const QVSmartReference<QVPlanetView> planet =
        MakeView("{ Name = 'Terra', PlanetTerrainName = 'Lush', PlanetTerrainOld = 'Old' }", QVPreciseVector(0.0, 0.0, 0.0),
                 &resources);
    EXPECT_TRUE(planet->GetTerrainTextures().IsEmpty()) << "only the current planet looks them up";
    // MakeView has already run one layout, which left the list empty; only being current makes the
    // next layout fill it.
    mContext.Get().SetCurrentPlanetView(planet.Get());
    planet->UpdateTransformsAndBounds();
    // The set asked for last is the one in PlanetTerrainName, not the one in PlanetTerrainOld.
    EXPECT_EQ(resources.mAsked, QVEnum("Lush"));
    ASSERT_EQ(planet->GetTerrainTextures().GetCount(), 1);
    EXPECT_NE(planet->GetTerrainTextures()[0].mTextures[0].Get(), nullptr);
    EXPECT_EQ(planet->GetTerrainTextures()[0].mTextures[1].Get(), nullptr) << "an empty name gives no texture";
    EXPECT_NE(planet->GetPlanetTexture(), nullptr);
    planet->UpdateTransformsAndBounds();
    EXPECT_EQ(planet->GetTerrainTextures().GetCount(), 1) << "refilled, not appended";
    // The context belongs to the fixture and outlives this local planet, so it is told to let go
    // of it first.
    mContext.Get().SetCurrentPlanetView(nullptr);
}

TEST_F(QVPlanetViewTest, PlanetsInTheSceneMirror)
{
    mContext.Handle(QV_MSG_ADD_SCENE, kPlanetViewScene, false);
    QVSceneView* scene = mContext.Get().FindSceneView(kPlanetViewScene);
    const QVID terraID(9601);
    const QVSmartReference<QVPlanetDef> terra = Define("{ Name = 'Terra', Radius = 100 }");
    mContext.Handle(QV_MSG_ADD_PLANET, kPlanetViewScene, terraID, terra);
    QVPlanetView* view = scene->FindPlanetView(terraID);
    ASSERT_NE(view, nullptr);
    // The very object that was sent is filed under the planet's name, not a copy.
    EXPECT_EQ(mContext.Get().FindPlanetDef(QVEnum("Terra")), terra.Get());
    EXPECT_EQ(scene->FindEntityView(terraID), view);
    EXPECT_EQ(scene->GetPlanetViews()->GetCount(), 1);

    // A feature gets the features node; a second add refreshes the definition and re-attaches it.
    QVSmartReference<QVObject> feature(new QVObject());
    mContext.Handle(MESSAGE_ATTACH_PLANET_FEATURE, kPlanetViewScene, terraID, feature);
    // Find may return null, so it can tell whether the node exists; here attaching the feature has
    // brought it about.
    QVObject* features = view->FindFeaturesNode();
    ASSERT_NE(features, nullptr);
    EXPECT_EQ(features->GetName(), "Planet Features Selective Render Node");
    EXPECT_EQ(feature->GetParent(), features);
    const QVSmartReference<QVPlanetDef> terra2 = Define("{ Name = 'Terra', Radius = 200 }");
    // The same id again: the view and its features node stay, so pointers to them remain good, and
    // only the definition is exchanged. The list still holds one planet.
    mContext.Handle(QV_MSG_ADD_PLANET, kPlanetViewScene, terraID, terra2);
    EXPECT_EQ(scene->FindPlanetView(terraID), view) << "only refreshed";
    EXPECT_EQ(view->GetPlanetDef(), terra2.Get());
    EXPECT_EQ(features->GetParent(), view);
    EXPECT_EQ(scene->GetPlanetViewList().GetCount(), 1);

    // The player on the planet makes it the anchor.
    const QVID player(9602);
    mContext.Handle(QV_MSG_ADD_ENTITY, kPlanetViewScene, player, QVEnum("Player"));
    // The parent comes first here and the child second: the player goes onto the planet.
    mContext.Handle(MESSAGE_ATTACH_ENTITY, kPlanetViewScene, terraID, player, QVTransform(), false);
    QVTransform place;
    place.mTranslation = QVPreciseVector(0.0, 500.0, 0.0);
    // This position becomes the anchor transform, which is checked again after the planet has
    // gone.
    mContext.Handle(MESSAGE_SET_ENTITY_TRANSFORM, kPlanetViewScene, terraID, place);
    // Starts after the setup messages, so the anchor line it counts comes from setting the current
    // player.
    QVLogCapture log;
    mContext.Handle(MESSAGE_SET_CURRENT_PLAYER, kPlanetViewScene, player);
    EXPECT_EQ(scene->GetAnchor(), view);
    EXPECT_TRUE(view->IsAnchor());
    EXPECT_EQ(log.Count("Render Scene Anchor Planet: <none>"), 1);

    // The camera on the planet: its position in the planet's frame each layout.
    mContext.Handle(MESSAGE_ATTACH_CAMERA, kPlanetViewScene, player);
    mContext.Handle(MESSAGE_SET_CAMERA_TRANSFORM, kPlanetViewScene, player, QVTransform(), 60.0f, terraID);
    QVTransform stand;
    stand.mTranslation = QVPreciseVector(0.0, 0.0, 210.0);
    mContext.Handle(MESSAGE_SET_ENTITY_TRANSFORM, kPlanetViewScene, player, stand);
    // The camera position is worked out during layout. The planet itself stands at y = 500, yet
    // the result is the player's 210 along z alone, so it is measured in the planet's frame.
    scene->UpdateTransformsAndBounds();
    EXPECT_EQ(view->GetCameraPosition(), QVPreciseVector(0.0, 0.0, 210.0));
    EXPECT_EQ(view->FindFeaturesNode(), features) << "the node stays while it holds a feature";

    // The feature leaves: the empty node goes in the next layout.
    mContext.Handle(MESSAGE_DETACH_OBJECT, kPlanetViewScene, feature);
    // Detaching leaves the empty node in place until this layout, which removes it. The features
    // pointer must not be used from here on.
    scene->UpdateTransformsAndBounds();
    EXPECT_EQ(view->FindFeaturesNode(), nullptr);

    // Removing the anchor planet clears the anchor; the anchor transform keeps its value.
    mContext.Handle(MESSAGE_REMOVE_ENTITY, kPlanetViewScene, terraID);
    EXPECT_EQ(scene->GetAnchor(), nullptr);
    EXPECT_FALSE(view->IsAnchor());
    EXPECT_EQ(scene->GetAnchorTransform().mTranslation, QVPreciseVector(0.0, 500.0, 0.0));
    EXPECT_EQ(scene->GetPlanetViews()->GetCount(), 0);
    EXPECT_EQ(scene->FindPlanetView(terraID), nullptr);

    // Takes the definition away by planet name, whereas the entity removal above went by id and
    // dealt with the view.
    mContext.Handle(QV_MSG_REMOVE_PLANET, kPlanetViewScene, QVEnum("Terra"));
    EXPECT_EQ(mContext.Get().FindPlanetDef(QVEnum("Terra")), nullptr);
}

// A scene made again with the same planets while the old one goes: the old scene's removal of a
// planet (its message comes after the new scene's additions) leaves the new scene's definition,
// which the planet's terrain and textures are then looked up by; the new scene's removal takes it.
TEST_F(QVPlanetViewTest, AnOldScenesPlanetRemovalLeavesTheDefinitionANewSceneAdded)
{
    const QVID oldScene(9611);
    const QVID newScene(9612);
    mContext.Handle(QV_MSG_ADD_SCENE, oldScene, false);
    mContext.Handle(QV_MSG_ADD_SCENE, newScene, false);
    // Two separate objects with equal contents, so comparing pointers shows whose definition is
    // filed under the name.
    const QVSmartReference<QVPlanetDef> oldMoon = Define("{ Name = 'Moon', Radius = 100 }");
    const QVSmartReference<QVPlanetDef> newMoon = Define("{ Name = 'Moon', Radius = 100 }");
    mContext.Handle(QV_MSG_ADD_PLANET, oldScene, QVID(9613), oldMoon);
    mContext.Handle(QV_MSG_ADD_PLANET, newScene, QVID(9614), newMoon);

    // The message holds a scene and a name but no definition, so the scene id is what tells this
    // removal from the next one.
    mContext.Handle(QV_MSG_REMOVE_PLANET, oldScene, QVEnum("Moon"));
    EXPECT_EQ(mContext.Get().FindPlanetDef(QVEnum("Moon")), newMoon.Get());
    mContext.Handle(QV_MSG_REMOVE_PLANET, newScene, QVEnum("Moon"));
    EXPECT_EQ(mContext.Get().FindPlanetDef(QVEnum("Moon")), nullptr);
}

// A star's light lights its own view and every planet of the scene as soon as they meet,
// whether the planets were added before the star or after it.
TEST_F(QVPlanetViewTest, AStarLightsItselfAndThePlanetsWhicheverComesFirst)
{
    for (const bool starFirst : {true, false})
    {
        // Both runs share one context, so each gets its own scene and ids: 9610 with 9611 and
        // 9612, then 9620 with 9621 and 9622.
        const QVID sceneID(starFirst ? 9610 : 9620);
        mContext.Handle(QV_MSG_ADD_SCENE, sceneID, false);
        QVSceneView* scene = mContext.Get().FindSceneView(sceneID);
        ASSERT_NE(scene, nullptr);
        const QVID sunID(sceneID.GetValue() + 1);
        const QVID terraID(sceneID.GetValue() + 2);
        const QVSmartReference<QVPlanetDef> sun = Define("{ Name = 'Sol', IsStar = true, Radius = 50, StarLight = { 1, 1, 1 } }");
        const QVSmartReference<QVPlanetDef> terra = Define("{ Name = 'Terra', Radius = 100 }");
        if (starFirst)
            mContext.Handle(QV_MSG_ADD_PLANET, sceneID, sunID, sun);
        mContext.Handle(QV_MSG_ADD_PLANET, sceneID, terraID, terra);
        if (!starFirst)
            mContext.Handle(QV_MSG_ADD_PLANET, sceneID, sunID, sun);
        QVPlanetView* sunView = scene->FindPlanetView(sunID);
        QVPlanetView* terraView = scene->FindPlanetView(terraID);
        ASSERT_NE(sunView, nullptr);
        ASSERT_NE(terraView, nullptr);
        QVLight* light = sunView->GetOwnStarLight();
        ASSERT_NE(light, nullptr);
        // No layout has run since the planets were added, so the lights are joined up while the
        // add messages are handled.
        EXPECT_EQ(sunView->GetStarLight(), light) << "star first: " << starFirst;
        EXPECT_EQ(terraView->GetStarLight(), light) << "star first: " << starFirst;
        EXPECT_EQ(terraView->GetStarView(), sunView) << "star first: " << starFirst;
    }
}
