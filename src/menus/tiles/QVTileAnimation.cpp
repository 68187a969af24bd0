// Tile animation: a value animation played on the tile by its table's record; each step applies
// scale, position, colour, hue-saturation-value factors and alpha at the record's time.
#include "menus/tiles/QVTile.h"

#include "menus/tiles/QVTileHost.h"
#include "menus/tiles/QVTileTable.h"
#include "render/animation/QVTileState.h"

namespace
{
QV_ENUM(Scale);
QV_ENUM(Position);
QV_ENUM(Color);
QV_ENUM(HSVMult);
QV_ENUM(Alpha);
} // namespace

void QVTile::PlayAnimation(const QVScriptVar& inAnimation, const QVScriptVar& inCompletion)
{
    if (!mpTable)
        return;
    QVDataValuesAnim animation;
    animation.Load(&inAnimation);
    mpTable->PlayAnimation(mID, animation, inCompletion);
}

void QVTile::Animate(QVTileState* inState)
{
    if (!inState)
        return;
    mScale = inState->GetValue(Scale, mScale);
    QVVector position;
    inState->GetVectorValue(position, Position, QVVector(FLT_MAX, FLT_MAX, FLT_MAX));
    if (position.x != FLT_MAX)
    {
        mPosition = position;
        mPositionRelative = false;
        MarkElementDirty();
    }
    QVVector value;
    inState->GetVectorValue(value, Color, mColor);
    SetColor(value);
    inState->GetVectorValue(value, HSVMult, mHSVMult);
    SetHSVMult(value);
    const float alpha = inState->GetValue(Alpha, mAlpha);
    if (alpha != mAlpha)
    {
        mAlpha = alpha;
        MarkDisplayDirty();
    }
    MarkElementDirty();
    if (QVTileHost* host = GetHost())
        host->SetDebugValue("Tile Animation Time", inState->GetTime());
    // Sent at once, the flags kept: the next update sends them again after a new layout.
    if (!GetSceneID().IsValid())
        return;
    if (mElementDirty)
        SendElementUpdate();
    if (mDisplayDirty)
        SendDisplayUpdate();
    if (mIndicatorDirty)
        SendIndicatorUpdate();
}
