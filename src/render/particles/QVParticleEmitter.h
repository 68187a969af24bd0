#pragma once

#include "render/particles/QVParticleStyle.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVParticleGeometry;
class QVRandom;
class QVScriptVar;

// Which space a particle system's particles live in.
enum QVParticleOrientation : int32_t
{
    // They move with the emitter.
    QV_PARTICLE_ORIENTATION_LOCAL = 0,
    // They stay where they were born in the owner's space while the emitter moves on.
    QV_PARTICLE_ORIENTATION_WORLD = 1,
    // They follow the emitter's position and scale but not its rotation.
    QV_PARTICLE_ORIENTATION_WORLD_ROTATION = 2,
};

// How one style of a definition creates particles.
struct QVParticleEmitterStyle
{
    float mRate = 0.0f;
    float mSpawnDistance = 0.0f;
    QVVector mOffset;
    QVVector mVelocityBase;
    QVVector mVelocityRange;
    float mVelocityNormalBase = 0.0f;
    float mVelocityNormalRange = 0.0f;
    float mVelocityGravity = 0.0f;
    QVVector mAcceleration;
    float mAccelerationNormal = 0.0f;
    float mAccelerationGravity = 0.0f;
    float mYawSpread = 0.0f;
    float mPitchSpread = 0.0f;
    float mNegativeDrag = 0.0f;
    float mDragThresholdSquared = 0.0f;
    bool mBeamEmitter = false;
};

// The birth half of a particle definition: per style how many particles a second, where they
// appear and how they start moving. Registered per definition name in the render context and
// shared by every particle system of that name, so a new registration (copied into the kept
// emitter) changes them all.
//
// Read on the gameplay thread; after registration used only on the render thread.
class QVParticleEmitter : public QVRefObject
{
public:
    QVParticleEmitter() = default;
    QVParticleEmitter(const QVParticleEmitter& inOther) = default;
    QVParticleEmitter& operator=(const QVParticleEmitter& inOther) = default;

    // Reads the definition table (nothing unless it is a table).
    void LoadFromTable(const QVScriptVar& inTable);
    // Creates this step's particles in the system: inStrength in [0, 1] scales the counts and
    // the start speeds; inGlobalRate is the frame's global particle rate. Draws come from
    // ioRandom in a fixed order, so a seed gives the same particles.
    void Emit(float inDelta, float inStrength, QVParticleGeometry& ioSystem, QVRandom& ioRandom,
              float inGlobalRate) const;
    // A bound on how far a particle gets from the emitter in inLifetime seconds, plus inExtra.
    float GetMaxRadius(float inLifetime, float inExtra) const;

    QVEnum GetName() const { return mName; }
    int32_t GetOrientation() const { return mOrientation; }
    float GetDecayDelay() const { return mDecayDelay; }
    float GetDecayRate() const { return mDecayRate; }
    bool IsLooping() const { return mLoop; }
    bool IsRecycling() const { return mRecycle; }
    float GetTotalRate() const { return mTotalRate; }
    float GetPrecreationTime() const { return mPrecreationTime; }
    int32_t GetMaxParticles() const { return mMaxParticles; }
    float GetBeamLength() const { return mBeamLength; }
    void SetBeamLength(float inLength) { mBeamLength = inLength; }
    const QVParticleEmitterStyle& GetStyle(int32_t inIndex) const { return mStyles[inIndex]; }

private:
    QVEnum mName;
    int32_t mOrientation = QV_PARTICLE_ORIENTATION_LOCAL;
    float mDecayDelay = 0.0f;
    float mDecayRate = 0.0f;
    bool mLoop = true;
    bool mRecycle = true;
    float mTotalRate = 0.0f;
    float mPrecreationTime = 0.0f;
    int32_t mMaxParticles = -1;
    float mBeamLength = 10.0f;
    QVParticleEmitterStyle mStyles[MAX_PARTICLE_STYLES];
};
