#include "QVGameplayTestSupport.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGameplayMessages.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/context/QVContextMessages.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
// An object argument that tells whether it is still referenced once the message is gone.
class QVTrackedObject : public QVRefObject
{
public:
    explicit QVTrackedObject(int& ioLiving) : mrLiving(ioLiving) { ++mrLiving; }
    ~QVTrackedObject() override { --mrLiving; }

private:
    int& mrLiving;
};

class QVGameplayMessagesTest : public testing::Test
{
protected:
    // Posts the message to the gameplay context and runs its message step.
    void Deliver(QVMessage* inMessage)
    {
        mGameplay.PostMessage(inMessage);
        mGameplay.ProcessMessages();
    }
    QVMessage* Message(QVEnum inType) { return QVMessage::Acquire(inType); }

    QVGameplayFixture mFixture;
    QVGameplayContext& mGameplay = mFixture.mGameplay;
    QVReportRecorder mReports;
    int mLiving = 0;
};
} // namespace

// Every handled type reaches its part with its arguments decoded, and the object arguments are
// released once the message is handled.
TEST_F(QVGameplayMessagesTest, EachTypeReachesItsHandlerWithItsArguments)
{
    const QVID scene(11u);
    const QVID planet(12u);
    {
        QVMessage* m = Message(MESSAGE_ATTACH_PHYSICS);
        m->AddArgument(scene);
        m->AddArgument(planet);
        m->AddArgument(new QVTrackedObject(mLiving));
        m->AddArgument(3);
        m->AddArgument(QVPreciseVector(1.0, 2.0, 3.0));
        m->AddArgument(QVPreciseVector(4.0, 5.0, 6.0));
        m->AddArgument(7);
        Deliver(m);
    }
    {
        QVMessage* m = Message(MESSAGE_DETACH_PHYSICS);
        m->AddArgument(scene);
        m->AddArgument(planet);
        m->AddArgument(new QVTrackedObject(mLiving));
        Deliver(m);
    }
    {
        QVMessage* m = Message(QVMSG_SET_PLANET_HEIGHTS);
        m->AddArgument(scene);
        m->AddArgument(planet);
        m->AddArgument(new QVTrackedObject(mLiving));
        m->AddArgument(5);
        m->AddArgument(QVPreciseVector(8.0, 9.0, 4.0));
        m->AddArgument(QVPreciseVector(10.0, 11.0, 12.0));
        m->AddArgument(nullptr);
        Deliver(m);
    }
    {
        QVMessage* m = Message(QV_MSG_ATTACH_INTERIOR_MAP);
        m->AddArgument(QVID(13u));
        m->AddArgument(new QVTrackedObject(mLiving));
        Deliver(m);
    }

    const std::vector<std::string> expected = {
        "AttachPlanetPhysics 11/12 face 3 level 7 A (1,2,3) B (4,5,6)",
        "DetachPlanetPhysics 11/12 body",
        // The first corner's z is the level; the corner goes on with z 0.
        "SetPlanetHeights 11/12 heights face 5 level 4 null A (8,9,0) B (10,11,12)",
        "AttachInteriorMap 13",
    };
    EXPECT_EQ(mFixture.GetCalls(), expected);
    EXPECT_EQ(mLiving, 0) << "every object argument was released with its message";
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

// A generated debug texture is shown once per name on a debug entity of the current scene; the
// render side's script reload takes every such entity out again. Without a current scene both
// messages are consumed without effect.
TEST_F(QVGameplayMessagesTest, DebugTexturesComeAndGoWithTheCurrentScene)
{
    const auto deliverTexture = [this](const char* inName) {
        QVMessage* m = Message(QV_MSG_DEBUG_TEXTURE_GENERATED);
        m->AddArgument(QVString(inName));
        m->AddArgument(new QVTrackedObject(mLiving));
        Deliver(m);
    };
    const auto debugObjects = [](const QVScene& inScene) {
        std::vector<std::string> names;
        for (const QVEntity* entity : inScene.GetAllEntities())
        {
            if (entity->GetName() == QVString("DEBUG TEXTURE ENTITY"))
                names.push_back(entity->GetObject3D() ? entity->GetObject3D()->GetName().GetStd() : "<none>");
        }
        return names;
    };
    deliverTexture("Orphan");
    Deliver(Message(MSG_RENDER_SCRIPTS_RELOADED));

    QVScene* scene = mFixture.AddRecordingScene("DebugScene");
    deliverTexture("HeightDebug");
    deliverTexture("HeightDebug");
    deliverTexture("NormalDebug");
    EXPECT_EQ(debugObjects(*scene), (std::vector<std::string>{"HeightDebug", "NormalDebug"}));
    const QVEntity* first = scene->GetAllEntities()[0];
    ASSERT_EQ(first->GetObject3D()->GetChildCount(), 1) << "one quad";
    EXPECT_NE(first->GetObject3D()->GetChild(0)->GetGeometry(), nullptr);

    Deliver(Message(MSG_RENDER_SCRIPTS_RELOADED));
    EXPECT_TRUE(debugObjects(*scene).empty());
    EXPECT_EQ(mLiving, 0) << "the texture arguments were released";
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

// Messages without the object they act on are consumed without effect.
TEST_F(QVGameplayMessagesTest, NullBodiesAndMapsAreConsumedWithoutEffect)
{
    QVMessage* attach = Message(MESSAGE_ATTACH_PHYSICS);
    attach->AddArgument(QVID(1u));
    attach->AddArgument(QVID(2u));
    attach->AddArgument(nullptr);
    Deliver(attach);
    QVMessage* map = Message(QV_MSG_ATTACH_INTERIOR_MAP);
    map->AddArgument(QVID(3u));
    map->AddArgument(nullptr);
    Deliver(map);
    EXPECT_TRUE(mFixture.GetCalls().empty());
    EXPECT_FALSE(mReports.Contains("Unrecognized message type"));
}

// Types the context does not handle itself go to the base: the common ones are handled there,
// the others reported.
TEST_F(QVGameplayMessagesTest, OtherTypesReachTheBaseHandler)
{
    Deliver(Message(QVEnum("QV_MSG_SET_CURRENT_SCENE")));
    EXPECT_TRUE(mReports.Contains("Unrecognized message type for Gameplay: QV_MSG_SET_CURRENT_SCENE"));
    Deliver(Message(MSG_RELOAD_SCRIPTS));
    EXPECT_FALSE(mReports.Contains("Unrecognized message type for Gameplay: MSG_RELOAD_SCRIPTS"));
    EXPECT_TRUE(mGameplay.AreScriptsLoaded());
}

// The agents' answer is taken straight out of the inbox; the other messages stay in their order.
TEST_F(QVGameplayMessagesTest, InteriorAgentsAnswerIsTakenFromTheInbox)
{
    QVSmartReference<QVRefObject> generator;
    EXPECT_FALSE(mGameplay.TakeInteriorAgentsComplete(generator));

    QVSmartReference<QVRefObject> first(new QVTrackedObject(mLiving));
    QVSmartReference<QVRefObject> second(new QVTrackedObject(mLiving));
    QVMessage* progress = Message(QVMSG_SET_GENERATION_PROGRESS);
    progress->AddArgument(5);
    progress->AddArgument(5);
    mGameplay.PostMessage(progress);
    QVMessage* answer = Message(QV_MSG_GENERATE_INTERIOR_AGENTS_COMPLETE);
    answer->AddArgument(first);
    mGameplay.PostMessage(answer);
    mGameplay.PostMessage(Message(QVMSG_SET_GENERATION_COMPLETE));
    QVMessage* later = Message(QV_MSG_GENERATE_INTERIOR_AGENTS_COMPLETE);
    later->AddArgument(second);
    mGameplay.PostMessage(later);

    ASSERT_TRUE(mGameplay.TakeInteriorAgentsComplete(generator));
    EXPECT_EQ(generator.Get(), second.Get()) << "the last answer wins";
    EXPECT_FALSE(mGameplay.TakeInteriorAgentsComplete(generator));

    // The remaining messages are handled in the order they came: progress, then complete.
    mGameplay.ProcessMessages();
    EXPECT_TRUE(mGameplay.IsGenerationComplete());
    EXPECT_EQ(mGameplay.GetGenerationTotal(), 5);
    EXPECT_EQ(mGameplay.GetGenerationPending(), 0);
    generator = nullptr;
    first = nullptr;
    second = nullptr;
    EXPECT_EQ(mLiving, 0);
}

// The wait for the answer ends when it arrives from another thread, and ends with a report
// when it never does.
TEST_F(QVGameplayMessagesTest, WaitForInteriorAgentsIsBounded)
{
    QVSmartReference<QVRefObject> generator;
    QVSmartReference<QVRefObject> answerObject(new QVTrackedObject(mLiving));
    std::thread generation([this, &answerObject] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QVMessage* answer = QVMessage::Acquire(QV_MSG_GENERATE_INTERIOR_AGENTS_COMPLETE);
        answer->AddArgument(answerObject);
        mGameplay.PostMessage(answer);
    });
    const bool answered = mGameplay.WaitForInteriorAgents(generator, 30.0);
    generation.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(generator.Get(), answerObject.Get());

    generator = nullptr;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(mGameplay.WaitForInteriorAgents(generator, 0.05));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(mReports.Contains("Timed out waiting for the generation context's interior agents"));
    EXPECT_EQ(generator.Get(), nullptr);
}
