#include "editor/QVEditorWallPatternChoice.h"

#include "content/interiors/QVInteriorTileset.h"
#include "content/manager/QVContentManager.h"
#include "content/records/QVDataCategory.h"

QVEditorWallPatternChoice::QVEditorWallPatternChoice(const QVContentManager& inContent) : mrContent(inContent)
{
    mrContent.GetDataScriptNames(QVDataCategory::QV_DATA_TILESETS, mTilesetNames);
    ReadDecorations(GetTileset());
}

void QVEditorWallPatternChoice::ReadDecorations(QVEnum inTileset)
{
    mDecorationNames.Clear();
    QVInteriorTileset tileset;
    // The record lists every style it stores pieces under, the plain pieces' empty one too: that
    // one is no decoration (a tile without one is not drawn), so it is not offered.
    if (!inTileset.IsEmpty() && mrContent.FindInteriorTileset(inTileset, tileset))
    {
        for (const QVEnum style : tileset.mStyles)
        {
            if (!style.IsEmpty())
                mDecorationNames.Add(style);
        }
    }
    // The index stays where the new list still holds it; else the list's first entry.
    if (mDecoration >= mDecorationNames.GetCount())
        mDecoration = 0;
}

bool QVEditorWallPatternChoice::SelectTileset(int32_t inIndex)
{
    if (inIndex < 0 || inIndex >= mTilesetNames.GetCount())
        return false;
    mTileset = inIndex;
    ReadDecorations(mTilesetNames[inIndex]);
    return true;
}

bool QVEditorWallPatternChoice::SelectDecoration(int32_t inIndex)
{
    if (inIndex < 0 || inIndex >= mDecorationNames.GetCount())
        return false;
    mDecoration = inIndex;
    return true;
}

bool QVEditorWallPatternChoice::SelectRotation(int32_t inRotation)
{
    if (inRotation < 0 || inRotation >= QV_ROTATION_STEPS)
        return false;
    mRotation = inRotation;
    return true;
}

QVEnum QVEditorWallPatternChoice::GetTileset() const
{
    return mTileset < mTilesetNames.GetCount() ? mTilesetNames[mTileset] : QVEnum();
}

QVEnum QVEditorWallPatternChoice::GetDecoration() const
{
    return mDecoration < mDecorationNames.GetCount() ? mDecorationNames[mDecoration] : QVEnum();
}
