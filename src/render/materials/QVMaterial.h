#pragma once

#include "content/palettes/QVMaterialSlot.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVMaterialEye;
class QVMaterialMenu;
class QVMaterialParticles;
class QVMaterialTerrain;
class QVStream;

// A palette entry of a material: the colour slot record that palettes hold too.
using QVPaletteEntry = QVMaterialSlot;

// The save tag of materials in the text object form.
inline const QVEnum QV_SAVE_TAG_MATERIALS{"MATERIALS"};
// Palette entry names with a meaning of their own.
inline const QVEnum QV_SCREEN_MATERIAL{"QVScreenMaterial"};

// How a geometry is drawn: the render passes that draw it, its three texture names and the
// 15 colours of its palette (every vertex names its entry). Materials are shared by reference
// between the copies of a model; the shared mark makes a geometry that changes its colour or
// alpha take a private clone first.
//
// The pass list is cached and rebuilt only when a change set the pass-update flag. Materials
// are used on the render thread; palettes and the content manager change them under their
// locks.
class QVMaterial : public QVRefObject
{
public:
    static constexpr int32_t QV_PALETTE_SIZE = 15;

    QVMaterial();
    ~QVMaterial() override;
    QVMaterial(const QVMaterial&) = delete;
    QVMaterial& operator=(const QVMaterial&) = delete;

    virtual QVSmartReference<QVMaterial> Clone() const;
    // The value animation playback found for "Animation" (the current value when the playing
    // animation has no such track).
    virtual void Animate(float inAnimationValue) { mAnimationValue = inAnimationValue; }
    // Rebuilds the pass list: the explicit passes when there are any, else the one built-in
    // pass the flags and textures choose.
    virtual void UpdatePasses();
    // The pass list, rebuilt first when flagged.
    virtual const QVArray<int32_t>& GetPasses();
    // Per-frame hook; nothing here.
    virtual void Update() {}
    virtual QVEnum GetSaveTag() const { return QV_SAVE_TAG_MATERIALS; }
    // Materials are only read from the text form: reaching this is a programming error.
    virtual void Save(QVStream& ioStream);
    // Reads the palette entries of the text form (the stream's data version decides the
    // fields). False, after a report naming the stream, when the entry count is negative or
    // the stream ends inside an entry.
    virtual bool Load(QVStream& ioStream);

    virtual bool IsMaterial() const { return true; }
    virtual bool IsMaterialTerrain() const { return false; }
    virtual bool IsMaterialMenu() const { return false; }
    virtual bool IsMaterialParticles() const { return false; }
    virtual bool IsMaterialEye() const { return false; }
    virtual QVMaterial* AsMaterial() { return this; }
    virtual QVMaterialTerrain* AsMaterialTerrain() { return nullptr; }
    virtual QVMaterialMenu* AsMaterialMenu() { return nullptr; }
    virtual QVMaterialParticles* AsMaterialParticles() { return nullptr; }
    virtual QVMaterialEye* AsMaterialEye() { return nullptr; }
    // A menu material's tile indicator that stays on screen: its carrier's view collects it
    // even outside the frustum. Only menu materials carry tile indicators.
    virtual bool IsIndicatorKeptOnScreen() const { return false; }

    // Copies the palette, the texture names, both pass lists and the flags pass-update,
    // transparent, unlit, screen, portal and skybox. The atmosphere flag, the animation value,
    // the shared mark and the base flag stay this material's own.
    void CopyFrom(const QVMaterial& inOther);

    // The diffuse of an entry; inIndex 0 to 14 (others are ignored).
    void SetColor(int32_t inIndex, float inRed, float inGreen, float inBlue);
    // Flags the passes for update; the diffuse texture becomes the name unless it is "None".
    void SetTexture(QVEnum inName);
    QVEnum GetTexture() const { return mDiffuseTexture; }
    QVEnum GetNormalTexture() const { return mNormalTexture; }
    QVEnum GetEmitTexture() const { return mEmitTexture; }
    QVEnum GetFirstEntryName() const { return mPalette[0].mName; }
    // Appends to the explicit passes; the pass-update flag is left to the caller.
    void AddPass(int32_t inPass) { mExplicitPasses.Add(inPass); }
    const QVArray<int32_t>& GetExplicitPasses() const { return mExplicitPasses; }

    QVPaletteEntry* GetPalette() { return mPalette; }
    const QVPaletteEntry& GetEntry(int32_t inIndex) const { return mPalette[inIndex]; }
    QVPaletteEntry& GetEntry(int32_t inIndex) { return mPalette[inIndex]; }

    bool GetPassUpdate() const { return mPassUpdate; }
    void SetPassUpdate() { mPassUpdate = true; }
    bool IsTransparent() const { return mTransparent; }
    void SetTransparent(bool inValue) { mTransparent = inValue; }
    bool IsUnlit() const { return mUnlit; }
    void SetUnlit(bool inValue) { mUnlit = inValue; }
    // The glow option of PreloadModel: blended like a transparent material.
    void SetGlow(bool inValue) { mTransparent = inValue; }
    bool IsScreen() const { return mScreen; }
    void SetScreen(bool inValue) { mScreen = inValue; }
    bool IsPortal() const { return mPortal; }
    void SetPortal(bool inValue) { mPortal = inValue; }
    bool IsSkybox() const { return mSkybox; }
    void SetSkybox(bool inValue) { mSkybox = inValue; }
    bool IsAtmosphere() const { return mAtmosphere; }
    void SetAtmosphere(bool inValue) { mAtmosphere = inValue; }
    float GetAnimationValue() const { return mAnimationValue; }
    bool IsShared() const { return mShared; }
    void SetShared(bool inValue) { mShared = inValue; }
    // Whether this is a material as loaded or made, not a palette's variant of one.
    bool IsBase() const { return mBase; }
    void SetBase(bool inValue) { mBase = inValue; }

    // Live materials in the process.
    static int32_t GetLiveCount();

protected:
    QVPaletteEntry mPalette[QV_PALETTE_SIZE];
    QVEnum mDiffuseTexture;
    QVEnum mNormalTexture;
    QVEnum mEmitTexture;
    QVArray<int32_t> mPasses{1};
    QVArray<int32_t> mExplicitPasses{1};
    bool mPassUpdate = true;
    bool mTransparent = false;
    bool mUnlit = false;
    bool mScreen = false;
    bool mPortal = false;
    bool mSkybox = false;
    bool mAtmosphere = false;
    float mAnimationValue = 0.0f;
    bool mShared = true;
    bool mBase = true;
};
