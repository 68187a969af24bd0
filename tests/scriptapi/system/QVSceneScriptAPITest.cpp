// The scene class QVSystemScene seen from a gameplay context's scripts: entities added, moved,
// removed and picked, the queries of planets and actors, and the render settings that reach the
// render context's inbox.
#include "common/QVTestSupport.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "game/scene/QVSceneTestSupport.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
class QVSceneScriptAPITest : public ::testing::Test
{
protected:
    QVSceneScriptAPITest() : mScene(mFixture.AddScene("Main")) { mScene.SetMakesAnchors(false); }

    QVScriptVar Eval(const std::string& inExpression)
    {
        mFixture.Run("__value = " + inExpression);
        return mFixture.mGameplay.GetScript()->GetGlobal("__value");
    }
    // The render context's messages of the type, taken from its inbox; exactly one expected.
    QVMessage* TakeOne(QVEnum inType)
    {
        QVArray<QVMessage*> messages;
        mFixture.mRender.TakeInboxMessagesOfType(inType, messages);
        EXPECT_EQ(messages.GetCount(), 1) << inType.GetString().c_str();
        for (int32_t i = 1; i < messages.GetCount(); ++i)
            QVMessage::Release(messages[i]);
        return messages.GetCount() > 0 ? messages[0] : nullptr;
    }
    size_t ScriptErrors() const
    {
        size_t count = 0;
        for (const QVReportRecorder::Report& report : mReports.GetReports())
            count += report.siteKey == "ScriptError" ? 1 : 0;
        return count;
    }

    QVReportRecorder mReports;
    QVSceneFixture mFixture;
    QVScene& mScene;
};

// AddEntity makes an entity from a table and answers the engine entity; an entity of another
// scene moves here; RemoveEntity takes it out; Reset empties the scene.
TEST_F(QVSceneScriptAPITest, EntitiesAreAddedMovedAndRemoved)
{
    QVScene& other = mFixture.AddScene("Other");
    other.SetMakesAnchors(false);
    mFixture.Run("S = Main.SystemScene\n"
                 "Crate = S:AddEntity({ Name = 'Crate' })\n"
                 "CrateName = Crate:GetClass().Name\n"
                 "Visitor = Other.SystemScene:AddEntity({ Name = 'Visitor' })\n"
                 "S:AddEntity(Visitor)\n"
                 "S:AddEntity(Visitor)");
    EXPECT_EQ(Eval("CrateName").AsString(""), QVString("Crate")) << "the engine entity, whose class is its table";
    ASSERT_EQ(mScene.GetAllEntities().GetCount(), 2);
    EXPECT_EQ(mScene.GetAllEntities()[1]->GetName(), QVString("Visitor")) << "moved in once";
    EXPECT_EQ(other.GetAllEntities().GetCount(), 0) << "it left its former scene";
    EXPECT_TRUE(Eval("Visitor:GetScene() == Main").AsBool(false));

    // Held here, the crate outlives its removal.
    QVSmartReference<QVEntity> crate(mScene.GetAllEntities()[0]);
    mFixture.Run("S:RemoveEntity(Crate) S:RemoveEntity(Crate) Other.SystemScene:RemoveEntity(Visitor)");
    ASSERT_EQ(mScene.GetAllEntities().GetCount(), 1) << "removing twice, or from a scene without it, does nothing more";
    EXPECT_EQ(mScene.GetAllEntities()[0]->GetName(), QVString("Visitor"));
    EXPECT_EQ(ScriptErrors(), 0u);

    // Once the crate is freed, the script's Crate is refused, not followed into freed memory.
    crate = nullptr;
    mFixture.Run("S:RemoveEntity(Crate)");
    EXPECT_EQ(ScriptErrors(), 1u);
    EXPECT_EQ(mScene.GetAllEntities().GetCount(), 1);

    mFixture.Run("S:Reset()");
    EXPECT_EQ(mScene.GetAllEntities().GetCount(), 0);
    EXPECT_EQ(ScriptErrors(), 1u);
}

// Picks answer the script tables of the entities met, nearest first, with the ray parameter.
TEST_F(QVSceneScriptAPITest, PicksAnswerScriptTablesNearestFirst)
{
    const struct
    {
        const char* name;
        QVPreciseVector centre;
    } spheres[] = {{"Far", {0.0, 10.0, 0.0}}, {"Near", {0.0, 5.0, 0.0}}, {"AroundStart", {0.0, 0.0, 0.0}}, {"Aside", {5.0, 5.0, 0.0}}};
    std::vector<QVSmartReference<QVEntity>> entities;
    for (const auto& sphere : spheres)
    {
        entities.push_back(mFixture.MakeEntity(sphere.name));
        mScene.AddEntity(*entities.back());
        entities.back()->SetBounds(QVBoundingSphere(sphere.centre, 1.0));
    }
    mFixture.Run("Origin = QVTransform()\n"
                 "Hits = Main.SystemScene:PickEntities(Origin, QVVector(0, 1, 0))\n"
                 "None = Main.SystemScene:PickEntities(Origin, QVVector(0, 0, 0))");
    EXPECT_EQ(Eval("#Hits").AsInt(-1), 2) << "nothing around the start or aside";
    EXPECT_TRUE(Eval("Hits[1].Entity == Near and Hits[2].Entity == Far").AsBool(false));
    EXPECT_TRUE(Eval("Hits[1].Collides").AsBool(false));
    EXPECT_DOUBLE_EQ(Eval("Hits[1].CollideMove").AsDouble(0.0), 4.0);
    EXPECT_DOUBLE_EQ(Eval("Hits[2].CollideMove").AsDouble(0.0), 9.0);
    EXPECT_EQ(Eval("#None").AsInt(-1), 0);
    EXPECT_EQ(ScriptErrors(), 0u);
}

// The queries of planets and actors on a scene that has neither.
TEST_F(QVSceneScriptAPITest, QueriesOfAnEmptySceneAnswerEmptyTablesAndNil)
{
    mFixture.Run("S = Main.SystemScene S:AddEntity({ Name = 'Rock' })");
    EXPECT_EQ(Eval("#S:GetActors()").AsInt(-1), 0);
    EXPECT_EQ(Eval("#S:GetPlanets()").AsInt(-1), 0);
    EXPECT_TRUE(Eval("S:GetPlanet('Rock') == nil").AsBool(false)) << "an entity of the name that is no planet";
    EXPECT_EQ(ScriptErrors(), 0u);
}

// ResetActors needs the vehicle named "Player Vehicle" and the processed map of its interior:
// without either it reports from the scene's site and moves nothing (interiors are not built
// yet, so no vehicle has a processed map).
TEST_F(QVSceneScriptAPITest, ResetActorsWithoutThePlayerShipOrItsInteriorMovesNothing)
{
    const QVSmartReference<QVCharacterActor> pilot = mFixture.MakeEntity<QVCharacterActor>("Pilot", QVPreciseVector(1.0, 2.0, 3.0));
    mScene.AddEntity(*pilot);
    const QVObject* pilotParent = pilot->GetParent();
    const QVSmartReference<QVEntity> decoy = mFixture.MakeEntity("Decoy");
    decoy->SetName("Player Vehicle");
    mScene.AddEntity(*decoy);
    const QVSmartReference<QVVehicleActor> ship = mFixture.MakeEntity<QVVehicleActor>("Ship");
    const struct
    {
        const char* what;
        std::function<void()> arrange;
        const char* report;
    } cases[] = {
        {"an entity of the name that is no vehicle", [] {}, "ResetActors() cannot find the player ship"},
        {"no entity of the name", [&] { mScene.RemoveEntity(*decoy); }, "ResetActors() cannot find the player ship"},
        {"the vehicle without a processed interior map",
         [&] {
             ship->SetName("Player Vehicle");
             mScene.AddEntity(*ship);
         },
         "ResetActors() cannot find processed interior map"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.arrange();
        mReports.Clear();
        mFixture.Run("Main.SystemScene:ResetActors()");
        ASSERT_EQ(mReports.GetCount(), 1u);
        EXPECT_EQ(mReports.GetReports()[0].text, QVString(c.report));
        EXPECT_EQ(mReports.GetReports()[0].siteKey.GetStd().rfind("QVScene_", 0), 0u);
        EXPECT_EQ(pilot->GetParent(), pilotParent);
        EXPECT_EQ(pilot->GetLocalTransform().mTranslation, QVPreciseVector(1.0, 2.0, 3.0));
    }
}

// The render settings reach the render context with the scene's identifier where the message
// has one; the blur values also stay with the scene.
TEST_F(QVSceneScriptAPITest, RenderSettingsArePostedToTheRenderContext)
{
    mFixture.Run("S = Main.SystemScene\n"
                 "S:SetAmbientLight(0.1, 0.2, 0.3)\n"
                 "S:SetDirectionalLight('Sun', QVVector(1, 0.5, 0.25), QVVector(0, 1, -1))\n"
                 "S:SetSkyboxControl(0.25, 0.75)\n"
                 "S:SetBlurIn(1, 2, 3, 4)\n"
                 "S:SetBlurOut(5, 6, 7, 8, true)");
    const QVID id = mScene.GetSceneID();
    if (QVMessage* ambient = TakeOne(QVMSG_SET_SCENE_AMBIENT_LIGHT))
    {
        EXPECT_EQ(ambient->GetArgument<QVID>(0), id);
        EXPECT_FLOAT_EQ(ambient->GetArgument<QVVector>(1).z, 0.3f);
        QVMessage::Release(ambient);
    }
    if (QVMessage* light = TakeOne(QVMSG_SET_SCENE_DIR_LIGHT))
    {
        EXPECT_EQ(light->GetArgument<QVID>(0), id);
        EXPECT_EQ(light->GetArgument<QVEnum>(1), QVEnum("Sun"));
        EXPECT_FLOAT_EQ(light->GetArgument<QVVector>(2).y, 0.5f) << "the first vector first";
        EXPECT_FLOAT_EQ(light->GetArgument<QVVector>(3).z, -1.0f);
        QVMessage::Release(light);
    }
    if (QVMessage* skybox = TakeOne(QV_MSG_SET_SKYBOX_CONTROL))
    {
        EXPECT_FLOAT_EQ(skybox->GetArgument<float>(0), 0.25f) << "no scene identifier";
        EXPECT_FLOAT_EQ(skybox->GetArgument<float>(1), 0.75f);
        QVMessage::Release(skybox);
    }
    if (QVMessage* blurIn = TakeOne(QV_MSG_SET_BLUR_IN))
    {
        EXPECT_EQ(blurIn->GetArgument<QVID>(0), id);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(blurIn->GetArgument<float>(1 + i), static_cast<float>(1 + i));
        QVMessage::Release(blurIn);
    }
    if (QVMessage* blurOut = TakeOne(QV_MSG_SET_BLUR_OUT))
    {
        EXPECT_EQ(blurOut->GetArgument<QVID>(0), id);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(blurOut->GetArgument<float>(1 + i), static_cast<float>(5 + i));
        EXPECT_TRUE(blurOut->GetArgument<bool>(5));
        QVMessage::Release(blurOut);
    }
    EXPECT_EQ(mScene.GetBlurIn()[3], 4.0f);
    EXPECT_EQ(mScene.GetBlurOut()[0], 5.0f);
    EXPECT_TRUE(mScene.GetForceBlur());
    EXPECT_EQ(ScriptErrors(), 0u);
}

// Arguments of the wrong kind match no overload: the error names the member and nothing is
// posted or changed.
TEST_F(QVSceneScriptAPITest, WrongArgumentTypesRaiseErrorsNamingTheMember)
{
    const struct
    {
        const char* code;
        const char* member;
    } cases[] = {
        {"Main.SystemScene:SetSkyboxControl('dim', 1)", "SetSkyboxControl"},
        {"Main.SystemScene:SetDirectionalLight(7, QVVector(), QVVector())", "SetDirectionalLight"},
        {"Main.SystemScene:SetBlurOut(1, 2, 3, 4, 'force')", "SetBlurOut"},
        {"Main.SystemScene:RemoveEntity(QVVector())", "RemoveEntity"},
        {"Main.SystemScene:PickEntities(QVVector(), QVVector())", "PickEntities"},
        {"Main.SystemScene:GetPlanet(3)", "GetPlanet"},
    };
    for (const auto& c : cases)
    {
        const size_t before = mReports.GetCount();
        mFixture.Run(c.code);
        const std::vector<std::string> texts = mReports.GetTexts();
        ASSERT_EQ(texts.size(), before + 1) << c.code;
        EXPECT_NE(texts.back().find(c.member), std::string::npos) << c.code << "\n" << texts.back();
    }
    QVArray<QVMessage*> posted;
    mFixture.mRender.TakeInboxMessagesOfType(QV_MSG_SET_SKYBOX_CONTROL, posted);
    EXPECT_EQ(posted.GetCount(), 0);
    EXPECT_FALSE(mScene.GetForceBlur());
}
} // namespace
