// The menu stack: construction, opening and closing, the mode queries and the searches over the
// open menus.
#include "menus/system/QVMenuSystem.h"

#include "entities/entity/QVEntityScene.h"
#include "menus/system/QVMenuSystemHost.h"
#include "menus/tiles/QVTileHost.h"
#include "menus/tiles/QVTileOfScript.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"
#include "shell/QVInput.h"

#include <luabind/luabind.hpp>

#include <mutex>
#include <unordered_map>

namespace
{
// Keeps the open menus as a stack of root tiles, the last in the array on top. OpenMenu appends a
// tile, builds it from its script class and updates it once; closing either happens at once in
// CloseMenuNow or is flagged by MarkMenuClosing and carried out by CloseFlaggedMenus. The searches
// walk the stack from the top down, while the mode queries accept an answer from any menu.
// Handlers run script code that may change the stack, so methods hold references and work on
// copies. A locked map finds the live systems by identifier.
QV_ENUM(UPPER_LEFT);

// The live menu systems by identifier, for the scripts' handles. Menu systems live on the
// gameplay thread; the lock keeps tests that run games on other threads apart.
std::mutex sLiveLock;
std::unordered_map<QVID, QVMenuSystem*>& LiveMenuSystems()
{
    // Never destroyed: a menu system that outlives the program's statics still leaves it safely.
    static auto* live = new std::unordered_map<QVID, QVMenuSystem*>();
    return *live;
}
} // namespace

// The initialisers run in the order the class declares its members: mpHost and mTiles read the
// owned pointers, so those must stay declared before them. Destruction runs the other way round,
// so the tile table goes before the host it refers to. Neither host may be null on this path, as
// the tile host is dereferenced here and mpHost is used later without a check.
QVMenuSystem::QVMenuSystem(std::unique_ptr<QVTileHost> inTileHost, std::unique_ptr<QVMenuSystemHost> inHost,
                           const QVScriptVar& inGlobals)
    : mpOwnedTileHost(std::move(inTileHost))
    , mpOwnedHost(std::move(inHost))
    , mpHost(mpOwnedHost.get())
    , mTiles(*mpOwnedTileHost)
{
    Construct(inGlobals);
}

QVMenuSystem::QVMenuSystem(QVTileHost& ioTileHost, QVMenuSystemHost& ioHost, const QVScriptVar& inGlobals)
    : mpHost(&ioHost), mTiles(ioTileHost)
{
    Construct(inGlobals);
}

void QVMenuSystem::Construct(const QVScriptVar& inGlobals)
{
    mTiles.SetMenuSystem(this);
    mControl.Create(inGlobals);
    // Registered last, so FindLive cannot hand out a system whose control object is not made yet.
    const std::lock_guard<std::mutex> lock(sLiveLock);
    LiveMenuSystems()[mID] = this;
}

QVMenuSystem::~QVMenuSystem()
{
    {
        // Unregistered before anything is torn down, so a lookup during the teardown gets null.
        // The inner block releases the lock first: the mutex is not recursive, and a FindLive from
        // a tile's Destroy would otherwise block forever.
        const std::lock_guard<std::mutex> lock(sLiveLock);
        LiveMenuSystems().erase(mID);
    }
    // Nothing is sent from here on: the render side's menus go with the scene's.
    mTiles.ForgetAllTiles();
    // The copy keeps the tiles alive while mMenus is already empty, so code run by Destroy finds
    // no open menus and cannot disturb the loop.
    const QVArray<QVSmartReference<QVTile>> menus = mMenus;
    mMenus.Reset();
    for (int32_t i = 0; i < menus.GetCount(); ++i)
    {
        if (menus[i])
            menus[i]->Destroy();
    }
    mpInputTarget = nullptr;
    mpInputMenu = nullptr;
    mpInputHoverTarget = nullptr;
    mpInputDragFromParent = nullptr;
    mpInputDragHoverTarget = nullptr;
}

QVMenuSystem* QVMenuSystem::FindLive(QVID inID)
{
    const std::lock_guard<std::mutex> lock(sLiveLock);
    // The lock covers the lookup only. The caller gets a plain pointer and must take its own
    // reference to keep the system beyond the call.
    const auto found = LiveMenuSystems().find(inID);
    return found == LiveMenuSystems().end() ? nullptr : found->second;
}

QVInput* QVMenuSystem::GetInput() const
{
    return mpHost->GetInput();
}

bool QVMenuSystem::IsGamepadMode() const
{
    const QVInput* input = GetInput();
    // Without an input object the system counts as being in mouse mode.
    return input && input->IsGamepadInUse();
}

QVVector QVMenuSystem::GetMousePixels() const
{
    const QVInput* input = GetInput();
    if (!input)
        return QVVector(0.0f, 0.0f, 0.0f);
    // In a view of 1920 by 1080, a normalised position of (0.25, 0.5) becomes (480, 540).
    return input->GetNormalisedMousePosition().Times(mTiles.GetHost().GetViewResolution());
}

void QVMenuSystem::PostDragMessage(QVEnum inType, const QVTile& inTile) const
{
    QVMessage* message = QVMessage::Acquire(inType);
    // The order of the arguments is part of the message: first the scene, or the none identifier
    // when no scene is set, then the tile.
    message->AddArgument(mpScene ? mpScene->GetSceneID() : QVID::None());
    message->AddArgument(inTile.GetID());
    mTiles.GetHost().PostRenderMessage(message);
}

void QVMenuSystem::SendEvent(const char* inEvent, QVTile* inTarget, const QVVector& inPosition)
{
    // The local reference keeps the menu alive when its handler closes it and so clears
    // mpInputMenu. With no input menu the event is dropped.
    if (const QVSmartReference<QVTile> menu = mpInputMenu)
        menu->HandleInputEvent(QVEnum(inEvent), inTarget, inPosition);
}

QVTile* QVMenuSystem::OpenMenu(const QVScriptVar& inClass, const QVScriptVar& inArguments)
{
    const QVSmartReference<QVMenuSystem> self(this);
    // The old target gets its leave or cancel event, and a dragged tile goes back, before the new
    // menu covers them.
    ClearInputTarget();
    QVScriptVar arguments = inArguments;
    if (!arguments.IsEmpty() && arguments.IsNil())
        arguments = QVScriptVar(luabind::newtable(arguments.GetState()));

    const QVSmartReference<QVTile> menu(new QVTile());
    // On the stack before its script runs, so the count used for the depth below includes it:
    // opened over one other menu, it gets 2 * 10000 = 20000.
    mMenus.Add(menu);
    menu->Init(inClass, arguments, mTiles, mpScene);
    const QVScriptVar instance = menu->GetScript();
    menu->SetName(instance.GetEnum("Name", QVEnum()).GetString());
    QVVector size(0.0f, 0.0f, 0.0f);
    const QVScriptVar sizeValue = instance.GetTableValue("SIZE");
    if (sizeValue.IsVector(false))
        size = sizeValue.AsVector(size, false);
    menu->SetSize(size);
    // Every menu lies above all tiles of the menus below it.
    menu->SetDepth(static_cast<float>(mMenus.GetCount()) * 10000.0f);
    menu->SetOriginAnchor(UPPER_LEFT);
    menu->SetParentAnchor(UPPER_LEFT);
    menu->SetRenderStyle(MENU_RENDER_STYLE_DEFAULT);
    menu->Setup(instance);
    menu->CreateMenu(mMenus.GetCount(), false);

    // Both flags are requests that the next Update serves, the default button first. Plain
    // assignment also drops a restore still pending from an earlier menu.
    mRestoreCursorPosition = instance.GetBool("SaveCursorPosition", false);
    mMoveCursorToDefaultButton = true;
    menu->Update();
    // With the action marked as already down, a button still held from the click that opened the
    // menu gives no new press until it is let go.
    if (instance.GetBool("CancelClickOnOpen", false))
        mActivateWasDown = true;
    if (IsGamepadMode())
        mControl.ResetControllerActivate();
    return menu.Get();
}

QVScriptVar QVMenuSystem::Open(const QVScriptVar& inClass, const QVScriptVar& inArguments)
{
    QVTile* menu = OpenMenu(inClass, inArguments);
    return menu ? menu->GetScript() : QVScriptVar();
}

bool QVMenuSystem::GetOpen(const QVScriptVar& inClass) const
{
    // Classes are compared by this name and not by table, so two tables with the same "ClassName"
    // count as one class.
    const QVEnum wanted = inClass.GetEnum("ClassName", QVEnum());
    for (int32_t i = 0; i < mMenus.GetCount(); ++i)
    {
        const QVTile* menu = mMenus[i].Get();
        if (menu && !menu->IsClosing() && menu->GetScript().IsTable() &&
            menu->GetScript().GetEnum("ClassName", QVEnum()) == wanted)
            return true;
    }
    return false;
}

void QVMenuSystem::MarkMenuClosing(QVTile& ioMenu)
{
    if (&ioMenu == mpInputMenu.Get())
        ClearInputTarget();
    ioMenu.MarkClosing();
    const int32_t index = mMenus.Find(QVSmartReference<QVTile>(&ioMenu));
    // With four menus and index 1, menus 2 and 3 are flagged as well. A menu that is not on the
    // stack starts the loop at its end, so it alone is flagged.
    for (int32_t i = index >= 0 ? index + 1 : mMenus.GetCount(); i < mMenus.GetCount(); ++i)
    {
        if (mMenus[i])
            mMenus[i]->MarkClosing();
    }
}

void QVMenuSystem::CloseMenuNow(QVTile& ioMenu)
{
    const QVSmartReference<QVMenuSystem> self(this);
    const QVSmartReference<QVTile> menu(&ioMenu);
    // Off the stack before any script runs, so "OnClose" no longer finds this menu through GetOpen
    // or the mode queries. The reference above keeps the tile alive until Destroy is done.
    mMenus.Remove(menu);
    if (menu == mpInputMenu)
        ClearInputTarget();
    const QVScriptVar instance = menu->GetScript();
    if (instance.GetBool("SaveCursorPosition", false))
        mSavedCursorPosition = GetMousePixels();
    instance.CallMethod("OnClose");
    menu->Destroy();
    if (IsGamepadMode())
        mControl.ResetControllerActivate();
}

void QVMenuSystem::CloseFlaggedMenus()
{
    // From the top down, because each close takes an entry out and must not shift those still to
    // be visited.
    for (int32_t i = mMenus.GetCount() - 1; i >= 0; --i)
    {
        // An "OnClose" may close further menus, which can leave this index beyond the end.
        if (i >= mMenus.GetCount())
            continue;
        if (const QVSmartReference<QVTile> menu = mMenus[i]; menu && menu->IsClosing())
            CloseMenuNow(*menu);
    }
}

void QVMenuSystem::RecreateMenus()
{
    const QVArray<QVSmartReference<QVTile>> menus = mMenus;
    for (int32_t i = 0; i < menus.GetCount(); ++i)
    {
        if (menus[i])
            menus[i]->CreateMenu(-1, true);
    }
}

bool QVMenuSystem::HandleCancel()
{
    const QVSmartReference<QVMenuSystem> self(this);
    // Read before the close, so the press that closes a capturing menu is still reported as
    // captured in this frame.
    const bool captures = AnyMenu(&QVTile::CapturesInput);
    // Only the top menu is considered: one that is not closable also shields the menus below it
    // from the cancel actions.
    if (!mMenus.IsEmpty() && mMenus[mMenus.GetCount() - 1] && mMenus[mMenus.GetCount() - 1]->IsClosable())
    {
        const QVSmartReference<QVTile> top = mMenus[mMenus.GetCount() - 1];
        // Both are asked every frame, whatever the first answers.
        const float cancel = mControl.GetSpecialAction("CANCEL_MENU");
        const float menu = mControl.GetAction("MENU");
        if (cancel > 0.0f || menu > 0.0f)
            CloseMenuNow(*top);
    }
    return captures;
}

bool QVMenuSystem::AnyMenu(bool (QVTile::*inFlag)() const) const
{
    // Menus flagged as closing still count here until they are taken off the stack.
    for (int32_t i = 0; i < mMenus.GetCount(); ++i)
    {
        if (mMenus[i] && (mMenus[i].Get()->*inFlag)())
            return true;
    }
    return false;
}

bool QVMenuSystem::IsMenuMode() const
{
    return AnyMenu(&QVTile::GetMenuMode);
}

bool QVMenuSystem::IsMenuPauseMode() const
{
    return AnyMenu(&QVTile::GetPauseMode);
}

bool QVMenuSystem::IsMenuCursorMode() const
{
    return AnyMenu(&QVTile::GetCursorMode);
}

bool QVMenuSystem::IsMenuFreezePlayerMode() const
{
    return AnyMenu(&QVTile::GetFreezePlayerMode);
}

QVScriptVar QVMenuSystem::GetTileAtPos(const QVVector& inPosition, bool inTouchableOnly)
{
    const Hit hit = FindTileAt(inPosition, inTouchableOnly, false, false);
    return hit.mpTile ? hit.mpTile->GetScript() : QVScriptVar();
}

QVMenuSystem::Hit QVMenuSystem::FindTileAt(const QVVector& inPosition, bool inTouchableOnly, bool inNeedsOnHover,
                                           bool inNeedsOnDragHover)
{
    const QVVector look(0.0f, 0.0f, 1.0f);
    // A capturing menu is searched itself before it ends the loop: with three menus and the middle
    // one capturing, menus 2 and 1 are asked and menu 0 is not.
    for (int32_t i = mMenus.GetCount() - 1; i >= 0; --i)
    {
        QVTile* menu = mMenus[i].Get();
        if (!menu)
            continue;
        if (QVTile* tile = menu->FindTouchedTile(inPosition, look, inTouchableOnly, inNeedsOnHover, inNeedsOnDragHover))
            return Hit{tile, menu};
        if (menu->CapturesInput())
            break;
    }
    return Hit{};
}

QVMenuSystem::Hit QVMenuSystem::FindTileInDirection(const QVVector& inPosition, const QVVector& inDirection,
                                                    QVTile* inDragged)
{
    for (int32_t i = mMenus.GetCount() - 1; i >= 0; --i)
    {
        QVTile* menu = mMenus[i].Get();
        if (!menu)
            continue;
        if (QVTile* tile = menu->FindTileInDirection(inPosition, inDirection, inDragged))
            return Hit{tile, menu};
        if (menu->CapturesInput())
            break;
    }
    return Hit{};
}

QVMenuSystem::Hit QVMenuSystem::FindDefaultButton() const
{
    // CapturesInput is not asked here, so the search goes on below a capturing menu without a
    // button. The first table found ends it, whatever tile QVTileOfScript gives, so callers check
    // the tile.
    for (int32_t i = mMenus.GetCount() - 1; i >= 0; --i)
    {
        QVTile* menu = mMenus[i].Get();
        const QVScriptVar button = menu ? menu->GetScript().GetTableValue("DefaultButton") : QVScriptVar();
        if (button.IsTable())
            return Hit{QVTileOfScript(button), menu};
    }
    return Hit{};
}
