// The eye pass's Eye Constants: an eye material's numbers in the order and places the eye
// shader reads them, and a geometry without an eye material drawn with the previous eye's.

#include "common/QVTestSupport.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/materials/QVMaterialEye.h"
#include "render/passes/QVBuiltInRenderPasses.h"
#include "render/passes/QVRenderPassEye.h"
#include "runtime/script/QVScript.h"
#include "scriptapi/core/QVScriptAPI.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace
{
// The float at a byte offset of the image.
float At(const QVEyeConstants& inImage, size_t inOffset)
{
    // Copying the bytes reads a float at any offset without casting the struct to a float array.
    // The offset must leave four bytes inside the image, as nothing checks it.
    float value = 0.0f;
    std::memcpy(&value, reinterpret_cast<const char*>(&inImage) + inOffset, sizeof(value));
    return value;
}

QVSmartReference<QVGeometry> EyeGeometry(QVMaterial* inMaterial)
{
    QVSmartReference<QVGeometry> geometry = QVCreateBoxGeometry(1, 1, 1);
    geometry->SetMaterial(inMaterial);
    return geometry;
}
} // namespace

// The script class sets only some fields, so the checks cover both scripted values and the
// defaults of those it leaves out, such as the sclera colour, IrisSize and PupilSize.
TEST(QVRenderPassEye, TheEyeConstantsHoldTheMaterialInTheShadersOrder)
{
    QVScript script;
    ASSERT_TRUE(script.Open());
    // Registered before the class table, whose Randomize function calls QVVector.
    QVRegisterCommonScriptAPI(script);
    ASSERT_TRUE(script.RunString("QVClasses = { Odd = { Randomize = function(self, i) return {\n"
                                 "  EyeOffsetLeft = QVVector(0.1, 0.2, 0.3), EyeOffsetRight = QVVector(0.4, 0.5, 0.6),\n"
                                 "  IrisBorderColor = QVVector(0.7, 0.8, 0.9), BlinkAnimator = 0.25, CircleSquareLerp = 0.75 } end } }"));
    QVSmartReference<QVMaterialEye> eye(new QVMaterialEye());
    eye->SetEyeClass("Odd", 1, &script);
    eye->SetLookAt(QVVector(1.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 1.0f));
    eye->SetDilation(0.5f);

    QVEyeConstants image{};
    QVRenderPassEye::FillEyeConstants(*eye, image);
    // The look-at matrix transposed: element (row r, column c) at 4 * (4c + r).
    const QVMatrix& lookAt = eye->GetLookAt();
    // The matrix fills bytes 0 to 63. For example, row 3, column 0 is read at 4 * (0 + 3) = 12.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(At(image, 4 * (4 * c + r)), lookAt.m[r][c]) << r << "," << c;
    // Sclera (script default 1, 1, 1) first, the iris border last, each closed by 1.
    EXPECT_EQ(At(image, 64), 1.0f);
    EXPECT_EQ(At(image, 76), 1.0f);
    // Eight colours of 16 bytes start at byte 64, which puts the last one at 64 + 7 * 16 = 176.
    EXPECT_FLOAT_EQ(At(image, 176), 0.7f);
    EXPECT_FLOAT_EQ(At(image, 184), 0.9f);
    EXPECT_EQ(At(image, 188), 1.0f);
    // The offsets without their z.
    EXPECT_FLOAT_EQ(At(image, 192), 0.1f);
    // Both offsets share one 16-byte register, left then right, so the z values 0.3 and 0.6 appear
    // nowhere.
    EXPECT_FLOAT_EQ(At(image, 196), 0.2f);
    EXPECT_FLOAT_EQ(At(image, 200), 0.4f);
    EXPECT_FLOAT_EQ(At(image, 204), 0.5f);
    EXPECT_FLOAT_EQ(At(image, 208), 0.5f) << "IrisSize";
    // IrisSize and PupilSize each start a register of their own, hence the step from 208 to 224
    // and 240; the last three values are packed together.
    EXPECT_FLOAT_EQ(At(image, 224), 0.33f) << "PupilSize";
    EXPECT_FLOAT_EQ(At(image, 240), 0.25f) << "BlinkAnimator";
    EXPECT_FLOAT_EQ(At(image, 244), 0.5f) << "the dilation";
    EXPECT_FLOAT_EQ(At(image, 248), 0.75f) << "CircleSquareLerp";
}

// One pass draws an eye and then a plain material. The second draw must report the problem and
// leave the first eye's constants as they were.
TEST(QVRenderPassEye, AGeometryWithoutAnEyeMaterialKeepsThePreviousEye)
{
    QVReportRecorder reports;
    QVSmartReference<QVRenderPass> pass = QVCreateBuiltInRenderPass(18);
    ASSERT_NE(pass, nullptr);
    // A borrowed pointer: the smart reference above keeps the pass alive for the whole test.
    auto* eyePass = dynamic_cast<QVRenderPassEye*>(pass.Get());
    ASSERT_NE(eyePass, nullptr) << "the built-in pass 18 is the eye pass";
    EXPECT_EQ(eyePass->GetName(), QVString("Eye"));

    QVSmartReference<QVMaterialEye> eye(new QVMaterialEye());
    eye->SetDilation(0.4f);
    QVSmartReference<QVGeometry> first = EyeGeometry(eye.Get());
    eyePass->RenderObject(first.Get());
    EXPECT_FLOAT_EQ(eyePass->GetEyeConstants().mDilation, 0.4f);
    // The first draw must be silent, so the report found later can only come from the second.
    EXPECT_EQ(reports.GetCount(), 0u);

    QVSmartReference<QVMaterial> plain(new QVMaterial());
    QVSmartReference<QVGeometry> second = EyeGeometry(plain.Get());
    eyePass->RenderObject(second.Get());
    EXPECT_TRUE(reports.Contains("Eyes have no material"));
    EXPECT_FLOAT_EQ(eyePass->GetEyeConstants().mDilation, 0.4f) << "the previous eye's constants";
    // No eye class was set on this material, so its colours are still those it was constructed
    // with.
    EXPECT_FLOAT_EQ(eyePass->GetEyeConstants().mColors[3][0], 1.0f) << "IrisColorInner at construction";
}
