/*
 * Fills the collector's stages and groups by hand, runs Render and compares the lines the
 * recording host wrote with an expected sequence, so a change in drawing order shows as a
 * difference in text. Switches on the host, such as mBlur1 or mColourRead, are set before Render
 * so that they act on that run. Some tests compare the whole log, others its tail or a slice found
 * by its first line. In the copy and combine lines the numbers around ">" are targets: 3 is the
 * colour target, 6 the work target and -1 the back buffer.
 */
#include "render/collector/QVCollectorTestSupport.h"
#include "render/collector/QVRecordingSequenceHost.h"
#include "render/collector/QVRenderCollector.h"
#include "render/views/QVCamera.h"
#include "render/views/QVPortalView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

// The image effects of the current scene with the default switches: bloom into the work target,
// then the copy from there to the back buffer (no copy back into the colour target between).
const Log kBloomAndCopy = {
    "begin Bloom",  "copy 42 4>7",       "copy 42 7>10", "copy 44 10>9", "copy 45 9>10", "copy 44 10>9",
    "copy 45 9>10", "combine 43 10+3>6", "end",          "copy 37 6>-1",
};

class QVRenderCollectorOrderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The pool of free groups is static and outlives a fixture, so it is emptied here to let
        // the free counts start from a known state.
        QVRenderGroup::FreePool();
        mCollector = new QVRenderCollector();
        mCollector->SetHost(&mHost);
        mCamera = new QVCamera();
        mCamera->UpdateWorldTransform();
        mCollector->SetCamera(mCamera.Get());
    }
    void TearDown() override
    {
        // The collector goes first: groups its stages still hold return to the pool on release,
        // and only then can the pool be emptied of them.
        mCollector = nullptr;
        QVRenderGroup::FreePool();
    }

    // A stage of its own group named so, with the geometry filed by its material.
    QVRenderGroup* AddStage(QVRenderCollector::StageList& ioStages, const char* inName, QVGeometry* inGeometry,
                            QVPortalView* inPortal = nullptr)
    {
        QVSmartReference<QVRenderGroup> group = QVRenderGroup::Acquire(&mHost);
        group->SetName(QVEnum(inName));
        if (inGeometry)
            group->AddByMaterial(inGeometry);
        ioStages.Add(QVSmartReference<QVRenderVolumeStage>(new QVRenderVolumeStage(inPortal, nullptr, group)));
        // From here on the stage keeps the group alive and the caller merely borrows it. Render
        // empties the stage lists, so the pointer must not be used after that call.
        return group.Get();
    }

    // Lets a shared list such as kBloomAndCopy be spliced between literal ones.
    static Log Join(std::initializer_list<Log> inParts)
    {
        Log all;
        for (const Log& part : inParts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    // The collector and the groups are handed the address of this host, so it is declared first
    // and thereby destroyed last.
    QVRecordingSequenceHost mHost;
    QVSmartReference<QVRenderCollector> mCollector;
    QVSmartReference<QVCamera> mCamera;
};
} // namespace

TEST_F(QVRenderCollectorOrderTest, OutsideEveryInteriorTheSkyThenTheVolumesThenFirstPersonEffectsAndMenus)
{
    QVSmartReference<QVGeometry> sky = QVMakeTestGeometry({6});
    // Skybox geometry is filed in the main group under its material's own kind, 6 here, and that
    // bucket is drawn in the Skybox block, ahead of the volumes.
    sky->GetMaterial()->SetSkybox(true);
    mCollector->AddGeometry(sky.Get());
    QVSmartReference<QVGeometry> crate = QVMakeTestGeometry({13});
    QVSmartReference<QVGeometry> glass = QVMakeTestGeometry({25});
    QVRenderGroup* scene = AddStage(mCollector->GetPlayerStages(), "Scene Root", crate.Get());
    scene->AddByMaterial(glass.Get());
    // A window surface of an outside portal, but the camera is in no interior: no portal block.
    mCollector->GetMainGroup()->AddToBucket(0, crate.Get());

    // True stands for the current scene: the image effects run between "mark 42" and the menus.
    // False leaves them out.
    mCollector->Render(mCamera.Get(), true);

    const Log expected = Join({
        {"begin Skybox", "mark 38", "draw 6 (1)", "end"},
        {"begin Player Volume", "mark 39", "begin Scene Root", "draw 13 (1)", "draw 25 (1)", "end", "mark 41", "end"},
        {"begin First Person", "clear depth", "end", "mark 42"},
        kBloomAndCopy,
        {"begin Menus", "end"},
    });
    EXPECT_EQ(mHost.mLog, expected);
}

TEST_F(QVRenderCollectorOrderTest, AnAdditionalSceneRunsNoImageEffects)
{
    // Effects are asked for on purpose, so that their absence from the log can come only from the
    // false passed to Render.
    mHost.mBlur1 = true;
    mHost.mFXAA = true;
    mCollector->Render(mCamera.Get(), false);
    // Blocks with nothing to draw still log their begin and end, and the depth is cleared even
    // when no first person geometry was filed.
    const Log expected = {
        "begin Skybox", "mark 38", "end", "begin Player Volume", "mark 39", "mark 41", "end",
        "begin First Person", "clear depth", "end", "mark 42", "begin Menus", "end",
    };
    EXPECT_EQ(mHost.mLog, expected);
}

// Both blurs share one block and a single combine. That combine writes 6, so bloom reads 6 and
// writes 3, and FXAA then starts from 3. With FXAA on, the way to the back buffer leads through
// target 11 and replaces the plain "copy 37".
TEST_F(QVRenderCollectorOrderTest, BlurTwiceThenBloomThenFXAA)
{
    mHost.mBlur1 = true;
    mHost.mBlur2 = true;
    mHost.mFXAA = true;
    mCollector->Render(mCamera.Get(), true);
    // Each combining step reads the picture where the step before left it and writes the other
    // full-size target: blur into the work target, bloom back into the colour target.
    const Log effects = {
        "begin Blur",        "copy 38 3>8",  "blur 1",       "copy 40 8>7",  "copy 41 7>8",  "blur 2",
        "copy 40 8>7",       "copy 41 7>8",  "combine 39 8+3>6", "end",
        "begin Bloom",       "copy 42 4>7",  "copy 42 7>10", "copy 44 10>9", "copy 45 9>10", "copy 44 10>9",
        "copy 45 9>10",      "combine 43 10+6>3", "end",
        "begin FXAA",        "copy 37 3>11", "copy 46 11>-1", "end",
        "begin Menus",       "end",
    };
    // Counting back from the end spares the test the blocks before the effects. The log must hold
    // at least as many lines as the expected list.
    const Log tail(mHost.mLog.end() - static_cast<std::ptrdiff_t>(effects.size()), mHost.mLog.end());
    EXPECT_EQ(tail, effects);
}

TEST_F(QVRenderCollectorOrderTest, BlurWithoutBloomCopiesTheBlurredPictureFromTheWorkTarget)
{
    mHost.mBlur1 = true;
    mHost.mBloomAllowed = false;
    mCollector->Render(mCamera.Get(), true);
    // The last copy has to follow the picture: the blur's combine left it in 6 and no bloom moved
    // it on, hence "6>-1" and not "3>-1".
    const Log tail(mHost.mLog.end() - 5, mHost.mLog.end());
    EXPECT_EQ(tail, (Log{"combine 39 8+3>6", "end", "copy 37 6>-1", "begin Menus", "end"}));
}

TEST_F(QVRenderCollectorOrderTest, AnAdditionalSetsColourTargetGetsThePictureBack)
{
    // A scene drawn as the current one into a set whose colour target is sampled afterwards
    // (the preview of the current scene): the picture goes back into it before the last copy.
    mHost.mColourRead = true;
    // Bloom leaves the picture in 6. With mColourRead set, the single "6>-1" of the default run
    // becomes "6>3" followed by "3>-1", so target 3 holds the finished picture as well.
    mCollector->Render(mCamera.Get(), true);
    const Log tail(mHost.mLog.end() - 6, mHost.mLog.end());
    EXPECT_EQ(tail, (Log{"combine 43 10+3>6", "end", "copy 37 6>3", "copy 37 3>-1", "begin Menus", "end"}));
}

TEST_F(QVRenderCollectorOrderTest, SwitchedOffEffectsLeaveOnlyTheCopy)
{
    mHost.mBlur1 = true;
    // The permission outweighs the request: mBlur1 is on, yet no blur block is logged. As nothing
    // combined, the picture is still in 3 when it is copied out.
    mHost.mBlurAllowed = false;
    mHost.mBloomAllowed = false;
    mCollector->Render(mCamera.Get(), true);
    const Log tail(mHost.mLog.end() - 4, mHost.mLog.end());
    EXPECT_EQ(tail, (Log{"mark 42", "copy 37 3>-1", "begin Menus", "end"}));
}

TEST_F(QVRenderCollectorOrderTest, StagesDrawFarFirstAndPortalStagesMarkAndUndoTheStencil)
{
    QVSmartReference<QVPortalView> door(new QVPortalView());
    QVSmartReference<QVGeometry> surface = QVMakeTestGeometry({10});
    QVSmartReference<QVGeometry> wall = QVMakeTestGeometry({13});
    QVSmartReference<QVGeometry> chair = QVMakeTestGeometry({14});
    AddStage(mCollector->GetPlayerStages(), "Room A", wall.Get());
    QVRenderGroup* behind = AddStage(mCollector->GetPlayerStages(), "Room B", chair.Get(), door.Get());
    // Kind 3 marks the opening before the stencil depth goes up, kind 4 undoes it after the depth
    // has come down. Both are therefore drawn outside the "begin Room B" block, although they sit
    // in that group's buckets.
    behind->AddToBucket(3, surface.Get());
    behind->AddToBucket(4, surface.Get());

    mCollector->Render(mCamera.Get(), false);

    const Log volume = {
        "begin Player Volume", "mark 39",
        "draw 3 (1)", "portal +1", "begin Room B", "draw 14 (1)", "end", "portal -1", "draw 4 (1)", "clear12",
        "begin Room A", "draw 13 (1)", "end",
        "mark 41", "end",
    };
    const auto start = std::find(mHost.mLog.begin(), mHost.mLog.end(), "begin Player Volume");
    ASSERT_NE(start, mHost.mLog.end());
    EXPECT_EQ(Log(start, start + static_cast<std::ptrdiff_t>(volume.size())), volume);
    // One "portal +1" and one "portal -1" cancel out. A depth left at 1 would make Room A, drawn
    // next, count as lying behind the door.
    EXPECT_EQ(mHost.mPortalDepth, 0);
}

TEST_F(QVRenderCollectorOrderTest, AGroupDrawsItsOpaqueBucketsItsChildrenFarFirstThenItsBlendedBuckets)
{
    // One geometry with three passes lands in three buckets: 13 is drawn before the child groups,
    // 25 and 34 after them.
    QVSmartReference<QVGeometry> floor = QVMakeTestGeometry({13, 25, 34});
    QVSmartReference<QVGeometry> nearGlass = QVMakeTestGeometry({25}, QVPreciseVector(0.0, 5.0, 0.0), 1.0, "Near Glass");
    QVSmartReference<QVGeometry> farGlass = QVMakeTestGeometry({25}, QVPreciseVector(0.0, 50.0, 0.0), 1.0, "Far Glass");
    QVRenderGroup* room = AddStage(mCollector->GetPlayerStages(), "Room", floor.Get());
    for (QVGeometry* glass : {nearGlass.Get(), farGlass.Get()})
    {
        QVSmartReference<QVRenderGroup> own = QVRenderGroup::Acquire(&mHost);
        // The child takes its name and place from the glass. The near one is added first, but the
        // one at y = 50 is drawn before the one at y = 5, so distance decides and not the order of
        // adding.
        own->SetFromView(glass);
        own->AddByMaterial(glass);
        room->AddChild(own.Get());
    }
    mCollector->Render(mCamera.Get(), false);
    const Log group = {
        "begin Room", "draw 13 (1)",
        "begin Child Volume: Far Glass", "draw 25 (1)", "end",
        "begin Child Volume: Near Glass", "draw 25 (1)", "end",
        "draw 25 (1)", "draw 34 (1)", "end",
    };
    const auto start = std::find(mHost.mLog.begin(), mHost.mLog.end(), "begin Room");
    ASSERT_NE(start, mHost.mLog.end());
    EXPECT_EQ(Log(start, start + static_cast<std::ptrdiff_t>(group.size())), group);
}

TEST_F(QVRenderCollectorOrderTest, FirstPersonAndMenuBucketsDrawInTheirBlocks)
{
    // The two passes end up in different blocks: 13 is drawn under First Person, while 35 waits
    // for Menus and comes before the main group's 36.
    QVSmartReference<QVGeometry> hand = QVMakeTestGeometry({13, 35});
    mCollector->SetFirstPerson(true);
    mCollector->AddGeometry(hand.Get());
    mCollector->SetFirstPerson(false);
    QVSmartReference<QVGeometry> menu = QVMakeTestGeometry({36});
    mCollector->GetMainGroup()->AddByMaterial(menu.Get());
    mCollector->Render(mCamera.Get(), false);
    const Log tail(mHost.mLog.end() - 9, mHost.mLog.end());
    EXPECT_EQ(tail, (Log{"begin First Person", "clear depth", "draw 13 (1)", "end", "mark 42", "begin Menus",
                         "draw 35 (1)", "draw 36 (1)", "end"}));
}

TEST_F(QVRenderCollectorOrderTest, RenderEmptiesTheStagesAndTheRootGroups)
{
    QVSmartReference<QVGeometry> crate = QVMakeTestGeometry({13});
    AddStage(mCollector->GetPlayerStages(), "Room", crate.Get());
    AddStage(mCollector->GetOutsideStages(), "Outside", crate.Get());
    mCollector->GetMainGroup()->AddByMaterial(crate.Get());
    // Counted after both stages took their groups, so the two groups that Render gives back make
    // exactly freeBefore + 2. The root groups are emptied but stay with the collector.
    const int32_t freeBefore = QVRenderGroup::GetFreeCount();
    mCollector->Render(mCamera.Get(), true);
    EXPECT_TRUE(mCollector->GetPlayerStages().IsEmpty());
    EXPECT_TRUE(mCollector->GetOutsideStages().IsEmpty());
    EXPECT_FALSE(mCollector->GetMainGroup()->HasContent());
    EXPECT_FALSE(mCollector->GetMainGroup()->GetBucket(13).HasContent());
    EXPECT_EQ(mCollector->GetCurrentGroup(), mCollector->GetMainGroup());
    EXPECT_EQ(QVRenderGroup::GetFreeCount(), freeBefore + 2);

    // Without annotations no event is asked for; the rest of the sequence is the same.
    mHost.mLog.clear();
    mHost.mAnnotating = false;
    mCollector->Render(mCamera.Get(), false);
    // rfind with position 0 can match only at the start of the line, so it returns 0 for an event
    // line and npos for the others.
    for (const std::string& line : mHost.mLog)
        EXPECT_NE(line.rfind("begin", 0), 0u) << line;
}
