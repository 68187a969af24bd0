// Planet heightmaps on the software GPU (llvmpipe) against a plain CPU loop that evaluates the
// same surface function (the gradient and cellular noise of Shaders\TolvarPlanet.fxh, written
// out in C++ with the same constants and seeded points).
//
// BM_PlanetHeightmapGpu runs the render context's frames as the game does: each iteration
// posts one 129 x 129 heightmap request of the default planet, then runs render frames until
// the heightfield is ready. Its counters show that the frame never waits for a read-back: the
// GPU layer's read-back map count grows, its wait count stays 0, the still-drawing answers
// are the polls that found a copy unfinished, and every request is answered in a later frame
// than the one that received it (frames per request >= 1). BM_PlanetHeightmapCpu evaluates
// the same heights in a plain loop; both report heights per second, and the GPU run reports
// the largest difference between its heights and the CPU loop's (float rounding of the
// directions, magnified by the finest noise octaves: about a metre of a few kilometres).

#include "common/QVBenchContent.h"
#include "planets/QVHeightfieldRender.h"
#include "content/planets/QVPlanetDef.h"
#include "platform/gpu/QVGpuContext.h"
#include "platform/window/QVOSWindow.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "render/renderer/QVRenderer.h"
#include "render/planet/QVPlanetPass.h"
#include "render/shaders/QVShaderCompiler.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Times the making of a planet heightmap by the render context and by a C++ form of the surface
// function, and compares their heights. Both benchmarks use one lazily built bench object with a
// window, a render context and a registered planet. The GPU run sends a request message and
// updates the context until the field is ready. The CPU run takes its constants from a planet pass
// set up with the same definition, corners and face, so a texel means the same direction on both
// sides.
constexpr int32_t kLevel = 7;
// 2 to the power kLevel, plus 1. The pooled field is chosen by kLevel while the reference heights
// are laid out by kSize, so both must change together.
constexpr int32_t kSize = 129;
const QVPreciseVector kCornerA(-0.25, 0.5, 0.0);
const QVPreciseVector kCornerB(0.0, 0.75, 0.0);
constexpr int32_t kFace = 2;

// --- the surface function of the planet effect files, in C++ ---

uint32_t Hash(uint32_t x)
{
    // Unsigned arithmetic wraps at 32 bits. Both multipliers are odd and each xor-shift can be
    // undone, so different inputs give different results; 0 stays 0.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// Nested hashing makes the order of the coordinates count: a plain sum would treat cells (1, 2, 3)
// and (2, 1, 3) alike. Negative coordinates wrap on the cast, so -1 becomes 0xFFFFFFFF, which is
// well defined.
uint32_t HashCell(int32_t inX, int32_t inY, int32_t inZ, uint32_t inSeed)
{
    return Hash(static_cast<uint32_t>(inX) +
                Hash(static_cast<uint32_t>(inY) + Hash(static_cast<uint32_t>(inZ) + inSeed)));
}

// Dot product of the offset with one of twelve cube-edge directions, picked by the low four bits.
// The sixteen values repeat four of them: 12 gives y + x like 0, and 13 gives z - y like 9.
float Gradient(uint32_t inHash, float inX, float inY, float inZ)
{
    const uint32_t h = inHash & 15u;
    const float u = h < 8u ? inX : inY;
    const float v = h < 4u ? inY : ((h == 12u || h == 14u) ? inX : inZ);
    return ((h & 1u) == 0u ? u : -u) + ((h & 2u) == 0u ? v : -v);
}

float Noise(float inX, float inY, float inZ, uint32_t inSeed)
{
    // Floor, not a plain cast, is needed for negative positions: -0.25 falls in cell -1 with a
    // fraction of 0.75, whereas a cast would give cell 0.
    const float fx = std::floor(inX), fy = std::floor(inY), fz = std::floor(inZ);
    const int32_t cx = static_cast<int32_t>(fx), cy = static_cast<int32_t>(fy), cz = static_cast<int32_t>(fz);
    const float dx = inX - fx, dy = inY - fy, dz = inZ - fz;
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so neighbouring cells meet
    // without a crease.
    auto fade = [](float d) { return d * d * d * (d * (d * 6.0f - 15.0f) + 10.0f); };
    const float wx = fade(dx), wy = fade(dy), wz = fade(dz);
    // Each corner measures the point from its own position, hence the subtraction of the same
    // offset that selects its cell. At a whole-number position the noise is 0.
    auto corner = [&](int32_t ox, int32_t oy, int32_t oz) {
        return Gradient(HashCell(cx + ox, cy + oy, cz + oz, inSeed), dx - ox, dy - oy, dz - oz);
    };
    const float x00 = corner(0, 0, 0) + wx * (corner(1, 0, 0) - corner(0, 0, 0));
    const float x10 = corner(0, 1, 0) + wx * (corner(1, 1, 0) - corner(0, 1, 0));
    const float x01 = corner(0, 0, 1) + wx * (corner(1, 0, 1) - corner(0, 0, 1));
    const float x11 = corner(0, 1, 1) + wx * (corner(1, 1, 1) - corner(0, 1, 1));
    const float y0 = x00 + wy * (x10 - x00);
    const float y1 = x01 + wy * (x11 - x01);
    return y0 + wz * (y1 - y0);
}

// Borrows both arrays; the CpuSurface they come from must outlive it. mVars needs at least three
// entries, and mPoints at least one, because the seed is read from its first.
struct Surface
{
    const QVFloat4* mVars;
    const QVFloat4* mPoints;

    float Height(const float inDirection[3]) const
    {
        uint32_t seed = 0;
        // The seed travels as raw bits in a float register, so the bits are copied; a numeric
        // conversion would give a different number.
        std::memcpy(&seed, &mPoints[0].w, sizeof(seed));
        // shape.x is the octave count, y the first frequency, z the frequency step and w the
        // amplitude step.
        const QVFloat4& shape = mVars[1];
        // relief.x scales the noise, y is the basin depth, z the number of points and w the
        // inverse of the basin radius.
        const QVFloat4& relief = mVars[2];
        const int32_t octaves = std::min(static_cast<int32_t>(shape.x), 12);
        float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
        float q[3] = {inDirection[0] * shape.y, inDirection[1] * shape.y, inDirection[2] * shape.y};
        for (int32_t o = 0; o < octaves; ++o)
        {
            sum += amplitude * Noise(q[0], q[1], q[2], seed + static_cast<uint32_t>(o));
            norm += amplitude;
            for (float& c : q)
                c *= shape.z;
            amplitude *= shape.w;
        }
        // Dividing by the summed amplitudes keeps the range of a single octave: with shape.w at
        // 0.5, three octaves sum to 1.75. Having no octaves gives 0 rather than a division by
        // zero.
        const float noise = norm > 0.0f ? sum / norm : 0.0f;
        // More than 2, the greatest distance between two points on the unit sphere, so it stands
        // for no point found.
        float first = 4.0f;
        const int32_t count = std::min(static_cast<int32_t>(relief.z), 1024);
        for (int32_t i = 0; i < count; ++i)
        {
            const float ex = inDirection[0] - mPoints[i].x, ey = inDirection[1] - mPoints[i].y,
                        ez = inDirection[2] - mPoints[i].z;
            first = std::min(first, std::sqrt(ex * ex + ey * ey + ez * ez));
        }
        // Falls from 1 at a point to 0 at the radius. With relief.w at 10 and a nearest distance
        // of 0.05, basin is 0.5 and its square takes off a quarter of relief.y.
        const float basin = std::clamp(1.0f - first * relief.w, 0.0f, 1.0f);
        return relief.x * noise - relief.y * basin * basin;
    }
};

// The direction of texel (c, r) of the task's map, as the effect files compute it.
void Direction(const QVPlanetCoordConstants& inCoords, int32_t inColumn, int32_t inRow, float outDirection[3])
{
    const float tx = static_cast<float>(inColumn) / static_cast<float>(kSize - 1);
    const float ty = static_cast<float>(inRow) / static_cast<float>(kSize - 1);
    const QVFloat4* c = inCoords.mCorners;
    float cube[3];
    const float c0[3] = {c[0].x, c[0].y, c[0].z}, c1[3] = {c[1].x, c[1].y, c[1].z}, c2[3] = {c[2].x, c[2].y, c[2].z},
                c3[3] = {c[3].x, c[3].y, c[3].z};
    for (int32_t k = 0; k < 3; ++k)
    {
        const float top = c0[k] + (c1[k] - c0[k]) * tx;
        const float bottom = c2[k] + (c3[k] - c2[k]) * tx;
        cube[k] = top + (bottom - top) * ty;
    }
    // Maps a point on the cube's surface to the unit sphere: when one coordinate is 1 or -1 the
    // result has length 1. The corner (1, 1, 1) gives sqrt(1/3), about 0.577, on each axis.
    const float sx = cube[0] * cube[0], sy = cube[1] * cube[1], sz = cube[2] * cube[2];
    outDirection[0] = cube[0] * std::sqrt(1.0f - sy / 2.0f - sz / 2.0f + sy * sz / 3.0f);
    outDirection[1] = cube[1] * std::sqrt(1.0f - sz / 2.0f - sx / 2.0f + sz * sx / 3.0f);
    outDirection[2] = cube[2] * std::sqrt(1.0f - sx / 2.0f - sy / 2.0f + sx * sy / 3.0f);
}

// --- the render context of the runs ---

class PlanetBench
{
public:
    PlanetBench()
    {
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        mPath = QVMakeBenchContentFolder("/tmp/qv_planet_bench_XXXXXX");
        if (!QVOSWindow::Create("Planet bench", false, false, 0, 0, 64, 64))
            return;
        // The compiler makes its cache folder in the working folder: made once that is set.
        mpCompiler = std::make_unique<QVShaderCompiler>();
        QVShaderCompiler::SetInstance(mpCompiler.get());
        mRender = std::make_unique<QVRenderContext>();
        mRender->SetContexts(nullptr, mRender.get(), nullptr);
        QVContextBlock::GetForThread() = QVContextBlock{mRender.get(), nullptr, mRender.get(), nullptr};
        mRender->InitScriptState();
        mRender->Init();
        mRender->BeginFrame();

        std::ifstream file(mPath / "Scripts" / "DataGameplay" / "QVPlanets.lua");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        mRender->GetScript()->RunString(text.c_str());
        mDef = new QVPlanetDef();
        mDef->Decode(mRender->GetScript()->GetGlobal("TolvarPlanet"));
        // Registers the planet under id 1, the id that RunRequest names and MakeCpuSurface passes
        // to its own pass.
        QVMessage* add = QVMessage::Acquire(QV_MSG_ADD_PLANET);
        add->AddArgument(QVID::None());
        add->AddArgument(QVID(1));
        add->AddArgument(static_cast<QVRefObject*>(mDef.Get()));
        Handle(add);
    }

    ~PlanetBench()
    {
        mRender.reset();
        QVShaderCompiler::SetInstance(nullptr);
        mpCompiler.reset();
        QVOSWindow::Destroy();
        std::filesystem::remove_all(mPath);
    }

    bool IsReady() const { return mRender && mRender->GetRenderer()->HasDevice(); }

    void Handle(QVMessage* ioMessage)
    {
        mRender->HandleMessage(ioMessage);
        QVMessage::Release(ioMessage);
    }

    // One request answered; the frames it took.
    int32_t RunRequest(QVHeightfieldRender& ioField)
    {
        QVMessage* message = QVMessage::Acquire(QV_MSG_GENERATE_PLANET_HEIGHTMAP);
        message->AddArgument(QVID(1));
        message->AddArgument(mDef->GetName());
        message->AddArgument(ioField.GetSize());
        message->AddArgument(kCornerA);
        message->AddArgument(kCornerB);
        message->AddArgument(kFace);
        message->AddArgument(static_cast<QVRefObject*>(&ioField));
        Handle(message);
        int32_t frames = 0;
        // The limit ends the wait when a field never becomes ready; the caller then receives 1000.
        while (!ioField.IsReady() && frames < 1000)
        {
            mRender->Update();
            ++frames;
        }
        return frames;
    }

    QVRenderContext& GetRender() { return *mRender; }
    QVPlanetDef& GetDef() { return *mDef; }

private:
    std::filesystem::path mPath;
    std::unique_ptr<QVShaderCompiler> mpCompiler;
    std::unique_ptr<QVRenderContext> mRender;
    QVSmartReference<QVPlanetDef> mDef;
};

PlanetBench& GetBench()
{
    static PlanetBench bench;
    return bench;
}

// The CPU loop's surface, with the generation variables and seeded points of the planet's pass.
struct CpuSurface
{
    QVPlanetCoordConstants mCoords;
    std::vector<QVFloat4> mVars;
    std::vector<QVFloat4> mPoints;
};

// Sets up a real pass on the same definition so that the CPU loop gets the constants the pass
// computes and need not derive them again. They are copied out because the local reference to the
// pass ends on return.
CpuSurface MakeCpuSurface(PlanetBench& ioBench)
{
    QVSmartReference<QVPlanetPass> pass(new QVPlanetPass());
    pass->SetHeights(true);
    pass->SetRenderer(ioBench.GetRender().GetRenderer());
    pass->Setup(QVID(1), &ioBench.GetDef());
    CpuSurface surface;
    QVPlanetPassTask task;
    task.mCornerA = kCornerA;
    task.mCornerB = kCornerB;
    task.mFace = kFace;
    QVPlanetPass::FillCoordConstants(surface.mCoords, task, ioBench.GetDef().GetRadius());
    surface.mVars.assign(pass->GetGenConstants().mVars, pass->GetGenConstants().mVars + QVPlanetGenConstants::QV_REGISTERS);
    surface.mPoints.assign(pass->GetVoronoiConstants().mPoints,
                           pass->GetVoronoiConstants().mPoints + QVPlanetVoronoiConstants::QV_POINTS);
    return surface;
}

// Writes rows one after another: column 3 of row 2 goes to 2 * 129 + 3 = 261. The GPU run compares
// cells by this same index. Reusing the vector avoids allocating on later calls.
void CpuHeights(const CpuSurface& inSurface, std::vector<float>& outHeights)
{
    const Surface surface{inSurface.mVars.data(), inSurface.mPoints.data()};
    outHeights.resize(static_cast<size_t>(kSize) * kSize);
    for (int32_t r = 0; r < kSize; ++r)
    {
        for (int32_t c = 0; c < kSize; ++c)
        {
            float direction[3];
            Direction(inSurface.mCoords, c, r, direction);
            outHeights[static_cast<size_t>(r) * kSize + c] = surface.Height(direction);
        }
    }
}

void BM_PlanetHeightmapGpu(benchmark::State& ioState)
{
    PlanetBench& bench = GetBench();
    if (!bench.IsReady())
    {
        ioState.SkipWithError("no OpenGL 4.5 device");
        return;
    }
    QVGpuContext& gpu = *bench.GetRender().GetRenderer()->GetContext();
    const uint64_t maps = gpu.GetReadbackMapCount();
    const uint64_t stillDrawing = gpu.GetStillDrawingCount();
    const uint64_t waits = gpu.GetReadbackWaitCount();
    int64_t frames = 0;
    int64_t requests = 0;
    int32_t fewestFrames = 1 << 30;
    float largestDifference = 0.0f;
    std::vector<float> reference;
    CpuHeights(MakeCpuSurface(bench), reference);
    for (auto _ : ioState)
    {
        QVSmartReference<QVHeightfieldRender> field(QVHeightfieldRender::TakeFromPool(kLevel));
        const int32_t taken = bench.RunRequest(*field);
        frames += taken;
        fewestFrames = std::min(fewestFrames, taken);
        ++requests;
        // Comparing 16,641 cells is checking, not heightmap work, so the clock stops for it; the
        // inner block frees the lock before timing resumes.
        ioState.PauseTiming();
        {
            QVScopedLock lock(field->GetLock());
            for (int32_t i = 0; i < field->GetCells().GetCount(); ++i)
                largestDifference = std::max(largestDifference, std::fabs(field->GetCells()[i].mHeight - reference[i]));
        }
        ioState.ResumeTiming();
    }
    ioState.counters["heights/s"] =
        benchmark::Counter(static_cast<double>(requests) * kSize * kSize, benchmark::Counter::kIsRate);
    ioState.counters["frames/request"] = static_cast<double>(frames) / static_cast<double>(std::max<int64_t>(requests, 1));
    ioState.counters["fewest frames"] = fewestFrames;
    ioState.counters["readback maps"] = static_cast<double>(gpu.GetReadbackMapCount() - maps);
    ioState.counters["still drawing"] = static_cast<double>(gpu.GetStillDrawingCount() - stillDrawing);
    ioState.counters["readback waits"] = static_cast<double>(gpu.GetReadbackWaitCount() - waits);
    ioState.counters["max |gpu-cpu| m"] = largestDifference;
}
// Wall-clock time is used because software rendering can work on threads whose CPU time the
// benchmark's own thread would not show.
BENCHMARK(BM_PlanetHeightmapGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlanetHeightmapCpu(benchmark::State& ioState)
{
    PlanetBench& bench = GetBench();
    if (!bench.IsReady())
    {
        ioState.SkipWithError("no OpenGL 4.5 device");
        return;
    }
    const CpuSurface surface = MakeCpuSurface(bench);
    std::vector<float> heights;
    int64_t requests = 0;
    for (auto _ : ioState)
    {
        CpuHeights(surface, heights);
        benchmark::DoNotOptimize(heights.data());
        ++requests;
    }
    ioState.counters["heights/s"] =
        benchmark::Counter(static_cast<double>(requests) * kSize * kSize, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlanetHeightmapCpu)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
