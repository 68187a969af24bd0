/*
 * Moves an equipment record between its fields and the keys of a script table. Two constant lists,
 * one for flags and one for numbers, pair each key with the member it belongs to. Load and Save
 * walk the same lists, so an entry added there is both read and written. QVGetEquipmentData fills
 * a new record from the item's class table in the current script.
 */
#include "content/records/QVDataEquipment.h"

#include "runtime/containers/QVTable.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

namespace
{
// The keys of the record, with the field each one reads and writes.
struct FlagKey
{
    const char* mpKey;
    // A pointer to member names a field without naming a record, so one constant list serves every
    // instance through this->*.
    bool QVDataEquipment::*mpField;
};
struct NumberKey
{
    const char* mpKey;
    float QVDataEquipment::*mpField;
};

constexpr FlagKey QV_FLAG_KEYS[] = {
    {"EquipmentTogglable", &QVDataEquipment::mTogglable},
    {"EquipmentGridTypeHead", &QVDataEquipment::mGridTypeHead},
    {"EquipmentGridTypeWeapon", &QVDataEquipment::mGridTypeWeapon},
    {"EquipmentGridTypeTool", &QVDataEquipment::mGridTypeTool},
    {"EquipmentGridTypeBody", &QVDataEquipment::mGridTypeBody},
};

constexpr NumberKey QV_NUMBER_KEYS[] = {
    {"EquipmentJumpLevel", &QVDataEquipment::mJumpLevel},
    {"EquipmentJetPackLevel", &QVDataEquipment::mJetPackLevel},
    {"EquipmentSpeedMult", &QVDataEquipment::mSpeedMultiplier},
    {"EquipmentHealthRegenMult", &QVDataEquipment::mHealthRegenMultiplier},
    {"EquipmentDamageMult", &QVDataEquipment::mDamageMultiplier},
    {"EquipmentGroundPound", &QVDataEquipment::mGroundPound},
    {"EquipmentSlideAttack", &QVDataEquipment::mSlideAttack},
    {"EquipmentEnergyUseAmount", &QVDataEquipment::mEnergyUseAmount},
    {"EquipmentEnergyUseRate", &QVDataEquipment::mEnergyUseRate},
    {"EquipmentEnergyCapacity", &QVDataEquipment::mEnergyCapacity},
    {"EquipmentEnergyRechargeRate", &QVDataEquipment::mEnergyRechargeRate},
};
} // namespace

void QVDataEquipment::Load(const QVTable* inTable)
{
    if (!inTable)
        return;
    // The field's present value is handed over as the fallback, so the record's own defaults are
    // not repeated in the lists.
    for (const FlagKey& key : QV_FLAG_KEYS)
        this->*key.mpField = inTable->GetBool(key.mpKey, this->*key.mpField);
    for (const NumberKey& key : QV_NUMBER_KEYS)
        this->*key.mpField = inTable->GetFloat(key.mpKey, this->*key.mpField);
}

void QVDataEquipment::Save(QVTable* ioTable) const
{
    if (!ioTable)
        return;
    // Every listed key is set, fields still at zero included, so the table does not keep an older
    // value for them.
    for (const FlagKey& key : QV_FLAG_KEYS)
        ioTable->SetBool(key.mpKey, this->*key.mpField);
    for (const NumberKey& key : QV_NUMBER_KEYS)
        ioTable->SetFloat(key.mpKey, this->*key.mpField);
}

QVDataEquipment QVGetEquipmentData(QVEnum inItemType)
{
    // A fresh record each call; an item without a class table (or a thread without a script)
    // gives the all-zero one, silently.
    QVDataEquipment data;
    QVScript* script = QVScript::GetCurrent();
    if (!script || inItemType.IsEmpty())
        return data;
    const QVScriptVar classTable = script->GetClassTable(inItemType.c_str());
    if (classTable.IsTable())
        data.Load(&classTable);
    return data;
}
