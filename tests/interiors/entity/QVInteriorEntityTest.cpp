// The interior entity outside a scene: its request for a generated map when it gets its owner,
// the processed copy and creation list it makes of a map, and its table encoding (creation lists,
// and for a savegame its map and room identifiers) with damaged saved values refused.

#include "common/QVFindingEntityHost.h"
#include "entities/QVEncodeContext.h"
#include "interiors/construction/QVContentInteriorConstruction.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMapFixture.h"
#include "planets/QVGenerationMessages.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVMessage.h"

#include <vector>

namespace
{
// A host that keeps the generation requests and answers the loading and enemy flags a test sets.
class RequestHost : public QVFindingEntityHost
{
public:
    explicit RequestHost(QVContentManager& ioContent) : mConstruction(ioContent) {}
    QVInteriorConstruction* GetInteriorConstruction() override { return &mConstruction; }
    ~RequestHost() override
    {
        for (QVMessage* message : mRequests)
            QVMessage::Release(message);
    }
    void PostGenerationMessage(QVMessage* inMessage) override { mRequests.push_back(inMessage); }
    bool IsLoadingGame() const override { return mLoading; }
    bool ShouldSpawnEnemies() const override { return mSpawnEnemies; }

    QVContentInteriorConstruction mConstruction;
    std::vector<QVMessage*> mRequests;
    bool mLoading = false;
    bool mSpawnEnemies = false;
};

class QVInteriorEntityTest : public QVInteriorMapFixture
{
protected:
    // An owner whose script is the Lua table of the text.
    QVSmartReference<QVEntity> MakeOwner(const char* inScript)
    {
        EXPECT_TRUE(mScript.RunString((std::string("__owner = ") + inScript).c_str()));
        QVSmartReference<QVEntity> owner(new QVEntity());
        owner->SetHost(mHost);
        owner->SetScript(mScript.GetGlobal("__owner"));
        return owner;
    }
    QVSmartReference<QVInteriorEntity> MakeInterior()
    {
        QVSmartReference<QVInteriorEntity> interior(new QVInteriorEntity());
        interior->SetHost(mHost);
        return interior;
    }
    // A 6 x 3 x 1 map with a room, a door between nothing and the room, a crate and a character.
    QVSmartReference<QVInteriorMap> FilledMap()
    {
        QVSmartReference<QVInteriorMap> map = MakeMap(6, 3, 1);
        map->SetOriginCoord(3, 0, 0);
        AddRoom(*map, 9, {{2, 1, 0}, {3, 1, 0}});
        QVGridCoord3D door(2, 1, 0);
        map->AddDoor("Door", 40, door, 3, false);
        map->AddObject(QVEnum("Crate"), 41, QVVector(1.0f, 2.0f, 0.0f), QVVector(), false);
        QVInteriorObject& character = map->GetCharacters().AddDefault();
        character.mInfo.mSeed = 42;
        character.mInfo.mType = QVEnum("Xeno");
        return map;
    }
    static std::vector<std::string> Types(const QVArray<QVCreationInfo>& inList)
    {
        std::vector<std::string> types;
        for (const QVCreationInfo& info : inList)
            types.push_back(info.mType.GetString().GetStd());
        return types;
    }

    RequestHost mHost{*mpContent};
};
} // namespace

TEST_F(QVInteriorEntityTest, AnInteriorWithoutAMapAsksForOneWhenItGetsItsOwner)
{
    struct Case
    {
        const char* mScript;
        bool mLoading;
        bool mAsks;
        int32_t mSeed;
        const char* mBounds;
        const char* mEntrance;
    };
    const Case cases[] = {
        {"{ InteriorGenerator = 'Gen', Path = 'Hull.qvm' }", false, true, 123456, "Hull.qvm", ""},
        {"{ InteriorGenerator = 'Gen', Path = 'Hull.qvm', BoundsPath = 'Hull', EntrancePath = 'Lobby.qvi',"
         " InteriorGenSeed = 7 }",
         false, true, 7, "Hull", "Lobby.qvi"},
        {"{ Path = 'Hull.qvm' }", false, false, 0, "", ""},
        {"{ InteriorGenerator = 'Gen' }", true, false, 0, "", ""},
    };
    for (const Case& c : cases)
    {
        for (QVMessage* message : mHost.mRequests)
            QVMessage::Release(message);
        mHost.mRequests.clear();
        mHost.mLoading = c.mLoading;
        QVSmartReference<QVEntity> owner = MakeOwner(c.mScript);
        QVSmartReference<QVInteriorEntity> interior = MakeInterior();
        interior->SetParent(owner.Get());
        ASSERT_EQ(mHost.mRequests.size(), c.mAsks ? 1u : 0u) << c.mScript;
        if (c.mAsks)
        {
            const QVMessage& request = *mHost.mRequests[0];
            EXPECT_EQ(request.GetType(), QV_MSG_GENERATE_INTERIOR);
            EXPECT_TRUE(interior->GetID().IsValid());
            EXPECT_EQ(request.GetArgument<QVID>(0), interior->GetID());
            EXPECT_EQ(request.GetArgument<QVEnum>(1), QVEnum("Gen"));
            EXPECT_EQ(request.GetArgument<int32_t>(2), c.mSeed);
            EXPECT_EQ(request.GetArgument<QVEnum>(3), QVEnum(c.mBounds));
            EXPECT_EQ(request.GetArgument<QVEnum>(4), QVEnum(c.mEntrance));
        }
        interior->SetParent(nullptr);
    }

    // An interior that already has its map asks for none.
    mHost.mLoading = false;
    for (QVMessage* message : mHost.mRequests)
        QVMessage::Release(message);
    mHost.mRequests.clear();
    QVSmartReference<QVEntity> owner = MakeOwner("{ InteriorGenerator = 'Gen' }");
    QVSmartReference<QVInteriorEntity> interior = MakeInterior();
    interior->SetInteriorMap(FilledMap().Get());
    interior->SetParent(owner.Get());
    EXPECT_TRUE(mHost.mRequests.empty());
    interior->SetParent(nullptr);
}

TEST_F(QVInteriorEntityTest, AMapGivesAProcessedCopyAndTheCreationList)
{
    QVSmartReference<QVInteriorMap> map = FilledMap();
    QVSmartReference<QVInteriorEntity> interior = MakeInterior();
    interior->SetInteriorMap(map.Get());

    EXPECT_EQ(interior->GetSourceMap(), map.Get());
    ASSERT_NE(interior->GetProcessedMap(), nullptr);
    EXPECT_NE(interior->GetProcessedMap(), map.Get());
    // Processing ran on the copy only: the copy has its door object, the source does not.
    EXPECT_EQ(map->GetObjects().GetCount(), 1);
    EXPECT_EQ(interior->GetProcessedMap()->GetOwnerGrid().Get(2, 1, 0, {}).mNorth, 9);
    EXPECT_EQ(Types(interior->GetCreationList()), (std::vector<std::string>{"Items.Crate", "Items.Door"}));
    for (const QVCreationInfo& info : interior->GetCreationList())
    {
        EXPECT_EQ(info.mParentID, interior->GetID());
        EXPECT_TRUE(info.mIsInteriorCreated);
    }

    // With enemies on, the characters follow the objects, their type unchanged.
    mHost.mSpawnEnemies = true;
    interior->SetInteriorMap(map.Get());
    EXPECT_EQ(Types(interior->GetCreationList()),
              (std::vector<std::string>{"Items.Crate", "Items.Door", "Xeno"}));
    // No map: nothing to create.
    interior->SetInteriorMap(nullptr);
    EXPECT_EQ(interior->GetProcessedMap(), nullptr);
    EXPECT_TRUE(interior->GetCreationList().IsEmpty());
}

TEST_F(QVInteriorEntityTest, TheOwnersBoundsAndEntranceAreSetOnTheMap)
{
    QVSmartReference<QVEntity> owner = MakeOwner("{ Path = 'Hull.qvm', EntrancePath = '../Lobby.qvi' }");
    QVSmartReference<QVInteriorEntity> interior = MakeInterior();
    QVSmartReference<QVInteriorMap> map = FilledMap();
    interior->SetInteriorMapForOwner(map.Get(), owner.Get());
    EXPECT_EQ(interior->GetOwner(), owner.Get());
    EXPECT_EQ(map->GetBoundsPath(), QVEnum("Hull.qvm"));
    // The entrance name leaves the game's folders: refused, with a report, and nothing merged.
    EXPECT_EQ(map->GetEntranceMap(), nullptr);
    EXPECT_GE(mReports.GetCount(), 1u);
}

TEST_F(QVInteriorEntityTest, StorageEncodingCarriesNoMapAndEmptyListsAreLeftOut)
{
    QVSmartReference<QVInteriorEntity> interior = MakeInterior();
    QVSmartReference<QVSLTable> bare(QVSLTable::TakeFromPool());
    interior->Encode(*bare, QVEncodeContext{true});
    EXPECT_EQ(bare->Find(QVSLAtom::MakeString("ChildrenToCreate")), nullptr);
    EXPECT_EQ(bare->Find(QVSLAtom::MakeString("CreationList")), nullptr);
    EXPECT_EQ(bare->Find(QVSLAtom::MakeString("InteriorMap")), nullptr);

    interior->SetInteriorMap(FilledMap().Get());
    QVSmartReference<QVSLTable> stored(QVSLTable::TakeFromPool());
    interior->Encode(*stored, QVEncodeContext{false});
    EXPECT_NE(stored->Find(QVSLAtom::MakeString("CreationList")), nullptr);
    EXPECT_EQ(stored->Find(QVSLAtom::MakeString("InteriorMap")), nullptr);
    EXPECT_EQ(stored->Find(QVSLAtom::MakeString("RoomIDs")), nullptr);
    QVSmartReference<QVInteriorEntity> back = MakeInterior();
    back->Decode(*stored);
    EXPECT_EQ(back->GetSourceMap(), nullptr);
    EXPECT_TRUE(back->GetRoomIDs().empty());
    EXPECT_EQ(Types(back->GetCreationList()), Types(interior->GetCreationList()));
}

TEST_F(QVInteriorEntityTest, ASavegameEncodingBringsTheMapBackAndRebuildsTheCreationList)
{
    QVSmartReference<QVInteriorEntity> interior = MakeInterior();
    interior->SetInteriorMap(FilledMap().Get());
    QVSmartReference<QVSLTable> saved(QVSLTable::TakeFromPool());
    interior->Encode(*saved, QVEncodeContext{true});
    ASSERT_NE(saved->Find(QVSLAtom::MakeString("InteriorMap")), nullptr);
    ASSERT_NE(saved->Find(QVSLAtom::MakeString("RoomIDs")), nullptr);

    // A pending child and a creation list of the save's own: the map's list replaces the latter.
    QVSmartReference<QVSLTable> pending(QVSLTable::TakeFromPool());
    pending->SetInt("Length", 1);
    pending->SetInt("Capacity", 4);
    QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
    QVCreationInfo info;
    info.mType = QVEnum("Items.Pending");
    info.Encode(*entry);
    pending->SetAtom(QVSLAtom::MakeNumber(0), QVSLAtom(entry.Get()));
    saved->SetTable("ChildrenToCreate", pending.Get());
    saved->SetTable("CreationList", pending.Get());

    QVSmartReference<QVInteriorEntity> back = MakeInterior();
    back->Decode(*saved);
    ASSERT_NE(back->GetSourceMap(), nullptr);
    EXPECT_EQ(back->GetSourceMap()->GetRooms().GetCount(), 1);
    EXPECT_EQ(Types(back->GetChildrenToCreate()), (std::vector<std::string>{"Items.Pending"}));
    // The list is the processed map's, not the saved one.
    ASSERT_NE(back->GetProcessedMap(), nullptr);
    EXPECT_EQ(back->GetCreationList().GetCount(), back->GetProcessedMap()->GetObjects().GetCount());
    for (const std::string& type : Types(back->GetCreationList()))
        EXPECT_NE(type, "Items.Pending");
}

TEST_F(QVInteriorEntityTest, DamagedSavedListsAndMapsAreRefused)
{
    struct Case
    {
        const char* mName;
        int32_t mLength;
        bool mEntryIsTable;
        size_t mEntries;
    };
    // A length past the entries the table holds ends at the last entry; a negative or enormous
    // length is refused; an entry that is not a table is reported and skipped.
    const Case cases[] = {
        {"length past the entries", 1000, true, 1},
        {"negative length", -5, true, 0},
        {"enormous length", 2000000000, true, 0},
        {"entry not a table", 1, false, 0},
    };
    for (const Case& c : cases)
    {
        mReports.Clear();
        QVSmartReference<QVSLTable> list(QVSLTable::TakeFromPool());
        list->SetInt("Length", c.mLength);
        list->SetInt("Capacity", c.mLength);
        QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        QVCreationInfo().Encode(*entry);
        list->SetAtom(QVSLAtom::MakeNumber(0), c.mEntryIsTable ? QVSLAtom(entry.Get()) : QVSLAtom::MakeNumber(3));
        QVSmartReference<QVSLTable> saved(QVSLTable::TakeFromPool());
        saved->SetTable("ChildrenToCreate", list.Get());
        QVSmartReference<QVInteriorEntity> interior = MakeInterior();
        interior->Decode(*saved);
        EXPECT_EQ(static_cast<size_t>(interior->GetChildrenToCreate().GetCount()), c.mEntries) << c.mName;
        if (c.mEntries == 0)
            EXPECT_GE(mReports.GetCount(), 1u) << c.mName;
    }

    // A damaged map is reported and not taken.
    mReports.Clear();
    QVSmartReference<QVSLTable> map(QVSLTable::TakeFromPool());
    map->SetInt("GridWidth", -4);
    map->SetInt("GridDepth", 3);
    map->SetInt("GridHeight", 1);
    QVSmartReference<QVSLTable> saved(QVSLTable::TakeFromPool());
    saved->SetTable("InteriorMap", map.Get());
    QVSmartReference<QVInteriorEntity> interior = MakeInterior();
    interior->Decode(*saved);
    EXPECT_EQ(interior->GetSourceMap(), nullptr);
    EXPECT_GE(mReports.GetCount(), 1u);
}
