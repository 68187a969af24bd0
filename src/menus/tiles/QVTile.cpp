// Construction, set-up from script tables and the tile's debug view.
#include "menus/tiles/QVTile.h"

#include "entities/entity/QVEntityScene.h"
#include "menus/tiles/QVTileHandle.h"
#include "menus/tiles/QVTileHost.h"
#include "menus/tiles/QVTileTable.h"
#include "render/context/QVRenderMessages.h"
#include "render/documents/QVDocumentNode.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"

#include <mutex>
#include <unordered_map>

namespace
{
// Every tile alive, by identifier, for the scripts' handles. Tiles live on the gameplay thread;
// the lock keeps tests that run games on other threads apart.
std::mutex sTileLiveLock;
// Takes no lock itself, so the caller must hold sTileLiveLock for as long as it uses the map.
std::unordered_map<QVID, QVTile*>& LiveTiles()
{
    // Never destroyed: tiles that outlive the program's statics (a script state torn down at
    // exit) still leave it safely.
    static auto* live = new std::unordered_map<QVID, QVTile*>();
    return *live;
}
} // namespace

// Registers the tile before Init gives it a table or a script, so a handle can resolve to a tile
// that has neither yet.
QVTile::QVTile()
{
    const std::lock_guard<std::mutex> lock(sTileLiveLock);
    LiveTiles()[mID] = this;
}

// The lock covers the lookup alone and does not keep the tile alive, so the pointer holds only
// until something on the gameplay thread destroys the tile.
QVTile* QVTile::FindLive(QVID inID)
{
    const std::lock_guard<std::mutex> lock(sTileLiveLock);
    const auto found = LiveTiles().find(inID);
    return found == LiveTiles().end() ? nullptr : found->second;
}

QVTile* QVTileHandle::Resolve() const
{
    return QVTile::FindLive(mID);
}

// The order matters: the tile first leaves the live map and its table, and only then runs script
// code. During "OnEngineDestruction" a handle to this tile therefore already resolves to null.
QVTile::~QVTile()
{
    {
        // The inner block releases the lock before the script callback below. The mutex is not
        // recursive, so a callback that resolved any tile handle would otherwise block on it.
        const std::lock_guard<std::mutex> lock(sTileLiveLock);
        LiveTiles().erase(mID);
    }
    if (mpTable)
    {
        // With the table pointer cleared, GetHost gives null and whatever is posted during the
        // rest of the destruction is released instead of sent.
        mpTable->Remove(mID);
        mpTable = nullptr;
    }
    if (mScript.IsTable())
    {
        // Runs while mCallbacks is still filled and the instance fields are still set; both are
        // cleared afterwards.
        mCallbacks.CallMember(Label(), mScript, QVTileCallbacks::QV_ON_ENGINE_DESTRUCTION);
        mScript.SetTableValue("Engine", nullptr);
        // The instance may outlive the tile in a script's hands: it must not keep a pointer to it.
        mScript.SetTableValue("SystemTile", nullptr);
    }
    mCallbacks.Clear();
    mpDocument = QVSmartReference<QVDocumentNode>();
}

QVEnum QVTile::GetSaveTag() const
{
    return QV_DO_NOT_SAVE;
}

void QVTile::Save(QVStream& /*ioStream*/)
{
    QV_REPORT_ERROR("Tiles are not saved: " + Label());
}

void QVTile::Load(QVStream& /*ioStream*/)
{
    QV_REPORT_ERROR("Tiles are not loaded from streams: " + Label());
}

// Makes the script instance first, then joins the table, then fills the instance's fields and
// reads the flags from it, so values set by the class's "New" are the ones that count.
void QVTile::Init(const QVScriptVar& inClass, const QVScriptVar& inArguments, QVTileTable& ioTable,
                  QVEntityScene* inScene)
{
    mScript = inClass.IsTable() ? inClass.CallMethod("New", inArguments) : QVScriptVar();
    mpScene = inScene;
    // A tile initialised again with another table leaves the old one first, so that it is never
    // listed in two.
    if (mpTable && mpTable != &ioTable)
        mpTable->Remove(mID);
    mpTable = &ioTable;
    mpTable->Add(*this);
    // An instance that is not a table (a class without "New") is reported by each setter.
    mScript.SetTableValue("Tile", mScript);
    mScript.SetTableValue("MenuSystem", ioTable.GetScriptObject());
    mScript.SetTableValue("SystemTile", this);
    mCapturesInput = mScript.GetBool("CapturesInput", false);
    mIsClosable = mScript.GetBool("IsClosable", false);
    // Must be read before the three modes below, which fall back to it. With MenuMode true and
    // only CursorMode given as false, the tile still pauses and freezes the player but shows no
    // cursor mode.
    mMenuMode = mScript.GetBool("MenuMode", false);
    mPauseMode = mScript.GetBool("PauseMode", mMenuMode);
    mCursorMode = mScript.GetBool("CursorMode", mMenuMode);
    mFreezePlayerMode = mScript.GetBool("FreezePlayerMode", mMenuMode);
    mIsMenu = mScript.GetBool("IsMenu", false);
    mScrollRate = mScript.GetFloat("ScrollRate", QV_DEFAULT_SCROLL_RATE);
}

// Returns false and leaves outValue untouched when the key is absent or holds no vector, which
// lets Setup skip the matching setter.
bool QVTile::ReadVector(const QVScriptVar& inDefinition, const char* inKey, QVVector& outValue)
{
    const QVScriptVar value = inDefinition.GetTableValue(inKey);
    if (!value.IsVector(true))
        return false;
    outValue = value.AsVector(outValue, true);
    return true;
}

// Absent keys are treated in two ways: flags, names and numbers go back to their defaults (Alpha
// to 1), while text, vectors and document keep what the tile had.
void QVTile::Setup(const QVScriptVar& inDefinition)
{
    // Set before the offscreen scene starts, because its message carries the tile's name.
    SetName(inDefinition.GetEnum("Name", QVEnum()).GetString());
    mTouchable = inDefinition.GetBool("Touchable", false);
    mFont = inDefinition.GetEnum("Font", QVEnum());
    mRenderStyle = inDefinition.GetEnum("RenderStyle", QVEnum());
    mScaleType = inDefinition.GetEnum("ScaleType", QVEnum());
    mParentAnchor = QVTileAnchor(inDefinition.GetEnum("ParentAnchor", QVEnum()));
    mOriginAnchor = QVTileAnchor(inDefinition.GetEnum("OriginAnchor", QVEnum()));
    mEngineHandlesInput = inDefinition.GetBool("EngineHandlesInput", false);
    mAlpha = inDefinition.GetFloat("Alpha", 1.0f);
    mScale = inDefinition.GetFloat("Scale", 1.0f);

    const QVScriptVar text = inDefinition.GetTableValue("Text");
    if (text.IsString())
        SetText(text.AsString(""));

    const QVScriptVar target = inDefinition.GetTableValue("OffscreenRenderTarget");
    if (target.IsString())
    {
        mOffscreenRenderTarget = target.AsEnum("");
        StartOffscreenScene();
    }

    QVVector value;
    if (ReadVector(inDefinition, "Position", value))
    {
        // Written directly and not through a setter, so the relative flag and the dirty mark are
        // handled here.
        mPosition = value;
        mPositionRelative = false;
        MarkElementDirty();
    }
    if (ReadVector(inDefinition, "Rotation", value))
    {
        mRotation = value;
        MarkElementDirty();
    }
    if (ReadVector(inDefinition, "Size", value))
        SetSize(value);
    if (ReadVector(inDefinition, "SizeRelative", value))
        SetSizeRelative(value);
    if (ReadVector(inDefinition, "Color", value))
        SetColor(value);
    if (ReadVector(inDefinition, "HSVMult", value))
        SetHSVMult(value);

    const QVScriptVar document = inDefinition.GetTableValue("DocumentFile");
    if (document.IsTable())
        SetDocumentFile(document.GetTableValue(1).AsString(""), document.GetTableValue(2).AsString(""));

    mScrolling = inDefinition.GetBool("Scrolling", false);
    if (mScrolling)
    {
        mScrollOffset = QVVector(0.0f, 0.0f, 0.0f);
        mClipChildren = true;
        MarkDisplayDirty();
        MarkElementDirty();
        // The search starts at the parent, so the tile must already be in its tree, and it stops
        // at the nearest menu. Of several scrolling tiles under one menu, the last one set up is
        // kept.
        for (QVTile* above = GetParentTile(); above; above = above->GetParentTile())
        {
            if (above->mIsMenu)
            {
                above->mpScrollTile = this;
                break;
            }
        }
    }
    mCallbacks.Read(inDefinition);
}

// The scene is added before the second message refers to it by the same identifier, so the two
// posts must keep this order.
void QVTile::StartOffscreenScene()
{
    mOffscreenSceneID = QVID();
    QVMessage* add = QVMessage::Acquire(QV_MSG_ADD_SCENE);
    add->AddArgument(mOffscreenSceneID);
    add->AddArgument(false);
    Post(add);
    QVMessage* additional = QVMessage::Acquire(QV_MSG_SET_ADDITIONAL_SCENE);
    additional->AddArgument(mOffscreenSceneID);
    additional->AddArgument(GetNameEnum());
    additional->AddArgument(mOffscreenSceneID);
    additional->AddArgument(static_cast<int32_t>(mSize.x));
    additional->AddArgument(static_cast<int32_t>(mSize.y));
    additional->AddArgument(mOffscreenRenderTarget);
    additional->AddArgument(false);
    Post(additional);
}

// Null before Init, after ForgetTable and once the destructor has left the table.
QVTileHost* QVTile::GetHost() const
{
    return mpTable ? &mpTable->GetHost() : nullptr;
}

// Takes the message over in both branches; callers must neither release it nor use it afterwards.
void QVTile::Post(QVMessage* inMessage) const
{
    // A tile outside any table (made by the engine's tests) has nobody to send to.
    if (QVTileHost* host = GetHost())
        host->PostRenderMessage(inMessage);
    else
        QVMessage::Release(inMessage);
}

// An unnamed tile with identifier 42 is reported as "#42".
QVString QVTile::Label() const
{
    const QVString name = GetNameEnum().GetString();
    return name.IsEmpty() ? QVString("#") + QVString(static_cast<unsigned int>(mID.GetValue())) : name;
}

// "Size" is the value as set and "SizeAbs" the result of the last layout, so the two can differ
// until the next one.
QVScriptVar QVTile::ToWatch(const QVScriptVar& ioTable)
{
    QVScriptVar table = ioTable;
    table.SetTableValue("this", this);
    table.SetTableValue("MenuID", static_cast<double>(GetRootID().GetValue()));
    table.SetTableValue("Name", GetNameEnum().GetString());
    table.SetTableValue("Size", mSize);
    table.SetTableValue("SizeAbs", mAbsSize);
    table.SetTableValue("Depth", mDepth);
    table.SetTableValue("Touchable", mTouchable);
    table.SetTableValue("PositionRelative", mPositionRelative);
    table.SetTableValue("SizeRelative", mSizeRelative);
    return table;
}
