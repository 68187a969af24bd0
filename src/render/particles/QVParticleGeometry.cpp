/*
 * Runs one CPU-simulated particle system as a node of the scene tree. UpdateTransformsAndBounds
 * initialises the node if that has not succeeded yet, lets the base class update it and calls
 * Step, which ages and packs the particles, has the emitter add new ones through AddParticle,
 * sorts them for alpha blending and tells when the system is finished. Simulate recounts
 * mLiveCount and mExpiredCount and AddParticle derives the next slot from them, so emission has to
 * follow simulation. Collect sets mVisible for the following Step, which may pause a system that
 * was not seen.
 */
#include "render/particles/QVParticleGeometry.h"

#include "content/planets/QVPlanetDef.h"
#include "render/collector/QVRenderCollector.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "render/materials/QVMaterialParticles.h"
#include "render/particles/QVParticleRegistry.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace
{
QVRenderContext* RenderContextOfThread()
{
    return static_cast<QVRenderContext*>(QVContextBlock::GetForThread().GetContext(QVContext::QV_KIND_RENDER));
}

QVVector ToVector(const float* inValues)
{
    return QVVector(inValues[0], inValues[1], inValues[2]);
}

void Store(float* outValues, const QVVector& inValue)
{
    outValues[0] = inValue.x;
    outValues[1] = inValue.y;
    outValues[2] = inValue.z;
}
} // namespace

// Zeroing clears mAlive in all slots, which makes Simulate skip them. It requires QVParticle to
// stay plain data.
QVParticleGeometry::QVParticleGeometry()
{
    std::memset(mParticles, 0, sizeof(mParticles));
}

// A value out of range is reported and clamped, so 1.5 becomes 1. mStopped is left as it is: a
// stopped system also needs SetStopped(false) before Step emits again.
void QVParticleGeometry::SetStrength(float inStrength)
{
    if (!(inStrength <= 1.0f && inStrength >= 0.0f))
    {
        QV_REPORT_ERROR("Assertion failed: aValue <= 1.0f && aValue >= 0.0f");
        inStrength = std::clamp(inStrength, 0.0f, 1.0f);
    }
    mStrength = inStrength;
    mTimeSinceStart = 0.0f;
}

QVMaterialParticles* QVParticleGeometry::GetParticleMaterial()
{
    QVMaterial* material = GetMaterial();
    return material ? material->AsMaterialParticles() : nullptr;
}

// The next slot is the live count, plus the expired count unless the emitter loops and recycles.
// With a capacity of 100, 60 live and 40 expired, a recycling system has room at slot 60, while
// another one arrives at slot 100 and is full. AddParticle repeats this computation, so the two
// must change together.
bool QVParticleGeometry::HasRoom() const
{
    int32_t slot = mLiveCount;
    if (!(mpEmitter && mpEmitter->IsLooping() && mpEmitter->IsRecycling()))
        slot += mExpiredCount;
    return slot < mCapacity && slot < MAX_PARTICLE_COUNT;
}

void QVParticleGeometry::AddParticle(float inAge, int32_t inStyleIndex, const QVVector& inPosition,
                                     const QVVector& inVelocity, const QVVector& inAcceleration)
{
    if (inStyleIndex < 0 || inStyleIndex >= MAX_PARTICLE_STYLES)
    {
        QV_REPORT_ERROR("Assertion failed: aStyleIndex < MAX_PARTICLE_STYLES");
        return;
    }
    // Only emitters that loop and recycle reuse the slots of expired particles.
    if (!HasRoom())
        return;
    int32_t slot = mLiveCount;
    if (!(mpEmitter && mpEmitter->IsLooping() && mpEmitter->IsRecycling()))
        slot += mExpiredCount;
    QVParticle& particle = mParticles[slot];
    // Advances the particle by its age in one go, velocity first and then position with the new
    // velocity, the order Simulate uses too. Along one axis, speed 2, acceleration 4 and age 0.5
    // give speed 4 and a shift of 2.
    const QVVector velocity = inVelocity + inAcceleration * inAge;
    particle.mStyleIndex = inStyleIndex;
    particle.mAge = inAge;
    particle.mAlive = true;
    Store(particle.mPosition, inPosition + velocity * inAge);
    Store(particle.mVelocity, velocity);
    Store(particle.mAcceleration, inAcceleration);
    particle.mSortKey = 0.0f;
    ++mLiveCount;
}

// Fraction 0 is the emitter's present place and 1 its place at the previous transform update, so
// births can be spread along the path between two frames.
QVVector QVParticleGeometry::GetSpawnOffset(float inFraction) const
{
    const QVPreciseVector offset = mEmitterMovement * static_cast<double>(inFraction);
    return QVVector(static_cast<float>(offset.x), static_cast<float>(offset.y), static_cast<float>(offset.z));
}

void QVParticleGeometry::FindOwner()
{
    mpOwner = nullptr;
    for (QVObject* node = this; node; node = node->GetParent())
    {
        if (node->IsWorldspaceView())
        {
            mpOwner = node;
            break;
        }
    }
    if (!mpOwner)
        return;
    QVView* ownerView = mpOwner->AsView();
    mOwnerID = ownerView ? ownerView->GetID() : QVID::None();
    const QVTransform start = GetParent() ? GetParent()->GetOrientation().Concat(mLocalTransform) : mLocalTransform;
    mStartOffset = mpOwner->GetOrientation().GetTransformTo(start).mTranslation;
    if (mpOwner->IsInteriorView())
        mGravity = QVVector(0.0f, 0.0f, -1.0f);
    else if (QVPlanetView* planet = GetPlanetView(); planet && planet->GetPlanetDef())
    {
        // Planet gravity points from the start towards the owner's origin: an offset of (0, 0,
        // 200) gives the direction (0, 0, -1), scaled by the planet's gravity at distance 200. At
        // distance 0 the division is skipped and the direction stays zero.
        const double distance = mStartOffset.Length();
        QVPreciseVector direction = -mStartOffset;
        if (distance > 0.0)
            direction = direction / distance;
        const double strength = planet->GetPlanetDef()->GetGravityAtDistance(static_cast<float>(distance));
        mGravity = QVVector(static_cast<float>(direction.x * strength), static_cast<float>(direction.y * strength),
                            static_cast<float>(direction.z * strength));
    }
}

bool QVParticleGeometry::Initialise(float inGlobalRate)
{
    QVMaterialParticles* material = GetParticleMaterial();
    if (!material || !mpEmitter)
        return false;
    FindOwner();
    const QVParticleStyle* styles = material->GetStyles();
    float largest = 0.0f;
    for (int32_t i = 0; i < MAX_PARTICLE_STYLES; ++i)
    {
        const int32_t keys = std::clamp(static_cast<int32_t>(styles[i].mKeyCount), 0, QV_PARTICLE_STYLE_KEYS);
        for (int32_t j = 0; j < keys; ++j)
        {
            const float* size = styles[i].mKeys[j].mSize;
            largest = std::max({largest, size[0], size[1], size[2]});
        }
    }
    mBoundingRadius = mpEmitter->GetMaxRadius(styles[0].mLifetime, largest);
    // A negative maximum stands for the full storage and must not be scaled, so it is tested
    // first. Without looping, 100 at a global rate of 0.5 gives 50; -1 gives 1024. The final
    // minimum keeps AddParticle inside mParticles.
    int32_t capacity = mpEmitter->GetMaxParticles();
    if (capacity >= 0 && !mpEmitter->IsLooping())
        capacity = static_cast<int32_t>(static_cast<float>(capacity) * inGlobalRate);
    if (capacity < 0)
        capacity = MAX_PARTICLE_COUNT;
    mCapacity = std::min(capacity, MAX_PARTICLE_COUNT);
    mInitialised = true;
    return true;
}

void QVParticleGeometry::Simulate(float inDelta)
{
    mLiveCount = 0;
    mExpiredCount = 0;
    mBoxMin = QVVector(0.0f, 0.0f, 0.0f);
    mBoxMax = QVVector(0.0f, 0.0f, 0.0f);
    QVMaterialParticles* material = GetParticleMaterial();
    if (!material || !mpEmitter)
        return;
    const QVParticleStyle* styles = material->GetStyles();
    for (int32_t i = 0; i < MAX_PARTICLE_COUNT; ++i)
    {
        QVParticle& particle = mParticles[i];
        if (!particle.mAlive)
            continue;
        particle.mAge += inDelta;
        const int32_t style = particle.mStyleIndex;
        if (style < 0 || style >= MAX_PARTICLE_STYLES)
        {
            QV_REPORT_ERROR("Assertion failed: styleIndex < MAX_PARTICLE_STYLES");
            particle.mAlive = false;
            continue;
        }
        // An expired particle keeps mAlive set, so later steps count it again until its slot is
        // overwritten. mExpiredCount is therefore the number of used-up slots, not of deaths in
        // this step.
        if (styles[style].mLifetime < particle.mAge)
        {
            ++mExpiredCount;
            continue;
        }
        // Negated so that a NaN age is dropped too, as the lifetime test lets it through.
        if (!(particle.mAge > 0.0f))
        {
            particle.mAlive = false;
            continue;
        }
        const QVParticleEmitterStyle& emitterStyle = mpEmitter->GetStyle(style);
        QVVector velocity = ToVector(particle.mVelocity);
        // The product is added to the velocity, so a negative value slows: -0.5 over a step of 0.1
        // leaves 95 percent of the speed. Below the threshold the velocity is not scaled.
        if (emitterStyle.mNegativeDrag != 0.0f && velocity.LengthSqr() >= emitterStyle.mDragThresholdSquared)
            velocity += velocity * (emitterStyle.mNegativeDrag * inDelta);
        velocity += ToVector(particle.mAcceleration) * inDelta;
        const QVVector position = ToVector(particle.mPosition) + velocity * inDelta;
        Store(particle.mVelocity, velocity);
        Store(particle.mPosition, position);
        mBoxMin = QVVector(std::min(mBoxMin.x, position.x), std::min(mBoxMin.y, position.y), std::min(mBoxMin.z, position.z));
        mBoxMax = QVVector(std::max(mBoxMax.x, position.x), std::max(mBoxMax.y, position.y), std::max(mBoxMax.z, position.z));
        // mLiveCount never passes i, so the copy cannot overwrite a slot still to be visited. If
        // slot 0 of three expires, slot 1 moves to 0 and slot 2 to 1, and slot 2 is left with the
        // age FLT_MAX, so live plus expired is still 3 in the next step.
        if (i != mLiveCount)
        {
            // Packed to the front; the vacated slot counts as expired from the next step on.
            mParticles[mLiveCount] = particle;
            particle.mAge = FLT_MAX;
            particle.mPosition[0] = particle.mPosition[1] = particle.mPosition[2] = FLT_MAX;
        }
        ++mLiveCount;
    }
    if (mpEmitter->GetBeamLength() > 0.0f)
        mBoxMax.y = std::max(mBoxMax.y, mpEmitter->GetBeamLength());
}

void QVParticleGeometry::Sort()
{
    const QVVector reference = QVVector(0.0f, 0.0f, 0.0f).TransformCoord(mWorldTransform.GetInverseMatrix());
    for (int32_t i = 0; i < mLiveCount; ++i)
        mParticles[i].mSortKey = (ToVector(mParticles[i].mPosition) - reference).LengthSqr();
    if (mLiveCount > 1)
        SortRange(0, mLiveCount - 1);
}

// The inner scans stop at keys equal to the pivot, so they need no bounds test. Keys 1, 9, 4 take
// the pivot 9 and become 9, 1, 4; the right part is then ordered to 9, 4, 1. Whole particles are
// swapped, so a slot number does not identify a particle across frames.
void QVParticleGeometry::SortRange(int32_t inLow, int32_t inHigh)
{
    // Quicksort by descending key: the left part recursively, the right part by iteration.
    while (inLow < inHigh)
    {
        const float pivot = mParticles[(inLow + inHigh) / 2].mSortKey;
        int32_t i = inLow;
        int32_t j = inHigh;
        while (i <= j)
        {
            while (mParticles[i].mSortKey > pivot)
                ++i;
            while (mParticles[j].mSortKey < pivot)
                --j;
            if (i <= j)
            {
                std::swap(mParticles[i], mParticles[j]);
                ++i;
                --j;
            }
        }
        if (inLow < j)
            SortRange(inLow, j);
        inLow = i;
    }
}

bool QVParticleGeometry::Step(const QVParticleStepInputs& inInputs)
{
    if (!mInitialised || !mpEmitter)
        return false;
    const float dt = inInputs.mDelta;
    if (!(dt > 0.0f))
        return false;
    // An unseen system that loops in local space skips simulation and emission, and its particles
    // stand still until it is seen again. The decay clock runs on regardless.
    const bool active = mVisible || !mpEmitter->IsLooping() || mpEmitter->GetOrientation() != QV_PARTICLE_ORIENTATION_LOCAL;
    mTimeSinceStart += dt;
    const bool decaying = mTimeSinceStart >= mpEmitter->GetDecayDelay();
    if (decaying)
        mStrength = std::max(0.0f, mStrength - mpEmitter->GetDecayRate() * dt);
    if (active)
    {
        mRunningTime += dt;
        // Simulation comes first because it recounts mLiveCount, from which AddParticle picks its
        // slots, and because new particles already carry their age and would otherwise be advanced
        // twice.
        Simulate(dt);
        if (!mStopped && inInputs.mpRandom)
            mpEmitter->Emit(dt, mStrength, *this, *inInputs.mpRandom, inInputs.mGlobalRate);
        QVMaterialParticles* material = GetParticleMaterial();
        if (material && material->GetBlendStyle() == QV_PARTICLE_STYLE_ALPHA)
            Sort();
    }
    if (mOwnerID != QVID::None() && !inInputs.mOwnerExists &&
        mpEmitter->GetOrientation() == QV_PARTICLE_ORIENTATION_WORLD)
    {
        // World-space particles vanish with the view they live in.
        mLiveCount = 0;
        mStopped = true;
    }
    // An empty system that loops, recycles and is not stopped may fill again, so it is not
    // finished. After the loss of the owner above, the test holds in the same step.
    const bool finished =
        mLiveCount == 0 && (!mpEmitter->IsLooping() || mStopped || !mpEmitter->IsRecycling());
    // Set after emission and after the finished test, so a looping, recycling system still emits
    // in the step its decay begins and can finish through it one step later at the earliest.
    if (mpEmitter->IsLooping() && decaying)
        mStopped = true;
    return finished;
}

void QVParticleGeometry::UpdateTransformsAndBounds()
{
    QVRenderContext* context = RenderContextOfThread();
    const float globalRate = context ? context->GetGlobalParticleRate() : 1.0f;
    if (!mInitialised)
        Initialise(globalRate);
    QVGeometry::UpdateTransformsAndBounds();
    QVSceneView* sceneView = nullptr;
    for (QVObject* node = GetParent(); node && !sceneView; node = node->GetParent())
        sceneView = node->IsSceneView() ? node->AsSceneView() : nullptr;
    if (!sceneView || !mInitialised)
        return;
    // The size factor: this node's uniform scale times its view's.
    mSizeFactor = mLocalTransform.GetScale() * (GetParent() && GetParent()->IsView() ? GetParent()->GetLocalTransform().GetScale() : 1.0f);
    QVParticleStepInputs inputs;
    inputs.mDelta = sceneView->GetTimeDelta();
    inputs.mpRandom = context ? context->GetRandom() : nullptr;
    inputs.mGlobalRate = globalRate;
    inputs.mOwnerExists = !context || mOwnerID == QVID::None() || context->FindViewByID(mOwnerID) != nullptr;
    // Has to run before mVisible is cleared, since Step reads the flag the last Collect left.
    const bool finished = Step(inputs);
    // Visibility is decided again by the next collection.
    mVisible = false;
    // Step can report finished again on later frames while the node is still attached; the flag
    // keeps the message to one.
    if (finished && !mDetachRequested && context)
    {
        mDetachRequested = true;
        QVMessage* detach = QVMessage::Acquire(MESSAGE_DETACH_OBJECT);
        detach->AddArgument(sceneView->GetID());
        detach->AddArgument(static_cast<QVRefObject*>(this));
        detach->Send(QVContext::QV_KIND_RENDER);
    }
}

// Splits the composed transform into the space the particles live in (mWorldTransform) and the
// emitter's pose within it (mEmissionTransform). In local space the two coincide, so the pose is
// the identity, the movement is zero, and gravity is turned from the owner's axes into the node's.
// In world space the node is pinned to the start offset with the owner's axes, so gravity needs no
// turning and the emitter's motion shows up in the pose.
void QVParticleGeometry::UpdateWorldTransform()
{
    QVObject::UpdateWorldTransform();
    if (!GetParent())
        return;
    const QVTransform composed = mWorldTransform;
    mFrameGravity = mGravity;
    mPreviousEmissionTransform = mEmissionTransform;
    const int32_t orientation = mpEmitter ? mpEmitter->GetOrientation() : QV_PARTICLE_ORIENTATION_LOCAL;
    if (orientation == QV_PARTICLE_ORIENTATION_LOCAL)
    {
        if (mpOwner)
            mFrameGravity = mpOwner->GetOrientation().GetTransformTo(mWorldTransform).TransformInverseNormal(mGravity);
    }
    else if (orientation == QV_PARTICLE_ORIENTATION_WORLD)
    {
        QVTransform start;
        start.mTranslation = mStartOffset;
        mWorldTransform = mpOwner ? mpOwner->GetOrientation().Concat(start) : QVTransform();
    }
    else
        mWorldTransform.SetRotation(QVMatrix(QVMatrixIdentity()));
    mEmissionTransform = mWorldTransform.GetTransformTo(composed);
    mEmitterMovement = mEmissionTransform.GetTransformTo(mPreviousEmissionTransform).mTranslation;
}

void QVParticleGeometry::UpdateBounds()
{
    mBounds = QVBoundingSphere(mWorldTransform.mTranslation, 0.0);
    mBounds.AddPoint(mWorldTransform.TransformPrecise(QVPreciseVector(mBoxMin.x, mBoxMin.y, mBoxMin.z)));
    mBounds.AddPoint(mWorldTransform.TransformPrecise(QVPreciseVector(mBoxMax.x, mBoxMax.y, mBoxMax.z)));
    const QVVector& scale = GetGeometryScale();
    double radius = mBounds.mRadius * std::max({scale.x, scale.y, scale.z});
    // An empty box at the node's origin gives radius 0; 0.1 keeps the sphere from vanishing. The
    // radius from Initialise is then the lower limit.
    if (radius == 0.0)
        radius = 0.1;
    mBounds.mRadius = std::max(radius, static_cast<double>(mBoundingRadius));
    QVObject::UpdateBounds();
}

void QVParticleGeometry::OnAddedToSceneView(QVSceneView* inSceneView)
{
    mVisible = true;
    QVRenderContext* context = RenderContextOfThread();
    if (!GetSharedData() && context)
        SetSharedData(context->GetParticleRegistry().GetQuadMesh());
    QVGeometry::OnAddedToSceneView(inSceneView);
}

void QVParticleGeometry::Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    if (!IsVisible(inFrustum))
        return;
    // Noted even without a collector, because the next Step depends on it. The group is also
    // opened for a system with nothing to draw, as its children are still collected.
    mVisible = true;
    if (!ioCollector)
        return;
    ioCollector->BeginGroup(this);
    if (mLiveCount > 0 && GetMaterial())
        ioCollector->AddGeometry(this);
    for (int32_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Collect(ioCollector, inFrustum);
    ioCollector->EndGroup();
}

QVParticleGeometry* QVParticleGeometry::FindParticleGeometry(QVEnum inName)
{
    if (GetNameEnum() != inName)
        return nullptr;
    if (!mpEmitter || !mpEmitter->IsLooping() || mpEmitter->IsRecycling())
        return this;
    // A looping system that does not recycle is reused only while about a frame of particles
    // still fits.
    const int32_t frame = static_cast<int32_t>(mpEmitter->GetTotalRate() * 0.016666668f);
    // Expired slots count as used here. At a total rate of 600, a frame is 10 particles, so with
    // 1024 slots, 1000 expired and 20 live, the 4 left are too few and null is returned.
    return mCapacity - mExpiredCount - mLiveCount >= frame ? this : nullptr;
}

// The quads differ only in mTexCoord1[0], which carries the particle slot. They must stay in slot
// order, because GetIndexCount draws a prefix of the indices. Quad 2 starts at vertex 8 and uses
// 8, 9, 10 and 10, 9, 11, two triangles with the same winding.
void QVParticleGeometry::MakeQuadMesh(QVArray<QVVertex>& outVertices, QVArray<int32_t>& outIndices)
{
    static const float kCorners[4][4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}};
    outVertices.Reset();
    outIndices.Reset();
    for (int32_t i = 0; i < MAX_PARTICLE_COUNT; ++i)
    {
        for (const float* corner : kCorners)
        {
            QVVertex vertex(QVVector(corner[0], corner[1], 0.0f), QVVector(0.0f, 0.0f, -1.0f), corner[2], corner[3]);
            vertex.mTexCoord1[0] = static_cast<float>(i);
            outVertices.Add(vertex);
        }
        const int32_t base = 4 * i;
        for (int32_t index : {base, base + 1, base + 2, base + 2, base + 1, base + 3})
            outIndices.Add(index);
    }
}
