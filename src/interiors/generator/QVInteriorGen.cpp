/*
 * Turns a grid of open cells into an interior of rooms, corridors, doors and decorations. Init or
 * SetSize gives the grid, SetUp queries the rules and prepares nodes, paths and agents, and Step
 * then advances a stage machine that moves agents, settles and grows the rooms, and finalises the
 * result. GenerateAll does this in one call, while GenerateAgents stops after the set-up so that
 * the stepping can be done separately. BeginGenerationGameplayThread instead copies the set-up
 * from a generator supplied by a source. The cells must be in place before SetUp, since its first
 * act is to measure distances over them.
 */
#include "interiors/generator/QVInteriorGen.h"

#include "content/manager/QVContentManager.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/generator/QVInteriorAgentsSource.h"
#include "interiors/generator/QVNearOffsets.h"
#include "interiors/generator/QVRoomDecorationGen.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/context/QVContext.h"
#include "runtime/core/QVTimer.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Interior cells are 2 m wide and 3 m high.
constexpr int32_t QV_CELL_WIDTH = 2;
constexpr int32_t QV_CELL_HEIGHT = 3;
// The steps each stage of Step takes (stage 0: per agent depth).
constexpr int32_t QV_STAGE_STEPS[QVInteriorGen::QV_LAST_STAGE + 1] = {2, 1, 10, 5, 1, 1};
// The reach handed to StepAgents: 25 in each of the ten steps of stage 2, then 1 in each of the
// five steps of stage 3.
constexpr int32_t QV_COARSE_REACH = 25;
constexpr int32_t QV_FINE_REACH = 1;
} // namespace

QVInteriorGen::QVInteriorGen(QVContentManager* inContent)
    : mpContent(inContent), mHallwayTileset("Engineering"), mDefaultDoorType("Door")
{
}

QVInteriorGen::~QVInteriorGen() = default;

// Fills the grid from the bounds at the given path. With an empty path, no content manager or an
// object that is not bounds, the grid keeps its present size and cells; the entrance description,
// class state and seed are taken in either case.
void QVInteriorGen::Init(const QVScriptVar& inScript, int32_t inSeed, QVEnum inBoundsPath, QVEnum inEntrancePath)
{
    mBoundsPath = inBoundsPath;
    mEntrancePath = inEntrancePath;
    if (!inBoundsPath.IsEmpty() && mpContent)
    {
        const QVSmartReference<QVRefObject> boundsObject =
            mpContent->MakeBounds(inBoundsPath, QV_CELL_WIDTH, QV_CELL_HEIGHT, QVVector(), QVVector());
        const QVSmartReference<QVRefObject> entranceObject =
            inEntrancePath.IsEmpty() ? QVSmartReference<QVRefObject>() : mpContent->FindInteriorBounds(inEntrancePath);
        const QVInteriorBounds* bounds = dynamic_cast<const QVInteriorBounds*>(boundsObject.Get());
        const QVInteriorBounds* entrance = dynamic_cast<const QVInteriorBounds*>(entranceObject.Get());
        if (bounds)
        {
            const QVGridCoord3D size = bounds->GetDimensions();
            // SetSize may refuse the size. The loops below therefore run over mWidth, mDepth and
            // mHeight, which always match mCells, and not over the size asked for.
            SetSize(size.x, size.y, size.z);
            mOrigin = bounds->GetOriginIndex();
            mEntranceCells.clear();
            for (int32_t z = 0; z < mHeight; ++z)
            {
                for (int32_t y = 0; y < mDepth; ++y)
                {
                    for (int32_t x = 0; x < mWidth; ++x)
                    {
                        QVInteriorGenCell& cell = mCells[Index(QVGridCoord3D(x, y, z))];
                        const char value = bounds->GetCell(x, y, z);
                        if (entrance)
                        {
                            // Moves the cell from the grid of the bounds to that of the entrance
                            // through their origin indices: with a bounds origin of 5 and an
                            // entrance origin of 2, cell x = 4 becomes 2 + 4 - 5 = 1. The result
                            // can lie outside the entrance grid, hence the range test.
                            const QVGridCoord3D e = entrance->GetOriginIndex() + QVGridCoord3D(x, y, z) - mOrigin;
                            const QVGridCoord3D eSize = entrance->GetDimensions();
                            if (e.x >= 0 && e.y >= 0 && e.z >= 0 && e.x < eSize.x && e.y < eSize.y && e.z < eSize.z &&
                                entrance->GetCell(e.x, e.y, e.z) == QVInteriorBounds::QV_INSIDE)
                            {
                                cell.mOpen = 0;
                                cell.mEntrance = 1;
                                mEntranceCells.push_back(QVGridCoord3D(x, y, z));
                            }
                        }
                        // Runs after the entrance test, so a cell inside both shapes ends up open
                        // and marked as entrance, while one inside the entrance alone stays
                        // closed.
                        if (value == QVInteriorBounds::QV_INSIDE)
                            cell.mOpen = 1;
                    }
                }
            }
        }
    }
    mEntranceDesc.Read(inScript);
    mpClassState = inScript.GetState();
    mSeed = inSeed;
}

// Replaces the grid with a blank one of the given size; negative sizes count as 0. Cells opened
// before the call are lost, so sizing comes before opening.
void QVInteriorGen::SetSize(int32_t inWidth, int32_t inDepth, int32_t inHeight)
{
    const int32_t width = std::max(inWidth, 0);
    const int32_t depth = std::max(inDepth, 0);
    const int32_t height = std::max(inHeight, 0);
    // A script may ask for any sizes: they are held to the largest bounds the generator is made
    // for before anything is allocated, and a refused size leaves the grid as it was.
    if (width > QVInteriorBounds::QV_MAX_X || depth > QVInteriorBounds::QV_MAX_Y || height > QVInteriorBounds::QV_MAX_Z)
    {
        QV_REPORT_ERROR(QVString("Interior generator: a grid of ") + inWidth + " x " + inDepth + " x " + inHeight +
                        " cells is refused (at most " + QVInteriorBounds::QV_MAX_X + " x " +
                        QVInteriorBounds::QV_MAX_Y + " x " + QVInteriorBounds::QV_MAX_Z + "); the grid stays " +
                        mWidth + " x " + mDepth + " x " + mHeight);
        return;
    }
    // Holds at least one cell even when a dimension is 0, though IsInGrid then refuses every
    // coordinate. The new cells are built aside and swapped in, so a failed allocation leaves the
    // old grid and its dimensions matching.
    std::vector<QVInteriorGenCell> cells(std::max<size_t>(static_cast<size_t>(width) * depth * height, 1),
                                         QVInteriorGenCell());
    mCells.swap(cells);
    mWidth = width;
    mDepth = depth;
    mHeight = height;
}

// Opens cells at random and never closes one. Each cell takes one draw, whether open already or
// not, so the draws used depend on the grid's size and not on its contents.
void QVInteriorGen::RandomizeOpenCells(float inFraction)
{
    const int32_t count = mWidth * mDepth * mHeight;
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(mCells.size()); ++i)
    {
        // The draw is scaled into 0 up to but not including 1: 1073741824 becomes 0.5, which opens
        // the cell for a fraction of 0.6 but not for 0.5. A fraction of 0 opens none and 1 opens
        // all.
        const int32_t draw = mRandom.NextInt(0, 2147483647);
        if (static_cast<double>(draw) * (1.0 / 2147483648.0) < inFraction)
            mCells[i].mOpen = 1;
    }
}

bool QVInteriorGen::IsInGrid(const QVGridCoord3D& inCell) const
{
    return inCell.x >= 0 && inCell.y >= 0 && inCell.z >= 0 && inCell.x < mWidth && inCell.y < mDepth &&
           inCell.z < mHeight;
}

// The range test must stay first, as Index is only meaningful for a cell inside the grid.
bool QVInteriorGen::IsOpen(const QVGridCoord3D& inCell) const
{
    return IsInGrid(inCell) && mCells[Index(inCell)].mOpen != 0;
}

// Needed beside IsOpen because an entrance cell outside the bounds is marked but not open.
bool QVInteriorGen::IsOpenOrEntrance(const QVGridCoord3D& inCell) const
{
    if (!IsInGrid(inCell))
        return false;
    const QVInteriorGenCell& cell = mCells[Index(inCell)];
    return cell.mOpen != 0 || cell.mEntrance != 0;
}

// Gives each cell the horizontal distance to the first offset that reaches a cell outside the
// grid, a closed one or one of another owner. The loop stops at that first hit, so it relies on
// the offsets being ordered from near to far.
void QVInteriorGen::ComputeEdgeDistances()
{
    const std::vector<QVNearOffsets::Entry>& offsets = QVNearOffsets::GetEntries();
    for (int32_t z = 0; z < mHeight; ++z)
    {
        for (int32_t y = 0; y < mDepth; ++y)
        {
            for (int32_t x = 0; x < mWidth; ++x)
            {
                QVInteriorGenCell& cell = mCells[Index(QVGridCoord3D(x, y, z))];
                // Stays in place when no offset reaches an edge, so a cell deep in a large space
                // reads as endlessly far from one.
                cell.mEdgeDistance = FLT_MAX;
                for (const QVNearOffsets::Entry& offset : offsets)
                {
                    const QVGridCoord3D n(x + offset.mDX, y + offset.mDY, z + offset.mDZ);
                    if (!IsOpen(n) || mCells[Index(n)].mOwner != cell.mOwner)
                    {
                        // Height is left out of the length: an offset of 3, 4, 1 gives 5.
                        cell.mEdgeDistance =
                            std::sqrt(static_cast<float>(offset.mDX * offset.mDX + offset.mDY * offset.mDY));
                        break;
                    }
                }
            }
        }
    }
}

// GenerateAll and GenerateAgents both begin here, so an interior made in one call and one stepped
// by the caller start from the same state.
void QVInteriorGen::SetUp(QVSL& ioRules, QVSLConcept* inInterior, QVSLConcept* inAirlock)
{
    ComputeEdgeDistances();
    QueryPredicates(ioRules, inInterior);
    BuildRoomPaths(ioRules, inAirlock);
    LinkNodeNeighbours();
    GrowNodeShapes();
    PrepareNodeAgents();
    RebuildMovingAgents();
    ComputeNodeDepths();
}

void QVInteriorGen::GenerateAll(QVSL& ioRules, QVSLConcept* inInterior, QVSLConcept* inAirlock)
{
    SetUp(ioRules, inInterior, inAirlock);
    while (Step())
    {
    }
}

void QVInteriorGen::GenerateAgents(QVSL& ioRules, QVSLConcept* inInterior, QVSLConcept* inAirlock)
{
    SetUp(ioRules, inInterior, inAirlock);
}

// Does one step of the current stage and answers whether more are left. With a deepest agent depth
// of 3, stage 0 takes 2 steps for each of the depths 0 to 3, which is 8; the next stages take 1,
// 10 and 5, and the 25th step finalises. Further calls do no more work and answer false.
bool QVInteriorGen::Step()
{
    const int64_t start = QVTimer::Now();
    switch (mStage)
    {
    case 0:
        MoveNodeAgents();
        break;
    case 1:
        SettleNodes();
        break;
    case 2:
        StepAgents(QV_COARSE_REACH);
        break;
    case 3:
        StepAgents(QV_FINE_REACH);
        break;
    case 4:
        // Decorations come after Finalize, when the rooms and their doors are settled.
        Finalize();
        GenerateDecorations();
        break;
    default:
        break;
    }
    ++mStepsInStage;
    if (mStage < QV_LAST_STAGE && mStepsInStage >= QV_STAGE_STEPS[mStage])
    {
        // Stage 0 repeats for each depth before the machine moves on. The moving agents are
        // rebuilt at once, so the next step already works with those of the new depth.
        if (mStage == 0 && mMovingDepth < mMaxAgentDepth)
        {
            ++mMovingDepth;
            RebuildMovingAgents();
        }
        else
        {
            ++mStage;
        }
        mStepsInStage = 0;
    }
    if (QVContext* context = QVContext::GetCurrentContext())
    {
        // Ticks become milliseconds: 5000 ticks at 1000000 per second show as 5. The frequency
        // test below keeps the division from running on 0.
        const double frequency = static_cast<double>(context->GetTimer().GetFrequency());
        if (context->IsDebugInfoOn() && frequency > 0.0)
            context->SetDebugInfo("InteriorGen: Step Total",
                                  static_cast<double>(QVTimer::Now() - start) * 1000.0 / frequency);
    }
    return mStage < QV_LAST_STAGE;
}

// Puts each node's agent on the grid cell its moving agent reached. This happens once only:
// repeated later, it would pull the nodes back while the rooms grow.
void QVInteriorGen::SettleNodes()
{
    if (mNodesSettled)
        return;
    for (QVInteriorGenRoom& node : mNodes)
    {
        // A node without a matching agent keeps the position it has.
        const QVRoomNodeGenAgent* agent = FindAgent(node.GetID());
        if (agent && agent->mpAgent && node.mpAgent)
            node.mpAgent->SetPosition(agent->mpAgent->GetGridCoord().ToVector());
    }
    mNodesSettled = true;
}

void QVInteriorGen::StepAgents(int32_t inReach)
{
    // The room nodes start from where their agents moved to. The stage machine settles them in
    // its own stage before it steps; a script that steps the parts itself has no settling
    // operation, and its rooms would all grow from the grid's origin, so the first step settles
    // them here (once: later calls find them settled).
    SettleNodes();
    // A node whose agent stands on no cell of the grid (a script stepped the generator before
    // its agents were placed) has nowhere to grow from, and every distance to it would overflow:
    // the step is refused.
    for (const QVInteriorGenRoom& node : mNodes)
    {
        if (node.mpAgent && node.mpAgent->GetGridCoord().IsNone())
        {
            QV_REPORT_ERROR("Interior generator: a room's agent stands on no cell of the grid; the step is left out");
            return;
        }
    }
    // The nodes grow first, so the paths are routed and stepped against the rooms as this step
    // leaves them.
    StepNodes(inReach);
    RoutePaths();
    StepPaths();
}

void QVInteriorGen::StepFill()
{
    // From here on GetCellDisplayColor colours cells by their owner or corridor instead of by
    // nodes and paths.
    mFilled = true;
    FillRooms();
    FillCorridors();
}

// Filling comes first because the room results depend on which cells each room owns. Wall
// decorations come last, once doors, corners and merged rooms have stopped changing the walls.
void QVInteriorGen::Finalize()
{
    StepFill();
    BuildRoomResults();
    BuildRoomGeometry();
    PlaceDoors();
    ApplyCornersAndWideDoors();
    MergeSealedRooms();
    GenerateWallDecorations();
}

// Drops the nodes, paths and lookup tables with their progress flags. The cells, the seed and the
// stage counters are not touched.
void QVInteriorGen::Reset()
{
    mMaxAgentDepth = 0;
    mMovingDepth = 0;
    mNodesSettled = false;
    mFilled = false;
    mNodes.clear();
    mPaths.clear();
    mAgentsById.clear();
    mShapesById.clear();
}

void QVInteriorGen::BeginGenerationGameplayThread(QVEnum inGeneratorName, QVInteriorAgentsSource* inSource)
{
    // Done here because SetUp does not run on this generator, and CopySetUp brings no cells or
    // edge distances along.
    ComputeEdgeDistances();
    // On the generation context no request is made: it would ask the very context it is running on
    // to produce the answer.
    const QVContext* context = QVContext::GetCurrentContext();
    if (!inSource || (context && context->GetKind() == QVContext::QV_KIND_GENERATION))
        return;
    const QVSmartReference<QVInteriorGen> other =
        inSource->RequestInteriorAgents(inGeneratorName, mSeed, mBoundsPath, mEntrancePath);
    // Reset comes only after this test, so without an answer the generator keeps the set-up it
    // had.
    if (!other)
        return;
    Reset();
    if (other.Get() != this)
        CopySetUp(*other);
}

// Takes over what the other generator's set-up produced. Cells, origin and seed are not copied:
// this generator has its own, and the request named the same seed and paths.
void QVInteriorGen::CopySetUp(const QVInteriorGen& inOther)
{
    mAgentsById = inOther.mAgentsById;
    mShapesById = inOther.mShapesById;
    mNodes = inOther.mNodes;
    mPaths = inOther.mPaths;
    mAgents = inOther.mAgents;
    mTaggedAgents = inOther.mTaggedAgents;
    mDecorationsById = inOther.mDecorationsById;
    mCharactersById = inOther.mCharactersById;
    mLightById = inOther.mLightById;
    mWallPatternById = inOther.mWallPatternById;
    mDefaultLight = inOther.mDefaultLight;
    mDefaultWallPattern = inOther.mDefaultWallPattern;
    // What the rules and the generator table told the set-up and the later stages still read:
    // without them the doors take the plain default type (and its size) and the corridors leave
    // the soft entrance cells free, so the staged interior would not be the one its seed gives.
    mHallwayTileset = inOther.mHallwayTileset;
    mHallwayAngledCorners = inOther.mHallwayAngledCorners;
    mHallwayMergeable = inOther.mHallwayMergeable;
    mDefaultDoorType = inOther.mDefaultDoorType;
    mEntranceDesc = inOther.mEntranceDesc;
    mSoftEntranceCells = inOther.mSoftEntranceCells;
    mMaxAgentDepth = inOther.mMaxAgentDepth;
    mMovingAgents = inOther.mMovingAgents;
    // Each room's decoration state is copied, not shared.
    mDecorationGens.clear();
    for (const auto& [id, generator] : inOther.mDecorationGens)
        mDecorationGens[id] = new QVRoomDecorationGen(*generator);
}

// Shows how far generation has come: owners once filled, rooms and routed paths once settled, and
// before that the moving agents. Entrance cells are red throughout; closed cells and those outside
// the grid are black.
QVVector QVInteriorGen::GetCellDisplayColor(int32_t inX, int32_t inY, int32_t inZ) const
{
    const QVGridCoord3D coord(inX, inY, inZ);
    if (!IsInGrid(coord))
        return QVVector(0.0f, 0.0f, 0.0f);
    const QVInteriorGenCell& cell = mCells[Index(coord)];
    if (cell.mEntrance)
        return QVVector(1.0f, 0.0f, 0.0f);
    if (!cell.mOpen)
        return QVVector(0.0f, 0.0f, 0.0f);
    const QVVector white(1.0f, 1.0f, 1.0f);
    if (mFilled)
    {
        // A room's claim goes before a corridor's. A cell with neither, or whose agent is not
        // found, is shown white.
        const int32_t id = cell.mOwner != 0 ? cell.mOwner : cell.mCorridor;
        if (const QVGenAgent* agent = id != 0 ? FindGenAgent(id) : nullptr)
            return agent->GetColor();
        return white;
    }
    if (mNodesSettled)
    {
        // Rooms are tried before paths, so a path crossing a room shows the room's colour; among
        // several rooms the first to accept the cell wins.
        for (const QVInteriorGenRoom& node : mNodes)
        {
            if (node.AcceptsCell(coord))
                return node.mpAgent->GetColor();
        }
        for (const QVInteriorGenConnection& path : mPaths)
        {
            for (const QVGridCoord3D& routed : path.mPath)
            {
                if (routed == coord)
                    return path.mpAgent->GetColor();
            }
        }
        return white;
    }
    const QVRoomNodeGenAgent* nearest = nullptr;
    float nearestDistance = FLT_MAX;
    for (const QVRoomNodeGenAgent* agent : mMovingAgents)
    {
        const QVVector d = agent->mpAgent->GetPosition() - coord.ToVector();
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // An agent counts only within its own radius: at distance 1.5 with radius 1 it is passed
        // over, and one at distance 2 with radius 3 gives the colour. On equal distances the
        // earlier agent stays.
        if (distance < agent->mpAgent->GetRadius() && distance < nearestDistance)
        {
            nearest = agent;
            nearestDistance = distance;
        }
    }
    return nearest ? nearest->mpAgent->GetColor() : white;
}
