// QVRenderContext: the skybox cube and the textures the passes find by name.

#include "render/context/QVRenderContext.h"

#include "content/manager/QVContentManager.h"
#include "render/renderer/QVRenderer.h"
#include "render/textures/QVTextureFormats.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "planets/QVPlanetDef.h"
#include "platform/gpu/QVGpuDevice.h"
#include "render/planet/QVPlanetDiffuseTexture.h"
#include "render/planet/QVPlanetPass.h"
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
    if (inName.IsEmpty())
        return nullptr;
    QVRenderPassState& state = QVRenderPassState::Get();
    if (QVTexture* filed = state.FindTexture(inName))
        return filed;
    // Only the files the content manager knows are loaded (mods included): an unknown name
    // is no texture.
    const QVDataTexture record = QVContentManager::Get().GetTextureData(inName);
    if (!record.mInitialized || record.mPath.IsEmpty() || !mpRenderer->HasDevice())
        return nullptr;
    QVSmartReference<QVTexture> loaded =
        mpRenderer->LoadTexture(QVEnum(GetDirectoryName(QV_DIR_TEXTURES) + record.mPath.GetString()),
                                TEXTURE_FORMAT_UNORM4, inGenerateMips, inReportErrors);
    // A failed load files nothing, so the next call tries again.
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

void QVRenderContext::SetSkyboxGeneratorName(const QVString& inName, bool inRegenerate)
{
    mSkyboxGeneratorName = inName;
    if (inRegenerate)
        mRegenerateSkybox = true;
}

QVSmartReference<QVTexture> QVRenderContext::GenerateSkyboxFace(QVEnum inGenerator, QVEnum inFaceName,
                                                                int32_t inResolution, int32_t inFaceIndex)
{
    QVPlanetPass* pass = FindPlanetPass(QV_PLANET_DIFFUSE_MAPS, inGenerator);
    if (!pass)
    {
        QVSmartReference<QVPlanetDef> definition(new QVPlanetDef());
        if (QVScript* script = GetScript())
            definition->Decode(script->GetGlobal(inGenerator.GetString().c_str()));
        QVSmartReference<QVPlanetPass> made(new QVPlanetPass());
        made->SetSkybox(true);
        made->SetRenderer(mpRenderer.get());
        made->Setup(QVID(0), definition.Get());
        mPlanetPasses[QV_PLANET_DIFFUSE_MAPS][inGenerator] = made;
        pass = made.Get();
    }

    QVSmartReference<QVPlanetDiffuseTexture> texture(QVPlanetDiffuseTexture::TakeFromPool(*mpRenderer, inResolution));
    for (int32_t row = 0; row < inResolution; row += QV_SKYBOX_TILE)
    {
        for (int32_t column = 0; column < inResolution; column += QV_SKYBOX_TILE)
        {
            auto* task = new QVPlanetPassTask();
            task->mCornerA = QVPreciseVector(-1.0, -1.0, 0.0);
            task->mCornerB = QVPreciseVector(1.0, 1.0, 0.0);
            task->mFace = inFaceIndex;
            task->mpColorTexture = texture.Get();
            task->mTileWidth = QV_SKYBOX_TILE;
            task->mTileHeight = QV_SKYBOX_TILE;
            task->mMapWidth = inResolution;
            task->mMapHeight = inResolution;
            task->mTileX = column;
            task->mTileY = row;
            pass->AddTask(task);
        }
    }
    SetTextureByName(inFaceName, texture.Get());
    return QVSmartReference<QVTexture>(texture.Get());
}

void QVRenderContext::SaveGeneratedSkybox()
{
    if (!mRegenerateSkybox)
        return;
    const QVString folder = GetDirectoryName(QV_DIR_TEXTURES);
    for (int32_t face = 0; face < QV_SKYBOX_FACES; ++face)
        mpRenderer->SaveTexture(mpSkyboxFaces[face].Get(), folder + mSkyboxName + kFaces[face].mSuffix);
    mRegenerateSkybox = false;
}

void QVRenderContext::LoadTextureImages()
{
    // Start-up runs on the main thread, after Init let go of the GL context: take it for the
    // loads and the generation set-up, and hand it on again to the thread that runs the frames.
    QVGpuDevice* device = mpRenderer->GetDevice();
    const bool attached = device && !QVGpuDevice::IsGLThread();
    if (attached)
        device->AttachThread();
    QVArray<QVEnum> names;
    QVContentManager& content = QVContentManager::Get();
    content.GetTextureFiles(names);
    for (const QVEnum& name : names)
    {
        if (content.GetNameReferenceCount(name) > 0)
            GetTexture(name, true, true);
    }
    if (mpRenderer->HasDevice())
        BuildSkybox();
    if (attached)
        device->DetachThread();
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
    const int32_t texels = static_cast<int32_t>(resolution);

    QVEnum faceNames[QV_SKYBOX_FACES];
    bool missing = false;
    for (int32_t face = 0; face < QV_SKYBOX_FACES; ++face)
    {
        faceNames[face] = QVEnum(mSkyboxName + kFaces[face].mSuffix);
        mpSkyboxFaces[face] = GetTexture(faceNames[face], false, false);
        missing = missing || !mpSkyboxFaces[face];
    }
    // One face missing or a request from the scripts: all six are generated, and written once
    // the planet queues are empty (SaveGeneratedSkybox).
    if ((missing || mRegenerateSkybox) && mpRenderer->HasDevice())
    {
        QVLog::Write("Generating skybox ", mSkyboxName, " from ", mSkyboxGeneratorName);
        const QVEnum generator(mSkyboxGeneratorName);
        for (int32_t face = 0; face < QV_SKYBOX_FACES; ++face)
        {
            mpSkyboxFaces[face] =
                GenerateSkyboxFace(generator, faceNames[face], texels, kFaces[face].mGenerationIndex);
        }
        mRegenerateSkybox = true;
    }

    const float size = static_cast<float>(texels);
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
