/*
 * Runs a door as a small state machine: opening and closing only flip a flag and play a sound, and
 * the per-frame step does the rest. That step moves the open factor towards the flag's end, passes
 * it to the script's animation, switches collision by it and finally tests the auto-close. The
 * flag, factor, force-open mark and opener's identifier are saved, while the tuning values are
 * read from the script.
 */
#include "entities/entity/QVDoorEntity.h"

#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVScalarMath.h"

namespace
{
const QVEnum QV_SAVE_TAG_DOOR_ENTITY{"QV_DOOR_ENTITY"};
} // namespace

void QVDoorEntity::OpenDoor(const QVEntity* inActor)
{
    // A second call while opening returns here, so the first opener stays the one the auto-close
    // measures.
    if (mOpening)
        return;
    mOpening = true;
    mOpenActorID = inActor ? inActor->GetID() : QVID::None();
    PlayDoorSound("OpenSound");
}

void QVDoorEntity::CloseDoor()
{
    if (!mOpening || mForceOpen)
        return;
    mOpening = false;
    PlayDoorSound("CloseSound");
}

void QVDoorEntity::PlayDoorSound(const char* inKey)
{
    const QVString name = mScript.IsTable() ? mScript.GetString(inKey, "") : QVString();
    GetHost().PlaySound(name, 1.0f, this, QVVector(0.0f, 0.0f, 0.0f));
}

void QVDoorEntity::InitFromScript()
{
    QVEntity::InitFromScript();
    if (!mScript.IsTable())
        return;
    // These defaults apply to a script without the key; a door without a script table keeps the
    // member initialisers, such as speed 1.0 instead of 3.0.
    mOpenSpeed = mScript.GetFloat("OpenSpeed", 3.0f);
    mAutoclose = mScript.GetBool("Autoclose", true);
    mActorAutoCloseDist = mScript.GetFloat("ActorAutoCloseDist", FLT_MAX);
}

void QVDoorEntity::StepEntity()
{
    // A frame time of 0.1 at speed 3.0 gives a step of 0.3 of the full swing.
    const float step = GetHost().GetFrameTime() * mOpenSpeed;
    const float factor = QVMoveTowards(mOpenFactor, mOpening ? 1.0f : 0.0f, step);
    if (factor != mOpenFactor || mAnimationDirty)
    {
        mOpenFactor = factor;
        mScript.CallMethod("SetAnimation", static_cast<double>(factor));
        mAnimationDirty = false;
    }

    // Between the two thresholds the door keeps what it has, so it does not flicker.
    if (static_cast<double>(mOpenFactor) > static_cast<double>(QV_DOOR_PASSABLE_FACTOR))
        SetPhysicsType(QV_PHYSICS_DISABLED);
    else if (mOpenFactor < QV_DOOR_BLOCKING_FACTOR)
        SetPhysicsType(QV_PHYSICS_PASSIVE);

    if (!mOpening || !mAutoclose || mForceOpen)
        return;
    const double limit = static_cast<double>(mActorAutoCloseDist);
    // Both must be beyond the limit: with limit 5, a player at 8 and an opener at 3 keep the door
    // open. A missing one counts as FLT_MAX, which the default limit, also FLT_MAX, is not below.
    if (limit < GetPlayerDistance() && limit < GetOpenActorDistance())
        CloseDoor();
}

double QVDoorEntity::GetPlayerDistance() const
{
    // A scene without a player has nobody near the door.
    QVEntity* player = mpScene ? mpScene->GetPlayerControlledActor() : nullptr;
    return player ? GetWorldDistanceTo(player) : static_cast<double>(FLT_MAX);
}

double QVDoorEntity::GetOpenActorDistance() const
{
    if (!mOpenActorID.IsValid())
        return static_cast<double>(FLT_MAX);
    const QVEntity* actor = GetHost().FindEntity(mOpenActorID);
    return actor ? actor->GetWorldDistanceTo(this) : static_cast<double>(FLT_MAX);
}

QVEnum QVDoorEntity::GetSaveTag() const
{
    return QV_SAVE_TAG_DOOR_ENTITY;
}

QVEnum QVDoorEntity::GetDoorSaveTag()
{
    return QV_SAVE_TAG_DOOR_ENTITY;
}

void QVDoorEntity::Encode(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    ioTable.SetBool("Opening", mOpening);
    ioTable.SetFloat("OpenFactor", mOpenFactor);
    ioTable.SetBool("ForceOpen", mForceOpen);
    ioTable.SetID("OpenActorID", mOpenActorID);
    QVEntity::Encode(ioTable, inContext);
}

void QVDoorEntity::Decode(const QVSLTable& inTable)
{
    // A door decoded fully open has no factor change to trigger SetAnimation, so this flag forces
    // the call.
    mAnimationDirty = true;
    mOpening = inTable.GetBool("Opening", false);
    // A saved factor outside 0..1 (or not a number) would leave the door stuck between states.
    const double factor = inTable.GetDouble("OpenFactor", 0.0);
    // Not-a-number fails the first comparison and becomes 0; 1.7 becomes 1.
    mOpenFactor = factor > 0.0 ? (factor < 1.0 ? static_cast<float>(factor) : 1.0f) : 0.0f;
    mForceOpen = inTable.GetBool("ForceOpen", false);
    mOpenActorID = inTable.GetID("OpenActorID", QVID::None());
    QVEntity::Decode(inTable);
}

void QVDoorEntity::Save(QVStream& ioStream)
{
    QVReportError("..\\QVDoorEntity", 69, QVString("0"));
    QVEntity::Save(ioStream);
}

void QVDoorEntity::Load(QVStream& ioStream)
{
    QVReportError("..\\QVDoorEntity", 76, QVString("0"));
    QVEntity::Load(ioStream);
}
