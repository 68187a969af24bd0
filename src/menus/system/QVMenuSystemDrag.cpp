// Drag and drop of tiles between the open menus, and the end of the input target.
#include "menus/system/QVMenuSystem.h"

#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVContext.h"
#include "shell/QVInput.h"

// Lifts the input target out of its parent, lets it follow the cursor and puts it down again.
// UpdateActivation sets mpInputTarget before it calls BeginDrag, and mInputDrag stays true until
// the drag ends. EndDrag offers the tile to the one it is dropped on, while ClearInputTarget
// abandons the drag and returns the tile to its old parent. The render side gets an add message at
// pick-up, and both endings send the matching remove message while the tile is still held.
void QVMenuSystem::BeginDrag()
{
    const QVSmartReference<QVTile> target = mpInputTarget;
    if (!target)
        return;
    // Parent, position and position mode are read before the tile is detached, as
    // ReturnDraggedTile needs them to restore it.
    mpInputDragFromParent = target->GetParentTile();
    mInputDragClickStartPos = target->GetPosition();
    mInputDragStartRelative = target->IsPositionRelative();
    mpInputDragHoverTarget = nullptr;
    // Detached, the tile lives on through the target reference.
    target->SetParent(nullptr);
    target->CallOnPickupTile();
    // Keeps the grabbed point under the cursor. With the cursor at (110, 60) and the tile at (100,
    // 50) the offset is (10, 10), so a cursor at (130, 60) puts the tile at (120, 50).
    mInputDragClickOffset = mInputPosition - QVVector(target->GetWorldTranslate());
    PostDragMessage(QV_MESG_ADD_MENU, *target);
    mInputDrag = true;
    target->SetDragging(true);
    target->SetPosition(mInputPosition - mInputDragClickOffset);
    target->MarkElementDirty();
    target->Update();
}

void QVMenuSystem::UpdateDrag(const QVVector& inPosition)
{
    const QVSmartReference<QVTile> dragged = mpInputTarget;
    if (!dragged)
        return;
    // In gamepad mode only the stick's steps move it.
    if (!IsGamepadMode())
    {
        dragged->SetPosition(inPosition - mInputDragClickOffset);
        dragged->MarkElementDirty();
        dragged->Update();
    }
    const QVSmartReference<QVTile> over(FindTileAt(inPosition, false, false, true).mpTile);
    // The old tile hears of the exit before the new one hears of the hover, and the member is
    // cleared first so that the callback does not find a stale target.
    if (mpInputDragHoverTarget && mpInputDragHoverTarget != over)
    {
        const QVSmartReference<QVTile> old = mpInputDragHoverTarget;
        mpInputDragHoverTarget = nullptr;
        old->CallOnDragHoverExit(dragged.Get(), dragged->GetDropPosition(old.Get()));
    }
    if (over)
    {
        // Runs on each call, so a tile that stays under the drag is told again whenever the cursor
        // moves.
        mpInputDragHoverTarget = over;
        const QVVector drop = dragged->GetDropPosition(over.Get());
        dragged->CallOnDragTile(over.Get(), drop);
        over->CallOnDragHover(dragged.Get(), drop);
    }
    QVContext* context = QVContext::GetCurrentContext();
    if (context && context->IsDebugInfoOn())
        context->SetDebugInfo("Input Drag Hover Target",
                              mpInputDragHoverTarget ? mpInputDragHoverTarget->GetNameEnum().GetString() : QVString());
}

void QVMenuSystem::EndDrag(QVTile* inTarget)
{
    const QVSmartReference<QVTile> dragged = mpInputTarget;
    const QVSmartReference<QVTile> target(inTarget);
    QVVector drop(0.0f, 0.0f, 0.0f);
    bool accepted = false;
    if (dragged && target)
    {
        drop = dragged->GetDropPosition(target.Get());
        // Taken from both world positions before the parent changes: a tile at (300, 200) dropped
        // on one at (250, 150) gets (50, 50).
        dragged->SetPosition(QVVector(dragged->GetWorldTranslate()) - QVVector(target->GetWorldTranslate()));
        dragged->SetParent(target.Get());
        dragged->SetDragging(false);
        dragged->MarkElementDirty();
        dragged->Update();
        // Asked with the tile already placed under the target; a refusal leads to the rebuild
        // below.
        accepted = target->CanDropTile(dragged.Get(), drop);
    }
    mpInputDragHoverTarget = nullptr;
    if (accepted)
    {
        target->CallOnDropTile(dragged.Get(), drop);
        dragged->SetDragging(false);
        dragged->MarkElementDirty();
        dragged->Update();
    }
    else if (const QVSmartReference<QVTile> menu = mpInputMenu)
    {
        // A refused drop, or one on no tile: the menu the drag began in is built again.
        menu->CreateMenu(-1, true);
    }
    if (dragged)
        PostDragMessage(QV_MESG_REMOVE_MENU, *dragged);
    mInputDragClickOffset = QVVector(0.0f, 0.0f, 0.0f);
    mInputDragClickStartPos = QVVector(0.0f, 0.0f, 0.0f);
    mpInputDragFromParent = nullptr;
    // Input target, input menu and click flag are left alone, so UpdateActivation can still send
    // the click's completion after a drop.
    mInputDrag = false;
}

void QVMenuSystem::ClearInputTarget(bool inHasPosition, const QVVector& inPosition)
{
    const QVVector position = inHasPosition ? inPosition : mInputPosition;
    const QVSmartReference<QVTile> target = mpInputTarget;
    // Sent while mpInputMenu is still set, since SendEvent delivers through it.
    if (mpInputMenu && target)
        SendEvent(mInputClick ? "INPUT_CLICK_CANCEL" : "INPUT_LEAVE", target.Get(), position);
    if (mInputDrag)
    {
        if (target)
        {
            PostDragMessage(QV_MESG_REMOVE_MENU, *target);
            // Must come before the resets below, which wipe the parent and start position it
            // reads.
            ReturnDraggedTile(*target);
        }
        mInputDragClickOffset = QVVector(0.0f, 0.0f, 0.0f);
        mInputDragClickStartPos = QVVector(0.0f, 0.0f, 0.0f);
        mInputDrag = false;
        mpInputDragFromParent = nullptr;
        mpInputDragHoverTarget = nullptr;
    }
    mInputClick = false;
    mpInputTarget = nullptr;
    mpInputMenu = nullptr;
}

void QVMenuSystem::ReturnDraggedTile(QVTile& ioTile)
{
    // An abandoned drag would leave the tile detached for good, drawn by nobody and reachable by
    // no menu: it goes back under the parent it was picked up from, where it was.
    const QVSmartReference<QVTile> tile(&ioTile);
    if (const QVSmartReference<QVTile> parent = mpInputDragFromParent)
        tile->SetParent(parent.Get());
    tile->SetDragging(false);
    // The start position was read in the tile's own mode, relative or not, so it has to go back
    // through the matching setter.
    if (mInputDragStartRelative)
        tile->SetPositionRelative(mInputDragClickStartPos);
    else
        tile->SetPosition(mInputDragClickStartPos);
    tile->MarkElementDirty();
    tile->Update();
}
