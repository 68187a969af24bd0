#include "menus/tiles/QVTileTable.h"

#include "menus/tiles/QVTile.h"
#include "menus/tiles/QVTileHost.h"

QVTileTable::QVTileTable(std::unique_ptr<QVTileHost> inHost) : mpOwnedHost(std::move(inHost)), mpHost(mpOwnedHost.get())
{
}

QVTileTable::~QVTileTable()
{
    mStates.Reset();
    mSerials.Reset();
    ForgetAllTiles();
    mRoots.Reset();
}

void QVTileTable::ForgetAllTiles()
{
    for (auto& [id, tile] : mTiles)
        tile->ForgetTable();
    mTiles.clear();
}

void QVTileTable::Add(QVTile& ioTile)
{
    mTiles[ioTile.GetID()] = &ioTile;
}

void QVTileTable::Remove(QVID inTile)
{
    mTiles.erase(inTile);
}

QVTile* QVTileTable::Find(QVID inTile) const
{
    const auto found = mTiles.find(inTile);
    return found == mTiles.end() ? nullptr : found->second;
}

void QVTileTable::KeepRoot(QVTile& ioTile)
{
    const QVSmartReference<QVTile> tile(&ioTile);
    if (mRoots.Find(tile) < 0)
        mRoots.Add(tile);
}

void QVTileTable::ReleaseRoot(QVTile& ioTile)
{
    // The tile may be held only here: it stays alive until the caller's own reference goes.
    const QVSmartReference<QVTile> tile(&ioTile);
    mRoots.Remove(tile);
}

void QVTileTable::UpdateRoots()
{
    // An update may destroy tiles and so change the list: each is held while it runs.
    const QVArray<QVSmartReference<QVTile>> roots = mRoots;
    for (int32_t i = 0; i < roots.GetCount(); ++i)
    {
        if (!roots[i]->GetParent())
            roots[i]->Update();
    }
}

QVTileState* QVTileTable::FindTileState(QVID inTile)
{
    for (int32_t i = 0; i < mStates.GetCount(); ++i)
    {
        if (mStates[i].GetTileID() == inTile)
            return &mStates[i];
    }
    return nullptr;
}

void QVTileTable::PlayAnimation(QVID inTile, const QVDataValuesAnim& inAnimation, const QVScriptVar& inCompletion)
{
    int32_t index = -1;
    for (int32_t i = 0; i < mStates.GetCount() && index < 0; ++i)
    {
        if (mStates[i].GetTileID() == inTile)
            index = i;
    }
    if (index < 0)
    {
        index = mStates.GetCount();
        mStates.AddDefault();
        mSerials.Add(0);
    }
    // A second animation on the tile restarts its one record from time 0.
    mStates[index] = QVTileState();
    mStates[index].Set(inTile, inAnimation);
    mStates[index].SetCallback(inCompletion);
    mSerials[index] = ++mNextSerial;
}

void QVTileTable::UpdateAnimations(float inSeconds)
{
    // Each record steps as a copy: its completion function may play animations, which restarts
    // a record or appends one (and may move the array). The step is written back only when the
    // record was not restarted meanwhile.
    for (int32_t i = 0; i < mStates.GetCount(); ++i)
    {
        const uint32_t serial = mSerials[i];
        QVTileState step = mStates[i];
        step.Advance(inSeconds, Find(step.GetTileID()));
        if (mSerials[i] == serial)
            mStates[i] = step;
    }
    for (int32_t i = mStates.GetCount() - 1; i >= 0; --i)
    {
        if (mStates[i].IsFinished())
        {
            mStates.RemoveAt(i);
            mSerials.RemoveAt(i);
        }
    }
}
