// The editor's modified interior lights: records, their script classes made by the script's
// "QVMakeClass", entity types and the refresh of placed lights.

#include "interiors/lights/QVModifiedLights.h"

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets its own script state and content manager. A change made through mLights ends up
// in two places, the light's record and its class table, and the tests read both back from the
// content manager, while mRefreshes counts the calls of the refresh callback.
class QVModifiedLightsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScript.Open());
        // This class maker fills in nothing but the name and base, so any other field a test finds
        // in a class was written by the lights code.
        ASSERT_TRUE(mScript.RunString("function QVMakeClass(name, base) return { ClassName = name, Base = base } end"));
    }
    void TearDown() override
    {
        // The content manager goes first because it holds script tables, which must not outlive
        // the state they belong to.
        mpContent.reset();
        mScript.Close();
    }

    QVScriptVar ClassOf(const QVString& inName) { return mpContent->GetEntityTypeTable(QVEnum(inName)); }

    QVReportRecorder mReports;
    QVScript mScript;
    std::unique_ptr<QVContentManager> mpContent = std::make_unique<QVContentManager>();
    int mRefreshes = 0;
    // Declared after mpContent and mRefreshes: members are initialised in order of declaration,
    // and this initialiser dereferences mpContent.
    QVModifiedLights mLights{*mpContent, [this] { ++mRefreshes; }};
};
} // namespace

TEST_F(QVModifiedLightsTest, ANewLightHasTheDefaultsAndAClassOfItsOwn)
{
    QVRandom random(3);
    const QVString name = mLights.Create(random, mScript);
    // A search from position 0 can match only at the start, so the result 0 means that the name
    // begins with "Light-".
    EXPECT_EQ(name.GetStd().rfind("Light-", 0), 0u);
    QVScriptVar described = mLights.Describe(name, mScript);
    ASSERT_TRUE(described.IsTable());
    EXPECT_EQ(described.GetString("DisplayName", ""), QVString("New Light"));
    // (The description's "Color" is a vector object, which this bare script state has no class
    // for; the record holds it.)
    QVInteriorLight record;
    ASSERT_TRUE(mpContent->FindInteriorLight(QVEnum(name), record));
    EXPECT_EQ(QVVector(record.mRed, record.mGreen, record.mBlue), QVVector(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(record.mBaseItem, QVEnum("Items.CeilingLightBase"));
    EXPECT_FLOAT_EQ(described.GetFloat("Radius", 0.0f), 8.0f);

    QVScriptVar lightClass = ClassOf(name);
    ASSERT_TRUE(lightClass.IsTable());
    EXPECT_EQ(lightClass.GetString("Base", ""), QVString("QVWorldObject"));
    EXPECT_EQ(lightClass.GetString("MenuCategory", ""), QVString("Lights"));
    EXPECT_EQ(lightClass.GetString("Path", ""), QVString("Furniture.CeilingLight.qvm"));
    QVScriptVar addon = lightClass.GetTableValue("LightAddon");
    EXPECT_EQ(addon.GetString("Target", ""), QVString("Light_1"));
    EXPECT_EQ(addon.GetString("Type", ""), QVString("Point"));
    // Script arrays count from 1, so entry 3 is the last of the three colour components, the blue
    // of the white default.
    EXPECT_EQ(addon.GetTableValue("Color").GetTableValue(3).AsDouble(0.0), 1.0);
    // Creating a light writes a record and a class but asks for one refresh in total.
    EXPECT_EQ(mRefreshes, 1);
    EXPECT_TRUE(mLights.DescribeAll(mScript).GetTableValue(1).IsTable());
}

// An update writes the record and the same class table; the defaults reset a changed light.
TEST_F(QVModifiedLightsTest, UpdatesChangeTheClassAndTheDefaultsResetIt)
{
    const QVEnum name("Light-5");
    mLights.CreateModifiedInteriorLight(name, mScript);
    QVScriptVar before = ClassOf("Light-5");
    mLights.RegisterModifiedLightType(name, QVEnum("Lamp"), QVEnum("Items.Other"), 1.0f, 0.5f, 0.0f, 2.5f, mScript);
    QVScriptVar after = ClassOf("Light-5");
    EXPECT_FLOAT_EQ(after.GetTableValue("LightAddon").GetFloat("Radius", 0.0f), 2.5f);
    EXPECT_EQ(after.GetString("DisplayName", ""), QVString("Lamp"));
    // The probe is written through the handle taken before the update and read through the one
    // taken after it. It is found only if both refer to one table, so whoever already holds the
    // class sees the new values.
    before.SetString("Probe", QVString("same"));
    EXPECT_EQ(after.GetString("Probe", ""), QVString("same"));
    // One refresh for the creation and one for the update.
    EXPECT_EQ(mRefreshes, 2);

    // Creating under a name already in use overwrites that light: the radius goes from 2.5 back to
    // 8 and the name from "Lamp" to "New Light".
    mLights.CreateModifiedInteriorLight(name, mScript);
    QVScriptVar reset = mLights.Describe("Light-5", mScript);
    EXPECT_EQ(reset.GetString("DisplayName", ""), QVString("New Light"));
    EXPECT_FLOAT_EQ(reset.GetFloat("Radius", 0.0f), 8.0f);
}

// Unknown names and the empty name change nothing; destroying removes record and entity type.
TEST_F(QVModifiedLightsTest, UnknownNamesAreLeftAloneAndDestroyRemovesTheType)
{
    // No light of this name was created, and an update must neither add a record nor ask for a
    // refresh.
    mLights.RegisterModifiedLightType(QVEnum("Light-9"), QVEnum("X"), QVEnum("Y"), 1.0f, 1.0f, 1.0f, 1.0f, mScript);
    EXPECT_TRUE(mLights.Describe("Light-9", mScript).IsEmpty());
    EXPECT_EQ(mRefreshes, 0);

    mLights.CreateModifiedInteriorLight(QVEnum("Light-1"), mScript);
    mLights.Destroy("");
    EXPECT_TRUE(mLights.Describe("Light-1", mScript).IsTable());
    mLights.Destroy("Light-1");
    EXPECT_TRUE(mLights.Describe("Light-1", mScript).IsEmpty());
    EXPECT_FALSE(mpContent->HasEntityType(QVEnum("Light-1")));
}

// Without "QVMakeClass" the light keeps an empty class and is still described.
TEST_F(QVModifiedLightsTest, WithoutAClassMakerTheLightHasNoClass)
{
    ASSERT_TRUE(mScript.RunString("QVMakeClass = nil"));
    mLights.CreateModifiedInteriorLight(QVEnum("Light-2"), mScript);
    QVInteriorLight record;
    ASSERT_TRUE(mpContent->FindInteriorLight(QVEnum("Light-2"), record));
    // Either a null pointer or a held value that is no table counts as having no class; the null
    // test comes first so that the cast has an object to work on.
    EXPECT_FALSE(record.mpClassTable && dynamic_cast<QVScriptVar*>(record.mpClassTable.Get())->IsTable());
    EXPECT_EQ(record.mDisplayName, QVEnum("New Light"));
    // A missing class maker is an accepted state and leaves no report.
    EXPECT_EQ(mReports.GetCount(), 0u);
}
