/*
 * Tests how a door opens, closes, blocks, plays sounds and is saved. A door holds an opening flag,
 * an open factor from 0 to 1, a forced-open flag and the opener's ID; OpenDoor and CloseDoor turn
 * the flag, and StepEntity then moves the factor by open speed times the host's frame time. The
 * fixture swaps in a host whose frame time each test can set and whose sound list it reads back,
 * while the Lua class counts its animation calls. Saving is covered by passing a table from Encode
 * to Decode, often with single keys changed in between.
 */
#include "entities/QVEntityTestFixture.h"
#include "entities/entity/QVDoorEntity.h"
#include "runtime/io/QVTextFileStream.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
// The recording host with a frame time the test sets.
class ClockHost : public RecordingHost
{
public:
    float GetFrameTime() const override { return frameTime; }
    // At the default open speed of 3, one step moves the factor by 3 / 60 = 0.05. Set to 0, a step
    // runs its checks without moving the door.
    float frameTime = 1.0f / 60.0f;
};

// A door class whose "SetAnimation" counts its calls and keeps the last factor.
const char* const QV_DOOR_CLASS = R"(
    Name = 'Door', OpenSound = 'DoorOpen', CloseSound = 'DoorClose',
    SetAnimation = function(self, factor) self.Calls = (self.Calls or 0) + 1 self.LastFactor = factor end,
)";

class QVDoorEntityTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        // The clock host is given the script and installed before a test makes its first door, so
        // that frame time and sounds come from mClock.
        mClock.script = &mScript;
        UseHost(mClock);
    }
    QVDoorEntity* MakeDoor(const std::string& inExtra = "")
    {
        // The class text ends in a comma, so extra keys can follow it directly; Lua accepts the
        // trailing comma when there are none.
        QVDoorEntity* door = Make<QVDoorEntity>((std::string(QV_DOOR_CLASS) + inExtra).c_str());
        mScene.AddEntity(*door);
        return door;
    }
    // An entity standing at x along the scene's frame.
    QVEntity* MakeActorAt(double inX)
    {
        QVEntity* actor = Make("Name = 'Walker'");
        QVTransform place;
        place.mTranslation = QVPreciseVector(inX, 0.0, 0.0);
        actor->SetLocalTransform(place);
        // The actor is not added to the scene here, so its transform is brought up to date by hand
        // before a door measures the distance to it.
        actor->UpdateTransformsAndBounds();
        return actor;
    }
    int AnimationCalls(QVDoorEntity& inDoor) const
    {
        // "Calls" does not exist until the first SetAnimation, hence the default of 0.
        return inDoor.GetScript().GetInt("Calls", 0);
    }
    std::vector<std::string> SoundNames() const
    {
        std::vector<std::string> names;
        for (const RecordingHost::PlayedSound& sound : mClock.sounds)
            names.push_back(sound.name);
        return names;
    }

    ClockHost mClock;
};

TEST_F(QVDoorEntityTest, ScriptKeysAndTheirDefaults)
{
    QVDoorEntity* plain = MakeDoor();
    EXPECT_FLOAT_EQ(plain->GetOpenSpeed(), 3.0f);
    EXPECT_TRUE(plain->GetAutoclose());
    EXPECT_EQ(plain->GetActorAutoCloseDist(), FLT_MAX);

    QVDoorEntity* set = MakeDoor("OpenSpeed = 0.5, Autoclose = false, ActorAutoCloseDist = 7");
    EXPECT_FLOAT_EQ(set->GetOpenSpeed(), 0.5f);
    EXPECT_FALSE(set->GetAutoclose());
    EXPECT_FLOAT_EQ(set->GetActorAutoCloseDist(), 7.0f);
}

TEST_F(QVDoorEntityTest, OpensInAThirdOfASecondAndStopsBlockingAboveNinetyPercent)
{
    QVDoorEntity* door = MakeDoor();
    door->StepEntity();
    EXPECT_EQ(door->GetPhysicsType(), QV_PHYSICS_PASSIVE);
    door->OpenDoor(nullptr);

    int frames = 0;
    int firstPassable = 0;
    float before = door->GetOpenFactor();
    // The limit of 100 frames ends the loop if the door stops short of fully open.
    while (door->GetOpenFactor() < 1.0f && frames < 100)
    {
        door->StepEntity();
        ++frames;
        // The last step may be shorter than 0.05, as the factor stops at 1.
        EXPECT_NEAR(door->GetOpenFactor() - before, std::min(0.05f, 1.0f - before), 1e-5f);
        if (!firstPassable && door->GetPhysicsType() == QV_PHYSICS_DISABLED)
        {
            firstPassable = frames;
            EXPECT_GT(static_cast<double>(door->GetOpenFactor()), 0.9);
            EXPECT_LE(static_cast<double>(before), 0.9 + 1e-6);
        }
        before = door->GetOpenFactor();
    }
    EXPECT_EQ(frames, 20);
    // 18 steps of 0.05 add up to 0.9, and float rounding decides whether that sum already lies
    // above the threshold; if not, step 19 at 0.95 does.
    EXPECT_GE(firstPassable, 18);
    EXPECT_LE(firstPassable, 19);
    // Every frame that moved the door animated it; a still door is not animated again.
    EXPECT_EQ(AnimationCalls(*door), 20);
    door->StepEntity();
    EXPECT_EQ(AnimationCalls(*door), 20);

    // Closing: blocking again only below ten percent.
    door->CloseDoor();
    while (door->GetOpenFactor() >= 0.1f)
    {
        door->StepEntity();
        // The step may have just taken the factor below 0.1, where the door blocks again, so the
        // factor is tested once more before expecting it to be passable.
        if (door->GetOpenFactor() >= 0.1f)
        {
            EXPECT_EQ(door->GetPhysicsType(), QV_PHYSICS_DISABLED);
        }
    }
    EXPECT_EQ(door->GetPhysicsType(), QV_PHYSICS_PASSIVE);
}

TEST_F(QVDoorEntityTest, FactorOnAThresholdKeepsThePhysicsType)
{
    struct Case
    {
        float factor;
        QVEnum before;
    };
    // Both thresholds are strict: on 0.9 or 0.1 itself the door keeps the type it had, whichever
    // that was.
    const Case cases[] = {{0.9f, QV_PHYSICS_PASSIVE}, {0.9f, QV_PHYSICS_DISABLED}, {0.1f, QV_PHYSICS_PASSIVE},
                          {0.1f, QV_PHYSICS_DISABLED}};
    // With no time passing, an opening door stays on the decoded factor instead of stepping off
    // the threshold.
    mClock.frameTime = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.factor) + " " + c.before.GetString().GetStd());
        QVDoorEntity* door = MakeDoor();
        QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        // Encoding first fills in the other keys, so that Decode sees a whole saved door with just
        // two values replaced.
        door->Encode(*table, QVEncodeContext());
        table->SetBool("Opening", true);
        table->SetFloat("OpenFactor", c.factor);
        door->Decode(*table);
        // Set after Decode, so that the step starts from the type of the case.
        door->SetPhysicsType(c.before);
        door->StepEntity();
        EXPECT_FLOAT_EQ(door->GetOpenFactor(), c.factor);
        EXPECT_EQ(door->GetPhysicsType(), c.before);
    }
}

TEST_F(QVDoorEntityTest, OpenAndCloseTurnOnceAndPlayTheirSounds)
{
    QVDoorEntity* door = MakeDoor();
    QVEntity* first = MakeActorAt(1.0);
    QVEntity* second = MakeActorAt(2.0);

    door->OpenDoor(first);
    // The door is already opening, so the second call neither replaces the opener nor plays the
    // sound again.
    door->OpenDoor(second);
    EXPECT_TRUE(door->GetOpening());
    EXPECT_EQ(door->GetOpenActorID(), first->GetID());
    EXPECT_EQ(SoundNames(), std::vector<std::string>{"DoorOpen"});
    EXPECT_EQ(mClock.sounds[0].owner, door);
    EXPECT_FLOAT_EQ(mClock.sounds[0].volume, 1.0f);

    door->CloseDoor();
    door->CloseDoor();
    EXPECT_FALSE(door->GetOpening());
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"DoorOpen", "DoorClose"}));

    // Forced open: closing does nothing and plays nothing.
    door->OpenDoor(nullptr);
    door->SetForceOpen(true);
    door->CloseDoor();
    EXPECT_TRUE(door->GetOpening());
    // Opening without an actor leaves an invalid opener ID, not the one from the earlier opening.
    EXPECT_FALSE(door->GetOpenActorID().IsValid());
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"DoorOpen", "DoorClose", "DoorOpen"}));

    // A class without sounds hands the audio the empty name.
    mClock.sounds.clear();
    QVDoorEntity* silent = Make<QVDoorEntity>("Name = 'Hatch'");
    silent->OpenDoor(nullptr);
    EXPECT_EQ(SoundNames(), std::vector<std::string>{""});
}

TEST_F(QVDoorEntityTest, ClosesByItselfOnlyWhenPlayerAndOpenerAreBothFar)
{
    struct Case
    {
        const char* what;
        const char* keys;
        double player;  // < 0: the scene has no player
        double opener;  // < 0: opened by a script
        bool forced;
        bool closes;
    };
    // Closing needs both distances to be greater than the limit: at exactly 5 the door stays open.
    // A missing player or opener counts as far. The default limit is FLT_MAX, about 3.4e38, so
    // even 1e30 is not far enough.
    const Case cases[] = {
        {"both far", "ActorAutoCloseDist = 5", 10.0, 10.0, false, true},
        {"player near", "ActorAutoCloseDist = 5", 3.0, 10.0, false, false},
        {"opener near", "ActorAutoCloseDist = 5", 10.0, 3.0, false, false},
        {"player exactly at the distance", "ActorAutoCloseDist = 5", 5.0, 10.0, false, false},
        {"script opened, player far", "ActorAutoCloseDist = 5", 10.0, -1.0, false, true},
        {"script opened, player near", "ActorAutoCloseDist = 5", 3.0, -1.0, false, false},
        {"no player in the scene", "ActorAutoCloseDist = 5", -1.0, 10.0, false, true},
        {"default distance", "", 1e30, 1e30, false, false},
        {"autoclose off", "ActorAutoCloseDist = 5, Autoclose = false", 10.0, 10.0, false, false},
        {"forced open", "ActorAutoCloseDist = 5", 10.0, 10.0, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QVDoorEntity* door = MakeDoor(c.keys);
        mScene.player = c.player >= 0.0 ? MakeActorAt(c.player) : nullptr;
        door->OpenDoor(c.opener >= 0.0 ? MakeActorAt(c.opener) : nullptr);
        door->SetForceOpen(c.forced);
        door->StepEntity();
        EXPECT_EQ(door->GetOpening(), !c.closes);
    }
    // Keeps the scene from pointing at an actor of the last case after the test.
    mScene.player = nullptr;
}

TEST_F(QVDoorEntityTest, EncodingKeepsTheStateAndReanimatesAtTheFirstStep)
{
    QVDoorEntity* door = MakeDoor();
    QVEntity* actor = MakeActorAt(1.0);
    door->OpenDoor(actor);
    // One step of 0.1 s at speed 3 brings the factor to 0.3, the value expected in the table.
    mClock.frameTime = 0.1f;
    door->StepEntity();
    door->SetForceOpen(true);
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    door->Encode(*table, QVEncodeContext());
    EXPECT_EQ(door->GetSaveTag(), QVEnum("QV_DOOR_ENTITY"));
    EXPECT_TRUE(table->GetBool("Opening", false));
    EXPECT_NEAR(table->GetDouble("OpenFactor", 0.0), 0.3, 1e-6);
    EXPECT_TRUE(table->GetBool("ForceOpen", false));
    EXPECT_EQ(table->GetID("OpenActorID", QVID::None()), actor->GetID());

    // Decoded as a saved game does it: a fresh door of the saved class.
    ASSERT_TRUE(mScript.RunString(
        "TestDoor = {FullName = 'TestDoor', Name = 'Door',"
        " SetAnimation = function(self, factor) self.Calls = (self.Calls or 0) + 1 end}\n"
        "function TestDoor:New() local o = {} setmetatable(o, {__index = self}) return o end\n"
        "QVClasses = QVClasses or {} QVClasses.TestDoor = TestDoor"));
    table->SetString("ScriptClass", "TestDoor");
    // The first door still exists under the saved ID, so the restored one must not take it over.
    table->SetID("ID", QVID::None());
    QVSmartReference<QVDoorEntity> restored(new QVDoorEntity());
    // This door is created directly rather than through Make, so it is given its host by hand,
    // before decoding sets up its script.
    restored->SetHost(mClock);
    restored->Decode(*table);
    ASSERT_TRUE(restored->GetScript().IsTable());
    EXPECT_TRUE(restored->GetOpening());
    EXPECT_NEAR(restored->GetOpenFactor(), 0.3f, 1e-6f);
    EXPECT_TRUE(restored->GetForceOpen());
    EXPECT_EQ(restored->GetOpenActorID(), actor->GetID());

    // A still door is animated once after decoding.
    mClock.frameTime = 0.0f;
    // Read after Decode, so that only calls made by the two steps count.
    const int before = AnimationCalls(*restored);
    restored->StepEntity();
    restored->StepEntity();
    // With zero frame time the factor stays at 0.3, so the one extra call comes from the decoding
    // and the second step adds none.
    EXPECT_EQ(AnimationCalls(*restored), before + 1);
}

TEST_F(QVDoorEntityTest, SavedOpenFactorOutsideZeroToOneIsClamped)
{
    struct Case
    {
        double saved;
        float expected;
    };
    // NaN fails every ordered comparison, so it needs its own case beside the values above and
    // below the range; it must end as 0, a closed door. 0.4 shows that a valid factor passes
    // unchanged.
    const Case cases[] = {{1.5, 1.0f}, {-2.0, 0.0f}, {std::numeric_limits<double>::quiet_NaN(), 0.0f}, {0.4, 0.4f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.saved);
        QVDoorEntity* door = MakeDoor();
        QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        door->Encode(*table, QVEncodeContext());
        table->SetFloat("OpenFactor", static_cast<float>(c.saved));
        door->Decode(*table);
        EXPECT_FLOAT_EQ(door->GetOpenFactor(), c.expected);
    }
}

TEST_F(QVDoorEntityTest, TextFormIsRefusedWithAnAssertion)
{
    QVDoorEntity* door = MakeDoor();
    QVTempFolder folder;
    const std::string path = folder.WriteFile("door.txt", "").string();
    QVTextFileStream out;
    ASSERT_TRUE(out.Open(path, false, true));
    // Drops earlier reports, so that the first one read below comes from Save.
    mReports.Clear();
    door->Save(out);
    // More reports may follow the first; its text and site key alone are checked.
    ASSERT_GE(mReports.GetCount(), 1u);
    EXPECT_EQ(mReports.GetTexts().front(), "0");
    EXPECT_EQ(mReports.GetReports().front().siteKey, QVString("QVDoorEntity_69"));
}
} // namespace
