#pragma once

#include "entities/entity/QVWorldspaceEntity.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

#include <cstdint>
#include <map>

class QVAsteroidBucket;

// A ring of asteroids around the belt's own origin, in its local x-y plane, cut into buckets of
// one degree each (QVAsteroidBucket). Every step the belt finds the player-control actor's place on
// the ring and enables the buckets within "BucketSpan" of the player's bucket, making the ones
// that do not exist yet; all others are disabled and empty themselves. Bucket numbers are not
// reduced modulo 360: near 0 degrees they run below 0 and above 359, and such numbers are buckets
// of their own. Each bucket number keeps one identifier for the whole game (saved in "BucketIDs"),
// so the asteroids of a bucket are found again after a load. Gameplay thread only.
class QVAsteroidBelt : public QVWorldspaceEntity
{
public:
    QVAsteroidBelt() = default;
    ~QVAsteroidBelt() override = default;

    // "SAVE_HEADER_ASTEROID_BELT": the object codec makes a belt for it.
    static const QVEnum& GetBeltSaveTag();
    // The bucket number of a point of the ring (belt frame): its angle about z in whole degrees,
    // rounded half away from zero and reduced to 0 .. 359 (359.5 and above give 0); 0 for the
    // zero vector.
    static int32_t GetBucketNumber(const QVVector& inRingPoint);

    // The identifier, "Radius", "PlayerDistanceMin" and "BucketSpan" from the script, the name
    // "Asteroid Belt", then the script's "OnEngineInit"; nothing of the entity's own set-up (no
    // 3D object, components or physics).
    void InitFromScript() override;
    void StepEntity() override;
    // The belt's world translation with the ring's radius, then the children merged in.
    void UpdateBounds() override;
    bool CanEnterStage(int32_t, int32_t) override { return true; }
    bool MustLeaveStage(int32_t, int32_t) override { return false; }
    QVEnum GetSaveTag() const override { return GetBeltSaveTag(); }
    QVAsteroidBelt* AsAsteroidBelt() override { return this; }
    bool IsAsteroidBelt() const override { return true; }
    // "BucketIDs" = { "Count", 0 .. Count-1 = { "BucketNumber", "BucketID" } } in bucket order,
    // then the worldspace's keys; decoding adds the saved numbers to the table.
    void Encode(QVSLTable& ioTable, const QVEncodeContext& inContext) override;
    void Decode(const QVSLTable& inTable) override;

    // The child bucket of the number (the last one when several have it), or null.
    QVAsteroidBucket* FindBucket(int32_t inNumber) const;
    double GetRadius() const { return mRadius; }
    double GetPlayerDistanceMin() const { return mPlayerDistanceMin; }
    int32_t GetBucketSpan() const { return mBucketSpan; }
    const std::map<int32_t, QVID>& GetBucketIDs() const { return mBucketIDs; }

private:
    // Disables every bucket; whether all children are buckets.
    bool DisableBuckets();
    // The bucket of the number, made (with its lasting identifier) when there is none.
    QVAsteroidBucket* MakeBucket(int32_t inNumber);

    double mRadius = 1e9;
    double mPlayerDistanceMin = 1e6;
    int32_t mBucketSpan = 0;
    // Kept in number order, so a save writes the same table every time.
    std::map<int32_t, QVID> mBucketIDs;
};
