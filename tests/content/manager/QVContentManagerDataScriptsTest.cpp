#include "content/QVContentTestSupport.h"

#include "common/QVScopedCurrentPath.h"
#include "content/records/QVDataCategory.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVScopedCurrentContext.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using QVDataScriptsTest = QVContentScriptTest;

std::vector<std::string> Texts(const QVArray<QVEnum>& inNames)
{
    std::vector<std::string> texts;
    for (const QVEnum name : inNames)
        texts.push_back(name.GetString().GetStd());
    return texts;
}

// The editor data table of most tests: every kind of entry LoadDataScripts meets.
constexpr const char* QV_EDITOR_DATA = R"({
    ParticleSystems = { Spark = { Name = "Spark", Loop = false, Styles = { { Rate = 5 } } } },
    WallPatterns = { Pair = { Name = "Pair", Width = 2, Height = 1, Tilesets = { "Bridge", "Hull" } } },
    Fog = {
        Smoke = { Name = "Smoke", Red = 0.25, Density = 0.5 },
        Clear = { Name = "Clear" },
    },
    PersistenceProfile = { Ship = { Name = "Ship", InstantiateLevel = "QV_LOD_PHYSICS", Expire = true } },
    MaterialType = { Metal = { Name = "Metal" } },
    MaterialForm = { Rod = { Name = "Rod" } },
    PhysicsEffects = { Spark = { Name = "Spark", Sound = "Zap" } },
    Textures = {},
    PlanetTerrains = {},
    ShaderCache = {},
    InventoryItems = { Medkit = { Name = "Medkit", Icon = "Medkit" } },
    Equipment = { Jetpack = { EquipmentJetPackLevel = 2, EquipmentGridTypeBody = true } },
    ValueAnims = { Pulse = { [0] = { Scale = 1 }, [1] = { Scale = 2 } } },
})";
} // namespace

// The store files tables by category and name: category 0 only stores (and is written as
// "ParticleSystems"), a table without "Name" goes under the empty name (and still feeds its
// registry), unknown categories report.
TEST_F(QVDataScriptsTest, TablesAreStoredByCategoryAndName)
{
    const QVScriptVar probe = Eval("{ Name = 'Probe', Density = 0.75 }");
    mpManager->SetDataScript(QVDataCategory::QV_DATA_UNNAMED, probe);
    EXPECT_TRUE(DeepEqual(mpManager->GetDataScript(0, "Probe"), probe));
    QVArray<QVEnum> names;
    mpManager->GetDataScriptNames(0, names);
    EXPECT_EQ(Texts(names), std::vector<std::string>{"Probe"});
    EXPECT_EQ(mpManager->GetFog("Probe").mDensity, 0.0f) << "category 0 feeds no registry";
    const QVScriptVar all = mpManager->GetAllDataScripts(mScript);
    EXPECT_TRUE(all.GetTableValue("Fog").IsTable());
    EXPECT_TRUE(DeepEqual(all.GetTableValue("ParticleSystems").GetTableValue("Probe"), probe))
        << "category 0 (the particle systems) travels in the editor data";
    int32_t keys = 0;
    all.ForEachPair([&](const QVScriptVar&, const QVScriptVar&) { ++keys; });
    EXPECT_EQ(keys, 11) << "only the categories 0 and 2 to 11 are written";

    const QVScriptVar unnamed = Eval("{ Density = 0.5 }");
    mpManager->SetDataScript(QVDataCategory::QV_DATA_FOG, unnamed);
    EXPECT_TRUE(DeepEqual(mpManager->GetDataScript(3, QVEnum()), unnamed));
    EXPECT_EQ(mpManager->GetFog(QVEnum()).mDensity, 0.5f);

    EXPECT_FALSE(mpManager->GetDataScript(77, "Probe").IsTable());
    QVArray<QVEnum> none;
    mpManager->GetDataScriptNames(77, none);
    EXPECT_TRUE(none.IsEmpty());

    mpManager->SetDataScript(12, probe);
    EXPECT_TRUE(mReports.Contains("QVContentManager::SetDataScript() no handler for category: 12"));
    EXPECT_TRUE(mpManager->GetDataScript(12, "Probe").IsTable()) << "the table stays stored";
}

// Names come out sorted by their lower-cased texts, together with what the array held.
TEST_F(QVDataScriptsTest, NamesAreSortedIgnoringCase)
{
    for (const char* name : {"beta", "gamma", "Alpha"})
    {
        mpManager->SetDataScript(5, Eval(std::string("{ Name = '") + name + "' }"));
        mpManager->SetRegisteredDataScript("Equipment", name, Eval("{}"));
    }
    QVArray<QVEnum> names;
    names.Add("Delta");
    mpManager->GetDataScriptNames(5, names);
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
    QVArray<QVEnum> registered;
    mpManager->GetRegisteredDataScriptNames("Equipment", registered);
    EXPECT_EQ(Texts(registered), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
}

// Registered categories: a lookup makes the category known (written as an empty table), a
// category without a load handler keeps its table and reports.
TEST_F(QVDataScriptsTest, RegisteredCategoriesStoreAndReport)
{
    EXPECT_FALSE(mpManager->GetRegisteredDataScript("ValueAnims", "Nothing").IsTable());
    QVScriptVar all = mpManager->GetAllDataScripts(mScript);
    EXPECT_TRUE(DeepEqual(all.GetTableValue("ValueAnims"), Eval("{}")));
    EXPECT_TRUE(all.GetTableValue("Equipment").IsNil()) << "never used, so not written";

    const QVScriptVar custom = Eval("{ Speed = 3 }");
    mpManager->SetRegisteredDataScript("Custom", "Thing", custom);
    EXPECT_TRUE(mReports.Contains("QVContentManager::SetRegisteredDataScript() no handler for category: Custom"));
    EXPECT_TRUE(DeepEqual(mpManager->GetRegisteredDataScript("Custom", "Thing"), custom));
    all = mpManager->GetAllDataScripts(mScript);
    EXPECT_TRUE(DeepEqual(all.GetTableValue("Custom"), Eval("{ Thing = { Speed = 3 } }")));
}

// A whole editor data table loads into the stores and the records, and comes back as the same
// table; categories nobody registered and entries that are not tables are left out.
TEST_F(QVDataScriptsTest, EditorDataLoadsAndRebuildsIntoTheSameTable)
{
    Run(std::string("Data = ") + QV_EDITOR_DATA);
    Run("Data.Bogus = { X = { Name = 'X' } }; Data.Fog.Broken = 7");
    const QVScriptVar data = mScript.GetGlobal("Data");
    mpManager->LoadDataScripts(data, mScript);
    EXPECT_EQ(mReports.GetCount(), 0u);

    Run(std::string("Expected = ") + QV_EDITOR_DATA);
    EXPECT_TRUE(DeepEqual(mpManager->GetAllDataScripts(mScript), mScript.GetGlobal("Expected")));

    EXPECT_EQ(mpManager->GetFog("Smoke").mRed, 0.25f);
    EXPECT_EQ(mpManager->GetFog("Clear").mSlope, 1.0f);
    EXPECT_EQ(mpManager->GetPersistenceProfile("Ship").mInstantiateLevel, 6);
    EXPECT_TRUE(mpManager->GetPersistenceProfile("Ship").mExpire);
    EXPECT_EQ(mpManager->GetMaterialType("Metal"), QVEnum("Metal"));
    EXPECT_EQ(mpManager->GetMaterialForm("Rod"), QVEnum("Rod"));
    ASSERT_TRUE(mpManager->GetWallPattern("Pair"));
    EXPECT_EQ(mpManager->GetWallPattern("Pair")->GetTileList().GetCount(), 3);
    EXPECT_EQ(mpManager->GetEquipment("Jetpack").mJetPackLevel, 2.0f);
    EXPECT_TRUE(mpManager->GetEquipment("Jetpack").mGridTypeBody);
    EXPECT_EQ(mpManager->GetValuesAnim("Pulse").GetTracks().GetCount(), 1);
    EXPECT_FALSE(mpManager->GetDataScript(2, "X").IsTable());
}

// Every text value of the loaded data is counted, keys are not; counts add up over loads, and
// a table that holds itself is walked once.
TEST_F(QVDataScriptsTest, NameCountsAddUpOverLoadsAndSurviveLoops)
{
    Run(R"(Data = {
        MaterialType = { Metal = { Name = "Metal", Note = "Shiny", Tags = { "Shiny", "Hard" } } },
        Equipment = { Boots = { Colour = "Shiny" } },
    })");
    mpManager->LoadDataScripts(mScript.GetGlobal("Data"), mScript);
    EXPECT_EQ(mpManager->GetNameReferenceCount("Shiny"), 3);
    EXPECT_EQ(mpManager->GetNameReferenceCount("Metal"), 1) << "the value of Name, not the key";
    EXPECT_EQ(mpManager->GetNameReferenceCount("Hard"), 1);
    EXPECT_EQ(mpManager->GetNameReferenceCount("Boots"), 0);
    EXPECT_EQ(mpManager->GetNameReferenceCount("Unknown"), 0);
    mpManager->LoadDataScripts(mScript.GetGlobal("Data"), mScript);
    EXPECT_EQ(mpManager->GetNameReferenceCount("Shiny"), 6);
    EXPECT_EQ(mpManager->GetNameReferenceCount("Metal"), 2);

    // A loop back to the record and a table shared by two branches.
    Run(R"(
        local shared = { "Twice" }
        Loop = { Name = "Loop", Left = shared, Right = shared }
        Loop.Self = Loop
        Loop.Left.Back = Loop
    )");
    mpManager->SetDataScript(6, mScript.GetGlobal("Loop"));
    mpManager->LoadDataScripts(Eval("{}"), mScript);
    EXPECT_EQ(mpManager->GetNameReferenceCount("Loop"), 1);
    EXPECT_EQ(mpManager->GetNameReferenceCount("Twice"), 2) << "one count per occurrence";
}

// Clearing a category empties its tables; only textures and shader cache have a handler.
TEST_F(QVDataScriptsTest, ClearingACategoryEmptiesItsTables)
{
    mpManager->SetDataScript(8, Eval("{ Name = 'Rock.png' }"));
    mpManager->ClearDataScripts(8);
    EXPECT_FALSE(mpManager->GetDataScript(8, "Rock.png").IsTable());
    EXPECT_EQ(mReports.GetCount(), 0u);

    mpManager->SetDataScript(2, Eval("{ Name = 'Plain', Width = 1, Height = 1 }"));
    mpManager->ClearDataScripts(2);
    EXPECT_FALSE(mpManager->GetDataScript(2, "Plain").IsTable());
    EXPECT_TRUE(mpManager->GetWallPattern("Plain")) << "the records stay";
    EXPECT_TRUE(mReports.Contains("QVContentManager::ClearDataScripts() no handler for category: 2"));
}

// The forms without a script state use the calling thread's current context; without one they
// report and do nothing.
TEST_F(QVDataScriptsTest, WithoutAContextTheStateFormsReport)
{
    QVScopedCurrentContext none(nullptr);
    EXPECT_TRUE(mpManager->GetAllDataScripts().IsEmpty());
    mpManager->LoadDataScripts(Eval("{ Fog = { A = { Name = 'A' } } }"));
    EXPECT_TRUE(mReports.Contains("needs a context with a script state"));
}

namespace
{
class QVContentTestContext : public QVContext
{
public:
    QVContentTestContext() : QVContext(QV_KIND_GAMEPLAY) {}
    ~QVContentTestContext() override { StopThread(); }
    const char* GetName() const override { return "Gameplay"; }
    void Update() override {}
    bool HandleMessage(QVMessage* inMessage) override { return QVContext::HandleMessage(inMessage); }
};
} // namespace

// The default content: the editor data file of the content folder, read by the core scripts'
// QVLoadLuaDataFile in a context's state, loads without a report and rebuilds into the table
// the file holds.
TEST(QVDefaultEditorData, LoadsThroughTheCoreScriptsAndRebuildsTheFile)
{
    QVTempFolder folder;
    const std::filesystem::path source = std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Scripts";
    std::filesystem::copy(source, folder.GetPath() / "Scripts", std::filesystem::copy_options::recursive);
    folder.WriteFile("Scripts/Data/Broken.lua", "return { Fog = ");
    QVScopedCurrentPath working(folder.GetPath());
    QVReportRecorder reports;

    QVContentTestContext context;
    QVScopedCurrentContext current(&context);
    context.InitScriptState();
    QVContentManager manager;
    QVScript& script = *context.GetScript();
    const QVScriptVar load = script.GetGlobal("QVLoadLuaDataFile");
    const QVScriptVar data = QVScript::CallFunction(load, "Scripts\\Data\\QVEditorData.lua", 1);
    ASSERT_TRUE(data.IsTable());
    manager.LoadDataScripts(data);
    EXPECT_EQ(reports.GetCount(), 0u);

    const QVScriptVar again = QVScript::CallFunction(load, "Scripts\\Data\\QVEditorData.lua", 1);
    const QVScriptVar rebuilt = manager.GetAllDataScripts();
    script.GetGlobals().SetTableValue("Rebuilt", rebuilt);
    script.GetGlobals().SetTableValue("Again", again);
    ASSERT_TRUE(script.RunString(R"(
        local function same(a, b)
            if type(a) ~= type(b) then return false end
            if type(a) ~= "table" then return a == b end
            for k, v in pairs(a) do if not same(v, b[k]) then return false end end
            for k in pairs(b) do if a[k] == nil then return false end end
            return true
        end
        Same = same(Rebuilt, Again)
    )"));
    EXPECT_TRUE(script.GetGlobal("Same").AsBool(false));

    EXPECT_GE(manager.GetWallPattern("BridgePanels")->GetTileList().GetCount(), 3);
    EXPECT_EQ(manager.GetFog("Smoke").mDensity, 0.15f);
    EXPECT_EQ(manager.GetPersistenceProfile("PersistenceActor").mInstantiateLevel, 4);
    EXPECT_TRUE(manager.GetPersistenceProfile("PersistenceDroppedItem").mExpire);
    EXPECT_EQ(manager.GetMaterialType("Metal"), QVEnum("Metal"));
    EXPECT_EQ(manager.GetMaterialForm("Gas"), QVEnum("Gas"));
    const QVDataPlanetTerrains terrains = manager.GetPlanetTerrains("Default");
    ASSERT_EQ(terrains.GetCount(), 4);
    EXPECT_EQ(terrains.GetTerrain(1).mName, QVEnum("Rock"));
    EXPECT_EQ(terrains.GetTerrain(1).mTexture, QVEnum("Terrain_Rock.png"));

    // A missing data file gives nil quietly; a broken one is reported.
    EXPECT_TRUE(QVScript::CallFunction(load, "Scripts\\Data\\Missing.lua", 1).IsNil());
    EXPECT_EQ(reports.GetCount(), 0u);
    EXPECT_FALSE(QVScript::CallFunction(load, "Scripts\\Data\\Broken.lua", 1).IsTable());
    EXPECT_EQ(reports.GetCount(), 1u);
}
