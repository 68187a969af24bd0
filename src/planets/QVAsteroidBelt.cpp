/*
 * Populates a ring with buckets around the player's angle and keeps one lasting identifier per
 * bucket number. Each step first disables the child buckets, then enables those near the player,
 * creating missing ones; the buckets fill or empty themselves in their own steps according to that
 * flag. mBucketIDs carries the identifiers through saves, so a bucket made again under the same
 * number gets its old identity back.
 */
#include "planets/QVAsteroidBelt.h"

#include "entities/creation/QVCreationInfo.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "planets/QVAsteroidBucket.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"

#include <cmath>

const QVEnum& QVAsteroidBelt::GetBeltSaveTag()
{
    static const QVEnum tag("SAVE_HEADER_ASTEROID_BELT");
    return tag;
}

int32_t QVAsteroidBelt::GetBucketNumber(const QVVector& inRingPoint)
{
    float angle = inRingPoint.IsZero() ? 0.0f : std::atan2(inRingPoint.y, inRingPoint.x);
    // atan2 gives -pi to pi, so the lower half is turned up: (0, -1) gives -90 degrees and becomes
    // 270.
    if (angle < 0.0f)
        angle += 6.2831855f;
    const float degrees = angle * 180.0f / 3.1415927f;
    // Rounding comes before the reduction; the other way round, 359.6 would end as 360 instead of
    // 0.
    return static_cast<int32_t>(std::fmod(std::round(degrees), 360.0f));
}

void QVAsteroidBelt::InitFromScript()
{
    // The identifier must be settled before the registration below, which files the belt under it.
    if (!mID.IsValid())
        mID = QVID();
    if (!mpHost && (GetScene() || GetParentEntity()))
        mpHost = &GetHost();
    // Skipped when the host already finds this belt under its identifier, so a repeated call does
    // not register it twice.
    if (GetHost().FindEntity(mID) != this)
        GetHost().RegisterEntity(*this);
    mRadius = mScript.GetDouble("Radius", 1e9);
    mPlayerDistanceMin = mScript.GetDouble("PlayerDistanceMin", 1e6);
    mBucketSpan = mScript.GetInt("BucketSpan", 2);
    SetName("Asteroid Belt");
    // Called last, so the script's handler runs with the values above in place.
    OnEngineInit();
}

bool QVAsteroidBelt::DisableBuckets()
{
    bool allBuckets = true;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVObject* child = GetChild(i);
        if (QVAsteroidBucket* bucket = child ? child->AsAsteroidBucket() : nullptr)
            bucket->SetEnabled(false);
        else
            allBuckets = false;
    }
    // Reported once after the loop, so a foreign child does not keep the remaining buckets from
    // being disabled.
    if (!allBuckets)
        QV_REPORT_ERROR("mrChildren[i]->IsAsteroidBucket()");
    return allBuckets;
}

QVAsteroidBucket* QVAsteroidBelt::FindBucket(int32_t inNumber) const
{
    QVAsteroidBucket* found = nullptr;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVObject* child = GetChild(i);
        QVAsteroidBucket* bucket = child ? child->AsAsteroidBucket() : nullptr;
        if (!bucket)
        {
            QV_REPORT_ERROR("pchild->IsAsteroidBucket()");
            continue;
        }
        if (bucket->GetBucketIndex() == inNumber)
            found = bucket;
    }
    return found;
}

QVAsteroidBucket* QVAsteroidBelt::MakeBucket(int32_t inNumber)
{
    const auto known = mBucketIDs.find(inNumber);
    // A number that is unknown, or was loaded without a usable identifier, draws a new one here;
    // storing it makes later calls reuse it.
    const QVID id = known != mBucketIDs.end() && known->second.IsValid() ? known->second : QVID();
    mBucketIDs[inNumber] = id;
    const QVSmartReference<QVAsteroidBucket> bucket(new QVAsteroidBucket());
    bucket->SetHost(GetHost());
    const QVSmartReference<QVCreationInfo> info(QVCreationInfo::TakeFromPool());
    // Negative numbers wrap, so bucket -1 has seed 4294967295 and stays distinct from bucket 359.
    info->mSeed = static_cast<uint32_t>(inNumber);
    info->mParentID = mID;
    bucket->SetCreationInfo(info.Get());
    // Set before InitFromScript, which would otherwise draw a fresh identifier and register the
    // bucket under that.
    bucket->SetID(id);
    bucket->SetBucketIndex(inNumber);
    bucket->InitFromScript();
    // The local reference ends on return, so the raw pointer handed back relies on the belt
    // holding its child.
    bucket->SetParent(this);
    return bucket.Get();
}

void QVAsteroidBelt::StepEntity()
{
    // Done before the early returns, so with no player, or one too far away, the buckets stay
    // disabled and empty themselves.
    DisableBuckets();
    QVEntityScene* scene = GetScene();
    QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
    if (!player)
        return;
    const QVVector v = GetLocalVectorTo(player, QVVector(0.0f, 0.0f, 0.0f));
    // The nearest ring point: z is dropped and the rest stretched to the radius. With radius 1000,
    // a player at (1100, 0, 50) gets (1000, 0, 0) and a distance of about 112, as the height still
    // counts.
    const QVVector ring = QVVector(v.x, v.y, 0.0f).Unit() * static_cast<float>(mRadius);
    const float distance = (v - ring).Length();
    // A distance that is not a number enables nothing either.
    if (!(distance < static_cast<float>(mPlayerDistanceMin)))
        return;
    const int32_t playerBucket = GetBucketNumber(ring);
    // Covers 2 * span + 1 numbers: bucket 359 with span 2 gives 357 to 361.
    for (int32_t k = -mBucketSpan; k <= mBucketSpan; ++k)
    {
        const int32_t number = playerBucket + k;
        QVAsteroidBucket* bucket = FindBucket(number);
        if (!bucket)
            bucket = MakeBucket(number);
        bucket->SetEnabled(true);
    }
}

void QVAsteroidBelt::UpdateBounds()
{
    SetBounds(QVBoundingSphere(GetWorldTranslate(), mRadius));
    QVObject::UpdateBounds();
}

void QVAsteroidBelt::Encode(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    const QVSmartReference<QVTable> list = ioTable.SetTable("BucketIDs", QVSLTable::TakeFromPool());
    if (list)
    {
        int32_t index = 0;
        for (const auto& [number, id] : mBucketIDs)
        {
            const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
            entry->SetInt("BucketNumber", number);
            entry->SetID("BucketID", id);
            // Keyed by a running index and not by the bucket number, so Decode can walk 0 to Count
            // - 1 even when the numbers are negative or have gaps.
            list->SetAtom(QVSLAtom::MakeNumber(index++), QVSLAtom(entry.Get()));
        }
        list->SetInt("Count", static_cast<int32_t>(mBucketIDs.size()));
    }
    QVWorldspaceEntity::Encode(ioTable, inContext);
}

void QVAsteroidBelt::Decode(const QVSLTable& inTable)
{
    if (const QVSmartReference<QVTable> list = inTable.GetTable("BucketIDs"))
    {
        const int32_t count = list->GetInt("Count", 0);
        for (int32_t i = 0; i < count; ++i)
        {
            const QVSLTable* entry = list->GetAtom(QVSLAtom::MakeNumber(i)).GetTable();
            if (!entry)
                continue;
            // The counter's end is no identifier (a damaged save): the number gets a new one.
            const QVID id = entry->GetID("BucketID", QVID::None());
            // None is stored as a marker; MakeBucket replaces it when the bucket is next needed.
            mBucketIDs[entry->GetInt("BucketNumber", -1)] = id.GetValue() >= QVID::QV_ID_EXHAUSTED ? QVID::None() : id;
        }
    }
    QVWorldspaceEntity::Decode(inTable);
}
