// The in-game editor driven through the debug interface's input in a headless gameplay context
// on the default editor data: the object window, a record menu of each kind, edits written back
// into the records the game reads (only when a value changed), the refusals of "Add" and of
// names too long, and "Export Data".

#include "editor/QVEditorTestFixture.h"

#include "common/QVTestSupport.h"
#include "content/records/QVDataCategory.h"
#include "editor/QVEditorMenuFog.h"
#include "editor/QVEditorMenuPhysicsEffect.h"
#include "editor/QVEditorMenuTexture.h"
#include "editor/QVEditorObjectKinds.h"
#include "platform/window/QVOSWindowMessages.h"
#include "runtime/script/QVScript.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
std::string ReadFile(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Texts(const QVArray<QVEnum>& inNames)
{
    std::vector<std::string> texts;
    for (const QVEnum name : inNames)
        texts.push_back(name.GetString().GetStd());
    return texts;
}
} // namespace

class QVEditorTest : public ::testing::Test, public QVEditorTestFixture
{
protected:
    void SetUp() override
    {
        mEditor.SetOpen(true);
        Frame(2);
    }

    QVEditorMenu& Open(QVEnum inKind, const char* inName)
    {
        mEditor.SelectObjectType(inKind);
        mEditor.OpenObject(mGame.mGameplay, QVEnum(inName));
        Frame(2);
        return LastMenu();
    }

    // Clicks into a field of the last menu and types over what it holds.
    void TypeIntoField(int32_t inRow, const std::string& inText)
    {
        float x = 0.0f;
        float y = 0.0f;
        ASSERT_TRUE(FindFieldRow(LastMenu(), inRow, x, y));
        Click(x, y);
        Type(inText);
    }
};

// Before a kind is chosen the list is empty; the "Fog" button (the first of the types, clicked
// with the mouse) lists the fog records sorted; a kind that holds no records says so and
// opening a name of the shader cache reports that it has no menu, and the editor goes on.
TEST_F(QVEditorTest, TheObjectWindowListsTheRecordsOfTheKindItsButtonChooses)
{
    EXPECT_EQ(mEditor.GetObjectType(), QVEnum());
    EXPECT_TRUE(mEditor.GetObjectNames().IsEmpty());
    // The first button of the "Types" region, under the menu bar, inside two paddings.
    Click(20.0f, ImGui::GetFrameHeight() + 14.0f + 8.0f + 8.0f + 8.0f);
    EXPECT_EQ(mEditor.GetObjectType(), QV_OBJECT_TYPE_FOG);
    EXPECT_EQ(Texts(mEditor.GetObjectNames()),
              (std::vector<std::string>{"Clear", "InteriorHaze", "Smoke", "ToxicGas"}));

    QVReportRecorder reports;
    mEditor.SelectObjectType(QV_OBJECT_TYPE_SHADER_CACHE);
    Frame();
    EXPECT_TRUE(mEditor.GetObjectNames().IsEmpty()) << "the default content ships no shader cache";
    mEditor.OpenObject(mGame.mGameplay, QVEnum("Anything"));
    Frame(2);
    EXPECT_TRUE(mEditor.GetMenus().IsEmpty());
    ASSERT_EQ(reports.GetReports().size(), 1u);
    EXPECT_EQ(reports.GetReports()[0].text.GetStd(), "Editor unrecognized object type: QV_OBJECT_TYPE_SHADER_CACHE");

    mEditor.SelectObjectType(QV_OBJECT_TYPE_INTERIOR_GENERATOR);
    EXPECT_EQ(mEditor.GetObjectNames().GetCount(), 10) << "the generators' script classes and the content's two";
}

// One menu per opened record of every kind that has one, each titled by its kind and record
// with a number of its own; frames without an edit never write the record back (the stored
// table keeps a mark a fresh table would lack).
TEST_F(QVEditorTest, EachKindOpensItsMenuAndUnchangedRecordsAreNotWrittenBack)
{
    struct Case
    {
        QVEnum mKind;
        int32_t mCategory;
        const char* mName;
        const char* mPrefix;
    };
    const Case cases[] = {
        {QV_OBJECT_TYPE_FOG, QVDataCategory::QV_DATA_FOG, "Smoke", "Fog"},
        {QV_OBJECT_TYPE_PERSISTENCE_PROFILE, QVDataCategory::QV_DATA_PERSISTENCE_PROFILE, "PersistenceActor",
         "PersistenceProfile"},
        {QV_OBJECT_TYPE_MATERIAL_TYPE, QVDataCategory::QV_DATA_MATERIAL_TYPE, nullptr, "MaterialType"},
        {QV_OBJECT_TYPE_MATERIAL_FORM, QVDataCategory::QV_DATA_MATERIAL_FORM, nullptr, "MaterialForm"},
        {QV_OBJECT_TYPE_PHYSICS_EFFECT, QVDataCategory::QV_DATA_PHYSICS_EFFECTS, "BlasterBlast", "Physics Effect"},
        {QV_OBJECT_TYPE_TEXTURES, QVDataCategory::QV_DATA_TEXTURES, nullptr, "Texture"},
    };
    for (const Case& test : cases)
    {
        mEditor.SelectObjectType(test.mKind);
        ASSERT_FALSE(mEditor.GetObjectNames().IsEmpty()) << test.mPrefix;
        const std::string name = test.mName ? test.mName : mEditor.GetObjectNames()[0].GetString().GetStd();
        MarkStoredTable(test.mCategory, name.c_str());
        const QVEditorMenu& menu = Open(test.mKind, name.c_str());
        Frame(3);
        EXPECT_EQ(menu.GetTitle().GetStd(),
                  std::string(test.mPrefix) + ": " + name + "##" + std::to_string(QVEditorMenu::GetMenuCount()));
        EXPECT_TRUE(IsStoredTableMarked(test.mCategory, name.c_str())) << test.mPrefix << " " << name;
    }
    EXPECT_EQ(mEditor.GetMenus().GetCount(), 6);

    // The same record twice: two windows whose titles differ in their numbers.
    const std::string first = Open(QV_OBJECT_TYPE_FOG, "Smoke").GetTitle().GetStd();
    const std::string second = Open(QV_OBJECT_TYPE_FOG, "Smoke").GetTitle().GetStd();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.substr(0, first.find("##")), second.substr(0, second.find("##")));

    // Closed and opened again, the editor shows the same menus; a closed window drops its menu.
    mEditor.SetOpen(false);
    Frame();
    mEditor.SetOpen(true);
    Frame();
    EXPECT_EQ(mEditor.GetMenus().GetCount(), 8);
    mEditor.GetMenus()[0]->Close();
    Frame();
    EXPECT_EQ(mEditor.GetMenus().GetCount(), 7);
}

// Typed into the fields of the physics effect and the fog, a value is in the record the game
// reads in the same frame; the other fields keep their stored values.
TEST_F(QVEditorTest, ATypedValueIsInTheRecordTheGameReadsAtOnce)
{
    Open(QV_OBJECT_TYPE_PHYSICS_EFFECT, "BlasterBlast");
    TypeIntoField(1, "42");
    const QVDataPhysicsEffect effect = mContent.GetPhysicsEffect(QVEnum("BlasterBlast"));
    EXPECT_FLOAT_EQ(effect.mDamage, 42.0f);
    EXPECT_FLOAT_EQ(effect.mForce, 40.0f);
    EXPECT_FALSE(effect.mDamageResponsibleActor);
    EXPECT_FLOAT_EQ(StoredTable(QVDataCategory::QV_DATA_PHYSICS_EFFECTS, "BlasterBlast").GetFloat("Damage", 0.0f), 42.0f);

    Open(QV_OBJECT_TYPE_FOG, "Smoke");
    // Row 0 is the colour; row 1 "Slope".
    TypeIntoField(1, "3.5");
    EXPECT_FLOAT_EQ(mContent.GetFog(QVEnum("Smoke")).mSlope, 3.5f);
    EXPECT_FLOAT_EQ(mContent.GetFog(QVEnum("Smoke")).mDensity, 0.15f);
}

// A name field takes a name of up to 63 characters; a longer one is refused with a message and
// the record keeps its name, never a cut one. A long name the record already holds is kept
// whole when another field is written back.
TEST_F(QVEditorTest, NameFieldsRefuseNamesTooLongAndNeverCutThem)
{
    const std::string longName(80, 'p');
    QVScriptVar table = StoredTable(QVDataCategory::QV_DATA_PHYSICS_EFFECTS, "BlasterBlast");
    table.SetTableValue("Sound", longName.c_str());
    mContent.SetDataScript(QVDataCategory::QV_DATA_PHYSICS_EFFECTS, table);
    Open(QV_OBJECT_TYPE_PHYSICS_EFFECT, "BlasterBlast");
    TypeIntoField(1, "7");
    EXPECT_EQ(mContent.GetPhysicsEffect(QVEnum("BlasterBlast")).mSound.GetString().GetStd(), longName);

    // Row 0 "Particles": typed after what it holds (nothing).
    TypeIntoField(0, std::string(63, 'a'));
    EXPECT_EQ(mContent.GetPhysicsEffect(QVEnum("BlasterBlast")).mParticles.GetString().GetStd(), std::string(63, 'a'));
    Type("b");
    EXPECT_EQ(mContent.GetPhysicsEffect(QVEnum("BlasterBlast")).mParticles.GetString().GetStd(), std::string(63, 'a'))
        << "the 64th character is refused, the name stays whole";
    Key(QV_VK_BACK);
    Key(QV_VK_BACK);
    EXPECT_EQ(mContent.GetPhysicsEffect(QVEnum("BlasterBlast")).mParticles.GetString().GetStd(), std::string(62, 'a'));
}

// "Add" refuses an empty name, a name too long and the name of a record that exists (whose
// stored table stays as it was); a new name adds a record that the list then shows. A menu
// opened on a name without a table stores its edits under that name, never under the empty one.
TEST_F(QVEditorTest, AddRefusesEmptyLongAndExistingNamesAndNothingIsStoredUnderTheEmptyName)
{
    mEditor.SelectObjectType(QV_OBJECT_TYPE_FOG);
    MarkStoredTable(QVDataCategory::QV_DATA_FOG, "Smoke");
    for (const std::string& refused : {std::string(), std::string(64, 'x'), std::string("Smoke")})
    {
        EXPECT_FALSE(mEditor.AddObject(mGame.mGameplay, refused)) << refused;
        EXPECT_FALSE(mEditor.GetMessage().IsEmpty());
    }
    EXPECT_TRUE(IsStoredTableMarked(QVDataCategory::QV_DATA_FOG, "Smoke"));
    EXPECT_TRUE(mEditor.AddObject(mGame.mGameplay, "Mist"));
    EXPECT_TRUE(mEditor.GetObjectNames().Contains(QVEnum("Mist")));
    EXPECT_EQ(mEditor.GetObjectNames().GetCount(), 5);

    Open(QV_OBJECT_TYPE_FOG, "NoSuchFog");
    TypeIntoField(2, "0.5");
    EXPECT_FALSE(StoredTable(QVDataCategory::QV_DATA_FOG, "").IsTable()) << "nothing under the empty name";
    EXPECT_FLOAT_EQ(mContent.GetFog(QVEnum("NoSuchFog")).mDensity, 0.5f);
}

// The texture menu shows what the record knows, read-only, with the dimensions cut to whole
// numbers.
TEST_F(QVEditorTest, TheTextureMenuShowsItsRecordWithWholeDimensions)
{
    EXPECT_EQ(QVEditorMenuTexture::FormatDimensions(QVVector(1024.7f, 512.2f, 0.0f)).GetStd(), "1024 x 512");
    mEditor.SelectObjectType(QV_OBJECT_TYPE_TEXTURES);
    ASSERT_FALSE(mEditor.GetObjectNames().IsEmpty());
    const QVEnum name = mEditor.GetObjectNames()[0];
    auto& menu = static_cast<QVEditorMenuTexture&>(Open(QV_OBJECT_TYPE_TEXTURES, name.c_str()));
    EXPECT_EQ(menu.GetRecord().mName, name);
    EXPECT_TRUE(menu.GetTextureID().IsValid());
}

// "Export Data" writes every record (the edits included) so that a fresh load finds them; every
// text is written escaped, so a name with quotes, brackets and a line break stays one name and
// runs no code; exporting twice gives the same file.
TEST_F(QVEditorTest, ExportWritesEscapedRecordsThatLoadBackAndTwiceGivesTheSameFile)
{
    const std::string hostile = "x\"]] os.exit(3) --[[\n\\";
    mEditor.SelectObjectType(QV_OBJECT_TYPE_PHYSICS_EFFECT);
    ASSERT_TRUE(mEditor.AddObject(mGame.mGameplay, "Sneaky"));
    QVScriptVar table = StoredTable(QVDataCategory::QV_DATA_PHYSICS_EFFECTS, "Sneaky");
    table.SetTableValue("Sound", hostile.c_str());
    mContent.SetDataScript(QVDataCategory::QV_DATA_PHYSICS_EFFECTS, table);
    Open(QV_OBJECT_TYPE_PHYSICS_EFFECT, "BlasterBlast");
    TypeIntoField(1, "9");

    ASSERT_TRUE(mEditor.ExportData(mGame.mGameplay));
    const std::filesystem::path file = mGame.mFolder.GetPath() / "Scripts" / "Data" / "QVEditorData.lua";
    const std::string once = ReadFile(file);
    ASSERT_TRUE(mEditor.ExportData(mGame.mGameplay));
    EXPECT_EQ(ReadFile(file), once);

    QVScript& script = *mGame.mGameplay.GetScript();
    const QVScriptVar data =
        script.GetGlobals().CallMemberFunction("QVLoadLuaDataFile", QVString("Scripts\\Data\\QVEditorData.lua"), 1);
    ASSERT_TRUE(data.IsTable());
    QVContentManager fresh;
    fresh.LoadDataScripts(data, script);
    EXPECT_FLOAT_EQ(fresh.GetPhysicsEffect(QVEnum("BlasterBlast")).mDamage, 9.0f);
    EXPECT_EQ(fresh.GetPhysicsEffect(QVEnum("Sneaky")).mSound.GetString().GetStd(), hostile);
    EXPECT_EQ(fresh.GetFog(QVEnum("Smoke")).mDensity, mContent.GetFog(QVEnum("Smoke")).mDensity);
    fresh.Cleanup();
}
