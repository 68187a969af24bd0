/*
 * Holds a material's palette, textures and flags, and derives from them the pass list that draws
 * it. Load and SetTexture only raise mPassUpdate; the next GetPasses call then has UpdatePasses
 * rebuild mPasses. Load writes into the material as it stands, without resetting textures or flags
 * first. Construction and destruction keep a process-wide live count.
 */
#include "render/materials/QVMaterial.h"

#include "render/materials/QVRenderPassIndex.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"
#include "runtime/math/QVScalarMath.h"

#include <atomic>

namespace
{
// Relaxed ordering is enough, since the count guards no other data.
std::atomic<int32_t> gMaterialLiveCount{0};

// Indexed by texture kind in Load, so the order must match its textures array: diffuse, normal,
// emit.
const char* const QV_MULTIPLE_TEXTURE_MESSAGES[3] = {
    "QVG does not support geometeries with multiple diffuse textures: ",
    "QVG does not support geometeries with multiple normal textures: ",
    "QVG does not support geometeries with multiple emit textures: ",
};
} // namespace

QVMaterial::QVMaterial()
{
    gMaterialLiveCount.fetch_add(1, std::memory_order_relaxed);
}

QVMaterial::~QVMaterial()
{
    gMaterialLiveCount.fetch_sub(1, std::memory_order_relaxed);
}

int32_t QVMaterial::GetLiveCount()
{
    return gMaterialLiveCount.load(std::memory_order_relaxed);
}

QVSmartReference<QVMaterial> QVMaterial::Clone() const
{
    // The copy starts from the defaults, so it is marked shared and base even when this material
    // is not.
    QVSmartReference<QVMaterial> copy(new QVMaterial());
    copy->CopyFrom(*this);
    return copy;
}

void QVMaterial::CopyFrom(const QVMaterial& inOther)
{
    for (int32_t i = 0; i < QV_PALETTE_SIZE; ++i)
        mPalette[i] = inOther.mPalette[i];
    mDiffuseTexture = inOther.mDiffuseTexture;
    mNormalTexture = inOther.mNormalTexture;
    mEmitTexture = inOther.mEmitTexture;
    // Keeps the arrays from being assigned to themselves when a material is copied onto itself.
    if (&inOther != this)
    {
        mPasses = inOther.mPasses;
        mExplicitPasses = inOther.mExplicitPasses;
    }
    // Travels with mPasses, so a list that was stale in the source is still rebuilt in the copy.
    mPassUpdate = inOther.mPassUpdate;
    mTransparent = inOther.mTransparent;
    mUnlit = inOther.mUnlit;
    mScreen = inOther.mScreen;
    mPortal = inOther.mPortal;
    mSkybox = inOther.mSkybox;
}

void QVMaterial::UpdatePasses()
{
    mPasses.Reset();
    if (!mExplicitPasses.IsEmpty())
    {
        mPasses = mExplicitPasses;
        return;
    }
    // The emit texture plays no part in the choice. For example, a lit material with diffuse and
    // normal textures gets QV_PASS_DIFFUSE_NORMAL, while an unlit one with the same textures gets
    // QV_PASS_UNLIT_DIFFUSE_MAP, or the alpha variant when transparent.
    const bool diffuse = !mDiffuseTexture.IsEmpty();
    const bool normal = !mNormalTexture.IsEmpty();
    int32_t pass;
    if (mUnlit)
    {
        if (diffuse)
            pass = mTransparent ? QV_PASS_UNLIT_DIFFUSE_ALPHA : QV_PASS_UNLIT_DIFFUSE_MAP;
        else
            pass = mTransparent ? QV_PASS_UNLIT_ALPHA : QV_PASS_UNLIT;
    }
    else if (diffuse)
    {
        // Lit textured materials have no blended pass: transparency does not change the choice.
        pass = normal ? QV_PASS_DIFFUSE_NORMAL : QV_PASS_DIFFUSE;
    }
    else if (normal)
    {
        pass = QV_PASS_NORMAL;
    }
    else
    {
        pass = mTransparent ? QV_PASS_COLOR_BLENDED : QV_PASS_COLOR;
    }
    mPasses.Add(pass);
    mPassUpdate = false;
}

const QVArray<int32_t>& QVMaterial::GetPasses()
{
    // SetTransparent, SetUnlit and AddPass do not raise this flag, so their caller must use
    // SetPassUpdate for the change to reach a list already built.
    if (mPassUpdate)
        UpdatePasses();
    return mPasses;
}

void QVMaterial::Save(QVStream& /*ioStream*/)
{
    QV_REPORT_ERROR("0");
}

void QVMaterial::SetColor(int32_t inIndex, float inRed, float inGreen, float inBlue)
{
    if (inIndex < 0 || inIndex >= QV_PALETTE_SIZE)
        return;
    // Palette colours do not affect the pass choice, so no pass update is needed.
    mPalette[inIndex].mDiffuse = QVVector(inRed, inGreen, inBlue);
}

void QVMaterial::SetTexture(QVEnum inName)
{
    mPassUpdate = true;
    if (inName.GetString() != "None")
        mDiffuseTexture = inName;
}

bool QVMaterial::Load(QVStream& ioStream)
{
    const int32_t version = ioStream.GetDataVersion();
    const int32_t count = ioStream.ReadInt();
    if (count < 0)
    {
        QV_REPORT_ERROR(QVString("Damaged material: ") + count + " palette entries in " + ioStream.GetName());
        return false;
    }
    if (count > QV_PALETTE_SIZE)
    {
        // The entries past the palette are read to keep the stream in step, and dropped.
        QV_REPORT_ERROR(QVString("Material with ") + count + " palette entries; the entries after the " +
                        QV_PALETTE_SIZE + "th are dropped: " + ioStream.GetName());
    }
    // Pointers to the members let one loop below fill all three kinds.
    QVEnum* const textures[3] = {&mDiffuseTexture, &mNormalTexture, &mEmitTexture};
    for (int32_t i = 0; i < count; ++i)
    {
        QVString name = ioStream.ReadString();
        // From version 5 on, the name is the second string; the first is read only to move past
        // it.
        if (version >= 5)
            name = ioStream.ReadString();
        QVPaletteEntry entry;
        entry.mName = QVEnum(name);
        entry.mDiffuse = ioStream.ReadVector();
        entry.mSpecular = ioStream.ReadVector();
        const float hardness = ioStream.ReadFloat();
        // Streams after version 19 hold hardness as a 0 to 1 fraction, stretched here to 1 to 100;
        // older ones hold the final value.
        entry.mSpecularHardness = version > 19 ? QVRemapClamped(hardness, 0.0f, 1.0f, 1.0f, 100.0f) : hardness;
        entry.mDiffuseAlpha = version > 15 ? ioStream.ReadFloat() : 1.0f;
        if (version > 19)
        {
            entry.mEmitColor = ioStream.ReadVector();
            entry.mEmitBloom = ioStream.ReadFloat();
        }
        else
        {
            // Older streams have no emit fields, so the entry emits its own diffuse colour at
            // bloom 1.
            entry.mEmitColor = entry.mDiffuse;
            entry.mEmitBloom = 1.0f;
        }
        entry.mEmitValue = ioStream.ReadFloat();
        QVString textureNames[3];
        for (QVString& textureName : textureNames)
        {
            textureName = ioStream.ReadString();
            // A float follows each texture name; it is read to keep the stream in step and not
            // kept.
            ioStream.ReadFloat();
        }
        // Tested before the entry is stored, so a cut-off entry never reaches the palette, though
        // the entries before it stay there after the failure.
        if (ioStream.IsEOF())
        {
            QV_REPORT_ERROR(QVString("Truncated material: the file ends in palette entry ") + i + " of " +
                            ioStream.GetName());
            return false;
        }
        // With a count of 17, entries 15 and 16 end here, so they change neither the palette nor
        // the flags and textures.
        if (i >= QV_PALETTE_SIZE)
            continue;

        mPalette[i] = entry;
        // One see-through entry makes the whole material transparent, as the flag is per material.
        if (entry.mDiffuseAlpha < 1.0f)
        {
            mTransparent = true;
            mPassUpdate = true;
        }
        // Entry 0's texture names are read and ignored.
        if (i > 0)
        {
            for (int32_t kind = 0; kind < 3; ++kind)
            {
                if (textureNames[kind] == "None")
                    continue;
                // A later entry's texture replaces the earlier one after the report, so the last
                // name read wins.
                if (!textures[kind]->IsEmpty())
                    QV_REPORT_ERROR(QVString(QV_MULTIPLE_TEXTURE_MESSAGES[kind]) + ioStream.GetName());
                mPassUpdate = true;
                *textures[kind] = QVEnum(textureNames[kind]);
            }
        }
        if (entry.mName == QV_SCREEN_MATERIAL)
            mScreen = true;
    }
    return true;
}
