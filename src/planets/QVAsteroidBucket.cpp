/*
 * Fills a belt bucket with asteroids one per step while it is enabled, and unloads them one per
 * step once it is not. The host's map from (bucket identifier, seed) to asteroid identifier is the
 * shared record: FillSlot reads it to find a free slot and writes it after a creation, UnloadOne
 * looks up live asteroids through it, and Save and Load carry it across sessions. The bucket's own
 * identifier must therefore be in place before slots are used.
 */
#include "planets/QVAsteroidBucket.h"

#include "entities/creation/QVCreationInfo.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"
#include "runtime/text/QVString.h"

QVAsteroidBucket::~QVAsteroidBucket()
{
    // Without an identifier there is no registration to undo.
    if (mID.IsValid())
        GetHost().UnregisterEntity(mID);
}

const QVEnum& QVAsteroidBucket::GetBucketSaveTag()
{
    static const QVEnum tag("SAVE_HEADER_ASTEROID_BUCKET");
    return tag;
}

QVScriptVar QVAsteroidBucket::CallMakeAsteroidClass(const QVScriptVar& inInstance, int32_t inSlot, int32_t inBucketIndex)
{
    // Checked before the call, so a missing function yields an empty value, which FillSlot reports
    // as an error.
    if (!inInstance.IsTable() || !inInstance.GetTableValue("MakeAsteroidClass").IsFunction())
        return QVScriptVar();
    return inInstance.CallMethod("MakeAsteroidClass", inSlot, static_cast<double>(inBucketIndex));
}

void QVAsteroidBucket::InitFromScript()
{
    if (!mID.IsValid())
        mID = QVID();
    if (!mpHost && (GetScene() || GetParentEntity()))
        mpHost = &GetHost();
    // Registers once only; a bucket already known to the host under this identifier is left alone.
    if (GetHost().FindEntity(mID) != this)
        GetHost().RegisterEntity(*this);
}

void QVAsteroidBucket::StepEntity()
{
    QVEntityScene* scene = GetScene();
    if (mEnabled && scene)
    {
        FillSlot(*scene);
        return;
    }
    if (GetChildCount() > 0)
        UnloadOne();
}

void QVAsteroidBucket::FillSlot(QVEntityScene& ioScene)
{
    QVEntityHost& host = GetHost();
    int32_t slot = -1;
    QVID recorded = QVID::None();
    for (int32_t s = 0; s < QV_SLOT_COUNT; ++s)
    {
        const QVID id = host.FindSeedEntityID(mID, QV_FIRST_SEED + static_cast<uint32_t>(s));
        // A slot counts as taken while its asteroid is either live or stored. A recorded
        // identifier with neither is free again: with slots 0 and 1 live and slot 2 recorded but
        // gone, slot 2 is chosen.
        const bool taken = id.IsValid() && (host.FindEntity(id) || host.GetStoredEntity(id));
        if (!taken)
        {
            slot = s;
            // Kept for CreateEntity, so the new asteroid takes over the slot's earlier identifier;
            // None when the slot was never filled.
            recorded = id;
            break;
        }
    }
    if (slot < 0)
        return;
    QVObject* parent = GetParent();
    // The asteroid class comes from the belt's script, so a bucket under another kind of parent
    // creates nothing.
    QVEntity* belt = parent && parent->IsAsteroidBelt() ? parent->AsEntity() : nullptr;
    if (!belt)
        return;
    const uint32_t seed = QV_FIRST_SEED + static_cast<uint32_t>(slot);
    const QVScriptVar asteroidClass = CallMakeAsteroidClass(belt->GetScript(), slot, mBucketIndex);
    if (!asteroidClass.IsTable())
    {
        QV_REPORT_ERROR(QVString("Trying to create asteroid object ") + mBucketIndex + " : " + seed +
                        " but calling New() didn't return a table");
        // Nothing has been recorded yet, so the slot stays free and the next enabled step tries it
        // again.
        return;
    }
    const QVSmartReference<QVCreationInfo> info(QVCreationInfo::TakeFromPool());
    info->mParentID = mID;
    info->mSeed = seed;
    // Recorded only after success, since a first-time asteroid's identifier is known only then; a
    // failed creation leaves the slot free.
    if (QVEntity* asteroid = ioScene.CreateEntity(this, info.Get(), recorded, asteroidClass))
        host.SetSeedEntityID(mID, seed, asteroid->GetID());
}

bool QVAsteroidBucket::UnloadOne()
{
    QVEntityHost& host = GetHost();
    for (int32_t s = 0; s < QV_SLOT_COUNT; ++s)
    {
        const QVID id = host.FindSeedEntityID(mID, QV_FIRST_SEED + static_cast<uint32_t>(s));
        QVEntity* asteroid = id.IsValid() ? host.FindEntity(id) : nullptr;
        // An asteroid the host still knows but which has no scene is passed over, so the search
        // reaches the next one that can be unloaded.
        if (asteroid && asteroid->GetScene())
        {
            asteroid->Unload(true, false);
            // Stops after one, which spreads the emptying of a full bucket over 50 steps.
            return true;
        }
    }
    return false;
}

void QVAsteroidBucket::UpdateBounds()
{
    SetBounds(QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), 0.0));
    QVObject::UpdateBounds();
}

void QVAsteroidBucket::UpdateStoredChildren()
{
    // Otherwise stored asteroids could come back while UnloadOne is emptying the bucket.
    if (mEnabled)
        QVEntity::UpdateStoredChildren();
}

void QVAsteroidBucket::Encode(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    ioTable.SetBool("BucketEnabled", mEnabled);
    ioTable.SetInt("BucketIndex", mBucketIndex);
    QVEntity::Encode(ioTable, inContext);
}

void QVAsteroidBucket::Decode(const QVSLTable& inTable)
{
    mEnabled = inTable.GetBool("BucketEnabled", true);
    mBucketIndex = inTable.GetInt("BucketIndex", -1);
    QVEntity::Decode(inTable);
}

void QVAsteroidBucket::Save(QVStream& ioStream)
{
    // The stream has no keys, so Load must read the same types in the same order.
    ioStream.WriteBool(mEnabled);
    // A double holds each 32-bit integer exactly, so the index, -1 included, survives the cast
    // back in Load.
    ioStream.WriteDouble(static_cast<double>(mBucketIndex));
    ioStream.WriteDouble(0.0);
    ioStream.WriteInt(QV_SLOT_COUNT);
    QVEntityHost& host = GetHost();
    // Each slot is written, filled or not, so the position in the list tells the slot number.
    for (int32_t s = 0; s < QV_SLOT_COUNT; ++s)
        ioStream.WriteUInt(host.FindSeedEntityID(mID, QV_FIRST_SEED + static_cast<uint32_t>(s)).GetValue());
    QVEntity::Save(ioStream);
}

void QVAsteroidBucket::Load(QVStream& ioStream)
{
    mEnabled = ioStream.ReadBool();
    mBucketIndex = static_cast<int32_t>(ioStream.ReadDouble());
    // Read and dropped, to bring the stream to the slot count that follows.
    ioStream.ReadDouble();
    const int32_t count = ioStream.ReadInt();
    // The slots are read whole before any is kept; a count beyond the slots is damage.
    QVID slots[QV_SLOT_COUNT];
    // Stops at the slot limit and at the end of the stream, so a wrong count cannot write past the
    // array; a negative count reads nothing.
    for (int32_t s = 0; s < count && s < QV_SLOT_COUNT && !ioStream.IsEOF(); ++s)
    {
        const uint32_t value = ioStream.ReadUInt();
        // The counter's end is no identifier: taking it would use up the counter.
        slots[s] = value == 0u || value >= QVID::QV_ID_EXHAUSTED ? QVID::None() : QVID(value);
    }
    if (count < 0 || count > QV_SLOT_COUNT)
        QV_REPORT_ERROR(QVString("Damaged asteroid bucket in savegame ") + ioStream.GetName() + ": counts " + count +
                        " slots");
    QVEntity::Load(ioStream);
    // The bucket's own identifier is known only now: the slots are recorded under it.
    QVEntityHost& host = GetHost();
    for (int32_t s = 0; s < QV_SLOT_COUNT; ++s)
    {
        if (slots[s].IsValid() && mID.IsValid())
            host.SetSeedEntityID(mID, QV_FIRST_SEED + static_cast<uint32_t>(s), slots[s]);
    }
}
