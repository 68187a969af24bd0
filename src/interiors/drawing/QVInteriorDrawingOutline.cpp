#include "interiors/drawing/QVInteriorDrawing.h"

#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"

#include <cstdlib>
#include <map>

// A new room drawn as its outline: the player gives grid points one after another, each one
// compass step from the last, and the outline closes when it comes back to its first point.
// The outline stays a simple loop while it is drawn (no point twice, no two diagonals crossing
// in one cell), so the cells it encloses are well defined when it closes.

namespace
{
using M = QVInteriorMap;

// The triangles of a cell that a room's part of it covers.
struct PartTriangles
{
    int32_t mPart;
    int32_t mCount;
    int32_t mTriangles[4];
};
constexpr PartTriangles kPartTriangles[] = {
    {M::QV_WHOLE, 4, {M::QV_TRI_N, M::QV_TRI_E, M::QV_TRI_S, M::QV_TRI_W}},
    {M::QV_HALF_NE, 2, {M::QV_TRI_N, M::QV_TRI_E}},
    {M::QV_HALF_SE, 2, {M::QV_TRI_S, M::QV_TRI_E}},
    {M::QV_HALF_SW, 2, {M::QV_TRI_S, M::QV_TRI_W}},
    {M::QV_HALF_NW, 2, {M::QV_TRI_N, M::QV_TRI_W}},
};

bool Joins(const QVWallSegment& inSegment, const QVGridCoord3D& inA, const QVGridCoord3D& inB)
{
    return (inSegment.mBegin == inA && inSegment.mEnd == inB) || (inSegment.mBegin == inB && inSegment.mEnd == inA);
}
} // namespace

bool QVInteriorDrawing::CheckAddDrawnRoomVertex(const QVVector& inPosition)
{
    if (!mMap)
        return false;
    const QVGridCoord3D vertex = VertexOf(inPosition);
    if (mOutlineStart.IsNone())
    {
        if (!IsVertexOnGrid(vertex) || !VertexTouchesRoom(vertex))
            return false;
        mOutlineStart = vertex;
        mOutlineEnd = vertex;
        return true;
    }
    const int32_t count = mDrawnOutline.GetCount();
    if (count == 0 && vertex == mOutlineStart)
    {
        ResetOutline();
        return true;
    }
    if (count > 0 && FindOutlineSegment(mOutlineEnd, vertex) == count - 1)
    {
        mDrawnOutline.RemoveAt(count - 1);
        mOutlineEnd = vertex;
        return true;
    }
    if (!CanExtendOutline(vertex))
        return false;
    mDrawnOutline.Add(QVWallSegment{mOutlineEnd, vertex});
    mOutlineEnd = vertex;
    return true;
}

bool QVInteriorDrawing::CanExtendOutline(const QVGridCoord3D& inVertex) const
{
    const QVGridCoord3D& from = mOutlineEnd;
    const bool oneStep = inVertex != from && std::abs(inVertex.x - from.x) <= 1 && std::abs(inVertex.y - from.y) <= 1;
    if (!oneStep || inVertex.z != from.z || !IsVertexOnGrid(inVertex))
        return false;
    // A closed outline only takes steps back.
    if (!mDrawnOutline.IsEmpty() && from == mOutlineStart)
        return false;
    // A diagonal step must not cross the other diagonal of its cell.
    const bool diagonal = inVertex.x != from.x && inVertex.y != from.y;
    const QVGridCoord3D cornerA(inVertex.x, from.y, from.z);
    const QVGridCoord3D cornerB(from.x, inVertex.y, from.z);
    for (const QVWallSegment& segment : mDrawnOutline)
    {
        // Every point but the first is the end of one segment; the first closes the outline.
        if (segment.mEnd == inVertex)
            return false;
        if (diagonal && Joins(segment, cornerA, cornerB))
            return false;
    }
    return true;
}

bool QVInteriorDrawing::IsFreeForNewRoom(const QVGridCoord3D& inCell, int32_t inPart) const
{
    if (GetGridFlags(inCell.x, inCell.y, inCell.z) == QVInteriorCellFlags::QV_BLOCKED)
        return false;
    for (const PartTriangles& part : kPartTriangles)
    {
        if (part.mPart != inPart)
            continue;
        for (int32_t i = 0; i < part.mCount; ++i)
            if (RoomOfQuarter(inCell.x, inCell.y, inCell.z, part.mTriangles[i]) != 0)
                return false;
        return true;
    }
    return false;
}

bool QVInteriorDrawing::CheckCompleteDrawnRoom()
{
    const int32_t count = mDrawnOutline.GetCount();
    if (!mMap || count < 3)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (mDrawnOutline[i].mEnd != mDrawnOutline[(i + 1) % count].mBegin)
            return false;
    // The enclosed cells must be free: inside the bounds and held by no room (the outline may
    // run along a room's walls, not around its cells). A refused outline stays to be redrawn.
    QVArray<QVWallSegment> loop(mDrawnOutline);
    QVInteriorMap::NormalizeWallLoop(loop);
    const std::map<QVGridCoord3D, int32_t> cells = mMap->RasterizeWallLoop(loop);
    if (cells.empty())
        return false;
    for (const auto& [cell, part] : cells)
        if (!IsFreeForNewRoom(cell, part))
            return false;
    mLastCompletedRoom = static_cast<int32_t>(QVID().GetValue());
    const QVEnum tileset = mDefaultTileset.IsEmpty() ? QVEnum() : QVEnum(mDefaultTileset);
    mMap->AddRoomFromCells(mLastCompletedRoom, cells, tileset, mDefaultFloor);
    ResetOutline();
    mPendingRoom = QVInteriorRoom();
    ProcessAndCommit();
    return true;
}
