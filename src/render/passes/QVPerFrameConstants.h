#pragma once

#include "platform/gpu/QVGpuBuffer.h"
#include "platform/gpu/QVGpuObject.h"
#include "platform/math/QVPlatformMath.h"
#include "runtime/containers/QVVectorT.h"

#include <cstddef>
#include <cstdint>

class QVContext;
class QVLight;
class QVRenderer;

// One light of the frame (64 bytes).
struct QVLightConstants
{
    QVFloat4 mPosition;   // world position, 1
    QVFloat4 mForward;    // second row of the world rotation, 1
    QVFloat4 mColor;      // colour, 1
    float mRange;         // FLT_MAX for ambient and direction lights
    float mParameter;     // the light's last parameter (-FLT_MAX until set)
    float mKind;          // 1 star, 2 direction, 0 point and spot
    float mUnused;        // not written
};

// The per-frame constant buffer shared by every built-in pass in constant-buffer slot 0
// (13152 bytes). Bytes 224-319 are the tuning values of the FXAA pixel shader.
struct QVPerFrameConstants
{
    static constexpr int32_t QV_MAX_LIGHTS = 200;

    float mView[16];                        // transposed
    float mProjection[16];                  // transposed
    QVFloat4 mCameraPosition;               // world position, 1
    QVFloat4 mTargetSize;                   // width, height, third component, 1
    float mElapsedTime;                     // seconds
    float mMagic;                           // 24353454
    float mStarLightIndex;                  // list index of the nearest star light
    int32_t mBlurOutActive;                 // 1 when a blur-out radius is above 0
    float mBlurIn[3];                       // radius of the current step, depth near, depth far
    float mBlurOut[3];                      // the same for the blur out
    float mBloomRadius;
    float mBloomMult;
    QVFloat4 mAmbient;                      // sum of the ambient lights' colours, 1
    QVFloat4 mFxaaConsoleRcpFrameOpt;       // -50/w, -50/h, 50/w, 50/h
    QVFloat4 mFxaaConsoleRcpFrameOpt2;      // -2/w, -2/h, 2/w, 2/h
    QVFloat4 mFxaaConsole360RcpFrameOpt2;   // 8/w, 8/h, -4/w, -4/h
    QVFloat4 mFxaaConsole360ConstDir;       // 1, -1, 0.25, -0.25
    float mFxaaQualityRcpFrame[2];          // 1/w, 1/h
    float mFxaaQualitySubpix;               // 0.75
    float mFxaaQualityEdgeThreshold;        // 0.166
    float mFxaaQualityEdgeThresholdMin;     // 0
    float mFxaaConsoleEdgeSharpness;        // 8
    float mFxaaConsoleEdgeThreshold;        // 0.125
    float mFxaaConsoleEdgeThresholdMin;     // 0.05
    QVLightConstants mLights[QV_MAX_LIGHTS];
    float mForceBlur;                       // 0 or 1
    float mRenderOptionFactors[3];          // "RenderOptionFactor1" to "3"
    int32_t mRenderOptions[4];              // "RenderOption1" to "4", 0 or 1
};

static_assert(sizeof(QVLightConstants) == 64);
static_assert(offsetof(QVPerFrameConstants, mCameraPosition) == 128);
static_assert(offsetof(QVPerFrameConstants, mElapsedTime) == 160);
static_assert(offsetof(QVPerFrameConstants, mBlurOutActive) == 172);
static_assert(offsetof(QVPerFrameConstants, mBlurIn) == 176);
static_assert(offsetof(QVPerFrameConstants, mBlurOut) == 188);
static_assert(offsetof(QVPerFrameConstants, mBloomRadius) == 200);
static_assert(offsetof(QVPerFrameConstants, mAmbient) == 208);
static_assert(offsetof(QVPerFrameConstants, mFxaaConsoleRcpFrameOpt) == 224);
static_assert(offsetof(QVPerFrameConstants, mFxaaQualityRcpFrame) == 288);
static_assert(offsetof(QVPerFrameConstants, mFxaaConsoleEdgeThresholdMin) == 316);
static_assert(offsetof(QVPerFrameConstants, mLights) == 320);
static_assert(offsetof(QVPerFrameConstants, mForceBlur) == 13120);
static_assert(offsetof(QVPerFrameConstants, mRenderOptions) == 13136);
static_assert(sizeof(QVPerFrameConstants) == 13152);

// The blur settings of a scene view (radii of the two blur steps, depth range).
struct QVBlurValues
{
    float mFirstRadius = 0.0f;
    float mSecondRadius = 0.0f;
    float mDepthNear = 0.0f;
    float mDepthFar = 0.0f;
};

// What the per-frame constants read of the scene view being drawn: its camera's two matrix
// pairs (the second pair is used under the HUD flag) and world position, the frame's light
// list in list order, the blur values and the force-blur flag. The scene view fills one for
// each frame it draws.
struct QVPerFrameSceneData
{
    QVMatrix mView;
    QVMatrix mProjection;
    QVMatrix mMenuView;
    QVMatrix mMenuProjection;
    QVPreciseVector mCameraPosition;
    QVLight* const* mpLights = nullptr;
    int32_t mLightCount = 0;
    QVBlurValues mBlurIn;
    QVBlurValues mBlurOut;
    bool mForceBlur = false;
};

// What the per-frame constants read of the render context and the pass sequence.
struct QVPerFrameSettings
{
    float mElapsedTime = 0.0f;
    // The blur step the pass sequence runs (1 or 2).
    int32_t mBlurStep = 1;
    float mBloomRadius = 0.03f;
    float mBloomMult = 1.0f;
    float mRenderOptionFactors[3] = {0.0f, 0.0f, 0.0f};
    bool mRenderOptions[4] = {false, false, false, false};

    // The elapsed time and the options "BloomRadius", "BloomMult", "RenderOptionFactor1" to
    // "3" and "RenderOption1" to "4" of the context (each default when missing or of another
    // type), and the blur step set by QVSetPerFrameBlurStep. Defaults without a context.
    static QVPerFrameSettings Read(const QVContext* inRenderContext);
};

// The process-wide CPU image (render thread only). Updates overwrite it in place; places an
// update skips keep what earlier updates wrote.
QVPerFrameConstants& QVGetPerFrameConstants();

// Creates the 13152-byte buffer through the renderer and sets the image's elapsed time to 0;
// null when the renderer has no device (reported by the renderer).
QVGpuPtr<QVGpuBuffer> QVCreatePerFrameConstantBuffer(QVRenderer& ioRenderer);

// The renderer's usual per-frame constants update: the constants of the current scene
// (QVSetPerFrameScene) for the HUD flag and the viewport size (width, height, depth).
void QVUpdateScenePerFrameConstants(QVRenderer& ioRenderer, bool inHUD, const QVVector& inSize);

// Fills the image for the scene, the HUD flag and the size of the first bound target.
void QVFillPerFrameConstants(QVPerFrameConstants& ioImage, const QVPerFrameSceneData& inScene,
                             const QVPerFrameSettings& inSettings, bool inHUD, float inWidth, float inHeight,
                             float inDepth);

// Fills the process-wide image from the scene (settings from the render context of the calling
// thread's context block) and uploads all 13152 bytes to the renderer's per-frame buffer (no
// upload without a renderer). Nothing at all with a null scene. The renderer's target binding
// calls it when the bound size or the HUD flag change.
void QVUpdatePerFrameConstants(QVRenderer* ioRenderer, const QVPerFrameSceneData* inScene, bool inHUD,
                               float inWidth, float inHeight, float inDepth);

// The scene whose constants the renderer's target binding updates (the scene view being
// drawn; null between scene views), and the blur step the pass sequence runs.
void QVSetPerFrameScene(const QVPerFrameSceneData* inScene);
const QVPerFrameSceneData* QVGetPerFrameScene();
void QVSetPerFrameBlurStep(int32_t inStep);
