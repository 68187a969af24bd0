// Particle systems outside a scene: capacity, the loop, decay and finish of a system, reuse by
// name, freezing, sorting, the particle box, and what the particle pass uploads of a system.

#include "common/QVTestSupport.h"
#include "render/materials/QVMaterialParticles.h"
#include "render/particles/QVParticleEmitter.h"
#include "render/particles/QVParticleGeometry.h"
#include "render/passes/QVRenderPassParticles.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace
{
class QVParticleGeometryTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mScript.Open()); }

    // A system of the definition (one table for both halves), initialised at the global rate.
    QVSmartReference<QVParticleGeometry> Make(const std::string& inDefinition, float inGlobalRate = 1.0f)
    {
        EXPECT_TRUE(mScript.RunString(("__value = " + inDefinition).c_str()));
        const QVScriptVar table = mScript.GetGlobal("__value");
        QVSmartReference<QVMaterialParticles> material(new QVMaterialParticles());
        material->LoadDefinition(table);
        QVSmartReference<QVParticleEmitter> emitter(new QVParticleEmitter());
        emitter->LoadFromTable(table);
        QVSmartReference<QVParticleGeometry> system(new QVParticleGeometry());
        system->SetMaterial(material.Get());
        system->SetEmitter(emitter.Get());
        EXPECT_TRUE(system->Initialise(inGlobalRate));
        return system;
    }

    // One frame as the render context runs it; answers whether the system is finished.
    bool Step(QVParticleGeometry& ioSystem, float inDelta, float inGlobalRate = 1.0f)
    {
        QVParticleStepInputs inputs;
        inputs.mDelta = inDelta;
        inputs.mpRandom = &mRandom;
        inputs.mGlobalRate = inGlobalRate;
        return ioSystem.Step(inputs);
    }

    QVReportRecorder mReports;
    QVScript mScript;
    QVRandom mRandom{QVRandom::QV_CONTEXT_SEED};
};
} // namespace

// Capacity: a non-looping maximum scaled by the global rate, at most 1024; none given is 1024.
TEST_F(QVParticleGeometryTest, CapacityFollowsTheDefinition)
{
    struct Case
    {
        const char* mDefinition;
        float mGlobalRate;
        int32_t mCapacity;
    };
    const Case cases[] = {
        {"{ Loop = false, MaxParticles = 50 }", 0.5f, 25},
        {"{ Loop = true, MaxParticles = 50 }", 0.5f, 50},
        {"{ MaxParticles = 5000 }", 1.0f, 1024},
        {"{ }", 1.0f, 1024},
        {"{ Loop = false, MaxParticles = -3 }", 1.0f, 1024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Make(c.mDefinition, c.mGlobalRate)->GetCapacity(), c.mCapacity) << c.mDefinition;

    // The capacity holds while the strength stays 1.
    auto system = Make("{ Loop = false, MaxParticles = 50, DecayDelay = 100, Styles = { { Rate = 1000, Lifetime = 100 } } }", 0.5f);
    for (int i = 0; i < 10; ++i)
        Step(*system, 0.05f, 0.5f);
    EXPECT_EQ(system->GetLiveCount(), 25);
}

// A looping effect whose message stops arriving: emission ends one decay delay later and the
// system finishes once its last particle has outlived its lifetime.
TEST_F(QVParticleGeometryTest, ALoopStopsAfterItsDecayDelayAndFinishes)
{
    auto system = Make("{ Loop = true, DecayDelay = 0.1, Styles = { { Rate = 100, Lifetime = 0.5 } } }");
    system->SetStrength(1.0f);
    EXPECT_FALSE(Step(*system, 0.05f));
    EXPECT_FALSE(system->IsStopped());
    EXPECT_GT(system->GetLiveCount(), 0);
    EXPECT_FALSE(Step(*system, 0.05f));
    EXPECT_TRUE(system->IsStopped());
    const int32_t live = system->GetLiveCount();
    EXPECT_FALSE(Step(*system, 0.05f));
    EXPECT_LE(system->GetLiveCount(), live) << "no more are born once stopped";
    bool finished = false;
    int frames = 0;
    while (!finished && frames < 100)
    {
        finished = Step(*system, 0.05f);
        ++frames;
    }
    EXPECT_TRUE(finished);
    EXPECT_LE(frames, 12);
    EXPECT_EQ(system->GetLiveCount(), 0);

    // The entity's message every frame keeps it going.
    auto kept = Make("{ Loop = true, DecayDelay = 0.1, Styles = { { Rate = 100, Lifetime = 0.5 } } }");
    for (int i = 0; i < 40; ++i)
    {
        kept->SetStrength(1.0f);
        kept->SetStopped(false);
        EXPECT_FALSE(Step(*kept, 0.05f));
    }
    EXPECT_GT(kept->GetLiveCount(), 30);
}

// A time step of 0 (a paused scene view) freezes the particles, their ages and the decay.
TEST_F(QVParticleGeometryTest, AZeroStepFreezesTheSystem)
{
    auto system = Make("{ Loop = false, DecayRate = 1, DecayDelay = 0, Styles = { { Rate = 100, Lifetime = 5 } } }");
    Step(*system, 0.1f);
    const int32_t live = system->GetLiveCount();
    const float age = system->GetParticle(0).mAge;
    const float strength = system->GetStrength();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Step(*system, 0.0f));
    EXPECT_EQ(system->GetLiveCount(), live);
    EXPECT_EQ(system->GetParticle(0).mAge, age);
    EXPECT_EQ(system->GetStrength(), strength);
    EXPECT_EQ(system->GetRunningTime(), 0.1f);
}

// A looping system that does not recycle uses up a slot with each expired particle; it is found
// again by name only while about a frame of particles still fits.
TEST_F(QVParticleGeometryTest, ReuseByNameNeedsRoomForAFrame)
{
    auto recycling = Make("{ Loop = true, Recycle = true, Styles = { { Rate = 6000, Lifetime = 0.01 } } }");
    recycling->SetName("Slot");
    auto wasting = Make("{ Loop = true, Recycle = false, DecayDelay = 100, Styles = { { Rate = 6000, Lifetime = 0.01 } } }");
    wasting->SetName("Slot");
    EXPECT_EQ(wasting->FindParticleGeometry(QVEnum("Slot")), wasting.Get());
    EXPECT_EQ(wasting->FindParticleGeometry(QVEnum("Other")), nullptr);
    for (int i = 0; i < 20; ++i)
    {
        Step(*recycling, 0.02f);
        Step(*wasting, 0.02f);
    }
    EXPECT_GT(wasting->GetExpiredCount(), 900);
    EXPECT_EQ(wasting->FindParticleGeometry(QVEnum("Slot")), nullptr);
    EXPECT_EQ(recycling->FindParticleGeometry(QVEnum("Slot")), recycling.Get());
}

// Alpha-blended particles are drawn farthest first from the camera (the origin); additive ones
// keep their slot order.
TEST_F(QVParticleGeometryTest, AlphaParticlesAreSortedFarthestFirst)
{
    for (const char* blend : {"Alpha", "Add"})
    {
        auto system = Make(std::string("{ BlendStyle = '") + blend + "', Loop = false, DecayDelay = 100, Styles = { { Lifetime = 10, Rate = 0 } } }");
        const float distances[] = {3.0f, 9.0f, 1.0f, 5.0f, 7.0f};
        for (float y : distances)
            system->AddParticle(0.0f, 0, QVVector(0.0f, y, 0.0f), QVVector(0.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 0.0f));
        Step(*system, 0.01f);
        ASSERT_EQ(system->GetLiveCount(), 5);
        for (int i = 0; i < 5; ++i)
        {
            const float y = system->GetParticle(i).mPosition[1];
            if (std::string(blend) == "Alpha")
                EXPECT_EQ(y, (i == 0 ? 9.0f : i == 1 ? 7.0f : i == 2 ? 5.0f : i == 3 ? 3.0f : 1.0f));
            else
                EXPECT_EQ(y, distances[i]);
        }
    }
}

// The particle box holds the emitter and every live particle; a beam widens it along +Y even
// without particles.
TEST_F(QVParticleGeometryTest, TheParticleBoxCoversParticlesAndTheBeam)
{
    auto beam = Make("{ Styles = { { Rate = 0, IsBeamEmitter = true } } }");
    beam->GetEmitter()->SetBeamLength(30.0f);
    Step(*beam, 0.01f);
    EXPECT_EQ(beam->GetBoxMax().y, 30.0f);
    EXPECT_EQ(beam->GetBoxMin().y, 0.0f);

    auto moving = Make("{ Loop = false, DecayDelay = 100, Styles = { { Rate = 0, Lifetime = 10 } } }");
    moving->AddParticle(0.0f, 0, QVVector(-2.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 10.0f), QVVector(0.0f, 0.0f, 0.0f));
    Step(*moving, 0.5f);
    EXPECT_EQ(moving->GetBoxMin().x, -2.0f);
    EXPECT_FLOAT_EQ(moving->GetBoxMax().z, 5.0f);
    // A style index from outside the four styles is refused.
    moving->AddParticle(0.0f, 4, QVVector(0.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(moving->GetLiveCount(), 1);
    EXPECT_EQ(mReports.GetCount(), 1u);
}

// The upload: live slots packed in slot order, the rest the empty values the shader skips.
TEST_F(QVParticleGeometryTest, TheParticleDataPacksLiveSlots)
{
    auto system = Make("{ Loop = false, DecayDelay = 100, Styles = { { Rate = 0, Lifetime = 10 }, { Rate = 0, Lifetime = 10 } } }");
    for (int i = 0; i < 701; ++i)
        system->AddParticle(0.0f, i == 9 ? 1 : 0, QVVector(static_cast<float>(i), 0.0f, 0.0f), QVVector(0.0f, 0.0f, 0.0f),
                            QVVector(0.0f, 0.0f, 0.0f));
    // Only slots 5, 9 and 700 stay alive: the others are marked free directly.
    QVParticleGeometry& geometry = *system;
    auto data = std::make_unique<QVParticleDataConstants>();
    for (int i = 0; i < 701; ++i)
    {
        if (i != 5 && i != 9 && i != 700)
            const_cast<QVParticle&>(geometry.GetParticle(i)).mAlive = false;
    }
    EXPECT_EQ(QVRenderPassParticles::FillParticleData(geometry, *data), 3);
    EXPECT_EQ(data->mRecords[0].mPosition[0], 5.0f);
    EXPECT_EQ(data->mRecords[1].mPosition[0], 9.0f);
    EXPECT_EQ(data->mRecords[1].mStyleIndex, 1);
    EXPECT_EQ(data->mRecords[2].mPosition[0], 700.0f);
    for (int i = 3; i < MAX_PARTICLE_COUNT; ++i)
    {
        EXPECT_EQ(data->mRecords[i].mPosition[1], FLT_MAX);
        EXPECT_EQ(data->mRecords[i].mAge, -FLT_MAX);
        EXPECT_EQ(data->mRecords[i].mStyleIndex, 0);
    }
}
