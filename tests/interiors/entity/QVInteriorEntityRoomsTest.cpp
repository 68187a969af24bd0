// The interior entity's rooms: one room entity per room of its processed map made through the
// script's "CreateRoom" and linked, the map records it answers them, a bad "CreateRoom" reported,
// no rooms and no children made again for a game loaded from a table; its physics holder; the reset of its
// stored children after a new map; effects handed to the room at their point.

#include "common/QVFindingEntityHost.h"
#include "entities/QVEncodeContext.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVRoomEntity.h"
#include "interiors/construction/QVContentInteriorConstruction.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMapFixture.h"
#include "rules/values/QVSLTable.h"

#include <map>
#include <memory>
#include <vector>

namespace
{
// A host with the fixture's content as interior construction, a loading flag, and a storage
// that keeps the records a test files and notes what is reset or deleted.
class RoomsHost : public QVFindingEntityHost
{
public:
    explicit RoomsHost(QVContentManager& ioContent) : mConstruction(ioContent) {}
    QVInteriorConstruction* GetInteriorConstruction() override { return &mConstruction; }
    bool IsGameplayLoading() const override { return mLoading; }
    bool IsLoadingGame() const override { return mReadingSavegame; }
    QVSmartReference<QVStoredEntity> GetStoredEntity(QVID inID) const override
    {
        const auto found = mStored.find(inID.GetValue());
        return found == mStored.end() ? nullptr : found->second;
    }
    void DeleteStoredEntity(QVID inID) override { mDeleted.push_back(inID.GetValue()); }
    void ResetStoredEntity(QVID inID, const QVCreationInfo& inInfo, bool) override
    {
        mReset.push_back(inID.GetValue());
        mResetSeeds.push_back(inInfo.mSeed);
    }

    QVContentInteriorConstruction mConstruction;
    bool mLoading = false;
    bool mReadingSavegame = false;
    std::map<uint32_t, QVSmartReference<QVStoredEntity>> mStored;
    std::vector<uint32_t> mDeleted;
    std::vector<uint32_t> mReset;
    std::vector<uint32_t> mResetSeeds;
};

class QVInteriorEntityRoomsTest : public QVInteriorMapFixture
{
protected:
    void SetUp() override
    {
        QVInteriorMapFixture::SetUp();
        mpHost = std::make_unique<RoomsHost>(*mpContent);
    }
    void TearDown() override
    {
        // The rooms leave their interior before the host goes.
        if (mpInterior)
            while (mpInterior->GetChildCount() > 0)
                mpInterior->GetChild(0)->SetParent(nullptr);
        mpInterior = nullptr;
    }

    // An interior whose script makes rooms from the Lua expression (a table, or not).
    QVInteriorEntity& MakeInterior(const char* inCreateRoom = "{ Name = 'Room', EntityType = 'Room' }")
    {
        const std::string script =
            std::string("__interior = { Name = 'Inside' } function __interior:CreateRoom() return ") + inCreateRoom +
            " end";
        EXPECT_TRUE(mScript.RunString(script.c_str()));
        mpInterior = QVSmartReference<QVInteriorEntity>(new QVInteriorEntity());
        mpInterior->SetHost(*mpHost);
        mpInterior->SetScript(mScript.GetGlobal("__interior"));
        return *mpInterior;
    }
    // Two rooms side by side (9 west, 10 east) with a door between them on the west edge of 10.
    QVSmartReference<QVInteriorMap> TwoRooms()
    {
        QVSmartReference<QVInteriorMap> map = MakeMap(6, 3, 1);
        AddRoom(*map, 9, {{1, 1, 0}, {2, 1, 0}});
        AddRoom(*map, 10, {{3, 1, 0}, {4, 1, 0}});
        QVGridCoord3D door(3, 1, 0);
        map->AddDoor("Door", 40, door, 3, false);
        return map;
    }

    std::unique_ptr<RoomsHost> mpHost;
    QVSmartReference<QVInteriorEntity> mpInterior;
};
} // namespace

TEST_F(QVInteriorEntityRoomsTest, EachMapRoomGetsARoomEntityLinkedToItsNeighbours)
{
    QVInteriorEntity& interior = MakeInterior();
    interior.SetInteriorMap(TwoRooms().Get());
    interior.InitFromScript();

    ASSERT_EQ(interior.GetRoomIDs().size(), 2u);
    for (const uint32_t seed : {9u, 10u})
    {
        QVEntity* room = interior.GetRoomEntity(seed);
        ASSERT_NE(room, nullptr) << seed;
        EXPECT_EQ(room->GetSeed(), seed);
        EXPECT_EQ(room->GetParent(), &interior);
        EXPECT_EQ(room->AsRoomEntity()->GetInterior(), &interior);
        EXPECT_EQ(interior.GetRoomEntityID(static_cast<int32_t>(seed)), room->GetID());
    }
    // The record the rooms read: cells, the door to the other room with its side, its size.
    QVRoomRecord record;
    ASSERT_TRUE(interior.GetRoomRecord(10, record));
    EXPECT_EQ(record.mGridCells, 2);
    ASSERT_EQ(record.mDoors.GetCount(), 1);
    EXPECT_EQ(record.mDoors[0].mNeighbourRoomID, 9);
    int32_t size = 0;
    ASSERT_TRUE(interior.GetDoorSize(record.mDoors[0].mDoorID, size));
    EXPECT_EQ(size, 1);
    EXPECT_FALSE(interior.GetRoomRecord(77, record));
    EXPECT_FALSE(interior.GetDoorSize(-3, size));
    QVVector cell;
    ASSERT_TRUE(interior.GetCellSize(cell));
    EXPECT_EQ(cell, interior.GetProcessedMap()->GetGridSize());
    EXPECT_EQ(static_cast<QVRoomInterior&>(interior).GetInteriorOwner(), nullptr) << "no owner, no parent";

    // The script's GetRoom: the room's script at a cell it owns; nothing outside the grid or in
    // an empty cell.
    QVScriptVar roomScript = interior.GetRoomEntity(9)->GetScript();
    roomScript.SetTableValue("Marker", 9);
    EXPECT_EQ(interior.GetRoomScript(2, 1, 0).GetInt("Marker", 0), 9);
    EXPECT_TRUE(interior.GetRoomScript(0, 0, 0).IsEmpty());
    EXPECT_TRUE(interior.GetRoomScript(40, -1, 0).IsEmpty());

    // Making the rooms again keeps the ones there.
    const QVID first = interior.GetRoomEntityID(9);
    interior.CreateRoomEntities();
    EXPECT_EQ(interior.GetRoomEntityID(9), first);
    EXPECT_EQ(interior.GetChildCount(), 2);
}

TEST_F(QVInteriorEntityRoomsTest, ARoomScriptThatIsNoTableIsReportedAndMakesNoRoom)
{
    QVInteriorEntity& interior = MakeInterior("nil");
    interior.SetInteriorMap(TwoRooms().Get());
    interior.InitFromScript();
    EXPECT_TRUE(interior.GetRoomIDs().empty());
    EXPECT_EQ(interior.GetChildCount(), 0);
    EXPECT_TRUE(mReports.Contains("Creating room entity 0 failed to due bad entity script"));
    EXPECT_TRUE(mReports.Contains("Creating room entity 1 failed to due bad entity script"));
}

TEST_F(QVInteriorEntityRoomsTest, AGameLoadedFromATableMakesNoRoomsOfItsOwn)
{
    QVInteriorEntity& saved = MakeInterior();
    saved.SetInteriorMap(TwoRooms().Get());
    saved.InitFromScript();
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    saved.Encode(*table, QVEncodeContext{true});
    const std::map<uint32_t, QVID> ids = saved.GetRoomIDs();

    mpHost->mLoading = true;
    QVSmartReference<QVInteriorEntity> loaded(new QVInteriorEntity());
    loaded->SetHost(*mpHost);
    loaded->SetScript(mScript.GetGlobal("__interior"));
    loaded->Decode(*table);
    loaded->InitFromScript();
    EXPECT_EQ(loaded->GetChildCount(), 0) << "the rooms come back as decoded children";
    EXPECT_EQ(loaded->GetRoomIDs(), ids) << "their identifiers are the saved ones";
}

// A savegame read after its loading phase has ended (nothing was left to generate) still brings
// the interior's children itself: its map's objects (the door here) are not queued again, or each
// would be made a second time beside the decoded one.
TEST_F(QVInteriorEntityRoomsTest, AGameReadFromATableQueuesNoChildrenEvenOnceItsLoadingPhaseHasEnded)
{
    QVInteriorEntity& saved = MakeInterior();
    saved.SetInteriorMap(TwoRooms().Get());
    ASSERT_FALSE(saved.GetCreationList().IsEmpty());
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    saved.Encode(*table, QVEncodeContext{true});

    for (const bool phase : {true, false})
    {
        SCOPED_TRACE(phase ? "in the loading phase" : "after the loading phase");
        mpHost->mReadingSavegame = true;
        mpHost->mLoading = phase;
        QVSmartReference<QVInteriorEntity> loaded(new QVInteriorEntity());
        loaded->SetHost(*mpHost);
        loaded->SetScript(mScript.GetGlobal("__interior"));
        loaded->Decode(*table);
        loaded->QueueChildren(false);
        EXPECT_EQ(loaded->GetCreationList().GetCount(), saved.GetCreationList().GetCount());
        EXPECT_TRUE(loaded->GetChildrenToCreate().IsEmpty());
        EXPECT_EQ(loaded->GetChildCount(), 0);
    }
    // A new interior outside a load queues its whole creation list.
    mpHost->mReadingSavegame = false;
    mpHost->mLoading = false;
    saved.QueueChildren(false);
    EXPECT_EQ(saved.GetChildrenToCreate().GetCount(), saved.GetCreationList().GetCount());
}

TEST_F(QVInteriorEntityRoomsTest, PhysicsIsBuiltOnceFromTheProcessedMap)
{
    QVInteriorEntity& interior = MakeInterior();
    EXPECT_FALSE(interior.IsReady());
    interior.CreatePhysics();
    EXPECT_FALSE(interior.IsReady()) << "no map, no physics";
    interior.SetInteriorMap(TwoRooms().Get());
    interior.CreatePhysics();
    EXPECT_TRUE(interior.IsReady());
}

TEST_F(QVInteriorEntityRoomsTest, StoredChildrenOfAnOldMapAreResetOrDeleted)
{
    QVInteriorEntity& interior = MakeInterior();
    interior.SetInteriorMap(TwoRooms().Get());
    ASSERT_GE(interior.GetCreationList().GetCount(), 1);
    const QVCreationInfo& door = interior.GetCreationList()[0];

    // Filed under the interior: one the new list still has, one it has not, one made by
    // something else.
    struct Record
    {
        uint32_t mSeed;
        QVEnum mType;
        bool mInteriorCreated;
    };
    const Record records[] = {{door.mSeed, door.mType, true}, {999, door.mType, true}, {door.mSeed, door.mType, false}};
    std::vector<uint32_t> ids;
    for (const Record& r : records)
    {
        QVSmartReference<QVStoredEntity> stored(new QVStoredEntity());
        stored->mEntityID = QVID();
        stored->mEncodedData = QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
        QVCreationInfo info;
        info.mSeed = r.mSeed;
        info.mType = r.mType;
        info.mParentID = interior.GetID();
        info.mIsInteriorCreated = r.mInteriorCreated;
        info.Encode(*stored->mEncodedData);
        mpHost->mStored[stored->mEntityID.GetValue()] = stored;
        interior.AddStoredChild(*stored);
        ids.push_back(stored->mEntityID.GetValue());
    }

    interior.ResetStoredInteriorChildren();
    EXPECT_EQ(mpHost->mReset, (std::vector<uint32_t>{ids[0]}));
    EXPECT_EQ(mpHost->mResetSeeds, (std::vector<uint32_t>{door.mSeed}));
    EXPECT_EQ(mpHost->mDeleted, (std::vector<uint32_t>{ids[1]}));
}
