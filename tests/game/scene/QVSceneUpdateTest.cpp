#include "QVSceneTestSupport.h"

#include "entities/components/QVSceneComponents.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What a frame did, in order.
std::vector<std::string> gFrame;
// The component walks of a frame, seen through their missing-owner reports: each watched set
// holds a record of an owner that does not exist (QV_WATCHED_IDS), reported once per record.
QVReportRecorder* gWalks = nullptr;
size_t gWalksSeen = 0;
const std::pair<uint32_t, const char*> QV_WATCHED_IDS[] = {
    {9001u, "Building"}, {9002u, "PlayerEnergy"}, {9003u, "GravBike"}, {9004u, "PlayerEquipment"}};

// Moves the walks reported since the last call into gFrame.
void NoteWalks()
{
    if (!gWalks)
        return;
    const std::vector<std::string> texts = gWalks->GetTexts();
    for (; gWalksSeen < texts.size(); ++gWalksSeen)
    {
        const std::string& text = texts[gWalksSeen];
        const uint32_t id = static_cast<uint32_t>(std::stoul(text.substr(text.rfind(' ') + 1)));
        for (const auto& [watched, name] : QV_WATCHED_IDS)
        {
            if (watched == id)
                gFrame.push_back(name);
        }
    }
}

void Note(const std::string& inText)
{
    NoteWalks();
    gFrame.push_back(inText);
}

class QVRecordingEntity : public QVEntity
{
public:
    void StepEntity() override { Note("StepEntity " + GetName().GetStd()); }
    void UpdateEntity(float) override { Note("UpdateAfterComponents " + GetName().GetStd()); }
    void FixedUpdate() override { Note("FixedUpdate " + GetName().GetStd()); }
};

// An entity that leaves its scene in its own step; the scene holds its only reference.
class QVLeavingEntity : public QVEntity
{
public:
    void StepEntity() override
    {
        if (QVEntityScene* scene = GetScene())
            scene->RemoveEntity(*this);
        gFrame.push_back("left " + GetName().GetStd());
    }
};

// The step counts of frames of one length on a new scene.
std::vector<int32_t> StepCounts(float inSeconds, int inFrames)
{
    const QVSmartReference<QVScene> scene(new QVScene());
    std::vector<int32_t> counts;
    for (int i = 0; i < inFrames; ++i)
    {
        scene->Update(inSeconds, false);
        counts.push_back(scene->GetLastStepCount());
    }
    return counts;
}
} // namespace

// Fixed steps of 1/60 s from the accumulated time: two frames of 0.01 s give no step, then one;
// frames of 0.1 s give 5, 6, 7, 5, 6, 7 (the float 0.1 falls just short of six steps).
TEST(QVSceneUpdate, FixedStepsFollowTheAccumulatedTime)
{
    EXPECT_EQ(StepCounts(0.01f, 2), (std::vector<int32_t>{0, 1}));
    const QVSmartReference<QVScene> scene(new QVScene());
    scene->Update(0.01f, false);
    scene->Update(0.01f, false);
    EXPECT_NEAR(scene->GetTimeRemainder(), 0.003333, 1e-5);

    EXPECT_EQ(StepCounts(0.1f, 6), (std::vector<int32_t>{5, 6, 7, 5, 6, 7}));
    EXPECT_EQ(StepCounts(0.0f, 3), (std::vector<int32_t>{0, 0, 0}));
}

// A day of play at ten frames a second steps exactly as much time as passed, and the steps
// keep coming at the end: float accumulators that only grew would first step irregularly and
// then stop, once a frame's time fell below their resolution.
TEST(QVSceneUpdate, LongPlayNeitherDriftsNorStops)
{
    const QVSmartReference<QVScene> scene(new QVScene());
    constexpr int32_t QV_FRAMES = 24 * 60 * 60 * 10;
    int64_t steps = 0;
    std::vector<int32_t> last;
    for (int32_t frame = 0; frame < QV_FRAMES; ++frame)
    {
        scene->Update(0.1f, false);
        steps += scene->GetLastStepCount();
        if (frame >= QV_FRAMES - 6)
            last.push_back(scene->GetLastStepCount());
    }
    // 0.1 s as a float is a little more than a tenth: 86400.0013 s in all.
    const double seconds = static_cast<double>(0.1f) * QV_FRAMES;
    EXPECT_NEAR(static_cast<double>(steps), seconds / static_cast<double>(QV_PHYSICS_STEP), 1.0);
    for (int32_t count : last)
    {
        EXPECT_GE(count, 5);
        EXPECT_LE(count, 7);
    }
    EXPECT_LT(scene->GetTimeRemainder(), QV_PHYSICS_STEP);
    EXPECT_GE(scene->GetTimeRemainder(), 0.0f);
    EXPECT_LT(scene->GetTimeTotal(), 2.0f * QVScene::QV_REBASE_SECONDS) << "the accumulators stay small";
}

// One frame runs the scene script, the component pre-update, the entities' steps, scripts,
// the component update, the entities' updates after it, the fixed steps (components then
// entities, each step, also without an active physics world), then the post-update.
TEST(QVSceneUpdate, PhasesRunInOrder)
{
    QVSceneFixture fixture;
    fixture.Run(R"(
        FrameScene = {}
        function FrameScene:Update(seconds, input) Calls[#Calls + 1] = 'SceneUpdate ' .. tostring(input) end
        function FrameScene:UpdatePaused(seconds) Calls[#Calls + 1] = 'SceneUpdatePaused' end
        A = { Name = 'A' }
        function A:Update(seconds) Calls[#Calls + 1] = 'ScriptUpdate A' end
    )");
    fixture.mGameplay.AddScene(fixture.mGameplay.GetScript()->GetGlobal("FrameScene"));
    QVScene& scene = *fixture.mGameplay.GetScene(0);
    fixture.mGameplay.SetCurrentScene(&scene);
    const QVSmartReference<QVRecordingEntity> a(new QVRecordingEntity());
    a->SetScript(fixture.mGameplay.GetScript()->GetGlobal("A"));
    a->InitFromScript();
    scene.AddEntity(*a);
    QVSceneComponents& components = scene.GetComponents();
    QVReportRecorder walks;
    gWalks = &walks;
    // Fresh records before each frame, so each walk of a watched set reports once.
    auto watch = [&] {
        components.mBuilding.GetRecords().Reset();
        components.mPlayerEnergy.GetRecords().Reset();
        components.mGravBike.GetRecords().Reset();
        components.mPlayerEquipment.GetRecords().Reset();
        components.mBuilding.GetRecords().AddDefault().mEntityID = QVID(9001u);
        components.mPlayerEnergy.GetRecords().AddDefault().mEntityID = QVID(9002u);
        components.mGravBike.GetRecords().AddDefault().mEntityID = QVID(9003u);
        components.mPlayerEquipment.GetRecords().AddDefault().mEntityID = QVID(9004u);
    };
    ASSERT_FALSE(scene.GetPhysicsWorld()->IsActive()) << "no owner: the fixed steps run without the world";

    // The scene script's calls go to "Calls", the engine's to gFrame: merged by a marker.
    auto frame = [&](float inSeconds, bool inPaused) {
        gFrame.clear();
        fixture.GetCalls();
        watch();
        scene.Update(inSeconds, inPaused);
        NoteWalks();
        std::vector<std::string> all = fixture.GetCalls();
        all.push_back("--");
        all.insert(all.end(), gFrame.begin(), gFrame.end());
        return all;
    };
    // (The fixed-step set reports its record in the first of the two steps only.)
    const std::vector<std::string> expected = {
        "SceneUpdate true", "ScriptUpdate A", "--", "Building", "StepEntity A", "PlayerEnergy",
        "UpdateAfterComponents A", "GravBike", "FixedUpdate A", "FixedUpdate A", "PlayerEquipment"};
    EXPECT_EQ(frame(2.5f / 60.0f, false), expected);

    // A paused frame: "UpdatePaused", the pre-update and the post-update only.
    const std::vector<std::string> paused = {"SceneUpdatePaused", "--", "Building", "PlayerEquipment"};
    EXPECT_EQ(frame(0.0f, true), paused);
    EXPECT_EQ(scene.GetLastStepCount(), 0);

    gWalks = nullptr;
}

// The scene copies its script's orbit and rotation deltas every frame; the schedulers advance.
TEST(QVSceneUpdate, ReadsTheScriptsDeltasAndAdvancesTheSchedulers)
{
    QVSceneFixture fixture;
    QVScene& scene = fixture.AddScene("DeltaScene");
    // The scheduled entities alone: no anchor joins them.
    scene.SetMakesAnchors(false);
    fixture.Run("DeltaScene.OrbitTimeDelta = 2.5 DeltaScene.RotationTimeDelta = 0.25");
    std::vector<QVSmartReference<QVEntity>> entities;
    for (const char* name : {"E1", "E2", "E3"})
    {
        entities.push_back(fixture.MakeEntity(name));
        scene.AddEntity(*entities.back());
    }
    const QVScheduler& scheduler = scene.GetScheduler(QVScene::QV_SCHEDULE_ENTITIES);
    EXPECT_EQ(scheduler.GetItemCount(), 3);
    EXPECT_EQ(scene.GetScheduleLevel(QVScene::QV_SCHEDULE_ENTITIES, *entities[0]), 2);
    EXPECT_EQ(scene.GetScheduleLevel(QVScene::QV_SCHEDULE_ENTITIES, *entities[1]), 1);
    scene.Update(0.0f, true);
    EXPECT_DOUBLE_EQ(scene.GetOrbitTimeDelta(), 2.5);
    EXPECT_DOUBLE_EQ(scene.GetRotationTimeDelta(), 0.25);
    EXPECT_EQ(scheduler.GetWindowStart(), 1) << "the schedulers advance while paused too";
    EXPECT_EQ(scene.GetScheduleLevel(QVScene::QV_SCHEDULE_ENTITIES, *entities[1]), 2);
    scene.RemoveEntity(*entities[1]);
    EXPECT_EQ(scheduler.GetItemCount(), 2) << "a removed entity leaves its scheduler";
}

// An entity may leave the scene during its own step (and go with it): the update holds it
// while it runs and goes on with the next one.
TEST(QVSceneUpdate, EntitiesMayLeaveDuringTheirOwnStep)
{
    QVSceneFixture fixture;
    QVScene& scene = fixture.AddScene("LeavingScene");
    // The two entities alone: no anchor joins them.
    scene.SetMakesAnchors(false);
    {
        const QVSmartReference<QVLeavingEntity> leaving(new QVLeavingEntity());
        leaving->SetScript(fixture.MakeTable("Leaving"));
        leaving->InitFromScript();
        scene.AddEntity(*leaving);
    }
    const QVSmartReference<QVRecordingEntity> staying(new QVRecordingEntity());
    staying->SetScript(fixture.MakeTable("Staying"));
    staying->InitFromScript();
    scene.AddEntity(*staying);
    ASSERT_EQ(scene.GetAllEntities().GetCount(), 2);
    gFrame.clear();
    scene.Update(0.0f, false);
    EXPECT_EQ(scene.GetAllEntities().GetCount(), 1);
    ASSERT_GE(gFrame.size(), 1u);
    EXPECT_EQ(gFrame[0], "left Leaving");
    EXPECT_EQ(QVEntity::GetEntityCount(), 1) << "the leaving entity went with its last reference";
}
