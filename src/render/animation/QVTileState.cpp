#include "render/animation/QVTileState.h"

#include "content/manager/QVContentManager.h"
#include "entities/QVObject.h"

void QVTileState::Set(QVID inObject, QVEnum inAnimation)
{
    // The registry copies the record under its lock.
    Set(inObject, QVContentManager::Get().GetValuesAnim(inAnimation));
}

void QVTileState::Set(QVID inObject, const QVDataValuesAnim& inAnimation)
{
    mObjectID = inObject;
    // The state's own copy of the key arrays (a reference count is never copied).
    mAnimation = inAnimation;
    mLength = mAnimation.GetLength();
}

void QVTileState::Advance(float inDelta, QVObject* ioObject)
{
    if (mFinished)
        return;
    const float previous = mTime;
    mTime += inDelta;
    mEvents.Reset();
    mAnimation.GetEvents(previous, mTime, mEvents);
    if (ioObject)
        ioObject->Animate(this);
    if (mLength <= mTime)
    {
        mTime = mLength;
        mFinished = true;
        if (mCallback.IsFunction())
            mCallback.CallFunction();
    }
}

void QVTileState::GetVectorValue(QVVector& outValue, QVEnum inTrack, const QVVector& inDefault) const
{
    outValue = mAnimation.GetVector(inTrack, mTime, inDefault);
}
