#pragma once

#include "platform/math/QVPlatformMath.h"
#include "render/materials/QVMaterial.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/text/QVString.h"

#include <cstdint>

class QVScript;

// The material of eye geometry: the numbers the eye pass draws an eye from (colours of sclera,
// pupil, iris and its border, the shading by viewing angle, iris and pupil sizes, a blink, the
// two eyes' offsets, the pupil dilation and the look-at rotation). A geometry becomes an eye
// when it is loaded with the name "Eye", or with a material whose first palette entry is named
// "Eye" (QVMaterialEye::ReplacesLoaded).
//
// The look comes from a render-side script class: its "Randomize" method, called with the
// class's index, answers a table of the values below by their script keys. An eye material is
// never shared: each copy of an eye geometry keeps its own class, look-at and dilation.
// Render thread only.
class QVMaterialEye : public QVMaterial
{
public:
    // Colour and offset members, in the order the eye pass packs them.
    enum ColorIndex : int32_t
    {
        QV_EYE_SCLERA,
        QV_EYE_PUPIL_INNER,
        QV_EYE_PUPIL_OUTER,
        QV_EYE_IRIS_INNER,
        QV_EYE_IRIS_OUTER,
        QV_EYE_ANGLE_TOP,
        QV_EYE_ANGLE_BOTTOM,
        QV_EYE_IRIS_BORDER,
        QV_EYE_COLOR_COUNT,
    };
    // Single-float members, in the order the eye pass packs them.
    enum ValueIndex : int32_t
    {
        QV_EYE_IRIS_SIZE,
        QV_EYE_IRIS_WIDTH,
        QV_EYE_IRIS_TWIST,
        QV_EYE_IRIS_BORDER_SIZE,
        QV_EYE_PUPIL_SIZE,
        QV_EYE_ANGLE_MULT,
        QV_EYE_ANGLE_OFFSET,
        QV_EYE_DILATION_IRIS_TWIST,
        QV_EYE_BLINK_ANIMATOR,
        QV_EYE_VALUE_COUNT,
    };

    QVMaterialEye();
    ~QVMaterialEye() override;

    // A geometry whose name is "Eye", or whose loaded material's first entry is named "Eye",
    // is an eye.
    static bool IsEyeGeometry(const QVString& inGeometryName, const QVMaterial& inLoaded);

    QVSmartReference<QVMaterial> Clone() const override;
    // The eye pass alone, whatever the flags, textures or explicit passes say.
    void UpdatePasses() override;
    bool IsMaterialEye() const override { return true; }
    QVMaterialEye* AsMaterialEye() override { return this; }

    // The base material copy, then every eye member.
    void CopyFrom(const QVMaterialEye& inOther);
    using QVMaterial::CopyFrom;

    // Stores the class and index and reads the look from the class in inScript, unless both
    // equal the current ones.
    void SetEyeClass(const QVString& inClass, int32_t inIndex, QVScript* inScript);
    // The look-at rotation from the direction to look along and the up vector (both in the
    // frame of the eye geometry's parent): the inverse of the orientation with that forward.
    void SetLookAt(const QVVector& inDirection, const QVVector& inUp);
    void SetDilation(float inDilation) { mDilation = inDilation; }

    // Calls the class's "Randomize" with the index and reads every member from the result;
    // a class name that is no table in inScript changes nothing.
    void InitFromScript(QVScript* inScript);

    const QVString& GetEyeClass() const { return mEyeClass; }
    int32_t GetEyeClassIndex() const { return mEyeClassIndex; }
    const QVMatrix& GetLookAt() const { return mLookAt; }
    const QVVector& GetColor(ColorIndex inIndex) const { return mColors[inIndex]; }
    const QVVector& GetEyeOffsetLeft() const { return mEyeOffsetLeft; }
    const QVVector& GetEyeOffsetRight() const { return mEyeOffsetRight; }
    float GetValue(ValueIndex inIndex) const { return mValues[inIndex]; }
    float GetDilation() const { return mDilation; }
    float GetCircleSquareLerp() const { return mCircleSquareLerp; }

private:
    QVString mEyeClass;
    int32_t mEyeClassIndex = 0;
    // Identity until the first look-at message.
    QVMatrix mLookAt;
    QVVector mColors[QV_EYE_COLOR_COUNT];
    QVVector mEyeOffsetLeft;
    QVVector mEyeOffsetRight;
    float mValues[QV_EYE_VALUE_COUNT] = {};
    float mDilation = 1.0f;
    // A plain circle until a look is read.
    float mCircleSquareLerp = 0.0f;
};
