// Particle definitions read from script tables: the look (particle material and its shared
// styles), the birth (emitter), their registration by name, and what the emitter creates.

#include "common/QVTestSupport.h"
#include "render/materials/QVMaterialParticles.h"
#include "render/particles/QVParticleEmitter.h"
#include "render/particles/QVParticleGeometry.h"
#include "render/particles/QVParticleRegistry.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptAPI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Each test writes its definition as script text; the helpers evaluate it and load the resulting
// table into a new material or emitter, so defaults and key handling are checked through the real
// loading path. gtest builds a new fixture per test, so script globals and recorded reports do not
// carry over.
class QVParticleDefinitionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no definition is evaluated
        // in a script that did not open.
        ASSERT_TRUE(mScript.Open());
        // Has to come before the first Eval, since definitions below call QVVector(...) inside the
        // script.
        QVRegisterCommonScriptAPI(mScript);
    }

    // Assigns the expression to the global __value and reads it back; the next call overwrites
    // that global. The check is non-fatal because ASSERT macros cannot be used in a function that
    // returns a value, so after a script error the function still goes on to read the global.
    QVScriptVar Eval(const std::string& inExpression)
    {
        EXPECT_TRUE(mScript.RunString(("__value = " + inExpression).c_str())) << inExpression;
        return mScript.GetGlobal("__value");
    }

    QVSmartReference<QVMaterialParticles> Material(const std::string& inDefinition)
    {
        QVSmartReference<QVMaterialParticles> material(new QVMaterialParticles());
        material->LoadDefinition(Eval(inDefinition));
        return material;
    }

    QVSmartReference<QVParticleEmitter> Emitter(const std::string& inDefinition)
    {
        QVSmartReference<QVParticleEmitter> emitter(new QVParticleEmitter());
        emitter->LoadFromTable(Eval(inDefinition));
        return emitter;
    }

    QVReportRecorder mReports;
    QVScript mScript;
};

// Takes one number per triple, so it suits keys whose three axes or channels are equal; a key with
// a mixed colour is checked channel by channel instead. The key's time is left to the caller.
void ExpectKey(const QVParticleStyleKey& inKey, float inSize, float inColor, float inAlpha, float inEmit, float inBloom)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(inKey.mSize[i], inSize);
        EXPECT_EQ(inKey.mColor[i], inColor);
        EXPECT_EQ(inKey.mEmitColor[i], inEmit);
    }
    EXPECT_EQ(inKey.mAlpha, inAlpha);
    EXPECT_FLOAT_EQ(inKey.mEmitBloom, inBloom);
}
} // namespace

// Styles and keys: defaults when missing, the definition's bloom as the keys' default, a number
// size for all three axes, a gap among the keys, and plain tables refused as vectors.
TEST_F(QVParticleDefinitionTest, TheMaterialReadsStylesAndKeysWithTheirDefaults)
{
    const auto bare = Material("{ Name = 'Bare' }");
    for (int i = 0; i < MAX_PARTICLE_STYLES; ++i)
    {
        EXPECT_EQ(bare->GetStyles()[i].mLifetime, 1.0f);
        EXPECT_EQ(bare->GetStyles()[i].mKeyCount, 0.0f);
        // A key the definition does not give reads as ones with bloom 0. This differs from a key
        // that is present but leaves fields out, checked next.
        ExpectKey(bare->GetStyles()[i].mKeys[0], 1.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    }
    EXPECT_EQ(bare->GetBlendStyle(), QV_PARTICLE_STYLE_ALPHA);
    EXPECT_EQ(bare->GetName(), QVEnum("Bare"));
    EXPECT_FLOAT_EQ(bare->GetSharedData()->GetFogMultiplier(), 0.66f);

    const auto timeOnly = Material("{ Styles = { { Keys = { { Time = 0.5 } } } } }");
    // The key exists but holds just a time: size, colour and emit colour become 0, alpha stays 1,
    // and bloom takes 0.15 because the definition has no EmitBloom.
    ExpectKey(timeOnly->GetStyles()[0].mKeys[0], 0.0f, 0.0f, 1.0f, 0.0f, 0.15f);
    EXPECT_EQ(timeOnly->GetStyles()[0].mKeys[0].mTime, 0.5f);

    const auto gap = Material(R"({ EmitBloom = 0.4, FogMult = 0.2, BlendStyle = 'Multiply', Styles = {
        { Lifetime = 3, Keys = { [1] = { Size = 2, Color = QVVector(0.1, 0.2, 0.3) }, [3] = { Color = { 1, 1, 1 } } } } } })");
    const QVParticleStyle& style = gap->GetStyles()[0];
    EXPECT_EQ(style.mLifetime, 3.0f);
    // Counts the keys found, not the highest index: script keys 1 and 3 give 2, although key 3
    // lands in mKeys[2].
    EXPECT_EQ(style.mKeyCount, 2.0f);
    EXPECT_EQ(style.mKeys[0].mSize[2], 2.0f);
    EXPECT_FLOAT_EQ(style.mKeys[0].mColor[1], 0.2f);
    ExpectKey(style.mKeys[1], 1.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    // The plain table { 1, 1, 1 } is not taken as a colour, so the channels are 0 as if Color were
    // missing, and no report is made. Bloom 0.4 comes from the definition's EmitBloom.
    ExpectKey(style.mKeys[2], 0.0f, 0.0f, 1.0f, 0.0f, 0.4f);
    EXPECT_EQ(gap->GetBlendStyle(), QV_PARTICLE_STYLE_MULTIPLY);
    EXPECT_FLOAT_EQ(gap->GetSharedData()->GetFogMultiplier(), 0.2f);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVParticleDefinitionTest, AnUnknownBlendStyleIsReportedAndStaysAlpha)
{
    // Style names are case-sensitive: 'add' is refused while 'Add' below is accepted.
    const auto lower = Material("{ Name = 'Sparks', BlendStyle = 'add' }");
    EXPECT_EQ(lower->GetBlendStyle(), QV_PARTICLE_STYLE_ALPHA);
    ASSERT_EQ(mReports.GetCount(), 1u);
    EXPECT_NE(mReports.GetTexts()[0].find("Cannot recognize particle blend style: Sparks - add"), std::string::npos);
    EXPECT_EQ(Material("{ BlendStyle = 'Add' }")->GetBlendStyle(), QV_PARTICLE_STYLE_ADD);
    EXPECT_EQ(Material("{ BlendStyle = 'Subtract' }")->GetBlendStyle(), QV_PARTICLE_STYLE_SUBTRACT);
}

// Clones share the registered definition: registering the name again recolours a running clone.
TEST_F(QVParticleDefinitionTest, RegisteringAgainChangesRunningClones)
{
    QVParticleRegistry registry;
    const auto red = Material("{ Name = 'Glow', Styles = { { Keys = { { Color = QVVector(1, 0, 0) } } } } }");
    const auto blue = Material("{ Name = 'Glow', Styles = { { Keys = { { Color = QVVector(0, 0, 1) } } } } }");
    const auto emitter = Emitter("{ Name = 'Glow', Styles = { { Rate = 5 } } }");
    registry.Register(QVEnum("Glow"), red.Get(), emitter.Get());
    QVMaterialParticles* kept = registry.FindMaterial(QVEnum("Glow"));
    ASSERT_NE(kept, nullptr);
    // The registry hands out a material of its own rather than the one passed in, which is what
    // lets a later registration update it in place.
    EXPECT_NE(kept, red.Get());
    // Cloned before the second registration, so the colour change seen further down must reach a
    // clone that already exists.
    const QVSmartReference<QVMaterial> clone = kept->Clone();
    QVMaterialParticles* running = clone->AsMaterialParticles();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->GetStyles()[0].mKeys[0].mColor[0], 1.0f);
    EXPECT_EQ(running->GetPasses().GetCount(), 1);
    EXPECT_TRUE(running->IsTransparent());

    QVParticleEmitter* keptEmitter = registry.FindEmitter(QVEnum("Glow"));
    // The new emitter is a temporary held just for this statement. The registry's existing emitter
    // takes over its values, so keptEmitter stays the registered one while its total rate goes
    // from 5 to 9.
    registry.Register(QVEnum("Glow"), blue.Get(), Emitter("{ Name = 'Glow', Styles = { { Rate = 9 } } }").Get());
    EXPECT_EQ(registry.FindMaterial(QVEnum("Glow")), kept);
    EXPECT_EQ(running->GetStyles()[0].mKeys[0].mColor[0], 0.0f);
    EXPECT_EQ(running->GetStyles()[0].mKeys[0].mColor[2], 1.0f);
    EXPECT_EQ(registry.FindEmitter(QVEnum("Glow")), keptEmitter);
    EXPECT_EQ(keptEmitter->GetTotalRate(), 9.0f);
    EXPECT_EQ(registry.FindMaterial(QVEnum("Other")), nullptr);
}

// The emitter's keys: spreads in half-turns, drag negated, threshold squared, total rate of the
// styles read; an unknown orientation is reported and the previous one kept.
TEST_F(QVParticleDefinitionTest, TheEmitterReadsItsKeys)
{
    const auto emitter = Emitter(R"({ Name = 'Jet', OrientationType = 'QV_PARTICLE_ORIENTATION_WORLD', Loop = false,
        Recycle = false, DecayRate = 2, MaxParticles = 50, PrecreationTime = 0.5, Styles = {
        { Rate = 3, Yaw = 0.5, Pitch = 1, Drag = 2, DragThreshold = 3, Offset = QVVector(1, 2, 3), IsBeamEmitter = true },
        [3] = { Size = 4 } } })");
    EXPECT_EQ(emitter->GetName(), QVEnum("Jet"));
    EXPECT_EQ(emitter->GetOrientation(), QV_PARTICLE_ORIENTATION_WORLD);
    EXPECT_FALSE(emitter->IsLooping());
    EXPECT_FALSE(emitter->IsRecycling());
    // The definition sets DecayRate but no DecayDelay, so this is the delay's default.
    EXPECT_FLOAT_EQ(emitter->GetDecayDelay(), 0.0166666f);
    EXPECT_EQ(emitter->GetMaxParticles(), 50);
    // 3 from the first style plus a default of 10 from the third, which gives no Rate. The second
    // style is absent and adds 0.
    EXPECT_EQ(emitter->GetTotalRate(), 13.0f);
    EXPECT_EQ(emitter->GetBeamLength(), 10.0f);
    const QVParticleEmitterStyle& jet = emitter->GetStyle(0);
    EXPECT_FLOAT_EQ(jet.mYawSpread, 3.1415927f * 0.5f);
    EXPECT_FLOAT_EQ(jet.mPitchSpread, 3.1415927f);
    EXPECT_EQ(jet.mNegativeDrag, -2.0f);
    EXPECT_EQ(jet.mDragThresholdSquared, 9.0f);
    EXPECT_EQ(jet.mOffset.z, 3.0f);
    EXPECT_TRUE(jet.mBeamEmitter);
    EXPECT_EQ(emitter->GetStyle(1).mRate, 0.0f);
    // Script index 3 is style 2 here, and its Size key is read as the spawn distance.
    EXPECT_EQ(emitter->GetStyle(2).mSpawnDistance, 4.0f);

    emitter->LoadFromTable(Eval("{ OrientationType = 'Sideways' }"));
    EXPECT_EQ(emitter->GetOrientation(), QV_PARTICLE_ORIENTATION_WORLD);
    ASSERT_EQ(mReports.GetCount(), 1u);
    EXPECT_NE(mReports.GetTexts()[0].find("Cannot recognize particle orientation type: Sideways"), std::string::npos);
}

namespace
{
// A particle system with the definition's material and emitter, initialised, outside any scene.
struct System
{
    QVSmartReference<QVParticleGeometry> mGeometry{new QVParticleGeometry()};
    // One generator for the whole test, as the render context has one.
    QVRandom& mRandom = SharedRandom();

    static QVRandom& SharedRandom()
    {
        // Created once per process, so the sequence runs on from one System to the next, across
        // tests too. Reseeding per System would give each of the 1000 systems below the same first
        // draw, and they would all emit alike.
        static QVRandom sRandom(QVRandom::QV_CONTEXT_SEED);
        return sRandom;
    }

    // Material and emitter are set before Initialise because the system's capacity depends on the
    // emitter's definition and the global rate.
    System(QVMaterialParticles* inMaterial, QVParticleEmitter* inEmitter, float inGlobalRate = 1.0f)
    {
        mGeometry->SetMaterial(inMaterial);
        mGeometry->SetEmitter(inEmitter);
        mGeometry->Initialise(inGlobalRate);
    }

    // Calls the emitter directly instead of stepping the system, so nothing ages or moves: the
    // live count is the number born and positions are those at birth.
    void Emit(float inDelta, float inStrength = 1.0f)
    {
        mGeometry->GetEmitter()->Emit(inDelta, inStrength, *mGeometry, mRandom, 1.0f);
    }
};
} // namespace

// Counts: a fraction becomes a particle as often as it says; strength 0 emits nothing; a beam
// style multiplies by the beam length (none at 0) and spreads along +Y; no spread emits exactly
// along +Y from the spawn distance plus the offset.
TEST_F(QVParticleDefinitionTest, EmissionCountsAndPlaces)
{
    const auto material = Material("{ Styles = { { Lifetime = 100 } } }");
    const auto slow = Emitter("{ Styles = { { Rate = 10 } } }");
    int emitted = 0;
    for (int frame = 0; frame < 1000; ++frame)
    {
        System system(material.Get(), slow.Get());
        system.Emit(0.016f);
        EXPECT_LE(system.mGeometry->GetLiveCount(), 1);
        emitted += system.mGeometry->GetLiveCount();
    }
    // 10 per second for 0.016 s is 0.16 particles a frame, or about 160 over 1000 frames. The
    // standard deviation is near 12, so 45 leaves wide room for chance, while always rounding down
    // (0) or up (1000) would fail.
    EXPECT_NEAR(emitted, 160, 45);

    System none(material.Get(), slow.Get());
    // At full strength this step would create 10 * 10 = 100 particles.
    none.Emit(10.0f, 0.0f);
    EXPECT_EQ(none.mGeometry->GetLiveCount(), 0);

    const auto beam = Emitter("{ Styles = { { Rate = 10, IsBeamEmitter = true } } }");
    beam->SetBeamLength(0.0f);
    System dark(material.Get(), beam.Get());
    dark.Emit(1.0f);
    EXPECT_EQ(dark.mGeometry->GetLiveCount(), 0);
    beam->SetBeamLength(20.0f);
    System lit(material.Get(), beam.Get());
    lit.Emit(1.0f);
    // 10 per second * 1 s * length 20 = 200, a whole number, so no fraction is left to chance and
    // the count can be exact.
    EXPECT_EQ(lit.mGeometry->GetLiveCount(), 200);
    for (int i = 0; i < 200; ++i)
    {
        const QVParticle& particle = lit.mGeometry->GetParticle(i);
        EXPECT_GE(particle.mPosition[1], 0.0f);
        EXPECT_LE(particle.mPosition[1], 20.0f);
        EXPECT_EQ(particle.mPosition[0], 0.0f);
    }

    const auto straight = Emitter("{ Styles = { { Rate = 100, Size = 2, Offset = QVVector(1, 0, 0) } } }");
    System axis(material.Get(), straight.Get());
    // 100 per second for 0.1 s gives 10 particles, each expected at (1, 2, 0): x from the offset,
    // y from Size 2 along +Y.
    axis.Emit(0.1f);
    ASSERT_EQ(axis.mGeometry->GetLiveCount(), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_FLOAT_EQ(axis.mGeometry->GetParticle(i).mPosition[0], 1.0f);
        EXPECT_FLOAT_EQ(axis.mGeometry->GetParticle(i).mPosition[1], 2.0f);
        EXPECT_NEAR(axis.mGeometry->GetParticle(i).mPosition[2], 0.0f, 1e-6f);
    }
}

// A rate from a definition table is checked: a huge or not-a-number rate creates at most a
// system's worth of particles, never a count past what an int holds.
TEST_F(QVParticleDefinitionTest, AHugeOrInvalidRateIsBounded)
{
    const auto material = Material("{ Styles = { { Lifetime = 100 } } }");
    // 1e30 is far outside the range of int, where a float conversion is undefined in C++; 0/0
    // yields not-a-number in the script, which fails ordinary comparisons; -5 covers a negative
    // rate.
    for (const char* rate : {"1e30", "0/0", "-5"})
    {
        const auto emitter = Emitter(std::string("{ Styles = { { Rate = ") + rate + " } } }");
        System system(material.Get(), emitter.Get());
        system.Emit(1.0f);
        EXPECT_LE(system.mGeometry->GetLiveCount(), MAX_PARTICLE_COUNT) << rate;
    }
}
