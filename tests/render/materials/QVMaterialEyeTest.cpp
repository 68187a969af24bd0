// The eye material: its look read from a render-side script class through "Randomize", its
// single pass, its own copy per geometry, and the look-at rotation built from a direction.

#include "common/QVTestSupport.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterialEye.h"
#include "render/materials/QVRenderPassIndex.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptAPI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
class QVMaterialEyeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScript.Open());
        QVRegisterCommonScriptAPI(mScript);
        // Classes as the render scripts define them; each Randomize call is counted.
        ASSERT_TRUE(mScript.RunString(
            "QVClasses = {}\n"
            "__calls = 0\n"
            "QVClasses.Green = {}\n"
            "function QVClasses.Green:Randomize(index)\n"
            "  __calls = __calls + 1\n"
            "  return { ScleraColor = QVVector(0.5, 0.5, 0.5), IrisColorInner = QVVector(0, index, 0),\n"
            "           IrisSize = 0.7, EyeOffsetLeft = QVVector(0.1, 0.2, 0.3), CircleSquareLerp = 0.4 }\n"
            "end\n"
            "QVClasses.Bare = {}\n"
            "QVClasses.PlainTable = { Randomize = function(self) return { ScleraColor = { 0.1, 0.2, 0.3 }, IrisSize = 'big' } end }\n"
            "QVClasses.Failing = { Randomize = function(self) error('no eyes today') end }\n"
            "QVClasses.NotATable = 7\n"));
    }

    int Calls() { return mScript.GetGlobal("__calls").AsInt(0); }

    QVReportRecorder mReports;
    QVScript mScript;
};

void ExpectVector(const QVVector& inActual, float inX, float inY, float inZ)
{
    EXPECT_FLOAT_EQ(inActual.x, inX);
    EXPECT_FLOAT_EQ(inActual.y, inY);
    EXPECT_FLOAT_EQ(inActual.z, inZ);
}

// The look's values at construction: what an eye shows before any class is set.
void ExpectConstructionLook(const QVMaterialEye& inEye)
{
    ExpectVector(inEye.GetColor(QVMaterialEye::QV_EYE_SCLERA), 0.0f, 0.0f, 0.0f);
    ExpectVector(inEye.GetColor(QVMaterialEye::QV_EYE_IRIS_INNER), 1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(inEye.GetValue(QVMaterialEye::QV_EYE_IRIS_SIZE), 1.0f);
    EXPECT_FLOAT_EQ(inEye.GetValue(QVMaterialEye::QV_EYE_IRIS_BORDER_SIZE), 0.15f);
    EXPECT_FLOAT_EQ(inEye.GetDilation(), 1.0f);
}

// The script defaults: what a class without a usable "Randomize" gives.
void ExpectScriptDefaults(const QVMaterialEye& inEye)
{
    ExpectVector(inEye.GetColor(QVMaterialEye::QV_EYE_SCLERA), 1.0f, 1.0f, 1.0f);
    ExpectVector(inEye.GetColor(QVMaterialEye::QV_EYE_IRIS_INNER), 1.0f, 0.8f, 0.8f);
    ExpectVector(inEye.GetColor(QVMaterialEye::QV_EYE_ANGLE_BOTTOM), 1.25f, 1.0f, 1.0f);
    ExpectVector(inEye.GetEyeOffsetLeft(), -0.33f, 0.0f, 0.0f);
    ExpectVector(inEye.GetEyeOffsetRight(), 0.33f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(inEye.GetValue(QVMaterialEye::QV_EYE_IRIS_SIZE), 0.5f);
    EXPECT_FLOAT_EQ(inEye.GetValue(QVMaterialEye::QV_EYE_PUPIL_SIZE), 0.33f);
    EXPECT_FLOAT_EQ(inEye.GetValue(QVMaterialEye::QV_EYE_ANGLE_MULT), 15.0f);
    EXPECT_FLOAT_EQ(inEye.GetValue(QVMaterialEye::QV_EYE_DILATION_IRIS_TWIST), 1.0f);
    EXPECT_FLOAT_EQ(inEye.GetCircleSquareLerp(), 0.0f);
}

// The forward axis of the look: the direction the look-at matrix turns into (0, 1, 0).
QVVector LookedAlong(const QVMaterialEye& inEye)
{
    const QVMatrix& m = inEye.GetLookAt();
    // mLookAt is the inverse of a rotation whose forward row is the direction: its second
    // column is that direction.
    return QVVector(m.m[0][1], m.m[1][1], m.m[2][1]);
}

bool IsFiniteRotationInverse(const QVMatrix& inMatrix)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            if (!std::isfinite(inMatrix.m[r][c]))
                return false;
        }
        const float length = std::sqrt(inMatrix.m[r][0] * inMatrix.m[r][0] + inMatrix.m[r][1] * inMatrix.m[r][1] +
                                       inMatrix.m[r][2] * inMatrix.m[r][2]);
        if (std::fabs(length - 1.0f) > 1e-4f)
            return false;
    }
    return true;
}
} // namespace

TEST_F(QVMaterialEyeTest, AClassLookIsReadOncePerClassAndIndex)
{
    QVSmartReference<QVMaterialEye> eye(new QVMaterialEye());
    ExpectConstructionLook(*eye);
    eye->SetEyeClass("", 0, &mScript);
    ExpectConstructionLook(*eye);
    EXPECT_EQ(Calls(), 0) << "an empty class with index 0 is the class an eye starts with";

    eye->SetEyeClass("Green", 1, &mScript);
    eye->SetEyeClass("Green", 1, &mScript);
    EXPECT_EQ(Calls(), 1) << "the same class and index read once";
    ExpectVector(eye->GetColor(QVMaterialEye::QV_EYE_SCLERA), 0.5f, 0.5f, 0.5f);
    ExpectVector(eye->GetColor(QVMaterialEye::QV_EYE_IRIS_INNER), 0.0f, 1.0f, 0.0f);
    ExpectVector(eye->GetColor(QVMaterialEye::QV_EYE_PUPIL_INNER), 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(eye->GetValue(QVMaterialEye::QV_EYE_IRIS_SIZE), 0.7f);
    EXPECT_FLOAT_EQ(eye->GetValue(QVMaterialEye::QV_EYE_PUPIL_SIZE), 0.33f) << "a missing key takes its default";
    EXPECT_FLOAT_EQ(eye->GetCircleSquareLerp(), 0.4f);
    ExpectVector(eye->GetEyeOffsetLeft(), 0.1f, 0.2f, 0.3f);

    eye->SetEyeClass("Green", 3, &mScript);
    EXPECT_EQ(Calls(), 2) << "another index reads the class again";
    ExpectVector(eye->GetColor(QVMaterialEye::QV_EYE_IRIS_INNER), 0.0f, 3.0f, 0.0f);
    EXPECT_EQ(eye->GetEyeClass(), QVString("Green"));
    EXPECT_EQ(eye->GetEyeClassIndex(), 3);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVMaterialEyeTest, ClassesWithoutAUsableLookGiveDefaultsOrNothing)
{
    struct Case
    {
        const char* mClass;
        bool mScriptDefaults;
        bool mReported;
    };
    const Case cases[] = {
        {"Bare", true, false},        // no Randomize: every member at its script default
        {"PlainTable", true, false},  // a table of three numbers is no vector, text no number
        {"Failing", true, true},      // the error is reported, the result empty
        {"NotATable", false, false},  // not a class: the look stays as it was
        {"Missing", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mClass);
        mReports.Clear();
        QVSmartReference<QVMaterialEye> eye(new QVMaterialEye());
        eye->SetEyeClass(c.mClass, 1, &mScript);
        if (c.mScriptDefaults)
            ExpectScriptDefaults(*eye);
        else
            ExpectConstructionLook(*eye);
        EXPECT_EQ(mReports.Contains("no eyes today"), c.mReported);
        if (!c.mReported)
        {
            EXPECT_EQ(mReports.GetCount(), 0u);
        }
    }
}

TEST_F(QVMaterialEyeTest, EyesDrawInTheEyePassAndAreNeverShared)
{
    QVSmartReference<QVMaterialEye> eye(new QVMaterialEye());
    eye->AddPass(QV_PASS_COLOR);
    eye->SetUnlit(true);
    eye->SetPassUpdate();
    ASSERT_EQ(eye->GetPasses().GetCount(), 1);
    EXPECT_EQ(eye->GetPasses()[0], QV_PASS_EYE);
    EXPECT_FALSE(eye->IsShared());
    EXPECT_TRUE(eye->IsMaterialEye());

    // Two copies of an eye geometry: each its own material, with the look of the original.
    eye->SetEyeClass("Green", 2, &mScript);
    eye->SetLookAt(QVVector(1.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 1.0f));
    eye->SetDilation(0.6f);
    QVSmartReference<QVGeometry> original(new QVGeometry());
    original->SetMaterial(eye.Get());
    QVSmartReference<QVObject> copy = original->Clone();
    QVMaterial* copied = copy->AsGeometry()->GetMaterial();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied, eye.Get());
    QVMaterialEye* copiedEye = copied->AsMaterialEye();
    ASSERT_NE(copiedEye, nullptr);
    EXPECT_EQ(copiedEye->GetEyeClassIndex(), 2);
    EXPECT_FLOAT_EQ(copiedEye->GetDilation(), 0.6f);
    EXPECT_EQ(copiedEye->GetLookAt(), eye->GetLookAt());
    ExpectVector(copiedEye->GetColor(QVMaterialEye::QV_EYE_IRIS_INNER), 0.0f, 2.0f, 0.0f);
    copiedEye->SetEyeClass("Green", 5, &mScript);
    // The original keeps its look.
    ExpectVector(eye->GetColor(QVMaterialEye::QV_EYE_IRIS_INNER), 0.0f, 2.0f, 0.0f);
}

TEST_F(QVMaterialEyeTest, TheLookAtTurnsTheDirectionIntoTheForwardAxis)
{
    struct Case
    {
        const char* mName;
        QVVector mDirection;
        QVVector mUp;
        QVVector mForward;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"along x", QVVector(3.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 1.0f), QVVector(1.0f, 0.0f, 0.0f)},
        {"no direction looks ahead", QVVector(0.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 1.0f), QVVector(0.0f, 1.0f, 0.0f)},
        {"straight up", QVVector(0.0f, 0.0f, 2.0f), QVVector(0.0f, 0.0f, 1.0f), QVVector(0.0f, 0.0f, 1.0f)},
        // Against the up vector: no plane for the side axis, another axis stands in for up.
        {"straight down", QVVector(0.0f, 0.0f, -1.0f), QVVector(0.0f, 0.0f, 1.0f), QVVector(0.0f, 0.0f, -1.0f)},
        {"against a tilted up", QVVector(0.0f, -0.6f, -0.8f), QVVector(0.0f, 0.6f, 0.8f), QVVector(0.0f, -0.6f, -0.8f)},
        {"along a tilted up", QVVector(0.0f, 1.2f, 1.6f), QVVector(0.0f, 0.6f, 0.8f), QVVector(0.0f, 0.6f, 0.8f)},
        {"no up", QVVector(1.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 0.0f), QVVector(1.0f, 0.0f, 0.0f)},
        {"a target that is no number", QVVector(nan, 0.0f, 1.0f), QVVector(0.0f, 0.0f, 1.0f), QVVector(0.0f, 1.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        QVMaterialEye eye;
        eye.SetLookAt(c.mDirection, c.mUp);
        EXPECT_TRUE(IsFiniteRotationInverse(eye.GetLookAt()));
        const QVVector forward = LookedAlong(eye);
        EXPECT_NEAR(forward.x, c.mForward.x, 1e-5f);
        EXPECT_NEAR(forward.y, c.mForward.y, 1e-5f);
        EXPECT_NEAR(forward.z, c.mForward.z, 1e-5f);
    }
    // Straight up along +z uses (0, -1, 0) as up: the look's up axis is -y.
    QVMaterialEye up;
    up.SetLookAt(QVVector(0.0f, 0.0f, 1.0f), QVVector(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(up.GetLookAt().m[1][2], -1.0f, 1e-5f);
}
