/*
 * Checks which messages an entity sends its host for particles, lights, alpha, eyes, parts and
 * palettes, with which arguments, and in which state it keeps quiet. MakeActiveBox puts an entity
 * under the scene's reference world and then empties the host's list, so what a test finds there
 * comes from its own calls. Tests read that list by position or through Of, which filters it by
 * type. The last test asks for a node's orientation and for bounds, which are answered from the
 * entity's own 3D or with a default.
 */
#include "entities/QVEntityTestFixture.h"

#include <cfloat>

namespace
{
class QVEntityEffectsTest : public QVEntityTest
{
protected:
    // A box entity under a world that is the reference: in the scene and in high process.
    QVEntity* MakeActiveBox(const char* inClassBody)
    {
        QVWorldspaceEntity* world = MakeWorld();
        QVEntity* entity = Make(inClassBody);
        entity->SetParent(world);
        // The parent link and the reference are both in place before the world joins the scene;
        // the check below confirms that the entity thereby reached high process.
        mScene.reference = world;
        mScene.AddEntity(*world);
        EXPECT_TRUE(entity->IsHighProcess());
        mHost.Clear();
        return entity;
    }
    // The messages of a type, in order.
    std::vector<QVMessage*> Of(QVEnum inType) const
    {
        // Only pointers are gathered, no message is copied, so use the result before the next
        // mHost.Clear().
        std::vector<QVMessage*> found;
        for (QVMessage* message : mHost.messages)
        {
            if (message->GetType() == inType)
                found.push_back(message);
        }
        return found;
    }
};

TEST_F(QVEntityEffectsTest, ParticleValuesAreClampedAndNeedHighProcess)
{
    QVEntity* entity = MakeActiveBox("Path = 'Box'");
    // A NaN becomes 0 like a negative value. It needs its own case because every ordered
    // comparison with it is false, so a plain range test would let it through.
    const float values[] = {-0.5f, 1.5f, std::nanf(""), 0.25f};
    const float expected[] = {0.0f, 1.0f, 0.0f, 0.25f};
    for (float value : values)
        entity->AttachParticles("Exhaust", "Smoke", value, QVVector(1, 2, 3), QVVector(0, 1, 0));
    const std::vector<QVMessage*> sent = Of(QV_MESSAGE_SET_PARTICLE_SYSTEM);
    ASSERT_EQ(sent.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(sent[i]->GetArgument<QVEnum>(2), QVEnum("Exhaust"));
        EXPECT_EQ(sent[i]->GetArgument<QVEnum>(3), QVEnum("Smoke"));
        EXPECT_EQ(sent[i]->GetArgument<QVTransform>(4).mTranslation.y, 2.0);
        EXPECT_EQ(sent[i]->GetArgument<float>(5), expected[i]) << i;
    }
    entity->SetBeamLength(QVEnum("Laser"), 12.0f);
    ASSERT_EQ(Of(QV_MESSAGE_SET_PARTICLE_BEAMLENGTH).size(), 1u);
    EXPECT_EQ(Of(QV_MESSAGE_SET_PARTICLE_BEAMLENGTH)[0]->GetArgument<float>(3), 12.0f);

    // Out of high process nothing is sent.
    mHost.Clear();
    entity->SetHighProcess(false);
    // Leaving high process may send messages itself, so the list is emptied again to leave only
    // the four calls below.
    mHost.Clear();
    entity->AttachParticles("Exhaust", "Smoke", 1.0f, QVVector(), QVVector(0, 1, 0));
    entity->SetBeamLength(QVEnum("Laser"), 1.0f);
    entity->SetAlpha(0.5f);
    entity->SetLight("Lamp", "POINT", QVVector(1, 1, 1), 2.0, 3.0);
    EXPECT_TRUE(mHost.messages.empty());
}

TEST_F(QVEntityEffectsTest, LightsAlphaEyesAndParts)
{
    QVEntity* entity = MakeActiveBox("Path = 'Box'");
    entity->SetLight("Lamp", "POINT", QVVector(1, 0.5f, 0), 2.5, 7.0);
    // A missing name is reported under the parameter's name and sends nothing: the exact list
    // below has a single light message.
    entity->SetLight(nullptr, "POINT", QVVector(), 1.0, 1.0);
    EXPECT_TRUE(mReports.Contains("aName"));
    entity->SetLightCrossWorldspace("Lamp");
    entity->SetPartAlpha("Canopy", 0.25f);
    entity->SetAlpha(0.75f);
    entity->SetEyeClass(nullptr, 3);
    entity->SetEyeLookAtAndDilation(QVVector(0, 9, 0), 0.5f);
    entity->SetPartTranslate("Turret", QVVector(0, 0, 1));
    entity->SetPartRotate("Turret", QVVector(0.5f, 0, 0));
    EXPECT_EQ(mHost.Types(),
              (std::vector<std::string>{"QV_MSG_SET_LIGHT", "QV_MSG_SET_LIGHT_CROSSWORLDSPACE", "QV_MSG_SET_PART_ALPHA",
                                        "QV_MSG_SET_ALPHA", "QV_MSG_EYE_CLASS", "QV_MSG_EYE_LOOKAT_DILATION",
                                        "QVMSG_SET_OBJECT_TRANSLATE", "QVMSG_SET_OBJECT_ROTATE"}));
    const QVMessage* light = mHost.messages[0];
    EXPECT_EQ(light->GetArgument<QVEnum>(2), QVEnum("Lamp"));
    EXPECT_EQ(light->GetArgument<int32_t>(3), 2);
    EXPECT_FLOAT_EQ(light->GetArgument<QVVector>(4).y, 0.5f);
    EXPECT_FLOAT_EQ(light->GetArgument<float>(5), 2.5f);
    EXPECT_FLOAT_EQ(light->GetArgument<float>(6), 7.0f);
    EXPECT_EQ(mHost.messages[4]->GetArgument<QVString>(2), QVString("")) << "a null eye class sends the empty text";

    // Eyes and parts need only the scene; out of it nothing goes.
    mHost.Clear();
    mScene.RemoveEntity(*entity);
    mHost.Clear();
    entity->SetEyeLookAtAndDilation(QVVector(), 1.0f);
    entity->SetPartRotate("Turret", QVVector());
    EXPECT_TRUE(mHost.messages.empty());
}

TEST_F(QVEntityEffectsTest, PalettesGoToTheAttachedObject)
{
    QVEntity* entity = MakeActiveBox("Path = 'Box'");
    entity->ApplyPalette(QVEnum("Rusty"));
    ASSERT_EQ(Of(QV_APPLY_PALETTE_NAME).size(), 1u);
    // This message names its object in argument 0 and the palette in 1, while the effect messages
    // above carry their own values from 2 on.
    EXPECT_EQ(Of(QV_APPLY_PALETTE_NAME)[0]->GetArgument<QVID>(0), entity->GetObject3DID());
    EXPECT_EQ(Of(QV_APPLY_PALETTE_NAME)[0]->GetArgument<QVEnum>(1), QVEnum("Rusty"));

    QVEntity* detached = Make("Path = 'Box'");
    mHost.Clear();
    detached->ApplyPalette(QVEnum("Rusty"));
    EXPECT_TRUE(mHost.messages.empty()) << "no attached object, nothing to paint";
}

TEST_F(QVEntityEffectsTest, LightAddonUpdateSendsForAttachedAndReportsWithoutObject)
{
    QVEntity* entity = MakeActiveBox("Path = 'Box', LightAddon = {Target = 'Box', Type = 'Spot', Radius = 2}");
    entity->UpdateLightAddon();
    const std::vector<QVMessage*> sent = Of(QV_MSG_SET_LIGHT);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetArgument<QVEnum>(2), QVEnum("Box"));
    EXPECT_EQ(sent[0]->GetArgument<int32_t>(3), 2) << "unknown types are points";
    // The table gives no value for this argument, so the lowest finite float goes out instead.
    EXPECT_EQ(sent[0]->GetArgument<float>(6), -FLT_MAX);
    EXPECT_TRUE(mReports.Contains("UpdateLightAddon(): Unrecognized light type: Spot"));

    // Unlike a string, a table builds no empty node for an entity without a model, so the update
    // finds nothing to address.
    QVEntity* bare = Make("Name = 'Bare', LightAddon = {Target = 'X'}");
    bare->UpdateLightAddon();
    EXPECT_TRUE(mReports.Contains(
        "Trying to update light on Entity, but it has neither owned 3D nor a render ID: Bare"));
}

TEST_F(QVEntityEffectsTest, LocalObjectOrientationAndBounds)
{
    QVEntity* bare = Make("Name = 'Bare'");
    EXPECT_TRUE(bare->GetLocalObjectOrientation("Gun") == QVTransform());
    EXPECT_TRUE(mReports.Contains("Bare has no 3D and so it can not search for Gun"));

    QVEntity* box = Make("Name = 'Crate', Path = 'Box', GeometryScale = 2");
    EXPECT_TRUE(box->GetLocalObjectOrientation("Gun") == QVTransform());
    EXPECT_TRUE(mReports.Contains("Gun cannot be found on entity: Crate"));
    QVSmartReference<QVObject> gun(new QVObject());
    gun->SetName("Gun");
    gun->SetTranslate(0.0, 3.0, 0.0);
    gun->SetParent(box->GetObject3D());
    // The box is scaled by 2, yet the answer is 3 and not 6, since the object's own scale is left
    // out.
    EXPECT_NEAR(box->GetLocalObjectOrientation("Gun").mTranslation.y, 3.0, 1e-6) << "in the object's own frame";

    QVVector low, high;
    bare->GetLocalBounds(low, high);
    // With no 3D the fallback sphere of radius 0.01 around the origin gives corners at -0.01 and
    // 0.01.
    EXPECT_FLOAT_EQ(low.x, -0.01f);
    EXPECT_FLOAT_EQ(high.z, 0.01f);
}
} // namespace
