/*
 * Moves a planet along its orbit, decides what it captures and how detailed it may become, and
 * answers questions about its terrain. The definition decoded from the script supplies the sizes
 * and times, and many answers fall back to zero or false without it. Two timers, kept as angles,
 * drive the motion: UpdateOrbit turns them into a transform relative to the parent, and
 * FollowParent combines that with the parent's current place. Terrain queries turn a direction
 * into one of the cube faces and a position on it, then ask that face. Terrain bodies wait in a
 * list until this planet owns the physics world.
 */
#include "game/planet/QVPlanetEntity.h"

#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "planets/QVGenerationMessages.h"
#include "content/planets/QVPlanetDef.h"
#include "planets/QVTerrainUtil.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVScalarMath.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr int32_t QV_RENDER_CONTEXT = 1;
constexpr int32_t QV_GENERATION_CONTEXT = 2;

// An angle brought into [0, 2 pi): the place on the orbit or the spin stays the same, and the
// angle keeps its precision however long the game runs.
double WrapAngle(double inAngle)
{
    // A NaN or infinity would otherwise stay in the timer, since later additions cannot bring it
    // back to a finite angle.
    if (!std::isfinite(inAngle))
        return 0.0;
    // std::fmod keeps the sign of its input, so negative results are lifted by one turn: 7 becomes
    // about 0.717, and -1 becomes about 5.283.
    const double wrapped = std::fmod(inAngle, QV_TWO_PI_PRECISE);
    return wrapped < 0.0 ? wrapped + QV_TWO_PI_PRECISE : wrapped;
}
} // namespace

QVPlanetEntity::QVPlanetEntity()
{
    mPhysicsType = QV_PHYSICS_PASSIVE;
    mScheduleType = QV_SCHEDULE_PLANETS;
}

QVPlanetEntity::~QVPlanetEntity() = default;

const QVEnum& QVPlanetEntity::GetPlanetSaveTag()
{
    static const QVEnum tag("PLANET_ENTITY");
    return tag;
}

QVPlanetEntityNode* QVPlanetEntity::GetFace(int32_t inFace) const
{
    // Gives null for an index outside the range and also for a face that has not been created yet,
    // so callers have one test for both.
    return inFace >= 0 && inFace < QV_FACE_COUNT ? mFaces[inFace].Get() : nullptr;
}

// --- set-up ---

void QVPlanetEntity::InitFromScript()
{
    // The definition is decoded first because the radius and the faces below are taken from it.
    mpPlanetDef = new QVPlanetDef();
    mpPlanetDef->Decode(mScript);
    QVWorldspaceEntity::InitFromScript();
    const double radius = mpPlanetDef->GetRadius();
    // The script gives this distance in planet radii: a value of 3 on a planet of radius 1000
    // becomes 3000.
    mActiveDistanceOn = mScript.GetDouble("ActiveDistanceOn", mActiveDistanceOn) * radius;
    mActiveDistanceOff = mScript.GetDouble("ActiveDistanceOff", mActiveDistanceOn) * radius;
    for (int32_t face = 0; face < QV_FACE_COUNT; ++face)
        mFaces[face] = new QVPlanetEntityNode(face, mpPlanetDef.Get());
}

void QVPlanetEntity::PostAddPlanet(QVEntityScene& ioScene, int32_t inContextKind) const
{
    if (!mpPlanetDef)
        return;
    // The receiver must read the arguments in this order: scene ID, entity ID, definition copy.
    QVMessage* message = QVMessage::Acquire(QV_MSG_ADD_PLANET);
    message->AddArgument(ioScene.GetSceneID());
    message->AddArgument(mID);
    // Each context reads its own copy: a definition is never shared between threads.
    message->AddArgument(static_cast<QVRefObject*>(mpPlanetDef->Clone()));
    if (inContextKind == QV_RENDER_CONTEXT)
        PostRender(message);
    else
        GetHost().PostGenerationMessage(message);
}

void QVPlanetEntity::OnAddedToScene(QVEntityScene& ioScene)
{
    PostAddPlanet(ioScene, QV_RENDER_CONTEXT);
    PostAddPlanet(ioScene, QV_GENERATION_CONTEXT);
    QVWorldspaceEntity::OnAddedToScene(ioScene);
    if (!mpPlanetDef)
        return;

    const QVScriptVar start = ioScene.GetScriptObject().GetTableValue("OrbitStartTime");
    // The offset is an angle in radians: a start time of 100 with an orbit time of 50 gives 2. It
    // is kept apart from mOrbitTimer and is not saved, being worked out again here. The zero test
    // prevents a division by zero.
    if (start.IsNumber() && mpPlanetDef->GetOrbitTime() != 0.0)
        mOrbitStartOffset = start.AsDouble(0.0) / mpPlanetDef->GetOrbitTime();

    // The parent first, so that a moon starts out around it.
    mParentPlanetID = QVID::None();
    // The parent is matched by name among the planets already in the scene, so it must have been
    // added before its moon. The ID is stored instead of a pointer, so a parent that goes away is
    // simply not found later.
    const QVEnum parentName = mpPlanetDef->GetParent();
    if (parentName != QVEnum())
    {
        for (QVEntity* planet : ioScene.GetPlanets())
        {
            if (planet != this && planet->GetNameEnum() == parentName)
            {
                mParentPlanetID = planet->GetID();
                break;
            }
        }
        // The planet stays usable after this report: without a parent its orbit is around the
        // origin.
        if (!mParentPlanetID.IsValid())
            QV_REPORT_ERROR(QVString("For planet ") + GetName() + " cannot find parent: " + parentName.GetString());
    }
    // Zero seconds places the planet without advancing its timers, so angles restored from a save
    // are kept.
    UpdateOrbit(0.0);
    UpdateTransformsAndBounds();
}

void QVPlanetEntity::OnRemovedFromScene(QVEntityScene& ioScene)
{
    if (mpPlanetDef)
    {
        // The render side is told the definition's name, while the generation side below is told
        // the entity ID.
        QVMessage* render = QVMessage::Acquire(QV_MSG_REMOVE_PLANET);
        render->AddArgument(ioScene.GetSceneID());
        render->AddArgument(mpPlanetDef->GetName());
        PostRender(render);
    }
    // Nothing is posted to the generation context once the host is shutting down.
    if (!GetHost().IsShuttingDown())
    {
        QVMessage* generation = QVMessage::Acquire(QV_MSG_REMOVE_PLANET);
        generation->AddArgument(ioScene.GetSceneID());
        generation->AddArgument(mID);
        GetHost().PostGenerationMessage(generation);
    }
    // The base step comes last, after the messages that still need the scene's ID.
    QVWorldspaceEntity::OnRemovedFromScene(ioScene);
}

void QVPlanetEntity::OnScriptsReloaded()
{
    const QVScriptVar recreated = mScript.CallMethod("RecreateFunc");
    // Without a table from RecreateFunc the present script object stays in use and is decoded
    // again below.
    if (recreated.IsTable())
    {
        mScript = recreated;
        // The new table must be tied to this entity before its own methods are called.
        GetHost().PublishEngine(mScript, this);
        mScript.CallMethod("OnEngineInit");
        if (GetScene())
            mScript.CallMethod("OnAddedToScene");
    }
    // Decodes into the existing object, so the pointer given to the faces when they were built
    // remains valid.
    if (mpPlanetDef)
        mpPlanetDef->Decode(mScript);
    if (QVEntityScene* scene = GetScene())
        PostAddPlanet(*scene, QV_RENDER_CONTEXT);
    // The entities on the planet reload as well.
    QVObject::OnScriptsReloaded();
}

// --- orbit and spin ---

void QVPlanetEntity::Update()
{
    // The planet moves first, so that the moons handled below are placed around its new position.
    UpdateOrbit(GetHost().GetFrameTime());
    QVWorldspaceEntity::Update();
    QVEntityScene* scene = GetScene();
    // A valid ID is required because planets without a parent hold the None ID and would otherwise
    // match as moons.
    if (!scene || !mID.IsValid())
        return;
    // A moon updated earlier in the frame was placed around this planet's old position. Placing it
    // again removes that lag, and its timers do not advance twice because FollowParent only
    // recombines the stored orbit.
    for (QVEntity* planet : scene->GetPlanets())
    {
        QVPlanetEntity* moon = planet != this ? planet->AsPlanetEntity() : nullptr;
        if (moon && moon->mParentPlanetID == mID)
        {
            // Keeps the moon alive through the two calls, even if the scene lets go of it
            // meanwhile.
            const QVSmartReference<QVEntity> hold(moon);
            moon->FollowParent();
            moon->UpdateTransformsAndBounds();
        }
    }
}

void QVPlanetEntity::UpdateOrbit(double inSeconds)
{
    if (!mpPlanetDef)
        return;
    const QVPlanetDef& definition = *mpPlanetDef;
    QVTransform transform;
    // A star sits at its fixed position with no orbit, spin or parent, and its timers are left
    // alone.
    if (definition.IsStar())
    {
        transform.mTranslation = definition.GetStarPosition();
        SetLocalTransform(transform);
        mTransformDirty = true;
        return;
    }
    const QVEntityScene* scene = GetScene();
    // Outside a scene both rates are zero, so the timers stand still.
    const double orbitRate = scene ? scene->GetOrbitTimeDelta() : 0.0;
    const double rotationRate = scene ? scene->GetRotationTimeDelta() : 0.0;
    // The orbit time is the time for one radian, not for a full turn: with a time of 100 and a
    // rate of 1, 50 seconds add 0.5 radians, and a full turn takes about 628 seconds. A time of
    // zero means no motion.
    if (definition.GetOrbitTime() != 0.0)
        mOrbitTimer = WrapAngle(mOrbitTimer + inSeconds * orbitRate / definition.GetOrbitTime());
    if (definition.GetRotationTime() != 0.0)
        mRotationTimer = WrapAngle(mRotationTimer + inSeconds * rotationRate / definition.GetRotationTime());

    const double theta = mOrbitTimer + mOrbitStartOffset;
    const double radius = definition.GetOrbitRadius();
    // The orbit is a circle in the XY plane first, and the inclination then tilts that plane.
    const QVPreciseVector flat(std::cos(theta) * radius, std::sin(theta) * radius, 0.0);
    QVTransform inclination;
    inclination.SetYawPitchRoll(definition.GetOrbitInclination());
    transform.mTranslation = inclination.TransformVectorPrecise(flat);
    // The x component of the tilt is a constant added to the spin angle, while y and z are passed
    // on unchanged.
    const QVVector& tilt = definition.GetTilt();
    // The spin angle goes to the float matrix within one turn.
    const float spin = static_cast<float>(WrapAngle(mRotationTimer + static_cast<double>(tilt.x)));
    transform.SetRotation(QVMakeRotationMatrixZYX(spin, tilt.y, tilt.z));
    // Stored relative to the parent, so FollowParent can be repeated in a frame without building
    // up an error.
    mOrbitTransform = transform;
    FollowParent();
}

void QVPlanetEntity::FollowParent()
{
    if (!mpPlanetDef || mpPlanetDef->IsStar())
        return;
    QVTransform transform = mOrbitTransform;
    const QVEntityScene* scene = GetScene();
    if (mParentPlanetID.IsValid() && scene)
    {
        for (QVEntity* planet : scene->GetPlanets())
        {
            if (planet != this && planet->GetID() == mParentPlanetID)
            {
                // The parent's whole local transform is applied, its rotation included, and not
                // just its position.
                transform = planet->GetLocalTransform().ComposePrecise(transform);
                break;
            }
        }
    }
    // If the parent is no longer in the scene, the planet's own orbit transform is used as it is.
    SetLocalTransform(transform);
    mTransformDirty = true;
}

// --- bounds ---

void QVPlanetEntity::UpdateBounds()
{
    if (!mpPlanetDef)
    {
        QVWorldspaceEntity::UpdateBounds();
        return;
    }
    // The sphere reaches past the atmosphere: radius 1000 with an atmosphere of 100 gives 1130.
    // ContainsEntity measures its gap from this sphere, so the factor also affects capture.
    mBounds = QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0),
                               mpPlanetDef->GetAtmosphereAltitude() * 1.3 + mpPlanetDef->GetRadius());
}

void QVPlanetEntity::GetLocalBounds(QVVector& outMin, QVVector& outMax)
{
    // This box covers the bare radius only, without atmosphere or mountains.
    const float radius = static_cast<float>(GetPlanetRadius());
    outMin = QVVector(-radius, -radius, -radius);
    outMax = QVVector(radius, radius, radius);
}

double QVPlanetEntity::GetPlanetRadius() const
{
    return mpPlanetDef ? mpPlanetDef->GetRadius() : 0.0;
}

bool QVPlanetEntity::GetAtmosphereTop(double& outTop) const
{
    // On false the output is left unwritten, so the caller must check the result first.
    if (!mpPlanetDef)
        return false;
    outTop = mpPlanetDef->GetRadius() + mpPlanetDef->GetAtmosphereAltitude();
    return true;
}

bool QVPlanetEntity::GetSurfaceRadiusAt(const QVPreciseVector& inPosition, double& outRadius) const
{
    if (!mpPlanetDef)
        return false;
    // Where the height is not known this still succeeds with the bare radius.
    // IsSurfaceHeightKnownAt tells the two cases apart.
    outRadius = GetTerrainRadius(inPosition.x, inPosition.y, inPosition.z);
    return true;
}

bool QVPlanetEntity::IsSurfaceHeightKnownAt(const QVPreciseVector& inPosition) const
{
    // The value -FLT_MAX is a marker for "no height" and not a measurement, so an exact comparison
    // is right.
    return mpPlanetDef && FindTerrainHeight(inPosition) != -FLT_MAX;
}

double QVPlanetEntity::GetGravityRadius() const
{
    return GetPlanetRadius();
}

double QVPlanetEntity::GetSurfaceGravity() const
{
    return mpPlanetDef ? mpPlanetDef->GetSurfaceGravity() : 0.0;
}

// --- capture and activation ---

bool QVPlanetEntity::ContainsEntity(const QVEntity& inEntity) const
{
    if (!mpPlanetDef)
        return false;
    QVBoundingSphere theirs = inEntity.GetBoundsInWorldspace(this);
    // An entity without bounds (no model, no body) counts as a point where it stands.
    if (theirs.IsEmpty())
        theirs = QVBoundingSphere(GetVectorTo(inEntity), 0.0);
    // The gap lies between the two spheres' surfaces and is negative when they overlap.
    const double gap = (theirs.mCenter - mBounds.mCenter).Length() - (theirs.mRadius + mBounds.mRadius);
    // Children and outsiders have separate limits, so an entity near the edge need not switch back
    // and forth. With radius 1000, an on value of 0.1 and an off value of 0.2, an outsider is
    // taken in below a gap of 100 and a child is kept below 200.
    const double multiple = inEntity.GetParent() == this ? mpPlanetDef->GetChildOffMult() : mpPlanetDef->GetChildOnMult();
    return gap < mpPlanetDef->GetRadius() * multiple;
}

const QVEntity* QVPlanetEntity::GetViewer() const
{
    return GetScene() ? GetScene()->GetReferenceEntity() : nullptr;
}

bool QVPlanetEntity::CanEnterStage(int32_t inStage, int32_t inParentStage)
{
    // A planet may not enter a stage beyond that of its parent.
    if (inStage > inParentStage)
        return false;
    const QVEntity* viewer = GetViewer();
    // Stages above 3 depend on the viewer's distance, stage 3 on the viewer's current planet, and
    // lower stages are open. No viewer counts as being FLT_MAX away.
    if (inStage > 3)
    {
        const double distance = viewer ? static_cast<double>(static_cast<float>(viewer->GetLocalDistanceTo(*this)))
                                       : static_cast<double>(FLT_MAX);
        return distance <= mActiveDistanceOn;
    }
    if (inStage == 3)
        return viewer && viewer->GetCurrentPlanet() == this;
    return true;
}

bool QVPlanetEntity::MustLeaveStage(int32_t inStage, int32_t inParentStage)
{
    // Comes before the parent check, so a star keeps its stage even when the parent's is lower.
    if (mpPlanetDef && mpPlanetDef->IsStar())
        return false;
    if (inStage > inParentStage)
        return true;
    const QVEntity* viewer = GetViewer();
    if (inStage > 3)
    {
        const double distance = viewer ? static_cast<double>(static_cast<float>(viewer->GetLocalDistanceTo(*this)))
                                       : static_cast<double>(FLT_MAX);
        // Leaving has its own limit. When it is larger than the one for entering, a distance
        // between the two changes nothing.
        return distance > mActiveDistanceOff;
    }
    if (inStage == 3)
        return !viewer || viewer->GetCurrentPlanet() != this;
    return false;
}

// --- terrain ---

const QVPlanetEntityNode* QVPlanetEntity::FindFace(const QVPreciseVector& inDirection, double& outU, double& outV) const
{
    // The faces are created together, so the first one stands for all of them.
    if (!mFaces[0])
        return nullptr;
    const QVPreciseVector unit = inDirection.Unit();
    // The planet's centre has no direction and therefore belongs to no face.
    if (unit.IsZero())
        return nullptr;
    int face = 0;
    QVTerrainUtil::TransformUnitSpherePointToFace(unit, outU, outV, face);
    return GetFace(face);
}

float QVPlanetEntity::FindTerrainHeight(const QVPreciseVector& inDirection) const
{
    double u = 0.0, v = 0.0;
    const QVPlanetEntityNode* face = FindFace(inDirection, u, v);
    return face ? face->GetHeight(u, v) : -FLT_MAX;
}

float QVPlanetEntity::GetTerrainRadius(double inX, double inY, double inZ) const
{
    float height = FindTerrainHeight(QVPreciseVector(inX, inY, inZ));
    // An unknown height counts as 0, so a planet of radius 1000 answers 1000 there, and 1025 where
    // the height is 25.
    if (height == -FLT_MAX)
        height = 0.0f;
    return static_cast<float>(GetPlanetRadius() + static_cast<double>(height));
}

// Despite the name, the result is the distance from the planet's centre to the ground, not the
// height alone.
float QVPlanetEntity::GetHeightAtLocalPos(const QVVector& inDirection) const
{
    return GetTerrainRadius(inDirection.x, inDirection.y, inDirection.z);
}

QVVector QVPlanetEntity::GetTerrainNormal(double inX, double inY, double inZ) const
{
    double u = 0.0, v = 0.0;
    const QVPlanetEntityNode* face = FindFace(QVPreciseVector(inX, inY, inZ), u, v);
    // A zero vector means that no face was found, so it must not be used as a direction.
    return face ? face->GetNormal(u, v) : QVVector(0.0f, 0.0f, 0.0f);
}

int32_t QVPlanetEntity::GetTerrainIndex(double inX, double inY, double inZ) const
{
    double u = 0.0, v = 0.0;
    const QVPlanetEntityNode* face = FindFace(QVPreciseVector(inX, inY, inZ), u, v);
    // Here -1 means that no face was found.
    return face ? face->GetTerrainIndex(u, v) : -1;
}

QVPreciseVector QVPlanetEntity::GetSurfacePosition(const QVPreciseVector& inPosition) const
{
    // Keeps the direction of the position and replaces its length by the terrain radius, which
    // moves a point straight up or down onto the ground.
    return inPosition.Unit() * static_cast<double>(GetTerrainRadius(inPosition.x, inPosition.y, inPosition.z));
}

QVPreciseVector QVPlanetEntity::GetSurfacePosition(const QVEntity& inEntity) const
{
    // An entity whose current planet is this one already has a position in this frame, and for
    // others it is worked out from the transforms.
    const QVPreciseVector position =
        inEntity.GetCurrentPlanet() == this ? inEntity.GetPlanetPosition() : GetVectorTo(inEntity);
    return GetSurfacePosition(position);
}

double QVPlanetEntity::GetSurfaceDistance(const QVPreciseVector& inPosition) const
{
    // Signed: a point 1030 from the centre over ground at 1025 gives 5, and a point below the
    // ground gives a negative value.
    return inPosition.Length() - static_cast<double>(GetTerrainRadius(inPosition.x, inPosition.y, inPosition.z));
}

QVPreciseVector QVPlanetEntity::GetVectorTo(const QVEntity& inEntity) const
{
    // The translation of the entity's transform in this frame: the local vector to its origin,
    // kept in doubles.
    return GetTransformTo(&inEntity).mTranslation;
}

double QVPlanetEntity::GetDistanceFromCenter(const QVEntity& inEntity) const
{
    return GetVectorTo(inEntity).Length();
}

QVVector QVPlanetEntity::GetSphereCoordinates(const QVEntity& inEntity) const
{
    const QVPreciseVector v = GetVectorTo(inEntity);
    // Both angles are in radians, whereas SphereToPosition takes degrees. The third component is
    // the height above the terrain, not the distance from the centre.
    const double elevation = std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y));
    // On the polar axis the azimuth is undefined, so it is fixed at 0, whatever the signs of the
    // zeros.
    const double azimuth = (v.x == 0.0 && v.y == 0.0) ? 0.0 : std::atan2(v.y, v.x);
    return QVVector(static_cast<float>(elevation), static_cast<float>(azimuth), static_cast<float>(GetSurfaceDistance(v)));
}

float QVPlanetEntity::GetGreatCircleDistance(const QVEntity& inA, const QVEntity& inB) const
{
    // Both positions are reduced to directions, so the entities' heights do not matter. The arc is
    // measured on the bare radius: two directions 90 degrees apart on a planet of radius 1000 are
    // about 1571 apart.
    const QVPreciseVector a = QVPreciseDirectionToAngles(GetVectorTo(inA).Unit());
    const QVPreciseVector b = QVPreciseDirectionToAngles(GetVectorTo(inB).Unit());
    // The angles are in float-pi degrees: back to radians with the same pi.
    constexpr double degreesToRadians = static_cast<double>(QV_PI) / 180.0;
    const double phiA = a.x * degreesToRadians, phiB = b.x * degreesToRadians;
    const double deltaLambda = std::fabs(b.y - a.y) * degreesToRadians;
    // Rounding can carry the cosine just past 1 for two equal directions.
    double cosine = std::cos(phiA) * std::cos(phiB) * std::cos(deltaLambda) + std::sin(phiA) * std::sin(phiB);
    cosine = std::fmax(-1.0, std::fmin(1.0, cosine));
    return static_cast<float>(std::acos(cosine) * GetPlanetRadius());
}

float QVPlanetEntity::GetAtmosphereFactor(const QVEntity& inEntity) const
{
    // An atmosphere of zero height has no factor, and the test also prevents the division by zero
    // below.
    if (!mpPlanetDef || mpPlanetDef->GetAtmosphereAltitude() == 0.0)
        return 0.0f;
    const float distance = static_cast<float>(GetWorldDistanceTo(&inEntity));
    // Runs from 0 at the bare radius to 1 at the top of the atmosphere, and the remap reverses it.
    // With radius 1000 and an atmosphere of 100, a distance of 1050 gives 0.5.
    const float x = (distance - static_cast<float>(mpPlanetDef->GetRadius())) /
                    static_cast<float>(mpPlanetDef->GetAtmosphereAltitude());
    return QVRemapClamped(x, 1.0f, 0.0f, 0.0f, 1.0f);
}

float QVPlanetEntity::GetAirPressure(const QVEntity& inEntity) const
{
    // Written as a negated comparison so that a NaN density also counts as no air.
    if (!mpPlanetDef || !(mpPlanetDef->GetAtmosphereDensity() > 0.0f))
        return 0.0f;
    // Full pressure is reached at a factor of 0.5, so the lower half of the atmosphere has
    // pressure 1 and a factor of 0.25 gives 0.5.
    return QVRemapClamped(GetAtmosphereFactor(inEntity), 0.0f, 0.5f, 0.0f, 1.0f);
}

double QVPlanetEntity::GetTerrainHeightAbove(const QVPreciseVector& inPosition) const
{
    return GetSurfaceDistance(inPosition);
}

bool QVPlanetEntity::IntersectTerrainSegment(const QVPreciseVector& inStart, const QVPreciseVector& inEnd, double& outT,
                                             QVPreciseVector& outPoint, double& outHeight) const
{
    // Without a definition there is no terrain to cross.
    if (!mpPlanetDef)
        return false;
    // The end must be more than 0.05 below the ground to count, so that slight contact is not
    // reported as a crossing.
    constexpr double tolerance = -0.05;
    const double h0 = GetTerrainHeightAbove(inStart);
    const double h1 = GetTerrainHeightAbove(inEnd);
    // Only the two ends are tested here. A segment that starts below the tolerance counts only if
    // it goes deeper: from -1 to -0.5 is no crossing.
    if (h1 >= tolerance || (h0 <= tolerance && h1 >= h0))
        return false;
    double t = 0.0, best = h0;
    QVPreciseVector point = inStart;
    // Halves the interval up to eight times, with lo on the upper side and hi below the ground.
    // For heights falling evenly from 2 to -1, the samples 0.5, 0.75 and 0.625 give 0.5, -0.25 and
    // 0.125.
    double lo = 0.0, hi = 1.0, w = 0.5;
    for (int32_t step = 0; step < 8; ++step)
    {
        const QVPreciseVector q = inStart + (inEnd - inStart) * w;
        const double hq = GetTerrainHeightAbove(q);
        if (hq == 0.0)
            break;
        // Keeps the lowest sample still above the ground, so the reported point is not a buried
        // one when the start is above. A start at or below the ground remains the answer, since no
        // positive sample is less than its height.
        if (hq > 0.0 && hq < best)
        {
            t = w;
            point = q;
            best = hq;
        }
        if (hq < 0.0)
            hi = w;
        else
            lo = w;
        w = (lo + hi) * 0.5;
    }
    outT = t;
    outPoint = point;
    outHeight = best;
    return true;
}

QVPreciseVector QVPlanetEntity::SphereToPosition(double inLatitude, double inLongitude, double inAltitude) const
{
    const double lat = inLatitude * QV_DEGREES_TO_RADIANS_PRECISE, lon = inLongitude * QV_DEGREES_TO_RADIANS_PRECISE;
    // The altitude is counted from the bare radius, not from the terrain. Latitude 0, longitude 90
    // and altitude 0 give a point on the positive y axis.
    const double r = GetPlanetRadius() + inAltitude;
    return QVPreciseVector(r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), r * std::sin(lat));
}

double QVPlanetEntity::RayTerrain(QVWorldspaceEntity* inWorldspace, const QVPreciseVector& inOrigin,
                                  const QVVector& inDirection, double inMaxLength) const
{
    QVPreciseVector origin = inOrigin;
    QVPreciseVector direction(inDirection);
    // The faces work in this planet's frame, so a ray from another worldspace is converted first.
    // A null worldspace means that the ray is already in this frame.
    if (inWorldspace && inWorldspace != static_cast<const QVWorldspaceEntity*>(this))
    {
        QVTransform toPlanet;
        QVGetTransformBetweenWorldspaces(this, inWorldspace, toPlanet);
        origin = toPlanet.TransformPrecise(inOrigin);
        direction = QVPreciseVector(toPlanet.TransformNormal(inDirection));
    }
    // FLT_MAX is also the result when no face is hit, so callers must test for it before using the
    // distance.
    double nearest = FLT_MAX;
    for (const QVSmartReference<QVPlanetEntityNode>& face : mFaces)
    {
        if (!face)
            continue;
        const double distance = face->RayCast(origin, direction, inMaxLength);
        if (distance <= static_cast<double>(FLT_MAX) && distance < nearest)
            nearest = distance;
    }
    return nearest;
}

// --- terrain data ---

void QVPlanetEntity::SetFaceHeights(int32_t inFace, int32_t inDepth, QVHeightfieldRender* inHeights,
                                    QVTerrainPositions* inPositions, const QVPreciseVector& inA, const QVPreciseVector& inB)
{
    QVPlanetEntityNode* face = GetFace(inFace);
    if (!face)
    {
        QV_REPORT_ERROR("Planet heights for a face outside 0-5 of " + GetName());
        return;
    }
    // The midpoint of the two corners is passed as the patch's centre: corners (0, 0, 0) and (2,
    // 4, 0) give (1, 2, 0).
    face->SetHeights(inDepth, inHeights, inPositions, (inA + inB) * 0.5, inA, inB);
}

void QVPlanetEntity::SetFaceTerrain(int32_t inFace, int32_t inDepth, QVRefObject* inBody, const QVPreciseVector& inA,
                                    const QVPreciseVector& inB)
{
    QVPlanetEntityNode* face = GetFace(inFace);
    if (!face)
    {
        QV_REPORT_ERROR("A terrain body for a face outside 0-5 of " + GetName());
        return;
    }
    face->SetPhysics(inDepth, inBody, (inA + inB) * 0.5);
}

bool QVPlanetEntity::IsPhysicsWorldOwner() const
{
    const QVPhysicsWorld* world = GetScene() ? GetScene()->GetPhysicsWorld() : nullptr;
    // The cast compares the same base-class pointer that the world stores, whose address can
    // differ from that of the whole object.
    return world && world->GetOwner() == static_cast<const QVPhysicsWorldOwner*>(this);
}

void QVPlanetEntity::AttachTerrainPhysics(QVObject* inPiece)
{
    if (!inPiece)
        return;
    // While another owner has the physics world, the piece waits in mPendingTerrain until
    // AttachPendingTerrains is called.
    if (IsPhysicsWorldOwner())
    {
        QVPhysicsWorld* world = GetScene()->GetPhysicsWorld();
        inPiece->SetParent(this);
        inPiece->Update();
        inPiece->Refresh(world);
        return;
    }
    mPendingTerrain.Add(QVSmartReference<QVObject>(inPiece));
}

void QVPlanetEntity::AttachPendingTerrains(QVPhysicsWorld& ioWorld)
{
    while (!mPendingTerrain.IsEmpty())
    {
        // The reference is taken before the entry is removed, so the piece lives through the calls
        // below. Removing it first also lets the loop finish when a piece is skipped.
        const QVSmartReference<QVObject> piece = mPendingTerrain[mPendingTerrain.GetCount() - 1];
        mPendingTerrain.RemoveAt(mPendingTerrain.GetCount() - 1);
        // An entry that is empty or not physics terrain is dropped and does not go back into the
        // list.
        if (!piece || !piece->IsPhysicsTerrain())
            continue;
        piece->SetParent(this);
        piece->Update();
        piece->Refresh(&ioWorld);
    }
}

void QVPlanetEntity::DetachTerrainPhysics(QVObject* inPiece)
{
    if (!inPiece)
        return;
    // Clearing the parent and the pending entry may release the last other references, so this one
    // keeps the piece alive to the end.
    const QVSmartReference<QVObject> hold(inPiece);
    inPiece->SetParent(nullptr);
    // Covers a piece that still names this planet as its parent after the call above.
    if (inPiece->GetParent() == this)
        QVDetachObject(inPiece);
    // Going backwards keeps the remaining indices valid after a removal and clears duplicates too.
    // An entry left behind would be attached again later.
    for (int32_t i = mPendingTerrain.GetCount() - 1; i >= 0; --i)
    {
        if (mPendingTerrain[i].Get() == inPiece)
            mPendingTerrain.RemoveAt(i);
    }
}

// --- persistence ---

void QVPlanetEntity::Encode(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    // Doubles: a float would move a planet after a long game.
    ioTable.SetAtom(QVSLAtom::MakeString("OrbitTimer"), QVSLAtom::MakeNumber(mOrbitTimer));
    ioTable.SetAtom(QVSLAtom::MakeString("RotationTimer"), QVSLAtom::MakeNumber(mRotationTimer));
    QVWorldspaceEntity::Encode(ioTable, inContext);
}

void QVPlanetEntity::Decode(const QVSLTable& inTable)
{
    // A missing entry starts at angle 0, and wrapping brings a stored value outside one turn back
    // into range.
    mOrbitTimer = WrapAngle(inTable.GetDouble("OrbitTimer", 0.0));
    mRotationTimer = WrapAngle(inTable.GetDouble("RotationTimer", 0.0));
    QVWorldspaceEntity::Decode(inTable);
}

void QVPlanetEntity::Save(QVStream& ioStream)
{
    // The stream has no keys here, so Load must read in this same order: orbit, rotation, then the
    // base class.
    ioStream.WriteDouble(mOrbitTimer);
    ioStream.WriteDouble(mRotationTimer);
    QVWorldspaceEntity::Save(ioStream);
}

void QVPlanetEntity::Load(QVStream& ioStream)
{
    mOrbitTimer = WrapAngle(ioStream.ReadDouble());
    mRotationTimer = WrapAngle(ioStream.ReadDouble());
    QVWorldspaceEntity::Load(ioStream);
}

void QVPlanetEntity::ToScript(QVScriptVar& ioTable)
{
    // The base class fills the table first, so the type written below is the one that remains.
    QVWorldspaceEntity::ToScript(ioTable);
    if (ioTable.IsTable())
        ioTable.SetTableValue("Type", "PlanetEntity");
}

QVEnum QVPlanetEntity::GetDefinitionName() const
{
    return mpPlanetDef ? mpPlanetDef->GetName() : QVEnum();
}

bool QVPlanetEntity::FindTerrainFace(const QVPreciseVector& inDirection, int32_t& outFace, double& outU,
                                     double& outV) const
{
    int face = 0;
    // The direction must already have unit length, since it is not normalised here as it is in
    // FindFace. No face object is used, so this also answers before the faces are created.
    QVTerrainUtil::TransformUnitSpherePointToFace(inDirection, outU, outV, face);
    outFace = face;
    return true;
}
