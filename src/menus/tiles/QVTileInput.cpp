// The per-frame step of a tile tree, the input events a menu tile takes from the menu system
// (the button states they drive) and the callbacks as the menu system calls them.
#include "menus/tiles/QVTile.h"

namespace
{
QV_ENUM(INPUT_SCROLL);
QV_ENUM(INPUT_ENTER);
QV_ENUM(INPUT_LEAVE);
QV_ENUM(INPUT_CLICK_START);
QV_ENUM(INPUT_CLICK_CANCEL);
QV_ENUM(INPUT_CLICK_COMPLETE);
QV_ENUM(INPUT_CONTEXT);

// The other tile's instance for a callback; nil without one.
QVScriptVar InstanceOf(const QVTile* inTile)
{
    return inTile ? inTile->GetScript() : QVScriptVar();
}
} // namespace

void QVTile::Update()
{
    // Scripts run during the step and may drop the last other reference to this tile; this one
    // keeps it alive to the end.
    const QVSmartReference<QVTile> self(this);
    if (mAcceptingTextInput)
        UpdateTextInput();
    else
        mCursorBlinkTime = 0.0f;
    QVObject::Update();
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVTile* child = GetChild(i)->AsTile();
        if (child && child->mKilled)
        {
            // Keeps the child alive while SetParent takes it out of the tree.
            const QVSmartReference<QVTile> held(child);
            child->SetParent(nullptr);
            // The detached child leaves the array and the next one moves into its place. With A,
            // B, C and B killed, i goes from 1 back to 0, and the loop then looks at index 1
            // again, which is now C.
            --i;
        }
    }
    // The render side files every element under a scene: a tile outside any scene keeps its
    // marks and sends them once it joins one.
    if (GetSceneID().IsValid())
    {
        if (mElementDirty)
        {
            SendElementUpdate();
            mElementDirty = false;
        }
        if (mDisplayDirty)
        {
            SendDisplayUpdate();
            mDisplayDirty = false;
        }
        if (mIndicatorDirty)
        {
            SendIndicatorUpdate();
            mIndicatorDirty = false;
        }
    }
    // Runs after the messages are sent, so marks this script sets on the tile go out at its next
    // update. It is called outside a scene as well.
    mCallbacks.CallMember(Label(), mScript, QVTileCallbacks::QV_UPDATE_SCROLL_TABLE);
}

// Either the script or the engine handles the events of a menu. With mEngineHandlesInput off, the
// instance's InputEvent gets each event, even one without a target; otherwise the code below turns
// it into state changes and callbacks on the target.
void QVTile::HandleInputEvent(QVEnum inEvent, QVTile* inTarget, const QVVector& inPosition)
{
    const QVSmartReference<QVTile> self(this);
    if (!mEngineHandlesInput)
    {
        mCallbacks.CallMember(Label(), mScript, QVTileCallbacks::QV_INPUT_EVENT, inEvent.GetString(),
                              InstanceOf(inTarget), inPosition);
        return;
    }
    // Handled before the target check, because scrolling goes to the tile remembered from an
    // earlier INPUT_ENTER. The position carries the scroll amount here.
    if (inEvent == INPUT_SCROLL)
    {
        if (mpScrollTile)
            mpScrollTile->AddScrollOffset(inPosition * mScrollRate);
        return;
    }
    // Every other event is about its target; without one there is nothing to drive.
    if (!inTarget)
        return;
    // The first callback on the target may destroy it, and a second one follows in several
    // branches.
    const QVSmartReference<QVTile> target(inTarget);
    if (inEvent == INPUT_ENTER)
    {
        // Takes the nearest scrolling tile, starting with the target itself. If there is none up
        // to the root, the earlier scroll tile stays and keeps receiving the scroll events.
        for (QVTile* tile = inTarget; tile; tile = tile->GetParentTile())
        {
            if (tile->mScrolling)
            {
                mpScrollTile = tile;
                break;
            }
        }
        inTarget->CallOnEnter(inPosition);
        inTarget->CallSetState("HIGHLIGHT");
    }
    else if (inEvent == INPUT_LEAVE)
    {
        inTarget->CallOnLeave(inPosition);
        inTarget->CallSetState("NORMAL");
    }
    else if (inEvent == INPUT_CLICK_START)
        inTarget->CallSetState("DEPRESSED");
    else if (inEvent == INPUT_CLICK_CANCEL)
        inTarget->CallSetState("NORMAL");
    else if (inEvent == INPUT_CLICK_COMPLETE)
    {
        // The state is set before the click runs, so a state that OnClick sets itself is not
        // overwritten. A full click takes the target through HIGHLIGHT, DEPRESSED and HIGHLIGHT; a
        // cancelled one ends at NORMAL.
        inTarget->CallSetState("HIGHLIGHT");
        inTarget->CallOnClick(inPosition);
    }
    else if (inEvent == INPUT_CONTEXT)
        inTarget->CallOnClickContext(inPosition);
}

void QVTile::CallOnClick(const QVVector& inPosition)
{
    // The definition's functions belong to no instance, so mScript goes first and tells the
    // function which tile it acts for.
    mCallbacks.Call(Label(), QVTileCallbacks::QV_ON_CLICK, mScript, inPosition);
}

void QVTile::CallOnClickContext(const QVVector& inPosition)
{
    mCallbacks.Call(Label(), QVTileCallbacks::QV_ON_CLICK_CONTEXT, mScript, inPosition);
}

void QVTile::CallOnOffClick()
{
    mCallbacks.Call(Label(), QVTileCallbacks::QV_ON_OFF_CLICK, mScript);
}

void QVTile::CallSetState(const char* inState)
{
    // The state reaches the script as a plain string; the engine itself stores nothing about it
    // here.
    mCallbacks.Call(Label(), QVTileCallbacks::QV_SET_STATE, mScript, inState);
}

void QVTile::CallOnEnter(const QVVector& inPosition)
{
    mCallbacks.Call(Label(), QVTileCallbacks::QV_ON_ENTER, mScript, inPosition);
}

void QVTile::CallOnLeave(const QVVector& inPosition)
{
    mCallbacks.Call(Label(), QVTileCallbacks::QV_ON_LEAVE, mScript, inPosition);
}

// The definition may hold a plain boolean or a function. With neither, the answer is false and the
// tile cannot be dragged. The function gets no arguments, not even the instance.
bool QVTile::CanDrag()
{
    return mCallbacks.AskBool(Label(), QVTileCallbacks::QV_CAN_DRAG);
}

void QVTile::CallOnPickupTile()
{
    mCallbacks.Call(Label(), QVTileCallbacks::QV_ON_PICKUP_TILE, mScript);
}

bool QVTile::CallOnHover(const QVVector& inPosition)
{
    // False covers a missing callback, a failed one and any result that is not a boolean, so the
    // script must return true itself.
    return mCallbacks.CallForBool(Label(), QVTileCallbacks::QV_ON_HOVER, mScript, inPosition);
}

bool QVTile::CallOnHoverExit(const QVVector& inPosition)
{
    return mCallbacks.CallForBool(Label(), QVTileCallbacks::QV_ON_HOVER_EXIT, mScript, inPosition);
}

void QVTile::CallOnDragTile(QVTile* inOther, const QVVector& inPosition)
{
    // This tile's instance comes first and the other tile's second, as in the drag and drop
    // callbacks below.
    mCallbacks.Call(Label(), QVTileCallbacks::QV_ON_DRAG_TILE, mScript, InstanceOf(inOther), inPosition);
}

bool QVTile::CallOnDragHover(QVTile* inOther, const QVVector& inPosition)
{
    return mCallbacks.CallForBool(Label(), QVTileCallbacks::QV_ON_DRAG_HOVER, mScript, InstanceOf(inOther), inPosition);
}

bool QVTile::CallOnDragHoverExit(QVTile* inOther, const QVVector& inPosition)
{
    return mCallbacks.CallForBool(Label(), QVTileCallbacks::QV_ON_DRAG_HOVER_EXIT, mScript, InstanceOf(inOther),
                                  inPosition);
}

bool QVTile::CanDropTile(QVTile* inOther, const QVVector& inPosition)
{
    // Like CanDrag, this accepts a stored boolean, and then neither the other tile nor the
    // position matters.
    return mCallbacks.AskBool(Label(), QVTileCallbacks::QV_CAN_DROP_TILE, mScript, InstanceOf(inOther), inPosition);
}

bool QVTile::CallOnDropTile(QVTile* inOther, const QVVector& inPosition)
{
    // A function is required here: a stored boolean is not used as the answer, and the result is
    // false.
    return mCallbacks.CallForBool(Label(), QVTileCallbacks::QV_ON_DROP_TILE, mScript, InstanceOf(inOther), inPosition);
}

QVScriptVar QVTile::CallGetValidDragPosition(QVTile* inOther, const QVVector& inPosition, const QVVector& inDirection)
{
    // Passes the script's result on unchanged, or an empty value when nothing ran.
    // FindTileInDirection takes a vector as consent, so callers must check the type before they
    // use it as a position.
    return mCallbacks.Call(Label(), QVTileCallbacks::QV_GET_VALID_DRAG_POSITION, mScript, InstanceOf(inOther),
                           inPosition, inDirection);
}
