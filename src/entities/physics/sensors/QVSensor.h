#pragma once

#include "entities/physics/bodies/QVPhysicsPhantom.h"
#include "entities/physics/world/QVPickResult.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVTransform.h"

struct QVKitCastHit;

// The avoidance sensor of a character: a sphere phantom that each sensing step is swept a short
// way ahead along the actor's walking direction. What it touches (except the actor itself, the
// actor's own projectiles and ignored targets) is recorded in the actor's frame, and an avoidance
// direction and a proximity value are derived for the character's mover. The world senses with
// a few sensors per frame in turn; each keeps its last results in between. Gameplay thread
// only.
class QVSensor : public QVPhysicsPhantom
{
public:
    // Start values of the sphere and the sweep; SetParameters scales the script's radius by it.
    static constexpr float QV_DEFAULT_RADIUS = 0.66f;
    static constexpr float QV_DEFAULT_LENGTH = 2.0f;

    QVSensor();
    ~QVSensor() override;

    // The sphere shape of the current radius, when there is no shape yet.
    virtual void CreateShape();

    // --- physics-object and node overrides ---
    // In a world with a shape: the kit shape phantom of the sensor (filter 8) at its pose.
    void CreateHavok() override;
    // Keeps the world-local pose for the next sensing step.
    void SetHavokTransform(const QVTransform& inWorldLocal) override;
    // Turns the sensor toward the owning actor's horizontal movement velocity, then the node's
    // update.
    void Update() override;
    // One sensing step: the sweep ahead, its hits recorded, the avoidance made unit.
    void Sense() override;
    QVSensor* AsSensor() override { return this; }
    bool IsSensor() const override { return true; }

    // --- what the character sets ---
    // On or off; sweep length inLength x 2; radius inRadius x 0.66 (the phantom follows a
    // change).
    void SetParameters(bool inEnabled, float inLength, float inRadius);
    // The sphere shape and its kit sphere take the current radius.
    void UpdateRadius();
    // Targets not to avoid (each once).
    void AddIgnoredID(QVID inID);
    void ClearIgnoredIDs();

    // --- what the mover reads ---
    // Unit direction away from what was touched, in the owner's frame; zero when nothing was.
    const QVVector& GetAvoidance() const { return mAvoidance; }
    // 1 while the closest hit lies within half the sweep, falling to 0 at its end (nothing
    // touched).
    float GetProximity() const;

    // --- state ---
    const QVArray<QVPickResult>& GetContacts() const { return mContacts; }
    bool IsEnabled() const { return mEnabled; }
    float GetRadius() const { return mRadius; }
    float GetLength() const { return mLength; }
    float GetClosest() const { return mClosest; }
    const QVArray<QVID>& GetIgnoredIDs() const { return mIgnoredIDs; }
    bool WasIgnoredSeen() const { return mIgnoredSeen; }

private:
    // One point of the sweep: recorded, and pushing the avoidance away from it, unless it
    // belongs to the owner, one of its projectiles, or comes after an ignored target.
    void ProcessHit(const QVKitCastHit& inHit);
    bool IsIgnored(QVID inID) const;

    QVArray<QVPickResult> mContacts; // the last step's hits, owner frame
    bool mEnabled = true;
    float mRadius = QV_DEFAULT_RADIUS;
    float mLength = QV_DEFAULT_LENGTH;
    float mClosest = 1.0f; // smallest normalised hit distance of the last step
    QVVector mAvoidance;
    QVTransform mTransform; // world-local pose
    QVArray<QVID> mIgnoredIDs;
    bool mIgnoredSeen = false; // an ignored target was touched in this step
};
