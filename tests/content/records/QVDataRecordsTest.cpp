/*
 * Checks how content records (fog, persistence profiles, material names, equipment and value
 * animations) load from tables and save back to them. Tables come either from script text run
 * through Eval or Run, or from the native pool, and both kinds go through the same Load and Save
 * calls. Some tests store a record through the fixture's manager and read it back by name, while
 * others drive a record or a registrar directly. The record kinds differ in what a missing key
 * means: fog and equipment keep the old value, a persistence profile resets it, and an animation
 * is rebuilt whole.
 */
#include "content/QVContentTestSupport.h"

#include "content/records/QVDataEquipment.h"
#include "content/records/QVDataFog.h"
#include "content/records/QVDataMaterialType.h"
#include "content/records/QVDataPersistenceProfile.h"
#include "content/records/QVDataRegistrar.h"
#include "content/records/QVDataValuesAnim.h"
#include "content/registries/QVLODNames.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"

#include <string>
#include <vector>

namespace
{
using QVDataRecordsTest = QVContentScriptTest;

// The pooled table goes straight into a smart reference, so it is held for as long as the caller's
// variable lives. Load and Save get only a raw pointer or a reference to it, so that variable must
// outlive the calls.
QVSmartReference<QVSLTable> NewNativeTable()
{
    return QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
}

// A registrar with stores of its own, to watch what its handlers do.
class QVTestRegistrar : public QVDataRegistrar
{
public:
    // Two stores of the same type let a test register one after the other and see which of them a
    // handler writes to.
    std::unordered_map<QVEnum, QVDataEquipment> mEquipment;
    std::unordered_map<QVEnum, QVDataEquipment> mOtherEquipment;
};
} // namespace

// A fog table changes only the keys it holds; a name without a record reads as the default
// fog; native tables load the same way.
TEST_F(QVDataRecordsTest, FogKeepsWhatTheTableLeavesOut)
{
    // Read before any SetFog for this name, and taken as a copy, so the later calls cannot alter
    // it.
    const QVDataFog absent = mpManager->GetFog("Haze");
    EXPECT_EQ(absent.mName, QVEnum());
    EXPECT_EQ(absent.mSlope, 1.0f);
    EXPECT_EQ(absent.mRed + absent.mGreen + absent.mBlue + absent.mDensity, 0.0f);

    mpManager->SetFog(Eval("{ Name = 'Haze', Red = 0.5, Green = 0.25, Blue = 0.125, Slope = 2, Density = 0.1 }"), "Haze");
    // Only Density may change here, from 0.1 to 0.3. Red has a value of the wrong type, which
    // counts as left out, so it stays 0.5, and Name and Slope stay because their keys are absent.
    mpManager->SetFog(Eval("{ Density = 0.3, Red = 'not a number' }"), "Haze");
    QVDataFog fog = mpManager->GetFog("Haze");
    EXPECT_EQ(fog.mName, QVEnum("Haze"));
    EXPECT_EQ(fog.mRed, 0.5f);
    EXPECT_EQ(fog.mSlope, 2.0f);
    // 0.3 has no exact binary form, hence the tolerant comparison. Values such as 0.5, 0.125 and 2
    // are exact and can be compared with EXPECT_EQ.
    EXPECT_FLOAT_EQ(fog.mDensity, 0.3f);

    const QVSmartReference<QVSLTable> native = NewNativeTable();
    native->SetFloat("Green", 0.75f);
    mpManager->SetFog(*native, "Haze");
    EXPECT_EQ(mpManager->GetFog("Haze").mGreen, 0.75f);
    EXPECT_FLOAT_EQ(mpManager->GetFog("Haze").mDensity, 0.3f);

    // The saved table must show the sum of all three loads: Blue and Slope from the first, Density
    // from the second and Green from the native one.
    QVScriptVar saved = mScript.NewTable();
    mpManager->GetFog("Haze").Save(saved);
    EXPECT_EQ(saved.GetString("Name", "").GetStd(), "Haze");
    EXPECT_EQ(saved.GetFloat("Green", 0.0f), 0.75f);
    EXPECT_EQ(saved.GetFloat("Blue", 0.0f), 0.125f);
    EXPECT_EQ(saved.GetFloat("Slope", 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(saved.GetFloat("Density", 0.0f), 0.3f);
}

// Persistence profiles reset every key the table leaves out, and carry their level by name.
TEST_F(QVDataRecordsTest, PersistenceProfilesUseFixedDefaultsAndLevelNames)
{
    // Every key gets a value other than its default, so that the second table below can show each
    // one being reset.
    mpManager->SetPersistenceProfile(Eval(R"({ Name = "Crate", InstantiateLevel = "QV_LOD_PHYSICS",
        PersistInStorage = true, StoreOnlyAlive = true, Expire = true, ResetPosition = true,
        ResetTime = 5, DeleteTime = 60 })"), "Crate");
    QVDataPersistenceProfile profile = mpManager->GetPersistenceProfile("Crate");
    EXPECT_EQ(profile.mInstantiateLevel, 6);
    EXPECT_TRUE(profile.mPersistInStorage && profile.mStoreOnlyAlive && profile.mExpire && profile.mResetPosition);
    EXPECT_EQ(profile.mResetTime, 5.0f);
    EXPECT_EQ(profile.mDeleteTime, 60.0f);
    QVScriptVar saved = mScript.NewTable();
    profile.Save(saved);
    EXPECT_EQ(saved.GetString("InstantiateLevel", "").GetStd(), "QV_LOD_PHYSICS");

    mpManager->SetPersistenceProfile(Eval("{ Name = 'Crate' }"), "Crate");
    // The profile is a copy, so it must be fetched again to see what the second table did to the
    // stored record.
    profile = mpManager->GetPersistenceProfile("Crate");
    EXPECT_EQ(profile.mName, QVEnum("Crate"));
    EXPECT_EQ(profile.mInstantiateLevel, 0);
    EXPECT_FALSE(profile.mPersistInStorage || profile.mStoreOnlyAlive || profile.mExpire || profile.mResetPosition);
    EXPECT_EQ(profile.mResetTime + profile.mDeleteTime, 0.0f);

    // An unknown level name loads as 0 and a level without a name saves as the empty text.
    const QVSmartReference<QVSLTable> native = NewNativeTable();
    native->SetEnum("InstantiateLevel", "Tree");
    profile.Load(native.Get());
    EXPECT_EQ(profile.mInstantiateLevel, 0);
    // 0 is the level whose name is empty, 9 is one past the highest level and -1 lies below the
    // range.
    for (const int32_t level : {0, 9, -1})
    {
        profile.mInstantiateLevel = level;
        profile.Save(saved);
        EXPECT_EQ(saved.GetString("InstantiateLevel", "<none>").GetStd(), "") << level;
    }
    EXPECT_EQ(mpManager->GetPersistenceProfile("Unknown").mInstantiateLevel, 0);
}

// Each level is turned into its name and back, so 6 gives QV_LOD_PHYSICS and QV_LOD_PHYSICS gives
// 6.
TEST(QVLODNames, LevelsAndNamesMapBothWays)
{
    // The position in this array is the level. The loop indexes it up to and including
    // QV_LOD_LEVEL_MAX, so a new level needs its name added here.
    const char* names[] = {"",
                           "QV_LOD_EXIST",
                           "QV_LOD_CURRENT_STAR_SYSTEM",
                           "QV_LOD_CURRENT_PLANET",
                           "QV_LOD_HIGH_PROCESS",
                           "QV_LOD_CREATE_CHILDREN",
                           "QV_LOD_PHYSICS",
                           "QV_LOD_GROUND_PHYSICS",
                           "QV_LOD_MAX"};
    for (int32_t level = 0; level <= QV_LOD_LEVEL_MAX; ++level)
    {
        EXPECT_EQ(QVGetLODName(level), QVEnum(names[level]));
        EXPECT_EQ(QVGetLODByName(QVEnum(names[level])), level);
    }
    // An unknown name gives 0, the same answer as the empty name, so a caller cannot tell the two
    // apart.
    EXPECT_EQ(QVGetLODByName("qv_lod_max"), 0) << "names are exact";
    EXPECT_EQ(QVGetLODName(9), QVEnum());
}

// Material types and forms keep their name when the table has none, in two separate maps.
TEST_F(QVDataRecordsTest, MaterialNamesKeepTheirValueWithoutName)
{
    mpManager->SetMaterialType(Eval("{ Name = 'Iron' }"), "Iron");
    mpManager->SetMaterialType(Eval("{ Colour = 'Grey' }"), "Iron");
    EXPECT_EQ(mpManager->GetMaterialType("Iron"), QVEnum("Iron"));
    EXPECT_EQ(mpManager->GetMaterialForm("Iron"), QVEnum());
    // Nothing was stored for "Bar" before, so there is no name to keep, and the key it is stored
    // under does not become its name.
    mpManager->SetMaterialForm(Eval("{}"), "Bar");
    EXPECT_EQ(mpManager->GetMaterialForm("Bar"), QVEnum());

    QVDataMaterialType record;
    record.Load(nullptr);
    EXPECT_EQ(record.mName, QVEnum());
    const QVScriptVar table = Eval("{ Name = 'Rod' }");
    record.Load(&table);
    QVScriptVar saved = mScript.NewTable();
    record.Save(saved);
    // Equality with the source table also shows that Save writes no key besides Name.
    EXPECT_TRUE(DeepEqual(saved, table));
}

// The content manager registers exactly "Equipment" and "ValueAnims".
TEST_F(QVDataRecordsTest, TheManagerRegistersEquipmentAndValueAnims)
{
    const QVArray<QVEnum> categories = mpManager->GetLoadCategories();
    // The checks below index the list, so a wrong count has to end the test here. They also fix
    // the order of the categories.
    ASSERT_EQ(categories.GetCount(), 2);
    EXPECT_EQ(categories[0], QVEnum("Equipment"));
    EXPECT_EQ(categories[1], QVEnum("ValueAnims"));
    EXPECT_TRUE(mpManager->GetSaveHandler("Equipment"));
    // Fog is stored through SetFog on the manager and has no handler, so looking one up gives an
    // empty handler.
    EXPECT_FALSE(mpManager->GetLoadHandler("Fog"));
    EXPECT_EQ(QVContentManager::Get().GetLoadCategories().GetCount(), 2);
}

// The handlers create a missing record with the defaults and load it key by key; a null table
// creates nothing; registering again replaces the handlers and leaves the old store alone.
TEST_F(QVDataRecordsTest, RegistrarHandlersFindOrCreateTheirRecords)
{
    QVTestRegistrar registrar;
    registrar.Register(registrar.mEquipment);
    // The handler is kept as a copy and serves all three loads into the first store.
    const QVDataRegistrar::Handler load = registrar.GetLoadHandler("Equipment");
    ASSERT_TRUE(load);
    load("Jetpack", nullptr);
    EXPECT_TRUE(registrar.mEquipment.empty());

    QVScriptVar first = Eval("{ EquipmentJetPackLevel = 3, EquipmentSpeedMult = 0.5, EquipmentGridTypeBody = true }");
    load("Jetpack", &first);
    // This table holds only the speed, so the level 3 and the body flag must survive from the
    // first one while 0.5 becomes 0.25.
    QVScriptVar second = Eval("{ EquipmentSpeedMult = 0.25 }");
    load("Jetpack", &second);
    // Using at() makes the test fail if the handler made no record, where operator[] would quietly
    // add one.
    const QVDataEquipment& jetpack = registrar.mEquipment.at("Jetpack");
    EXPECT_EQ(jetpack.mJetPackLevel, 3.0f);
    EXPECT_EQ(jetpack.mSpeedMultiplier, 0.25f);
    EXPECT_TRUE(jetpack.mGridTypeBody);
    EXPECT_FALSE(jetpack.mGridTypeHead);

    // The save handler writes a missing name as the default record.
    QVScriptVar saved = mScript.NewTable();
    registrar.GetSaveHandler("Equipment")("Boots", &saved);
    EXPECT_EQ(registrar.mEquipment.count("Boots"), 1u);
    // The default of -1 tells a written 0 from a key that was never saved.
    EXPECT_EQ(saved.GetFloat("EquipmentEnergyCapacity", -1.0f), 0.0f);

    registrar.Register(registrar.mOtherEquipment);
    // The handler is fetched again because registering replaced it. The table has no jet pack
    // level, so 0 instead of 3 proves that a fresh record was made in the other store.
    registrar.GetLoadHandler("Equipment")("Jetpack", &second);
    EXPECT_EQ(registrar.mOtherEquipment.at("Jetpack").mJetPackLevel, 0.0f);
    EXPECT_EQ(registrar.mEquipment.size(), 2u) << "the first store is kept";
}

// Saving writes all sixteen keys: a record comes back whole from its own table, script or
// native.
TEST_F(QVDataRecordsTest, EquipmentRoundTripsEveryField)
{
    QVDataEquipment record;
    record.mTogglable = record.mGridTypeHead = record.mGridTypeWeapon = record.mGridTypeTool = record.mGridTypeBody = true;
    // The fields get 1 to 11 in list order, so two numbers stored under each other's keys would
    // show. The energy use amount is eighth and must come back as 8.
    float value = 1.0f;
    for (float* field : {&record.mJumpLevel, &record.mJetPackLevel, &record.mSpeedMultiplier,
                         &record.mHealthRegenMultiplier, &record.mDamageMultiplier, &record.mGroundPound,
                         &record.mSlideAttack, &record.mEnergyUseAmount, &record.mEnergyUseRate,
                         &record.mEnergyCapacity, &record.mEnergyRechargeRate})
        *field = value++;
    QVScriptVar script = mScript.NewTable();
    const QVSmartReference<QVSLTable> native = NewNativeTable();
    record.Save(&script);
    record.Save(native.Get());
    // Saving to a null table has to be accepted and do nothing.
    record.Save(nullptr);
    // The casts give both tables the common base type, which the braced list needs to deduce a
    // single element type.
    for (const QVTable* table : {static_cast<const QVTable*>(&script), static_cast<const QVTable*>(native.Get())})
    {
        QVDataEquipment loaded;
        loaded.Load(table);
        EXPECT_TRUE(loaded.mTogglable && loaded.mGridTypeHead && loaded.mGridTypeWeapon && loaded.mGridTypeTool &&
                    loaded.mGridTypeBody);
        EXPECT_EQ(loaded.mJumpLevel, 1.0f);
        EXPECT_EQ(loaded.mEnergyUseAmount, 8.0f);
        EXPECT_EQ(loaded.mEnergyCapacity, 10.0f);
        EXPECT_EQ(loaded.mEnergyRechargeRate, 11.0f);
    }
    // Five flags and eleven numbers make the sixteen keys.
    EXPECT_EQ(native->GetCount(), 16);
}

// A value animation reads its times in ascending order, whatever order the table has; numbers,
// vectors (objects or tables) and event lists go to their tracks; bad entries are reported.
TEST_F(QVDataRecordsTest, ValueAnimationsLoadTracksInTimeOrder)
{
    // Lua gives no order when walking a table, so the times must be sorted on loading. Time 1 has
    // events but no Scale, so Scale gets keys at 0, 0.5 and 2 only.
    Run(R"(Anim = {
        [2] = { Scale = 10, Offset = QVVector(1, 2, 3) },
        [0] = { Scale = 0, Offset = { 4, 5 }, Events = { "Start", "Glow" } },
        [1] = { Events = { "Middle" } },
        [0.5] = { Scale = 5 },
    })");
    QVDataValuesAnim anim;
    const QVScriptVar table = mScript.GetGlobal("Anim");
    anim.Load(&table);
    // Loading twice would give six Scale keys instead of three if the old tracks were not dropped
    // first.
    anim.Load(&table);
    EXPECT_EQ(mReports.GetCount(), 0u);
    ASSERT_EQ(anim.GetTracks().GetCount(), 1);
    const QVDataValuesAnim::Track& scale = anim.GetTracks()[0];
    EXPECT_EQ(scale.mName, QVEnum("Scale"));
    ASSERT_EQ(scale.mKeys.GetCount(), 3);
    EXPECT_EQ(scale.mKeys[0].mTime, 0.0f);
    EXPECT_EQ(scale.mKeys[1].mTime, 0.5f);
    EXPECT_EQ(scale.mKeys[2].mValue, 10.0f);
    ASSERT_EQ(anim.GetVectorTracks().GetCount(), 1);
    const QVDataValuesAnim::VectorTrack& offset = anim.GetVectorTracks()[0];
    ASSERT_EQ(offset.mKeys.GetCount(), 2);
    // The table { 4, 5 } has no third number, which reads as 0, so the sum is 4 + 5 + 0 = 9.
    EXPECT_EQ(offset.mKeys[0].mX + offset.mKeys[0].mY + offset.mKeys[0].mZ, 9.0f);
    EXPECT_EQ(offset.mKeys[1].mZ, 3.0f);
    ASSERT_EQ(anim.GetEventKeys().GetCount(), 3) << "a second load replaces the first";
    EXPECT_EQ(anim.GetEventKeys()[1].mName, QVEnum("Glow"));
    EXPECT_EQ(anim.GetEventKeys()[2].mTime, 1.0f);

    // One fault for each report: "Soon" stands where a time belongs, 3 stands where a track name
    // belongs, and true is no usable value.
    const QVScriptVar bad = Eval("{ Soon = { Scale = 1 }, [1] = { [3] = 1, Flag = true } }");
    anim.Load(&bad);
    EXPECT_TRUE(mReports.Contains("Animation key is not referenced by a time value"));
    EXPECT_TRUE(mReports.Contains("Animation key does not have a string key name"));
    EXPECT_TRUE(mReports.Contains("Animation value is neither a number nor a vector"));
    anim.Load(nullptr);
    EXPECT_TRUE(anim.GetTracks().IsEmpty());
}

// Saving puts every event of one time into that time's list, even when events of another time
// lie between them, and the saved table loads back into the same animation.
TEST_F(QVDataRecordsTest, ValueAnimationsSaveAndLoadBack)
{
    QVDataValuesAnim anim;
    anim.GetTrack("Scale").mKeys.Add(QVDataValuesAnim::Key{0.0f, 1.0f});
    // Asking for the same name again must return the track made by the first call, which is why
    // one Scale track with two keys is expected after loading.
    anim.GetTrack("Scale").mKeys.Add(QVDataValuesAnim::Key{1.0f, 2.0f});
    anim.GetVectorTrack("Offset").mKeys.Add(QVDataValuesAnim::VectorKey{1.0f, 1.0f, 2.0f, 3.0f});
    anim.AddEvent(0.0f, "First");
    anim.AddEvent(0.0f, "Second");
    anim.AddEvent(1.0f, "Third");
    // Added after the event of time 1, so saving has to go back to the list of time 0 instead of
    // starting a new one.
    anim.AddEvent(0.0f, "Late");

    const QVSmartReference<QVSLTable> native = NewNativeTable();
    anim.Save(native.Get());
    // The time itself is the key, as a number. The null checks end the test before a missing table
    // is dereferenced.
    const QVSLTable* zero = native->GetAtom(QVSLAtom::MakeNumber(0.0)).GetTable();
    ASSERT_NE(zero, nullptr);
    const QVSLTable* events = zero->GetAtom(QVSLAtom::MakeString("Events")).GetTable();
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->GetCount(), 3);
    // Event lists count from 1 as Lua lists do, so the third event of time 0 sits under key 3.
    EXPECT_EQ(events->GetAtom(QVSLAtom::MakeNumber(3)).GetString(), QVEnum("Late"));

    QVScriptVar script = mScript.NewTable();
    anim.Save(&script);
    // The entry for time 1 gathers what three separate places held: a number key, a vector key and
    // an event.
    const QVScriptVar one = script.GetTableValue(1);
    EXPECT_EQ(one.GetFloat("Scale", 0.0f), 2.0f);
    EXPECT_EQ(one.GetVector("Offset", QVVector(), false), QVVector(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(DeepEqual(one.GetTableValue("Events"), Eval("{ 'Third' }")));
    QVDataValuesAnim fromScript;
    fromScript.Load(&script);
    ASSERT_EQ(fromScript.GetVectorTracks().GetCount(), 1);
    EXPECT_EQ(fromScript.GetVectorTracks()[0].mKeys[0].mZ, 3.0f);
    EXPECT_EQ(fromScript.GetEventKeys().GetCount(), 4);
    QVDataValuesAnim loaded;
    loaded.Load(native.Get());
    ASSERT_EQ(loaded.GetTracks().GetCount(), 1);
    EXPECT_EQ(loaded.GetTracks()[0].mKeys.GetCount(), 2);
    ASSERT_EQ(loaded.GetVectorTracks().GetCount(), 1);
    EXPECT_EQ(loaded.GetVectorTracks()[0].mKeys[0].mY, 2.0f);
    ASSERT_EQ(loaded.GetEventKeys().GetCount(), 4);
    // The events were added as First, Second, Third, Late. Loading goes by time, so they come back
    // as First, Second, Late, Third, and index 2 is now Late.
    EXPECT_EQ(loaded.GetEventKeys()[2].mName, QVEnum("Late")) << "the events of time 0 first, in stored order";
}
