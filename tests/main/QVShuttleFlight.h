#pragma once

// The shuttle's trip from the planet to the moon in the real-game tests, played through the keys
// alone as a player would: F boards the shuttle; a steering loop presses the turn and pitch keys
// each pass from the ship's own view of where it wants to go, W and the boost held, up clear of
// the planet and on to the moon; there it stops, levels its nose, comes down with the descend key
// until it rests on the ground, and F leaves it. The test finds the game's actors at every pass
// (Observe) before its scenario runs the steps, and checks what the flight saw.

#include "main/QVGameScenario.h"

#include "runtime/containers/QVVectorT.h"

#include <string>

class QVEntity;
class QVInteriorSteering;
class QVObject;
class QVPlanetEntity;
class QVVehicleActor;

class QVShuttleFlight
{
public:
    // What the flight saw, for the test's checks.
    struct Seen
    {
        // The ship became the player, flying on its body.
        bool boarded = false;
        double topSpeed = 0.0;
        // Passes the ship's body was out of the scene's physics world while it cruised.
        int bodyOutOfWorld = 0;
        // Over the moon near its ground: the scene's physics world simulates in the moon's frame,
        // and the camera follows the ship (its distance from it).
        bool worldOnMoon = false;
        double cameraDistance = 1e9;
        bool reachedMoon = false;
        // Game seconds of cruising before the ship was over the moon, and from the boarding to
        // the touch-down.
        double arrivedAfter = 0.0;
        double flightSeconds = 0.0;
        // The touch-down: whether the ship came to rest, its height above the ground, and how
        // far its down axis leans from the way to the moon's centre (0 when level).
        bool landedStill = false;
        double landedHeight = 1e9;
        float landedTilt = 1.0f;
        // The character is the player and the camera's actor again after F.
        bool leftShip = false;
    };

    // inFlightPassSeconds: the game seconds a pass of the test clock moves while the ship flies.
    explicit QVShuttleFlight(double inFlightPassSeconds);

    // Finds the character, the shuttle, the planet and the moon for the pass, and measures the
    // ship's speed from the pass before; false when one of them is missing.
    bool Observe();

    // Adds the boarding: "WalkingToTheShuttle" steers the character up to the ship (from within
    // sight of it: nothing stands in the way), "Boarding" presses F and lets it go there, done
    // once the ship is the player.
    void AddBoarding(QVGameScenario& ioScenario, QVInteriorSteering& ioSteering);
    // Adds the trip, from the boarded ship on the planet to the character standing on the moon
    // beside the landed ship: "Climbing", "Cruising", "Braking", "Descending", "Leaving".
    void AddTrip(QVGameScenario& ioScenario);

    QVEntity* GetCharacter() const { return mCharacter; }
    QVVehicleActor* GetShip() const { return mShip; }
    QVPlanetEntity* GetPlanet() const { return mPlanet; }
    QVPlanetEntity* GetMoon() const { return mMoon; }
    const Seen& GetSeen() const { return mSeen; }
    // Where the ship is, for a scenario's state: the body it is over, its height, speed and
    // distance from the moon.
    std::string DescribeShip() const;

private:
    // Holds the keys: turn (1 left, -1 right), pitch (1 up, -1 down), W, the boost and the
    // descend key; a key is pressed or let go only when it changes.
    void SetKeys(int inTurn, int inPitch, bool inForward, bool inBoost, bool inDown);
    void ReleaseKeys() { SetKeys(0, 0, false, false, false); }

    const double mPassSeconds;
    QVEntity* mCharacter = nullptr;
    QVVehicleActor* mShip = nullptr;
    QVPlanetEntity* mPlanet = nullptr;
    QVPlanetEntity* mMoon = nullptr;
    QVPreciseVector mShipAt;
    QVPreciseVector mLastFromMoon;
    const QVObject* mLastParent = nullptr;
    double mSpeed = 0.0;
    bool mOverMoon = false;
    // The game time at the boarding and where the cruise began.
    double mBoardedTime = 0.0;
    double mCruiseTime = 0.0;
    int mTurn = 0;
    int mPitch = 0;
    bool mForward = false;
    bool mBoost = false;
    bool mDown = false;
    Seen mSeen;
};
