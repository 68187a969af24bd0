#include "render/materials/QVMaterialEye.h"

#include "render/materials/QVRenderPassIndex.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <cmath>

namespace
{
struct ColorKey
{
    const char* mKey;
    QVVector mAtConstruction;
    QVVector mScriptDefault;
};

// The colour members: script key, value of a new eye, value when the key is missing.
const ColorKey kColorKeys[QVMaterialEye::QV_EYE_COLOR_COUNT] = {
    {"ScleraColor", QVVector(0.0f, 0.0f, 0.0f), QVVector(1.0f, 1.0f, 1.0f)},
    {"PupilColorInner", QVVector(0.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 0.0f)},
    {"PupilColorOuter", QVVector(0.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 0.0f)},
    {"IrisColorInner", QVVector(1.0f, 0.0f, 0.0f), QVVector(1.0f, 0.8f, 0.8f)},
    {"IrisColorOuter", QVVector(0.0f, 1.0f, 0.0f), QVVector(1.0f, 0.33f, 0.5f)},
    {"AngleColorTop", QVVector(1.0f, 1.0f, 1.0f), QVVector(0.85f, 0.85f, 0.85f)},
    {"AngleColorBottom", QVVector(0.0f, 0.0f, 0.0f), QVVector(1.25f, 1.0f, 1.0f)},
    {"IrisBorderColor", QVVector(0.0f, 0.0f, 1.0f), QVVector(1.25f, 1.0f, 1.0f)},
};

struct ValueKey
{
    const char* mKey;
    float mAtConstruction;
    float mScriptDefault;
};

const ValueKey kValueKeys[QVMaterialEye::QV_EYE_VALUE_COUNT] = {
    {"IrisSize", 1.0f, 0.5f},         {"IrisWidth", 1.0f, 1.0f},   {"IrisTwist", 0.0f, 0.0f},
    {"IrisBorderSize", 0.15f, 0.2f},  {"PupilSize", 0.5f, 0.33f},  {"AngleMult", 0.0f, 15.0f},
    {"AngleOffset", 0.0f, 15.0f},     {"DilationIrisTwist", 0.0f, 1.0f}, {"BlinkAnimator", 0.0f, 0.0f},
};

const QVVector kEyeOffsetLeftDefault(-0.33f, 0.0f, 0.0f);
const QVVector kEyeOffsetRightDefault(0.33f, 0.0f, 0.0f);

// The unit axis along which the direction is smallest: never parallel to a unit direction.
QVVector SmallestAxis(const QVVector& inDirection)
{
    const float ax = std::fabs(inDirection.x), ay = std::fabs(inDirection.y), az = std::fabs(inDirection.z);
    if (ax <= ay && ax <= az)
        return QVVector(1.0f, 0.0f, 0.0f);
    if (ay <= az)
        return QVVector(0.0f, 1.0f, 0.0f);
    return QVVector(0.0f, 0.0f, 1.0f);
}
} // namespace

QVMaterialEye::QVMaterialEye()
{
    for (int32_t i = 0; i < QV_EYE_COLOR_COUNT; ++i)
        mColors[i] = kColorKeys[i].mAtConstruction;
    for (int32_t i = 0; i < QV_EYE_VALUE_COUNT; ++i)
        mValues[i] = kValueKeys[i].mAtConstruction;
    // Each eye keeps its own class, look-at and dilation: never shared between copies.
    mShared = false;
}

QVMaterialEye::~QVMaterialEye() = default;

bool QVMaterialEye::IsEyeGeometry(const QVString& inGeometryName, const QVMaterial& inLoaded)
{
    return inGeometryName == "Eye" || inLoaded.GetFirstEntryName().GetString() == "Eye";
}

QVSmartReference<QVMaterial> QVMaterialEye::Clone() const
{
    QVSmartReference<QVMaterialEye> copy(new QVMaterialEye());
    copy->CopyFrom(*this);
    return QVSmartReference<QVMaterial>(copy.Get());
}

void QVMaterialEye::UpdatePasses()
{
    mPasses.Reset();
    mPasses.Add(QV_PASS_EYE);
    mPassUpdate = false;
}

void QVMaterialEye::CopyFrom(const QVMaterialEye& inOther)
{
    QVMaterial::CopyFrom(inOther);
    mEyeClass = inOther.mEyeClass;
    mEyeClassIndex = inOther.mEyeClassIndex;
    mLookAt = inOther.mLookAt;
    for (int32_t i = 0; i < QV_EYE_COLOR_COUNT; ++i)
        mColors[i] = inOther.mColors[i];
    mEyeOffsetLeft = inOther.mEyeOffsetLeft;
    mEyeOffsetRight = inOther.mEyeOffsetRight;
    for (int32_t i = 0; i < QV_EYE_VALUE_COUNT; ++i)
        mValues[i] = inOther.mValues[i];
    mDilation = inOther.mDilation;
    mCircleSquareLerp = inOther.mCircleSquareLerp;
}

void QVMaterialEye::SetEyeClass(const QVString& inClass, int32_t inIndex, QVScript* inScript)
{
    if (inClass == mEyeClass && inIndex == mEyeClassIndex)
        return;
    mEyeClass = inClass;
    mEyeClassIndex = inIndex;
    InitFromScript(inScript);
}

void QVMaterialEye::InitFromScript(QVScript* inScript)
{
    if (!inScript)
        return;
    const QVScriptVar classTable = inScript->GetClassTable(mEyeClass.c_str());
    if (!classTable.IsTable())
        return;
    // Script errors are reported by the call, which then answers an empty value: every member
    // takes its default.
    const QVScriptVar look = classTable.CallMethod("Randomize", mEyeClassIndex);
    const bool isTable = look.IsTable();
    for (int32_t i = 0; i < QV_EYE_COLOR_COUNT; ++i)
        mColors[i] = isTable ? look.GetVector(kColorKeys[i].mKey, kColorKeys[i].mScriptDefault, false)
                             : kColorKeys[i].mScriptDefault;
    mEyeOffsetLeft = isTable ? look.GetVector("EyeOffsetLeft", kEyeOffsetLeftDefault, false) : kEyeOffsetLeftDefault;
    mEyeOffsetRight = isTable ? look.GetVector("EyeOffsetRight", kEyeOffsetRightDefault, false) : kEyeOffsetRightDefault;
    for (int32_t i = 0; i < QV_EYE_VALUE_COUNT; ++i)
        mValues[i] = isTable ? look.GetFloat(kValueKeys[i].mKey, kValueKeys[i].mScriptDefault) : kValueKeys[i].mScriptDefault;
    mCircleSquareLerp = isTable ? look.GetFloat("CircleSquareLerp", 0.0f) : 0.0f;
}

void QVMaterialEye::SetLookAt(const QVVector& inDirection, const QVVector& inUp)
{
    // A direction that is not finite has no way to look: it counts as none.
    QVVector direction = inDirection.IsFinite() ? inDirection.Unit() : QVVector(0.0f, 0.0f, 0.0f);
    QVVector up = inUp.IsFinite() ? inUp : QVVector(0.0f, 0.0f, 1.0f);
    if (direction.IsZero())
        direction = QVVector(0.0f, 1.0f, 0.0f);
    if (direction == QVVector(0.0f, 0.0f, 1.0f))
        up = QVVector(0.0f, -1.0f, 0.0f);
    // Looking along the up vector or against it (straight down, say) leaves no plane to build
    // the side and up axes in: the orientation would lose two rows and its inverse would be
    // degenerate. An axis across the direction stands in for up.
    const QVVector side = QVVector::CrossProduct(direction, up);
    if (!(side.LengthSqr() > 1e-12f * up.LengthSqr()) && direction != up)
        up = SmallestAxis(direction);
    mLookAt = QVMatrixInverse(QVOrientationFromForwardUp(direction, up));
}
