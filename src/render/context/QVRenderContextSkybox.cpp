// QVRenderContext: the skybox cube and the textures the passes find by name.

#include "render/context/QVRenderContext.h"

#include "content/manager/QVContentManager.h"
#include "render/renderer/QVRenderer.h"
#include "render/textures/QVTextureFormats.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/materials/QVMaterial.h"
#include "render/passes/QVRenderPassState.h"
#include "render/views/QVView.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

namespace
{
constexpr float kPi = 3.1415927f;
constexpr int32_t kSkyboxPass = 6;
constexpr int32_t kSkyboxRGBPass = 7;

// A face of the cube: file suffix, generation face index, rotation and the corner it starts
// from in units of half the resolution. Every face looks towards the centre.
struct SkyboxFace
{
    const char* mSuffix;
    int32_t mGenerationIndex;
    float mYaw, mPitch, mRoll;
    float mX, mY, mZ;
};

// In slot order: top, left, front, right, back, bottom.
constexpr SkyboxFace kFaces[QVRenderContext::QV_SKYBOX_FACES] = {
    {"_Top.png", 0, 0.0f, kPi, 0.0f, -1.0f, 1.0f, 1.0f},
    {"_Left.png", 2, kPi / 2.0f, kPi / 2.0f, 0.0f, -1.0f, -1.0f, -1.0f},
    {"_Front.png", 1, 0.0f, kPi / 2.0f, 0.0f, -1.0f, 1.0f, -1.0f},
    {"_Right.png", 3, -kPi / 2.0f, kPi / 2.0f, 0.0f, 1.0f, 1.0f, -1.0f},
    {"_Back.png", 4, kPi, kPi / 2.0f, 0.0f, 1.0f, -1.0f, -1.0f},
    {"_Bottom.png", 5, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f, -1.0f},
};
// The order the quads are made in: left, right, front, back, bottom, top.
constexpr int32_t kQuadOrder[QVRenderContext::QV_SKYBOX_FACES] = {1, 3, 2, 4, 5, 0};

// Skybox names become file names: only plain names are taken.
bool IsPlainName(const QVString& inName)
{
    if (inName.IsEmpty())
        return false;
    for (const char c : inName.GetStd())
    {
        if (c == '/' || c == '\\' || c == ':' || c == '.')
            return false;
    }
    return true;
}
} // namespace

QVTexture* QVRenderContext::GetTexture(QVEnum inName, bool inGenerateMips, bool inReportErrors)
{
    QVRenderPassState& state = QVRenderPassState::Get();
    if (QVTexture* filed = state.FindTexture(inName))
        return filed;
    if (inName.IsEmpty() || !mpRenderer->HasDevice())
        return nullptr;
    // The content manager's record knows the file (mods included); a name the scan has not
    // seen is looked for in the texture folder itself.
    const QVDataTexture record = QVContentManager::Get().GetTextureData(inName);
    const QVString file = record.mInitialized && !record.mPath.IsEmpty() ? record.mPath.GetString() : inName.GetString();
    QVSmartReference<QVTexture> loaded = mpRenderer->LoadTexture(
        QVEnum(GetDirectoryName(QV_DIR_TEXTURES) + file), TEXTURE_FORMAT_UNORM4, inGenerateMips, inReportErrors);
    if (loaded)
        state.SetTexture(inName, loaded.Get());
    return loaded.Get();
}

void QVRenderContext::SetSkyboxName(const QVString& inName, bool inRGB)
{
    if (!IsPlainName(inName))
    {
        QV_REPORT_ERROR("Skybox name refused (a plain name is expected): " + inName);
        return;
    }
    mSkyboxName = inName;
    mRGBSkybox = inRGB;
}

QVSmartReference<QVView> QVRenderContext::BuildSkybox()
{
    QVSmartReference<QVView> root(new QVView());
    root->SetName("Skybox Root");
    QVSmartReference<QVObject> rotation(new QVObject());
    rotation->SetName("Skybox Rotation");
    rotation->SetParent(root.Get());

    // The generator's tilt turns the whole cube.
    if (QVScript* script = GetScript())
    {
        const QVScriptVar generator = script->GetGlobal(mSkyboxGeneratorName.c_str());
        if (generator.IsTable())
        {
            const QVVector tilt = generator.GetVector("Tilt", QVVector(0.0f, 0.0f, 0.0f), true);
            rotation->GetLocalTransform().SetRotation(QVMakeRotationMatrix(tilt.x, tilt.y, tilt.z));
        }
    }

    const QVScriptVar option = GetOption("SkyboxResolution");
    double resolution = option.IsNumber() ? option.AsDouble(1024.0) : 1024.0;
    // A resolution below one texel would make empty faces: the default stands in.
    if (resolution < 1.0)
        resolution = 1024.0;

    QVEnum faceNames[QV_SKYBOX_FACES];
    bool missing = false;
    for (int32_t face = 0; face < QV_SKYBOX_FACES; ++face)
    {
        faceNames[face] = QVEnum(mSkyboxName + kFaces[face].mSuffix);
        mpSkyboxFaces[face] = GetTexture(faceNames[face], false, false);
        missing = missing || !mpSkyboxFaces[face];
    }
    // Generated faces come with the planet texture passes; until then a missing face stays
    // black.
    if (missing || mRegenerateSkybox)
        QVLog::Write("Skybox faces missing, not generated: ", mSkyboxName);

    const float size = static_cast<float>(static_cast<int32_t>(resolution));
    const double half = size / 2.0;
    for (const int32_t face : kQuadOrder)
    {
        const SkyboxFace& placement = kFaces[face];
        QVSmartReference<QVGeometry> quad(new QVGeometry());
        QVMakeQuadGeometry(*quad, size, size);
        QVSmartReference<QVMaterial> material(new QVMaterial());
        material->SetSkybox(true);
        // The skybox passes tint the face image by the first palette entry: white shows it as it is.
        material->SetColor(0, 1.0f, 1.0f, 1.0f);
        material->AddPass(mRGBSkybox ? kSkyboxRGBPass : kSkyboxPass);
        material->SetUnlit(true);
        material->SetPassUpdate();
        material->SetTexture(faceNames[face]);
        quad->SetMaterial(material.Get());
        quad->SetName(faceNames[face].GetString());
        quad->GetLocalTransform().SetRotation(QVMakeRotationMatrix(placement.mYaw, placement.mPitch, placement.mRoll));
        quad->SetTranslate(placement.mX * half, placement.mY * half, placement.mZ * half);
        quad->OnAddedToSceneView(nullptr);
        quad->SetParent(rotation.Get());
    }
    return root;
}
