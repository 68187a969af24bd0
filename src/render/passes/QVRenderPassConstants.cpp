// The constant-buffer fills of the pass base: object, instance and planet images.
#include "render/passes/QVRenderPass.h"

#include "content/planets/QVPlanetDef.h"
#include "render/geometry/QVGeometry.h"
#include "render/lights/QVLight.h"
#include "render/materials/QVMaterial.h"
#include "render/passes/QVRenderPassState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{

QVFloat4 Register(const QVVector& inValue, float inW = 1.0f)
{
    return QVFloat4{inValue.x, inValue.y, inValue.z, inW};
}

// Narrowing to float drops low digits of large coordinates, so differences between positions must
// be taken in double before they come here.
QVFloat4 Register(const QVPreciseVector& inValue, float inW = 1.0f)
{
    return QVFloat4{static_cast<float>(inValue.x), static_cast<float>(inValue.y), static_cast<float>(inValue.z), inW};
}

void FillSlots(QVMaterialSlotConstants* outSlots, const QVMaterial& inMaterial, float inAlpha)
{
    for (int32_t i = 0; i < QVObjectConstants::QV_SLOT_COUNT; ++i)
    {
        const QVMaterialSlot& slot = inMaterial.GetEntry(i);
        QVMaterialSlotConstants& out = outSlots[i];
        // The geometry's alpha is folded into the fourth diffuse value: a slot alpha of 0.5 on a
        // geometry at 0.8 gives 0.4.
        out.mDiffuse = QVFloat4{slot.mDiffuse.x, slot.mDiffuse.y, slot.mDiffuse.z, slot.mDiffuseAlpha * inAlpha};
        out.mSpecular = Register(slot.mSpecular, slot.mSpecularHardness);
        out.mBacksideEmit = Register(slot.mBacksideColor, slot.mEmitValue);
        out.mEmitColorBloom = Register(slot.mEmitColor, slot.mEmitBloom);
    }
}

// Writes one geometry's record in place, for a single draw or for one entry of an instanced batch.
// The material is passed in because a batch uses its first geometry's material for all its
// records.
void FillRecord(QVObjectRecordConstants& outRecord, QVGeometry& inGeometry, const QVMaterial& inMaterial,
                const QVDataFog& inFog)
{
    const QVMatrix world = inGeometry.GetWorldMatrix();
    // Row and column are swapped while copying: world.m[3][0] lands in mWorld[3].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            outRecord.mWorld[row * 4 + column] = world.m[column][row];
    // Lights past the fifteenth are dropped, which keeps the loop below inside mLights: 18 lights
    // are written as 15.
    const int32_t lightCount = std::min(inGeometry.GetLightCount(), QVObjectRecordConstants::QV_MAX_LIGHTS);
    outRecord.mLightCount = static_cast<float>(lightCount);
    // The material's word after its texture names: the emit texture's name handle, which the
    // shaders test for an emit texture.
    outRecord.mMaterialWord = static_cast<uint32_t>(inMaterial.GetEmitTexture().GetIndex());
    outRecord.mAlpha = inGeometry.GetAlpha();
    const QVDataFog& fog = inFog;
    outRecord.mFogColor = QVFloat4{fog.mRed, fog.mGreen, fog.mBlue, 1.0f};
    outRecord.mFogSlope = fog.mSlope;
    outRecord.mFogDensity = fog.mDensity;
    for (int32_t i = 0; i < lightCount; ++i)
    {
        const QVLight* light = inGeometry.GetLight(i);
        // A missing light still takes its place in the list and refers to entry 0, as 0.125.
        outRecord.mLights[i].x = static_cast<float>(light ? light->GetIndex() : 0) + 0.125f;
    }
}

// asin(min(radius / distance, 1)), a quarter turn when the distance is 0.
float AngularRadius(double inRadius, double inDistance)
{
    // The clamp matters once the viewer is inside the sphere, where the ratio exceeds 1 and asin
    // would return NaN. Radius 1 at distance 2 gives asin(0.5), about 0.524 radians.
    const double ratio = inDistance > 0.0 ? inRadius / inDistance : 1.0;
    return static_cast<float>(std::asin(std::clamp(ratio, -1.0, 1.0)));
}

// max(0, value / range); 0 for an empty range.
float Fraction(double inValue, double inRange)
{
    // There is no upper limit: 260 over a range of 130 gives 2, while a negative value gives 0.
    return inRange > 0.0 ? static_cast<float>(std::max(0.0, inValue / inRange)) : 0.0f;
}
} // namespace

void QVRenderPass::FillObjectConstants(QVGeometry* inGeometry)
{
    QVMaterial* material = inGeometry ? inGeometry->GetMaterial() : nullptr;
    // A failed check returns before the upload, so the GPU buffer keeps the previous draw's block.
    if (!CheckMaterial(inGeometry, material))
        return;
    FillSlots(mObjectConstants.mSlots, *material, inGeometry->GetAlpha());
    FillRecord(mObjectConstants.mObject, *inGeometry, *material, GetFrameState().GetCurrentFog());
    Upload(GetConstantBuffer(1), &mObjectConstants);
}

// Fills one shared set of material slots and one record per geometry. The slots, including the
// alpha folded into diffuse, come from the first geometry, so a batch must share its material and
// alpha to look right.
void QVRenderPass::FillInstanceConstants(const QVArray<QVGeometry*>& inBatch)
{
    if (inBatch.IsEmpty())
        return;
    QVGeometry* first = inBatch[0];
    QVMaterial* material = first ? first->GetMaterial() : nullptr;
    if (!CheckMaterial(first, material))
        return;
    FillSlots(mInstanceConstants.mSlots, *material, first->GetAlpha());
    // Geometries past the fiftieth get no record. Only the first entry is tested for null, so the
    // others must be valid pointers. Records beyond the count keep older contents, though the
    // whole image is uploaded.
    const int32_t count = std::min(inBatch.GetCount(), QVInstanceConstants::QV_MAX_INSTANCES);
    for (int32_t i = 0; i < count; ++i)
        FillRecord(mInstanceConstants.mInstances[i], *inBatch[i], *material, GetFrameState().GetCurrentFog());
    Upload(GetInstancingConstantBuffer(1), &mInstanceConstants);
}

// Brings the planet buffer in line with a view. No view writes the no-planet block; a view whose
// inputs can't be obtained leaves the image as it was, and that older image is uploaded again.
void QVRenderPass::UpdatePlanetConstants(QVPlanetView* inPlanetView)
{
    if (inPlanetView)
    {
        QVPlanetConstantsInputs inputs;
        // Both definitions are tested here because FillPlanetConstants dereferences them
        // unchecked.
        if (mPlanetInputsSource && mPlanetInputsSource(inPlanetView, inputs) && inputs.mpDef && inputs.mpStarDef)
        {
            const QVPreciseVector camera = mpCamera ? mpCamera->GetWorldTranslate() : QVPreciseVector(0.0, 0.0, 0.0);
            mAltitude = FillPlanetConstants(mPlanetConstants, inputs, camera, mAltitude);
        }
    }
    else
    {
        FillNoPlanetConstants(mPlanetConstants);
    }
    Upload(GetConstantBuffer(2), &mPlanetConstants);
}

// Derives the registers from the planet, its star and the camera, and returns the altitude for the
// caller to keep. Both definition pointers in the inputs must be set.
float QVRenderPass::FillPlanetConstants(QVPlanetConstants& ioImage, const QVPlanetConstantsInputs& inInputs,
                                        const QVPreciseVector& inCameraPosition, float inPreviousAltitude)
{
    (void)inPreviousAltitude;
    const QVPlanetDef& def = *inInputs.mpDef;
    QVFloat4* r = ioImage.mRegisters;
    // Subtracted in double: a camera 3 units from a planet at 1e9 keeps its offset of 3, whereas
    // floats of that size are 64 apart and would give 0.
    const QVPreciseVector toCamera = inCameraPosition - inInputs.mPlanetPosition;
    const double cameraDistance = toCamera.Length();
    const double radius = def.GetRadius();
    // The shell reaches 1.3 times the defined atmosphere altitude. With radius 1000 and altitude
    // 100, the height is 130 and the outer radius 1130; a camera 1065 from the centre is then at
    // altitude 65.
    const double atmosphereHeight = def.GetAtmosphereAltitude() * 1.3;
    const double outerRadius = radius + atmosphereHeight;
    const double altitude = cameraDistance - radius;
    const double starRadius = inInputs.mpStarDef->GetRadius();
    const bool infiniteLight =
        inInputs.mStarLightType == QV_LIGHT_AMBIENT || inInputs.mStarLightType == QV_LIGHT_DIRECTION;

    r[0] = Register(inInputs.mPlanetPosition);
    r[1] = Register(toCamera);
    r[2] = Register(inInputs.mStarLightPosition);
    r[3] = Register(def.GetLightingStarColor());
    r[4] = Register(def.GetLightingSunsetColor());
    r[5] = Register(def.GetLightingAtmosphereColor());
    r[6] = Register(def.GetLightingAtmosphereNightColor());
    r[7] = Register(def.GetLightingPlanetColor());
    r[8] = Register(inInputs.mStarLightPosition);
    // In that example the planet's angle is asin(1000 / 1065), about 1.22, and the outer one is
    // held at a quarter turn because the camera is inside the shell.
    r[9] = QVFloat4{AngularRadius(starRadius, inInputs.mStarLightPosition.Length()),
                    AngularRadius(radius, cameraDistance), AngularRadius(outerRadius, cameraDistance),
                    def.GetAtmosphereGroundDistance()};
    // The first value runs from 0 at the surface to 1 at the top of the shell and keeps growing
    // beyond it; altitude 65 of 130 gives 0.5.
    r[10] = QVFloat4{Fraction(altitude, atmosphereHeight), static_cast<float>(outerRadius),
                     static_cast<float>(atmosphereHeight), def.GetAtmosphereDensity()};
    r[11] = Register(def.GetAtmosphereScatterColor1());
    r[12] = Register(def.GetAtmosphereScatterColor2());
    r[13] = Register(def.GetAtmosphereFilterColor1());
    r[14] = Register(def.GetAtmosphereFilterColor2());
    r[15] = QVFloat4{def.GetStarHalo(), def.GetSunsetStarHalo(), def.GetSunsetStarAngleBuffer(),
                     def.GetSunsetHorizonLimit()};
    r[16] = Register(def.GetPlanetFeatureColor1a());
    r[17] = Register(def.GetPlanetFeatureColor1b());
    r[18] = Register(def.GetPlanetFeatureColor2());
    r[19] = Register(def.GetPlanetFeatureColor3());
    r[20] = Register(def.GetPlanetFeatureColor4());
    r[21] = QVFloat4{static_cast<float>(radius), def.GetTerminatorBegin(), def.GetTerminatorEnd(),
                     def.GetTerrainLODDistanceMult()};
    r[22] = QVFloat4{def.GetAmbientTerminatorBegin(), def.GetAmbientTerminatorEnd(),
                     Fraction(altitude, def.GetTerrainDetailAltitude()), def.GetTerrainFeatureSpread()};
    const float altitudeFloat = static_cast<float>(altitude);
    // Ambient and directional lights have no falloff distance, so the largest float replaces their
    // range.
    r[23] = QVFloat4{def.GetSpaceDetailFactor(),
                     infiniteLight ? FLT_MAX : static_cast<float>(inInputs.mStarLightRange), 1.0f, altitudeFloat};
    return altitudeFloat;
}

// Overwrites only part of the image, so values from an earlier planet survive in register 8, in x
// and y of register 22 and in w of register 23.
void QVRenderPass::FillNoPlanetConstants(QVPlanetConstants& ioImage)
{
    QVFloat4* r = ioImage.mRegisters;
    for (int i = 0; i < 3; ++i)
        r[i] = QVFloat4{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    r[3] = QVFloat4{1.0f, 1.0f, 1.0f, 1.0f};
    r[4] = QVFloat4{1.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 5; i <= 7; ++i)
        r[i] = QVFloat4{0.0f, 0.0f, 0.0f, 1.0f};
    // Register 8 keeps its contents.
    r[9] = QVFloat4{0.0f, 0.0f, 0.0f, FLT_MAX};
    // The altitude fraction is as large as a float allows while outer radius, height and density
    // are zero, so the shell has no size.
    r[10] = QVFloat4{FLT_MAX, 0.0f, 0.0f, 0.0f};
    // These get 0 in the fourth float as well, unlike the 1 that Register writes when a planet is
    // present.
    for (int i = 11; i <= 20; ++i)
        r[i] = QVFloat4{};
    r[21] = QVFloat4{0.0f, 0.0f, 0.0f, 1.0f};
    r[22].z = FLT_MAX;
    r[22].w = 1.0f;
    r[23].x = 0.0f;
    r[23].y = 1e12f;
    // This float is 1 when FillPlanetConstants wrote the image and 0 here, so the two cases differ
    // in it.
    r[23].z = 0.0f;
}
