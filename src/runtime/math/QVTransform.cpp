/*
 * Moves points and directions between a local space and its parent, and inverts, chains, stores
 * and parses such placements. Vectors are rows, so a point is rotated, then scaled by mScale, then
 * translated, and in a matrix product the left factor acts first. Inverses transpose mRotation,
 * which is right only while its rows are perpendicular unit vectors. The composing methods keep
 * the translation in double; GetMatrix and GetInverseMatrix narrow it to float.
 */
#include "runtime/math/QVTransform.h"

#include <algorithm>

#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVTransformTextReader.h"
#include "runtime/io/QVTransformTextWriter.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVTransformTable.h"

namespace
{
// The size of the large part of a split translation.
constexpr double QV_SPLIT_UNIT = 10000.0;

// The upper 3x3 transposed; row 3 and the fourth column stay those of the identity.
QVMatrix TransposeRotation(const QVMatrix& inRotation)
{
    QVMatrix result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m[r][c] = inRotation.m[c][r];
    return result;
}

void ReadNineFloats(QVTransformTextReader& ioReader, QVMatrix& outRotation)
{
    // Nine values fill just the upper 3x3; row 3 and the fourth column keep the identity values of
    // a fresh matrix.
    QVMatrix rotation;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation.m[r][c] = ioReader.ReadFloat();
    outRotation = rotation;
}
} // namespace

void QVTransform::SetYawPitchRoll(float inYaw, float inPitch, float inRoll)
{
    mRotation = QVMakeRotationMatrix(inYaw, inPitch, inRoll);
}

QVVector QVTransform::GetYawPitchRoll() const
{
    return QVMatrixToYawPitchRoll(mRotation);
}

void QVTransform::PrependYawPitchRoll(float inYaw, float inPitch, float inRoll)
{
    // The new turn is the left factor, so it acts first, about the transform's own axes rather
    // than the parent's.
    mRotation = QVMakeRotationMatrix(inYaw, inPitch, inRoll) * mRotation;
}

void QVTransform::SetRotation(const QVMatrix& inRotation)
{
    mRotation = inRotation;
    // Composition multiplies whole matrices, so a translation left in row 3 would leak into later
    // rotations; the position belongs in mTranslation alone.
    mRotation.m[3][0] = 0.0f;
    mRotation.m[3][1] = 0.0f;
    mRotation.m[3][2] = 0.0f;
    mRotation.m[3][3] = 1.0f;
}

QVMatrix QVTransform::GetMatrix() const
{
    QVMatrix result;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            result.m[r][c] = mRotation.m[r][c] * mScale;
        result.m[r][3] = 0.0f;
    }
    result.m[3][0] = static_cast<float>(mTranslation.x);
    result.m[3][1] = static_cast<float>(mTranslation.y);
    result.m[3][2] = static_cast<float>(mTranslation.z);
    result.m[3][3] = 1.0f;
    return result;
}

QVMatrix QVTransform::GetInverseMatrix() const
{
    QVMatrix result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m[r][c] = mRotation.m[c][r] / mScale;
    for (int r = 0; r < 3; ++r)
    {
        // Undoing p = x R s + t gives x = (p - t) R^T / s, so each entry is minus the dot product
        // of a rotation row and t, over s. The sum runs in double and is narrowed last. With no
        // rotation, s = 2 and t = (10, 0, 0), row 3 starts with -5.
        const double along = mRotation.m[r][0] * mTranslation.x + mRotation.m[r][1] * mTranslation.y +
                             mRotation.m[r][2] * mTranslation.z;
        result.m[3][r] = static_cast<float>(-along / mScale);
    }
    return result;
}

QVVector QVTransform::Transform(const QVVector& inPoint) const
{
    return inPoint.TransformCoord(GetMatrix());
}

QVVector QVTransform::TransformInverse(const QVVector& inPoint) const
{
    return inPoint.TransformCoord(GetInverseMatrix());
}

QVVector QVTransform::TransformNormal(const QVVector& inDirection) const
{
    // Uses mRotation instead of GetMatrix so that the scale stays out and a unit direction keeps
    // its length.
    return inDirection.TransformNormal(mRotation);
}

QVVector QVTransform::TransformInverseNormal(const QVVector& inDirection) const
{
    return inDirection.TransformNormal(TransposeRotation(mRotation));
}

QVPreciseVector QVTransform::TransformPrecise(const QVPreciseVector& inPoint) const
{
    // The translation is added last and in double, whereas Transform goes through the float matrix
    // and loses fine detail far from the origin.
    return TransformVectorPrecise(inPoint) + mTranslation;
}

QVPreciseVector QVTransform::TransformVectorPrecise(const QVPreciseVector& inVector) const
{
    return inVector.TransformNormal(mRotation) * static_cast<double>(mScale);
}

QVPreciseVector QVTransform::RotateSplit(const QVPreciseVector& inTranslation, const QVMatrix& inRotation)
{
    // Rounding to the nearest multiple keeps each remainder within 5000 either way: 123456 splits
    // into 120000 and 3456, 26000 into 30000 and -4000.
    QVPreciseVector large(QVPreciseVector::RoundHalfAway(inTranslation.x / QV_SPLIT_UNIT),
                          QVPreciseVector::RoundHalfAway(inTranslation.y / QV_SPLIT_UNIT),
                          QVPreciseVector::RoundHalfAway(inTranslation.z / QV_SPLIT_UNIT));
    large *= QV_SPLIT_UNIT;
    const QVPreciseVector remainder = inTranslation - large;
    // 0.0001 is the reciprocal of QV_SPLIT_UNIT, so the two must change together. The rotation
    // sees a small count such as 12 instead of 120000, and the unit is multiplied back afterwards.
    const QVPreciseVector largeRotated = (large * 0.0001).TransformNormal(inRotation) * QV_SPLIT_UNIT;
    return largeRotated + remainder.TransformNormal(inRotation);
}

QVTransform QVTransform::Invert() const
{
    QVTransform result;
    result.mScale = 1.0f / mScale;
    result.mRotation = TransposeRotation(mRotation);
    // Needs result.mRotation, so the transpose has to be assigned first. The vector scale is not
    // inverted; the result keeps the default (1, 1, 1).
    result.mTranslation = (-mTranslation / static_cast<double>(mScale)).TransformNormal(result.mRotation);
    return result;
}

QVTransform QVTransform::InvertPrecise() const
{
    QVTransform result;
    result.mScale = 1.0f / mScale;
    result.mRotation = TransposeRotation(mRotation);
    result.mTranslation = RotateSplit(-mTranslation / static_cast<double>(mScale), result.mRotation);
    return result;
}

QVTransform QVTransform::GetTransformTo(const QVTransform& inOther) const
{
    const QVMatrix transposed = TransposeRotation(mRotation);
    QVTransform result;
    result.mScale = inOther.mScale / mScale;
    result.mRotation = inOther.mRotation * transposed;
    // Subtracting in double before rotating leaves just the offset between the two. Concat undoes
    // this: with no rotation, scale 2 and positions 10 and 16, the result is 3, and 10 + 2 x 3 is
    // 16 again.
    result.mTranslation = ((inOther.mTranslation - mTranslation) / static_cast<double>(mScale)).TransformNormal(transposed);
    result.mVectorScale = inOther.mVectorScale;
    return result;
}

QVTransform QVTransform::GetRelativePrecise(const QVTransform& inOther) const
{
    const QVMatrix transposed = TransposeRotation(mRotation);
    QVTransform result;
    result.mScale = inOther.mScale / mScale;
    result.mRotation = inOther.mRotation * transposed;
    result.mTranslation = RotateSplit((inOther.mTranslation - mTranslation) / static_cast<double>(mScale), transposed);
    result.mVectorScale = inOther.mVectorScale;
    return result;
}

QVTransform QVTransform::Concat(const QVTransform& inChild) const
{
    QVTransform result;
    result.mScale = inChild.mScale * mScale;
    result.mVectorScale = inChild.mVectorScale;
    QVPreciseVector offset;
    // Skipping the product for an exact identity passes the child's rotation and translation on
    // without any rounding.
    if (QVMatrixIsIdentity(mRotation))
    {
        result.mRotation = inChild.mRotation;
        offset = inChild.mTranslation;
    }
    else
    {
        result.mRotation = inChild.mRotation * mRotation;
        offset = inChild.mTranslation.TransformNormal(mRotation);
    }
    // This scale stretches the child's offset but not this transform's own translation, which is
    // already in parent units.
    result.mTranslation = mTranslation + offset * static_cast<double>(mScale);
    return result;
}

QVTransform QVTransform::ComposePrecise(const QVTransform& inChild) const
{
    QVTransform result;
    result.mScale = inChild.mScale * mScale;
    result.mVectorScale = inChild.mVectorScale;
    result.mRotation = inChild.mRotation * mRotation;
    result.mTranslation = mTranslation + RotateSplit(inChild.mTranslation, mRotation) * static_cast<double>(mScale);
    return result;
}

bool QVTransform::operator!=(const QVTransform& inOther) const
{
    // Comparison is exact, without tolerance, so a transform inverted twice may differ from the
    // original by rounding.
    return mRotation != inOther.mRotation || mTranslation != inOther.mTranslation || mScale != inOther.mScale;
}

void QVTransform::InitFromTable(const QVTransformTable& inTable)
{
    mTranslation = inTable.GetPreciseVector("TransformTranslate", QVPreciseVector());
    SetYawPitchRoll(inTable.GetVector("TransformRotate", QVVector()));
    mScale = inTable.GetFloat("TransformScale", 1.0f);
    mVectorScale = inTable.GetVector("TransformVectorScale", QVVector(1.0f, 1.0f, 1.0f));
}

void QVTransform::WriteToTable(QVTransformTable& ioTable) const
{
    ioTable.SetPreciseVector("TransformTranslate", mTranslation);
    // The table holds three angles instead of a matrix, so the rotation is rebuilt by
    // InitFromTable and may differ in the last digits.
    ioTable.SetVector("TransformRotate", GetYawPitchRoll());
    ioTable.SetFloat("TransformScale", mScale);
    ioTable.SetVector("TransformVectorScale", mVectorScale);
}

bool QVTransform::ReadText(QVTransformTextReader& ioReader)
{
    // Read into a copy: a block that breaks off leaves this transform as it was instead of
    // half read, and nothing after the missing line is taken for something it is not.
    QVTransform result = *this;
    auto abandon = [&ioReader](const char* inKeyword) {
        QV_REPORT_ERROR(QVString("Transform in file ") + ioReader.GetName() + " has no " + inKeyword +
                        " line; the transform was not read");
        return false;
    };

    if (!ioReader.CheckNextString("TRANSLATE"))
        return abandon("TRANSLATE");
    result.mTranslation = ioReader.ReadPreciseVector();

    if (!ioReader.CheckNextString("ROTATE"))
        return abandon("ROTATE");
    // Data before version 2 has no type word: the nine matrix values directly follow ROTATE.
    if (ioReader.GetDataVersion() < 2)
    {
        ReadNineFloats(ioReader, result.mRotation);
    }
    else
    {
        const QVString type = ioReader.ReadString();
        if (type == "XYZ")
        {
            // Each read advances the reader, so the angles go into locals first; C++ would not fix
            // the order of reads inside the product below. X is applied first, then Y, then Z.
            const float a = ioReader.ReadFloat();
            const float b = ioReader.ReadFloat();
            const float c = ioReader.ReadFloat();
            result.mRotation = QVMatrix() * QVMatrixRotationX(a) * QVMatrixRotationY(b) * QVMatrixRotationZ(c);
        }
        else if (type == "MATRIX")
        {
            ReadNineFloats(ioReader, result.mRotation);
        }
        else
        {
            // An unknown type is reported without abandoning the block: the rotation stays the one
            // copied from this transform, and reading goes on at SCALE.
            QV_REPORT_ERROR("Cannot recognize rotationtype " + type + " in file " + ioReader.GetName());
        }
    }

    if (!ioReader.CheckNextString("SCALE"))
        return abandon("SCALE");
    result.mVectorScale.x = ioReader.ReadFloat();
    result.mVectorScale.y = ioReader.ReadFloat();
    result.mVectorScale.z = ioReader.ReadFloat();
    // The block holds no uniform scale, so it is derived here: (1, 2, 3) gives 3.
    result.mScale = std::max({result.mVectorScale.x, result.mVectorScale.y, result.mVectorScale.z});

    *this = result;
    return true;
}

void QVTransform::WriteText(QVTransformTextWriter& ioWriter) const
{
    ioWriter.WriteCString("TRANSLATE");
    ioWriter.WritePreciseVector(mTranslation);
    ioWriter.WriteCString("ROTATE");
    ioWriter.WriteCString("MATRIX");
    // Written row by row, the order in which ReadNineFloats reads. The type word before it is
    // expected by ReadText from data version 2 on.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            ioWriter.WriteFloat(mRotation.m[r][c]);
    ioWriter.WriteCString("SCALE");
    ioWriter.WriteVector(mVectorScale);
}
