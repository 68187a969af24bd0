// The seed catalogue: the xeno building generated from the default content for a table of seeds,
// each result reduced to a digest (room and hallway count, door count, and hashes of the grid, of
// the room list with the doors and of the decorations). Any change to generation changes some
// digest; such a change updates this table in the same commit, so no change goes unnoticed.

#include "interiors/generator/QVDefaultInteriorFixture.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <set>
#include <string>

namespace
{
struct Digest
{
    int32_t seed;
    size_t results;
    size_t doors;
    uint64_t grid;
    uint64_t rooms;
    uint64_t decorations;
};

// FNV-1a over bytes.
class Hash
{
public:
    void Add(const void* inData, size_t inSize)
    {
        const uint8_t* data = static_cast<const uint8_t*>(inData);
        for (size_t i = 0; i < inSize; ++i)
            mValue = (mValue ^ data[i]) * 1099511628211ull;
    }
    void Add(int32_t inValue) { Add(&inValue, sizeof(inValue)); }
    void Add(const QVGridCoord3D& inCell)
    {
        Add(inCell.x);
        Add(inCell.y);
        Add(inCell.z);
    }
    void Add(QVEnum inName)
    {
        const std::string text = inName.GetString().GetStd();
        Add(text.data(), text.size());
    }
    uint64_t Get() const { return mValue; }

private:
    uint64_t mValue = 14695981039346656037ull;
};

Digest MakeDigest(int32_t inSeed, const QVInteriorGen& inGen, const std::vector<uint8_t>& inGrid)
{
    Digest digest{inSeed, inGen.GetResults().size(), inGen.GetDoors().size(), 0, 0, 0};
    Hash grid;
    grid.Add(inGrid.data(), inGrid.size());
    digest.grid = grid.Get();

    Hash rooms;
    Hash decorations;
    for (const QVSmartReference<QVRoomGenResult>& result : inGen.GetResults())
    {
        rooms.Add(result->mID);
        rooms.Add(result->mSeed);
        rooms.Add(result->mHallway ? 1 : 0);
        rooms.Add(result->mTileset);
        rooms.Add(result->mDoorType);
        rooms.Add(result->mWallPattern);
        for (int32_t name : result->mNames)
            rooms.Add(name);
        for (const QVGridCoord3D& cell : result->mCells)
            rooms.Add(cell);
        for (const QVRoomGenResult::WallDecorationMap& side : result->mWallDecorations)
        {
            for (const auto& [key, entry] : side)
            {
                decorations.Add(key);
                decorations.Add(entry.mTileset);
                decorations.Add(entry.mDecoration);
                decorations.Add(entry.mDirection);
            }
        }
    }
    for (const QVGenDoor& door : inGen.GetDoors())
    {
        rooms.Add(door.mType);
        rooms.Add(door.mSize);
        rooms.Add(door.mCell);
        rooms.Add(door.mDirection);
        rooms.Add(door.mRoomA);
        rooms.Add(door.mRoomB);
    }
    digest.rooms = rooms.Get();
    digest.decorations = decorations.Get();
    return digest;
}

std::string Format(const Digest& inDigest)
{
    char line[200];
    std::snprintf(line, sizeof(line), "{%d, %zu, %zu, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull},",
                  inDigest.seed, inDigest.results, inDigest.doors, inDigest.grid, inDigest.rooms,
                  inDigest.decorations);
    return line;
}

// seed, results, doors, grid hash, room list hash, decoration hash.
const Digest kCatalogue[] = {
    {1, 4, 2, 0xbd2079321dce0f4eull, 0x34a21d33f6abe7beull, 0xcbf29ce484222325ull},
    {2, 4, 2, 0x77a55d402959768bull, 0xa97285acc69ac090ull, 0xcbf29ce484222325ull},
    {3, 4, 2, 0x77a55d402959768bull, 0xf7dc75988d419b6full, 0xcbf29ce484222325ull},
    {7, 4, 2, 0xbd2079321dce0f4eull, 0x9e2ea32f5f0751fdull, 0xcbf29ce484222325ull},
    {11, 4, 2, 0x77a55d402959768bull, 0x19f26e3eb10d8b59ull, 0xcbf29ce484222325ull},
    {42, 4, 2, 0x77a55d402959768bull, 0xa6ee01c7892db4c9ull, 0xcbf29ce484222325ull},
    {99, 4, 2, 0xbd2079321dce0f4eull, 0xe02838da51538844ull, 0xcbf29ce484222325ull},
    {123, 4, 2, 0xbd2079321dce0f4eull, 0x039d0e7ebcaca206ull, 0xcbf29ce484222325ull},
    {256, 4, 2, 0x77a55d402959768bull, 0xa75a28a705150a5aull, 0xcbf29ce484222325ull},
    {1000, 4, 2, 0xbd2079321dce0f4eull, 0xfc32884f8f801cdbull, 0xcbf29ce484222325ull},
    {4096, 4, 2, 0x77a55d402959768bull, 0x262e12784173a2ddull, 0xcbf29ce484222325ull},
    {31337, 4, 2, 0x77a55d402959768bull, 0xd51d89d945d7ccbeull, 0xcbf29ce484222325ull},
    {65536, 4, 2, 0x77a55d402959768bull, 0xcee49a416ac78913ull, 0xcbf29ce484222325ull},
    {99999, 4, 2, 0xbd2079321dce0f4eull, 0xeca24120cd86c610ull, 0xcbf29ce484222325ull},
    {123456, 4, 2, 0x77a55d402959768bull, 0x93c78aacccb692e2ull, 0xcbf29ce484222325ull},
    {424242, 4, 2, 0xbd2079321dce0f4eull, 0xd7909dd22301a724ull, 0xcbf29ce484222325ull},
    {777777, 4, 2, 0x77a55d402959768bull, 0x53920431811d65a1ull, 0xcbf29ce484222325ull},
    {1000003, 4, 2, 0xbd2079321dce0f4eull, 0x834847bc025f09b9ull, 0xcbf29ce484222325ull},
    {2147483, 4, 2, 0xbd2079321dce0f4eull, 0x469ecd791a9564c0ull, 0xcbf29ce484222325ull},
    {20261215, 4, 2, 0x77a55d402959768bull, 0xef9a9cd10b259f98ull, 0xcbf29ce484222325ull},
};

class QVInteriorSeedCatalogueTest : public QVDefaultInteriorFixture
{
};
} // namespace

TEST_F(QVInteriorSeedCatalogueTest, EverySeedGivesItsCataloguedInterior)
{
    std::string table;
    for (const Digest& expected : kCatalogue)
    {
        const QVSmartReference<QVInteriorGen> generator = Generate("XenoBuildingGenerator", expected.seed);
        const Digest actual = MakeDigest(expected.seed, *generator, GridBytes(*generator));
        table += "    " + Format(actual) + "\n";
        EXPECT_EQ(Format(actual), Format(expected));
        // Every generated interior is whole: each room but the entrance (whose cells lie outside
        // the generator's open cells) has cells and a door.
        std::set<int32_t> doorRooms;
        for (const QVGenDoor& door : generator->GetDoors())
        {
            doorRooms.insert(door.mRoomA);
            doorRooms.insert(door.mRoomB);
        }
        for (const QVSmartReference<QVRoomGenResult>& result : generator->GetResults())
        {
            if (result->mID == generator->GetEntranceID())
                continue;
            EXPECT_FALSE(result->mCells.empty()) << "seed " << expected.seed << " room " << result->mID;
            EXPECT_EQ(doorRooms.count(result->mID), 1u) << "seed " << expected.seed << " room " << result->mID;
        }
    }
    if (HasFailure())
        std::printf("The catalogue as generated now:\n%s", table.c_str());
}
