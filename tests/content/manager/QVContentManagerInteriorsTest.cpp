/*
 * Checks how the content manager stores interior content: tilesets and their pieces, lights,
 * bounds, pooled terrain geometries and palette variants. The fixture attaches fake object
 * operations and two fake factories to the manager, so a test can count what was prepared or
 * created. Values go in through the Set, Make and Return calls and come back through Find, Get and
 * Take; comparing pointers and reference counts then shows whether the manager copied, cloned or
 * shared them. The last two tests cover what Cleanup drops and how the stores behave under three
 * threads.
 */
#include "content/QVContentTestSupport.h"

#include "common/QVTestSupport.h"
#include "common/QVLogCapture.h"
#include "content/interiors/QVInteriorLight.h"
#include "content/interiors/QVInteriorTileset.h"
#include "content/interiors/QVTilesetPieceKey.h"
#include "rules/values/QVSLTable.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The fakes are members and GoogleTest builds a new fixture for each test, so their create counts
// start afresh and the exact counts expected below hold whatever the test order.
class QVContentInteriorsTest : public QVContentScriptTest
{
protected:
    void SetUp() override
    {
        QVContentScriptTest::SetUp();
        mpManager->SetObjectOps(&mOps);
        mpManager->SetTerrainGeometryFactory(&mTerrainFactory);
        mpManager->SetInteriorBoundsFactory(&mBoundsFactory);
    }

    // An empty base wall makes the tileset count as a base one; naming a wall, as "Tileset-7" does
    // with "Bridge", makes it a derived one.
    static QVInteriorTileset MakeTileset(const char* inName, float inWidth, float inHeight, const char* inBaseWall = "")
    {
        QVInteriorTileset tileset;
        tileset.mName = inName;
        tileset.mGridWidth = inWidth;
        tileset.mGridHeight = inHeight;
        tileset.mBaseWall = inBaseWall;
        return tileset;
    }

    // Keys made here differ only in tileset, kind and style; the remaining fields are fixed, so a
    // failed lookup can come only from one of those three.
    static QVTilesetPieceKey Key(const char* inTileset, const char* inStyle, int32_t inKind = 0)
    {
        return QVTilesetPieceKey{QVEnum(inTileset), inKind, 1, QVEnum(inStyle), true, true};
    }

    // Keeps the order of the array, so comparing the result with a list checks the sorting as well
    // as the selection.
    static std::vector<std::string> Names(const QVArray<QVInteriorTileset>& inTilesets)
    {
        std::vector<std::string> names;
        for (const QVInteriorTileset& tileset : inTilesets)
            names.push_back(tileset.mName.GetString().GetStd());
        return names;
    }

    QVFakeObjectOps mOps;
    QVFakeTerrainGeometryFactory mTerrainFactory;
    QVFakeInteriorBoundsFactory mBoundsFactory;
};
} // namespace

// Only tilesets of the standard 2 x 3 grid are listed, base or modified as asked, by name.
TEST_F(QVContentInteriorsTest, TilesetListsSelectByGridAndKind)
{
    // Hull is stored before Bridge, yet Bridge is expected first, which shows that the lists are
    // sorted and not in insertion order. Tall misses the grid by its height of 3.5 and Wide by its
    // width of 4, so neither appears in a case below.
    for (const QVInteriorTileset& tileset :
         {MakeTileset("Hull", 2.0f, 3.0f), MakeTileset("Bridge", 2.0f, 3.0f), MakeTileset("Tall", 2.0f, 3.5f),
          MakeTileset("Wide", 4.0f, 3.0f), MakeTileset("Tileset-7", 2.0f, 3.0f, "Bridge")})
        mpManager->SetInteriorTileset(tileset.mName, tileset);

    // The two flags add up: base alone gives two names, derived alone gives one, both give all
    // three, and neither gives an empty list, not an unfiltered one.
    const struct
    {
        bool base;
        bool derived;
        std::vector<std::string> names;
    } cases[] = {
        {true, false, {"Bridge", "Hull"}},
        {false, true, {"Tileset-7"}},
        {true, true, {"Bridge", "Hull", "Tileset-7"}},
        {false, false, {}},
    };
    for (const auto& entry : cases)
    {
        // A new array for each case keeps the names of one case out of the next.
        QVArray<QVInteriorTileset> tilesets;
        mpManager->GetInteriorTilesets(tilesets, entry.base, entry.derived);
        EXPECT_EQ(Names(tilesets), entry.names) << entry.base << entry.derived;
    }

    // Tall is left out of the lists because of its grid, but it is still registered and can be
    // found by name.
    QVInteriorTileset found;
    ASSERT_TRUE(mpManager->FindInteriorTileset("Tall", found));
    EXPECT_EQ(found.mGridHeight, 3.5f);
    // Changes only the local copy. The second lookup overwrites it, and reading 3.5 again proves
    // that the stored record was not touched.
    found.mGridHeight = 3.0f;
    ASSERT_TRUE(mpManager->FindInteriorTileset("Tall", found));
    EXPECT_EQ(found.mGridHeight, 3.5f) << "lookups hand out copies";
    mpManager->RemoveInteriorTileset("Tall");
    EXPECT_FALSE(mpManager->FindInteriorTileset("Tall", found));
}

// Pieces: prepared once when stored, handed out as new clones, styles added to the tileset
// once each; a null piece reads as absent; clearing empties both stores.
TEST_F(QVContentInteriorsTest, TilesetPiecesAreClonedAndAddTheirStyles)
{
    // The tileset is registered before its pieces, so there is a record for the pieces to add
    // their styles to.
    mpManager->SetInteriorTileset("Hull", MakeTileset("Hull", 2.0f, 3.0f));
    // This reference counts as one; the count checked near the end of the test builds on it.
    QVSmartReference<QVFakeContentObject> piece(new QVFakeContentObject(7));
    mpManager->SetTilesetGeometry(Key("Hull", "Vent"), false, piece.Get());
    mpManager->SetTilesetGeometry(Key("Hull", "Pipes"), false, piece.Get());
    mpManager->SetTilesetGeometry(Key("Hull", "Vent"), true, piece.Get());
    // Preparation happens per store call, not per object: the same piece was stored three times,
    // so it was prepared three times.
    EXPECT_EQ(piece->mPrepareCount, 3);

    QVInteriorTileset tileset;
    ASSERT_TRUE(mpManager->FindInteriorTileset("Hull", tileset));
    // Three stores give two styles, because the third repeats "Vent" for the other store. The
    // styles stand in the order in which they were first added, not sorted.
    ASSERT_EQ(tileset.mStyles.GetCount(), 2);
    EXPECT_EQ(tileset.mStyles[0], QVEnum("Vent"));
    EXPECT_EQ(tileset.mStyles[1], QVEnum("Pipes"));

    const QVSmartReference<QVRefObject> first = mpManager->GetTilesetGeometry(Key("Hull", "Vent"), false);
    const QVSmartReference<QVRefObject> second = mpManager->GetTilesetGeometry(Key("Hull", "Vent"), false);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_NE(first.Get(), static_cast<QVRefObject*>(piece.Get()));
    // Writing 99 into one clone must leave the other at 7; with a shared object both would read
    // 99.
    static_cast<QVFakeContentObject*>(first.Get())->mValue = 99;
    EXPECT_EQ(static_cast<QVFakeContentObject*>(second.Get())->mValue, 7);

    // The bool picks one of two separate stores. "Vent" was put into both, "Pipes" only into the
    // one for false.
    EXPECT_TRUE(mpManager->HasTilesetGeometry(Key("Hull", "Vent"), true));
    EXPECT_FALSE(mpManager->HasTilesetGeometry(Key("Hull", "Pipes"), true));
    // The kind is part of the key: the pieces were stored with kind 0, so asking for kind 4 finds
    // nothing even though tileset and style match.
    EXPECT_FALSE(mpManager->HasTilesetGeometry(Key("Hull", "Vent", 4), false));
    EXPECT_FALSE(mpManager->GetTilesetGeometry(Key("Nowhere", "Vent"), false));
    mpManager->SetTilesetGeometry(Key("Hull", "Vent"), false, nullptr);
    EXPECT_FALSE(mpManager->HasTilesetGeometry(Key("Hull", "Vent"), false));

    // A tileset name without a registered tileset still stores pieces.
    mpManager->SetTilesetGeometry(Key("Loose", ""), false, piece.Get());
    EXPECT_TRUE(mpManager->HasTilesetGeometry(Key("Loose", ""), false));

    // At this point "Pipes" is left in one store and "Vent" in the other, so the two checks that
    // follow show that clearing by name reaches both.
    mpManager->ClearTilesetGeometry("Hull");
    EXPECT_FALSE(mpManager->HasTilesetGeometry(Key("Hull", "Pipes"), false));
    EXPECT_FALSE(mpManager->HasTilesetGeometry(Key("Hull", "Vent"), true));
    // One reference is the local one and one belongs to "Loose". The clones never counted towards
    // it, and the entries under "Hull" have let go of theirs.
    EXPECT_EQ(piece->GetRefCount(), 2) << "only the caller and the loose store hold it";

    // Handing out a piece means cloning it, which needs the object operations. Without them the
    // lookup answers null and reports, although the piece was stored.
    mpManager->SetObjectOps(nullptr);
    EXPECT_FALSE(mpManager->GetTilesetGeometry(Key("Loose", ""), false));
    EXPECT_TRUE(mReports.Contains("no object operations"));
}

// Records hold their script tables by reference; the manager keeps replaced and removed tables
// alive until Cleanup, so copies elsewhere never release the last reference.
TEST_F(QVContentInteriorsTest, ScriptTablesOfRecordsLiveUntilCleanup)
{
    QVInteriorTileset tileset = MakeTileset("Hull", 2.0f, 3.0f);
    tileset.mpScriptTable = Eval("{ Holder = { IsHoloscreenWall = true } }").GetTable("Holder");
    // A raw pointer adds nothing to the reference count, so the count read later shows only the
    // real holders.
    QVTable* table = tileset.mpScriptTable.Get();
    mpManager->SetInteriorTileset("Hull", tileset);
    QVInteriorTileset copy;
    ASSERT_TRUE(mpManager->FindInteriorTileset("Hull", copy));
    // Drops the test's own reference. The table is now held by the stored record and by the copy,
    // through which it must still be readable.
    tileset = QVInteriorTileset();
    EXPECT_TRUE(copy.mpScriptTable->GetBool("IsHoloscreenWall", false));

    // The new record has no table, and the next line drops the copy. The one reference left is the
    // manager's own, which is also what keeps the raw pointer valid for the check.
    mpManager->SetInteriorTileset("Hull", MakeTileset("Hull", 2.0f, 3.0f));
    copy = QVInteriorTileset();
    EXPECT_EQ(table->GetRefCount(), 1) << "kept by the manager after its record was replaced";

    QVInteriorLight light;
    light.mName = "Light-1";
    light.mRadius = 12.0f;
    light.mpClassTable = Eval("{ Class = {} }").GetTable("Class");
    QVTable* classTable = light.mpClassTable.Get();
    mpManager->SetInteriorLight(light.mName, light);
    // The same steps for a light, but with removal in place of replacement: the local reference
    // goes first, then the record, and a count of 1 is left.
    light = QVInteriorLight();
    mpManager->RemoveInteriorLight("Light-1");
    EXPECT_EQ(classTable->GetRefCount(), 1);
    // Ends the manager's hold on the kept tables, so neither raw pointer may be read after this
    // call.
    mpManager->Cleanup();
}

// Lights go in as 2, 10, 1 and are listed sorted as text, not by number: "Light-1", "Light-10",
// "Light-2".
TEST_F(QVContentInteriorsTest, LightsAreStoredAsCopies)
{
    for (const char* name : {"Light-2", "Light-10", "Light-1"})
    {
        QVInteriorLight light;
        light.mName = name;
        light.mDisplayName = "Lamp";
        mpManager->SetInteriorLight(light.mName, light);
    }
    QVInteriorLight light;
    ASSERT_TRUE(mpManager->FindInteriorLight("Light-2", light));
    EXPECT_EQ(light.mDisplayName, QVEnum("Lamp"));
    // The test never sets a radius, so 8 is the default of a new light, carried through the store
    // unchanged.
    EXPECT_EQ(light.mRadius, 8.0f);
    QVArray<QVInteriorLight> lights;
    mpManager->GetInteriorLights(lights);
    ASSERT_EQ(lights.GetCount(), 3);
    EXPECT_EQ(lights[0].mName, QVEnum("Light-1"));
    EXPECT_EQ(lights[1].mName, QVEnum("Light-10"));
    mpManager->RemoveInteriorLight("Light-2");
    EXPECT_FALSE(mpManager->FindInteriorLight("Light-2", light));
}

// Bounds are built once per name; later requests get the stored bounds whatever they ask, and
// a size check that fails answers null without dropping them.
TEST_F(QVContentInteriorsTest, BoundsAreBuiltOncePerName)
{
    const QVSmartReference<QVRefObject> made = mpManager->MakeBounds("Ship.qvm", 2, 3, QVVector(), QVVector(1, 1, 1));
    ASSERT_TRUE(made);
    // The differing size and vectors are ignored because the name is already known; the same
    // object comes back.
    EXPECT_EQ(mpManager->MakeBounds("Ship.qvm", 4, 4, QVVector(), QVVector()).Get(), made.Get());
    EXPECT_EQ(mpManager->GetInteriorBounds("Ship.qvm", 2, 3).Get(), made.Get());
    // A width of 4 does not match the stored 2, so the answer is null. The lookup by name alone on
    // the next line shows that the bounds are still there.
    EXPECT_FALSE(mpManager->GetInteriorBounds("Ship.qvm", 4, 3));
    EXPECT_EQ(mpManager->FindInteriorBounds("Ship.qvm").Get(), made.Get());
    EXPECT_EQ(mBoundsFactory.mCreateCount, 1);

    EXPECT_FALSE(mpManager->FindInteriorBounds("Station.qvm"));
    // Find never builds, as the line before shows, but Get does when the name is unknown. The
    // later MakeBounds then receives these bounds, and its own vectors have no effect.
    const QVSmartReference<QVRefObject> implicit = mpManager->GetInteriorBounds("Station.qvm", 2, 3);
    ASSERT_TRUE(implicit);
    EXPECT_EQ(mpManager->MakeBounds("Station.qvm", 2, 3, QVVector(), QVVector(5, 5, 5)).Get(), implicit.Get());

    const QVSmartReference<QVRefObject> entrance = mpManager->MakeEntranceBounds("Dock");
    ASSERT_TRUE(entrance);
    EXPECT_TRUE(static_cast<QVFakeBounds*>(entrance.Get())->mEntrance);
    // One creation each for the ship, the station and the dock; the repeated requests and the
    // failed size check added none.
    EXPECT_EQ(mBoundsFactory.mCreateCount, 3);

    mpManager->SetInteriorBoundsFactory(nullptr);
    EXPECT_FALSE(mpManager->MakeBounds("Other", 2, 3, QVVector(), QVVector()));
    EXPECT_TRUE(mReports.Contains("cannot build interior bounds without a factory: Other"));
    EXPECT_TRUE(mpManager->MakeBounds("Ship.qvm", 2, 3, QVVector(), QVVector())) << "stored bounds need no factory";
}

// The pool hands back the geometry returned last, emptied and without its material; an empty
// pool makes a new one.
TEST_F(QVContentInteriorsTest, TerrainGeometriesComeBackFromThePool)
{
    const QVSmartReference<QVRefObject> fresh = mpManager->TakeTerrainGeometry();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(mTerrainFactory.mCreateCount, 1);
    // The test still holds the geometry through fresh, so its address cannot be reused, and the
    // pointer comparisons below really identify the object.
    mpManager->ReturnTerrainGeometry(fresh.Get());
    // Returning null is ignored, so the pool still counts one geometry.
    mpManager->ReturnTerrainGeometry(nullptr);
    EXPECT_EQ(mpManager->GetPooledTerrainGeometryCount(), 1);
    const QVSmartReference<QVRefObject> again = mpManager->TakeTerrainGeometry();
    EXPECT_EQ(again.Get(), fresh.Get());
    const auto* geometry = static_cast<QVFakeContentObject*>(again.Get());
    EXPECT_EQ(geometry->mResetCount, 1);
    EXPECT_FALSE(geometry->mHasMaterial);
    EXPECT_EQ(mpManager->GetPooledTerrainGeometryCount(), 0);
    // The pool is empty again, so this take creates a geometry. It is released at the end of the
    // statement without going back to the pool, which leaves the pool empty for the next check.
    EXPECT_NE(mpManager->TakeTerrainGeometry().Get(), fresh.Get());

    mpManager->SetTerrainGeometryFactory(nullptr);
    EXPECT_FALSE(mpManager->TakeTerrainGeometry());
    EXPECT_TRUE(mReports.Contains("no terrain geometry factory"));
}

// The variant cache keeps the source material alive while its entry exists, so its address
// cannot come back as another material.
TEST_F(QVContentInteriorsTest, PaletteVariantsHoldTheirSourceMaterial)
{
    QVSmartReference<QVFakeContentObject> source(new QVFakeContentObject(1));
    QVSmartReference<QVFakeContentObject> variant(new QVFakeContentObject(2));
    EXPECT_FALSE(mpManager->GetPaletteVariant("Rust", source.Get()));
    mpManager->SetPaletteVariant("Rust", source.Get(), variant.Get());
    mpManager->SetPaletteVariant("Paint", source.Get(), variant.Get());
    EXPECT_EQ(mpManager->GetPaletteVariant("Rust", source.Get()).Get(), static_cast<QVRefObject*>(variant.Get()));
    // One reference is the local one, and the entries for "Rust" and "Paint" hold one each.
    EXPECT_EQ(source->GetRefCount(), 3);
    // With a name, only that palette's entries go, and "Paint" stays. The call without a name
    // further down clears the rest and brings the count back to 1.
    mpManager->ClearPaletteVariants("Rust");
    EXPECT_FALSE(mpManager->GetPaletteVariant("Rust", source.Get()));
    EXPECT_TRUE(mpManager->GetPaletteVariant("Paint", source.Get()));
    mpManager->ClearPaletteVariants();
    EXPECT_EQ(source->GetRefCount(), 1);
}

// Cleanup empties what holds content objects and script values, and leaves the rest.
TEST_F(QVContentInteriorsTest, CleanupEmptiesTheRegistries)
{
    QVLogCapture log;
    // One entry for each registry, with values that differ from the defaults, so that a dropped
    // entry and a kept one can be told apart after Cleanup.
    Run(R"(Data = {
        WallPatterns = { W = { Name = "W", Width = 1, Height = 1 } },
        Fog = { F = { Name = "F", Density = 1 } },
        PersistenceProfile = { P = { Name = "P", Expire = true } },
        MaterialType = { M = { Name = "M" } },
        Equipment = { E = { EquipmentJumpLevel = 2 } },
    })");
    mpManager->LoadDataScripts(mScript.GetGlobal("Data"), mScript);
    mpManager->SetInteriorTileset("Hull", MakeTileset("Hull", 2.0f, 3.0f));
    mpManager->SetTilesetGeometry(Key("Hull", ""), false, new QVFakeContentObject());
    mpManager->MakeBounds("Ship.qvm", 2, 3, QVVector(), QVVector());
    // The temporary reference lasts until the end of the statement, so the geometry is still alive
    // when it is returned to the pool.
    mpManager->ReturnTerrainGeometry(mpManager->TakeTerrainGeometry().Get());

    mpManager->Cleanup();
    EXPECT_EQ(log.Count("Cleanup Content Manager"), 1);
    QVArray<QVEnum> names;
    mpManager->GetDataScriptNames(3, names);
    EXPECT_TRUE(names.IsEmpty());
    EXPECT_FALSE(mpManager->GetWallPattern("W"));
    // A missing fog reads as a default one with density 0, where the loaded entry had 1. In the
    // same way a missing material type reads as an empty name.
    EXPECT_EQ(mpManager->GetFog("F").mDensity, 0.0f);
    EXPECT_EQ(mpManager->GetMaterialType("M"), QVEnum());
    QVInteriorTileset tileset;
    EXPECT_FALSE(mpManager->FindInteriorTileset("Hull", tileset));
    EXPECT_FALSE(mpManager->HasTilesetGeometry(Key("Hull", ""), false));
    EXPECT_FALSE(mpManager->FindInteriorBounds("Ship.qvm"));
    EXPECT_EQ(mpManager->GetPooledTerrainGeometryCount(), 0);
    // Profiles, equipment and name reference counts survive: the loaded true and 2 are still
    // there, and "W" keeps its count of 1 although its wall pattern is gone.
    EXPECT_TRUE(mpManager->GetPersistenceProfile("P").mExpire);
    EXPECT_EQ(mpManager->GetEquipment("E").mJumpLevel, 2.0f);
    EXPECT_EQ(mpManager->GetNameReferenceCount("W"), 1);
}

// Context threads use the registries while the gameplay thread changes them (run under
// ThreadSanitizer): the generation thread takes terrain geometries and reads wall patterns and
// tilesets, the render thread returns geometries and reads fog.
TEST_F(QVContentInteriorsTest, RegistriesServeSeveralThreads)
{
    constexpr int QV_ROUNDS = 2000;
    // Stored before the threads start, because the generation thread uses the pattern without a
    // null check.
    mpManager->SetWallPattern(Eval("{ Name = 'W', Width = 3, Height = 2 }"), "W");
    // Sized up front so the vector never reallocates while both threads use it; the generation
    // thread fills a slot before the render thread reads it.
    std::vector<QVSmartReference<QVRefObject>> handed(QV_ROUNDS);
    std::atomic<int> ready{0};
    std::thread generation([&] {
        for (int i = 0; i < QV_ROUNDS; ++i)
        {
            handed[i] = mpManager->TakeTerrainGeometry();
            // Publishes slot i. The release store pairs with the acquire load in the render
            // thread, which may read slot i once ready is greater than i.
            ready.store(i + 1, std::memory_order_release);
            // The reference keeps this pattern alive even if the gameplay thread replaces it
            // meanwhile. Tiles, width and height must belong together, such as 6 tiles for 3 x 2;
            // a half-changed pattern would break the product.
            const QVSmartReference<QVDataWallPattern> pattern = mpManager->GetWallPattern("W");
            EXPECT_EQ(pattern->GetTiles().GetCount(), pattern->GetWidth() * pattern->GetHeight());
            QVInteriorTileset tileset;
            // The result is not checked, since "Hull" may not be registered yet in the first
            // rounds.
            mpManager->FindInteriorTileset("Hull", tileset);
        }
    });
    std::thread render([&] {
        for (int i = 0; i < QV_ROUNDS; ++i)
        {
            // If a slot never arrives, the thread records a failure and returns, so the join below
            // can still finish.
            if (!QVWaitUntil([&] { return ready.load(std::memory_order_acquire) > i; }))
            {
                ADD_FAILURE() << "round " << i << " was never handed over";
                return;
            }
            mpManager->ReturnTerrainGeometry(handed[i].Get());
            const QVDataFog fog = mpManager->GetFog("F");
            // Holds in each round: before the first SetFog the default density is 0, and after it
            // the values run from 0 to 199.
            EXPECT_GE(fog.mDensity, 0.0f);
        }
    });
    const QVSmartReference<QVSLTable> fog = QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
    for (int i = 0; i < 200; ++i)
    {
        // The width cycles through 1 to 5 at height 2, so the tile count keeps changing between 2
        // and 10 while the other thread compares it. Scripts are evaluated on this thread only.
        mpManager->SetWallPattern(Eval("{ Width = " + std::to_string(1 + i % 5) + ", Height = 2 }"), "W");
        fog->SetFloat("Density", static_cast<float>(i));
        mpManager->SetFog(*fog, "F");
        QVInteriorTileset tileset = MakeTileset("Hull", 2.0f, 3.0f);
        tileset.mStyles.Add(QVEnum(("Style" + std::to_string(i)).c_str()));
        mpManager->SetInteriorTileset("Hull", tileset);
    }
    // Both threads must have ended before the create count is read.
    generation.join();
    render.join();
    // The pool starts empty, so at least one geometry is created. A take creates one at most, so
    // the rounds are the upper limit; how many are reused depends on timing.
    EXPECT_GE(mTerrainFactory.mCreateCount, 1);
    EXPECT_LE(mTerrainFactory.mCreateCount, QV_ROUNDS);
}
