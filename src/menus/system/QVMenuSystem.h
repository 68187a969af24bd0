#pragma once

#include "menus/system/QVMenuControl.h"
#include "menus/tiles/QVTile.h"
#include "menus/tiles/QVTileTable.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptVar.h"

#include <memory>

class QVEntityScene;
class QVInput;
class QVMenuSystemHost;
class QVTileHost;

// The menus of one scene: the stack of open menus (root tiles made from script class tables),
// their tiles and animation records (the tile table), and the routing of the cursor, the
// activate, context and scroll actions and the gamepad stick to the tiles' input events, hover,
// drag and drop. Scripts ask it whether an open menu wants menu mode, pause mode, a free cursor
// or a frozen player.
//
// The actions come from the control object (QVMenuControl); the cursor and the gamepad mode
// from the game's input object, in view pixels with y up. Each scene makes one when it starts
// and holds it; the scene calls HandleCancel before its script's update and Update later in the
// same frame. Gameplay thread only.
class QVMenuSystem : public QVRefObject
{
public:
    // Made on the hosts, which it owns; the control object is made from inGlobals' "QVControl".
    QVMenuSystem(std::unique_ptr<QVTileHost> inTileHost, std::unique_ptr<QVMenuSystemHost> inHost,
                 const QVScriptVar& inGlobals);
    // The same on hosts that outlive it (tests).
    QVMenuSystem(QVTileHost& ioTileHost, QVMenuSystemHost& ioHost, const QVScriptVar& inGlobals);
    // Destroys the open menus (bottom first) without sending anything: the scene's render side
    // goes with the scene.
    ~QVMenuSystem() override;
    QVMenuSystem(const QVMenuSystem&) = delete;
    QVMenuSystem& operator=(const QVMenuSystem&) = delete;

    // The live menu system of the identifier (what scripts hold); null once it is gone.
    static QVMenuSystem* FindLive(QVID inID);
    QVID GetID() const { return mID; }

    void SetScene(QVEntityScene* inScene) { mpScene = inScene; }
    QVEntityScene* GetScene() const { return mpScene; }
    QVTileTable& GetTiles() { return mTiles; }
    const QVMenuControl& GetControl() const { return mControl; }

    // --- the frame ---
    // Closes the top menu on the cancel actions when it is closable; true when an open menu
    // captures input (counted before the close).
    bool HandleCancel();
    // The whole frame's work with the real frame time (seconds): cursor, stick, activation,
    // input target, hover, drag, context, scroll, the menus' updates, the flagged closes, the
    // tiles made without a parent, the animation records and the debug values.
    void Update(float inSeconds);

    // --- opening and closing ---
    // A menu of the class on top of the stack with the arguments (empty: the class's "New" gets
    // none; nil: a new empty table); null when no tile was made.
    QVTile* OpenMenu(const QVScriptVar& inClass, const QVScriptVar& inArguments);
    // OpenMenu's script instance, empty when no menu was opened.
    QVScriptVar Open(const QVScriptVar& inClass, const QVScriptVar& inArguments = QVScriptVar());
    // A menu of the class ("ClassName") is open and not closing.
    bool GetOpen(const QVScriptVar& inClass) const;
    // Flags the menu and every menu above it; they close at the end of the frame's Update. The
    // input target goes first when the menu holds it.
    void MarkMenuClosing(QVTile& ioMenu);
    // Closes the menu at once: off the stack, its "OnClose", its tree destroyed.
    void CloseMenuNow(QVTile& ioMenu);
    // Every open menu made again from its script (after the scripts were reloaded).
    void RecreateMenus();

    // --- what scripts ask ---
    bool IsMenuMode() const;
    bool IsMenuPauseMode() const;
    bool IsMenuCursorMode() const;
    bool IsMenuFreezePlayerMode() const;
    void SetDefaultButtonPos() { mMoveCursorToDefaultButton = true; }
    bool IsDragging() const { return mInputDrag; }
    // The script instance of the tile at the position; empty when none.
    QVScriptVar GetTileAtPos(const QVVector& inPosition, bool inTouchableOnly);

    // --- what tests and the debugger read ---
    int32_t GetMenuCount() const { return mMenus.GetCount(); }
    QVTile* GetMenu(int32_t inIndex) const { return mMenus[inIndex].Get(); }
    QVTile* GetInputTarget() const { return mpInputTarget.Get(); }
    QVTile* GetHoverTarget() const { return mpInputHoverTarget.Get(); }
    const QVVector& GetInputPosition() const { return mInputPosition; }
    const QVVector& GetSavedCursorPosition() const { return mSavedCursorPosition; }

private:
    // A tile and the open menu that holds it.
    struct Hit
    {
        QVTile* mpTile = nullptr;
        QVTile* mpMenu = nullptr;
    };

    void Construct(const QVScriptVar& inGlobals);
    QVInput* GetInput() const;
    bool IsGamepadMode() const;
    // The input's mouse position in view pixels.
    QVVector GetMousePixels() const;
    bool AnyMenu(bool (QVTile::*inFlag)() const) const;
    void PostDragMessage(QVEnum inType, const QVTile& inTile) const;
    void SendEvent(const char* inEvent, QVTile* inTarget, const QVVector& inPosition);

    // The tile under the position, from the top menu down (stopping after a menu that captures).
    Hit FindTileAt(const QVVector& inPosition, bool inTouchableOnly, bool inNeedsOnHover, bool inNeedsOnDragHover);
    Hit FindTileInDirection(const QVVector& inPosition, const QVVector& inDirection, QVTile* inDragged);
    Hit FindDefaultButton() const;
    void CloseFlaggedMenus();

    // The frame's parts (QVMenuSystemFrame.cpp).
    void PlaceCursorOnDefaultButton(bool inGamepad);
    void StepGamepadCursor(const QVVector& inDirection, float inSeconds, QVVector& ioCursor);
    void UpdateActivation(const QVVector& inCursor, bool inActivate, bool inGamepad);
    void UpdateContextAndScroll(const QVVector& inCursor, float inSeconds);
    void UpdateMenus(float inSeconds);
    void NotifyOffClick();
    void UpdateHover(const QVVector& inPosition);
    void SetCursorPosition(const QVVector& inPosition);
    void UpdateDebugValues() const;

    // Drag and drop and the end of the input target (QVMenuSystemDrag.cpp).
    void BeginDrag();
    void UpdateDrag(const QVVector& inPosition);
    void EndDrag(QVTile* inTarget);
    // With inHasPosition false the last frame's cursor is the events' position.
    void ClearInputTarget(bool inHasPosition, const QVVector& inPosition);
    void ClearInputTarget() { ClearInputTarget(false, mInputPosition); }
    // A drag that ends without a drop puts the tile back under the parent it was picked up from.
    void ReturnDraggedTile(QVTile& ioTile);

    std::unique_ptr<QVTileHost> mpOwnedTileHost;
    std::unique_ptr<QVMenuSystemHost> mpOwnedHost;
    QVMenuSystemHost* mpHost;
    QVID mID;
    QVEntityScene* mpScene = nullptr;
    QVArray<QVSmartReference<QVTile>> mMenus{1};
    QVTileTable mTiles;
    QVSmartReference<QVTile> mpInputTarget;
    QVSmartReference<QVTile> mpInputMenu;
    QVSmartReference<QVTile> mpInputHoverTarget;
    bool mInputDrag = false;
    QVSmartReference<QVTile> mpInputDragFromParent;
    QVVector mInputDragClickOffset{0.0f, 0.0f, 0.0f};
    QVVector mInputDragClickStartPos{0.0f, 0.0f, 0.0f};
    // The dragged tile's position was relative at pick-up (to put it back as it was).
    bool mInputDragStartRelative = false;
    QVSmartReference<QVTile> mpInputDragHoverTarget;
    bool mInputClick = false;
    bool mActivateWasDown = false;
    QVMenuControl mControl;
    QVVector mInputPosition{0.0f, 0.0f, 0.0f};
    bool mHasGamepadCursor = false;
    QVVector mGamepadCursor{0.0f, 0.0f, 0.0f};
    bool mMoveCursorToDefaultButton = false;
    bool mRestoreCursorPosition = false;
    QVVector mSavedCursorPosition{0.0f, 0.0f, 0.0f};
    bool mTapRepeatActive = false;
    float mTapRepeatTimer = 0.0f;
    int32_t mTapRepeatCount = 0;
};
