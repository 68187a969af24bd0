// Every render message an entity posts, delivered to a real render context (no GPU): the
// arguments the entity writes are the ones the handler reads, so each message has its effect
// on the view tree and raises no report.

#include "entities/QVEntityTestFixture.h"

#include "content/manager/QVContentManager.h"
#include "content/palettes/QVPalette.h"
#include "entities/entity/QVEntityObjectOps.h"
#include "render/content/QVRenderContentOps.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVBeamGeometry.h"
#include "render/geometry/QVGeometry.h"
#include "render/lights/QVLight.h"
#include "render/materials/QVMaterial.h"
#include "render/materials/QVMaterialEye.h"
#include "render/views/QVViewTestSupport.h"
#include "render/views/entity/QVEntityView.h"
#include "render/views/scene/QVSceneView.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
const QVID kScene(9101);
const QVID kStoredRenderID(9102);

class QVEntityRenderMessagesTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        // Entities' 3D objects are real geometry, lights and materials, as in the game.
        QVRenderContentOps::Install();
        mScene.mID = kScene;
        ASSERT_TRUE(mRender.Handle(QV_MSG_ADD_SCENE, kScene, false));
    }
    void TearDown() override
    {
        mHost.Clear();
        QVEntityObjectOps::Install(nullptr);
        QVEntityTest::TearDown();
    }

    // Hands every message the entities posted to the render context, in order, as its frame
    // does; returns the types delivered.
    std::vector<std::string> Deliver()
    {
        std::vector<std::string> types;
        for (QVMessage* message : mHost.messages)
        {
            types.emplace_back(message->GetType().GetString().c_str());
            EXPECT_TRUE(mRender.Get().HandleMessage(message)) << types.back();
        }
        mHost.Clear();
        return types;
    }

    // A crate under a worldspace, in the scene and high process, with a box, a lamp and a
    // hatch in its 3D object; its messages so far are delivered.
    QVEntity* AddCrate(const char* inExtra = "")
    {
        QVWorldspaceEntity* world = MakeWorld();
        const std::string body = std::string("Name = 'Crate', Path = 'Box', Position = QVVector(10, 0, 0)") + inExtra;
        QVEntity* crate = Make(body.c_str());
        QVObject* box = crate->GetObject3D();
        EXPECT_NE(box, nullptr);
        QVSmartReference<QVLight> lamp(new QVLight());
        lamp->SetName("Lamp");
        lamp->SetParent(box);
        QVSmartReference<QVObject> hatch = QVEntityObjectOps::Get().CreateBox();
        hatch->SetName("Hatch");
        hatch->SetParent(box);
        crate->SetParent(world);
        mScene.reference = world;
        mScene.AddEntity(*world);
        EXPECT_TRUE(crate->IsHighProcess());
        mDeliveredOnAdd = Deliver();
        return crate;
    }

public:
    // Every report so far, one per line, but those of the GPU buffers that a geometry's first
    // attach tries to make: this render context has no device.
    std::string Reports() const
    {
        std::string text;
        for (const QVReportRecorder::Report& report : mReports.GetReports())
        {
            const std::string line = report.text.c_str();
            if (line.rfind("Cannot create buffer (", 0) != 0 && line.rfind("Prepare Geometry ", 0) != 0)
                text += line + "\n";
        }
        return text;
    }
    void RunScript(const char* inCode) { EXPECT_TRUE(mScript.RunString(inCode)) << inCode; }
    QVSceneView* Scene() { return mRender.Get().FindSceneView(kScene); }
    QVEntityView* View(const QVEntity& inEntity) { return Scene()->FindEntityView(inEntity.GetID()); }
    QVObject* Part(const QVEntity& inEntity, const char* inName) { return View(inEntity)->FindNamed(QVEnum(inName)); }

protected:
    QVViewTestContext mRender;
    std::vector<std::string> mDeliveredOnAdd;
};

TEST_F(QVEntityRenderMessagesTest, AddingToTheSceneBuildsTheAttachedPlacedViewWithTheObject)
{
    QVWorldspaceEntity* world = MakeWorld();
    QVEntity* crate = Make("Name = 'Crate', Path = 'Box', Position = QVVector(10, 0, 0)");
    crate->SetParent(world);
    mScene.reference = world;
    mScene.AddEntity(*world);
    const std::vector<std::string> types = Deliver();
    for (const char* type : {"QV_MSG_ADD_ENTITY", "MESSAGE_ATTACH_ENTITY", "MESSAGE_SET_ENTITY_TRANSFORM",
                             "MESSAGE_ATTACH_ENTITY_OBJECT"})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;

    QVEntityView* view = View(*crate);
    ASSERT_NE(view, nullptr) << "QV_MSG_ADD_ENTITY made the view";
    EXPECT_EQ(view->GetName(), "Crate");
    EXPECT_EQ(view->GetParent(), View(*world)) << "MESSAGE_ATTACH_ENTITY hung it under its parent's view";
    EXPECT_EQ(view->GetLocalTransform().mTranslation.x, 10.0) << "the local transform";
    // Held here: forgetting the object on detach drops the render side's reference.
    const QVSmartReference<QVObject> object(mRender.Get().FindStoredObject(crate->GetObject3DID()));
    ASSERT_NE(object.Get(), nullptr) << "MESSAGE_ATTACH_ENTITY_OBJECT stored the clone under the object id";
    EXPECT_NE(object.Get(), crate->GetObject3D());
    EXPECT_EQ(object->GetParent(), view);
    EXPECT_EQ(object->GetNameEnum(), QVEnum("Box"));

    // Moving sends the new local transform.
    crate->SetTranslate(4.0, 5.0, 6.0);
    crate->UpdateTransformsAndBounds();
    Deliver();
    EXPECT_EQ(view->GetLocalTransform().mTranslation.z, 6.0);

    // Leaving the scene detaches and forgets the object, then removes the view.
    mScene.RemoveEntity(*crate);
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"MESSAGE_DETACH_ENTITY_OBJECT_ID", "MESSAGE_REMOVE_ENTITY"}));
    EXPECT_EQ(object->GetParent(), nullptr);
    EXPECT_EQ(View(*crate), nullptr);
    EXPECT_EQ(Reports(), "");
}

TEST_F(QVEntityRenderMessagesTest, RenderIDAttachesTheStoredObject)
{
    QVSmartReference<QVObject> stored = QVEntityObjectOps::Get().CreateBox();
    ASSERT_TRUE(mRender.Handle(MESSAGE_STORE_OBJECT_ID, kStoredRenderID, QVSmartReference<QVRefObject>(stored.Get())));
    QVWorldspaceEntity* world = MakeWorld();
    QVEntity* view = Make("Name = 'Viewer', RenderID = 9102");
    view->SetParent(world);
    mScene.reference = world;
    mScene.AddEntity(*world);
    const std::vector<std::string> types = Deliver();
    EXPECT_NE(std::find(types.begin(), types.end(), "MESSAGE_ATTACH_ENTITY_OBJECT_ID"), types.end());
    EXPECT_EQ(stored->GetParent(), View(*view));
    EXPECT_EQ(Reports(), "");
}

// One row per message an attached entity sends on its own request.
struct EffectCase
{
    const char* mType;
    std::function<void(QVEntityRenderMessagesTest&, QVEntity&)> mSend;
    std::function<void(QVEntityRenderMessagesTest&, QVEntity&)> mCheck;
};

TEST_F(QVEntityRenderMessagesTest, EachEffectMessageReachesItsViewWithoutReports)
{
    using T = QVEntityRenderMessagesTest;
    const std::vector<EffectCase> cases = {
        {"QV_MSG_SET_LIGHT",
         [](T&, QVEntity& e) { e.SetLight("Lamp", "SPOT", QVVector(0.1f, 0.2f, 0.3f), 12.0, 40.0); },
         [](T& t, QVEntity& e) {
             QVLight* light = t.Part(e, "Lamp")->AsLight();
             ASSERT_NE(light, nullptr);
             EXPECT_EQ(light->GetType(), QV_LIGHT_SPOT);
             EXPECT_FLOAT_EQ(light->GetColor().z, 0.3f);
             EXPECT_EQ(light->GetRange(), 12.0) << "the radius is the light's range";
             EXPECT_FLOAT_EQ(light->GetParameter(), 40.0f);
         }},
        {"QV_MSG_SET_LIGHT",
         [](T& t, QVEntity& e) {
             // The crate's script instance is the last one made.
             t.RunScript("__instance.LightAddon = {Target = 'Lamp', Radius = 6, Color = {0.5, 0.25, 1}}");
             e.UpdateLightAddon();
         },
         [](T& t, QVEntity& e) {
             QVLight* light = t.Part(e, "Lamp")->AsLight();
             ASSERT_NE(light, nullptr);
             EXPECT_EQ(light->GetType(), QV_LIGHT_POINT);
             EXPECT_FLOAT_EQ(light->GetColor().y, 0.25f);
             EXPECT_EQ(light->GetRange(), 6.0);
             EXPECT_EQ(light->GetParameter(), -FLT_MAX) << "no range";
         }},
        {"QV_MSG_SET_LIGHT_CROSSWORLDSPACE", [](T&, QVEntity& e) { e.SetLightCrossWorldspace("Lamp"); },
         [](T& t, QVEntity& e) { EXPECT_TRUE(t.Part(e, "Lamp")->AsLight()->IsCrossWorldspace()); }},
        {"QV_MSG_SET_PART_ALPHA", [](T&, QVEntity& e) { e.SetPartAlpha("Hatch", 0.25f); },
         [](T& t, QVEntity& e) {
             EXPECT_FLOAT_EQ(t.Part(e, "Hatch")->AsGeometry()->GetAlpha(), 0.25f);
             EXPECT_FLOAT_EQ(t.Part(e, "Box")->AsGeometry()->GetAlpha(), 1.0f) << "only the named part";
         }},
        {"QV_MSG_SET_ALPHA", [](T&, QVEntity& e) { e.SetAlpha(0.5f); },
         [](T& t, QVEntity& e) { EXPECT_FLOAT_EQ(t.Part(e, "Box")->AsGeometry()->GetAlpha(), 0.5f); }},
        {"QVMSG_SET_OBJECT_TRANSLATE", [](T&, QVEntity& e) { e.SetPartTranslate("Hatch", QVVector(1.0f, 2.0f, 3.0f)); },
         [](T& t, QVEntity& e) { EXPECT_EQ(t.Part(e, "Hatch")->GetLocalTranslate().y, 2.0); }},
        {"QVMSG_SET_OBJECT_ROTATE", [](T&, QVEntity& e) { e.SetPartRotate("Hatch", QVVector(0.5f, 0.0f, 0.0f)); },
         [](T& t, QVEntity& e) {
             EXPECT_NEAR(t.Part(e, "Hatch")->GetLocalTransform().GetYawPitchRoll().x, 0.5f, 1e-5f);
         }},
    };
    for (const EffectCase& row : cases)
    {
        SCOPED_TRACE(row.mType);
        QVEntity* crate = AddCrate();
        ASSERT_NE(View(*crate), nullptr);
        row.mSend(*this, *crate);
        ASSERT_EQ(mHost.messages.size(), 1u);
        EXPECT_EQ(Deliver(), std::vector<std::string>{row.mType});
        row.mCheck(*this, *crate);
        EXPECT_EQ(Reports(), "");
        mScene.RemoveEntity(*crate);
        Deliver();
    }
}

TEST_F(QVEntityRenderMessagesTest, PalettesRecolourTheStoredObject)
{
    ASSERT_TRUE(mScript.RunString("__palette = {Name = 'Rust', {Name = 'Hull', Diffuse = QVVector(1, 0, 0)}}"));
    QVSmartReference<QVPalette> named = QVPalette::Acquire();
    named->SetName(QVEnum("Moss"));
    QVContentManager::Get().SetPalette(QVEnum("Moss"), named.Get());

    const std::vector<std::pair<const char*, std::function<void(QVEntity&)>>> cases = {
        {"QV_APPLY_PALETTE", [this](QVEntity& e) { e.ApplyPalette(mScript.GetGlobal("__palette")); }},
        {"QV_APPLY_PALETTE_NAME", [](QVEntity& e) { e.ApplyPalette(QVEnum("Moss")); }},
    };
    for (const auto& [type, send] : cases)
    {
        SCOPED_TRACE(type);
        QVEntity* crate = AddCrate();
        QVGeometry* box = Part(*crate, "Box")->AsGeometry();
        ASSERT_NE(box, nullptr);
        QVMaterial* before = box->GetMaterial();
        send(*crate);
        EXPECT_EQ(Deliver(), std::vector<std::string>{type});
        EXPECT_NE(box->GetMaterial(), before) << "the palette's variant of the material";
        EXPECT_EQ(Reports(), "");
    }
    QVContentManager::Get().ClearPaletteVariants();
    QVContentManager::Get().SetPalette(QVEnum("Moss"), nullptr);
}

// A beam entity as a weapon makes it: its beam object reaches the render side, the beam
// animation plays on its view, the update message gives the beam its length and movement, and
// the animation goes when the entity leaves (nothing else would ever remove it).
TEST_F(QVEntityRenderMessagesTest, BeamsTakeTheirLengthAndPlayTheirAnimation)
{
    QVWorldspaceEntity* world = MakeWorld();
    QVEntity* beam = Make("Name = 'Beam'");
    beam->SetParent(world);
    mScene.reference = world;
    mScene.AddEntity(*world);
    Deliver();
    beam->SetObject3D(QVEntityObjectOps::Get().CreateBeam().Get());
    beam->Attach3D();
    QVMessage* play = beam->MakeEntityMessage(QV_MESSAGE_PLAY_BEAM_ANIMATION);
    play->AddArgument(QVEnum("NoSuchBeamAnim"));
    beam->GetHost().PostRenderMessage(play);
    QVMessage* update = beam->MakeEntityMessage(QV_MESSAGE_UPDATE_BEAM);
    update->AddArgument(12.0f);
    update->AddArgument(2.0f);
    beam->GetHost().PostRenderMessage(update);
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"MESSAGE_ATTACH_ENTITY_OBJECT", "QV_MESSAGE_PLAY_BEAM_ANIMATION",
                                                   "QV_MESSAGE_UPDATE_BEAM"}));

    QVGeometry* geometry = View(*beam)->GetGeometry();
    ASSERT_NE(geometry, nullptr);
    QVBeamGeometry* drawn = geometry->AsBeamGeometry();
    ASSERT_NE(drawn, nullptr) << "the beam's clone is beam geometry";
    EXPECT_EQ(drawn->GetLength(), 12.0f);
    EXPECT_EQ(drawn->GetMovementDelta(), 2.0f);
    ASSERT_NE(drawn->GetMaterial(), nullptr);
    EXPECT_EQ(drawn->GetMaterial()->GetExplicitPasses().GetCount(), 1);
    EXPECT_EQ(drawn->GetMaterial()->GetExplicitPasses()[0], 30) << "the beam pass";

    const QVArray<QVTileState>& states = mRender.Get().GetTileStates();
    ASSERT_EQ(states.GetCount(), 1);
    EXPECT_EQ(states[0].GetTileID(), beam->GetID());
    mRender.Get().AdvanceTileStates(*Scene());
    EXPECT_TRUE(states[0].IsFinished()) << "advanced on the entity's view (an unknown animation ends at once)";

    mScene.RemoveEntity(*beam);
    Deliver();
    EXPECT_EQ(states.GetCount(), 0);
    EXPECT_EQ(Reports(), "");
}

// Animations and particle systems are handled: a particle definition that was never registered
// is reported by name.
TEST_F(QVEntityRenderMessagesTest, AnimationsAndParticleMessagesAreHandled)
{
    QVEntity* crate = AddCrate(", Animation = 'Spin'");
    EXPECT_NE(std::find(mDeliveredOnAdd.begin(), mDeliveredOnAdd.end(), "QV_MESSAGE_PLAY_ANIMATION"), mDeliveredOnAdd.end());
    crate->SetParticleSystem(QVEnum("Exhaust"), QVEnum("Smoke"), 0.5f, QVTransform());
    crate->SetBeamLength(QVEnum("Exhaust"), 3.0f);
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"QV_MESSAGE_SET_PARTICLE_SYSTEM", "QV_MESSAGE_SET_PARTICLE_BEAMLENGTH"}));
    const std::string reports = Reports();
    EXPECT_EQ(reports.find(" dropped"), std::string::npos) << reports;
    EXPECT_NE(reports.find("Cannot find particles with name Smoke"), std::string::npos) << reports;
    EXPECT_EQ(reports.find("nrecognized"), std::string::npos) << reports;
}

// The eye messages reach every eye geometry under the entity's view, and only eyes: two eyes
// hang under the entity's model (one of them a level deeper), beside a plain box. Two entities
// made from one model have eyes of their own.
TEST_F(QVEntityRenderMessagesTest, EyeMessagesReachEveryEyeOfTheEntityAlone)
{
    QVSmartReference<QVObject> model = QVEntityObjectOps::Get().CreateBox();
    model->SetName("Face");
    QVSmartReference<QVGeometry> left(new QVGeometry());
    left->SetName("Eye");
    QVSmartReference<QVMaterialEye> material(new QVMaterialEye());
    left->SetMaterial(material.Get());
    left->SetTranslate(-1.0, 2.0, 0.0);
    left->SetParent(model.Get());
    QVSmartReference<QVObject> right = left->Clone();
    right->SetTranslate(1.0, 2.0, 0.0);
    right->SetParent(left.Get());

    QVWorldspaceEntity* world = MakeWorld();
    QVEntity* first = Make("Name = 'First'");
    QVEntity* second = Make("Name = 'Second'");
    for (QVEntity* entity : {first, second})
    {
        entity->SetParent(world);
        entity->SetObject3D(model.Get());
    }
    mScene.reference = world;
    mScene.AddEntity(*world);
    Deliver();

    first->SetEyeClass("Cat", 2);
    first->SetEyeLookAtAndDilation(QVVector(1.0f, 5.0f, 0.0f), 0.5f);
    first->SetEyeLookAtAndDilation(QVVector(1.0f, 5.0f, 0.0f), 0.75f);
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"QV_MSG_EYE_CLASS", "QV_MSG_EYE_LOOKAT_DILATION",
                                                   "QV_MSG_EYE_LOOKAT_DILATION"}));
    const auto eyesOf = [this](QVEntity& inEntity) {
        std::vector<QVMaterialEye*> eyes;
        QVArray<QVGeometry*> geometries;
        View(inEntity)->CollectGeometries(geometries);
        for (QVGeometry* geometry : geometries)
        {
            if (QVMaterialEye* eye = geometry->GetMaterial() ? geometry->GetMaterial()->AsMaterialEye() : nullptr)
                eyes.push_back(eye);
        }
        return eyes;
    };
    const std::vector<QVMaterialEye*> firstEyes = eyesOf(*first);
    const std::vector<QVMaterialEye*> secondEyes = eyesOf(*second);
    ASSERT_EQ(firstEyes.size(), 2u);
    ASSERT_EQ(secondEyes.size(), 2u);
    // The look-at's second column is the direction looked along, from each eye to the target.
    const QVVector expected[2] = {QVVector(2.0f, 3.0f, 0.0f).Unit(), QVVector(0.0f, 3.0f, 0.0f).Unit()};
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(firstEyes[i]->GetEyeClass(), QVString("Cat"));
        EXPECT_EQ(firstEyes[i]->GetEyeClassIndex(), 2);
        EXPECT_FLOAT_EQ(firstEyes[i]->GetDilation(), 0.75f) << "every look-at stores its dilation";
        const QVMatrix& lookAt = firstEyes[i]->GetLookAt();
        EXPECT_NEAR(lookAt.m[0][1], expected[i].x, 1e-5f);
        EXPECT_NEAR(lookAt.m[1][1], expected[i].y, 1e-5f);
        EXPECT_EQ(secondEyes[i]->GetEyeClass(), QVString("")) << "the other entity's eyes are their own";
        EXPECT_FLOAT_EQ(secondEyes[i]->GetDilation(), 1.0f);
    }

    // An entity the render side does not know: nothing happens.
    EXPECT_TRUE(mRender.Handle(QV_MSG_EYE_CLASS, kScene, QVID(987654), QVString("Dog"), 1));
    EXPECT_EQ(firstEyes[0]->GetEyeClass(), QVString("Cat"));
    EXPECT_EQ(Reports(), "");
}
} // namespace
