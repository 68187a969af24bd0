/*
 * Reads an emitter definition and makes new particles from it. LoadFromTable converts each style's
 * settings once, and Emit then works out for every step how many particles each style owes, draws
 * their start values and hands them to the particle system. The start values are built in the
 * emitter's own space and, unless the orientation is local, moved by the system's emission
 * transform before gravity is added. GetMaxRadius estimates from the same settings how far
 * particles get in a lifetime.
 */
#include "render/particles/QVParticleEmitter.h"

#include "render/particles/QVParticleGeometry.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRandom.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.1415927f;

// Missing entries get the defaults given here. Some fields hold a derived value instead of the one
// in the table, and "Size" is the distance from the emitter at which particles start, not how
// large they are.
void ReadStyleParticleEmitter(const QVScriptVar& inStyle, QVParticleEmitterStyle& outStyle)
{
    const QVVector zero(0.0f, 0.0f, 0.0f);
    outStyle.mRate = inStyle.GetFloat("Rate", 10.0f);
    outStyle.mSpawnDistance = inStyle.GetFloat("Size", 1.0f);
    outStyle.mOffset = inStyle.GetVector("Offset", zero, false);
    outStyle.mVelocityBase = inStyle.GetVector("VelocityBase", zero, false);
    outStyle.mVelocityRange = inStyle.GetVector("VelocityRange", zero, false);
    outStyle.mVelocityNormalBase = inStyle.GetFloat("VelocityNormalBase", 0.0f);
    outStyle.mVelocityNormalRange = inStyle.GetFloat("VelocityNormalRange", 0.0f);
    outStyle.mVelocityGravity = inStyle.GetFloat("VelocityGravity", 0.0f);
    outStyle.mAcceleration = inStyle.GetVector("Acceleration", zero, false);
    outStyle.mAccelerationNormal = inStyle.GetFloat("AccelerationNormal", 0.0f);
    outStyle.mAccelerationGravity = inStyle.GetFloat("AccelerationGravity", 0.0f);
    // The definition gives the spreads in half-turns.
    outStyle.mYawSpread = inStyle.GetFloat("Yaw", 0.0f) * kPi;
    // A spread reaches to both sides: a "Yaw" of 1 becomes pi, and Emit draws the angle between
    // -pi and pi, a full turn.
    outStyle.mPitchSpread = inStyle.GetFloat("Pitch", 0.0f) * kPi;
    // Drag is stored negated and its threshold squared: 0.5 becomes -0.5, and a threshold of 3
    // becomes 9.
    outStyle.mNegativeDrag = inStyle.GetFloat("Drag", 0.0f) * -1.0f;
    const float threshold = inStyle.GetFloat("DragThreshold", 0.0f);
    outStyle.mDragThresholdSquared = threshold * threshold;
    outStyle.mBeamEmitter = inStyle.GetBool("IsBeamEmitter", false);
}

// Maps one draw linearly onto the range: 0 gives the low end, 0.5 the middle.
float Uniform(QVRandom& ioRandom, float inLow, float inHigh)
{
    return inLow + (inHigh - inLow) * ioRandom.NextFloat();
}
} // namespace

void QVParticleEmitter::LoadFromTable(const QVScriptVar& inTable)
{
    if (!inTable.IsTable())
        return;
    mName = inTable.GetEnum("Name", QVEnum());
    const QVString orientation = inTable.GetString("OrientationType", "QV_PARTICLE_ORIENTATION_LOCAL");
    // An unknown name is reported and leaves the orientation as it was.
    if (orientation == "QV_PARTICLE_ORIENTATION_LOCAL")
        mOrientation = QV_PARTICLE_ORIENTATION_LOCAL;
    else if (orientation == "QV_PARTICLE_ORIENTATION_WORLD")
        mOrientation = QV_PARTICLE_ORIENTATION_WORLD;
    else if (orientation == "QV_PARTICLE_ORIENTATION_WORLD_ROTATION")
        mOrientation = QV_PARTICLE_ORIENTATION_WORLD_ROTATION;
    else
        QV_REPORT_ERROR("Cannot recognize particle orientation type: " + orientation);
    mLoop = inTable.GetBool("Loop", true);
    mDecayRate = inTable.GetFloat("DecayRate", 0.0f);
    mDecayDelay = inTable.GetFloat("DecayDelay", 0.0166666f);
    mRecycle = inTable.GetBool("Recycle", true);
    mMaxParticles = inTable.GetInt("MaxParticles", -1);
    mPrecreationTime = inTable.GetFloat("PrecreationTime", 0.0f);
    // Has to start from zero, as the loop below adds to it. It sums the rates as defined, before
    // beam length, strength or global rate come in.
    mTotalRate = 0.0f;
    const QVScriptVar styles = inTable.GetTableValue("Styles");
    if (!styles.IsTable())
        return;
    for (int32_t i = 0; i < MAX_PARTICLE_STYLES; ++i)
    {
        const QVScriptVar style = styles.GetTableValue(i + 1);
        if (!style.IsTable())
            continue;
        ReadStyleParticleEmitter(style, mStyles[i]);
        mTotalRate += mStyles[i].mRate;
    }
}

void QVParticleEmitter::Emit(float inDelta, float inStrength, QVParticleGeometry& ioSystem, QVRandom& ioRandom,
                             float inGlobalRate) const
{
    // The strength scales the number of particles as well as their velocity and acceleration, so a
    // value outside 0 to 1 is reported and clamped before use.
    if (!(inStrength <= 1.0f && inStrength >= 0.0f))
    {
        QV_REPORT_ERROR("Assertion failed: aStrength <= 1.0f && aStrength >= 0.0f");
        inStrength = std::clamp(inStrength, 0.0f, 1.0f);
    }
    const QVVector gravity = ioSystem.GetFrameGravity();
    const QVTransform& emission = ioSystem.GetEmissionTransform();
    for (int32_t k = 0; k < MAX_PARTICLE_STYLES; ++k)
    {
        const QVParticleEmitterStyle& style = mStyles[k];
        float n = style.mRate * inDelta * inStrength * inGlobalRate;
        // A beam emitter's rate counts per unit of length, so a beam twice as long emits twice as
        // many.
        if (style.mBeamEmitter)
            n *= mBeamLength;
        // Written as a negation so that NaN, for which every comparison is false, also ends up as
        // zero.
        if (!(n > 0.0f))
            n = 0.0f;
        // Whole particles, and one more as often as the fraction says.
        const float whole = std::floor(n);
        // The limit is applied while the value is still a float, because converting one too large
        // for int32_t is undefined. As an example, rate 10 over 0.25 seconds at full strength and
        // global rate 1 gives n = 2.5: two particles, and a third about every other time.
        int32_t count = static_cast<int32_t>(std::min(whole, static_cast<float>(MAX_PARTICLE_COUNT)));
        if (n - whole > ioRandom.NextFloat())
            ++count;
        // Gravity is kept apart from the style's own vectors until they have been transformed, so
        // the emission transform does not turn it.
        const QVVector gravityVelocity = gravity * style.mVelocityGravity;
        const QVVector gravityAcceleration = gravity * style.mAccelerationGravity;
        // A full system would drop the rest of this style's particles: they are not made.
        for (int32_t i = 0; i < count && ioSystem.HasRoom(); ++i)
        {
            QVVector position;
            QVVector velocity;
            QVVector acceleration;
            if (!style.mBeamEmitter)
            {
                // The draws are separate statements, which fixes their order; reordering them
                // changes the particles a given seed produces.
                const float a = Uniform(ioRandom, -style.mYawSpread, style.mYawSpread);
                const float b = Uniform(ioRandom, -style.mPitchSpread, style.mPitchSpread);
                const QVMatrix rotation = QVMakeRotationMatrix(a, b, 0.0f);
                // Start position, normal speed and normal acceleration all begin on the Y axis and
                // turn by the same rotation, so a positive speed carries the particle outwards
                // from the emitter. The offset is added after the turn and is not affected by the
                // spread.
                position = QVVector(0.0f, style.mSpawnDistance, 0.0f).TransformNormal(rotation) + style.mOffset;
                // The range lies on both sides of the base: base 5 with range 1 gives speeds from
                // 4 to 6.
                const float speed =
                    Uniform(ioRandom, -style.mVelocityNormalRange, style.mVelocityNormalRange) + style.mVelocityNormalBase;
                velocity = QVVector(0.0f, speed, 0.0f).TransformNormal(rotation) + style.mVelocityBase +
                           ioRandom.NextVectorSymmetric(style.mVelocityRange);
                acceleration =
                    QVVector(0.0f, style.mAccelerationNormal, 0.0f).TransformNormal(rotation) + style.mAcceleration;
            }
            else
            {
                // Beam particles start at a random point along the Y axis, between 0 and the beam
                // length from the offset. Spawn distance, yaw and pitch play no part; the random
                // angle turns the Z vectors used for normal speed and acceleration.
                const float along = mBeamLength * ioRandom.NextFloat();
                const float angle = ioRandom.NextFloat() * 6.2831855f - kPi;
                const QVMatrix rotation = QVMakeRotationMatrix(0.0f, 0.0f, angle);
                position = style.mOffset + QVVector(0.0f, along, 0.0f);
                const float speed =
                    Uniform(ioRandom, -style.mVelocityNormalRange, style.mVelocityNormalRange) + style.mVelocityNormalBase;
                velocity = QVVector(0.0f, 0.0f, speed).TransformNormal(rotation) + style.mVelocityBase +
                           ioRandom.NextVectorSymmetric(style.mVelocityRange);
                acceleration =
                    QVVector(0.0f, 0.0f, style.mAccelerationNormal).TransformNormal(rotation) + style.mAcceleration;
            }
            // Each particle gets a random age within the step, as if born at some moment during
            // it, so that a long step does not release them all at one instant.
            const float age = ioRandom.NextFloat() * inDelta;
            // The offset is looked up by the fraction of the step the particle has lived: an age
            // of 0.01 in a step of 0.04 asks for 0.25. It is added before the emission transform,
            // so it must be in the emitter's space. The test of inDelta avoids a division by zero.
            if (mOrientation == QV_PARTICLE_ORIENTATION_WORLD && inDelta > 0.0f)
                position += ioSystem.GetSpawnOffset(age / inDelta);
            if (mOrientation != QV_PARTICLE_ORIENTATION_LOCAL)
            {
                position = emission.Transform(position);
                velocity = emission.TransformNormal(velocity);
                acceleration = emission.TransformNormal(acceleration);
            }
            velocity += gravityVelocity;
            acceleration += gravityAcceleration;
            // Scales the gravity parts too: at strength 0.5 velocity and acceleration are both
            // halved, on top of the halved count.
            velocity *= inStrength;
            acceleration *= inStrength;
            ioSystem.AddParticle(age, k, position, velocity, acceleration);
        }
    }
}

// Takes the largest result of all styles. Base and range velocity give a direction, the normal and
// gravity amounts extend the reach along it, and spawn distance and inExtra are added last. With
// base velocity (0, 2, 0), normal base 1, normal acceleration 1 and lifetime 2, the reach is 4 + 2
// + 2 = 8; spawn distance 1 and extra 0.5 make it 9.5.
float QVParticleEmitter::GetMaxRadius(float inLifetime, float inExtra) const
{
    const float t = inLifetime;
    float result = 0.0f;
    for (const QVParticleEmitterStyle& style : mStyles)
    {
        QVVector reach = (style.mVelocityBase + style.mVelocityRange) * t;
        QVVector direction = reach;
        // A zero reach has no direction, and dividing by its length would give NaN.
        if (direction.Length() != 0.0f)
            direction = direction / direction.Length();
        reach += direction * (t * (std::fabs(style.mVelocityNormalRange) + std::fabs(style.mVelocityNormalBase) +
                                   std::fabs(style.mVelocityGravity)));
        reach += direction * (0.5f * t * t * (std::fabs(style.mAccelerationNormal) + std::fabs(style.mAccelerationGravity)));
        // The radius uses the longer of the reaches with and without this acceleration, as one
        // that opposes the motion would otherwise shrink it: (0, -1, 0) over 2 seconds turns a
        // reach of 8 into 6, and 8 is kept.
        const QVVector accelerated = reach + style.mAcceleration * (0.5f * t * t);
        const float radius = style.mSpawnDistance + inExtra + std::max(reach.Length(), accelerated.Length());
        result = std::max(result, radius);
    }
    return result;
}
