/*
 * Turns a particle definition table into the fixed array of styles and keys, plus blend style,
 * name and fog multiplier. Loading resets the styles first and then overwrites what the table
 * provides, handing each style to ReadStyle and each of its keys to ReadKey. The definition's
 * bloom travels down that path as the default of the keys.
 */
#include "render/particles/QVMaterialParticlesShared.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"

#include <cstring>

namespace
{
void SetThree(float* outValues, const QVVector& inValue)
{
    outValues[0] = inValue.x;
    outValues[1] = inValue.y;
    outValues[2] = inValue.z;
}

// The values are given by position, so they must follow the field order of QVParticleStyleKey.
void ResetKey(QVParticleStyleKey& outKey)
{
    outKey = QVParticleStyleKey{{1.0f, 1.0f, 1.0f}, 0.0f, {1.0f, 1.0f, 1.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, 0.0f};
}

// Vectors come only from bound vector values; a plain table gives the default.
void ReadKey(const QVScriptVar& inKey, float inDefaultBloom, QVParticleStyleKey& outKey)
{
    // A key that is present but lacks "Color", "EmitColor" or "Size" gets zeros for it, unlike a
    // key that is missing altogether, which keeps the ones from ResetKey.
    const QVVector zero(0.0f, 0.0f, 0.0f);
    SetThree(outKey.mColor, inKey.GetVector("Color", zero, false));
    outKey.mAlpha = inKey.GetFloat("Alpha", 1.0f);
    outKey.mTime = inKey.GetFloat("Time", 0.0f);
    SetThree(outKey.mEmitColor, inKey.GetVector("EmitColor", zero, false));
    outKey.mEmitBloom = inKey.GetFloat("EmitBloom", inDefaultBloom);
    const QVScriptVar size = inKey.GetTableValue("Size");
    // A plain number is a uniform size: 2 becomes (2, 2, 2).
    if (size.IsNumber())
    {
        const float value = static_cast<float>(size.AsDouble(0.0));
        SetThree(outKey.mSize, QVVector(value, value, value));
    }
    else
        SetThree(outKey.mSize, inKey.GetVector("Size", zero, false));
}

void ReadStyle(const QVScriptVar& inStyle, float inDefaultBloom, QVParticleStyle& outStyle)
{
    // Read before the keys are looked at, so a style without "Keys" still gets its own lifetime.
    outStyle.mLifetime = inStyle.GetFloat("Lifetime", 1.0f);
    const QVScriptVar keys = inStyle.GetTableValue("Keys");
    if (!keys.IsTable())
        return;
    // A missing entry keeps its reset key and is not counted, but the next entry still fills
    // the next key, so a gap leaves a reset key among the counted ones.
    for (int32_t j = 0; j < QV_PARTICLE_STYLE_KEYS; ++j)
    {
        const QVScriptVar key = keys.GetTableValue(j + 1);
        if (!key.IsTable())
            continue;
        ReadKey(key, inDefaultBloom, outStyle.mKeys[j]);
        // Counts up from the zero that SetDefaults stored, which is why the reset has to come
        // before each load.
        outStyle.mKeyCount += 1.0f;
    }
}
} // namespace

QVMaterialParticlesShared::QVMaterialParticlesShared()
{
    SetDefaults();
}

void QVMaterialParticlesShared::SetDefaults()
{
    for (QVParticleStyle& style : mStyles)
    {
        // Clears the whole style, including bytes that the assignments below may not reach. This
        // and the memcpy in CopyFrom need QVParticleStyle to stay plain data, without members that
        // own anything.
        std::memset(&style, 0, sizeof(style));
        style.mLifetime = 1.0f;
        style.mKeyCount = 0.0f;
        for (QVParticleStyleKey& key : style.mKeys)
            ResetKey(key);
    }
    // Name and fog multiplier are not reset here; LoadFromTable assigns both itself.
    mBlendStyle = QV_PARTICLE_STYLE_ALPHA;
}

void QVMaterialParticlesShared::LoadFromTable(const QVScriptVar& inTable)
{
    // Anything but a table leaves the values already held untouched.
    if (!inTable.IsTable())
        return;
    // Without the reset, styles and keys of an earlier load would survive where the new table has
    // no entry.
    SetDefaults();
    mName = inTable.GetEnum("Name", QVEnum());
    // A missing entry reads as "Alpha". An unknown one is reported and keeps the alpha blending
    // that SetDefaults has just set, and loading goes on.
    const QVString blend = inTable.GetString("BlendStyle", "Alpha");
    const float defaultBloom = inTable.GetFloat("EmitBloom", 0.15f);
    if (blend == "Add")
        mBlendStyle = QV_PARTICLE_STYLE_ADD;
    else if (blend == "Subtract")
        mBlendStyle = QV_PARTICLE_STYLE_SUBTRACT;
    else if (blend == "Multiply")
        mBlendStyle = QV_PARTICLE_STYLE_MULTIPLY;
    else if (blend == "Alpha")
        mBlendStyle = QV_PARTICLE_STYLE_ALPHA;
    else
        QV_REPORT_ERROR("Cannot recognize particle blend style: " + mName.GetString() + " - " + blend);
    mFogMultiplier = inTable.GetFloat("FogMult", 0.66f);
    const QVScriptVar styles = inTable.GetTableValue("Styles");
    if (!styles.IsTable())
        return;
    // Script entries are numbered from 1, so entry 1 fills mStyles[0]; a gap leaves that style at
    // its defaults.
    for (int32_t i = 0; i < MAX_PARTICLE_STYLES; ++i)
    {
        const QVScriptVar style = styles.GetTableValue(i + 1);
        if (style.IsTable())
            ReadStyle(style, defaultBloom, mStyles[i]);
    }
}

void QVMaterialParticlesShared::CopyFrom(const QVMaterialParticlesShared& inOther)
{
    std::memcpy(mStyles, inOther.mStyles, sizeof(mStyles));
    mBlendStyle = inOther.mBlendStyle;
    mName = inOther.mName;
    mFogMultiplier = inOther.mFogMultiplier;
}
