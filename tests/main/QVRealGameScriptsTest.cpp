// The real game's scripts on the running start scene, from the viewer's seat out in space: what
// the entity class answers them (places, distances, children, gravity, debug drawing, tiles), the
// menus of tiles they make and what the game script keeps (clocks, the scene, the viewer).

#include "common/QVTestSupport.h"
#include "main/QVRealGameTest.h"
#include "main/QVStartScene.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "menus/tiles/QVTile.h"
#include "menus/tiles/QVTileOfScript.h"
#include "render/context/QVRenderContext.h"
#include "render/geometry/QVDebugGeometry.h"
#include "render/materials/QVMaterialMenu.h"
#include "render/views/QVView.h"
#include "render/materials/QVMaterial.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// A script on the running game asks the start scene's entities where the others are: the
// crate's distance to the ball is the distance of their positions, the viewer's transform to the
// crate carries the crate's origin to where the scene has it, the closest actor is the shuttle,
// and nobody is in space.
TEST_F(QVRealGameTest, ScriptsGetSoundSpatialAnswersFromTheStartScene)
{
    struct Seen
    {
        double expectedDistance = -1.0;
        QVPreciseVector expectedOffset;
        double distance = -2.0;
        QVPreciseVector offset;
        QVPreciseVector sceneOffset;
        double worldDistance = -2.0;
        std::string others;
    } seen;
    gPassWork[4] = [&seen] {
        const StartEntities start = FindStartEntities();
        ASSERT_TRUE(start.IsComplete());
        QVEntity* crate = start.crate;
        QVEntity* ball = start.ball;
        QVEntity* viewer = start.viewer;
        seen.expectedDistance = (ball->GetScenePosition() - crate->GetScenePosition()).Length();
        seen.expectedOffset = crate->GetScenePosition() - viewer->GetScenePosition();

        QVScript* script = Gameplay().GetScript();
        QVScriptVar globals = script->GetGlobals();
        globals.SetTableValue("__crate", crate->GetScript());
        globals.SetTableValue("__ball", ball->GetScript());
        globals.SetTableValue("__viewer", viewer->GetScript());
        ASSERT_TRUE(script->RunString(
            "local crate, ball, viewer = __crate.Engine, __ball.Engine, __viewer.Engine\n"
            "__distance = crate:GetLocalDistanceTo(ball)\n"
            "__worldDistance = crate:GetWorldDistanceTo(ball)\n"
            "local p = viewer:GetTransformTo(crate):Transform(QVVector(0, 0, 0))\n"
            "__x, __y, __z = p.x, p.y, p.z\n"
            "local s = crate:GetScenePosition():Minus(viewer:GetScenePosition())\n"
            "__sx, __sy, __sz = s.x, s.y, s.z\n"
            "local closest = viewer:GetClosestActor()\n"
            "__others = (closest and tostring(closest):match('^%S+') or 'nil') .. ' ' .. tostring(crate:GetIsInSpace()) .. ' ' ..\n"
            "    tostring(crate:GetYawPitchRollToLevel():IsZero())"));
        seen.distance = script->GetGlobal("__distance").AsDouble(-3.0);
        seen.worldDistance = script->GetGlobal("__worldDistance").AsDouble(-3.0);
        seen.offset = QVPreciseVector(script->GetGlobal("__x").AsDouble(0.0), script->GetGlobal("__y").AsDouble(0.0),
                                      script->GetGlobal("__z").AsDouble(0.0));
        seen.sceneOffset = QVPreciseVector(script->GetGlobal("__sx").AsDouble(0.0),
                                           script->GetGlobal("__sy").AsDouble(0.0),
                                           script->GetGlobal("__sz").AsDouble(0.0));
        seen.others = script->GetGlobal("__others").AsString("").GetStd();
    };
    RunGame(5, 4);

    EXPECT_GT(seen.expectedDistance, 1.0);
    EXPECT_NEAR(seen.distance, seen.expectedDistance, 1e-4);
    EXPECT_NEAR(seen.worldDistance, seen.expectedDistance, 1e-4);
    // The viewer stands upright: its frame differs from the scene's by its position only.
    for (const QVPreciseVector& offset : {seen.offset, seen.sceneOffset})
    {
        EXPECT_NEAR(offset.x, seen.expectedOffset.x, 1e-4);
        EXPECT_NEAR(offset.y, seen.expectedOffset.y, 1e-4);
        EXPECT_NEAR(offset.z, seen.expectedOffset.z, 1e-4);
    }
    EXPECT_NEAR(seen.expectedOffset.y, 4.5, 1e-2) << "the crate stands 4.5 ahead of the viewer";
    EXPECT_EQ(seen.others, "QVSystemVehicle false true") << "the shuttle is the closest actor";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

namespace
{
// The menu: a title, a document and a list of five rows scrolled by one row, its classes made as
// the game's scripts make theirs (QVDefineClass), built by the menu's Setup.
const char* const kMenuScript = R"(
TestMenu = QVDefineClass('TestMenu', { Name = 'TestMenu', ClassName = 'TestMenu', IsMenu = true, EngineHandlesInput = true,
                   Size = QVVector(120, 90, 0), ParentAnchor = 'CENTER', OriginAnchor = 'CENTER' })
local Title = QVDefineClass('TestMenu.Title', { Name = 'Title', Text = 'Tolvar', Font = 'Title', Size = QVVector(100, 14, 0),
                      ParentAnchor = 'UPPER_CENTER', OriginAnchor = 'UPPER_CENTER' })
local Help = QVDefineClass('TestMenu.Help', { Name = 'Help', DocumentFile = { 'Data/Localization/README.txt', 'Default' },
                     Size = QVVector(100, 20, 0), ParentAnchor = 'CENTER', OriginAnchor = 'CENTER' })
local List = QVDefineClass('TestMenu.List', { Name = 'List', Scrolling = true, Size = QVVector(100, 36, 0),
                     ParentAnchor = 'LOWER_CENTER', OriginAnchor = 'LOWER_CENTER' })
local Row = QVDefineClass('TestMenu.Row', { Touchable = true, Size = QVVector(100, 12, 0) })
function TestMenu:Setup(rebuild)
    System.CreateTile(Title, nil, self)
    System.CreateTile(Help, nil, self)
    local list = System.CreateTile(List, nil, self)
    for i = 1, 5 do
        local row = System.CreateTile(Row, nil, list)
        row.SystemTile:SetName('Row' .. i)
        row.SystemTile:SetPosition(0, -12 * (i - 1))
        row.SystemTile:SetRawText('Row ' .. i)
    end
    list.SystemTile:SetScrollLimits(QVVector(0, 0, 0), QVVector(0, 24, 0))
    self.ScrollTile = list
end
Menu = System.CreateTile(TestMenu, nil, nil)
Menu.SystemTile:SetScene(System.GetCurrentScene().SystemScene)
Menu.SystemTile:CreateMenu(-1, false)
Menu.SystemTile:GetSubtile('List'):AddScrollOffset(QVVector(0, 12, 0))
)";
} // namespace

// A script on the start scene draws a named debug line twice: the entity keeps one geometry and
// the render side stores that one geometry under its identifier. The child and gravity queries
// answer on the scene's entities (a plain worldspace pulls nothing). The render context runs on
// the main thread here, so its stored objects can be read between passes.
TEST_F(QVRealGameTest, ScriptsDrawNamedDebugLinesAndAskChildrenAndGravity)
{
    // The same run: a script makes a menu of tiles, which the render side files as the menu's view
    // with one element per tile (its text, document and the scrolled list's clip rectangle).
    QVID menuID = QVID::None();
    std::string title;
    std::string row;
    bool hasDocument = false;
    int32_t elements = -1;
    float rowClipTop = 0.0f;
    float rowClipBottom = 0.0f;
    float listTop = 0.0f;
    float listBottom = 0.0f;
    gPassWork[2] = [&] {
        QVScript* script = Gameplay().GetScript();
        ASSERT_TRUE(script->RunString(kMenuScript));
        const QVTile* menu = QVTileOfScript(script->GetGlobal("Menu"));
        ASSERT_NE(menu, nullptr);
        menuID = menu->GetID();
    };
    std::string answers;
    int32_t keptGeometries = -1;
    int32_t liveGeometries = -1;
    bool storedOnRenderSide = false;
    bool lineOpaque = false;
    bool sphereTransparent = false;
    std::vector<int32_t> spherePasses;
    QVID lineID = QVID::None();
    QVID sphereID = QVID::None();
    gPassWork[3] = [&] {
        QVScene* scene = Gameplay().GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        QVEntity* crate = FindEntity(*scene, "Crate");
        ASSERT_NE(crate, nullptr);
        QVScript* script = Gameplay().GetScript();
        QVScriptVar globals = script->GetGlobal("_G");
        globals.SetTableValue("__crate", crate->GetScript());
        ASSERT_TRUE(script->RunString(
            "local engine = __crate.Engine\n"
            "local white = QVVector(1, 1, 1)\n"
            "engine:AddDebugLine('Probe', QVVector(0, 0, 0), QVVector(0, 1, 0), 2, 0.1, white, 1)\n"
            "engine:AddDebugLine('Probe', QVVector(0, 0, 1), QVVector(1, 0, 0), 3, 0.1, white, 0.5)\n"
            "engine:AddDebugSphere('Glow', QVVector(0, 0, 2), 0.5, white, 0.5)\n"
            "local g = engine:GetWorldGravity()\n"
            "__answers = tostring(engine:GetChildEntity('Crate') == __crate) .. ' ' ..\n"
            "  tostring(engine:GetChildEntity('Nothing') == nil) .. ' ' .. #engine:GetChildEntities() .. ' ' ..\n"
            "  tostring(engine:GetCurrentRoom() == nil) .. ' ' .. g.x .. ',' .. g.y .. ',' .. g.z"));
        answers = script->GetGlobal("__answers").AsString("").GetStd();
        keptGeometries = crate->GetDebugGeometryCount();
        lineID = crate->FindDebugGeometryID(QVEnum("Probe"));
        sphereID = crate->FindDebugGeometryID(QVEnum("Glow"));
    };
    gPassWork[5] = [&] {
        QVView* view = RunningGame().GetRender()->FindViewByID(menuID);
        ASSERT_NE(view, nullptr) << "the menu's view";
        elements = view->GetChildCount();
        const auto material = [&](const char* inName) -> QVMaterialMenu* {
            QVObject* element = view->FindChild(QVEnum(inName));
            QVMaterial* found = element ? element->GetMaterial() : nullptr;
            return found ? found->AsMaterialMenu() : nullptr;
        };
        if (QVMaterialMenu* titleMaterial = material("Title"))
            title = QVString(titleMaterial->GetText()).GetStd();
        if (QVMaterialMenu* rowMaterial = material("Row2"))
        {
            row = QVString(rowMaterial->GetText()).GetStd();
            rowClipTop = rowMaterial->GetClipRectangle()[1];
            rowClipBottom = rowMaterial->GetClipRectangle()[3];
        }
        if (QVMaterialMenu* helpMaterial = material("Help"))
            hasDocument = helpMaterial->GetDocument() != nullptr;
        const QVTile* list = QVTileOfScript(Gameplay().GetScript()->GetGlobal("Menu"))->GetChild(2)->AsTile();
        listTop = list->GetWorldUpperRight().y;
        listBottom = list->GetWorldLowerLeft().y;

        liveGeometries = QVDebugGeometry::GetLiveCount();
        QVObject* stored = RunningGame().GetRender()->FindStoredObject(lineID);
        storedOnRenderSide = stored && stored->GetNameEnum() == QVEnum("Probe") && stored->GetParent() != nullptr;
        lineOpaque = stored && stored->GetMaterial() && !stored->GetMaterial()->IsTransparent() &&
                     stored->GetMaterial()->IsUnlit();
        QVObject* sphere = RunningGame().GetRender()->FindStoredObject(sphereID);
        if (QVMaterial* material = sphere ? sphere->GetMaterial() : nullptr)
        {
            sphereTransparent = material->IsTransparent();
            for (const int32_t pass : material->GetExplicitPasses())
                spherePasses.push_back(pass);
        }
    };
    RunGame(6, 3);

    EXPECT_EQ(answers, "true true 0 true 0,0,0");
    EXPECT_EQ(keptGeometries, 2);
    EXPECT_TRUE(lineID.IsValid());
    EXPECT_EQ(liveGeometries, 2) << "one geometry for both line calls, one for the sphere";
    EXPECT_TRUE(storedOnRenderSide) << "stored under its identifier and attached";
    EXPECT_TRUE(lineOpaque) << "made with alpha 1: an unlit, opaque material";
    EXPECT_TRUE(sphereTransparent) << "made with alpha 0.5";
    EXPECT_EQ(spherePasses, (std::vector<int32_t>{32, 33})) << "the two debug geometry passes";
    EXPECT_EQ(elements, 1 + 1 + 1 + 1 + 5) << "the menu tile, title, document, list and five rows";
    EXPECT_EQ(title, "Tolvar");
    EXPECT_EQ(row, "Row 2");
    EXPECT_TRUE(hasDocument) << "the document file of the default content";
    EXPECT_FLOAT_EQ(rowClipTop, listTop) << "rows are clipped to their list";
    EXPECT_FLOAT_EQ(rowClipBottom, listBottom);
    EXPECT_EQ(Count("Open Menu: TestMenu"), 1u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The game script keeps its clocks and follows the scene and its viewer through the System
// namespace: the game clock is the context's scaled time, the real clock the frames' real
// durations, the scene the current one, the viewer the camera actor found again by identifier.
TEST_F(QVRealGameTest, TheGameScriptReadsTimeScenesAndViewerThroughSystem)
{
    struct Seen
    {
        double scriptGameTime = -1.0;
        double contextGameTime = -2.0;
        double realTime = -1.0;
        bool sceneIsStart = false;
        bool viewerFound = false;
        bool viewerIsCameraActor = false;
        double physicsTime = 0.0;
        double frozenGameTime = -1.0;
        double frozenRealTime = -1.0;
    } seen;
    const auto script = [] { return Gameplay().GetScript(); };
    const auto number = [&](const char* inExpression) {
        script()->RunString((std::string("__seen = ") + inExpression).c_str());
        return script()->GetGlobal("__seen").AsDouble(-1.0);
    };
    for (int pass = 3; pass <= 8; ++pass)
        gPassWork[pass] = [&] { seen.physicsTime = std::max(seen.physicsTime, number("System.GetPhysicsTimeDelta()")); };
    gPassWork[5] = [&] {
        seen.physicsTime = std::max(seen.physicsTime, number("System.GetPhysicsTimeDelta()"));
        seen.scriptGameTime = number("gGame.GameTime");
        seen.contextGameTime = Gameplay().GetGameTime();
        seen.realTime = number("gGame.RealTime");
        seen.sceneIsStart = number("gGame.Scene == StartScene and 1 or 0") == 1.0;
        seen.viewerFound = number("gGame:GetViewer() ~= nil and gGame:GetViewer().Name == 'Viewer' and 1 or 0") == 1.0;
        const QVEntity* viewer = Gameplay().GetCurrentScene()->GetPlayerCameraActor();
        seen.viewerIsCameraActor = viewer && number("gGame.ViewerID") == static_cast<double>(viewer->GetID().GetValue());
        script()->RunString("System.SetTimeScale(0) __frozen = gGame.GameTime __real = gGame.RealTime");
    };
    gPassWork[8] = [&] {
        seen.frozenGameTime = number("gGame.GameTime - __frozen");
        seen.frozenRealTime = number("gGame.RealTime - __real");
    };
    RunGame(8, 4);

    EXPECT_GT(seen.scriptGameTime, 0.0);
    EXPECT_NEAR(seen.scriptGameTime, seen.contextGameTime, 1e-4) << "the script's clock is the context's";
    EXPECT_GT(seen.realTime, 0.0);
    EXPECT_TRUE(seen.sceneIsStart);
    EXPECT_TRUE(seen.viewerFound);
    EXPECT_TRUE(seen.viewerIsCameraActor);
    EXPECT_GT(seen.physicsTime, 0.0) << "the scene's physics stepped in some frame";
    EXPECT_EQ(seen.frozenGameTime, 0.0) << "a time scale of 0 stops the game clock";
    EXPECT_GT(seen.frozenRealTime, 0.0) << "the real clock goes on";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The start scene's overhead light swings on its own: every frame its script moves it through
// the entity class (its local translation swings along x), so between two passes it has moved
// within its swing and kept its y and height. The running game's scripts reach the rest of the
// class the same way (the physics tests answer for the crate the scene made passive); a tile and
// an interior map asked for go to the named no-ops of the menus and of interior scripting, which
// say so once.
TEST_F(QVRealGameTest, TheOverheadLightSwingsThroughTheEntityClassEveryFrame)
{
    const auto lightPosition = [](QVPreciseVector& outPosition) {
        QVScene* scene = Gameplay().GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        QVEntity* light = FindEntity(*scene, "Overhead Light");
        ASSERT_NE(light, nullptr);
        outPosition = light->GetLocalTranslate();
    };
    QVPreciseVector early;
    QVPreciseVector late;
    std::string answers;
    gPassWork[3] = [&] { lightPosition(early); };
    gPassWork[6] = [&] {
        lightPosition(late);
        QVScript* script = Gameplay().GetScript();
        ASSERT_TRUE(script->RunString(
            "local crate = StartScene.Crate.Engine\n"
            "local Label = {Name = 'CrateLabel'} Label.__index = Label\n"
            "function Label:New() return setmetatable({}, Label) end\n"
            "local tile = crate:CreateTile(Label)\n"
            "__answers = tostring(crate:GetClass() == StartScene.Crate) .. ' ' ..\n"
            "  tostring(crate:GetScene() == StartScene) .. ' ' .. tostring(crate:IsHighProcess()) .. ' ' ..\n"
            "  tostring(tile:GetName() == QVEnum('')) .. ' ' .. tostring(crate:GetInteriorMap() == nil) .. ' ' ..\n"
            "  tostring(crate:IsPhysicsPassive()) .. ' ' .. tostring(crate:IsPhysicsDriven()) .. ' ' ..\n"
            "  tostring(crate:IsPhysicsDisabled())"));
        answers = script->GetGlobal("__answers").AsString("").GetStd();
    };
    RunGame(7, 4);

    EXPECT_NE(early.x, late.x) << "the light moved between the passes";
    for (const QVPreciseVector* position : {&early, &late})
    {
        EXPECT_NEAR(position->x, 0.5, 0.5 + 1e-6) << "within its swing";
        EXPECT_EQ(position->y, -2.0);
        EXPECT_EQ(position->z, 3.0);
    }
    EXPECT_EQ(answers, "true true true true true true false false") << "the crate is passive";
    // The crate's tile is made for the start scene (an entity's tile gets no set-up: no name).
    EXPECT_EQ(Count("Menus is not available yet"), 0u);
    EXPECT_EQ(Count("Interiors is not available yet"), 0u) << "the interiors are built";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
