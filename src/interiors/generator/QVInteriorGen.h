#pragma once

#include "interiors/generator/QVEntranceAgentDesc.h"
#include "interiors/generator/QVGenDoor.h"
#include "interiors/generator/QVGenMarker.h"
#include "interiors/generator/QVInteriorGenCell.h"
#include "interiors/generator/QVRoomGenResult.h"
#include "interiors/rooms/QVInteriorGenConnection.h"
#include "interiors/rooms/QVInteriorGenRoom.h"
#include "interiors/rooms/QVRoomNodeGenAgent.h"
#include "entities/creation/QVCreationBuffer.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVGridCoord3D.h"
#include "runtime/math/QVRandom.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct lua_State;
class QVContentManager;
class QVCreationBuffer;
class QVInteriorAgentsSource;
class QVRoomDecorationGen;
class QVScriptVar;
class QVSL;
class QVSLConcept;

// Lays out one interior on a 3-D grid of cells: the production rules say which rooms, links,
// lights, decorations and door types it has; one agent per room node spreads over the grid level
// by level, the room nodes settle and move, corridors are routed between linked rooms, and the
// cells are filled with rooms and corridors. The generation context runs it to completion
// (GenerateAll) or sets it up for a generator stepped on the gameplay thread (GenerateAgents).
//
// Used by one thread at a time. Everything that decides the layout is ordered (arrays in
// creation order, maps keyed by id), so one seed gives the same grid on every run.
class QVInteriorGen : public QVRefObject
{
public:
    static constexpr int32_t QV_LAST_STAGE = 5;

    // The content manager gives the bounds (null: Init keeps the grid).
    explicit QVInteriorGen(QVContentManager* inContent = nullptr);
    ~QVInteriorGen() override;

    // --- set-up ---
    void Init(const QVScriptVar& inScript, int32_t inSeed, QVEnum inBoundsPath, QVEnum inEntrancePath);
    void SetSize(int32_t inWidth, int32_t inDepth, int32_t inHeight);
    void SetSeed(int32_t inSeed) { mSeed = inSeed; }
    void RandomizeOpenCells(float inFraction);
    // The whole generation (set-up, then Step until done), or the set-up only.
    void GenerateAll(QVSL& ioRules, QVSLConcept* inInterior, QVSLConcept* inAirlock);
    void GenerateAgents(QVSL& ioRules, QVSLConcept* inInterior, QVSLConcept* inAirlock);
    // Gameplay thread: fetches the set-up of the named generator from the generation context
    // through inSource and copies it. On the generation context, or without a source, only the
    // edge distances are computed.
    void BeginGenerationGameplayThread(QVEnum inGeneratorName, QVInteriorAgentsSource* inSource);
    void Reset();

    // --- stepping ---
    // One step of the stage machine; true while the stage is below the last.
    bool Step();
    void MoveNodeAgents();
    void AdvanceNodeMovingDepth();
    void StepAgents(int32_t inReach);
    void StepFill();
    // The filled grid becomes the output: the room and hallway results, their geometry, the
    // doors, the corner marks, the cells wide doors take and the wall decorations.
    void Finalize();

    // --- the result passes of Finalize (also reached by tests) ---
    void BuildRoomResults();
    void BuildRoomGeometry();
    void PlaceDoors();
    // The best-scoring door between the result and the room or hallway inOtherID.
    void AddDoor(QVRoomGenResult& ioResult, int32_t inOtherID);
    // How well one side of a door suits the cell, looking in direction inDirection.
    float DoorScore(const QVGridCoord3D& inCell, int32_t inDirection) const;
    // The diagonal direction (4-7) of a convex corner of the cell's owner at the cell, or -1.
    int32_t CornerDirection(int32_t inX, int32_t inY, int32_t inZ) const;
    void ApplyCornersAndWideDoors();
    // The cells of a room that no door leads to from the entrance (once the wide doors took
    // their side cells) join the reached room that touches them on most faces.
    void MergeSealedRooms();
    // The wall decorations of every result with a wall pattern, each from its own seed.
    void GenerateWallDecorations();
    // The decorations of every result with cells (clutter of the room's light type, its listed
    // decorations, its characters) into a new creation buffer; counts "Duplicate Seeds". The
    // decoration classes come from the Lua state of the table Init was given, so this runs on
    // that state's thread (the generation context's, or the gameplay thread's for a generator a
    // gameplay script steps).
    void GenerateDecorations();

    // --- the set-up's passes (also reached by tests) ---
    void ComputeEdgeDistances();
    void QueryPredicates(QVSL& ioRules, QVSLConcept* inInterior);
    void BuildRoomPaths(QVSL& ioRules, QVSLConcept* inAirlock);
    void LinkNodeNeighbours();
    void GrowNodeShapes();
    void PrepareNodeAgents();
    void RebuildMovingAgents();
    void ComputeNodeDepths();
    void StepNodes(int32_t inReach);
    void RoutePaths();
    void StepPaths();
    void FillRooms();
    void FillCorridors();
    // The best cell within inReach of inCell for the node; "no coordinate" when none qualified.
    QVGridCoord3D FindNodeCell(const QVInteriorGenRoom& inNode, const QVGridCoord3D& inCell, int32_t inReach) const;

    // --- records ---
    QVInteriorGenRoom& MakeRoomNode(QVSL& ioRules, QVSLConcept* inConcept);
    QVInteriorGenConnection& MakeRoomPath(const QVSLAtom& inTable);
    void MakeEntranceAgent(QVSL& ioRules);
    void AddTag(QVGenAgent& ioAgent, QVEnum inTag);
    QVRoomNodeGenAgent* LinkNodeAgents(QVSLConcept* inA, QVSLConcept* inB);
    QVInteriorGenRoom* FindNode(int32_t inID);
    const QVInteriorGenRoom* FindNode(int32_t inID) const;
    QVInteriorGenConnection* FindPath(int32_t inID);
    QVRoomNodeGenAgent* FindAgent(int32_t inID) const;
    QVGenAgent* FindGenAgent(int32_t inID) const;
    QVRoomShape* FindShape(int32_t inID) const;
    // The single agent tagged "Entrance", or null when there is none or several.
    QVGenAgent* GetEntranceAgent() const;
    int32_t GetEntranceID() const;

    // --- grid ---
    bool IsInGrid(const QVGridCoord3D& inCell) const;
    bool IsOpen(const QVGridCoord3D& inCell) const;
    bool IsOpenOrEntrance(const QVGridCoord3D& inCell) const;
    QVInteriorGenCell& GetCell(const QVGridCoord3D& inCell) { return mCells[Index(inCell)]; }
    const QVInteriorGenCell& GetCell(const QVGridCoord3D& inCell) const { return mCells[Index(inCell)]; }
    QVVector GetCellDisplayColor(int32_t inX, int32_t inY, int32_t inZ) const;

    int32_t GetWidth() const { return mWidth; }
    int32_t GetDepth() const { return mDepth; }
    int32_t GetHeight() const { return mHeight; }
    const std::vector<QVInteriorGenCell>& GetCells() const { return mCells; }
    int32_t GetStage() const { return mStage; }
    int32_t GetSeed() const { return mSeed; }
    const QVGridCoord3D& GetOrigin() const { return mOrigin; }
    QVEnum GetBoundsPath() const { return mBoundsPath; }
    QVEnum GetEntrancePath() const { return mEntrancePath; }
    bool AreNodesSettled() const { return mNodesSettled; }
    bool IsFilled() const { return mFilled; }
    int32_t GetMaxAgentDepth() const { return mMaxAgentDepth; }
    int32_t GetMovingDepth() const { return mMovingDepth; }
    const std::vector<QVRoomNodeGenAgent*>& GetMovingAgents() const { return mMovingAgents; }
    const std::vector<QVInteriorGenRoom>& GetNodes() const { return mNodes; }
    std::vector<QVInteriorGenRoom>& GetNodes() { return mNodes; }
    const std::vector<QVInteriorGenConnection>& GetPaths() const { return mPaths; }
    std::vector<QVInteriorGenConnection>& GetPaths() { return mPaths; }
    const std::vector<QVSmartReference<QVRoomNodeGenAgent>>& GetAgents() const { return mAgents; }
    const std::map<int32_t, std::vector<QVEnum>>& GetDecorationsByID() const { return mDecorationsById; }
    const std::map<int32_t, std::vector<QVEnum>>& GetCharactersByID() const { return mCharactersById; }
    const std::map<int32_t, QVEnum>& GetLightByID() const { return mLightById; }
    const std::map<int32_t, QVEnum>& GetWallPatternByID() const { return mWallPatternById; }
    QVEnum GetDefaultLight() const { return mDefaultLight; }
    QVEnum GetDefaultWallPattern() const { return mDefaultWallPattern; }
    QVEnum GetHallwayTileset() const { return mHallwayTileset; }
    bool HasHallwayAngledCorners() const { return mHallwayAngledCorners; }
    bool IsHallwayMergeable() const { return mHallwayMergeable; }
    QVEnum GetDefaultDoorType() const { return mDefaultDoorType; }
    const std::vector<QVGridCoord3D>& GetEntranceCells() const { return mEntranceCells; }
    const std::vector<QVGridCoord3D>& GetSoftEntranceCells() const { return mSoftEntranceCells; }
    const QVEntranceAgentDesc& GetEntranceDesc() const { return mEntranceDesc; }
    QVEntranceAgentDesc& GetEntranceDesc() { return mEntranceDesc; }
    std::vector<QVGridCoord3D>& GetEntranceCells() { return mEntranceCells; }
    void SetOrigin(const QVGridCoord3D& inOrigin) { mOrigin = inOrigin; }

    // --- results ---
    const std::vector<QVSmartReference<QVRoomGenResult>>& GetResults() const { return mResults; }
    // The result of a room id, hallway id or merged corridor id; null when none.
    QVRoomGenResult* FindResult(int32_t inID) const;
    const std::vector<QVGenDoor>& GetDoors() const { return mDoors; }
    const std::vector<QVGenMarker>& GetMarkers() const { return mMarkers; }
    // Counts by name ("Room Size 0" ...); 0 for a name never counted.
    float GetStatistic(const std::string& inName) const;
    void AddStatistic(const std::string& inName, float inAmount) { mStatistics[inName] += inAmount; }
    void AddMarker(const QVGenMarker& inMarker) { mMarkers.push_back(inMarker); }
    // The objects the last decoration step placed; null before one ran.
    QVCreationBuffer* GetCreationBuffer() const { return mpCreationBuffer.Get(); }
    // The decoration state of a room id; null before its room was decorated.
    QVRoomDecorationGen* FindDecorationGen(int32_t inRoomID) const;
    // QVClasses[name] of the decoration classes' state; nil without one.
    QVScriptVar GetDecorationClass(QVEnum inName) const;
    QVContentManager* GetContent() const { return mpContent; }

private:
    int32_t Index(const QVGridCoord3D& inCell) const { return (mDepth * inCell.z + inCell.y) * mWidth + inCell.x; }
    void SetUp(QVSL& ioRules, QVSLConcept* inInterior, QVSLConcept* inAirlock);
    void MoveNodeAgent(QVRoomNodeGenAgent& ioAgent, const std::vector<QVRoomNodeGenAgent*>& inSet);
    void PlaceNewAgents(const std::vector<QVRoomNodeGenAgent*>& inList);
    void SettleNodes();
    void RoutePath(QVInteriorGenConnection& ioPath);
    void CopySetUp(const QVInteriorGen& inOther);
    int16_t EdgeRun(int32_t inOwner, const QVGridCoord3D& inNeighbour, int32_t inDirection) const;
    void AddBoundaryPair(QVRoomGenResult& ioResult, const QVGridCoord3D& inCell, int32_t inDirection);
    bool HasDoorBetween(int32_t inA, int32_t inB) const;
    // The doors from the entrance room into the building that no path gives it (PlaceDoors'
    // step after the paths' doors): one to the airlock path's room where it touches the
    // entrance, and one to any room when none opens from the entrance yet.
    void AddEntranceDoors();
    // The rooms the doors so far lead to from the entrance room (the entrance included), each
    // door joining the rooms its two cells end in once the interior map is made.
    std::set<int32_t> RoomsReachedFromEntrance() const;
    // Whether the result holds a cell that ends in it once the interior map is made (one that
    // is not a cell of the hand-made entrance).
    bool HasCellOutsideEntrance(const QVRoomGenResult& inResult) const;
    // Doors for the rooms with cells that no door leads to from the entrance (PlaceDoors' last
    // step): to a room already reached, or from the entrance, where a door fits.
    void JoinSealedRooms();
    // Whether a door stands between an entrance cell and a cell of the room (of any room for 0).
    bool HasEntranceDoorTo(int32_t inRoom) const;
    // The best door between the entrance cells and the room (any room for 0) that stands wholly
    // on cells of the two; none when no side allows it.
    void AddEntranceDoor(int32_t inRoom);
    // Adds the door and marks its size on the two cells it stands between.
    void RecordDoor(const QVGenDoor& inDoor);
    int32_t DoorTypeSize(QVEnum inType) const;
    // The door type (and its size) of a door between the result and inOtherID: the result's own,
    // the other's when it is wider or the result names none, else the interior's default.
    QVGenDoor ChooseDoorType(const QVRoomGenResult& inResult, int32_t inOtherID) const;
    // The room a cell ends in once the interior map is made: its owner, or -1 for a cell of the
    // hand-made entrance.
    int32_t HeldBy(const QVGridCoord3D& inCell) const;
    // Whether a door of inSize on inCell's side inDirection stands, side cells included, on
    // cells that end in its two rooms: none lies outside the grid or changes between the
    // hand-made entrance and the generated rooms, and none is needed in another room by a door
    // placed before.
    bool DoorSpanKeepsRooms(const QVGridCoord3D& inCell, int32_t inDirection, int32_t inSize) const;
    // Whether a door of inSize on inCell's side inDirection takes no cell from a third room: a
    // wide door's side cells already end in the rooms of the door's cells beside them.
    bool DoorSpanTakesNoCell(const QVGridCoord3D& inCell, int32_t inDirection, int32_t inSize) const;
    // Whether a wide door on inCell's side inDirection would spread across the hand-made
    // entrance's edge: a side cell of the entrance beside a door cell that is not, or the other
    // way round (side cells outside the grid do not count).
    bool DoorSpanCrossesEntrance(const QVGridCoord3D& inCell, int32_t inDirection, int32_t inSize) const;
    void JoinWideDoorCell(const QVGridCoord3D& inCell, int32_t inOwner, QVRoomGenResult& ioResult);
    int32_t OwnerAt(int32_t inX, int32_t inY, int32_t inZ) const;

    QVContentManager* mpContent = nullptr;

    int32_t mStage = 0;
    int32_t mStepsInStage = 0;
    QVRandom mRandom{0};
    std::vector<QVInteriorGenCell> mCells;
    int32_t mWidth = 0;
    int32_t mDepth = 0;
    int32_t mHeight = 0;
    int32_t mSeed = 0;
    QVEntranceAgentDesc mEntranceDesc;
    QVGridCoord3D mOrigin = QVGridCoord3D::None();
    QVEnum mBoundsPath;
    QVEnum mEntrancePath;
    bool mNodesSettled = false;
    bool mFilled = false;
    int32_t mMaxAgentDepth = 0;
    int32_t mMovingDepth = 0;
    std::vector<QVRoomNodeGenAgent*> mMovingAgents;
    std::map<int32_t, QVSmartReference<QVGenAgent>> mAgentsById;
    std::map<int32_t, QVSmartReference<QVRoomShape>> mShapesById;
    // By tag, in the order the tags were first used.
    std::vector<std::pair<QVEnum, std::vector<QVSmartReference<QVGenAgent>>>> mTaggedAgents;
    std::vector<QVInteriorGenRoom> mNodes;
    std::vector<QVInteriorGenConnection> mPaths;
    std::vector<QVSmartReference<QVRoomNodeGenAgent>> mAgents;
    std::map<int32_t, std::vector<QVEnum>> mDecorationsById;
    std::map<int32_t, std::vector<QVEnum>> mCharactersById;
    std::map<int32_t, QVEnum> mLightById;
    std::map<int32_t, QVEnum> mWallPatternById;
    QVEnum mDefaultLight;
    QVEnum mDefaultWallPattern;
    QVEnum mHallwayTileset;
    bool mHallwayAngledCorners = false;
    bool mHallwayMergeable = false;
    QVEnum mDefaultDoorType;
    std::vector<QVGridCoord3D> mEntranceCells;
    std::vector<QVGridCoord3D> mSoftEntranceCells;

    std::vector<QVSmartReference<QVRoomGenResult>> mResults;
    std::map<int32_t, QVSmartReference<QVRoomGenResult>> mResultsById;
    std::vector<QVGenDoor> mDoors;
    std::vector<QVGenMarker> mMarkers;
    std::map<std::string, float> mStatistics;

    // The Lua state of the generator's table (not owned): the decoration classes are read there.
    lua_State* mpClassState = nullptr;
    std::map<int32_t, QVSmartReference<QVRoomDecorationGen>> mDecorationGens;
    QVSmartReference<QVCreationBuffer> mpCreationBuffer;
};
