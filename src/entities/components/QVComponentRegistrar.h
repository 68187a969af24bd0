#pragma once

#include "entities/components/QVComponentSet.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

class QVEntity;
class QVTable;
struct QVEncodeContext;

// Component operations by component name: an entity's script class lists its "Components" by
// name, and the entity's stage decides which of them exist. Each registered name has a threshold
// stage at and above which the entity has the component; the set that holds it creates and
// destroys the record as the stage crosses it. Saved names also have encode and decode
// operations working on the name's sub-table of the entity's "Components" table.
//
// The tables are filled once when the scene starts; gameplay thread only.
class QVComponentRegistrar : public QVRefObject
{
public:
    using StageFunction = std::function<void(QVEntity& ioEntity)>;
    using EncodeFunction =
        std::function<void(QVEntity& ioEntity, QVTable& ioComponents, const QVEncodeContext& inContext)>;
    using DecodeFunction = std::function<void(QVEntity& ioEntity, const QVTable& inComponents)>;

    QVComponentRegistrar() = default;
    ~QVComponentRegistrar() override = default;

    // The name exists from the stage on, its records held by the set (replacing earlier
    // operations of the name).
    template <typename T>
    void RegisterComponent(QVEnum inName, QVComponentSet<T>& ioSet, int32_t inStage)
    {
        QVComponentSet<T>* set = &ioSet;
        mStages[inName] = inStage;
        mCreateFunctions[inName] = [set](QVEntity& ioEntity) { set->Create(ioEntity); };
        mDestroyFunctions[inName] = [set](QVEntity& ioEntity) { set->Destroy(ioEntity); };
    }
    // The name's records are saved: under the name's text in the entity's "Components" table.
    template <typename T>
    void RegisterComponentCodec(QVEnum inName, QVComponentSet<T>& ioSet)
    {
        QVComponentSet<T>* set = &ioSet;
        mDiscardFunctions[inName] = [set](QVEntity& ioEntity) { set->Destroy(ioEntity); };
        mEncodeFunctions[inName] = [set, inName](QVEntity& ioEntity, QVTable& ioComponents,
                                                 const QVEncodeContext& inContext) {
            const QVSmartReference<QVTable> table = ioComponents.SetTable(inName.GetString().c_str(), nullptr);
            if (table)
                set->Encode(ioEntity, *table, inContext);
        };
        mDecodeFunctions[inName] = [set, inName](QVEntity& ioEntity, const QVTable& inComponents) {
            const QVSmartReference<QVTable> table = inComponents.GetTable(inName.GetString().c_str());
            if (table)
                set->Decode(ioEntity, *table);
        };
    }

    // Creates or destroys the entity's component of the name when the stage change crosses the
    // name's threshold. A name never registered has threshold 0, which no change crosses.
    void ChangeComponentStage(QVEnum inName, QVEntity& ioEntity, int32_t inOldStage, int32_t inNewStage);
    // Removes the entity's record of a saved name whatever its stage: a record that decoding made
    // (a name without a threshold, or one decoded below its threshold) is not removed by any stage
    // change, and goes when its owner leaves the scene. Nothing for a name without a codec.
    void DiscardComponent(QVEnum inName, QVEntity& ioEntity) const;
    // The saved form of the entity's component of the name: a sub-table under the name in the
    // "Components" table (empty when the entity has no record). A name without a codec is
    // skipped.
    void EncodeComponent(QVEnum inName, QVEntity& ioEntity, QVTable& ioComponents,
                         const QVEncodeContext& inContext) const;
    // Reads the name's sub-table back, creating the record when the entity has none; nothing
    // when the table has no sub-table for the name or the name has no codec.
    void DecodeComponent(QVEnum inName, QVEntity& ioEntity, const QVTable& inComponents) const;

    // The threshold of the name; 0 when it is not registered.
    int32_t GetStage(QVEnum inName) const;
    bool IsRegistered(QVEnum inName) const { return mCreateFunctions.count(inName) != 0; }
    bool HasCodec(QVEnum inName) const { return mEncodeFunctions.count(inName) != 0; }

private:
    std::unordered_map<QVEnum, int32_t> mStages;
    std::unordered_map<QVEnum, StageFunction> mCreateFunctions;
    std::unordered_map<QVEnum, StageFunction> mDestroyFunctions;
    std::unordered_map<QVEnum, StageFunction> mDiscardFunctions;
    std::unordered_map<QVEnum, EncodeFunction> mEncodeFunctions;
    std::unordered_map<QVEnum, DecodeFunction> mDecodeFunctions;
};
