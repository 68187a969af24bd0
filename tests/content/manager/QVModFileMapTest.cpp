#include "content/manager/QVModFileMap.h"

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A game folder with two mods, ModA and ModB, in that load order. Both replace the texture
// "Data\Textures\Rock.png" (in different letter cases); only ModA has a model; ModB has files
// where mods cannot replace anything.
class QVModFileMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.WriteFile("Data/Textures/Rock.png", "base");
        mFolder.WriteFile("Mods/ModA/Data/Textures/Rock.png", "a");
        mFolder.WriteFile("Mods/ModA/Data/Models/Ship.qvm", "a");
        mFolder.WriteFile("Mods/ModB/data/textures/ROCK.png", "b");
        mFolder.WriteFile("Mods/ModB/data/textures/Sub/Deep.png", "b");
        mFolder.WriteFile("Mods/ModB/data/Fonts/Face.ttf", "b");
        mFolder.WriteFile("Mods/ModB/data/Localization/Localization.csv", "b");
        mFolder.WriteFile("Mods/ModB/Shaders/Tolvar.fx", "b");
        // The mods list holds the folders lower-cased (as the mod initialisation builds it).
        mModPaths.Add("mods\\moda\\");
        mModPaths.Add("mods\\modb\\");
    }

    QVTempFolder mFolder;
    QVScopedCurrentPath mCurrentPath{mFolder.GetPath()};
    QVArray<QVString> mModPaths;
    QVModFileMap mMap;
};
} // namespace

TEST_F(QVModFileMapTest, TheLaterModWinsAndTheRealFileNameComesBack)
{
    mMap.SetModPaths(mModPaths);
    // Any letter case of the base path finds ModB's file, named as it is on disk.
    for (const char* path : {"Data\\Textures\\Rock.png", "DATA\\TEXTURES\\ROCK.PNG", "data\\textures\\rock.png"})
        EXPECT_EQ(mMap.Resolve(path), "Mods\\ModB\\data\\textures\\ROCK.png") << path;
    EXPECT_EQ(mMap.Resolve("Data\\Models\\Ship.qvm"), "Mods\\ModA\\Data\\Models\\Ship.qvm");
    EXPECT_EQ(mMap.Resolve("Data\\Localization\\Localization.csv"), "Mods\\ModB\\data\\Localization\\Localization.csv");
    EXPECT_EQ(mMap.Resolve("Shaders\\Tolvar.fx"), "Mods\\ModB\\Shaders\\Tolvar.fx");
    EXPECT_EQ(mMap.GetModPaths().GetCount(), 2);
    EXPECT_EQ(mMap.GetModPaths()[1], "mods\\modb\\");
}

TEST_F(QVModFileMapTest, OtherPathsComeBackUnchanged)
{
    mMap.SetModPaths(mModPaths);
    // Not supplied by any mod, letter case kept.
    EXPECT_EQ(mMap.Resolve("Data\\Textures\\Grass.PNG"), "Data\\Textures\\Grass.PNG");
    // Only the top level of a folder counts; fonts cannot be replaced.
    EXPECT_EQ(mMap.Resolve("Data\\Textures\\Sub\\Deep.png"), "Data\\Textures\\Sub\\Deep.png");
    EXPECT_EQ(mMap.Resolve("Data\\Fonts\\Face.ttf"), "Data\\Fonts\\Face.ttf");
    EXPECT_EQ(mMap.GetModFileCount(), 4);
}

TEST_F(QVModFileMapTest, LoadOrderDecides)
{
    QVArray<QVString> reversed;
    reversed.Add(mModPaths[1]);
    reversed.Add(mModPaths[0]);
    mMap.SetModPaths(reversed);
    EXPECT_EQ(mMap.Resolve("Data\\Textures\\Rock.png"), "Mods\\ModA\\Data\\Textures\\Rock.png");
}

TEST_F(QVModFileMapTest, MissingFoldersRegisterNothing)
{
    QVArray<QVString> paths;
    paths.Add("mods\\gone\\");
    mMap.SetModPaths(paths);
    mMap.RegisterModFolder("mods\\moda\\", "Data\\Music\\");
    EXPECT_EQ(mMap.GetModFileCount(), 0);

    mMap.RegisterModFolder("mods\\moda\\", "Data\\Textures\\");
    EXPECT_EQ(mMap.Resolve("Data\\Textures\\Rock.png"), "Mods\\ModA\\Data\\Textures\\Rock.png");
    mMap.ClearModFiles();
    EXPECT_EQ(mMap.Resolve("Data\\Textures\\Rock.png"), "Data\\Textures\\Rock.png");
    EXPECT_EQ(mMap.GetModPaths().GetCount(), 1) << "the mod folders stay";
}
