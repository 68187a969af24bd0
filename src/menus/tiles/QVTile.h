#pragma once

#include "entities/QVObject.h"
#include "menus/tiles/QVTileAnchor.h"
#include "menus/tiles/QVTileCallbacks.h"
#include "menus/tiles/QVTileHandle.h"
#include "render/materials/QVMaterialMenu.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptFreeVar.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

#include <cfloat>
#include <climits>
#include <cstdint>

class QVDocumentNode;
class QVEntityScene;
class QVMessage;
class QVTileHost;
class QVTileTable;

// One element of a menu, of the HUD or of an in-world display, on the gameplay side: a rectangle
// with a place, size, colour, text or document in a tree of tiles, driven by a script instance
// (a Lua table made from a script class table). The engine reads the tile's definition from
// script tables, lays the tree out with anchors and relative sizes against the view or the parent
// tile, and mirrors each tile to the render side by messages (the render context keeps its own
// copy of every tile; this one never crosses threads). The menu system decides when a tile gets
// input; the tile decides what the input does (buttons, scrolling, dragging, text entry).
//
// Coordinates are view units with y up and the origin at the view's lower-left corner; a tile's
// local frame starts at its lower-left corner and covers (0, 0) .. its absolute size. All of a
// tile's children are tiles. Tiles are counted: the parent holds its children, the tile table
// holds the tiles made without a parent. Gameplay thread only.
class QVTile : public QVObject
{
public:
    static constexpr float QV_DEFAULT_SCROLL_RATE = 24.0f;

    QVTile();
    // The live tile of the identifier (what scripts' handles resolve to); null once it is gone.
    static QVTile* FindLive(QVID inID);
    // Leaves the tile table and the live tiles; the instance's "OnEngineDestruction" runs and its "Engine" and
    // "SystemTile" fields are cleared, so a script that kept the instance holds no dangling tile.
    ~QVTile() override;

    // --- QVObject ---
    QVTile* AsTile() override { return this; }
    // The per-frame step: text entry, layout of this tile then of its children (last first),
    // killed children detached, the pending messages sent (only in a scene: outside one they
    // wait), the instance's "UpdateScrollTable".
    void Update() override;
    // The layout against the parent tile or the view (see the .cpp for the steps).
    void UpdateWorldTransform() override;
    // Applies the animation record's values at its time.
    void Animate(QVTileState* inState) override;
    QVEnum GetSaveTag() const override;
    // Tiles are never saved; nothing is written or read.
    void Save(QVStream& ioStream) override;
    void Load(QVStream& ioStream) override;
    // Takes the tile's render elements away under its old tree's identifiers, moves it, marks it.
    void SetParent(QVObject* inParent) override;

    // --- set-up ---
    // The instance made from the class table (its "New" with the arguments), the scene, the
    // instance fields "Tile", "MenuSystem" and "SystemTile", the menu flags and the table.
    // The table must be there: the creation paths refuse to make a tile without one.
    void Init(const QVScriptVar& inClass, const QVScriptVar& inArguments, QVTileTable& ioTable, QVEntityScene* inScene);
    // Reads the definition's keys (names, flags, text, vectors, document, scrolling, callbacks).
    void Setup(const QVScriptVar& inDefinition);
    // Rebuilds the tile as a menu: the tree destroyed, the render side told, the script's
    // "Setup"(self, rebuild) run, its scroll tile clamped.
    void CreateMenu(int32_t inMenuIndex, bool inRebuild);

    // --- hierarchy ---
    void AddSubtile(QVTile& ioTile);
    // The parent tile's instance; empty without a parent tile.
    QVScriptVar GetParentTileScript() const;
    QVTile* GetParentTile() const;
    // The tile itself or the first descendant of the name, depth first.
    QVTile* GetSubtile(const QVString& inName);
    // Destroys the tree below the tile (last child first) and takes the tile out of its parent;
    // a tile without a parent tells the render side its menu is gone.
    void Destroy();
    // Destroy without the table letting the tile go: the tree below is destroyed, the tile
    // leaves its parent (and, at the top, the render side's menus).
    void DestroyTree();
    void Kill() { mKilled = true; }
    bool IsKilled() const { return mKilled; }
    // Asks the menu system to close the menu and the menus above it at the end of its frame
    // (outside a menu system only the flag is set).
    void Close();
    // The closing flag alone (the menu system sets it on the menus it closes).
    void MarkClosing() { mClosing = true; }
    bool IsClosing() const { return mClosing; }
    const QVScriptVar& GetScript() const { return mScript; }
    void SetScene(QVEntityScene* inScene);
    QVID GetID() const { return mID; }
    QVTileTable* GetTable() const { return mpTable; }
    // The table is going away before the tile: the tile sends nothing from now on.
    void ForgetTable() { mpTable = nullptr; }
    // The identifier of the tree's root: the top tile's, or the entity's the tiles hang under.
    QVID GetRootID() const;
    // The scene the tile's messages address: the offscreen scene, the tile's scene, the parent
    // tile's, the scene of the entity it hangs under; the null identifier without any.
    QVID GetSceneID() const;
    int32_t GetMenuIndex() const { return mMenuIndex; }

    // --- placement ---
    const QVVector& GetPosition() const { return mPosition; }
    bool IsPositionRelative() const { return mPositionRelative; }
    void SetPosition(float inX, float inY);
    void SetPosition(const QVVector& inPosition);
    void SetPositionRelative(float inX, float inY);
    void SetPositionRelative(const QVVector& inPosition);
    void SetSize(const QVVector& inSize);
    void SetSizeRelative(const QVVector& inSize);
    void SetScale(float inScale);
    float GetScale() const { return mScale; }
    void SetDepth(float inDepth);
    float GetDepth() const { return mDepth; }
    // The absolute size of the last layout.
    const QVVector& GetSize() const { return mAbsSize; }
    void SetParentAnchor(QVEnum inName) { mParentAnchor = QVTileAnchor(inName); }
    void SetOriginAnchor(QVEnum inName) { mOriginAnchor = QVTileAnchor(inName); }
    // The size a tile under inParent is laid out in: a tile's absolute size, nothing under any
    // other object, the view resolution at the top.
    QVVector GetParentSize(const QVObject* inParent) const;
    QVVector GetParentSize() const { return GetParentSize(mpParent); }
    QVVector GetWorldLowerLeft() const;
    QVVector GetWorldUpperRight() const;
    QVVector GetWorldCenter() const;
    // The point minus the world lower-left corner (not turned into the tile's axes).
    QVVector GetLocalVectorTo(const QVVector& inPoint) const;
    // The debug view: "this", "MenuID", "Name", "Size", "SizeAbs", "Depth", "Touchable",
    // "PositionRelative", "SizeRelative".
    QVScriptVar ToWatch(const QVScriptVar& ioTable);

    // --- display ---
    void SetRenderStyle(QVEnum inStyle);
    QVEnum GetRenderStyle() const { return mRenderStyle; }
    void SetRenderParam(const QVString& inName, const QVScriptVar& inValue);
    void SetColor(const QVVector& inColor);
    void SetHSVMult(const QVVector& inMultipliers);
    void SetAlpha(float inAlpha);
    // The alpha times the parent tiles' effective alpha.
    float GetEffectiveAlpha() const;
    void SetTouchable(bool inTouchable);
    bool GetTouchable() const { return mTouchable; }
    // The font of this tile and of every tile below it.
    void SetFont(QVEnum inFont);
    QVEnum GetFont() const { return mFont; }
    // The localized text of the key; nothing happens when it is the text already shown.
    void SetText(const QVString& inKey);
    // The string itself, always marked.
    void SetRawText(const QVString& inText);
    // The format filled with the arguments while they are strings (localized, or as they are
    // with inLocalize false); a format that needs more arguments is reported and changes nothing.
    void SetFormatText(const QVString& inFormat, const QVScriptVar* inArguments, int32_t inCount, bool inLocalize);
    QVString GetText() const { return QVString(mText); }
    const QVWString& GetWideText() const { return mText; }
    // The text is read as markup from now on (parsed at the next display update).
    void SetAsDocument();
    // The markup document of the file, read with the font; a path that leaves the game's folders
    // is refused with a report, and an empty name does nothing.
    void SetDocumentFile(const QVString& inFile, const QVString& inFont);
    QVDocumentNode* GetDocument() const { return mpDocument.Get(); }
    void SetIndicatorScale(float inScale);
    void SetDistanceAlphaRange(float inA, float inB, float inC, float inD);
    void SetKeepOnscreen(bool inKeep);
    void SetIgnoreDepth(bool inIgnore);
    void SetBlockClickCancel(bool inBlock) { mBlockClickCancel = inBlock; }
    bool GetBlockClickCancel() const { return mBlockClickCancel; }
    // Both updates of this tile alone are sent at its next update.
    void HackMarkNeedsRenderUpdate();
    // Marks this tile and, when it was not marked yet, its whole subtree.
    void MarkElementDirty();
    void MarkDisplayDirty();
    bool IsElementDirty() const { return mElementDirty; }
    bool IsDisplayDirty() const { return mDisplayDirty; }

    // --- input ---
    // An input event of the menu system on this menu tile, for the target tile (null for none).
    void HandleInputEvent(QVEnum inEvent, QVTile* inTarget, const QVVector& inPosition);
    // The deepest tile of the subtree hit by the ray, within the clip rectangles.
    QVTile* FindTouchedTile(const QVVector& inOrigin, const QVVector& inDirection, bool inTouchableOnly,
                            bool inNeedsOnHover, bool inNeedsOnDragHover);
    // The tile a gamepad moves to from the point in the direction (with the dragged tile, the
    // tiles that take it), never the one under the point.
    QVTile* FindTileInDirection(const QVVector& inOrigin, const QVVector& inDirection, QVTile* inDragged);
    bool HitTest(const QVVector& inOrigin, const QVVector& inDirection) const;
    bool ClipTest(const QVVector& inOrigin, const QVVector& inDirection) const;
    // The rectangle (left, top, right, bottom) on this tile and every tile below it.
    void SetClipRect(float inLeft, float inTop, float inRight, float inBottom);
    bool IsEngineHandlingInput() const { return mEngineHandlesInput; }
    bool IsMenu() const { return mIsMenu; }
    bool CapturesInput() const { return mCapturesInput; }
    bool IsClosable() const { return mIsClosable; }
    bool GetMenuMode() const { return mMenuMode; }
    bool GetPauseMode() const { return mPauseMode; }
    bool GetCursorMode() const { return mCursorMode; }
    bool GetFreezePlayerMode() const { return mFreezePlayerMode; }
    QVTileCallbacks& GetCallbacks() { return mCallbacks; }
    // The callbacks as the menu system calls them (self first; other tiles by their instance).
    void CallOnClick(const QVVector& inPosition);
    void CallOnClickContext(const QVVector& inPosition);
    void CallOnOffClick();
    void CallSetState(const char* inState);
    void CallOnEnter(const QVVector& inPosition);
    void CallOnLeave(const QVVector& inPosition);
    bool CanDrag();
    void CallOnPickupTile();
    bool CallOnHover(const QVVector& inPosition);
    bool CallOnHoverExit(const QVVector& inPosition);
    void CallOnDragTile(QVTile* inOther, const QVVector& inPosition);
    bool CallOnDragHover(QVTile* inOther, const QVVector& inPosition);
    bool CallOnDragHoverExit(QVTile* inOther, const QVVector& inPosition);
    bool CanDropTile(QVTile* inOther, const QVVector& inPosition);
    bool CallOnDropTile(QVTile* inOther, const QVVector& inPosition);
    QVScriptVar CallGetValidDragPosition(QVTile* inOther, const QVVector& inPosition, const QVVector& inDirection);

    // --- scrolling ---
    void SetScrollOffset(const QVVector& inOffset);
    // Adds to the offset and clamps it to the limits.
    void AddScrollOffset(const QVVector& inOffset);
    void SetScrollLimits(const QVVector& inMin, const QVVector& inMax);
    const QVVector& GetScrollOffset() const { return mScrollOffset; }
    QVTile* GetScrollTile() const { return mpScrollTile; }
    bool IsScrolling() const { return mScrolling; }
    const float* GetClipRect() const { return mClipRect; }

    // --- dragging ---
    void SetDragging(bool inDragging);
    bool IsDragging() const { return mDragging; }
    // The anchored position under the parent that keeps a dragged tile where it is.
    QVVector GetDropPosition(const QVObject* inParent) const;
    // Where a dragged tile's lower-left corner would be at the anchored position under the parent.
    QVVector GetDragWorldCorner(const QVObject* inParent, const QVVector& inPosition) const;

    // --- text entry ---
    void SetAcceptingTextInput(bool inAccepting);
    bool IsAcceptingTextInput() const { return mAcceptingTextInput; }
    int32_t GetCursorPos() const { return mCursorPos; }
    void SetCursorBlinkTime(float inSeconds) { mCursorBlinkTime = inSeconds; }
    // One frame of keyboard editing (paste, cursor keys, typed text, Delete, Backspace).
    void UpdateTextInput();

    // --- animation ---
    // Plays the value animation of the table on the tile (restarting its record); the completion
    // value is called once at the end when it is a function.
    void PlayAnimation(const QVScriptVar& inAnimation, const QVScriptVar& inCompletion);

private:
    QVTileHost* GetHost() const;
    void Post(QVMessage* inMessage) const;
    // The tile's name for reports.
    QVString Label() const;
    void SendElementUpdate();
    void SendDisplayUpdate();
    void SendIndicatorUpdate();
    // MSG_REMOVE_TILE_ELEMENT for the tile and its subtree (nothing outside a scene).
    void RemoveElements();
    // Reads a vector of a definition: a bound vector or a table with a number first.
    static bool ReadVector(const QVScriptVar& inDefinition, const char* inKey, QVVector& outValue);
    // The anchor corner offsets times the parent size (A) and the absolute size (B).
    QVVector GetParentAnchorPoint(const QVVector& inParentSize) const;
    QVVector GetOriginCorner() const;
    void StartOffscreenScene();

    QVTileTable* mpTable = nullptr;
    QVScriptVar mScript;
    QVID mID;
    QVEnum mRenderStyle{"MENU_RENDER_STYLE_DEFAULT"};
    QVEnum mScaleType;
    QVArray<QVScriptFreeVar> mRenderParams{1};
    QVEnum mFont;
    QVWString mText;
    QVTileAnchor mParentAnchor;
    QVTileAnchor mOriginAnchor;
    QVVector mPosition{0.0f, 0.0f, 0.0f};
    QVVector mRotation{0.0f, 0.0f, 0.0f};
    QVVector mSize{0.0f, 0.0f, 0.0f};
    QVVector mAbsSize{0.0f, 0.0f, 0.0f};
    float mScale = 1.0f;
    float mIndicatorScale = 1.0f;
    float mDepth = 1.0f;
    QVVector mColor{1.0f, 1.0f, 1.0f};
    QVVector mHSVMult{0.0f, 1.0f, 1.0f};
    float mAlpha = 1.0f;
    bool mTouchable = false;
    bool mKilled = false;
    bool mElementDirty = true;
    bool mDisplayDirty = true;
    bool mPositionRelative = false;
    bool mSizeRelative = false;
    bool mTextAsDocument = false;
    bool mIsMenu = false;
    bool mCapturesInput = false;
    bool mIsClosable = false;
    bool mMenuMode = false;
    bool mPauseMode = false;
    bool mCursorMode = false;
    bool mFreezePlayerMode = false;
    bool mClosing = false;
    bool mEngineHandlesInput = false;
    bool mScrolling = false;
    bool mDragging = false;
    float mScrollRate = QV_DEFAULT_SCROLL_RATE;
    QVTile* mpScrollTile = nullptr;
    QVEntityScene* mpScene = nullptr;
    QVSmartReference<QVDocumentNode> mpDocument;
    QVVector mScrollOffset{0.0f, 0.0f, 0.0f};
    QVVector mScrollMin{0.0f, 0.0f, 0.0f};
    QVVector mScrollMax{FLT_MAX, FLT_MAX, FLT_MAX};
    bool mAcceptingTextInput = false;
    int32_t mCursorPos = INT_MAX;
    float mCursorBlinkTime = 0.0f;
    bool mClipChildren = false;
    float mClipRect[4] = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
    QVEnum mOffscreenRenderTarget;
    QVID mOffscreenSceneID = QVID::None();
    bool mIndicatorDirty = false;
    float mDistanceAlphaRange[4] = {FLT_MAX, FLT_MAX, 1.0f, 1.0f};
    bool mKeepOnscreen = false;
    bool mIgnoreDepth = false;
    bool mBlockClickCancel = false;
    QVTileCallbacks mCallbacks;
    int32_t mMenuIndex = 0;
};
