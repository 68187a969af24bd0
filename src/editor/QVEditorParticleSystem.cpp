#include "editor/QVEditorParticleSystem.h"

#include "runtime/script/QVScript.h"

#include <algorithm>
#include <utility>

namespace
{
using S = QVEditorParticleSystem;

const char* const kBlendStyles[S::QV_BLEND_STYLE_COUNT] = {"Add", "Subtract", "Multiply", "Alpha"};

struct FloatField
{
    const char* mKey;
    // A value of the first style (else of the system's top level).
    bool mStyle;
    float S::*mMember;
    float mDefault;
};

// The menu's defaults, which are not always the game's (the game spawns at a distance of 1 where
// the menu reads "Size" as 0): Merge writes a value only where it differs from what the stored
// record reads as with these same defaults.
const FloatField kFloats[] = {
    {"DecayRate", false, &S::mDecayRate, 0.0f},
    {"DecayDelay", false, &S::mDecayDelay, 0.0f},
    {"Rate", true, &S::mRate, 10.0f},
    {"Lifetime", true, &S::mLifetime, 1.0f},
    {"Size", true, &S::mSize, 0.0f},
    {"VelocityNormalBase", true, &S::mVelocityNormalBase, 0.0f},
    {"VelocityNormalRange", true, &S::mVelocityNormalRange, 0.0f},
    {"AccelerationNormal", true, &S::mAccelerationNormal, 0.0f},
    {"AccelerationGravity", true, &S::mAccelerationGravity, 0.0f},
    {"Yaw", true, &S::mYaw, 0.0f},
    {"Pitch", true, &S::mPitch, 0.0f},
};

struct BoolField
{
    const char* mKey;
    bool S::*mMember;
    bool mDefault;
};
const BoolField kBools[] = {{"Loop", &S::mLoop, true}, {"Recycle", &S::mRecycle, true}};

struct VectorField
{
    const char* mKey;
    S::Float3 S::*mMember;
};
const VectorField kVectors[] = {{"Offset", &S::mOffset},
                                {"VelocityBase", &S::mVelocityBase},
                                {"VelocityRange", &S::mVelocityRange},
                                {"Acceleration", &S::mAcceleration}};

constexpr const char* kMaxParticles = "MaxParticles";
constexpr int32_t kMaxParticlesDefault = -1;

// A bound vector, or (as the editor data file keeps one) a table of three numbers.
S::Float3 ReadVector(const QVScriptVar& inTable, const char* inKey, const S::Float3& inDefault)
{
    const QVVector value = inTable.GetVector(inKey, QVVector(inDefault[0], inDefault[1], inDefault[2]), true);
    return S::Float3{value.x, value.y, value.z};
}

QVVector ToVector(const S::Float3& inValue)
{
    return QVVector(inValue[0], inValue[1], inValue[2]);
}

int32_t ReadBlendStyle(const QVScriptVar& inTable)
{
    const QVString text = inTable.GetString("BlendStyle", "Alpha");
    for (int32_t i = 0; i < S::QV_BLEND_STYLE_COUNT; ++i)
    {
        if (text == kBlendStyles[i])
            return i;
    }
    return 3;
}

QVParticleKey ReadKey(const QVScriptVar& inKey)
{
    QVParticleKey key;
    key.mColor = ReadVector(inKey, "Color", S::Float3{1.0f, 1.0f, 1.0f});
    key.mAlpha = inKey.GetFloat("Alpha", 1.0f);
    key.mTime = inKey.GetFloat("Time", 0.0f);
    key.mSize = inKey.GetFloat("Size", 1.0f);
    key.mSource = inKey;
    return key;
}

// Every pair of inFrom into ioTo (nothing when inFrom is no table); sub-tables are shared.
void CopyPairs(const QVScriptVar& inFrom, QVScriptVar& ioTo)
{
    inFrom.ForEachPair([&ioTo](const QVScriptVar& inKey, const QVScriptVar& inValue) { ioTo.SetTableValue(inKey, inValue); });
}

// The menu's keys, each over a copy of the key table it came from, then the entries after the
// fourth that the menu never read, in their order.
QVScriptVar MergeKeys(const std::vector<QVParticleKey>& inKeys, const QVScriptVar& inStoredKeys, QVScript& ioScript)
{
    QVScriptVar keys = ioScript.NewTable();
    int32_t index = 1;
    for (const QVParticleKey& key : inKeys)
    {
        QVScriptVar table = ioScript.NewTable();
        CopyPairs(key.mSource, table);
        const bool fresh = !key.mSource.IsTable();
        const QVParticleKey stored = ReadKey(key.mSource);
        if (fresh || key.mColor != stored.mColor)
            table.SetTableValue("Color", ToVector(key.mColor));
        if (fresh || key.mAlpha != stored.mAlpha)
            table.SetTableValue("Alpha", key.mAlpha);
        if (fresh || key.mTime != stored.mTime)
            table.SetTableValue("Time", key.mTime);
        if (fresh || key.mSize != stored.mSize)
            table.SetTableValue("Size", key.mSize);
        keys.SetTableValue(index++, table);
    }
    std::vector<std::pair<double, QVScriptVar>> later;
    inStoredKeys.ForEachPair([&later](const QVScriptVar& inKey, const QVScriptVar& inValue) {
        if (inKey.IsNumber() && inKey.AsDouble(0.0) > S::QV_MAX_KEYS)
            later.emplace_back(inKey.AsDouble(0.0), inValue);
    });
    std::sort(later.begin(), later.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : later)
        keys.SetTableValue(index++, entry.second);
    return keys;
}
} // namespace

const char* QVEditorParticleSystem::GetBlendStyleName(int32_t inStyle)
{
    return inStyle >= 0 && inStyle < QV_BLEND_STYLE_COUNT ? kBlendStyles[inStyle] : kBlendStyles[3];
}

void QVEditorParticleSystem::Load(const QVScriptVar& inTable, QVEnum inName)
{
    mSystemName = inTable.IsTable() ? inTable.GetEnum("Name", inName) : inName;
    const QVScriptVar styles = inTable.GetTableValue("Styles");
    const QVScriptVar style = styles.GetTableValue(1);
    mBlendStyle = ReadBlendStyle(inTable);
    for (const BoolField& field : kBools)
        this->*field.mMember = inTable.GetBool(field.mKey, field.mDefault);
    mMaxParticles = inTable.GetInt(kMaxParticles, kMaxParticlesDefault);
    for (const FloatField& field : kFloats)
        this->*field.mMember = (field.mStyle ? style : inTable).GetFloat(field.mKey, field.mDefault);
    for (const VectorField& field : kVectors)
        this->*field.mMember = ReadVector(style, field.mKey, Float3{});

    mKeys.clear();
    const QVScriptVar keys = style.GetTableValue("Keys");
    for (int32_t i = 1; i <= QV_MAX_KEYS; ++i)
    {
        const QVScriptVar key = keys.GetTableValue(i);
        if (key.IsTable())
            mKeys.push_back(ReadKey(key));
    }
    mStyleCount = 0;
    while (styles.GetTableValue(mStyleCount + 1).IsTable())
        ++mStyleCount;
}

bool QVEditorParticleSystem::InsertKey(int32_t inPosition)
{
    const int32_t count = static_cast<int32_t>(mKeys.size());
    if (count >= QV_MAX_KEYS || inPosition < 0 || inPosition > count)
        return false;
    QVParticleKey key;
    key.mColor = Float3{1.0f, 0.0f, 0.0f};
    key.mTime = count >= 2 ? mKeys[static_cast<size_t>(count - 2)].mTime : 0.0f;
    mKeys.insert(mKeys.begin() + inPosition, key);
    return true;
}

bool QVEditorParticleSystem::RemoveKey(int32_t inIndex)
{
    if (inIndex < 0 || inIndex >= static_cast<int32_t>(mKeys.size()))
        return false;
    mKeys.erase(mKeys.begin() + inIndex);
    return true;
}

QVScriptVar QVEditorParticleSystem::Merge(const QVScriptVar& inStored, QVScript& ioScript) const
{
    QVScriptVar table = ioScript.NewTable();
    CopyPairs(inStored, table);
    table.SetTableValue("Name", mSystemName.GetString());
    if (mBlendStyle != ReadBlendStyle(inStored))
        table.SetTableValue("BlendStyle", GetBlendStyleName(mBlendStyle));
    for (const BoolField& field : kBools)
    {
        if (this->*field.mMember != inStored.GetBool(field.mKey, field.mDefault))
            table.SetTableValue(field.mKey, this->*field.mMember);
    }
    if (mMaxParticles != inStored.GetInt(kMaxParticles, kMaxParticlesDefault))
        table.SetTableValue(kMaxParticles, mMaxParticles);

    const QVScriptVar storedStyles = inStored.GetTableValue("Styles");
    const QVScriptVar storedStyle = storedStyles.GetTableValue(1);
    QVScriptVar styles = ioScript.NewTable();
    CopyPairs(storedStyles, styles);
    QVScriptVar style = ioScript.NewTable();
    CopyPairs(storedStyle, style);
    for (const FloatField& field : kFloats)
    {
        QVScriptVar& target = field.mStyle ? style : table;
        const QVScriptVar& source = field.mStyle ? storedStyle : inStored;
        if (this->*field.mMember != source.GetFloat(field.mKey, field.mDefault))
            target.SetTableValue(field.mKey, this->*field.mMember);
    }
    for (const VectorField& field : kVectors)
    {
        if (this->*field.mMember != ReadVector(storedStyle, field.mKey, Float3{}))
            style.SetTableValue(field.mKey, ToVector(this->*field.mMember));
    }
    style.SetTableValue("Keys", MergeKeys(mKeys, storedStyle.GetTableValue("Keys"), ioScript));
    styles.SetTableValue(1, style);
    table.SetTableValue("Styles", styles);
    return table;
}
