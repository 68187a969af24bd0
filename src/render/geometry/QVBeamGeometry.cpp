/*
 * Keeps a beam's wave as a list of control points and resamples it into the evenly spaced pulse
 * table of the shader constants. Animate sets the look and wave values and runs events that edit
 * the points; UpdateTransformsAndBounds drives UpdateBeam, which moves the points, fills and trims
 * the ends and rebuilds the table. An edit made by an event therefore reaches the table only at
 * the next resample. The list has to stay ordered by position, since trimming and resampling
 * compare neighbours only.
 */
#include "render/geometry/QVBeamGeometry.h"

#include "render/animation/QVTileState.h"
#include "render/context/QVRenderContext.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/math/QVEasing.h"
#include "runtime/math/QVScalarMath.h"

#include <algorithm>

namespace
{
// The track and event names a beam's value animation uses.
const QVEnum kAnimateMovement("AnimateMovement");
const QVEnum kBeamSpeed("BeamSpeed");
const QVEnum kWavePulseLength("WavePulseLength");
const QVEnum kWavePulseLow("WavePulseLow");
const QVEnum kWavePulseHigh("WavePulseHigh");
const QVEnum kWavePulseRadiusLow("WavePulseRadiusLow");
const QVEnum kWavePulseRadiusHigh("WavePulseRadiusHigh");
const QVEnum kPulseLength("PulseLength");
const QVEnum kPulseHeight("PulseHeight");
const QVEnum kPulseRadius("PulseRadius");
const QVEnum kBeamAlpha("BeamAlpha");
const QVEnum kBeamTurbulence("BeamTurbulence");
// A single amount, read into mFailureColorAmount; the two failure colours themselves have tracks
// of their own below.
const QVEnum kBeamFailureColor("BeamFailureColor");
const QVEnum kPulseLowEdgeMin("PulseLowEdgeMin");
const QVEnum kPulseLowEdgeMax("PulseLowEdgeMax");
const QVEnum kPulseHighEdgeMin("PulseHighEdgeMin");
const QVEnum kPulseHighEdgeMax("PulseHighEdgeMax");
const QVEnum kBeamColor1("BeamColor1");
const QVEnum kBeamColor2("BeamColor2");
const QVEnum kBeamFailureColor1("BeamFailureColor1");
const QVEnum kBeamFailureColor2("BeamFailureColor2");
const QVEnum kBeamEmitColor1("BeamEmitColor1");
const QVEnum kBeamEmitColor2("BeamEmitColor2");
const QVEnum kTextureScaleX("TextureScaleX");
const QVEnum kTextureScaleY("TextureScaleY");
// From here on the names are compared with the state's events in Animate, not looked up as tracks.
const QVEnum kPulseEvent("Pulse");
const QVEnum kClearExtraBeamEvent("ClearExtraBeam");
const QVEnum kClearPulseEvent("ClearPulse");

// The colour track at the state's time over the current colour; its alpha is always 1.
void AnimateColor(const QVTileState& inState, QVEnum inTrack, QVFloat4& ioColor)
{
    QVVector color;
    inState.GetVectorValue(color, inTrack, QVVector(ioColor.x, ioColor.y, ioColor.z));
    ioColor = QVFloat4{color.x, color.y, color.z, 1.0f};
}
} // namespace

QVBeamGeometry::QVBeamGeometry() = default;

void QVBeamGeometry::SetLengthAndMovement(float inLength, float inMovement)
{
    mLength = inLength;
    // inMovement is a running total, so 2.0 followed by 2.5 gives a delta of 0.5; the first call
    // measures from 0.
    mMovementDelta = inMovement - mLastMovement;
    mLastMovement = inMovement;
}

QVBeamControlPoint QVBeamGeometry::MakeWavePoint(float inPosition, const QVBeamControlPoint* inNeighbour) const
{
    QVBeamControlPoint point;
    point.mPosition = inPosition;
    // The exact comparison works because wave points copy mWaveHighHeight unchanged. After an
    // animation changes that height, a point made with the old one no longer counts as high, and
    // the next point beside it is high.
    const bool low = !inNeighbour || inNeighbour->mHeight == mWaveHighHeight;
    point.mRadius = low ? mWaveLowRadius : mWaveHighRadius;
    point.mHeight = low ? mWaveLowHeight : mWaveHighHeight;
    return point;
}

void QVBeamGeometry::PrependWavePoint()
{
    if (mControlPoints.IsEmpty())
    {
        mControlPoints.Add(MakeWavePoint(0.0f, nullptr));
        return;
    }
    // Built before the insert, because the neighbour pointer refers into the array that Insert
    // changes.
    const QVBeamControlPoint point = MakeWavePoint(mControlPoints[0].mPosition - mWavePulseLength, &mControlPoints[0]);
    mControlPoints.Insert(0, point);
}

void QVBeamGeometry::AppendWavePoint(float inEmptyPosition)
{
    if (mControlPoints.IsEmpty())
    {
        mControlPoints.Add(MakeWavePoint(inEmptyPosition, nullptr));
        return;
    }
    const QVBeamControlPoint& last = mControlPoints[mControlPoints.GetCount() - 1];
    mControlPoints.Add(MakeWavePoint(last.mPosition + mWavePulseLength, &last));
}

float QVBeamGeometry::GetWaveEnd() const
{
    // The table reaches 1000 * 0.5 = 500, so a beam of length 800 keeps its wave only up to 500.
    return std::min(mLength, static_cast<float>(QVBeamConstants::QV_PULSE_TABLE_SIZE) * QV_TABLE_SPACING);
}

void QVBeamGeometry::TrimEnds()
{
    const float end = GetWaveEnd();
    // Looks at the last point but one, so that one point past the end survives for the table to
    // blend towards: with an end of 10 and points at 9.9, 10.15 and 10.4, only 10.4 goes.
    while (mControlPoints.GetCount() > 2 && mControlPoints[mControlPoints.GetCount() - 2].mPosition > end)
        mControlPoints.RemoveAt(mControlPoints.GetCount() - 1);
    // The same at the start: of -0.35, -0.1 and 0.15 the first is dropped and -0.1 stays as the
    // predecessor of the entry at 0.
    while (mControlPoints.GetCount() > 2 && mControlPoints[1].mPosition < 0.0f)
        mControlPoints.RemoveAt(0);
}

void QVBeamGeometry::UpdateBeam(float inDelta)
{
    // A wave length of 0 or less would never reach the ends: nothing is added then. The wave is
    // kept only as far as the pulse table reaches (a longer beam, up to an unbounded length sent
    // by a caller, would otherwise take points without end).
    const bool canGrow = mWavePulseLength > 0.0f;
    const float end = GetWaveEnd();
    if (inDelta > 0.0f)
    {
        mConstants.mBeamLength = mLength;
        const float travel = inDelta * mBeamSpeed;
        // The beam's own travel joins the movement that was sent: a delta of 0.1 at speed 5 with a
        // sent movement of 0.2 shifts each point by 0.7.
        mMovementDelta += travel;
        mConstants.mTextureScroll += mAnimateMovement ? mMovementDelta + travel : travel;
        for (QVBeamControlPoint& point : mControlPoints)
            point.mPosition += mMovementDelta;
        // Forward movement opens a gap at the start. With a wave length of 0.25 and the first
        // point now at 0.6, points are added at 0.35, 0.1 and -0.15, where the loop stops.
        while (mControlPoints.IsEmpty() || (canGrow && mControlPoints[0].mPosition >= 0.0f))
            PrependWavePoint();
        // Backward movement draws the far end in, so points are added there until one lies past
        // the end.
        if (mMovementDelta < 0.0f)
        {
            while (mControlPoints.IsEmpty() ||
                   (canGrow && mControlPoints[mControlPoints.GetCount() - 1].mPosition <= end))
                AppendWavePoint(end);
        }
        TrimEnds();
    }
    // Runs without a positive delta too, so a beam that has a length gets its points even before
    // time advances. It also extends the wave after the beam has grown longer; an empty list
    // starts at position 0.
    while (mLength > 0.0f &&
           (mControlPoints.IsEmpty() || (canGrow && mControlPoints[mControlPoints.GetCount() - 1].mPosition < end)))
        AppendWavePoint(0.0f);
    UpdatePulseTable();
    // The next frame adds its travel on top of this value, so movement left here would be applied
    // twice.
    mMovementDelta = 0.0f;
}

void QVBeamGeometry::UpdatePulseTable()
{
    QVBeamControlPoint* table = mConstants.mPulseTable;
    int32_t i = 0;
    // Points and table entries are walked together, both only forwards, so one pass fills the
    // table. A point with no entry between it and its predecessor is passed over, which happens
    // when the wave length is below the table spacing.
    for (int32_t j = 0; j < mControlPoints.GetCount() && i < QVBeamConstants::QV_PULSE_TABLE_SIZE; ++j)
    {
        const QVBeamControlPoint& current = mControlPoints[j];
        // The first point lies below 0 after an update; were it ever ahead of an entry, it
        // stands in for its own predecessor.
        const QVBeamControlPoint& previous = j > 0 ? mControlPoints[j - 1] : current;
        // Strictly greater: an entry exactly on a point is left to the span that starts there, and
        // belongs to the tail below if no further point follows.
        while (i < QVBeamConstants::QV_PULSE_TABLE_SIZE && current.mPosition > static_cast<float>(i) * QV_TABLE_SPACING)
        {
            const float x = static_cast<float>(i) * QV_TABLE_SPACING;
            // The entry's share of the way between the two points: for x = 1.0 between 0.9 and
            // 1.15 it is 0.1 / 0.25 = 0.4. Position uses this share directly and comes back to
            // 1.0, while radius and height use the eased share, which rounds the wave.
            const float f = QVRemapClamped(x, previous.mPosition, current.mPosition, 0.0f, 1.0f);
            const float e = QVCosineEase(f);
            QVBeamControlPoint& entry = table[i];
            entry.mPosition = QVRemapClamped(f, 0.0f, 1.0f, previous.mPosition, current.mPosition);
            entry.mRadius = QVRemapClamped(e, 0.0f, 1.0f, previous.mRadius, current.mRadius);
            entry.mHeight = QVRemapClamped(e, 0.0f, 1.0f, previous.mHeight, current.mHeight);
            ++i;
        }
    }
    // Entries past the last point are written as well, with no radius or brightness, so values
    // from a longer wave do not linger there.
    for (; i < QVBeamConstants::QV_PULSE_TABLE_SIZE; ++i)
    {
        table[i].mPosition = static_cast<float>(i) * QV_TABLE_SPACING;
        table[i].mRadius = 0.0f;
        table[i].mHeight = 0.0f;
    }
}

void QVBeamGeometry::FirePulse()
{
    const float start = mControlPoints.IsEmpty() ? 0.0f : mControlPoints[0].mPosition;
    // Both inserts go to the front, the nearer point first, which keeps the list in order. With
    // the first point at -0.1 and a pulse length of 1, the pulse lies at -1.1 and the high wave
    // point behind it at -3.1. The values are position, radius, height, in that order.
    mControlPoints.Insert(0, QVBeamControlPoint{start - mPulseLength, mPulseRadius, mPulseHeight, 0.0f});
    mControlPoints.Insert(0, QVBeamControlPoint{start - 3.0f * mPulseLength, mWaveHighRadius, mWaveHighHeight, 0.0f});
}

void QVBeamGeometry::ClearPulses()
{
    for (QVBeamControlPoint& point : mControlPoints)
    {
        // Points carry no pulse mark, so a radius above the wave's high radius is what tells one.
        // Such a point is flattened in place rather than removed, which leaves the spacing of the
        // list as it was.
        if (point.mRadius > mWaveHighRadius)
        {
            point.mRadius = mWaveLowRadius;
            point.mHeight = 0.0f;
        }
    }
}

void QVBeamGeometry::Animate(QVTileState* inState)
{
    // Without a state the geometry's own animation is skipped too.
    if (!inState)
        return;
    const QVTileState& state = *inState;
    // The flag travels as a number: the current one goes in as 1 or 0, and a result above 0 turns
    // it on.
    mAnimateMovement = state.GetValue(kAnimateMovement, mAnimateMovement ? 1.0f : 0.0f) > 0.0f;
    mBeamSpeed = state.GetValue(kBeamSpeed, mBeamSpeed);
    mWavePulseLength = state.GetValue(kWavePulseLength, mWavePulseLength);
    mWaveLowHeight = state.GetValue(kWavePulseLow, mWaveLowHeight);
    mWaveHighHeight = state.GetValue(kWavePulseHigh, mWaveHighHeight);
    mWaveLowRadius = state.GetValue(kWavePulseRadiusLow, mWaveLowRadius);
    mWaveHighRadius = state.GetValue(kWavePulseRadiusHigh, mWaveHighRadius);
    mPulseLength = state.GetValue(kPulseLength, mPulseLength);
    mPulseHeight = state.GetValue(kPulseHeight, mPulseHeight);
    mPulseRadius = state.GetValue(kPulseRadius, mPulseRadius);
    mConstants.mBeamAlpha = state.GetValue(kBeamAlpha, mConstants.mBeamAlpha);
    mConstants.mTurbulence = state.GetValue(kBeamTurbulence, mConstants.mTurbulence);
    mConstants.mFailureColorAmount = state.GetValue(kBeamFailureColor, mConstants.mFailureColorAmount);
    mConstants.mPulseLowEdgeMin = state.GetValue(kPulseLowEdgeMin, mConstants.mPulseLowEdgeMin);
    mConstants.mPulseLowEdgeMax = state.GetValue(kPulseLowEdgeMax, mConstants.mPulseLowEdgeMax);
    mConstants.mPulseHighEdgeMin = state.GetValue(kPulseHighEdgeMin, mConstants.mPulseHighEdgeMin);
    mConstants.mPulseHighEdgeMax = state.GetValue(kPulseHighEdgeMax, mConstants.mPulseHighEdgeMax);
    AnimateColor(state, kBeamColor1, mConstants.mColor1);
    AnimateColor(state, kBeamColor2, mConstants.mColor2);
    AnimateColor(state, kBeamFailureColor1, mConstants.mFailureColor1);
    AnimateColor(state, kBeamFailureColor2, mConstants.mFailureColor2);
    AnimateColor(state, kBeamEmitColor1, mConstants.mEmitColor1);
    AnimateColor(state, kBeamEmitColor2, mConstants.mEmitColor2);
    mConstants.mTextureScaleX = state.GetValue(kTextureScaleX, mConstants.mTextureScaleX);
    mConstants.mTextureScaleY = state.GetValue(kTextureScaleY, mConstants.mTextureScaleY);
    // Events come after the values, so a pulse fired here takes the length, radius and height just
    // read.
    for (const QVDataValuesAnim::Event& event : state.GetEvents())
    {
        if (event.mName == kPulseEvent)
            FirePulse();
        else if (event.mName == kClearExtraBeamEvent)
            TrimEnds();
        else if (event.mName == kClearPulseEvent)
            ClearPulses();
    }
    QVGeometry::Animate(inState);
}

void QVBeamGeometry::MakeTubeMesh(QVGeometry& ioGeometry)
{
    QVMakeCylinderGeometry(ioGeometry, 6, 1.0f, 50.0f, 100);
}

QVSmartReference<QVObject> QVBeamGeometry::Clone() const
{
    QVSmartReference<QVBeamGeometry> copy(new QVBeamGeometry());
    copy->CopyFrom(*this);
    // The returned reference is made while the local one still holds the object, so the copy is
    // never without an owner.
    return QVSmartReference<QVObject>(copy.Get());
}

void QVBeamGeometry::UpdateTransformsAndBounds()
{
    QVGeometry::UpdateTransformsAndBounds();
    // Only a beam in a scene view has frames: the gameplay side's copy stays as made.
    for (QVObject* node = GetParent(); node; node = node->GetParent())
    {
        // The nearest scene view above gives the delta, and the walk ends there so that the beam
        // advances once per call. Each further call in a frame would move the wave again.
        if (node->IsSceneView())
        {
            UpdateBeam(node->AsSceneView()->GetTimeDelta());
            return;
        }
    }
}

void QVBeamGeometry::OnAddedToSceneView(QVSceneView* inSceneView)
{
    auto* context = static_cast<QVRenderContext*>(QVContextBlock::GetForThread().GetContext(QVContext::QV_KIND_RENDER));
    // Shared data already present is kept, and without a render context nothing is set. This comes
    // before the base attach, which then finds the tube in place.
    if (!GetSharedData() && context)
        SetSharedData(context->GetBeamTubeMesh());
    QVGeometry::OnAddedToSceneView(inSceneView);
}
