#pragma once

#include "render/passes/QVRenderPass.h"

class QVMaterialEye;

// The Eye Constants buffer: an eye material's numbers as the eye shader reads them.
struct QVEyeConstants
{
    float mLookAt[16];     // the look-at matrix, transposed
    float mColors[8][4];   // sclera, pupil inner and outer, iris inner and outer, angle top and
                           // bottom, iris border: each red, green, blue, 1
    float mEyeOffsets[4];  // left x, left y, right x, right y
    float mValues[9];      // iris size, width, twist, border size, pupil size, angle mult and
                           // offset, dilation iris twist, blink
    float mDilation;
    float mCircleSquareLerp;
    float mUnused;
};
static_assert(sizeof(QVEyeConstants) == 256, "the eye shader reads 256 bytes");

// The built-in pass "Eye": draws eye geometry procedurally from its eye material, whose numbers
// go to the Eye Constants buffer (slot 3) per geometry. It writes depth like the base.
//
// Constant buffers: per frame, object, planet, Eye Constants. Render thread only.
class QVRenderPassEye : public QVRenderPass
{
public:
    QVRenderPassEye();
    ~QVRenderPassEye() override;

    void RenderObject(QVGeometry* inGeometry) override;
    void CreateConstantBuffers() override;

    // Fills the image from the material (the unused word is left as it was).
    static void FillEyeConstants(const QVMaterialEye& inMaterial, QVEyeConstants& ioImage);
    const QVEyeConstants& GetEyeConstants() const { return mEyeConstants; }

private:
    // Kept between geometries: a geometry without an eye material draws with the previous eye's.
    QVEyeConstants mEyeConstants{};
};
