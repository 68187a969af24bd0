#include "interiors/bounds/QVInteriorBounds.h"


#include "entities/QVObject.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/shapes/QVPhysicsShape.h"
#include "interiors/map/QVInteriorMap.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitGroupFilter.h"
#include "platform/physics/QVKitShape.h"
#include "platform/physics/QVKitWorld.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/math/QVTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The probes and the hull share the default layer of the world's group filter.
constexpr uint32_t QV_BOUNDS_FILTER_INFO = 14;
// The world's contact tolerance: a probe within it of the mesh makes its cell solid.
constexpr float QV_PROBE_TOLERANCE = 0.1f;
constexpr float QV_PROBE_CONVEX_RADIUS = 0.05f;
constexpr float QV_BROADPHASE_HALF_EXTENT = 25000.0f;
// The world answers one probe's closest-point query at a time against the fixed mesh: it never
// steps, so it keeps no pair, and each query borrows a pool entry or two and gives them back.
constexpr int32_t QV_BOUNDS_PAIR_POOL = 4;
constexpr int32_t QV_FLOOD_STACK_RESERVE = 32000;

int64_t Index(const QVGridCoord3D& inCell, const QVGridCoord3D& inDimensions)
{
    return inCell.x + static_cast<int64_t>(inDimensions.x) * (inCell.y + static_cast<int64_t>(inDimensions.y) * inCell.z);
}

bool InGrid(const QVGridCoord3D& inCell, const QVGridCoord3D& inDimensions)
{
    return inCell.x >= 0 && inCell.y >= 0 && inCell.z >= 0 && inCell.x < inDimensions.x && inCell.y < inDimensions.y &&
           inCell.z < inDimensions.z;
}

// A cell coordinate or count from a float held to [inLow, inHigh] before it becomes an integer:
// a script's box corner or a node's scale may be huge or not a number, whose conversion is
// undefined. Beyond the grid's limits a cell is never in the grid, so the clamp changes nothing
// the grid holds; not a number counts as inLow.
int32_t ClampedCell(float inValue, int32_t inLow, int32_t inHigh)
{
    if (!(inValue >= static_cast<float>(inLow)))
        return inLow;
    if (inValue >= static_cast<float>(inHigh))
        return inHigh;
    return static_cast<int32_t>(inValue);
}

// The limit of one side of the grid box: logged with the value it had.
void Limit(int32_t& ioValue, bool inBeyond, int32_t inLimit, QVEnum inName, const char* inMessage)
{
    if (!inBeyond)
        return;
    QVLog::Write("Bounds ", inName.GetString(), inMessage, QVString(ioValue));
    ioValue = inLimit;
}

// Fills the grid's cells the mesh comes near with solid, probing one cell-sized box per cell of
// the mesh's cell range.
void ProbeMesh(QVKitShape& ioMeshShape, const QVKitVec3& inMeshPosition, const QVKitQuat& inMeshRotation,
               const QVVector& inCellSize, const QVGridCoord3D& inMeshLow, const QVGridCoord3D& inMeshHigh,
               const QVGridCoord3D& inOrigin, const QVGridCoord3D& inDimensions, QVArray<char>& ioCells,
               QVKitWorld& ioWorld)
{
    QVKitBodyDesc meshDesc;
    meshDesc.mpShape = &ioMeshShape;
    meshDesc.mMotion = QVKitMotion::Fixed;
    meshDesc.mFilterInfo = QV_BOUNDS_FILTER_INFO;
    meshDesc.mPosition = inMeshPosition;
    meshDesc.mRotation = inMeshRotation;
    QVKitBody* mesh = QVKitBody::Create(meshDesc);
    if (!mesh)
        return;
    ioWorld.AddBody(mesh);

    QVKitShape* box = QVKitShape::CreateBox(
        QVKitVec3{inCellSize.x * 0.5f, inCellSize.y * 0.5f, inCellSize.z * 0.5f}, QV_PROBE_CONVEX_RADIUS);
    QVKitBodyDesc probeDesc;
    probeDesc.mpShape = box;
    probeDesc.mMotion = QVKitMotion::Fixed;
    probeDesc.mFilterInfo = QV_BOUNDS_FILTER_INFO;
    QVKitBody* probe = QVKitBody::Create(probeDesc);
    std::vector<QVKitClosestPoint> points;
    for (int32_t z = inMeshLow.z; probe && z < inMeshHigh.z; ++z)
    {
        for (int32_t y = inMeshLow.y; y < inMeshHigh.y; ++y)
        {
            for (int32_t x = inMeshLow.x; x < inMeshHigh.x; ++x)
            {
                const QVKitVec3 centre{(static_cast<float>(x) + 0.5f) * inCellSize.x,
                                       (static_cast<float>(y) + 0.5f) * inCellSize.y,
                                       (static_cast<float>(z) + 0.5f) * inCellSize.z};
                probe->SetPose(centre, QVKitQuat{});
                ioWorld.AddBody(probe);
                points.clear();
                const bool hit = ioWorld.GetClosestPoints(*probe, QV_PROBE_TOLERANCE, points);
                const QVGridCoord3D cell = QVGridCoord3D(x, y, z) + inOrigin;
                if (hit && InGrid(cell, inDimensions))
                    ioCells[static_cast<int32_t>(Index(cell, inDimensions))] = QVInteriorBounds::QV_SOLID;
                ioWorld.RemoveBody(probe);
            }
        }
    }
    if (probe)
        probe->Destroy();
    box->Release();
    ioWorld.RemoveBody(mesh);
    mesh->Destroy();
}
} // namespace

QVInteriorBounds::QVInteriorBounds() = default;

void QVInteriorBounds::Create(QVEnum inName, int32_t inWidth, int32_t inHeight, const QVVector& inMin,
                              const QVVector& inMax, QVObject* inMesh, QVObject* inRoot)
{
    QVLog::Write("Interior Bounds Creation: ", inName.GetString());
    mName = inName;
    if (inName.IsEmpty())
    {
        QVLog::Write("Interior Bounds Complete");
        return;
    }
    mWidth = inWidth;
    mHeight = inHeight;
    mCellSize = QVVector(static_cast<float>(inWidth), static_cast<float>(inWidth), static_cast<float>(inHeight));

    // The mesh goes where the root's frame (without its uniform scale) is the world origin.
    QVTransform frame;
    if (inRoot)
        frame = inRoot->GetLocalTransform();
    else
        QV_REPORT_ERROR(QVString("Interior Bounds mesh does not have an interior root: ") + inName.GetString());
    frame.SetScale(1.0f);
    QVKitVec3 meshPosition;
    QVKitQuat meshRotation;
    QVConvertTransformToHavokPose(frame.Invert(), meshPosition, meshRotation);

    // The given box (a script's numbers): corners beyond any grid are held far out, where the
    // limits below cut them back and log what they were.
    constexpr int32_t kFar = 1000000;
    const QVGridCoord3D low(ClampedCell(std::floor(inMin.x), -kFar, kFar), ClampedCell(std::floor(inMin.y), -kFar, kFar),
                            ClampedCell(std::floor(inMin.z), -kFar, kFar));
    const QVGridCoord3D high(ClampedCell(std::ceil(inMax.x), -kFar, kFar), ClampedCell(std::ceil(inMax.y), -kFar, kFar),
                             ClampedCell(std::ceil(inMax.z), -kFar, kFar));

    QVPhysicsBody* body = dynamic_cast<QVPhysicsBody*>(inMesh);
    QVKitShape* meshShape = body && body->GetShape() ? body->GetShape()->GetHavokShape() : nullptr;
    QVGridCoord3D dimensions;
    QVGridCoord3D origin;
    QVArray<char> cells;
    if (meshShape)
    {
        QVKitVec3 boxMin, boxMax;
        meshShape->GetAabb(meshPosition, meshRotation, 0.0f, boxMin, boxMax);
        const QVGridCoord3D meshLow(std::floor(boxMin.x / mCellSize.x), std::floor(boxMin.y / mCellSize.y),
                                    std::floor(boxMin.z / mCellSize.z));
        const QVGridCoord3D meshHigh(std::ceil(boxMax.x / mCellSize.x), std::ceil(boxMax.y / mCellSize.y),
                                     std::ceil(boxMax.z / mCellSize.z));
        QVGridCoord3D gridMin(std::min(low.x, meshLow.x), std::min(low.y, meshLow.y), std::min(low.z, meshLow.z));
        QVGridCoord3D gridMax(std::max(high.x, meshHigh.x), std::max(high.y, meshHigh.y), std::max(high.z, meshHigh.z));
        Limit(gridMin.x, gridMin.x < QV_MIN_X, QV_MIN_X, inName, "min X too low: ");
        Limit(gridMin.y, gridMin.y < QV_MIN_Y, QV_MIN_Y, inName, "min Y too low: ");
        Limit(gridMin.z, gridMin.z < QV_MIN_Z, QV_MIN_Z, inName, "min Z too low: ");
        Limit(gridMax.x, gridMax.x > QV_MAX_X, QV_MAX_X, inName, "max X too low: ");
        Limit(gridMax.y, gridMax.y > QV_MAX_Y, QV_MAX_Y, inName, "max Y too low: ");
        Limit(gridMax.z, gridMax.z > QV_MAX_Z, QV_MAX_Z, inName, "max Z too low: ");

        dimensions = gridMax - gridMin;
        origin = QVGridCoord3D(0, 0, 0) - gridMin;
        cells.SetCount(dimensions.x * dimensions.y * dimensions.z);
        std::fill(cells.begin(), cells.end(), QV_INSIDE);

        QVKitGroupFilter filter;
        QVKitWorldDesc desc;
        desc.mMin = QVKitVec3{-QV_BROADPHASE_HALF_EXTENT, -QV_BROADPHASE_HALF_EXTENT, -QV_BROADPHASE_HALF_EXTENT};
        desc.mMax = QVKitVec3{QV_BROADPHASE_HALF_EXTENT, QV_BROADPHASE_HALF_EXTENT, QV_BROADPHASE_HALF_EXTENT};
        desc.mpFilter = &filter;
        desc.mPairPoolSize = QV_BOUNDS_PAIR_POOL;
        QVKitWorld* world = QVKitWorld::Create(desc);
        ProbeMesh(*meshShape, meshPosition, meshRotation, mCellSize, meshLow, meshHigh, origin, dimensions, cells,
                  *world);
        world->Destroy();
    }
    else
    {
        // No mesh to sample: the grid stays empty, but the entrance and the given box still
        // need the origin.
        origin = QVGridCoord3D(0, 0, 0);
    }

    // The doorway in front of the root is held shut while the outside floods in.
    // A hull without a root has no doorway.
    const QVVector& entranceScale = frame.GetVectorScale();
    // Its width and height in cells are the root's scale, no wider or higher than the grid can be.
    mEntranceHalfWidth = inRoot ? ClampedCell(entranceScale.x, 0, QV_MAX_X - QV_MIN_X) : 0;
    mEntranceHeight = inRoot ? ClampedCell(entranceScale.z, 0, QV_MAX_Z - QV_MIN_Z) : 0;
    std::vector<QVGridCoord3D> doorway;
    for (int32_t i = -mEntranceHalfWidth; i < mEntranceHalfWidth; ++i)
    {
        for (int32_t j = 0; j < mEntranceHeight; ++j)
        {
            const QVGridCoord3D cell = origin + QVGridCoord3D(i, 0, j);
            if (InGrid(cell, dimensions))
                doorway.push_back(cell);
        }
    }
    for (const QVGridCoord3D& cell : doorway)
        cells[static_cast<int32_t>(Index(cell, dimensions))] = QV_SOLID;
    FloodOutside(cells, dimensions);
    for (const QVGridCoord3D& cell : doorway)
        cells[static_cast<int32_t>(Index(cell, dimensions))] = QV_INSIDE;

    // The given box is inside whatever the mesh and the flood said.
    // Only its cells in the grid are walked: a box far wider than the grid takes no longer.
    const QVGridCoord3D boxLow(std::max(low.x, -origin.x), std::max(low.y, -origin.y), std::max(low.z, -origin.z));
    const QVGridCoord3D boxHigh(std::min(high.x, dimensions.x - 1 - origin.x),
                                std::min(high.y, dimensions.y - 1 - origin.y),
                                std::min(high.z, dimensions.z - 1 - origin.z));
    for (int32_t z = boxLow.z; z <= boxHigh.z; ++z)
        for (int32_t y = boxLow.y; y <= boxHigh.y; ++y)
            for (int32_t x = boxLow.x; x <= boxHigh.x; ++x)
            {
                const QVGridCoord3D cell = origin + QVGridCoord3D(x, y, z);
                if (InGrid(cell, dimensions))
                    cells[static_cast<int32_t>(Index(cell, dimensions))] = QV_INSIDE;
            }

    // Crop to the cells that are not outside, always keeping the world origin's cell. The crop
    // keeps its last layer, row and column (cmax - cmin + 1).
    QVGridCoord3D cropMin = origin;
    QVGridCoord3D cropMax = origin;
    for (int32_t z = 0; z < dimensions.z; ++z)
        for (int32_t y = 0; y < dimensions.y; ++y)
            for (int32_t x = 0; x < dimensions.x; ++x)
            {
                const QVGridCoord3D cell(x, y, z);
                if (cells[static_cast<int32_t>(Index(cell, dimensions))] == QV_OUTSIDE)
                    continue;
                cropMin = QVGridCoord3D(std::min(cropMin.x, x), std::min(cropMin.y, y), std::min(cropMin.z, z));
                cropMax = QVGridCoord3D(std::max(cropMax.x, x), std::max(cropMax.y, y), std::max(cropMax.z, z));
            }
    if (dimensions.x > 0 && dimensions.y > 0 && dimensions.z > 0)
    {
        mDimensions = cropMax - cropMin + QVGridCoord3D(1, 1, 1);
        mCells.SetCount(mDimensions.x * mDimensions.y * mDimensions.z);
        std::fill(mCells.begin(), mCells.end(), QV_OUTSIDE);
        for (int32_t z = 0; z < mDimensions.z; ++z)
            for (int32_t y = 0; y < mDimensions.y; ++y)
                for (int32_t x = 0; x < mDimensions.x; ++x)
                {
                    const QVGridCoord3D cell(x, y, z);
                    const QVGridCoord3D from = cell + cropMin;
                    if (InGrid(from, dimensions))
                        mCells[static_cast<int32_t>(Index(cell, mDimensions))] =
                            cells[static_cast<int32_t>(Index(from, dimensions))];
                }
        mOriginIndex = origin - cropMin;
    }
    else
    {
        mDimensions = QVGridCoord3D(0, 0, 0);
        mOriginIndex = origin;
    }
    mOriginOffset = QVVector(static_cast<float>(mOriginIndex.x) * mCellSize.x,
                             static_cast<float>(mOriginIndex.y) * mCellSize.y,
                             static_cast<float>(mOriginIndex.z) * mCellSize.z);
    QVLog::Write("Interior Bounds Complete");
}

void QVInteriorBounds::CreateFromMap(QVEnum inName, const QVInteriorMap* inMap)
{
    if (!inMap)
    {
        QV_REPORT_ERROR(QVString("Interior Bounds: no interior map is stored under ") + inName.GetString());
        return;
    }
    mName = inName;
    mOriginIndex = inMap->GetOriginCoord();
    mCellSize = inMap->GetGridSize();
    mOriginOffset = QVVector(static_cast<float>(mOriginIndex.x) * mCellSize.x,
                             static_cast<float>(mOriginIndex.y) * mCellSize.y,
                             static_cast<float>(mOriginIndex.z) * mCellSize.z);
    mDimensions = QVGridCoord3D(inMap->GetGridWidth(), inMap->GetGridDepth(), inMap->GetGridHeight());
    const int64_t count = static_cast<int64_t>(mDimensions.x) * mDimensions.y * mDimensions.z;
    mCells.SetCount(0);
    for (int64_t i = 0; i < count; ++i)
        mCells.Add(QV_OUTSIDE);
    for (const QVInteriorRoom& room : inMap->GetRooms())
        for (const QVGridCoord3D& cell : room.mCoords)
            if (InGrid(cell, mDimensions))
                mCells[static_cast<int32_t>(Index(cell, mDimensions))] = QV_INSIDE;
}

char QVInteriorBounds::GetCell(int32_t inX, int32_t inY, int32_t inZ) const
{
    const QVGridCoord3D cell(inX, inY, inZ);
    if (!InGrid(cell, mDimensions))
        return QV_OUTSIDE;
    return mCells[static_cast<int32_t>(Index(cell, mDimensions))];
}

void QVInteriorBounds::FloodOutside(QVArray<char>& ioCells, const QVGridCoord3D& inDimensions)
{
    std::vector<QVGridCoord3D> stack;
    stack.reserve(QV_FLOOD_STACK_RESERVE);
    for (int32_t z = 0; z < inDimensions.z; ++z)
    {
        stack.emplace_back(0, 0, z);
        stack.emplace_back(inDimensions.x - 1, 0, z);
        stack.emplace_back(0, inDimensions.y - 1, z);
        stack.emplace_back(inDimensions.x - 1, inDimensions.y - 1, z);
    }
    while (!stack.empty())
    {
        const QVGridCoord3D cell = stack.back();
        stack.pop_back();
        if (!InGrid(cell, inDimensions))
            continue;
        char& value = ioCells[static_cast<int32_t>(Index(cell, inDimensions))];
        if (value != QV_INSIDE)
            continue;
        value = QV_OUTSIDE;
        stack.emplace_back(cell.x + 1, cell.y, cell.z);
        stack.emplace_back(cell.x - 1, cell.y, cell.z);
        stack.emplace_back(cell.x, cell.y + 1, cell.z);
        stack.emplace_back(cell.x, cell.y - 1, cell.z);
        stack.emplace_back(cell.x, cell.y, cell.z + 1);
        stack.emplace_back(cell.x, cell.y, cell.z - 1);
    }
}
