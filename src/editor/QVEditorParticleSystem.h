#pragma once

#include "editor/QVParticleKey.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptVar.h"

#include <array>
#include <cstdint>
#include <vector>

class QVScript;

// What the particle system menu edits of a particle-system record: the top-level values, those
// of the first style and up to four of its keys. Load reads them with the menu's defaults; Merge
// writes them into a new table that holds everything else of the stored record as it was (the
// other top-level keys, the styles after the first, the first style's other keys, the key
// tables' other fields, keys after the fourth), and sets only the values that differ from what
// the stored record reads as, so a value the record never had is not invented by a default.
// Main thread, in the gameplay context's Lua state.
class QVEditorParticleSystem
{
public:
    using Float3 = std::array<float, 3>;

    // The blend styles by number: "Add", "Subtract", "Multiply", "Alpha".
    static constexpr int32_t QV_BLEND_STYLE_COUNT = 4;
    static const char* GetBlendStyleName(int32_t inStyle);
    // Keys beyond this number are not read into the menu (they are kept by Merge).
    static constexpr int32_t QV_MAX_KEYS = 4;

    // The record's values (inTable may be no table: every default); the name is the record's
    // "Name", else inName.
    void Load(const QVScriptVar& inTable, QVEnum inName);
    // A new table of ioScript: inStored (may be no table) with this menu's values merged in.
    QVScriptVar Merge(const QVScriptVar& inStored, QVScript& ioScript) const;

    // A new key (red, alpha 1, size 1) at the position (0 to the key count), its time that of
    // the second-to-last key when there are at least two, else 0. Refused (false) at four keys
    // or outside the list.
    bool InsertKey(int32_t inPosition);
    // Removes the key at the index; false outside the list.
    bool RemoveKey(int32_t inIndex);

    // How many styles the record read had (only the first is edited).
    int32_t GetStyleCount() const { return mStyleCount; }

    QVEnum mSystemName;
    // 0 to 3 (see GetBlendStyleName); a text of none of the four loads as "Alpha".
    int32_t mBlendStyle = 3;
    bool mLoop = true;
    bool mRecycle = true;
    int32_t mMaxParticles = -1;
    float mDecayRate = 0.0f;
    float mDecayDelay = 0.0f;
    float mRate = 10.0f;
    float mLifetime = 1.0f;
    float mSize = 0.0f;
    Float3 mOffset{};
    Float3 mVelocityBase{};
    Float3 mVelocityRange{};
    Float3 mAcceleration{};
    float mVelocityNormalBase = 0.0f;
    float mVelocityNormalRange = 0.0f;
    float mAccelerationNormal = 0.0f;
    float mAccelerationGravity = 0.0f;
    float mYaw = 0.0f;
    float mPitch = 0.0f;
    std::vector<QVParticleKey> mKeys;

private:
    int32_t mStyleCount = 0;
};
