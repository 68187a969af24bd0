#pragma once

#include "runtime/core/QVEnum.h"

class QVTable;
struct QVPlayerStats;

// What an equippable item gives its wearer: the grid types it fits, levels for jumping, the
// jet pack, ground pound and slide attack, multipliers for speed, health regeneration and
// damage, and its energy use and supply. Kept by name in the registered data category
// "Equipment" (QVDataRegistrar) and read from an item's script class table.
class QVDataEquipment
{
public:
    // The registered data category of the record.
    static constexpr const char* QV_CATEGORY_NAME = "Equipment";

    // Reads the sixteen "Equipment..." keys, the flags as booleans and the rest as numbers;
    // a key missing from the table keeps its field. Nothing happens for a null table.
    void Load(const QVTable* inTable);
    // Writes all sixteen keys, so that loading the table into a zeroed record gives this one
    // back. Nothing happens for a null table.
    void Save(QVTable* ioTable) const;
    // Combines this equipped piece into the wearer's totals: the four levels become the larger
    // value, the three multipliers and the recharge rate add up, and the energy capacity adds
    // only what the piece supplies (greater than 0). Energy use takes no part. Defined beside
    // the totals, in the entities library.
    void AddTo(QVPlayerStats& ioTotals) const;

    bool mTogglable = false;
    bool mGridTypeHead = false;
    bool mGridTypeWeapon = false;
    bool mGridTypeTool = false;
    bool mGridTypeBody = false;
    float mJumpLevel = 0.0f;
    float mJetPackLevel = 0.0f;
    float mSpeedMultiplier = 0.0f;
    float mHealthRegenMultiplier = 0.0f;
    float mDamageMultiplier = 0.0f;
    float mGroundPound = 0.0f;
    float mSlideAttack = 0.0f;
    float mEnergyUseAmount = 0.0f;
    float mEnergyUseRate = 0.0f;
    float mEnergyCapacity = 0.0f;
    float mEnergyRechargeRate = 0.0f;
};

// The equipment record of an item class: read from the class table of that name in the calling
// thread's gameplay script; all zero without one.
QVDataEquipment QVGetEquipmentData(QVEnum inItemType);
