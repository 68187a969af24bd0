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
// Both MakeDigest and the table fill this by position, so the field order here must match theirs.
// The hashes share one type, and swapping two of them would still compile.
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
    // Each byte is xored in and then multiplied, wrapping modulo 2^64, so the order of calls
    // matters. No length or separator is mixed in: "ab" then "c" hashes the same as "abc".
    void Add(const void* inData, size_t inSize)
    {
        const uint8_t* data = static_cast<const uint8_t*>(inData);
        for (size_t i = 0; i < inSize; ++i)
            mValue = (mValue ^ data[i]) * 1099511628211ull;
    }
    // Hashes the four bytes as they lie in memory, so the result depends on the byte order of the
    // machine.
    void Add(int32_t inValue) { Add(&inValue, sizeof(inValue)); }
    void Add(const QVGridCoord3D& inCell)
    {
        Add(inCell.x);
        Add(inCell.y);
        Add(inCell.z);
    }
    // Hashes the text of the name rather than the bytes of the QVEnum. An empty name adds nothing.
    void Add(QVEnum inName)
    {
        const std::string text = inName.GetString().GetStd();
        Add(text.data(), text.size());
    }
    uint64_t Get() const { return mValue; }

private:
    // The 64-bit FNV-1a starting value, and so what Get returns when nothing was added.
    uint64_t mValue = 14695981039346656037ull;
};

// Three separate hashes are kept so that a mismatch shows which part of generation moved.
// Everything is hashed in the order the generator lists it, so a mere reordering of rooms or doors
// changes the digest too.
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
        // The elements are taken as int32_t, so these go in as numbers, not as text like the
        // QVEnum fields above.
        for (int32_t name : result->mNames)
            rooms.Add(name);
        for (const QVGridCoord3D& cell : result->mCells)
            rooms.Add(cell);
        // Wall decorations belong to a room but go into the decoration hash. The iteration order
        // of the map is part of that hash.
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
    // The placed decorations, as the creation buffer hands them on.
    if (const QVCreationBuffer* buffer = inGen.GetCreationBuffer())
    {
        for (const QVCreationInfo& info : buffer->mInfos)
        {
            decorations.Add(static_cast<int32_t>(info.mSeed));
            decorations.Add(info.mType);
            // Position and rotation are hashed as raw bytes, so there is no tolerance: a
            // difference in the last bit changes the digest.
            decorations.Add(&info.mPosition, sizeof(info.mPosition));
            decorations.Add(&info.mRotation, sizeof(info.mRotation));
            // Only the presence of creation data is recorded; a change in its contents does not
            // show here.
            decorations.Add(info.mCreationData ? 1 : 0);
        }
    }
    digest.rooms = rooms.Get();
    digest.decorations = decorations.Get();
    return digest;
}

// Writes a digest as a row of kCatalogue, ready to paste. The hashes are padded to 16 digits. The
// longest possible row is 127 characters, which fits the buffer with its terminator.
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
    {1, 4, 2, 0x0f3ca539a8e7b44dull, 0x6a2a2b489aab90e1ull, 0x2ca0f8246181f871ull},
    {2, 4, 2, 0x4a08c4c49af220e8ull, 0x41a4940a33d019a4ull, 0x2d5d600c5158e00eull},
    {3, 4, 2, 0x4a08c4c49af220e8ull, 0x2ff1d3212dfcf32bull, 0xcefa236dbdf0c827ull},
    {7, 4, 2, 0x0f3ca539a8e7b44dull, 0x3a4a2f95965e1e0eull, 0x67b7034bba27bc1eull},
    {11, 4, 2, 0x4a08c4c49af220e8ull, 0xebe4130fc6e1f53dull, 0x37b1709c51446488ull},
    {42, 4, 2, 0x4a08c4c49af220e8ull, 0xa03697359c071dddull, 0x5583ae286d3b6aebull},
    {99, 4, 2, 0x0f3ca539a8e7b44dull, 0xdaa05c76b947938bull, 0x09e5bc86e8a961acull},
    {123, 4, 2, 0x0f3ca539a8e7b44dull, 0xa032f375f6d33769ull, 0x6278c80a806f7ea7ull},
    {256, 4, 2, 0x4a08c4c49af220e8ull, 0xfae57308646de426ull, 0xa2ce6a6bba042035ull},
    {1000, 4, 2, 0x0f3ca539a8e7b44dull, 0x58fb7256f1039384ull, 0xb1072fcc78e1de81ull},
    {4096, 4, 2, 0x4a08c4c49af220e8ull, 0x30debc57e1941d81ull, 0x8cb1df864e75499full},
    {31337, 4, 2, 0x4a08c4c49af220e8ull, 0x55eca747286fcd6aull, 0xda6aed1534cc5cc8ull},
    {65536, 4, 2, 0x4a08c4c49af220e8ull, 0x85f28da3caafbecfull, 0x7e87e57b6517864eull},
    {99999, 4, 2, 0x0f3ca539a8e7b44dull, 0x297dd8219cf67813ull, 0xe1786536b0637328ull},
    {123456, 4, 2, 0x4a08c4c49af220e8ull, 0xeb37d8a22a7d55ceull, 0x5cfb65e4b5edecc3ull},
    {424242, 4, 2, 0x0f3ca539a8e7b44dull, 0x81c1ff86addc3423ull, 0x18968a5f80c81c28ull},
    {777777, 4, 2, 0x4a08c4c49af220e8ull, 0xa186309fac562e85ull, 0x4a3823b647f2e6b7ull},
    {1000003, 4, 2, 0x0f3ca539a8e7b44dull, 0xe9e19bd1f043e51eull, 0x22dc1cd66878b5cdull},
    {2147483, 4, 2, 0x0f3ca539a8e7b44dull, 0x79e433a2401e8fc3ull, 0x77417cb6f639ae5cull},
    {20261215, 4, 2, 0x4a08c4c49af220e8ull, 0xc5e2ae64551e444cull, 0x15181c5a05cc4589ull},
};

class QVInteriorSeedCatalogueTest : public QVDefaultInteriorFixture
{
};
} // namespace

TEST_F(QVInteriorSeedCatalogueTest, EverySeedGivesItsCataloguedInterior)
{
    // Collects a row for each seed, matching or not, so that a failure can print the complete
    // replacement table.
    std::string table;
    for (const Digest& expected : kCatalogue)
    {
        const QVSmartReference<QVInteriorGen> generator = Generate("XenoBuildingGenerator", expected.seed);
        const Digest actual = MakeDigest(expected.seed, *generator, GridBytes(*generator));
        table += "    " + Format(actual) + "\n";
        // Comparing the formatted rows makes a failure show both digests in full. EXPECT lets the
        // loop go on to the remaining seeds, which the printed table relies on.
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
            // A set counts an ID once at most, so 1 means that the room is on either side of at
            // least one door, however many it has.
            EXPECT_EQ(doorRooms.count(result->mID), 1u) << "seed " << expected.seed << " room " << result->mID;
        }
    }
    // Also true when only the cell or door checks failed; the printed table then equals the
    // present one.
    if (HasFailure())
        std::printf("The catalogue as generated now:\n%s", table.c_str());
}
