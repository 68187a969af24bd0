#include "interiors/construction/QVWallCaps.h"

#include "entities/QVObject.h"
#include "entities/QVRound.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorRoom.h"
#include "interiors/map/QVWallSegment.h"
#include "interiors/tilesets/QVTilesetPieceKind.h"
#include "interiors/tilesets/QVTilesetPieces.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVMathConstants.h"

#include <cfloat>

namespace
{
using Flags = QVInteriorCellFlags;

// A wall leaving a grid vertex: the cell around the vertex (offset from the vertex cell), the
// wall bit in that cell and the wall's direction away from the vertex.
struct QVVertexWall
{
    int32_t mDx;
    int32_t mDy;
    uint32_t mBit;
    int32_t mDirection;
};

constexpr QVVertexWall QV_VERTEX_WALLS[8] = {
    {0, 0, Flags::QV_WALL_W, QVCompassDir::North},
    {-1, 0, Flags::QV_DIAG_NWSE_NE, QVCompassDir::NorthWest},
    {-1, 0, Flags::QV_WALL_S, QVCompassDir::West},
    {-1, -1, Flags::QV_DIAG_SWNE_NW, QVCompassDir::SouthWest},
    {-1, -1, Flags::QV_WALL_E, QVCompassDir::South},
    {0, -1, Flags::QV_DIAG_NWSE_SW, QVCompassDir::SouthEast},
    {0, -1, Flags::QV_WALL_N, QVCompassDir::East},
    {0, 0, Flags::QV_DIAG_SWNE_SE, QVCompassDir::NorthEast},
};

bool IsDiagonalWallCaps(int32_t inDirection)
{
    return inDirection >= QVCompassDir::NorthEast && inDirection <= QVCompassDir::NorthWest;
}

QVEnum TilesetAtWallCaps(const QVInteriorRoom& inRoom, const QVGridCoord3D& inCell)
{
    const auto found = inRoom.mTileset.find(inCell);
    return found != inRoom.mTileset.end() ? found->second : inRoom.mDefaultTileset;
}

// A floor (or ceiling) exists unless all four of its missing-half bits are set.
bool HasFloor(uint32_t inFlags)
{
    return (inFlags & Flags::QV_NO_FLOOR) != Flags::QV_NO_FLOOR;
}
} // namespace

QVSmartReference<QVObject> QVWallCaps::ConstructWallCaps(const QVInteriorRoom& inRoom, int32_t inStoreyLimit)
{
    QVSmartReference<QVObject> caps(new QVObject());
    // The outline is closed, so every vertex ends one segment; interior walls are open chains
    // and need both of their ends.
    ConstructOutlineCaps(*caps, inRoom.mOutlineWalls, inRoom, inStoreyLimit, false);
    ConstructOutlineCaps(*caps, inRoom.mRoomInteriorWalls, inRoom, inStoreyLimit, false);
    ConstructOutlineCaps(*caps, inRoom.mRoomInteriorWalls, inRoom, inStoreyLimit, true);
    return caps;
}

void QVWallCaps::ConstructOutlineCaps(QVObject& ioParent, const QVArray<QVWallSegment>& inSegments,
                                      const QVInteriorRoom& inRoom, int32_t inStoreyLimit, bool inFromFirst)
{
    // Wide arithmetic: the limit may be the "no limit" value or anything a script passed.
    const int64_t topStorey = static_cast<int64_t>(mrMap.GetOriginCoord().z) + inStoreyLimit;
    for (const QVWallSegment& segment : inSegments)
    {
        const QVGridCoord3D& vertex = inFromFirst ? segment.mBegin : segment.mEnd;
        const QVGridCoord3D& other = inFromFirst ? segment.mEnd : segment.mBegin;
        if (vertex.z > topStorey)
            continue;
        const int32_t direction = vertex.GetDirectionTo(other);
        // A segment that is not one compass step (reported by the direction lookup) has no cap.
        if (!QVCompassDir::IsValid(direction))
            continue;
        const int32_t turn = TurnForAngle(SmallestTurn(vertex.x, vertex.y, vertex.z, direction));
        if (turn == 0)
            continue;
        if (QVSmartReference<QVObject> cap = ConstructCap(inRoom, vertex.x, vertex.y, vertex.z, turn, direction))
            cap->SetParent(&ioParent);
    }
}

float QVWallCaps::SmallestTurn(int32_t inX, int32_t inY, int32_t inZ, int32_t inDirection) const
{
    float smallest = FLT_MAX;
    for (const QVVertexWall& wall : QV_VERTEX_WALLS)
    {
        const uint32_t flags = mrMap.GetCellFlags(inX + wall.mDx, inY + wall.mDy, inZ);
        // Outside the grid nothing stands.
        if ((flags & Flags::QV_BLOCKED) || !(flags & wall.mBit))
            continue;
        float angle = QVCompassDir::GetAngleBetween(inDirection, wall.mDirection);
        // The segment's own wall (angle 0) counts as a full turn.
        if (angle <= 0.0f)
            angle += QV_TWO_PI;
        if (angle < smallest)
            smallest = angle;
    }
    return smallest;
}

int32_t QVWallCaps::TurnForAngle(float inAngle)
{
    if (!(inAngle > 0.0f && inAngle < FLT_MAX))
        return 0;
    switch (QVRound(inAngle / (QV_PI / 4.0f)))
    {
    case 5: return 4;
    case 6: return 6;
    case 7: return 7;
    case 8: return 8;
    // A turn of 180 degrees or less leaves no open edge.
    default: return 0;
    }
}

QVSmartReference<QVObject> QVWallCaps::ConstructCap(const QVInteriorRoom& inRoom, int32_t inX, int32_t inY, int32_t inZ,
                                                    int32_t inTurn, int32_t inDirection)
{
    const bool diagonal = IsDiagonalWallCaps(inDirection);
    int32_t kind = QV_PIECE_NONE;
    float extra = 0.0f;
    switch (inTurn)
    {
    case 4:
        kind = diagonal ? QV_PIECE_CAP_225_MIRRORED : QV_PIECE_CAP_225;
        extra = diagonal ? QV_PI / 4.0f : 0.0f;
        break;
    case 6:
        kind = diagonal ? QV_PIECE_CAP_270_MIRRORED : QV_PIECE_CAP_270;
        extra = diagonal ? QV_PI / 2.0f : 0.0f;
        break;
    case 7:
        kind = diagonal ? QV_PIECE_CAP_315_MIRRORED : QV_PIECE_CAP_315;
        extra = diagonal ? 3.0f * QV_PI / 4.0f : 0.0f;
        break;
    case 8: kind = QV_PIECE_CAP_360; break;
    default: return QVSmartReference<QVObject>();
    }
    const float yaw = QVCompassDir::GetAngle(inDirection) + QV_PI + extra;

    // The reference cell lies on the left of the wall seen along the direction.
    QVGridCoord3D cell{inX, inY, inZ};
    switch (inDirection)
    {
    case QVCompassDir::North:
    case QVCompassDir::NorthWest: cell = cell + QVCompassDir::GetGridCoord(QVCompassDir::West); break;
    case QVCompassDir::South:
    case QVCompassDir::SouthEast: cell = cell + QVCompassDir::GetGridCoord(QVCompassDir::South); break;
    case QVCompassDir::West:
    case QVCompassDir::SouthWest: cell = cell + QVCompassDir::GetGridCoord(QVCompassDir::SouthWest); break;
    default: break;
    }

    QVTilesetPieceKey key;
    key.mTileset = TilesetAtWallCaps(inRoom, cell);
    key.mKind = kind;
    key.mVariant = 1;
    key.mBottom = HasFloor(mrMap.GetCellFlags(cell.x, cell.y, cell.z));
    key.mTop = HasFloor(mrMap.GetCellFlags(cell.x, cell.y, cell.z + 1));
    QVSmartReference<QVObject> cap = mrPieces.FetchTilesetPiece(key, false);
    if (!cap)
        return cap;
    cap->SetYawPitchRoll(QVVector(yaw, 0.0f, 0.0f));
    const QVVector& size = mrMap.GetGridSize();
    cap->SetTranslate(static_cast<double>(inX) * size.x, static_cast<double>(inY) * size.y,
                      static_cast<double>(inZ) * size.z);
    return cap;
}
