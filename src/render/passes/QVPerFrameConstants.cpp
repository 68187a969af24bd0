/*
 * Builds the constant values shared by the frame's passes in one CPU image, gImage, and copies
 * that image whole to the renderer's buffer. An update takes the scene set by QVSetPerFrameScene,
 * reads the options and the blur step into a QVPerFrameSettings, fills the image in place and then
 * uploads it. Scene and blur step are file-level state, so they must be set before the update that
 * should see them; setting them uploads nothing by itself.
 */
#include "render/passes/QVPerFrameConstants.h"

#include "render/renderer/QVRenderer.h"
#include "render/lights/QVLight.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/script/QVScriptVar.h"

#include <cfloat>

namespace
{
QVPerFrameConstants gImage{};
const QVPerFrameSceneData* gpScene = nullptr;
int32_t gBlurStep = 1;

// Element m[c][r] lands at index r * 4 + c, so m[3][0] goes to index 3 and m[0][3] to index 12.
void StoreTransposed(float outMatrix[16], const QVMatrix& inMatrix)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            outMatrix[row * 4 + column] = inMatrix.m[column][row];
}

QVFloat4 Point(const QVPreciseVector& inPosition)
{
    return QVFloat4{static_cast<float>(inPosition.x), static_cast<float>(inPosition.y),
                    static_cast<float>(inPosition.z), 1.0f};
}

QVFloat4 Color(const QVVector& inColor)
{
    return QVFloat4{inColor.x, inColor.y, inColor.z, 1.0f};
}

// 1 / size, 0 for a size that is no size (nothing is drawn into it anyway).
float Reciprocal(float inSize)
{
    // The comparison is also false for a negative or NaN size, so those give 0 as well.
    return inSize > 0.0f ? 1.0f / inSize : 0.0f;
}

float NumberOption(const QVContext* inContext, const char* inName, float inDefault)
{
    const QVScriptVar value = inContext->GetOption(inName);
    return value.IsNumber() ? static_cast<float>(value.AsDouble(inDefault)) : inDefault;
}

bool BoolOption(const QVContext* inContext, const char* inName)
{
    const QVScriptVar value = inContext->GetOption(inName);
    return value.IsBool() ? value.AsBool(false) : false;
}

void FillLight(QVLightConstants& outRecord, const QVLight& inLight)
{
    if (inLight.GetType() == QV_LIGHT_AMBIENT)
    {
        // An ambient light has no place or direction, so everything but the w values is zeroed,
        // range and kind included. Its colour reaches the image through the mAmbient sum in
        // QVFillPerFrameConstants instead.
        outRecord = QVLightConstants{};
        outRecord.mPosition.w = 1.0f;
        outRecord.mForward.w = 1.0f;
        outRecord.mColor.w = 1.0f;
        return;
    }
    const QVTransform& world = inLight.GetOrientation();
    outRecord.mPosition = Point(world.mTranslation);
    const QVMatrix& rotation = world.GetRotation();
    outRecord.mForward = QVFloat4{rotation.m[1][0], rotation.m[1][1], rotation.m[1][2], 1.0f};
    outRecord.mColor = Color(inLight.GetColor());
    const bool infinite = inLight.GetType() == QV_LIGHT_DIRECTION;
    outRecord.mRange = infinite ? FLT_MAX : static_cast<float>(inLight.GetRange());
    outRecord.mParameter = inLight.GetParameter();
    outRecord.mKind = inLight.GetType() == QV_LIGHT_STAR ? 1.0f : (infinite ? 2.0f : 0.0f);
}
} // namespace

QVPerFrameSettings QVPerFrameSettings::Read(const QVContext* inRenderContext)
{
    QVPerFrameSettings settings;
    // Taken before the null check, so settings read without a context still carry the current blur
    // step.
    settings.mBlurStep = gBlurStep;
    if (!inRenderContext)
        return settings;
    settings.mElapsedTime = inRenderContext->GetElapsedTime();
    // These fallbacks repeat the member initialisers of QVPerFrameSettings; change both together,
    // or a missing option and a missing context would give different values.
    settings.mBloomRadius = NumberOption(inRenderContext, "BloomRadius", 0.03f);
    settings.mBloomMult = NumberOption(inRenderContext, "BloomMult", 1.0f);
    const char* factors[3] = {"RenderOptionFactor1", "RenderOptionFactor2", "RenderOptionFactor3"};
    for (int i = 0; i < 3; ++i)
        settings.mRenderOptionFactors[i] = NumberOption(inRenderContext, factors[i], 0.0f);
    const char* options[4] = {"RenderOption1", "RenderOption2", "RenderOption3", "RenderOption4"};
    for (int i = 0; i < 4; ++i)
        settings.mRenderOptions[i] = BoolOption(inRenderContext, options[i]);
    return settings;
}

QVPerFrameConstants& QVGetPerFrameConstants()
{
    return gImage;
}

QVGpuPtr<QVGpuBuffer> QVCreatePerFrameConstantBuffer(QVRenderer& ioRenderer)
{
    QVGpuPtr<QVGpuBuffer> buffer;
    ioRenderer.CreateConstantBuffer(sizeof(QVPerFrameConstants), buffer, "Per Frame Constant Buffer");
    gImage.mElapsedTime = 0.0f;
    return buffer;
}

void QVUpdateScenePerFrameConstants(QVRenderer& ioRenderer, bool inHUD, const QVVector& inSize)
{
    QVUpdatePerFrameConstants(&ioRenderer, QVGetPerFrameScene(), inHUD, inSize.x, inSize.y, inSize.z);
}

// Overwrites ioImage in place without clearing it first. Light records beyond the current list
// keep their old contents: after five lights, a list of three leaves records 3 and 4 as they were.
void QVFillPerFrameConstants(QVPerFrameConstants& ioImage, const QVPerFrameSceneData& inScene,
                             const QVPerFrameSettings& inSettings, bool inHUD, float inWidth, float inHeight,
                             float inDepth)
{
    // The HUD flag swaps both matrices together, while the camera position below stays the scene's
    // own in either case.
    StoreTransposed(ioImage.mView, inHUD ? inScene.mMenuView : inScene.mView);
    StoreTransposed(ioImage.mProjection, inHUD ? inScene.mMenuProjection : inScene.mProjection);
    ioImage.mCameraPosition = Point(inScene.mCameraPosition);

    ioImage.mTargetSize = QVFloat4{inWidth, inHeight, inDepth, 1.0f};
    ioImage.mElapsedTime = inSettings.mElapsedTime;
    ioImage.mMagic = 24353454.0f;

    // Any step other than 1 selects the second radii; the depth range is the same for both steps.
    const bool firstStep = inSettings.mBlurStep == 1;
    // Tests both radii, so the flag does not change between steps: with radii 0 and 2 it is 1 even
    // in step 1, where mBlurOut[0] is 0.
    ioImage.mBlurOutActive = (inScene.mBlurOut.mFirstRadius > 0.0f || inScene.mBlurOut.mSecondRadius > 0.0f) ? 1 : 0;
    ioImage.mBlurIn[0] = firstStep ? inScene.mBlurIn.mFirstRadius : inScene.mBlurIn.mSecondRadius;
    ioImage.mBlurIn[1] = inScene.mBlurIn.mDepthNear;
    ioImage.mBlurIn[2] = inScene.mBlurIn.mDepthFar;
    ioImage.mBlurOut[0] = firstStep ? inScene.mBlurOut.mFirstRadius : inScene.mBlurOut.mSecondRadius;
    ioImage.mBlurOut[1] = inScene.mBlurOut.mDepthNear;
    ioImage.mBlurOut[2] = inScene.mBlurOut.mDepthFar;
    ioImage.mBloomRadius = inSettings.mBloomRadius;
    ioImage.mBloomMult = inSettings.mBloomMult;

    // At 1920 by 1080 the first vector below becomes about -0.026, -0.046, 0.026, 0.046.
    const float rw = Reciprocal(inWidth);
    const float rh = Reciprocal(inHeight);
    ioImage.mFxaaConsoleRcpFrameOpt = QVFloat4{-50.0f * rw, -50.0f * rh, 50.0f * rw, 50.0f * rh};
    ioImage.mFxaaConsoleRcpFrameOpt2 = QVFloat4{-2.0f * rw, -2.0f * rh, 2.0f * rw, 2.0f * rh};
    ioImage.mFxaaConsole360RcpFrameOpt2 = QVFloat4{8.0f * rw, 8.0f * rh, -4.0f * rw, -4.0f * rh};
    ioImage.mFxaaConsole360ConstDir = QVFloat4{1.0f, -1.0f, 0.25f, -0.25f};
    ioImage.mFxaaQualityRcpFrame[0] = rw;
    ioImage.mFxaaQualityRcpFrame[1] = rh;
    ioImage.mFxaaQualitySubpix = 0.75f;
    ioImage.mFxaaQualityEdgeThreshold = 0.166f;
    ioImage.mFxaaQualityEdgeThresholdMin = 0.0f;
    ioImage.mFxaaConsoleEdgeSharpness = 8.0f;
    ioImage.mFxaaConsoleEdgeThreshold = 0.125f;
    ioImage.mFxaaConsoleEdgeThresholdMin = 0.05f;

    QVVector ambient(0.0f, 0.0f, 0.0f);
    double nearestStar = FLT_MAX;
    const int32_t count = inScene.mpLights ? inScene.mLightCount : 0;
    // Lights past the 200th are ignored entirely: they get no record, add nothing to the ambient
    // sum and cannot become the star light.
    for (int32_t i = 0; i < count && i < QVPerFrameConstants::QV_MAX_LIGHTS; ++i)
    {
        const QVLight* light = inScene.mpLights[i];
        // A null entry leaves a gap rather than closing up, so record numbers stay equal to list
        // indices.
        if (!light)
            continue;
        FillLight(ioImage.mLights[i], *light);
        if (light->GetType() == QV_LIGHT_AMBIENT)
            ambient += light->GetColor();
        if (light->GetType() == QV_LIGHT_STAR)
        {
            const double distance = light->GetOrientation().mTranslation.Length();
            // The strict comparison lets the earlier light win a tie. Without a star light in the
            // list, mStarLightIndex is not written and keeps its previous value.
            if (distance < nearestStar)
            {
                nearestStar = distance;
                ioImage.mStarLightIndex = static_cast<float>(i);
            }
        }
    }
    ioImage.mAmbient = Color(ambient);
    ioImage.mForceBlur = inScene.mForceBlur ? 1.0f : 0.0f;
    for (int i = 0; i < 3; ++i)
        ioImage.mRenderOptionFactors[i] = inSettings.mRenderOptionFactors[i];
    for (int i = 0; i < 4; ++i)
        ioImage.mRenderOptions[i] = inSettings.mRenderOptions[i] ? 1 : 0;
}

void QVUpdatePerFrameConstants(QVRenderer* ioRenderer, const QVPerFrameSceneData* inScene, bool inHUD,
                               float inWidth, float inHeight, float inDepth)
{
    if (!inScene)
        return;
    const QVContext* renderContext = QVContextBlock::GetForThread().mpRender;
    QVFillPerFrameConstants(gImage, *inScene, QVPerFrameSettings::Read(renderContext), inHUD, inWidth, inHeight,
                            inDepth);
    // The image is already filled at this point, so a missing renderer or buffer costs just the
    // upload.
    QVGpuBuffer* buffer = ioRenderer ? ioRenderer->GetPerFrameConstants() : nullptr;
    // The null box makes UpdateSubresource replace the entire buffer, so the buffer must be
    // created with the size of gImage.
    if (buffer && ioRenderer->GetContext())
        ioRenderer->GetContext()->UpdateSubresource(buffer, 0, nullptr, &gImage, 0, 0);
}

void QVSetPerFrameScene(const QVPerFrameSceneData* inScene)
{
    // Stores the pointer alone; the scene must outlive its use here, until another scene or null
    // is set.
    gpScene = inScene;
}

const QVPerFrameSceneData* QVGetPerFrameScene()
{
    return gpScene;
}

void QVSetPerFrameBlurStep(int32_t inStep)
{
    gBlurStep = inStep;
}
