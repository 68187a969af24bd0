/*
 * Adds one constant buffer to the base pass and refills it for each geometry: RenderObject lets
 * the base do its set-up, copies the eye material's numbers into a kept image and uploads that to
 * slot 3. The slot follows from the order in which CreateConstantBuffers adds the buffers, so the
 * two must change together.
 */
#include "render/passes/QVRenderPassEye.h"

#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterialEye.h"
#include "render/renderer/QVRenderer.h"
#include "runtime/core/QVErrorReporter.h"

QVRenderPassEye::QVRenderPassEye() = default;

QVRenderPassEye::~QVRenderPassEye() = default;

void QVRenderPassEye::CreateConstantBuffers()
{
    // A filled list is left alone, so a second call adds no duplicates behind the first four.
    if (!mpRenderer || !mConstantBuffers.IsEmpty())
        return;
    mConstantBufferCount = 4;
    mConstantBuffers.SetCapacity(4);
    mConstantBuffers.Add(QVGpuPtr<QVGpuBuffer>(mpRenderer->GetPerFrameConstants()));
    mpRenderer->CreateConstantBuffer(sizeof(QVObjectConstants), mConstantBuffers.AddDefault(), mName);
    mpRenderer->CreateConstantBuffer(sizeof(QVPlanetConstants), mConstantBuffers.AddDefault(), mName);
    mpRenderer->CreateConstantBuffer(sizeof(QVEyeConstants), mConstantBuffers.AddDefault(), mName);
}

void QVRenderPassEye::FillEyeConstants(const QVMaterialEye& inMaterial, QVEyeConstants& ioImage)
{
    // Row r, column c lands at c * 4 + r: m[0][3] goes to index 12 and m[3][0] to index 3.
    const QVMatrix& lookAt = inMaterial.GetLookAt();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            ioImage.mLookAt[c * 4 + r] = lookAt.m[r][c];
    for (int32_t i = 0; i < QVMaterialEye::QV_EYE_COLOR_COUNT; ++i)
    {
        const QVVector& color = inMaterial.GetColor(static_cast<QVMaterialEye::ColorIndex>(i));
        ioImage.mColors[i][0] = color.x;
        ioImage.mColors[i][1] = color.y;
        ioImage.mColors[i][2] = color.z;
        ioImage.mColors[i][3] = 1.0f;
    }
    ioImage.mEyeOffsets[0] = inMaterial.GetEyeOffsetLeft().x;
    ioImage.mEyeOffsets[1] = inMaterial.GetEyeOffsetLeft().y;
    ioImage.mEyeOffsets[2] = inMaterial.GetEyeOffsetRight().x;
    ioImage.mEyeOffsets[3] = inMaterial.GetEyeOffsetRight().y;
    for (int32_t i = 0; i < QVMaterialEye::QV_EYE_VALUE_COUNT; ++i)
        ioImage.mValues[i] = inMaterial.GetValue(static_cast<QVMaterialEye::ValueIndex>(i));
    ioImage.mDilation = inMaterial.GetDilation();
    ioImage.mCircleSquareLerp = inMaterial.GetCircleSquareLerp();
}

void QVRenderPassEye::RenderObject(QVGeometry* inGeometry)
{
    QVRenderPass::RenderObject(inGeometry);
    QVMaterial* material = inGeometry ? inGeometry->GetMaterial() : nullptr;
    if (QVMaterialEye* eye = material ? material->AsMaterialEye() : nullptr)
        FillEyeConstants(*eye, mEyeConstants);
    else
        QV_REPORT_ERROR("Eyes have no material");
    // Uploaded in either case. Render still draws a geometry whose material is of another kind,
    // with the previous eye's numbers, or zeros before the first eye; with no material at all it
    // skips the draw.
    Upload(GetConstantBuffer(3), &mEyeConstants);
}
