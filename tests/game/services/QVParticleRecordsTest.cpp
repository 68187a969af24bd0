// The particle systems as content records: the particle records an editor data table brings back
// (where a vector is a table of three numbers) get their vectors again and are handed to the
// render context, which draws them from then on.

#include "game/QVGameplayTestSupport.h"

#include "content/records/QVDataCategory.h"
#include "game/services/QVParticleRecords.h"
#include "render/context/QVRenderMessages.h"
#include "render/particles/QVParticleEmitter.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

// Follows one record both ways out of the rebuild: as the script value the content keeps, and as
// the emitter carried by the message in the render inbox.
TEST(QVParticleRecordsTest, LoadedRecordsGetTheirVectorsBackAndAreDrawn)
{
    QVGameplayFixture game;
    QVScript& script = *game.mGameplay.GetScript();
    // Spark mixes the shapes the rebuild must tell apart: three plain numbers in VelocityBase and
    // the first Color, two in Pair, four in the second Color, and arrays whose elements are
    // tables.
    game.Run("__data = { ParticleSystems = { Spark = { Name = 'Spark', Loop = false, Styles = { {"
             " VelocityBase = { 0, 0, 2 }, Keys = { { Color = { 1, 0.5, 0 }, Pair = { 1, 2 } },"
             " { Color = { 1, 2, 3, 4 } } } } } } }, Fog = {} }");
    const QVScriptVar data = script.GetGlobal("__data");
    QVContentManager content;
    content.LoadDataScripts(data, script);
    // Drains the material messages already queued, so that the count of one further down belongs
    // to the rebuild alone.
    QVArray<QVMessage*> earlier;
    game.mRender.TakeInboxMessagesOfType(QV_MSG_SET_PARTICLE_MATERIALS, earlier);
    for (QVMessage* message : earlier)
        QVMessage::Release(message);

    QVParticleRecords::RebuildLoaded(game.mGameplay, content, data);
    const QVScriptVar record = content.GetDataScript(QVDataCategory::QV_DATA_PARTICLE_SYSTEMS, QVEnum("Spark"));
    // Script arrays start at 1, so this is the style the emitter gives as GetStyle(0) below.
    const QVScriptVar style = record.GetTableValue("Styles").GetTableValue(1);
    EXPECT_TRUE(style.GetTableValue("VelocityBase").IsUserData());
    const QVScriptVar keys = style.GetTableValue("Keys");
    EXPECT_TRUE(keys.GetTableValue(1).GetTableValue("Color").IsUserData());
    // The y part is the second number of { 1, 0.5, 0 }, so the numbers keep their order.
    EXPECT_FLOAT_EQ(keys.GetTableValue(1).GetVector("Color", QVVector(0, 0, 0), false).y, 0.5f);
    EXPECT_TRUE(keys.GetTableValue(1).GetTableValue("Pair").IsTable()) << "two numbers are no vector";
    EXPECT_TRUE(keys.GetTableValue(2).GetTableValue("Color").IsTable()) << "four numbers are no vector";
    EXPECT_TRUE(keys.IsTable()) << "an array of tables stays an array";

    QVArray<QVMessage*> materials;
    game.mRender.TakeInboxMessagesOfType(QV_MSG_SET_PARTICLE_MATERIALS, materials);
    ASSERT_EQ(materials.GetCount(), 1);
    EXPECT_EQ(materials[0]->GetArgument<QVEnum>(0), QVEnum("Spark"));
    const auto emitter = materials[0]->GetObjectArgument<QVParticleEmitter>(2);
    ASSERT_TRUE(emitter);
    EXPECT_FALSE(emitter->IsLooping());
    EXPECT_FLOAT_EQ(emitter->GetStyle(0).mVelocityBase.z, 2.0f) << "the vector reached the emitter";
    // Messages taken out of the inbox are released by the taker, after their arguments have been
    // read.
    for (QVMessage* message : materials)
        QVMessage::Release(message);
    content.Cleanup();
}
