#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVAABB.h"
#include "runtime/math/QVGridCoord3D.h"
#include "runtime/math/QVOrientedBox.h"

#include <cstdint>

class QVSLAtom;

// A generation agent: what interior generation places (a room, a decoration). It carries an
// identity, a seed, a radius, a colour for the maps, a position on the interior grid and a box
// relative to that position, in cells (x, y horizontal, z storeys).
class QVGenAgent : public QVRefObject
{
public:
    QVGenAgent();

    // Loads from a rule table entry: the key names the agent's type, the value is its table
    // ("ID", "Seed", "Radius", "RadiusRange", "Color"). An agent without an identifier gets a new
    // one, written back into the table as "ID" so a second load keeps it. Null key and value:
    // only a fresh identifier and no rotation (the caller sets the rest).
    void Load(const QVSLAtom* inKey, const QVSLAtom* inValue);

    // The box relative to the position in cells; an empty box gives the radius' own box.
    void SetBounds(const QVAABB& inBox);
    void SetPositionAndRotation(const QVVector& inPosition, float inRotation);
    void SetPosition(const QVVector& inPosition);
    // The horizontal reach of the box: the length of (max(|min x|, max x), max(|min y|, max y)).
    void UpdateHorizontalRadius();

    QVID GetID() const { return mID; }
    QVEnum GetTypeName() const { return mTypeName; }
    void SetTypeName(QVEnum inName) { mTypeName = inName; }
    uint32_t GetSeed() const { return mSeed; }
    void SetSeed(uint32_t inSeed) { mSeed = inSeed; }
    float GetRadius() const { return mRadius; }
    void SetRadius(float inRadius) { mRadius = inRadius; }
    const QVVector& GetColor() const { return mColor; }
    const QVVector& GetPosition() const { return mPosition; }
    const QVGridCoord3D& GetGridCoord() const { return mGridCoord; }
    const QVAABB& GetBounds() const { return mBounds; }
    float GetHorizontalRadius() const { return mHorizontalRadius; }
    const QVOrientedBox& GetOrientedBox() const { return mOrientedBox; }
    QVArray<QVEnum>& GetTags() { return mTags; }
    const QVArray<QVEnum>& GetTags() const { return mTags; }
    float GetRotation() const { return mRotation; }

private:
    void RefreshOrientedBox();

    QVID mID = QVID::None();
    QVEnum mTypeName;
    uint32_t mSeed = 0;
    float mRadius = 0.0f;
    QVVector mColor;
    QVVector mPosition;
    QVGridCoord3D mGridCoord = QVGridCoord3D::None();
    QVAABB mBounds;
    float mHorizontalRadius = 0.0f;
    QVOrientedBox mOrientedBox;
    QVArray<QVEnum> mTags{1};
    float mRotation = 0.0f;
};
