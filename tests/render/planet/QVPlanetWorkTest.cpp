// The render context's planet texture work on the software rasteriser: heightmap and probe
// requests come back filled in later frames, the same seed gives the same heights bit for
// bit, diffuse maps are tiled by the options, the budget bounds each frame's work.
#include "QVPlanetRenderTestFixture.h"

#include "planets/QVGenerationMessages.h"
#include "render/passes/QVRenderPassState.h"
#include "render/planet/QVPlanetPass.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const QVEnum kTolvar("Tolvar");

std::vector<uint32_t> HeightBits(const QVHeightfieldRender& inField)
{
    std::vector<uint32_t> bits;
    for (const QVHeightfieldCell& cell : inField.GetCells())
    {
        uint32_t word = 0;
        std::memcpy(&word, &cell.mHeight, sizeof(word));
        bits.push_back(word);
    }
    return bits;
}
} // namespace

class QVPlanetWorkTest : public QVPlanetRenderTest
{
protected:
    void RequestDiffuse(QVEnum inName, int32_t inSize, int32_t inFace)
    {
        QVMessage* message = QVMessage::Acquire(QV_MSG_GENERATE_PLANET_DIFFUSEMAP);
        message->AddArgument(QVID(7001));
        message->AddArgument(inName);
        message->AddArgument(inSize);
        message->AddArgument(QVPreciseVector(-1.0, -1.0, 0.0));
        message->AddArgument(QVPreciseVector(1.0, 1.0, 0.0));
        message->AddArgument(inFace);
        Handle(message);
    }

    int32_t DiffuseTasks() const
    {
        const QVPlanetPass* pass = mRender->FindPlanetPass(QVRenderContext::QV_PLANET_DIFFUSE_MAPS, kTolvar);
        return pass ? pass->GetTaskCount() : 0;
    }
};

// A heightmap request becomes one task of the planet's height pass; the frame renders it and
// a later poll fills the heightfield: finite heights that vary over the tile, with the noise
// channels and features. A second request of the same tile gives the same bits; another seed
// gives other heights.
TEST_F(QVPlanetWorkTest, HeightmapsComeBackFilledAndRepeatBitForBit)
{
    QVGpuContext& gpu = *mRender->GetRenderer()->GetContext();
    const uint64_t maps = gpu.GetReadbackMapCount();
    const uint64_t waits = gpu.GetReadbackWaitCount();
    QVSmartReference<QVHeightfieldRender> field(QVHeightfieldRender::TakeFromPool(4));
    RequestHeightmap(kTolvar, field.Get(), -0.5, -0.5, 0.0, 0.0, 3);
    QVPlanetPass* pass = mRender->FindPlanetPass(QVRenderContext::QV_PLANET_HEIGHT_MAPS, kTolvar);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->GetTaskCount(), 1);
    EXPECT_FALSE(field->IsReady()) << "nothing is rendered while the message is handled";
    EXPECT_LE(RunUntilReady(*field), 3);
    ASSERT_TRUE(field->IsReady());
    EXPECT_EQ(mReports.GetCount(), 0u) << (mReports.GetCount() ? mReports.GetReports()[0].text.GetStd() : std::string());
    ASSERT_EQ(field->GetCells().GetCount(), 17 * 17);
    EXPECT_TRUE(std::isfinite(field->GetMinimumHeight()));
    EXPECT_LT(field->GetMinimumHeight(), field->GetMaximumHeight());
    EXPECT_GT(field->GetMaximumHeight() - field->GetMinimumHeight(), 10.0f) << "the relief is metres high";
    EXPECT_LT(std::fabs(field->GetMaximumHeight()), 5000.0f);
    EXPECT_EQ(pass->GetTaskCount(), 0);
    EXPECT_GE(gpu.GetReadbackMapCount(), maps + 2) << "both copies were mapped";
    EXPECT_EQ(gpu.GetReadbackWaitCount(), waits) << "no map waited for the GPU";

    QVSmartReference<QVHeightfieldRender> again(QVHeightfieldRender::TakeFromPool(4));
    RequestHeightmap(kTolvar, again.Get(), -0.5, -0.5, 0.0, 0.0, 3);
    RunUntilReady(*again);
    ASSERT_TRUE(again->IsReady());
    EXPECT_EQ(HeightBits(*again), HeightBits(*field));

    AddPlanet(QVID(7002), Decode("TolvarPlanet", "__planet.Name = 'Other' __planet.Seed = 99").Get());
    QVSmartReference<QVHeightfieldRender> other(QVHeightfieldRender::TakeFromPool(4));
    RequestHeightmap("Other", other.Get(), -0.5, -0.5, 0.0, 0.0, 3);
    RunUntilReady(*other);
    ASSERT_TRUE(other->IsReady());
    EXPECT_NE(HeightBits(*other), HeightBits(*field));
}

// A probe of a position renders one texel into a 3 x 3 heightfield and reports its height to
// the generation context: the height of the heightmap texel at the same position.
TEST_F(QVPlanetWorkTest, ProbesReportTheHeightAtTheirPosition)
{
    QVSmartReference<QVHeightfieldRender> field(QVHeightfieldRender::TakeFromPool(2));
    RequestHeightmap(kTolvar, field.Get(), 0.25, -0.125, 0.5, 0.125, 1);
    RunUntilReady(*field);
    ASSERT_TRUE(field->IsReady());

    QVMessage* probe = QVMessage::Acquire(QV_MSG_GENERATE_PLANET_HEIGHT_POS);
    probe->AddArgument(kTolvar);
    probe->AddArgument(QVID(7001));
    probe->AddArgument(QVID(8123));
    probe->AddArgument(QVPreciseVector(0.25, -0.125, 0.0));
    probe->AddArgument(1);
    Handle(probe);
    QVArray<QVMessage*> heights;
    for (int32_t frame = 0; frame < 10 && heights.IsEmpty(); ++frame)
    {
        mRender->Update();
        mGeneration->TakeInboxMessagesOfType(QV_MSG_SET_PLANET_LOCATION_HEIGHT, heights);
    }
    ASSERT_EQ(heights.GetCount(), 1);
    EXPECT_EQ(heights[0]->GetArgument<QVID>(0), QVID(7001));
    EXPECT_EQ(heights[0]->GetArgument<QVID>(1), QVID(8123));
    EXPECT_EQ(heights[0]->GetArgument<float>(2), field->Get(0, 0));
    for (QVMessage* message : heights)
        QVMessage::Release(message);
}

// Requests for planets without a render definition only write their log lines.
TEST_F(QVPlanetWorkTest, UnknownPlanetsOnlyLog)
{
    QVSmartReference<QVHeightfieldRender> field(QVHeightfieldRender::TakeFromPool(2));
    RequestHeightmap("Nowhere", field.Get(), 0.0, 0.0, 1.0, 1.0, 0);
    QVMessage* diffuse = QVMessage::Acquire(QV_MSG_GENERATE_PLANET_DIFFUSEMAP);
    diffuse->AddArgument(QVID(1));
    diffuse->AddArgument(QVEnum("Nowhere"));
    diffuse->AddArgument(64);
    diffuse->AddArgument(QVPreciseVector(-1.0, -1.0, 0.0));
    diffuse->AddArgument(QVPreciseVector(1.0, 1.0, 0.0));
    diffuse->AddArgument(0);
    Handle(diffuse);
    EXPECT_EQ(mLog.Count("Render PlanetDef Nowhere not found."), 2);
    EXPECT_EQ(mLog.Count("Creating planet height map. Cannot find planet: Nowhere"), 1);
    EXPECT_EQ(mLog.Count("Creating planet diffuse map. Cannot find planet: Nowhere"), 1);
    EXPECT_EQ(mRender->FindPlanetPass(QVRenderContext::QV_PLANET_HEIGHT_MAPS, "Nowhere"), nullptr);
    EXPECT_EQ(mRender->ProcessPlanetPasses(), 0);
}

// Diffuse maps are cut into tiles by the two options and filed under the face's name; a
// second request replaces the texture by name; the destroy message erases it; bad faces are
// reported and use the bare name; a chunk option of 0 still tiles (one texel a tile).
TEST_F(QVPlanetWorkTest, DiffuseMapsAreTiledAndFiledByFace)
{
    struct Row
    {
        const char* mSizeMult;
        const char* mChunkMult;
        int32_t mSize;
        int32_t mTasks;
    };
    const Row rows[] = {
        {"1", "1", 1024, 16}, {"1", "1", 512, 4}, {"0.5", "1", 1024, 4}, {"1", "0.25", 256, 16},
        {"1", "0", 4, 16},    {"0.1", "1", 5, 0},
    };
    for (const Row& row : rows)
    {
        SetOption("PlanetMapSizeMult", row.mSizeMult);
        SetOption("PlanetMapChunkMult", row.mChunkMult);
        RequestDiffuse(kTolvar, row.mSize, 2);
        EXPECT_EQ(DiffuseTasks(), row.mTasks) << row.mSizeMult << " " << row.mChunkMult << " " << row.mSize;
        EXPECT_NE(mRender->GetFrameState().FindTexture("Tolvar_LEFT"), nullptr) << "filed even without tiles";
        Handle(QVMessage::Acquire(QV_MSG_INVALIDATE_PLANET_TASKS));
    }

    SetOption("PlanetMapSizeMult", "1");
    SetOption("PlanetMapChunkMult", "0.25");
    RequestDiffuse(kTolvar, 8, 0);
    QVTexture* first = mRender->GetFrameState().FindTexture("Tolvar_TOP");
    ASSERT_NE(first, nullptr);
    QVSmartReference<QVTexture> keep(first);
    RequestDiffuse(kTolvar, 8, 0);
    EXPECT_NE(mRender->GetFrameState().FindTexture("Tolvar_TOP"), first) << "the second texture replaces the first";
    EXPECT_EQ(DiffuseTasks(), 2) << "the first request's task keeps its own texture";
    mRender->Update();
    EXPECT_EQ(DiffuseTasks(), 0);
    EXPECT_TRUE(static_cast<QVRenderTexture*>(first)->IsReady()) << "the first texture was drawn all the same";

    QVMessage* destroy = QVMessage::Acquire(QV_MSG_DESTROY_PLANET_DIFFUSEMAP);
    destroy->AddArgument(kTolvar);
    destroy->AddArgument(0);
    Handle(destroy);
    EXPECT_EQ(mRender->GetFrameState().FindTexture("Tolvar_TOP"), nullptr);

    RequestDiffuse(kTolvar, 8, 9);
    EXPECT_TRUE(mReports.Contains("Creating diffuse map for planet. Bad face index: 9"));
    EXPECT_NE(mRender->GetFrameState().FindTexture("Tolvar"), nullptr);
    QVMessage* bad = QVMessage::Acquire(QV_MSG_DESTROY_PLANET_DIFFUSEMAP);
    bad->AddArgument(kTolvar);
    bad->AddArgument(-1);
    Handle(bad);
    EXPECT_TRUE(mReports.Contains("Destroying diffuse map for planet. Bad face index: -1"));
    EXPECT_EQ(mRender->GetFrameState().FindTexture("Tolvar"), nullptr);
}

// A colour map of 512 in chunks of 256 makes four tiles, x origin outside; each frame runs
// at most the render rate of tasks, the most recently queued first; the frame returns the
// tasks queued when it began, and after an invalidation nothing is queued.
TEST_F(QVPlanetWorkTest, BudgetBoundsEachFrameNewestFirst)
{
    SetOption("PlanetMapSizeMult", "1");
    SetOption("PlanetMapChunkMult", "1");
    RequestDiffuse(kTolvar, 512, 4);
    QVPlanetPass* colours = mRender->FindPlanetPass(QVRenderContext::QV_PLANET_DIFFUSE_MAPS, kTolvar);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetTaskCount(), 4);

    std::vector<QVSmartReference<QVHeightfieldRender>> fields;
    for (int32_t i = 0; i < 5; ++i)
    {
        fields.emplace_back(QVHeightfieldRender::TakeFromPool(1));
        RequestHeightmap(kTolvar, fields.back().Get(), 0.1 * i, 0.0, 0.1 * i + 0.05, 0.05, 0);
    }
    SetOption("PlanetHeightRenderRate", "2");
    SetOption("PlanetDiffuseRenderRate", "0");
    mRender->Update();
    EXPECT_EQ(mRender->FindPlanetPass(QVRenderContext::QV_PLANET_HEIGHT_MAPS, kTolvar)->GetTaskCount(), 3);
    EXPECT_EQ(colours->GetTaskCount(), 4) << "a rate of 0 renders nothing";
    for (int32_t frame = 0; frame < 5 && !fields[4]->IsReady(); ++frame)
        mRender->PollHeightReadbacks();
    EXPECT_TRUE(fields[4]->IsReady());
    EXPECT_TRUE(fields[3]->IsReady());
    EXPECT_FALSE(fields[2]->IsReady());
    EXPECT_FALSE(fields[0]->IsReady());

    int32_t heights = -1, normals = -1, diffuse = -1;
    mRender->GetPlanetTaskCounts(heights, normals, diffuse);
    EXPECT_EQ(heights, 5) << "the counts published by the frame are those it began with";
    EXPECT_EQ(normals, 0);
    EXPECT_EQ(diffuse, 4);
    EXPECT_EQ(mRender->ProcessPlanetPasses(), 7);

    Handle(QVMessage::Acquire(QV_MSG_INVALIDATE_PLANET_TASKS));
    EXPECT_EQ(mRender->FindPlanetPass(QVRenderContext::QV_PLANET_HEIGHT_MAPS, kTolvar), nullptr);
    EXPECT_EQ(mRender->ProcessPlanetPasses(), 0);
    EXPECT_EQ(QVPlanetPassTask::GetLiveCount(), 0) << "the queued tasks went with their passes";

    // A script reload drops the passes too: their effect files may have changed.
    RequestDiffuse(kTolvar, 256, 1);
    ASSERT_NE(mRender->FindPlanetPass(QVRenderContext::QV_PLANET_DIFFUSE_MAPS, kTolvar), nullptr);
    mRender->OnScriptsReloaded();
    EXPECT_EQ(mRender->FindPlanetPass(QVRenderContext::QV_PLANET_DIFFUSE_MAPS, kTolvar), nullptr);
    EXPECT_EQ(mRender->ProcessPlanetPasses(), 0);
}

// Setup fills the generation variables and 1024 seeded points on the unit sphere, the same
// for the same seed; the coordinate image holds the unit-cube corners of the task's area.
TEST_F(QVPlanetWorkTest, PassConstantsFollowTheDefinitionAndTask)
{
    QVSmartReference<QVPlanetDef> def = Decode("TolvarPlanet");
    QVSmartReference<QVPlanetPass> first(new QVPlanetPass());
    first->SetHeights(true);
    first->SetRenderer(mRender->GetRenderer());
    first->Setup(QVID(1), def.Get());
    QVSmartReference<QVPlanetPass> second(new QVPlanetPass());
    second->SetColors(true);
    second->SetRenderer(mRender->GetRenderer());
    second->Setup(QVID(1), def.Get());
    EXPECT_EQ(std::memcmp(&first->GetVoronoiConstants(), &second->GetVoronoiConstants(),
                          sizeof(QVPlanetVoronoiConstants)),
              0);
    for (const QVFloat4& point : first->GetVoronoiConstants().mPoints)
    {
        EXPECT_NEAR(point.x * point.x + point.y * point.y + point.z * point.z, 1.0f, 1e-5f);
        EXPECT_GE(point.w, 0.0f);
        EXPECT_LE(point.w, 1.0f);
    }
    EXPECT_EQ(first->GetGenConstants().mVars[1].x, 6.0f) << "Lua entry 1 in register 1";
    EXPECT_EQ(first->GetGenConstants().mVars[2].z, 48.0f);
    EXPECT_EQ(first->GetConstantBufferCount(), 4);

    QVSmartReference<QVPlanetDef> other = Decode("TolvarPlanet", "__planet.Seed = 5");
    QVSmartReference<QVPlanetPass> third(new QVPlanetPass());
    third->SetHeights(true);
    third->SetRenderer(mRender->GetRenderer());
    third->Setup(QVID(1), other.Get());
    EXPECT_NE(first->GetVoronoiConstants().mPoints[0].x, third->GetVoronoiConstants().mPoints[0].x);

    QVPlanetPassTask task;
    task.mCornerA = QVPreciseVector(-0.5, 0.25, 0.0);
    task.mCornerB = QVPreciseVector(0.5, 0.75, 0.0);
    task.mFace = 3; // (1, u, v)
    QVPlanetCoordConstants coords;
    QVPlanetPass::FillCoordConstants(coords, task, 600000.0);
    EXPECT_EQ(coords.mRadius, 600000.0f);
    const float expected[4][3] = {{1.0f, -0.5f, 0.25f}, {1.0f, 0.5f, 0.25f}, {1.0f, -0.5f, 0.75f}, {1.0f, 0.5f, 0.75f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(coords.mCorners[i].x, expected[i][0]) << i;
        EXPECT_EQ(coords.mCorners[i].y, expected[i][1]) << i;
        EXPECT_EQ(coords.mCorners[i].z, expected[i][2]) << i;
        EXPECT_EQ(coords.mCorners[i].w, 1.0f);
    }
    EXPECT_EQ(coords.mStepAcross.y, 1.0f / 32.0f) << "(c11 - c01) / 32";
    EXPECT_EQ(coords.mStepDown.z, 0.5f / 32.0f) << "(c11 - c10) / 32";

    QVSmartReference<QVPlanetPass> none(new QVPlanetPass());
    none->SetRenderer(mRender->GetRenderer());
    none->Setup(QVID(1), def.Get());
    EXPECT_TRUE(mReports.Contains("Planet pass is not defined as color or terrain pass:Tolvar"));
}
