/*
 * Runs a terrain node through its generation stages, from requesting a heightmap to handing a
 * finished geometry to the render side. StepGeneration runs one stage and advances the node's
 * counter. ResetGeneration lowers that counter, and those of nodes that read this node's edges or
 * corners, so the work is repeated. The early stages produce the heightfield, then the vertex grid
 * and positions, then the normals; the stitching stages adjust the borders against the neighbours
 * before terrain indices are chosen and the geometry is built. ClearVertices empties the grid,
 * which is what makes later stages build it again.
 */
#include "planets/terrain/QVTerrainNode.h"

#include "content/manager/QVContentManager.h"
#include "planets/QVGenerationContext.h"
#include "planets/QVGenerationMessages.h"
#include "planets/QVPlanetGen.h"
#include "planets/QVTerrainUtil.h"
#include "planets/terrain/QVTerrainManager.h"
#include "planets/terrain/QVTerrainSharedData.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "render/materials/QVMaterialTerrain.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVScalarMath.h"

#include <algorithm>
#include <chrono>
#include <cmath>

// A failed condition of the stage machine is reported and the caller decides how to go on.
#define QV_TERRAIN_REQUIRE(condition, text)                                                                           \
    ((condition) ? true : (QV_REPORT_ERROR(QVString("Assertion failed: ") + (text)), false))

namespace
{
// The steady clock does not jump when the system time is changed. Its zero point is arbitrary, so
// only differences between two results mean anything.
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Gives null when there is no generation context or its render context is not a QVRenderContext.
// Callers must cope with null, as BuildGeometry does by leaving out CreateBuffers.
QVRenderer* GetRendererOf(QVGenerationContext* inGeneration)
{
    QVRenderContext* render = inGeneration ? dynamic_cast<QVRenderContext*>(inGeneration->GetRenderContext()) : nullptr;
    return render ? render->GetRenderer() : nullptr;
}
} // namespace

// Runs inStage only when it is exactly the node's next stage, then advances by one. After stage 9
// the counter is 10, QV_STAGE_IDLE, so further steps return at the first test until
// ResetGeneration lowers it.
void QVTerrainNode::StepGeneration(int32_t inStage)
{
    if (mGenerationStage > inStage)
        return;
    // A node that missed a stage has nothing to run this one on; the manager restarts lower.
    if (!QV_TERRAIN_REQUIRE(inStage == mGenerationStage, "aStage == mGenerationStage"))
        return;
    // From stage 4 on the node works against its neighbours, so all four links should be set. A
    // missing one is only reported here; the stage still runs.
    if (inStage >= 4)
    {
        // Indexed by side, so the order of the texts must match the side constants.
        static const char* const sRequired[QV_TERRAIN_SIDE_COUNT] = {
            "GetNeighbor( NEIGHBOR_TOP).node", "GetNeighbor( NEIGHBOR_BOTTOM).node", "GetNeighbor( NEIGHBOR_LEFT).node",
            "GetNeighbor( NEIGHBOR_RIGHT).node"};
        for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
            QV_TERRAIN_REQUIRE(mNeighbors[side].node, sRequired[side]);
    }

    // Stage 3 has no case: it only advances the counter. It is the stage ResetGeneration gives to
    // side neighbours, which then repeat the stitching from stage 4 without rebuilding vertices or
    // interior normals.
    switch (inStage)
    {
    case 0: RequestHeightmap(); break;
    case 1:
        if (!BuildVertices())
        {
            // Wait: stage 1 again after the increment, and the manager repeats stage 1.
            mGenerationStage = 0;
            if (QVTerrainManager* manager = GetTerrainManager())
                manager->SetRestartStage(1);
        }
        break;
    case 2:
        ComputeFaceNormals();
        ComputeInteriorNormals();
        break;
    case 4: StitchEdges(); break;
    case 5:
    case 6: StitchCorners(); break;
    case 7: ComputeEdgeNormals(); break;
    case 8:
        StitchEdgeNormals();
        StitchCornerNormals();
        break;
    // The order matters: terrain selection reads the vertex normals, so the corner normals must be
    // final first, and the geometry takes the vertices, so the indices must already be written
    // into them.
    case 9:
        StitchCornerNormals();
        AssignTerrainIndices();
        // At level 0 or below no new geometry is made, and a geometry the node already has is left
        // in place by this stage.
        if (GetLODLevel() > 0)
            BuildGeometry();
        break;
    default: break;
    }
    ++mGenerationStage;
}

// Only ever lowers the counter; a node already at or below inStage keeps its stage. For example,
// resetting an idle node to 1 puts its side neighbours back to at most 3 and the nodes beside
// those to at most 5.
void QVTerrainNode::ResetGeneration(int32_t inStage)
{
    if (inStage < mGenerationStage)
    {
        mGenerationStage = inStage;
        // Stages below 3 change heights or normals that neighbours have stitched against. The
        // nested calls use 3 and 5, which fail this test, so the reset does not spread further
        // over the face.
        if (inStage < 3)
        {
            for (const QVTerrainNeighbor& neighbor : mNeighbors)
            {
                if (neighbor.node)
                    neighbor.node->ResetGeneration(3);
            }
            // The neighbours beside the side neighbours read this node's corners through them.
            auto resetBeside = [](QVTerrainNode* inNode, int32_t inFirst, int32_t inSecond) {
                if (!inNode)
                    return;
                for (const int32_t side : {inFirst, inSecond})
                {
                    if (QVTerrainNode* beside = inNode->GetNeighbor(side).node)
                        beside->ResetGeneration(5);
                }
            };
            resetBeside(mNeighbors[NEIGHBOR_TOP].node, NEIGHBOR_LEFT, NEIGHBOR_RIGHT);
            resetBeside(mNeighbors[NEIGHBOR_BOTTOM].node, NEIGHBOR_LEFT, NEIGHBOR_RIGHT);
            resetBeside(mNeighbors[NEIGHBOR_LEFT].node, NEIGHBOR_TOP, NEIGHBOR_BOTTOM);
            resetBeside(mNeighbors[NEIGHBOR_RIGHT].node, NEIGHBOR_TOP, NEIGHBOR_BOTTOM);
        }
        // Reported after the neighbours' resets, which report their own higher stages first.
        if (QVTerrainManager* manager = GetTerrainManager())
            manager->SetRestartStage(mGenerationStage);
    }
    // Children get the stage asked for, even when this node itself was already low enough and
    // nothing changed above.
    if (mHasChildren)
    {
        for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
        {
            if (QVTerrainNode* child = GetChildNode(quadrant))
                child->ResetGeneration(inStage);
        }
    }
}

void QVTerrainNode::RequestHeightmap()
{
    // Recorded even when the request below finds a heightfield of the right level and keeps it.
    mGeometryLODLevel = GetLODLevel();
    // The node covers a smaller square with each depth, so the depth is taken off the detail
    // level: level 6 at depth 2 asks for 4, while level 2 at depth 5 would give -3 and is raised
    // to 1.
    RequestHeightmapOfLevel(std::max(1, GetLODLevel() - mDepth));
}

void QVTerrainNode::RequestHeightmapOfLevel(int32_t inLevel)
{
    // The same level again: the heightfield and the vertices made from it stay.
    if (mrHeightfield && mrHeightfield->GetLevel() == inLevel)
        return;
    // From here the old grid no longer matches the heightfield, so it is cleared below. The
    // flatten wait starts afresh too, giving locations skipped last time another chance to arrive.
    mrHeightfield = QVHeightfieldRender::TakeFromPool(inLevel);
    PostHeightmapRequest(mrHeightfield.Get());
    ClearVertices();
    mFlattenWaitStart = -1.0;
    mSkipMissingFlattenHeights = false;
}

void QVTerrainNode::PostHeightmapRequest(QVHeightfieldRender* inHeightfield)
{
    QVGenerationContext* generation = GetGeneration();
    if (!generation || !mpPlanetGen)
        return;
    QVMessage* message = QVMessage::Acquire(QV_MSG_GENERATE_PLANET_HEIGHTMAP);
    message->AddArgument(mpPlanetGen->GetID());
    message->AddArgument(mrPlanetDef ? mrPlanetDef->GetName() : QVEnum());
    message->AddArgument(inHeightfield->GetSize());
    // The rectangle travels as two points, (u0, v0) and (u1, v1), with z unused.
    message->AddArgument(QVPreciseVector(mRect[0], mRect[1], 0.0));
    message->AddArgument(QVPreciseVector(mRect[2], mRect[3], 0.0));
    message->AddArgument(mFace);
    message->AddArgument(static_cast<QVRefObject*>(inHeightfield));
    QVContext::PostMessageTo(generation->GetRenderContext(), message);
}

// mRowWidth keeps its old value, so code reading the grid must compare the vertex count with
// mRowWidth squared rather than trust the width alone.
void QVTerrainNode::ClearVertices()
{
    mVertices.Reset();
    mrPositions.Reset();
    mpFaceNormals.reset();
}

bool QVTerrainNode::ResolveFlattenLocations(QVHeightfieldRender* ioHeightfield)
{
    // The capacity is kept at 1 or more even when the node has no flatten locations.
    QVArray<QVFlattenLocation> applied(mFlattenLocations.GetCount() > 0 ? mFlattenLocations.GetCount() : 1);
    bool missing = false;
    for (QVFlattenLocation& location : mFlattenLocations)
    {
        if (!location.mResolved && mpPlanetGen)
        {
            const auto& heights = mpPlanetGen->GetLocationHeights();
            const auto found = heights.find(location.mKey);
            // An entry of -FLT_MAX counts as not there yet, just like a missing key. Once
            // resolved, a location keeps its height and is not looked up again.
            if (found != heights.end() && found->second != -FLT_MAX)
            {
                location.mTargetHeight = found->second;
                location.mResolved = true;
            }
        }
        if (location.mResolved)
            applied.Add(location);
        else
            missing = true;
    }

    if (missing && !mSkipMissingFlattenHeights)
    {
        // A height that never arrives must not hold the manager at stage 1 for ever: after the
        // wait the build goes on without the location, and says so.
        const double now = SteadySeconds();
        if (mFlattenWaitStart < 0.0)
            mFlattenWaitStart = now;
        // The first miss returns false even with a wait of zero, because start and now are then
        // equal. With 10 seconds and a first miss at 100.0, calls keep failing until 110.0, when
        // the missing locations are reported and the build goes on.
        if (now - mFlattenWaitStart < sFlattenHeightWaitSeconds || mFlattenWaitStart == now)
            return false;
        for (const QVFlattenLocation& location : mFlattenLocations)
        {
            if (!location.mResolved)
                QV_REPORT_ERROR("The flatten height of location " + QVString(location.mKey.GetValue()) +
                                " did not arrive: the terrain is built without it");
        }
        mSkipMissingFlattenHeights = true;
    }
    mFlattenWaitStart = -1.0;

    if (QVGenerationContext* generation = GetGeneration())
        generation->AddNodeTerrainLocations(mFlattenLocations.GetCount());
    // Only resolved locations are passed, and the call is made even when there are none.
    ioHeightfield->ApplyFlattenLocations(static_cast<float>(mRect[0]), static_cast<float>(mRect[1]),
                                         static_cast<float>(mRect[2]), static_cast<float>(mRect[3]), mFace, applied,
                                         mrPlanetDef ? mrPlanetDef->GetRadius() : 0.0);
    return true;
}

// Returns false to have stage 1 repeated. Without a heightfield it returns true and leaves the
// grid empty; the later stages in this file check for that and do nothing.
bool QVTerrainNode::BuildVertices()
{
    if (!mrHeightfield)
        return true;
    QVHeightfieldRender& heightfield = *mrHeightfield;
    {
        // The render thread fills the cells and sets the flag under this lock.
        QVScopedLock lock(heightfield.GetLock());
        if (!heightfield.IsReadyLocked())
        {
            // Another holder (the render side's request) still has it. The node's own
            // references are one, or two when its physics shares the heightfield.
            const int32_t own = mrPhysicsHeightfield.Get() == &heightfield ? 2 : 1;
            if (heightfield.GetRefCount() > own)
                return false;
            // The render side let go of the request: the node goes on with empty cells.
            heightfield.CompleteWithEmptyCells();
        }
    }
    // The flattening takes the heightfield's lock itself; the cells no longer change once
    // ready (or once the node is their only holder).
    if (!ResolveFlattenLocations(&heightfield))
        return false;

    // A grid kept from an earlier run, because the level did not change, is not rebuilt; its
    // heights are only posted again below.
    if (mVertices.IsEmpty())
    {
        if (QVTerrainManager* manager = GetTerrainManager())
            manager->OnGeometryCompleted();
        const int32_t n = heightfield.GetSize();
        const int32_t m = n - 1;
        const double radius = mrPlanetDef ? mrPlanetDef->GetRadius() : 0.0;
        mMaxRadius = 0.0;
        ClearVertices();
        // n vertices per row span m = n - 1 cells. Vertices are appended row by row, which is the
        // order GetVertex relies on with index y * n + x.
        mRowWidth = n;
        mVertices.SetCapacity(n * n);
        mrPositions = new QVTerrainPositions(n);

        QVScopedLock lock(heightfield.GetLock());
        for (int32_t r = 0; r <= m; ++r)
        {
            const double v = mRect[1] + (mRect[3] - mRect[1]) * (static_cast<float>(r) / static_cast<float>(m));
            for (int32_t c = 0; c <= m; ++c)
            {
                // The first and last columns fall on the rectangle's edges, so adjoining nodes
                // meet there. With u from 0 to 0.5 and n = 5, column 2 gives 0.5 * 2/4 = 0.25.
                const double u = mRect[0] + (mRect[2] - mRect[0]) * (static_cast<float>(c) / static_cast<float>(m));
                QVPreciseVector point;
                QVTerrainUtil::TransformFaceToUnitSpherePoint(u, v, mFace, point);
                const QVHeightfieldCell* found = heightfield.FindCell(c, r);
                const QVHeightfieldCell cell = found ? *found : QVHeightfieldCell();
                const double distance = radius + cell.mHeight;
                const QVPreciseVector world(point.x * distance, point.y * distance, point.z * distance);
                mrPositions->At(c, r) = world;

                QVVertex& vertex = mVertices.AddDefault();
                // The origin is subtracted in double before narrowing to float. At a distance of
                // 6,000,000 neighbouring floats are 0.5 apart, so narrowing first would make
                // vertices snap to coarse steps. BuildGeometry puts the origin back as the
                // translation.
                vertex.mPosition = QVVector(static_cast<float>(world.x - mOrigin.x), static_cast<float>(world.y - mOrigin.y),
                                            static_cast<float>(world.z - mOrigin.z));
                vertex.mNormal = QVVector(0.0f, 0.0f, 1.0f);
                // Holds the face coordinate only for now, with u = 0.5 stored as 0.75;
                // AssignTerrainIndices overwrites this component with the terrain index in stage
                // 9.
                vertex.mTexCoord0[0] = std::clamp(static_cast<float>((u + 1.0) * 0.5), 0.0f, 1.0f);
                vertex.mTexCoord0[1] = static_cast<float>(QVRemapClamped(v, -1.0, 1.0, 0.0, 1.0));
                vertex.mTexCoord0[2] = cell.mLatitudeNoise;
                vertex.mTexCoord0[3] = cell.mHeightNoise;
                for (int32_t k = 0; k < 4; ++k)
                    vertex.mTexCoord1[k] = std::clamp(cell.mFeatures[k], 0.0f, 1.0f);
                // Largest distance from the planet's centre over the grid, later used to place the
                // geometry's corner points.
                mMaxRadius = std::max(mMaxRadius, distance);
            }
        }
        QVEnsureSharedIndexBuffer(m, GetRendererOf(GetGeneration()));
    }
    PostHeights();
    return true;
}

void QVTerrainNode::PostHeights()
{
    QVGenerationContext* generation = GetGeneration();
    if (!generation || !mpPlanetGen)
        return;
    QVMessage* message = QVMessage::Acquire(QVMSG_SET_PLANET_HEIGHTS);
    message->AddArgument(mpPlanetGen->GetSceneID());
    message->AddArgument(mpPlanetGen->GetID());
    message->AddArgument(static_cast<QVRefObject*>(mrHeightfield.Get()));
    message->AddArgument(mFace);
    // The depth shares the vector with the lower corner: depth 3 is sent as 3.5, which truncates
    // back to 3.
    message->AddArgument(QVPreciseVector(mRect[0], mRect[1], mDepth + 0.5));
    message->AddArgument(QVPreciseVector(mRect[2], mRect[3], 0.0));
    message->AddArgument(static_cast<QVRefObject*>(mrPositions.Get()));
    QVContext::PostMessageTo(generation->GetGameplayContext(), message);
}

// Runs once per grid: an existing array is kept until ClearVertices drops it, so changed heights
// need a cleared grid to get new face normals.
void QVTerrainNode::ComputeFaceNormals()
{
    if (mpFaceNormals || mRowWidth < 2 || mVertices.GetCount() < mRowWidth * mRowWidth)
        return;
    const int32_t m = mRowWidth - 1;
    const int32_t width = 2 * m;
    mpFaceNormals = std::make_unique<QVVector[]>(static_cast<size_t>(width) * width);
    for (int32_t i = 0; i < width * width; ++i)
        mpFaceNormals[i] = QVVector(FLT_MAX, FLT_MAX, FLT_MAX);
    for (int32_t r = 0; r < m; ++r)
    {
        for (int32_t c = 0; c < m; ++c)
        {
            const QVVector& a = GetVertex(c, r).mPosition;
            const QVVector& b = GetVertex(c + 1, r).mPosition;
            const QVVector& cc = GetVertex(c, r + 1).mPosition;
            const QVVector& d = GetVertex(c + 1, r + 1).mPosition;
            // Each cell is cut along the diagonal from b to cc. The operand order makes both
            // normals point to the same side of the surface; swapping one pair would flip half the
            // triangles. With m = 4, cell (1, 2) writes entries 18 and 19.
            mpFaceNormals[r * width + 2 * c] = QVVector::CrossProduct(a - b, a - cc).Unit();
            mpFaceNormals[r * width + 2 * c + 1] = QVVector::CrossProduct(d - cc, d - b).Unit();
        }
    }
}

void QVTerrainNode::ComputeInteriorNormals()
{
    if (!mpFaceNormals)
        return;
    const int32_t m = mRowWidth - 1;
    const int32_t width = 2 * m;
    // Border vertices are left out because some of their triangles belong to neighbours;
    // ComputeEdgeNormals and the stitching handle them.
    for (int32_t y = 1; y <= m - 1; ++y)
    {
        for (int32_t x = 1; x <= m - 1; ++x)
        {
            QVVector sum(0.0f, 0.0f, 0.0f);
            // The six triangles that touch the vertex: both of the cell to its left, the first of
            // its own cell, the second of the cell diagonally before it and both of the cell in
            // the previous row. They are unit vectors, so each counts equally whatever its area.
            for (const int32_t index : {y * width + 2 * x - 2, y * width + 2 * x - 1, y * width + 2 * x,
                                        (y - 1) * width + 2 * x - 1, (y - 1) * width + 2 * x, (y - 1) * width + 2 * x + 1})
                sum += mpFaceNormals[index];
            GetVertex(x, y).mNormal = sum.Unit();
        }
    }
}

void QVTerrainNode::AssignTerrainIndices()
{
    if (!mrHeightfield || !mpPlanetGen || mRowWidth < 2 || mVertices.GetCount() < mRowWidth * mRowWidth)
        return;
    const QVDataPlanetTerrains& terrains = mpPlanetGen->GetPlanetTerrains();
    for (int32_t r = 0; r < mRowWidth; ++r)
    {
        for (int32_t c = 0; c < mRowWidth; ++c)
        {
            QVVertex& vertex = GetVertex(c, r);
            // The choice depends on the vertex normal as well as the cell, so it must be repeated
            // whenever the normals change.
            vertex.mTexCoord0[0] = static_cast<float>(mrHeightfield->SelectCellTerrain(
                c, r, static_cast<float>(mRect[0]), static_cast<float>(mRect[1]), static_cast<float>(mRect[2]),
                static_cast<float>(mRect[3]), mFace, terrains, vertex.mNormal));
        }
    }
}

void QVTerrainNode::BuildGeometry()
{
    if (mRowWidth < 2 || mVertices.GetCount() < mRowWidth * mRowWidth)
        return;
    // Held as a plain object until the cast shows its type. An empty pool result ends the build
    // silently, a wrong type is reported, and in both cases the node keeps its present geometry.
    const QVSmartReference<QVRefObject> taken = QVContentManager::Get().TakeTerrainGeometry();
    const QVSmartReference<QVTerrainGeometry> geometry(dynamic_cast<QVTerrainGeometry*>(taken.Get()));
    if (!geometry)
    {
        if (taken)
            QV_REPORT_ERROR("The terrain geometry pool gave an object that is not a terrain geometry");
        return;
    }
    const int32_t m = mRowWidth - 1;
    QVGenerationContext* generation = GetGeneration();
    QVRenderer* renderer = GetRendererOf(generation);
    QVEnsureSharedIndexBuffer(m, renderer);

    geometry->SetName(QV_TERRAIN_GEOMETRY_NAME.GetString());
    // Six indices per cell, two triangles of three: m = 4 gives 96.
    if (QVGpuBuffer* shared = QVGetSharedIndexBuffer(m))
        geometry->SetTerrainData(mVertices, shared, 6 * m * m);
    else
    {
        // No shared buffer (no renderer, or its creation failed): the geometry carries the index
        // list itself and makes its own buffer where it is drawn, rather than being drawn
        // without indices.
        geometry->SetGeometryData(mVertices, QVGetSharedIndexList(m));
    }
    geometry->SetFace(mFace);
    geometry->SetTranslate(mOrigin.x, mOrigin.y, mOrigin.z);
    if (renderer)
        geometry->CreateBuffers(*renderer);
    geometry->SetMaterial(QVGetSharedTerrainMaterial(mrPlanetDef ? mrPlanetDef->GetName() : QVEnum()).Get());

    QVPreciseVector corners[4];
    // Corner order is (u0, v1), (u1, v1), (u0, v0), (u1, v0), and SetCornerPoints receives them in
    // that order.
    const double uv[4][2] = {{mRect[0], mRect[3]}, {mRect[2], mRect[3]}, {mRect[0], mRect[1]}, {mRect[2], mRect[1]}};
    for (int32_t i = 0; i < 4; ++i)
    {
        QVPreciseVector point;
        QVTerrainUtil::TransformFaceToUnitSpherePoint(uv[i][0], uv[i][1], mFace, point);
        // The corners are placed at the distance of the farthest vertex, not at their own heights.
        corners[i] = QVPreciseVector(point.x * mMaxRadius, point.y * mMaxRadius, point.z * mMaxRadius);
    }
    geometry->SetCornerPoints(corners[0], corners[1], corners[2], corners[3]);
    SetGeometry(geometry.Get());
}

// Replaces the node's geometry and queues the matching render messages, detach before attach. Null
// only detaches, and setting the same geometry again sends nothing.
void QVTerrainNode::SetGeometry(QVTerrainGeometry* inGeometry)
{
    if (inGeometry == mrGeometry.Get())
        return;
    QVGenerationContext* generation = GetGeneration();
    const QVID sceneID = mpPlanetGen ? mpPlanetGen->GetSceneID() : QVID::None();
    // The detach message must be made before the member is overwritten, since it names the old
    // geometry. It is left out while the generation context shuts down.
    if (mrGeometry && generation && !generation->IsShuttingDown())
    {
        QV_TERRAIN_REQUIRE(mrGeometry->GetRefCount() > 0, "mrGeometry->GetRefCount() > 0");
        QVMessage* message = QVMessage::Acquire(MESSAGE_DETACH_TERRAIN);
        message->AddArgument(sceneID);
        message->AddArgument(static_cast<QVRefObject*>(mrGeometry.Get()));
        generation->QueueRenderMessage(message);
    }
    mrGeometry = inGeometry;
    if (inGeometry && generation)
    {
        QVMessage* message = QVMessage::Acquire(MESSAGE_ATTACH_PLANET_FEATURE);
        message->AddArgument(sceneID);
        message->AddArgument(mpPlanetGen ? mpPlanetGen->GetID() : QVID::None());
        message->AddArgument(static_cast<QVRefObject*>(inGeometry));
        generation->QueueRenderMessage(message);
    }
}

// The check is this file's own: it ends here (the file may share a translation unit with others).
#undef QV_TERRAIN_REQUIRE
