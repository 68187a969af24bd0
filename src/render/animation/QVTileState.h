#pragma once

#include "content/records/QVDataValuesAnim.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptVar.h"

class QVObject;

// One value animation playing on one object (a view, a stored object or a menu tile): its own
// copy of the animation, the object's identifier, its clock, the events its last step passed, a
// finished flag and an optional script function called once when it finishes. A plain value:
// copying a state copies its arrays.
//
// Each step advances the clock and hands the state to the object's Animate, where geometries,
// beams and tiles read their values at the state's time. Used on one thread only (the render
// context's states on the render thread, the menu system's on its own).
class QVTileState
{
public:
    QVTileState() = default;

    // Plays the animation registered under the name (an empty one, of length 0, when none is)
    // on the object. The clock and the finished flag are left as they are.
    void Set(QVID inObject, QVEnum inAnimation);
    // The same with the animation handed in.
    void Set(QVID inObject, const QVDataValuesAnim& inAnimation);

    // One step of inDelta seconds: the events passed, the values applied to the object (when
    // there is one) at the new, unclamped time; at the length the clock stops and the callback
    // runs once. A finished state does nothing.
    void Advance(float inDelta, QVObject* ioObject);

    QVID GetTileID() const { return mObjectID; }
    float GetTime() const { return mTime; }
    float GetLength() const { return mLength; }
    bool IsFinished() const { return mFinished; }
    const QVDataValuesAnim& GetAnimation() const { return mAnimation; }
    const QVArray<QVDataValuesAnim::Event>& GetEvents() const { return mEvents; }
    // The number track's value at the state's time; the default without such a track.
    float GetValue(QVEnum inTrack, float inDefault) const { return mAnimation.GetValue(inTrack, mTime, inDefault); }
    // The vector track's value at the state's time; the default without such a track.
    void GetVectorValue(QVVector& outValue, QVEnum inTrack, const QVVector& inDefault) const;
    void SetCallback(const QVScriptVar& inCallback) { mCallback = inCallback; }

private:
    float mTime = 0.0f;
    float mLength = 0.0f;
    QVArray<QVDataValuesAnim::Event> mEvents{1};
    QVID mObjectID = QVID::None();
    QVDataValuesAnim mAnimation;
    bool mFinished = false;
    QVScriptVar mCallback;
};
