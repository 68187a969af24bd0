// The planet terrains menu on the default editor data, driven through the debug interface's
// input: a typed value reaches the set the game reads, the structural edits (add, copy, move,
// delete) change the set's terrains at the end of their frame, and edits naming a terrain the
// set no longer has, or growing it past eight, change nothing.

#include "editor/QVEditorTestFixture.h"

#include "content/records/QVDataCategory.h"
#include "editor/QVEditorMenuPlanetTerrains.h"
#include "editor/QVEditorObjectKinds.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const QVEnum kDefault("Default");

std::vector<std::string> TerrainNames(const QVDataPlanetTerrains& inSet)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < inSet.GetCount(); ++i)
        names.push_back(inSet.GetTerrain(i).mName.GetString().GetStd());
    return names;
}
} // namespace

class QVEditorPlanetTerrainsMenuTest : public ::testing::Test, public QVEditorTestFixture
{
protected:
    void SetUp() override
    {
        mEditor.SetOpen(true);
        Frame(2);
        mEditor.SelectObjectType(QV_OBJECT_TYPE_PLANET_TERRAINS);
        mEditor.OpenObject(mGame.mGameplay, kDefault);
        Frame(2);
        mpMenu = dynamic_cast<QVEditorMenuPlanetTerrains*>(&LastMenu());
        ASSERT_NE(mpMenu, nullptr);
    }

    // The centre of a row of the set's region ("Terrain", the first region inside the "Left
    // Frame"), as the last frame laid it out.
    bool FindSetRow(int32_t inRow, float& outX, float& outY) const
    {
        const std::string prefix = std::string(mpMenu->GetTitle().c_str()) + "/Left Frame_";
        for (ImGuiWindow* window : GImGui->Windows)
        {
            if (std::strncmp(window->Name, prefix.c_str(), prefix.size()) != 0 || !std::strstr(window->Name, "/Terrain_"))
                continue;
            const float row = ImGui::GetFrameHeight() + GImGui->Style.ItemSpacing.y;
            outX = window->DC.CursorStartPos.x + 40.0f;
            outY = window->DC.CursorStartPos.y + row * static_cast<float>(inRow) + ImGui::GetFrameHeight() * 0.5f;
            return true;
        }
        return false;
    }

    QVDataPlanetTerrains Held() const { return mContent.GetPlanetTerrains(kDefault); }

    QVEditorMenuPlanetTerrains* mpMenu = nullptr;
};

// Opened and left alone, the set is not written back; a typed altitude noise scale is in the
// set the game reads at once, with its four terrains and their values kept.
TEST_F(QVEditorPlanetTerrainsMenuTest, ATypedValueReachesTheSetTheGameReads)
{
    EXPECT_EQ(mpMenu->GetTitle().GetStd().substr(0, 25), "PlanetTerrains: Default##");
    EXPECT_EQ(mpMenu->GetTerrains().size(), 4u);
    EXPECT_TRUE(mpMenu->GetTextureNames().Contains(QVEnum("Terrain_Snow.png")));
    EXPECT_TRUE(mpMenu->GetTextureID(QVEnum("Terrain_Planet.png")).IsValid()) << "the planet texture is shown";
    EXPECT_TRUE(mpMenu->GetTextureID(QVEnum("Terrain_Rock.png")).IsValid()) << "the terrains' textures are shown";
    MarkStoredTable(QVDataCategory::QV_DATA_PLANET_TERRAINS, "Default");
    Frame(3);
    EXPECT_TRUE(IsStoredTableMarked(QVDataCategory::QV_DATA_PLANET_TERRAINS, "Default"));

    float x = 0.0f;
    float y = 0.0f;
    ASSERT_TRUE(FindSetRow(0, x, y));
    // A click into a number field selects its text: what is typed replaces it.
    Click(x, y);
    Type("1234");
    const QVDataPlanetTerrains held = Held();
    EXPECT_FLOAT_EQ(held.mHeightNoiseScale, 1234.0f);
    EXPECT_FLOAT_EQ(held.mLatitudeNoiseScale, 10000000.0f);
    EXPECT_EQ(held.mPlanetTexture, QVEnum("Terrain_Planet.png"));
    EXPECT_EQ(TerrainNames(held), (std::vector<std::string>{"Snow", "Rock", "Grass", "Sand"}));
    EXPECT_FLOAT_EQ(held.GetTerrain(1).mNormalEdge, 35.0f);
    EXPECT_FLOAT_EQ(held.GetTerrain(0).mLatitudeEdge, 60.0f);
}

// Each structural edit is applied at the end of the frame after it is asked for and written
// back in that frame. Indices are those of the set as it is then: a terrain the set no longer
// has, a move past either end, or a ninth terrain change nothing.
TEST_F(QVEditorPlanetTerrainsMenuTest, StructuralEditsReachTheGameAndOutOfRangeOnesChangeNothing)
{
    struct Case
    {
        const char* mWhat;
        void (*mRequest)(QVEditorMenuPlanetTerrains&);
        std::vector<std::string> mAfter;
    };
    const Case cases[] = {
        {"copy of 2 at 2", [](QVEditorMenuPlanetTerrains& m) { m.RequestInsert(2, 2); },
         {"Snow", "Rock", "Grass", "Grass", "Sand"}},
        {"move 0 up", [](QVEditorMenuPlanetTerrains& m) { m.RequestMove(0, true); },
         {"Snow", "Rock", "Grass", "Grass", "Sand"}},
        {"move 4 down", [](QVEditorMenuPlanetTerrains& m) { m.RequestMove(4, false); },
         {"Snow", "Rock", "Grass", "Grass", "Sand"}},
        {"move 4 up", [](QVEditorMenuPlanetTerrains& m) { m.RequestMove(4, true); },
         {"Snow", "Rock", "Grass", "Sand", "Grass"}},
        {"delete 9", [](QVEditorMenuPlanetTerrains& m) { m.RequestDelete(9); },
         {"Snow", "Rock", "Grass", "Sand", "Grass"}},
        {"copy of 7 (none)", [](QVEditorMenuPlanetTerrains& m) { m.RequestInsert(0, 7); },
         {"Snow", "Rock", "Grass", "Sand", "Grass"}},
        {"default at 6 (past the end)", [](QVEditorMenuPlanetTerrains& m) { m.RequestInsert(6, -1); },
         {"Snow", "Rock", "Grass", "Sand", "Grass"}},
        {"delete 0", [](QVEditorMenuPlanetTerrains& m) { m.RequestDelete(0); }, {"Rock", "Grass", "Sand", "Grass"}},
    };
    for (const Case& test : cases)
    {
        test.mRequest(*mpMenu);
        Frame();
        EXPECT_EQ(TerrainNames(Held()), test.mAfter) << test.mWhat;
    }

    // Up to eight; a ninth is refused.
    for (int32_t i = 0; i < 5; ++i)
    {
        mpMenu->RequestInsert(0, -1);
        Frame();
    }
    EXPECT_EQ(Held().GetCount(), 8);
    EXPECT_EQ(Held().GetTerrain(0).mName, QVEnum()) << "a default terrain";

    // Deleted down to none, the set is held without terrains and a new one can be added.
    for (int32_t i = 0; i < 8; ++i)
    {
        mpMenu->RequestDelete(0);
        Frame();
    }
    EXPECT_EQ(Held().GetCount(), 0);
    mpMenu->RequestDelete(0);
    Frame();
    EXPECT_EQ(Held().GetCount(), 0);
    mpMenu->RequestInsert(0, -1);
    Frame();
    EXPECT_EQ(Held().GetCount(), 1);
}
