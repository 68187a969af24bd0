// The tile tree: parents and children, menus made and destroyed, the identifiers of the tree and
// of its scene that the render side files the tiles under.
#include "menus/tiles/QVTile.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityScene.h"
#include "menus/system/QVMenuSystem.h"
#include "menus/tiles/QVTileOfScript.h"
#include "menus/tiles/QVTileTable.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVLog.h"

#include <algorithm>

void QVTile::SetParent(QVObject* inParent)
{
    if (inParent == mpParent)
        return;
    RemoveElements();
    QVObject::SetParent(inParent);
    MarkElementDirty();
    MarkDisplayDirty();
}

void QVTile::AddSubtile(QVTile& ioTile)
{
    float depth = mDepth;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (QVTile* child = GetChild(i)->AsTile())
            depth = std::max(depth, child->mDepth);
    }
    ioTile.mDepth = depth + 1.0f;
    ioTile.MarkDisplayDirty();
    ioTile.SetParent(this);
    MarkDisplayDirty();
}

QVTile* QVTile::GetParentTile() const
{
    return mpParent ? mpParent->AsTile() : nullptr;
}

QVScriptVar QVTile::GetParentTileScript() const
{
    const QVTile* parent = GetParentTile();
    return parent ? parent->mScript : QVScriptVar();
}

QVTile* QVTile::GetSubtile(const QVString& inName)
{
    QVObject* found = FindNamed(QVEnum(inName));
    return found ? found->AsTile() : nullptr;
}

void QVTile::Destroy()
{
    const QVSmartReference<QVTile> self(this);
    DestroyTree();
    if (mpTable)
        mpTable->ReleaseRoot(*this);
}

void QVTile::DestroyTree()
{
    const QVSmartReference<QVTile> self(this);
    // Outside a scene the render side has no menu to remove (as for the elements).
    if (!mpParent && GetSceneID().IsValid())
    {
        QVMessage* message = QVMessage::Acquire(QV_MESG_REMOVE_MENU);
        message->AddArgument(GetSceneID());
        message->AddArgument(mID);
        Post(message);
        MarkElementDirty();
        MarkDisplayDirty();
    }
    // Each child leaves the array as it detaches; a child that is no tile is only detached.
    while (GetChildCount() > 0)
    {
        const QVSmartReference<QVObject> last(GetChild(GetChildCount() - 1));
        if (QVTile* tile = last->AsTile())
            tile->Destroy();
        else
            last->SetParent(nullptr);
    }
    SetParent(nullptr);
}

void QVTile::CreateMenu(int32_t inMenuIndex, bool inRebuild)
{
    // The tile stays (whoever opened the menu holds it): only its tree goes.
    const QVSmartReference<QVTile> self(this);
    DestroyTree();
    mpScrollTile = nullptr;
    RemoveAllChildren();
    if (inMenuIndex >= 0)
        mMenuIndex = inMenuIndex;

    QVMessage* add = QVMessage::Acquire(QV_MESG_ADD_MENU);
    add->AddArgument(GetSceneID());
    add->AddArgument(mID);
    // The render side draws the menus in the order of their roots' depths.
    add->AddArgument(mDepth);
    Post(add);
    MarkElementDirty();
    MarkDisplayDirty();

    QVLog::Write("Open Menu: ", mScript.GetString("ClassName", "~"));
    mCallbacks.CallMember(Label(), mScript, QVTileCallbacks::QV_SETUP, inRebuild);

    const QVScriptVar scroll = mScript.GetTableValue("ScrollTile");
    if (QVTile* tile = scroll.IsTable() ? QVTileOfScript(scroll.GetTableValue("SystemTile")) : nullptr)
        tile->AddScrollOffset(QVVector(0.0f, 0.0f, 0.0f));
}

void QVTile::Close()
{
    if (QVMenuSystem* menus = mpTable ? mpTable->GetMenuSystem() : nullptr)
        menus->MarkMenuClosing(*this);
    else
        mClosing = true;
}

void QVTile::SetScene(QVEntityScene* inScene)
{
    mpScene = inScene;
    MarkElementDirty();
    MarkDisplayDirty();
}

QVID QVTile::GetRootID() const
{
    QVID root = mID;
    for (const QVObject* node = mpParent; node; node = node->GetParent())
    {
        QVObject* object = const_cast<QVObject*>(node);
        if (const QVTile* tile = object->AsTile())
            root = tile->mID;
        else
        {
            if (const QVEntity* entity = object->AsEntity())
                root = entity->GetID();
            break;
        }
    }
    return root;
}

QVID QVTile::GetSceneID() const
{
    if (mOffscreenSceneID.IsValid())
        return mOffscreenSceneID;
    if (mpScene)
        return mpScene->GetSceneID();
    if (const QVTile* parent = GetParentTile())
        return parent->GetSceneID();
    if (mpParent)
    {
        if (QVEntity* entity = mpParent->AsEntity())
        {
            if (const QVEntityScene* scene = entity->GetScene())
                return scene->GetSceneID();
        }
    }
    return QVID::None();
}
