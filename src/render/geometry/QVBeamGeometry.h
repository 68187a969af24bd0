#pragma once

#include "platform/math/QVPlatformMath.h"
#include "render/geometry/QVGeometry.h"
#include "runtime/containers/QVArray.h"

class QVSceneView;
class QVTileState;

// One point of a beam's shape: where along the beam it lies, the tube's radius and the
// brightness ("height") there; the fourth value stays 0. The pulse table holds the same four
// floats per entry.
struct QVBeamControlPoint
{
    float mPosition = 0.0f;
    float mRadius = 0.0f;
    float mHeight = 0.0f;
    float mUnused = 0.0f;
};

// The Beam Constants the beam shader reads, kept in exactly their GPU layout (16144 bytes): the
// look of the beam, then 1000 pulse-table entries, one every table spacing along the beam.
struct QVBeamConstants
{
    static constexpr int32_t QV_PULSE_TABLE_SIZE = 1000;

    float mAlwaysZero = 0.0f;
    float mTextureScroll = 0.0f;
    float mTextureScaleX = 1.0f;
    float mTextureScaleY = 1.0f;
    float mPulseLowEdgeMin = 0.4f;
    float mPulseLowEdgeMax = 0.5f;
    float mPulseHighEdgeMin = 0.5f;
    float mPulseHighEdgeMax = 1.1f;
    float mBeamLength = 0.0f;
    float mTurbulence = 0.0f;
    float mFailureColorAmount = 0.0f;
    float mBeamAlpha = 1.0f;
    QVFloat4 mColor1{1.0f, 1.0f, 1.0f, 1.0f};
    QVFloat4 mColor2{1.0f, 1.0f, 1.0f, 1.0f};
    QVFloat4 mFailureColor1{1.0f, 1.0f, 1.0f, 1.0f};
    QVFloat4 mFailureColor2{1.0f, 1.0f, 1.0f, 1.0f};
    QVFloat4 mEmitColor1{0.0f, 0.0f, 0.0f, 1.0f};
    QVFloat4 mEmitColor2{0.0f, 0.0f, 0.0f, 1.0f};
    QVBeamControlPoint mPulseTable[QV_PULSE_TABLE_SIZE];
};
static_assert(sizeof(QVBeamConstants) == 16144, "the beam shader reads 16144 bytes");

// A beam (a laser, a grapple line): the shared open tube mesh, shaped by the beam shader from
// the Beam Constants. A wave of alternating low and high control points travels along the beam
// at the beam speed; pulses fired into it by the "Pulse" event travel with the wave. Every frame
// the points are moved, the ends kept filled (one point always lies beyond each end) and the
// pulse table resampled from them; a value animation sets the look and the wave.
//
// Made on the gameplay thread by a component, handed over inside the attach message and from
// then on touched on the render thread only.
class QVBeamGeometry : public QVGeometry
{
public:
    static constexpr float QV_TABLE_SPACING = 0.5f;

    QVBeamGeometry();

    // QV_MESSAGE_UPDATE_BEAM: the length, and the movement since the last message (the delta
    // replaces the previous one).
    void SetLengthAndMovement(float inLength, float inMovement);
    // One frame of the beam with the frame's delta: the wave moved and its ends kept filled (when
    // the delta is positive), the table resampled, the movement delta spent.
    void UpdateBeam(float inDelta);
    // Resamples the pulse table from the control points.
    void UpdatePulseTable();

    const QVBeamConstants& GetConstants() const { return mConstants; }
    const QVArray<QVBeamControlPoint>& GetControlPoints() const { return mControlPoints; }
    float GetLength() const { return mLength; }
    float GetMovementDelta() const { return mMovementDelta; }
    bool IsAnimatingMovement() const { return mAnimateMovement; }
    float GetBeamSpeed() const { return mBeamSpeed; }

    // The open cylinder every beam draws: 6 segments, radius 1, 50 long along +Y, 100 rows.
    static void MakeTubeMesh(QVGeometry& ioGeometry);

    // --- node overrides ---
    // A new beam with its own defaults and no control points, sharing this geometry's part.
    QVSmartReference<QVObject> Clone() const override;
    // The geometry's pass, then the beam's frame with its scene view's time delta (none while
    // it hangs under no scene view).
    void UpdateTransformsAndBounds() override;
    // The animation's wave, look and colours at its time, then its events ("Pulse",
    // "ClearExtraBeam", "ClearPulse"), then the geometry's animation.
    void Animate(QVTileState* inState) override;
    // Takes the render context's shared tube, then the geometry's attach.
    void OnAddedToSceneView(QVSceneView* inSceneView) override;
    QVBeamGeometry* AsBeamGeometry() override { return this; }
    bool IsBeamGeometry() const override { return true; }

private:
    // A new wave point beside the neighbour: low after a high one, else high; low without one.
    QVBeamControlPoint MakeWavePoint(float inPosition, const QVBeamControlPoint* inNeighbour) const;
    void PrependWavePoint();
    void AppendWavePoint(float inEmptyPosition);
    // How far along the beam the wave is kept: the length, at most the pulse table's reach.
    float GetWaveEnd() const;
    // Drops the points beyond the first one past each end.
    void TrimEnds();
    void FirePulse();
    void ClearPulses();

    QVBeamConstants mConstants;
    float mLength = 0.0f;
    float mMovementDelta = 0.0f;
    float mLastMovement = 0.0f;
    float mBeamSpeed = 0.0f;
    float mWavePulseLength = 0.25f;
    float mWaveLowHeight = 0.15f;
    float mWaveHighHeight = 1.0f;
    float mWaveLowRadius = 0.035f;
    float mWaveHighRadius = 0.035f;
    float mPulseLength = 1.0f;
    float mPulseHeight = 1.0f;
    float mPulseRadius = 0.2f;
    bool mAnimateMovement = false;
    QVArray<QVBeamControlPoint> mControlPoints{1};
};
