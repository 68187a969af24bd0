#include "entities/components/vehicles/QVGravBikeComponent.h"

#include "content/manager/QVContentManager.h"
#include "entities/capabilities/QVTerrainSurface.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/physics/bodies/QVMotionType.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "platform/physics/QVKitBody.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace
{
// The collision layer of a bike's own body.
constexpr int32_t QV_BIKE_LAYER = 5;
// How many heights of the ground ahead the bike looks at, and how far (metres) at most.
constexpr int QV_TERRAIN_SAMPLES = 50;
constexpr double QV_TERRAIN_LOOKAHEAD = 50.0;
// A parked bike moving no faster than this (metres per second) is held still.
constexpr float QV_PARKED_SPEED = 0.1f;

// The sign test of the linear channel: zero counts as forward.
bool IsForward(float inValue)
{
    return inValue >= 0.0f;
}

// The character riding the bike: the scene's player camera actor (or its control actor when
// there is none) when it is a character whose current chair is the bike; null otherwise.
QVCharacterActor* FindRider(QVEntity& ioBike)
{
    QVEntityScene* scene = ioBike.GetScene();
    if (!scene)
        return nullptr;
    QVEntity* player = scene->GetPlayerCameraActor();
    if (!player)
        player = scene->GetPlayerControlledActor();
    QVCharacterActor* character = player ? player->AsCharacterActor() : nullptr;
    return character && character->GetCurrentChair() == &ioBike ? character : nullptr;
}
} // namespace

void QVGravBikeComponent::SmoothChannels(const Targets& inTargets, bool inSpace, float inSeconds)
{
    float* const channels[4] = {&mLinear, &mUp, &mRotation, &mRoll};
    const float targets[4] = {inTargets.mLinear, inTargets.mUp, inTargets.mRotation, inTargets.mRoll};
    float rates[4] = {QV_LINEAR_RATE, QV_UP_RATE, QV_ROTATION_RATE, QV_ROLL_RATE};
    bool shrinking[4];
    for (int i = 0; i < 4; ++i)
        shrinking[i] = std::fabs(*channels[i]) > std::fabs(targets[i]);
    if (inSpace)
    {
        // Out in space nothing slows the bike: a channel only grows toward a larger target.
        for (int i = 0; i < 4; ++i)
        {
            if (shrinking[i])
                rates[i] = 0.0f;
        }
    }
    else
    {
        if (IsForward(inTargets.mLinear) != IsForward(mLinear))
            rates[0] = 1.0f;
        if (shrinking[0])
            rates[0] = std::max(0.333f * std::fabs(mLinear), QV_COAST_FLOOR);
    }
    for (int i = 0; i < 4; ++i)
        *channels[i] = QVMoveTowards(*channels[i], targets[i], rates[i] * inSeconds);
}

void QVGravBikeComponent::AbsorbImpact(float inActualForward, float inBikeSpeed)
{
    if (mLinear == 0.0f || !(inBikeSpeed > 0.0f))
        return;
    // Measured along the way the channel drives the bike: a loss is speed that way taken away.
    const float sign = mLinear > 0.0f ? 1.0f : -1.0f;
    const float loss = sign * (mCommandedForward - inActualForward);
    if (loss <= QV_IMPACT_LOSS)
        return;
    const float left = std::max(std::fabs(mLinear) - loss / inBikeSpeed, 0.0f);
    mLinear = sign * left;
}

float QVGravBikeComponent::HoverLiftTarget(double inTop, double inDistance, float inSpeed, float inSeconds)
{
    if (inSpeed > 20.0f)
        mHoverAmplitude = QVMoveTowards(mHoverAmplitude, 4.0f, inSeconds);
    else
        mHoverAmplitude += (QV_REST_BAND - mHoverAmplitude) * inSeconds;
    mHoverTime += inSeconds;
    const double height = inTop + mHoverAmplitude +
                          0.5 * mHoverAmplitude * std::sin(std::numbers::pi_v<float> * mHoverTime);
    const float error = static_cast<float>(height - inDistance);
    return error > 0.0f ? 6.0f * error : error;
}

QVPhysicsBody* QVGravBikeComponent::PrepareBody(QVEntity& ioEntity)
{
    if (!mBody)
    {
        QVObject* own = ioEntity.GetEntityPhysicsObject();
        if (own && own->IsPhysicsBody())
        {
            mBody = QVSmartReference<QVPhysicsBody>(own->AsPhysicsBody());
        }
        else
        {
            QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
            body->SetMotionType(QV_MOTION_INDEX_SIMULATED);
            body->SetIsChair();
            body->SetCollisionFilter(QV_BIKE_LAYER, 0);
            const QVScriptVar& script = ioEntity.GetScript();
            const QVString fallback = script.GetString("Path", "");
            const QVScriptVar physics = script.GetTableValue("Physics");
            const QVString path = physics.IsTable() ? physics.GetString("Path", fallback) : fallback;
            const QVSmartReference<QVRefObject> model =
                QVContentManager::Get().GetPhysicsConvexModel(path, ioEntity.GetLocalTransform().GetScale());
            // Without a model (or one without a shape) the body is still made, without a shape.
            auto* node = dynamic_cast<QVObject*>(model.Get());
            if (node && node->IsPhysicsBody() && node->AsPhysicsBody()->GetShape())
                body->SetShape(node->AsPhysicsBody()->GetShape());
            mBody = body;
            ioEntity.SetPhysicsObject(body.Get());
        }
    }
    if (QVKitBody* kit = mBody->GetKitBody())
        kit->SetMotion(QVKitMotion::Dynamic, true);
    return mBody.Get();
}

void QVGravBikeComponent::Update(QVEntity& ioEntity, float inSeconds)
{
    QVActor* actor = ioEntity.AsActor();
    if (!actor)
    {
        QVReportError("..\\QVGravBikeComponent", static_cast<uint32_t>(__LINE__),
                      QVString("Updating QVGravBikeComponent with bad Entity ID: ") +
                          std::to_string(ioEntity.GetID().GetValue()).c_str());
        return;
    }
    QVPhysicsBody* body = PrepareBody(ioEntity);

    // Where the bike is.
    QVEntity* planet = ioEntity.GetCurrentPlanet();
    const QVTerrainSurface* surface = planet ? planet->GetTerrainSurface() : nullptr;
    const QVPreciseVector position = ioEntity.GetPlanetPosition();
    Situation where;
    where.mDistance = position.Length();
    const QVWorldspaceEntity* worldspace = ioEntity.GetPlanet();
    where.mInterior = worldspace && worldspace->IsInteriorEntity();
    where.mSpace = ioEntity.GetIsInSpace();
    if (surface && !surface->GetSurfaceRadiusAt(position, where.mGround))
        where.mGround = 0.0;
    where.mHigh = where.mDistance - where.mGround > QV_HIGH_ALTITUDE;

    // The script's controls, smoothed.
    const QVScriptVar& script = ioEntity.GetScript();
    Targets targets;
    targets.mLinear = script.GetFloat("LinearVelocity", 0.0f);
    targets.mUp = script.GetFloat("UpControl", 0.0f);
    targets.mRotation = script.GetFloat("RotationVelocity", 0.0f);
    targets.mRoll = script.GetFloat("RollVelocity", 0.0f);
    SmoothChannels(targets, where.mSpace, inSeconds);
    const float bikeSpeed = script.GetFloat("BikeSpeed", 150.0f);
    QVVector bodyVelocity;
    body->GetLinearVelocity(bodyVelocity);
    // (A body outside any physics world has no speed to read: nothing hit it.)
    if (body->GetKitBody())
        AbsorbImpact(bodyVelocity.y, bikeSpeed);

    QVVector velocity(0.0f, mLinear * bikeSpeed, 0.0f);
    QVVector turn(mRotation * script.GetFloat("BikeTurnSpeed", 2.0f), 0.0f, mRoll);
    const float rise = mUp * script.GetFloat("BikeUpSpeed", 10.0f);
    QVVector up = ioEntity.GetLocalDirForWorldVector(ioEntity.GetPlanetUp());
    if (where.mSpace)
        up = QVVector(0.0f, 0.0f, 1.0f);
    else
        turn.z = 0.0f;

    const bool running = script.GetBool("Running", false);
    // Parked: stopped and at rest over the ground. Only the speed along the ground counts, as the
    // lift goes on holding the bike on its band; the band is the resting one, without its bob
    // (a band of nothing would set the bike's underside on the ground, whose contacts push it
    // about: the parked bike drifted).
    const QVVector alongGround = bodyVelocity.Minus(up.Times(bodyVelocity.Dot(up)));
    if (!running && alongGround.Length() <= QV_PARKED_SPEED)
    {
        velocity = QVVector(0.0f, 0.0f, 0.0f);
        turn = QVVector(0.0f, 0.0f, 0.0f);
        mHoverAmplitude = std::min(mHoverAmplitude, QV_REST_BAND);
        mHoverTime = 0.0f;
    }

    // Terrain following: a band above the highest ground within the next 50 m of travel.
    float liftTarget = 0.0f;
    if (!where.mInterior && !where.mHigh && rise == 0.0f && surface)
    {
        const QVVector travel = ioEntity.GetWorldDirForLocalVectorIn(velocity, planet->AsWorldspaceEntity());
        const double reach = std::min(static_cast<double>(travel.Length()), QV_TERRAIN_LOOKAHEAD);
        const QVPreciseVector step = QVPreciseVector(travel.Unit()) * (reach / 25.0);
        double top = where.mGround;
        for (int i = 0; i < QV_TERRAIN_SAMPLES; ++i)
        {
            double radius = 0.0;
            if (surface->GetSurfaceRadiusAt(position + step * static_cast<double>(i), radius))
                top = std::max(top, radius);
        }
        liftTarget = HoverLiftTarget(top, where.mDistance, velocity.Length(), inSeconds);
    }
    mLift += (liftTarget - mLift) * 2.0f * inSeconds;
    velocity = velocity.Plus(up.Times(mLift)).Plus(up.Times(rise));

    // Orientation: upright near the ground; after the rider's camera out in space or high up.
    if (where.mInterior || (surface && !where.mSpace && !where.mHigh))
    {
        const QVVector upright = QVAnglesFromUpForward(QVVector(0.0f, 1.0f, 0.0f), up);
        turn = turn.Plus(upright.Times(script.GetFloat("BikeOrientationSpeed", 4.0f)));
    }
    else if (where.mSpace || where.mHigh)
    {
        QVCharacterActor* rider = FindRider(ioEntity);
        if (QVEntity* camera = rider ? rider->GetCameraEntity() : nullptr)
        {
            const QVVector look =
                camera->GetWorldDirForLocalVectorIn(QVVector(0.0f, 1.0f, 0.0f), ioEntity.GetPlanet());
            const QVVector angles = QVDirectionToAngles(ioEntity.GetLocalDirForWorldVector(look));
            turn = QVVector(angles.x * QVRemapClamped(std::fabs(angles.x), 0.0f, 0.2f, 0.0f, 1.0f), angles.y, 0.0f);
            mRotation = 0.0f;
        }
    }

    body->SetLinearVelocity(velocity);
    body->SetAngularVelocity(turn);
    mCommandedForward = velocity.y;

    if (running)
    {
        const float pitch = QVRemapClamped(mLinear, 0.0f, 1.0f, 0.5f, 1.0f);
        QVEntityHost& host = ioEntity.GetHost();
        host.PlaySound("GravBikeRunning", pitch, &ioEntity, QVVector(0.0f, 0.0f, 0.0f));
        host.SetSoundPitch("GravBikeRunning", pitch, &ioEntity);
    }
}
