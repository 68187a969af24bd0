#pragma once

#include "entities/QVBoundingSphere.h"
#include "entities/QVObject.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

#include <cfloat>
#include <cstdint>

// The light types by index, as light addon tables and messages spell them.
enum QVLightType : int32_t
{
    QV_LIGHT_AMBIENT = 0,
    QV_LIGHT_DIRECTION = 1,
    QV_LIGHT_POINT = 2,
    QV_LIGHT_STAR = 3,
    QV_LIGHT_SPOT = 4,
    // An unrecognised name: reaches geometry like a point light.
    QV_LIGHT_UNKNOWN = 5,
};

// A light source of the render-side tree. It registers with its scene view when it joins it
// (the scene view distributes local lights to the geometry in range every frame); a light held
// by a room-like view lights only geometry in rooms unless it is cross-worldspace.
//
// Render thread only.
class QVLight : public QVObject
{
public:
    QVLight() = default;
    ~QVLight() override = default;

    // "AMBIENT", "DIRECTION", "POINT", "STAR", "SPOT" (exact, case-sensitive); anything else
    // is reported and gives QV_LIGHT_UNKNOWN.
    static int32_t GetLightType(const QVString& inName);

    void SetType(int32_t inType) { mType = inType; }
    int32_t GetType() const { return mType; }
    void SetColor(float inRed, float inGreen, float inBlue) override { mColor = QVVector(inRed, inGreen, inBlue); }
    const QVVector& GetColor() const { return mColor; }
    void SetRange(double inRange) { mRange = inRange; }
    double GetRange() const { return mRange; }
    void SetParameter(float inParameter) { mParameter = inParameter; }
    float GetParameter() const { return mParameter; }
    // Set once, never cleared.
    void SetCrossWorldspace() { mCrossWorldspace = true; }
    bool IsCrossWorldspace() const { return mCrossWorldspace; }
    // The colour override of the interior the light reached last in the light walk, written
    // by interior and room views.
    void SetInteriorOverride(bool inOverride, const QVVector& inColor)
    {
        mInteriorOverride = inOverride;
        mInteriorOverrideColor = inColor;
    }
    bool IsInteriorOverride() const { return mInteriorOverride; }
    const QVVector& GetInteriorOverrideColor() const { return mInteriorOverrideColor; }
    QVID GetRoomID() const { return mRoomID; }
    bool IsInRoom() const { return mRoomID != QVID::None(); }
    const QVBoundingSphere& GetLightSphere() const { return mLightSphere; }
    int32_t GetIndex() const { return mIndex; }
    void SetIndex(int32_t inIndex) { mIndex = inIndex; }
    // Ambient and star lights stay with geometry across transform updates; the others are
    // offered again every frame.
    bool IsKeptByGeometry() const { return mType == QV_LIGHT_AMBIENT || mType == QV_LIGHT_STAR; }

    // The node copy, then type, colour and range; the room id is cleared, the parameter and
    // the cross-worldspace flag keep their defaults.
    void CopyFrom(const QVLight& inOther);
    QVSmartReference<QVObject> Clone() const override;
    // The light sphere at the world translation (FLT_MAX radius for ambient and direction
    // lights, else the range); the node's own sphere has radius 0.1.
    void UpdateBounds() override;
    // Takes the room id of its holder view (when that is a view) and registers with the scene.
    void OnAddedToSceneView(QVSceneView* inSceneView) override;
    // Leaves the scene (every geometry drops it) and clears the room id.
    void OnRemovedFromSceneView(QVSceneView* inSceneView) override;
    QVLight* AsLight() override { return this; }
    bool IsLight() const override { return true; }

private:
    int32_t mType = QV_LIGHT_POINT;
    QVVector mColor{0.0f, 0.0f, 0.0f};
    double mRange = 0.0;
    float mParameter = -FLT_MAX;
    QVID mRoomID = QVID::None();
    QVBoundingSphere mLightSphere;
    int32_t mIndex = -1;
    bool mCrossWorldspace = false;
    bool mInteriorOverride = false;
    QVVector mInteriorOverrideColor{0.0f, 0.0f, 0.0f};
};
