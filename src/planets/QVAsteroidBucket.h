#pragma once

#include "entities/entity/QVEntity.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdint>

// One stretch of an asteroid belt: a plain entity without a script class that owns up to
// QV_SLOT_COUNT asteroids. While its belt keeps it enabled it creates one asteroid per step into
// its lowest free slot, the class made by the belt script's "MakeAsteroidClass" (slot, bucket
// index); while disabled it unloads one asteroid per step. The asteroid of slot s has the seed
// QV_FIRST_SEED + s, and its identifier is the one the gameplay context's seed-id map records for
// (bucket, seed), so an asteroid unloaded and made again keeps its identifier. Gameplay thread
// only.
class QVAsteroidBucket : public QVEntity
{
public:
    static constexpr int32_t QV_SLOT_COUNT = 50;
    static constexpr uint32_t QV_FIRST_SEED = 1000000u;

    QVAsteroidBucket() = default;
    // Unregisters its identifier from its host.
    ~QVAsteroidBucket() override;

    // "SAVE_HEADER_ASTEROID_BUCKET": the object codec makes a bucket for it.
    static const QVEnum& GetBucketSaveTag();
    // The belt script's "MakeAsteroidClass" (slot as integer, bucket index) called as a method of
    // the instance; an empty value when the instance has no such function (or it fails).
    static QVScriptVar CallMakeAsteroidClass(const QVScriptVar& inInstance, int32_t inSlot, int32_t inBucketIndex);

    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool inEnabled) { mEnabled = inEnabled; }
    int32_t GetBucketIndex() const { return mBucketIndex; }
    void SetBucketIndex(int32_t inIndex) { mBucketIndex = inIndex; }

    // A bucket has no script class: it takes an identifier when it has none and registers it;
    // nothing else of the entity's set-up runs.
    void InitFromScript() override;
    // One creation while enabled and in a scene, otherwise one unload.
    void StepEntity() override;
    // A sphere of radius 0 at the origin, with the children's spheres merged in.
    void UpdateBounds() override;
    // The entity's stored children come back only while the bucket is enabled.
    void UpdateStoredChildren() override;
    bool CanEnterStage(int32_t, int32_t) override { return true; }
    bool MustLeaveStage(int32_t, int32_t) override { return false; }
    QVEnum GetSaveTag() const override { return GetBucketSaveTag(); }
    QVAsteroidBucket* AsAsteroidBucket() override { return this; }
    bool IsAsteroidBucket() const override { return true; }

    // "BucketEnabled" and "BucketIndex", then the entity's keys; read back with the defaults true
    // and -1.
    void Encode(QVSLTable& ioTable, const QVEncodeContext& inContext) override;
    void Decode(const QVSLTable& inTable) override;
    // The text form: enabled, index, an unused number, the slot count and each slot's recorded
    // identifier (0 for none), then the entity's block. Reading registers each identifier under
    // its slot's seed, so writer and reader agree on the slots.
    void Save(QVStream& ioStream) override;
    void Load(QVStream& ioStream) override;

private:
    // Creates the asteroid of the lowest free slot, when there is one.
    void FillSlot(QVEntityScene& ioScene);
    // Unloads the first live asteroid of the slots; whether there was one.
    bool UnloadOne();

    bool mEnabled = true;
    int32_t mBucketIndex = -1;
};
