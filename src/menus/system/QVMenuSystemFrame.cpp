// The menu system's frame: the cursor (mouse, or the gamepad's own stepped from tile to tile),
// the activate action's click on the tile under the cursor, hover, context and scroll, then the
// menus' own updates and closes, the animation records and the debug values.
#include "menus/system/QVMenuSystem.h"

#include "menus/system/QVMenuSystemHost.h"
#include "menus/tiles/QVTileHost.h"
#include "runtime/context/QVContext.h"
#include "runtime/math/QVScalarMath.h"
#include "shell/QVInput.h"

#include <cmath>
#include <cstdio>

namespace
{
// Beyond this length the stick (or the keys bound to it) steps the cursor.
constexpr float QV_STICK_STEP_LENGTH = 0.75f;

// Runs the frame in a fixed order: place the cursor, step it by stick, turn the activate action
// into clicks, drags and target changes, then update and close menus. The cursor is passed along
// as a value, while mInputPosition keeps the last frame's until the input steps are done, which is
// how movement is noticed. Events go to the tile in mpInputTarget through its menu, mpInputMenu.
// Handlers may close menus at nearly any step, so tiles are held by reference and members are
// checked again after events.
QVString VectorText(const QVVector& inVector)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%g %g %g", inVector.x, inVector.y, inVector.z);
    return QVString(text);
}

QVString NameOf(const QVTile* inTile)
{
    return inTile ? inTile->GetNameEnum().GetString() : QVString();
}

// A drag position answer: a bound vector, or a table whose first element is a number.
bool ReadDragAnswer(const QVScriptVar& inAnswer, QVVector& outPosition)
{
    // On a refusal outPosition is left untouched.
    if (!inAnswer.IsVector(true))
        return false;
    outPosition = inAnswer.AsVector(QVVector(0.0f, 0.0f, 0.0f), true);
    return true;
}
} // namespace

void QVMenuSystem::Update(float inSeconds)
{
    const QVSmartReference<QVMenuSystem> self(this);
    const bool gamepad = IsGamepadMode();
    PlaceCursorOnDefaultButton(gamepad);
    // A saved position of (0, 0) counts as nothing saved, and the request then stays pending.
    if (mRestoreCursorPosition && (mSavedCursorPosition.x != 0.0f || mSavedCursorPosition.y != 0.0f))
    {
        mRestoreCursorPosition = false;
        SetCursorPosition(mSavedCursorPosition);
    }

    // Read after the placements above, since they set the input's mouse position.
    const QVVector mouse = GetMousePixels();
    // The first frame in gamepad mode has no cursor of its own yet and starts from the mouse
    // position.
    QVVector cursor = gamepad && mHasGamepadCursor ? mGamepadCursor : mouse;
    QVVector direction = mControl.GetCompoundAction("MOVE_GAMEPAD");
    // A stick at (0.6, 0.6) has length 0.85 and becomes about (0.71, 0.71). One at (0.5, 0.5) has
    // length 0.71, stays as it is and causes no step.
    if (direction.Length() > QV_STICK_STEP_LENGTH)
        direction.Unitize();
    bool activate = false;
    if (gamepad)
    {
        StepGamepadCursor(direction, inSeconds, cursor);
        activate = mControl.GetAction("MENU_ACTIVATE_CONTROLLER") > 0.0f;
    }
    else
    {
        mTapRepeatTimer = 0.0f;
        mTapRepeatActive = false;
        mTapRepeatCount = 0;
        activate = mControl.GetAction("MENU_ACTIVATE") > 0.0f;
    }

    UpdateActivation(cursor, activate, gamepad);
    UpdateContextAndScroll(cursor, inSeconds);

    // Stored only now: UpdateActivation compares the new cursor with the old one and drops a
    // dragged tile at the old one.
    mInputPosition = cursor;
    mHasGamepadCursor = gamepad;
    mGamepadCursor = gamepad ? cursor : QVVector(0.0f, 0.0f, 0.0f);

    UpdateMenus(inSeconds);
    mTiles.UpdateAnimations(inSeconds);
    UpdateDebugValues();
}

void QVMenuSystem::PlaceCursorOnDefaultButton(bool inGamepad)
{
    if (!inGamepad || !mMoveCursorToDefaultButton)
        return;
    // Cleared before the search, so a request that finds no button is not repeated. In mouse mode
    // the request waits until the gamepad is in use.
    mMoveCursorToDefaultButton = false;
    const Hit button = FindDefaultButton();
    if (!button.mpTile)
        return;
    // Corners at (100, 40) and (300, 80) give (200, 60).
    QVVector centre = (button.mpTile->GetWorldLowerLeft() + button.mpTile->GetWorldUpperRight()) * 0.5f;
    centre.z = 0.0f;
    mInputPosition = centre;
    mGamepadCursor = centre;
    SetCursorPosition(centre);
}

void QVMenuSystem::StepGamepadCursor(const QVVector& inDirection, float inSeconds, QVVector& ioCursor)
{
    // Letting the stick go resets the repeat, so the next push steps at once.
    if (inDirection.Length() <= QV_STICK_STEP_LENGTH)
    {
        mTapRepeatTimer = 0.0f;
        mTapRepeatActive = false;
        mTapRepeatCount = 0;
        return;
    }
    if (mTapRepeatActive)
    {
        mTapRepeatTimer += inSeconds;
        // The wait depends on the steps repeated so far. With counts 0 to 4 mapped to 0.4 to 0.1
        // seconds, for example, the third wait (count 2) lasts 0.25 seconds; counts outside the
        // range are clamped to its ends.
        const float interval = QVRemapClamped(static_cast<float>(mTapRepeatCount), mControl.GetTapRepeatMin(),
                                              mControl.GetTapRepeatMax(), mControl.GetTapRepeatSpeedMin(),
                                              mControl.GetTapRepeatSpeedMax());
        // The time beyond the interval is dropped: the next one counts from this frame.
        if (interval <= mTapRepeatTimer)
        {
            mTapRepeatActive = false;
            mTapRepeatTimer = 0.0f;
            ++mTapRepeatCount;
        }
    }
    // Only a fresh push or an elapsed interval gets past here.
    if (mTapRepeatActive)
        return;
    mTapRepeatActive = true;

    bool hasPoint = false;
    QVVector point(0.0f, 0.0f, 0.0f);
    if (!mInputDrag)
    {
        if (QVTile* tile = FindTileInDirection(ioCursor, inDirection, nullptr).mpTile)
        {
            point = tile->GetWorldCenter();
            hasPoint = true;
        }
    }
    else if (const QVSmartReference<QVTile> dragged = mpInputTarget)
    {
        // The tile it hovers first, then the next one in the direction, may take it.
        const auto tryTarget = [&](QVTile* inTarget) {
            if (!inTarget)
                return false;
            const QVSmartReference<QVTile> target(inTarget);
            QVVector answer;
            if (!ReadDragAnswer(target->CallGetValidDragPosition(dragged.Get(), dragged->GetDropPosition(target.Get()),
                                                                 inDirection),
                                answer))
                return false;
            dragged->SetPosition(dragged->GetDragWorldCorner(target.Get(), answer));
            // Updated before its centre is read, so that the cursor lands on the tile's new place.
            dragged->Update();
            point = dragged->GetWorldCenter();
            return true;
        };
        // The search in the stick's direction runs only when the hovered tile gives no valid
        // position.
        hasPoint = tryTarget(mpInputDragHoverTarget.Get()) ||
                   tryTarget(FindTileInDirection(ioCursor, inDirection, dragged.Get()).mpTile);
    }
    // Without a tile to go to the cursor stays, but the repeat is already armed, so the next try
    // waits for the interval.
    if (!hasPoint)
        return;
    ioCursor = QVVector(point.x, point.y, 0.0f);
    SetCursorPosition(ioCursor);
}

void QVMenuSystem::UpdateActivation(const QVVector& inCursor, bool inActivate, bool inGamepad)
{
    // A press is the frame in which the action goes down; a release is the action being up while a
    // click is still open.
    bool pressed = inActivate && !mActivateWasDown;
    const bool released = !inActivate && mInputClick;
    mActivateWasDown = inActivate;

    // With the mouse, letting go drops the tile. With the gamepad the release is ignored and a
    // second press drops it.
    if (mInputDrag && (pressed || (!inGamepad && released)))
    {
        EndDrag(FindTileAt(mInputPosition, false, false, true).mpTile);
        // The press that drops does not also click.
        if (inGamepad)
            pressed = false;
    }
    if (!inActivate && mInputClick)
    {
        SendEvent("INPUT_CLICK_COMPLETE", mpInputTarget.Get(), inCursor);
        mInputClick = false;
    }

    // Searched after the drop and the click's completion, as both can rebuild or close menus.
    const Hit found = FindTileAt(inCursor, true, false, false);
    // Callbacks may close menus and free tiles: the hit is held for the frame.
    const QVSmartReference<QVTile> hitTile(found.mpTile);
    const QVSmartReference<QVTile> hitMenu(found.mpMenu);

    // Hover, drag and a change of target are handled only when the cursor has moved; a press below
    // takes the tile under a still cursor as well.
    if (inCursor.x != mInputPosition.x || inCursor.y != mInputPosition.y || inCursor.z != mInputPosition.z)
    {
        if (mpInputMenu)
            SendEvent(mInputClick ? "INPUT_CLICK_MOVE" : "INPUT_MOVE", mpInputTarget.Get(), inCursor);
        UpdateHover(inCursor);
        if (mInputDrag)
            UpdateDrag(inCursor);
        // A pressed tile that blocks click cancel stays the target even when the cursor leaves it.
        const bool held = mInputClick && mpInputTarget && mpInputTarget->GetBlockClickCancel();
        if (hitTile != mpInputTarget && !mInputDrag && !held)
        {
            // The old target gets its leave or cancel event before the new one is entered, and an
            // open click ends here.
            ClearInputTarget(true, inCursor);
            mpInputTarget = hitTile;
            mpInputMenu = hitMenu;
            if (mpInputMenu)
                SendEvent("INPUT_ENTER", mpInputTarget.Get(), inCursor);
        }
    }

    if (pressed && !mInputClick)
    {
        mpInputTarget = hitTile;
        mpInputMenu = hitMenu;
        mInputClick = true;
        if (mpInputMenu)
            SendEvent("INPUT_CLICK_START", mpInputTarget.Get(), inCursor);
        NotifyOffClick();
        // Checked after the events, whose handlers may have cleared the target or closed its menu.
        if (!mInputDrag && mpInputTarget && mpInputTarget->CanDrag())
        {
            BeginDrag();
            // Tells the tile under the cursor of the drag in the same frame, without waiting for a
            // move.
            UpdateDrag(inCursor);
        }
    }
}

void QVMenuSystem::UpdateContextAndScroll(const QVVector& inCursor, float inSeconds)
{
    // Asked before the menu check, so the action is polled every frame.
    const bool context = mControl.GetAction("MENU_CONTEXT") > 0.0f;
    if (!mpInputMenu)
        return;
    if (context)
    {
        NotifyOffClick();
        SendEvent("INPUT_CONTEXT", mpInputTarget.Get(), inCursor);
    }
    // The context handlers may have closed the input menu.
    if (!mpInputMenu)
        return;
    const QVVector scroll = mControl.GetCompoundAction("MENU_SCROLL", inSeconds);
    // The scroll amount travels in the position argument, and it is sent even when it is zero.
    SendEvent("INPUT_SCROLL", mpInputTarget.Get(), scroll);
}

void QVMenuSystem::NotifyOffClick()
{
    const QVArray<QVSmartReference<QVTile>> menus = mMenus;
    int32_t first = 0;
    if (mpInputMenu)
    {
        const int32_t index = menus.Find(mpInputMenu);
        // Only menus above the input menu are told: with four menus and the input menu at index 1,
        // menus 2 and 3. Without an input menu all are told, and with one that has left the stack
        // none.
        first = index >= 0 ? index + 1 : menus.GetCount();
    }
    for (int32_t i = first; i < menus.GetCount(); ++i)
    {
        if (menus[i])
            menus[i]->CallOnOffClick();
    }
}

void QVMenuSystem::UpdateHover(const QVVector& inPosition)
{
    const QVSmartReference<QVTile> found(FindTileAt(inPosition, false, true, false).mpTile);
    if (mpInputHoverTarget && mpInputHoverTarget != found)
    {
        const QVSmartReference<QVTile> old = mpInputHoverTarget;
        mpInputHoverTarget = nullptr;
        // Hover callbacks get the cursor measured from the tile's position, not in view pixels.
        old->CallOnHoverExit(inPosition - old->GetPosition());
    }
    if (found)
    {
        mpInputHoverTarget = found;
        found->CallOnHover(inPosition - found->GetPosition());
    }
    QVContext* context = QVContext::GetCurrentContext();
    if (context && context->IsDebugInfoOn())
        context->SetDebugInfo("Input Hover Target", NameOf(mpInputHoverTarget.Get()));
}

void QVMenuSystem::UpdateMenus(float inSeconds)
{
    // A menu opened by a script during the loop is left out, as OpenMenu has already updated it
    // once. The second bound covers menus that close meanwhile.
    const int32_t count = mMenus.GetCount();
    const bool foreground = mpHost->IsForeground();
    for (int32_t i = 0; i < count && i < mMenus.GetCount(); ++i)
    {
        const QVSmartReference<QVTile> menu = mMenus[i];
        if (!menu)
            continue;
        // Compared with the current count, so a menu opened during the loop takes the focus from
        // those below it.
        const bool focused = foreground && i == mMenus.GetCount() - 1;
        menu->GetScript().CallMethod("Update", inSeconds, focused);
        menu->Update();
    }
    // Flagged menus leave only after the loop, so flagging one does not shift the others' turns.
    CloseFlaggedMenus();
    // The tiles scripts made without a parent (HUD pieces, loose panels) update with the menus.
    mTiles.UpdateRoots();
}

void QVMenuSystem::SetCursorPosition(const QVVector& inPosition)
{
    const QVVector client = mpHost->GetClientSize();
    // Without a client area there is no cursor to place.
    if (client.x <= 0.0f || client.y <= 0.0f)
        return;
    const float height = std::trunc(client.y);
    if (QVInput* input = GetInput())
    {
        input->SetMouseModeCursor(true);
        input->SetMousePosition(QVVector(inPosition.x / client.x, inPosition.y / client.y, 0.0f));
    }
    // The host's y runs down, the input's runs up. In an 800 by 600 client area, (200, 150) gives
    // the input (0.25, 0.25) and the host (0.25, 0.75).
    mpHost->PlaceCursor(QVVector(inPosition.x / client.x, (height - inPosition.y) / client.y, 0.0f));
}

void QVMenuSystem::UpdateDebugValues() const
{
    QVContext* context = QVContext::GetCurrentContext();
    // Leaves before any text is built, so the values cost nothing while debug info is off.
    if (!context || !context->IsDebugInfoOn())
        return;
    context->SetDebugInfo("Input Gamepad Mode", IsGamepadMode() ? 1 : 0);
    context->SetDebugInfo("Input Position", VectorText(mInputPosition));
    context->SetDebugInfo("Input Target", NameOf(mpInputTarget.Get()));
    context->SetDebugInfo("Input Drag", QVString(mInputDrag ? "true" : "false"));
    context->SetDebugInfo("Input Drag Click Offset", VectorText(mInputDragClickOffset));
    context->SetDebugInfo("Input Drag Click Start Pos", VectorText(mInputDragClickStartPos));
    context->SetDebugInfo("Input Drag From Parent", NameOf(mpInputDragFromParent.Get()));
}
