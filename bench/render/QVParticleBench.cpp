// Particle systems: 100 full systems of 1024 particles simulated and sorted once a frame (the
// render context's per-frame work for them), against the same steps on plain arrays; and the
// skip of off-screen looping systems.
#include "render/materials/QVMaterialParticles.h"
#include "render/particles/QVParticleEmitter.h"
#include "render/particles/QVParticleGeometry.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
// Times one frame's step of many particle systems in three ways: visible, hidden, and as a
// hand-written loop over plain structs. The first two use a fixture that loads one script
// definition, builds the systems from it and runs one visible step before timing starts. Each run
// builds its own fixture, so no particle state passes from one benchmark to another. The
// hand-written loop uses none of the particle classes.
constexpr int kSystems = 100;

// Looping, alpha-blended: every step simulates, refills what expired and sorts.
const char* kDefinition = "{ Name = 'Bench', BlendStyle = 'Alpha', Loop = true, DecayDelay = 1e9, "
                          "Styles = { { Rate = 200000, Lifetime = 1, Yaw = 1, Pitch = 1, VelocityNormalBase = 2 } } }";

struct Systems
{
    QVScript mScript;
    QVRandom mRandom{QVRandom::QV_CONTEXT_SEED};
    std::vector<QVSmartReference<QVParticleGeometry>> mSystems;

    Systems()
    {
        mScript.Open();
        mScript.RunString((std::string("__definition = ") + kDefinition).c_str());
        const QVScriptVar table = mScript.GetGlobal("__definition");
        QVSmartReference<QVMaterialParticles> material(new QVMaterialParticles());
        material->LoadDefinition(table);
        QVSmartReference<QVParticleEmitter> emitter(new QVParticleEmitter());
        emitter->LoadFromTable(table);
        for (int i = 0; i < kSystems; ++i)
        {
            QVSmartReference<QVParticleGeometry> system(new QVParticleGeometry());
            // Each system has its own clone of the material, while the one emitter is shared by
            // all of them.
            system->SetMaterial(material->Clone().Get());
            system->SetEmitter(emitter.Get());
            system->Initialise(1.0f);
            system->GetLocalTransform().SetTranslate(QVVector(static_cast<float>(i), 10.0f, 0.0f));
            system->UpdateWorldTransform();
            mSystems.push_back(system);
        }
        Step(true);
    }

    // The fixed step of 1/60 s makes the simulated time independent of how fast the benchmark
    // runs. Visibility is set before stepping because the step decides by it whether to simulate.
    void Step(bool inVisible)
    {
        QVParticleStepInputs inputs;
        inputs.mDelta = 1.0f / 60.0f;
        inputs.mpRandom = &mRandom;
        for (const auto& system : mSystems)
        {
            system->SetVisible(inVisible);
            system->Step(inputs);
        }
    }
};
} // namespace

static void BM_ParticleSystemsSimulateAndSort(benchmark::State& ioState)
{
    Systems systems;
    int64_t particles = 0;
    for (auto _ : ioState)
    {
        systems.Step(true);
        for (const auto& system : systems.mSystems)
            particles += system->GetLiveCount();
    }
    // At 1024 live particles per system each iteration adds 102,400; dividing by 100 systems here
    // and by the iterations through kAvgIterations gives 1024.
    ioState.counters["live per system"] =
        benchmark::Counter(static_cast<double>(particles) / kSystems, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ParticleSystemsSimulateAndSort)->Unit(benchmark::kMillisecond);

// Looping local systems that no view saw this frame are not simulated at all.
static void BM_ParticleSystemsOffScreen(benchmark::State& ioState)
{
    Systems systems;
    for (auto _ : ioState)
        systems.Step(false);
}
BENCHMARK(BM_ParticleSystemsOffScreen)->Unit(benchmark::kMillisecond);

// The baseline: the same integration and a std::sort by distance on plain arrays.
static void BM_PlainArraysSimulateAndSort(benchmark::State& ioState)
{
    struct Plain
    {
        float p[3], v[3], a[3], age, key;
    };
    std::vector<std::vector<Plain>> all(kSystems, std::vector<Plain>(1024));
    QVRandom random(1);
    // All particles get the same velocity and acceleration, and the arrays carry over between
    // iterations, so after the first sort each later one starts from the previous order.
    for (auto& system : all)
        for (Plain& particle : system)
            particle = Plain{{random.NextFloat(), random.NextFloat(), random.NextFloat()}, {1, 2, 3}, {0, 0, -1}, 0, 0};
    const float dt = 1.0f / 60.0f;
    for (auto _ : ioState)
    {
        for (auto& system : all)
        {
            for (Plain& particle : system)
            {
                particle.age += dt;
                for (int k = 0; k < 3; ++k)
                {
                    // Velocity is advanced first and the new value moves the position: in the
                    // first step v[2] goes from 3 to about 2.983, and p[2] then gains about
                    // 0.0497.
                    particle.v[k] += particle.a[k] * dt;
                    particle.p[k] += particle.v[k] * dt;
                }
                // The squared distance from the origin sorts like the distance itself and saves a
                // square root.
                particle.key = particle.p[0] * particle.p[0] + particle.p[1] * particle.p[1] + particle.p[2] * particle.p[2];
            }
            // Descending, so the farthest come first, the order alpha blending needs.
            std::sort(system.begin(), system.end(), [](const Plain& a, const Plain& b) { return a.key > b.key; });
        }
        benchmark::DoNotOptimize(all.data());
    }
}
BENCHMARK(BM_PlainArraysSimulateAndSort)->Unit(benchmark::kMillisecond);
