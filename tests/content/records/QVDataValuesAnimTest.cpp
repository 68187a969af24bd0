#include "content/QVContentTestSupport.h"

#include "content/records/QVDataEquipment.h"
#include "content/records/QVDataValuesAnim.h"
#include "content/palettes/QVMaterialSlot.h"

#include <string>
#include <vector>

namespace
{
using QVValuesSamplingTest = QVContentScriptTest;

// An animation with keys added in the given order (times already sorted, as loading gives them).
QVDataValuesAnim MakeAnim(const std::vector<std::pair<float, float>>& inKeys)
{
    QVDataValuesAnim anim;
    for (const auto& [time, value] : inKeys)
    {
        anim.GetTrack(QVEnum("Scale")).mKeys.Add(QVDataValuesAnim::Key{time, value});
        anim.GetVectorTrack(QVEnum("Offset")).mKeys.Add(QVDataValuesAnim::VectorKey{time, value, -value, 1.0f});
    }
    return anim;
}
} // namespace

// Sampling: the first key's value up to its time, linear between keys, the last key's value
// beyond; of two keys at one time the number track answers the earlier one just before it and
// the later one at it, the vector track always the later one.
TEST(QVDataValuesAnimSampling, NumberAndVectorTracksInterpolateBetweenKeys)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, float>> keys;
        float time;
        float value;
        float vectorX;
    };
    const Case cases[] = {
        {"before the first key", {{0, 0}, {2, 10}}, -1.0f, 0.0f, 0.0f},
        {"at the first key", {{0, 0}, {2, 10}}, 0.0f, 0.0f, 0.0f},
        {"half way", {{0, 0}, {2, 10}}, 1.0f, 5.0f, 5.0f},
        {"at the last key", {{0, 0}, {2, 10}}, 2.0f, 10.0f, 10.0f},
        {"beyond the last key", {{0, 0}, {2, 10}}, 3.0f, 10.0f, 10.0f},
        {"between the second and third", {{0, 0}, {2, 10}, {4, 20}}, 3.0f, 15.0f, 15.0f},
        {"first key late, before it", {{1, 4}, {3, 8}}, 0.5f, 4.0f, 4.0f},
        {"first key late, below zero", {{1, 4}, {3, 8}}, -2.0f, 4.0f, 4.0f},
        {"equal times, just below", {{1, 3}, {1, 7}}, 0.999f, 3.0f, 7.0f},
        {"equal times, at them", {{1, 3}, {1, 7}}, 1.0f, 7.0f, 7.0f},
        {"one key", {{2, 6}}, 5.0f, 6.0f, 6.0f},
    };
    for (const Case& c : cases)
    {
        const QVDataValuesAnim anim = MakeAnim(c.keys);
        EXPECT_FLOAT_EQ(anim.GetValue(QVEnum("Scale"), c.time, -1.0f), c.value) << c.name;
        const QVVector vector = anim.GetVector(QVEnum("Offset"), c.time, QVVector(9.0f, 9.0f, 9.0f));
        EXPECT_FLOAT_EQ(vector.x, c.vectorX) << c.name;
        EXPECT_FLOAT_EQ(vector.y, -c.vectorX) << c.name;
        EXPECT_FLOAT_EQ(vector.z, 1.0f) << c.name;
    }
    // Missing or empty tracks give the default.
    QVDataValuesAnim anim = MakeAnim({});
    EXPECT_FLOAT_EQ(anim.GetValue(QVEnum("Scale"), 1.0f, -1.0f), -1.0f);
    EXPECT_FLOAT_EQ(anim.GetValue(QVEnum("Other"), 1.0f, -2.0f), -2.0f);
    EXPECT_FLOAT_EQ(anim.GetVector(QVEnum("Offset"), 1.0f, QVVector(9.0f, 8.0f, 7.0f)).y, 8.0f);
}

// Events in [from, to), in stored order; the length is the latest key or event, 0 for none.
TEST(QVDataValuesAnimSampling, EventsAreHalfOpenAndTheLengthIsTheLatestTime)
{
    QVDataValuesAnim anim;
    EXPECT_FLOAT_EQ(anim.GetLength(), 0.0f);
    anim.AddEvent(0.5f, QVEnum("Before"));
    anim.AddEvent(1.0f, QVEnum("AtFrom"));
    anim.AddEvent(1.5f, QVEnum("Inside"));
    anim.AddEvent(2.0f, QVEnum("AtTo"));
    QVArray<QVDataValuesAnim::Event> events(1);
    events.Add(QVDataValuesAnim::Event{9.0f, QVEnum("Kept")});
    anim.GetEvents(1.0f, 2.0f, events);
    std::vector<std::string> names;
    for (const QVDataValuesAnim::Event& event : events)
        names.push_back(event.mName.GetString().GetStd());
    EXPECT_EQ(names, (std::vector<std::string>{"Kept", "AtFrom", "Inside"}));

    EXPECT_FLOAT_EQ(anim.GetLength(), 2.0f);
    anim.GetTrack(QVEnum("Scale")).mKeys.Add(QVDataValuesAnim::Key{3.5f, 1.0f});
    EXPECT_FLOAT_EQ(anim.GetLength(), 3.5f);
    anim.GetVectorTrack(QVEnum("Offset")).mKeys.Add(QVDataValuesAnim::VectorKey{4.0f, 0, 0, 0});
    EXPECT_FLOAT_EQ(anim.GetLength(), 4.0f);
    QVDataValuesAnim negative;
    negative.AddEvent(-1.0f, QVEnum("Early"));
    EXPECT_FLOAT_EQ(negative.GetLength(), 0.0f);
}

// An item's equipment record comes from the class table of its name in the current script;
// an unknown class, or no script, gives the all-zero record.
TEST_F(QVValuesSamplingTest, EquipmentDataComesFromTheItemsClassTable)
{
    Run(R"(QVClasses = { Boots = { EquipmentGridTypeBody = true, EquipmentJumpLevel = 1,
                                  EquipmentEnergyCapacity = -2, EquipmentEnergyUseRate = 0.5 } })");
    static QVScript* sScript = nullptr;
    sScript = &mScript;
    QVScript::SetCurrentProvider([] { return sScript; });
    const QVDataEquipment boots = QVGetEquipmentData(QVEnum("Boots"));
    const QVDataEquipment unknown = QVGetEquipmentData(QVEnum("Hat"));
    QVScript::SetCurrentProvider(nullptr);
    const QVDataEquipment noScript = QVGetEquipmentData(QVEnum("Boots"));

    EXPECT_TRUE(boots.mGridTypeBody);
    EXPECT_FLOAT_EQ(boots.mJumpLevel, 1.0f);
    EXPECT_FLOAT_EQ(boots.mEnergyCapacity, -2.0f);
    EXPECT_FLOAT_EQ(boots.mEnergyUseRate, 0.5f);
    for (const QVDataEquipment* zero : {&unknown, &noScript})
    {
        EXPECT_FALSE(zero->mGridTypeBody);
        EXPECT_FLOAT_EQ(zero->mJumpLevel, 0.0f);
        EXPECT_FLOAT_EQ(zero->mEnergyCapacity, 0.0f);
    }
    EXPECT_EQ(mReports.GetCount(), 0u) << "nothing is reported";
}

// A material slot as a script table carries the palette script form's keys, so it loads back
// as a palette entry.
TEST_F(QVValuesSamplingTest, MaterialSlotsBecomePaletteEntryTables)
{
    QVMaterialSlot slot;
    slot.mName = QVEnum("Hull");
    slot.mDiffuse = QVVector(0.1f, 0.2f, 0.3f);
    slot.mEmitValue = 0.7f;
    slot.mEmitColor = QVVector(1.0f, 0.5f, 0.0f);
    slot.mEmitBloom = 2.0f;
    slot.mSpecular = QVVector(0.4f, 0.4f, 0.4f);
    slot.mSpecularHardness = 12.0f;
    slot.mBacksideColor = QVVector(0.0f, 0.0f, 1.0f);
    const QVScriptVar table = slot.ToScript(mScript);
    ASSERT_TRUE(table.IsTable());
    EXPECT_EQ(table.GetString("Name", ""), "Hull");
    EXPECT_FLOAT_EQ(table.GetVector("Diffuse", QVVector(), true).y, 0.2f);
    EXPECT_FLOAT_EQ(table.GetFloat("EmitValue", 0.0f), 0.7f);
    EXPECT_FLOAT_EQ(table.GetVector("EmitColor", QVVector(), true).y, 0.5f);
    EXPECT_FLOAT_EQ(table.GetFloat("EmitBloom", 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(table.GetVector("Specular", QVVector(), true).z, 0.4f);
    EXPECT_FLOAT_EQ(table.GetFloat("SpecularHardness", 0.0f), 12.0f);
    EXPECT_FLOAT_EQ(table.GetVector("BacksideColor", QVVector(), true).z, 1.0f);
}
