#include "main/QVShuttleFlight.h"

#include "main/QVInteriorSteering.h"
#include "main/QVRealGameFixture.h"
#include "main/QVScenarioSteps.h"

#include "content/planets/QVPlanetDef.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "entities/physics/vehicle/QVPhysicsVehicle.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "game/QVGameplayContext.h"
#include "game/planet/QVPlanetEntity.h"
#include "game/scene/QVScene.h"
#include "platform/window/QVOSWindowMessages.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
constexpr uint16_t kShuttleFlightScanCodeLeft = 0x4B;
constexpr uint16_t kShuttleFlightScanCodeRight = 0x4D;
constexpr uint16_t kShuttleFlightScanCodeDown = 0x50;
// Passes the boarding and the leaving may take before the step gives up, and the walk up to the
// ship.
constexpr int kKeyDeadline = 300;
constexpr int kWalkDeadline = 1800;

QVPlanetEntity* FindPlanetShuttleFlight(const QVScene& inScene, const char* inName)
{
    for (QVEntity* entity : inScene.GetPlanets())
    {
        QVPlanetEntity* planet = entity->AsPlanetEntity();
        if (planet && planet->GetPlanetDef() && planet->GetPlanetDef()->GetName() == QVEnum(inName))
            return planet;
    }
    return nullptr;
}

// The turn and pitch keys that bring the ship's nose toward the direction (in the ship's own
// frame: x right, y forward, z up), with a dead band so that it does not hunt.
void Steer(const QVVector& inDirection, int& outTurn, int& outPitch)
{
    constexpr double kDeadBand = 0.03;
    const QVVector d = inDirection.Unit();
    const double yaw = std::atan2(-static_cast<double>(d.x), static_cast<double>(d.y));
    const double pitch =
        std::atan2(static_cast<double>(d.z), std::hypot(static_cast<double>(d.x), static_cast<double>(d.y)));
    outTurn = yaw > kDeadBand ? 1 : yaw < -kDeadBand ? -1 : 0;
    outPitch = pitch > kDeadBand ? 1 : pitch < -kDeadBand ? -1 : 0;
}

// The distance of the point from the segment between its ends.
double DistanceFromSegment(const QVPreciseVector& inPoint, const QVPreciseVector& inA, const QVPreciseVector& inB)
{
    const QVPreciseVector ab = inB - inA;
    const double t = std::clamp((inPoint - inA).Dot(ab) / ab.Dot(ab), 0.0, 1.0);
    return (inA + ab * t - inPoint).Length();
}

template <class Post>
void SetKey(bool inWas, bool inIs, Post inPost)
{
    if (inWas != inIs)
        inPost(inIs);
}

bool IsPlayer(const QVEntity* inActor)
{
    const QVScene& scene = Scene();
    return scene.GetPlayerControlledActor() == inActor && scene.GetPlayerCameraActor() == inActor;
}
} // namespace

QVShuttleFlight::QVShuttleFlight(double inFlightPassSeconds) : mPassSeconds(inFlightPassSeconds)
{
}

bool QVShuttleFlight::Observe()
{
    const QVScene& scene = Scene();
    mCharacter = FindEntity(scene, "QVPlayer");
    QVEntity* lander = FindEntity(scene, "Lander");
    mShip = lander ? lander->AsVehicleActor() : nullptr;
    mPlanet = FindPlanetShuttleFlight(scene, "Tolvar");
    mMoon = FindPlanetShuttleFlight(scene, "Tolvar Moon");
    if (!mCharacter || !mShip || !mPlanet || !mMoon)
        return false;
    mShipAt = mShip->GetScenePosition();
    // Measured from the moon (which moves at 3.5 km/s about the planet), and not across the pass
    // where the ship passes into the moon's worldspace: the scene's frame follows the player's
    // worldspace.
    const QVPreciseVector fromMoon = mShipAt - mMoon->GetScenePosition();
    const bool sameWorldspace = mShip->GetParent() == mLastParent;
    mLastParent = mShip->GetParent();
    mSpeed = sameWorldspace ? (fromMoon - mLastFromMoon).Length() / mPassSeconds : 0.0;
    mLastFromMoon = fromMoon;
    mOverMoon = mShip->GetCurrentPlanet() == mMoon;
    return true;
}

void QVShuttleFlight::SetKeys(int inTurn, int inPitch, bool inForward, bool inBoost, bool inDown)
{
    SetKey(mTurn == 1, inTurn == 1, [](bool d) { PostArrowKey(QV_VK_LEFT, kShuttleFlightScanCodeLeft, d); });
    SetKey(mTurn == -1, inTurn == -1, [](bool d) { PostArrowKey(QV_VK_RIGHT, kShuttleFlightScanCodeRight, d); });
    SetKey(mPitch == 1, inPitch == 1, [](bool d) { PostArrowKey(QV_VK_UP, kScanCodeUp, d); });
    SetKey(mPitch == -1, inPitch == -1, [](bool d) { PostArrowKey(QV_VK_DOWN, kShuttleFlightScanCodeDown, d); });
    SetKey(mForward, inForward, [](bool d) { PostLetterKey('W', kScanCodeW, d); });
    SetKey(mBoost, inBoost, [](bool d) { PostKey(kVirtualKeyShift, kScanCodeLeftShift, d); });
    SetKey(mDown, inDown, [](bool d) { PostKey(kVirtualKeyControl, kScanCodeControl, d); });
    mTurn = inTurn;
    mPitch = inPitch;
    mForward = inForward;
    mBoost = inBoost;
    mDown = inDown;
}

void QVShuttleFlight::AddBoarding(QVGameScenario& ioScenario, QVInteriorSteering& ioSteering)
{
    // Within 6 m of its middle: well inside the boarding distance, clear of its hull.
    ioScenario.Step("WalkingToTheShuttle", [this, &ioSteering](QVGameScenario::Pass& inPass) {
        if (ioSteering.Toward(*mCharacter, *mShip, QVVector(0.0f, 0.0f, 0.0f)) < 6.0)
        {
            ioSteering.Release();
            inPass.Done();
        }
    }, kWalkDeadline);
    ioScenario.Step("Boarding", [this](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 1)
            PostLetterKey('F', kScanCodeF, true);
        if (inPass.At() == 3)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() >= 6 && IsPlayer(mShip) && mShip->IsPhysicsDriven())
        {
            mSeen.boarded = true;
            mBoardedTime = Gameplay().GetGameTime();
            inPass.Done();
        }
    }, kKeyDeadline);
}

void QVShuttleFlight::AddTrip(QVGameScenario& ioScenario)
{
    ioScenario.Step("Climbing", [this](QVGameScenario::Pass& inPass) {
        // Up, nose first, until the way to the moon is clear of the planet.
        int turn = 0, pitch = 0;
        Steer(mShip->GetLocalToPlanetVector().Times(-1.0f), turn, pitch);
        SetKeys(turn, pitch, true, true, false);
        if (DistanceFromSegment(mPlanet->GetScenePosition(), mShipAt, mMoon->GetScenePosition()) >
            mPlanet->GetPlanetDef()->GetRadius() + 50000.0)
        {
            mCruiseTime = Gameplay().GetGameTime();
            inPass.Done();
        }
    });
    ioScenario.Step("Cruising", [this](QVGameScenario::Pass& inPass) {
        // At the moon's centre, boost held: the speed falls as the moon's surface comes near.
        int turn = 0, pitch = 0;
        Steer(mShip->GetLocalVectorTo(mMoon, QVVector(0.0f, 0.0f, 0.0f)), turn, pitch);
        SetKeys(turn, pitch, true, true, false);
        mSeen.topSpeed = std::max(mSeen.topSpeed, mSpeed);
        // The ship's body stays in the scene's physics world all the way, whose centre follows it.
        if (!mShip->GetVehicleBody() || mShip->GetVehicleBody()->GetPhysicsWorld() != Scene().GetPhysicsWorld())
            ++mSeen.bodyOutOfWorld;
        if (mOverMoon && !mSeen.reachedMoon)
        {
            mSeen.reachedMoon = true;
            mSeen.arrivedAfter = Gameplay().GetGameTime() - mCruiseTime;
        }
        if (mOverMoon && HeightAboveTerrain(*mShip) < 30.0)
        {
            // The world simulates in the moon's frame now that the player is over it.
            const QVPhysicsWorldOwner* owner = Scene().GetPhysicsWorld()->GetOwner();
            mSeen.worldOnMoon = owner && owner == static_cast<const QVPhysicsWorldOwner*>(mMoon);
            // The camera came along, behind the ship.
            if (const QVCameraEntity* camera = mShip->GetCamera())
                mSeen.cameraDistance = (camera->GetScenePosition() - mShip->GetScenePosition()).Length();
            inPass.Done();
        }
    });
    // Stopped, the nose comes up to the horizon.
    ioScenario.Step("Braking", [this](QVGameScenario::Pass& inPass) {
        const QVVector down = mShip->GetLocalToPlanetVector().Unit();
        const int pitch = down.y > 0.05f ? 1 : down.y < -0.05f ? -1 : 0;
        SetKeys(0, pitch, false, false, false);
        if (pitch == 0 && inPass.At() >= 5)
            inPass.Done();
    });
    // Down with the descend key until the ship rests on the ground; then F.
    ioScenario.Step("Descending", [this, touchDown = QVComesToRest(mShip, 10, 400, [this](double inHeight, bool inStill) {
                                       mSeen.landedHeight = inHeight;
                                       mSeen.landedStill = inStill;
                                       mSeen.flightSeconds = Gameplay().GetGameTime() - mBoardedTime;
                                       // The way to the moon's centre in the ship's own frame:
                                       // straight down when it stands level.
                                       mSeen.landedTilt = 1.0f + mShip->GetLocalToPlanetVector().Unit().z;
                                       ReleaseKeys();
                                       PostLetterKey('F', kScanCodeF, true);
                                   })](QVGameScenario::Pass& inPass) {
        SetKeys(0, 0, false, false, true);
        touchDown(inPass);
    });
    ioScenario.Step("Leaving", [this](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 2)
            PostLetterKey('F', kScanCodeF, false);
        if (inPass.At() >= 6 && IsPlayer(mCharacter))
        {
            mSeen.leftShip = true;
            inPass.Done();
        }
    }, kKeyDeadline);
}

std::string QVShuttleFlight::DescribeShip() const
{
    if (!mShip || !mMoon)
        return "no ship or moon";
    const QVEntity* current = mShip->GetCurrentPlanet();
    std::ostringstream state;
    state << "ship over " << (current ? current->GetName().c_str() : "none") << " height " << HeightAboveTerrain(*mShip)
          << " speed " << mSpeed << " to moon " << (mMoon->GetScenePosition() - mShipAt).Length();
    return state.str();
}
