#pragma once

#include <cfloat>

#include "entities/entity/QVEntity.h"
#include "runtime/core/QVID.h"

// A door of an interior (script class QVSystemDoor), made by the interior with the map door
// identifier as seed. An actor or a script opens it; it swings open and closed at its speed
// while its script ("SetAnimation") animates it, stops colliding while mostly open, plays its
// "OpenSound" and "CloseSound", and closes by itself once both the player-controlled actor and
// the actor that opened it are farther than "ActorAutoCloseDist". Rooms and the scene's portal
// update count it open while it is opening or its open factor is above 0. Gameplay thread only.
class QVDoorEntity : public QVEntity
{
public:
    // Above this factor the door lets things through; below the lower one it blocks again.
    static constexpr float QV_DOOR_PASSABLE_FACTOR = 0.9f;
    static constexpr float QV_DOOR_BLOCKING_FACTOR = 0.1f;

    QVDoorEntity() = default;
    // A door of the class table (its script), not yet set up.
    explicit QVDoorEntity(const QVScriptVar& inScript) { SetScript(inScript); }

    // Starts opening (nothing when already opening), remembering the actor (may be null) and
    // playing the open sound.
    void OpenDoor(const QVEntity* inActor);
    // Starts closing (nothing when closing already or forced open), playing the close sound.
    void CloseDoor();
    bool GetOpening() const { return mOpening; }
    float GetOpenFactor() const { return mOpenFactor; }
    // Open for the room walk and the portals: opening, or not yet fully closed.
    bool IsOpenForView() const { return mOpening || mOpenFactor > 0.0f; }
    bool GetForceOpen() const { return mForceOpen; }
    // The room pressure keeps doors open with this; it opens them itself.
    void SetForceOpen(bool inForceOpen) { mForceOpen = inForceOpen; }
    QVID GetOpenActorID() const { return mOpenActorID; }
    QVID GetPortalID() const { return mPortalID; }
    void SetPortalID(QVID inPortalID) { mPortalID = inPortalID; }
    float GetOpenSpeed() const { return mOpenSpeed; }
    bool GetAutoclose() const { return mAutoclose; }
    float GetActorAutoCloseDist() const { return mActorAutoCloseDist; }

    // --- entity overrides ---
    QVDoorEntity* AsDoorEntity() override { return this; }
    bool IsDoorEntity() const override { return true; }
    QVEnum GetSaveTag() const override;
    static QVEnum GetDoorSaveTag();
    // "Opening", "OpenFactor", "ForceOpen", "OpenActorID", then the entity's keys.
    void Encode(QVSLTable& ioTable, const QVEncodeContext& inContext) override;
    // The four keys back; the animation is applied again at the next step.
    void Decode(const QVSLTable& inTable) override;
    // Doors are kept through Encode and Decode only: the text form is a programming error.
    void Save(QVStream& ioStream) override;
    void Load(QVStream& ioStream) override;
    // The entity's keys, then "OpenSpeed", "Autoclose" and "ActorAutoCloseDist".
    void InitFromScript() override;
    // Swing, animation, collision by openness and the auto-close, once per frame.
    void StepEntity() override;

private:
    void PlayDoorSound(const char* inKey);
    // The distance from the door to the player-controlled actor; FLT_MAX without one.
    double GetPlayerDistance() const;
    // The distance from the opening actor to the door; FLT_MAX when none or gone.
    double GetOpenActorDistance() const;

    float mOpenSpeed = 1.0f;
    bool mAutoclose = true;
    float mActorAutoCloseDist = FLT_MAX;
    bool mOpening = false;
    float mOpenFactor = 0.0f;
    bool mForceOpen = false;
    QVID mOpenActorID = QVID::None();
    QVID mPortalID = QVID::None();
    bool mAnimationDirty = false;
};
