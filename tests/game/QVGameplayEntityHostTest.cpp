#include "game/scene/QVSceneTestSupport.h"

#include "entities/entity/QVEntityHost.h"
#include "entities/physics/bodies/QVPhysicsEffect.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
QV_ENUM(QV_MSG_HOST_PROBE);
} // namespace

// The gameplay context's host answers from its own context, whichever context block the calling
// thread has: options, script, save version, and the render and generation
// contexts it is linked to.
TEST(QVGameplayEntityHost, AnswersFromItsOwnContext)
{
    QVSceneFixture fixture;
    QVEntityHost& host = fixture.mGameplay.GetEntityHost();
    fixture.Run("Options = Options or {}; Options.ScriptRefreshesInterior = true\n"
                "QVClasses.HostProbeClass = { Name = 'Probe' }");
    const QVContextBlock saved = QVContextBlock::GetForThread();
    QVContextBlock::GetForThread() = QVContextBlock{};

    EXPECT_TRUE(host.GetGameOption("ScriptRefreshesInterior", false));
    EXPECT_TRUE(host.GetGameOption("NoSuchOption", true));
    EXPECT_EQ(host.GetClassTable("HostProbeClass").GetString("Name", ""), "Probe");
    fixture.mGameplay.SetSavegameVersion(7);
    EXPECT_EQ(host.GetSaveGameVersion(), 7);

    host.PostRenderMessage(QVMessage::Acquire(QV_MSG_HOST_PROBE));
    host.PostGenerationMessage(QVMessage::Acquire(QV_MSG_HOST_PROBE));
    QVContextBlock::GetForThread() = saved;
    QVArray<QVMessage*> render(1);
    QVArray<QVMessage*> generation(1);
    fixture.mRender.TakeInboxMessagesOfType(QV_MSG_HOST_PROBE, render);
    fixture.mGeneration.TakeInboxMessagesOfType(QV_MSG_HOST_PROBE, generation);
    EXPECT_EQ(render.GetCount(), 1);
    EXPECT_EQ(generation.GetCount(), 1);
    for (QVMessage* message : render)
        QVMessage::Release(message);
    for (QVMessage* message : generation)
        QVMessage::Release(message);
}

// The host's interior requests go to the game's interiors service: its entities, its map files
// and its construction (the test's interiors stub makes nothing and says nothing).
TEST(QVGameplayEntityHost, InteriorRequestsReachTheInteriorsService)
{
    QVSceneFixture fixture;
    const std::filesystem::path path = fixture.mFolder.GetPath() / "HostLog.txt";
    QVLog::Open(QVString(path.string()));
    QVEntityHost& host = fixture.mGameplay.GetEntityHost();
    EXPECT_EQ(host.CreateInteriorEntity(), nullptr);
    EXPECT_EQ(host.LoadInteriorMap("Interiors\\Any.qvi"), nullptr);
    EXPECT_EQ(host.GetInteriorConstruction(),
              &fixture.mGameplay.GetSubsystems().GetInteriors().GetInteriorConstruction());
    QVLog::Close();
    std::ifstream file(path);
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log.find("not available yet"), std::string::npos);
}

// A physics effect is made named, placed and set up from its record (the record's defaults for
// a name without one), with nobody responsible when no source is given.
TEST(QVGameplayEntityHost, PhysicsEffectsAreMadeFromTheirRecords)
{
    QVSceneFixture fixture;
    QVEntityHost& host = fixture.mGameplay.GetEntityHost();
    QVSmartReference<QVObject> object = host.CreatePhysicsEffect(QVEnum("Splash"), QVEnum("Water"), QVVector(1.0f, 2.0f, 3.0f), nullptr);
    ASSERT_NE(object, nullptr);
    QVPhysicsEffect* effect = object->AsPhysicsEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetNameEnum(), QVEnum("Splash"));
    EXPECT_EQ(effect->GetLocalTranslate(), QVPreciseVector(1.0, 2.0, 3.0));
    EXPECT_FALSE(effect->GetResponsibleID().IsValid());
    EXPECT_FLOAT_EQ(effect->EffectRadius(), 10.0f) << "the larger of the default radii";
}

// A sound an entity plays reaches the game's audio with its owner and position; without an
// owner it still plays.
TEST(QVGameplayEntityHost, SoundsGoToTheGameAudio)
{
    QVSceneFixture fixture;
    QVEntityHost& host = fixture.mGameplay.GetEntityHost();
    const QVSmartReference<QVEntity> owner = fixture.MakeEntity("Hitter");
    fixture.GetCalls();
    host.PlaySound("Thud", 1.0f, owner.Get(), QVVector(1.0f, 2.0f, 3.0f));
    host.PlaySound("Bell", 0.5f, nullptr, QVVector(0.0f, 0.0f, 0.0f));
    const std::vector<std::string> calls = fixture.GetCalls();
    EXPECT_EQ(calls, (std::vector<std::string>{"PlaySound Thud owner (1,2,3)", "PlaySound Bell none (0,0,0)"}));
}
