#pragma once

#include "platform/math/QVPlatformMath.h"
#include "runtime/containers/QVVectorT.h"

class QVTransformTextReader;
class QVTransformTextWriter;
class QVTransformTable;

// The placement of everything in the engine: a float rotation matrix (rows 0-2 right, forward,
// up; row 3 kept (0, 0, 0, 1)), a double translation, a uniform scale used by every point and
// matrix operation, and a per-axis vector scale that is only carried along (tables, text files,
// render code). Value type: no base, no virtual operations.
//
// The "Precise" operations split a double translation into multiples of 10000 and a remainder
// before rotating it with the float matrix, so positions far from the origin keep their
// precision.
class QVTransform
{
public:
    QVMatrix mRotation;                              // identity
    QVPreciseVector mTranslation;                    // (0, 0, 0)
    float mScale = 1.0f;
    QVVector mVectorScale = QVVector(1.0f, 1.0f, 1.0f);

    QVTransform() = default;

    // --- rotation ---
    // rotation := QVMakeRotationMatrix(yaw, pitch, roll).
    void SetYawPitchRoll(float inYaw, float inPitch, float inRoll);
    // x = yaw, y = pitch, z = roll.
    void SetYawPitchRoll(const QVVector& inAngles) { SetYawPitchRoll(inAngles.x, inAngles.y, inAngles.z); }
    // (yaw, pitch, roll) of the rotation.
    QVVector GetYawPitchRoll() const;
    // rotation := QVMakeRotationMatrix(yaw, pitch, roll) x rotation.
    void PrependYawPitchRoll(float inYaw, float inPitch, float inRoll);
    // rotation := the matrix with its row 3 reset to (0, 0, 0, 1).
    void SetRotation(const QVMatrix& inRotation);
    const QVMatrix& GetRotation() const { return mRotation; }
    QVVector GetRight() const { return Row(0); }
    QVVector GetForward() const { return Row(1); }
    QVVector GetUp() const { return Row(2); }

    // --- translation and scale ---
    QVPreciseVector& GetTranslate() { return mTranslation; }
    const QVPreciseVector& GetTranslate() const { return mTranslation; }
    void SetTranslate(const QVPreciseVector& inTranslation) { mTranslation = inTranslation; }
    void SetTranslate(const QVVector& inTranslation) { mTranslation = QVPreciseVector(inTranslation); }
    float GetScale() const { return mScale; }
    void SetScale(float inScale) { mScale = inScale; }
    const QVVector& GetVectorScale() const { return mVectorScale; }
    void SetVectorScale(const QVVector& inScale) { mVectorScale = inScale; }

    // --- matrices ---
    // Rows 0-2 the rotation rows times the scale (fourth column 0), row 3 (translation as
    // floats, 1).
    QVMatrix GetMatrix() const;
    // Upper 3x3 the transposed rotation divided by the scale; row 3
    // (-(row0 . t) / s, -(row1 . t) / s, -(row2 . t) / s, 1).
    QVMatrix GetInverseMatrix() const;

    // --- points and directions ---
    // (p, 1) x GetMatrix(), divided by w.
    QVVector Transform(const QVVector& inPoint) const;
    // (p, 1) x GetInverseMatrix(), divided by w.
    QVVector TransformInverse(const QVVector& inPoint) const;
    // (d, 0) x rotation, no scale.
    QVVector TransformNormal(const QVVector& inDirection) const;
    // (d, 0) x transposed rotation.
    QVVector TransformInverseNormal(const QVVector& inDirection) const;
    // (p rotated) x scale + translation, in double apart from the float rotation.
    QVPreciseVector TransformPrecise(const QVPreciseVector& inPoint) const;
    // p rotated, times scale (no translation).
    QVPreciseVector TransformVectorPrecise(const QVPreciseVector& inVector) const;

    // --- composition ---
    // The inverse: scale 1/s, rotation transposed, translation ((-t) / s) rotated by R^T.
    QVTransform Invert() const;
    // Invert with the split rotation of the translation.
    QVTransform InvertPrecise() const;
    // The other transform seen from this one: scale o.s / s, rotation o.R x R^T, translation
    // ((o.t - t) / s) rotated by R^T.
    QVTransform GetTransformTo(const QVTransform& inOther) const;
    // GetTransformTo written into outResult (the name other parts of the engine use).
    void MakeRelative(const QVTransform& inOther, QVTransform& outResult) const { outResult = GetTransformTo(inOther); }
    // GetTransformTo with the split rotation of (o.t - t) / s.
    QVTransform GetRelativePrecise(const QVTransform& inOther) const;
    // The child placed in this transform: scale c.s x s; rotation c.R x R (c.R alone when this
    // rotation is exactly the identity); translation t + s x (c.t rotated by R).
    QVTransform Concat(const QVTransform& inChild) const;
    // Concat with the split rotation of c.t and always the matrix product.
    QVTransform ComposePrecise(const QVTransform& inChild) const;

    // Any rotation element, translation component or the scale differ (vector scale ignored).
    bool operator!=(const QVTransform& inOther) const;
    bool operator==(const QVTransform& inOther) const { return !(*this != inOther); }

    // --- tables and text ---
    // Reads "TransformTranslate" (precise vector, default 0), "TransformRotate" (yaw, pitch,
    // roll, default 0), "TransformScale" (default 1), "TransformVectorScale" (default (1, 1, 1)).
    void InitFromTable(const QVTransformTable& inTable);
    // Writes the same four keys (the rotation as GetYawPitchRoll).
    void WriteToTable(QVTransformTable& ioTable) const;
    // The text block: "TRANSLATE", the translation, "ROTATE", the rotation, "SCALE", the vector
    // scale (the uniform scale becomes its largest component). A missing keyword line stops
    // the read with a report and leaves this transform unchanged; returns whether the block
    // was complete.
    bool ReadText(QVTransformTextReader& ioReader);
    // Writes the block that ReadText reads (rotation type "MATRIX").
    void WriteText(QVTransformTextWriter& ioWriter) const;

    // The translation rotated by R (the float matrix) in two parts: the multiples of 10000
    // at a small magnitude, then the remainder.
    static QVPreciseVector RotateSplit(const QVPreciseVector& inTranslation, const QVMatrix& inRotation);

private:
    QVVector Row(int inRow) const { return QVVector(mRotation.m[inRow][0], mRotation.m[inRow][1], mRotation.m[inRow][2]); }
};
