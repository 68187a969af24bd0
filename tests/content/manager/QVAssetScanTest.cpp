/*
 * Tests how the content manager picks up texture, shader cache and model files from disk, and how
 * colour grids and texture records read images. The tests put small files or Lua tables in place,
 * run a scan or a load, and check the records, the stored tables and the reports. The gameplay
 * context supplies the Lua state and its options, while the render context holds its messages
 * until a test calls ProcessMessages. The manager is shared by the whole process, so the fixture
 * clears it after each test.
 */
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVAssetMessages.h"
#include "content/manager/QVAssetReloadHandler.h"
#include "content/manager/QVContentManager.h"
#include "content/records/QVColorGrid.h"
#include "content/records/QVDataTexture.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"
#include "runtime/context/QVScopedCurrentContext.h"
#include "runtime/script/QVScript.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A context without work of its own that notes the names of the textures it is told to release.
// Other message types are answered the same way but leave no trace.
class TestContext : public QVContext
{
public:
    explicit TestContext(int32_t inKind) : QVContext(inKind) {}
    // Stopped here because once this destructor has ended, virtual calls no longer reach the
    // overrides of this class.
    ~TestContext() override { StopThread(); }
    const char* GetName() const override { return "Test"; }
    void Update() override {}
    bool HandleMessage(QVMessage* inMessage) override
    {
        if (inMessage->GetType() == QV_MSG_RELEASE_TEXTURE)
            mReleased.push_back(inMessage->GetArgument<QVEnum>(0).GetString().GetStd());
        return true;
    }
    std::vector<std::string> mReleased;
};

// Writes down each refresh as text, so a test can compare the calls, their order and their number
// in one step.
class RecordingReloadHandler : public QVAssetReloadHandler
{
public:
    void RefreshEntitiesWithModel(QVEnum inName) override
    {
        mCalls.push_back("refresh " + inName.GetString().GetStd());
    }
    std::vector<std::string> mCalls;
};

// Pixels as RGB(A) bytes, row by row from the top.
void WritePng(const std::filesystem::path& inPath, int inWidth, int inHeight, int inChannels,
              const std::vector<unsigned char>& inPixels)
{
    std::filesystem::create_directories(inPath.parent_path());
    // The last argument is the length of a row in bytes, so the pixels must be packed without
    // padding: 2 pixels of 3 channels take 6 bytes. A failure marks the test as failed but returns
    // only from this helper.
    ASSERT_NE(stbi_write_png(inPath.string().c_str(), inWidth, inHeight, inChannels, inPixels.data(), inWidth * inChannels), 0);
}
} // namespace

// A working folder with the game's folders, a gameplay context with its script state (current
// on this thread) and a render context that receives its messages. The manager under test is
// the process's own: the texture reads find mod files through it.
class QVAssetScanTest : public ::testing::Test
{
protected:
    // The folders are made under the temporary path, which is also the working path, so the
    // relative paths used by the scans lead here.
    QVAssetScanTest()
        : mWorking(mFolder.GetPath()), mGameplay(QVContext::QV_KIND_GAMEPLAY), mRender(QVContext::QV_KIND_RENDER),
          mCurrent(&mGameplay), mManager(QVContentManager::Get())
    {
        std::filesystem::create_directories(mFolder.GetPath() / "Data" / "Textures");
        std::filesystem::create_directories(mFolder.GetPath() / "Data" / "Models");
        std::filesystem::create_directories(mFolder.GetPath() / "Shaders" / "ShaderCache");
        mGameplay.SetContexts(&mGameplay, &mRender, nullptr);
        mGameplay.InitScriptState();
    }
    ~QVAssetScanTest() override
    {
        // The handler is a local variable of a test and is already gone at this point, so the
        // shared manager must not keep its address. The clean-up runs in the destructor's body,
        // while the contexts and the Lua state still exist.
        mManager.SetAssetReloadHandler(nullptr);
        mManager.Cleanup();
    }

    QVScriptVar Eval(const std::string& inExpression)
    {
        EXPECT_TRUE(mGameplay.GetScript()->RunString(("__value = " + inExpression).c_str()));
        return mGameplay.GetScript()->GetGlobal("__value");
    }
    std::filesystem::path Texture(const std::string& inName) const { return mFolder.GetPath() / "Data" / "Textures" / inName; }
    // Moves the write time relative to the present one, so a test gets a clear difference without
    // sleeping and without depending on how finely the file system keeps times.
    void Touch(const std::filesystem::path& inPath, int inSeconds)
    {
        std::filesystem::last_write_time(inPath, std::filesystem::last_write_time(inPath) + std::chrono::seconds(inSeconds));
    }

    // The order of the members matters: the folder is made before the working path is set to it
    // and deleted after that has ended, and mCurrent goes before the contexts, one of which it
    // points at.
    QVTempFolder mFolder;
    QVScopedCurrentPath mWorking;
    QVReportRecorder mReports;
    TestContext mGameplay;
    TestContext mRender;
    QVScopedCurrentContext mCurrent;
    QVContentManager& mManager;
};

TEST_F(QVAssetScanTest, TextureScanRecordsImagesWithSizeAndAverageColour)
{
    // The upper-case extension must be accepted, and in the next name only the last extension
    // counts.
    WritePng(Texture("RedBlue.PNG"), 2, 1, 3, {255, 0, 0, 0, 0, 255});
    WritePng(Texture("Grey.jpeg.png"), 1, 1, 3, {51, 102, 204});
    for (const char* ignored : {"Skip.pngx", "Skip.tga", "NoExtension"})
        WritePng(Texture(ignored), 1, 1, 3, {1, 2, 3});
    // This name has a fitting extension but its bytes do not decode, so the scan must end with two
    // names rather than three.
    mFolder.WriteFile("Data/Textures/Broken.png", "not an image");

    mManager.ScanTextures();
    QVArray<QVEnum> names;
    mManager.GetTextureFiles(names);
    ASSERT_EQ(names.GetCount(), 2) << "only .png .jpg .jpeg .bmp images that decode";

    const QVDataTexture red = mManager.GetTextureData("RedBlue.PNG");
    EXPECT_TRUE(red.mInitialized);
    EXPECT_EQ(red.mName, QVEnum("RedBlue.PNG"));
    EXPECT_EQ(red.mPath, QVEnum("RedBlue.PNG"));
    EXPECT_EQ(red.mDimensions, QVVector(2, 1, 0));
    // One red and one blue pixel: red is (255 + 0) / 2 / 255 = 0.5, green 0 and blue 0.5.
    EXPECT_FLOAT_EQ(red.mAverageColor.x, 0.5f);
    EXPECT_FLOAT_EQ(red.mAverageColor.y, 0.0f);
    EXPECT_FLOAT_EQ(red.mAverageColor.z, 0.5f);

    // Category 8 holds the textures' Lua tables; the scan must fill it together with the records.
    const QVScriptVar table = mManager.GetDataScript(8, "RedBlue.PNG");
    ASSERT_TRUE(table.IsTable());
    EXPECT_TRUE(table.GetBool("Initialized", false));
    EXPECT_EQ(table.GetFloat("DimensionsX", 0), 2.0f);
    EXPECT_EQ(table.GetString("Path", ""), "RedBlue.PNG");
    EXPECT_FALSE(mManager.GetDataScript(8, QVEnum()).IsTable()) << "an undecodable image files nothing";
    EXPECT_FALSE(mManager.HasTextureData(QVEnum()));

    mManager.ClearDataScripts(8);
    // The array still holds the two names from the first call, so it is emptied to make the count
    // below that of the second call alone.
    names.Reset();
    mManager.GetTextureFiles(names);
    EXPECT_EQ(names.GetCount(), 0);
    EXPECT_FALSE(mManager.GetDataScript(8, "RedBlue.PNG").IsTable());
}

TEST_F(QVAssetScanTest, InitialisedRecordsAreNotDecodedAgainAndModImagesAreReadFromTheMod)
{
    // Both images are 2 pixels wide while their tables below claim 99. A width of 99 after the
    // scan therefore means the file was not read, and 2 means it was.
    WritePng(Texture("Known.png"), 2, 2, 3, std::vector<unsigned char>(12, 0));
    WritePng(Texture("Stale.png"), 2, 2, 3, std::vector<unsigned char>(12, 0));
    WritePng(mFolder.GetPath() / "Mods" / "M" / "Data" / "Textures" / "ModOnly.png", 3, 1, 3,
             std::vector<unsigned char>(9, 255));
    QVArray<QVString> mods;
    mods.Add("Mods\\M\\");
    mManager.SetModPaths(mods);
    mManager.RegisterModFolder("Mods\\M\\", "Data\\Textures\\");

    mManager.SetDataScript(8, Eval("{ Name = 'Known.png', Path = 'Known.png', Initialized = true, DimensionsX = 99 }"));
    mManager.SetDataScript(8, Eval("{ Name = 'Stale.png', Path = 'Stale.png', Initialized = false, DimensionsX = 99 }"));
    mManager.ScanTextures();
    EXPECT_EQ(mManager.GetTextureData("Known.png").mDimensions.x, 99.0f);
    EXPECT_EQ(mManager.GetTextureData("Stale.png").mDimensions.x, 2.0f);
    const QVDataTexture mod = mManager.GetTextureData("ModOnly.png");
    EXPECT_TRUE(mod.mInitialized);
    EXPECT_EQ(mod.mDimensions.x, 3.0f);
    EXPECT_FLOAT_EQ(mod.mAverageColor.y, 1.0f);
    // The manager outlives this test, so the mod path is taken out again before the temporary
    // folder disappears.
    mManager.SetModPaths(QVArray<QVString>());
}

TEST_F(QVAssetScanTest, ShaderCacheScanReadsTimesOnlyForNewRecords)
{
    const std::filesystem::path file = mFolder.WriteFile("Shaders/ShaderCache/Tolvar-ps_5_0-PS.qvs", "abcd");
    mFolder.WriteFile("Shaders/ShaderCache/Notes.txt", "not a cache file");
    mManager.ScanShaderCache();
    ASSERT_EQ(mManager.GetShaderCacheEntryCount(), 1);
    // The entry's name is the file name without its extension, while its path keeps the extension
    // and uses backslashes.
    const QVDataShaderCache first = mManager.GetShaderCacheEntry("Tolvar-ps_5_0-PS");
    EXPECT_EQ(first.mPath, QVEnum("Shaders\\ShaderCache\\Tolvar-ps_5_0-PS.qvs"));
    EXPECT_NE(first.mTime, 0);
    const QVScriptVar table = mManager.GetDataScript(10, "Tolvar-ps_5_0-PS");
    ASSERT_TRUE(table.IsTable());
    // The table keeps the 64-bit time as two halves. The high half is widened before the shift,
    // since a 32-bit value cannot be shifted by 32; the shift binds tighter than the bitwise or.
    EXPECT_EQ(static_cast<int64_t>(table.GetUInt("TimeHigh", 0)) << 32 | table.GetUInt("TimeLow", 0), first.mTime);
    EXPECT_FALSE(table.GetString("TimeDisplay", "").IsEmpty());

    Touch(file, 120);
    mManager.ScanShaderCache();
    EXPECT_EQ(mManager.GetShaderCacheEntry("Tolvar-ps_5_0-PS").mTime, first.mTime) << "same name and path: not read";
    // Dropping the records makes the file new to the next scan, which then has to read the changed
    // time.
    mManager.ClearDataScripts(10);
    EXPECT_EQ(mManager.GetShaderCacheEntryCount(), 0);
    mManager.ScanShaderCache();
    // Times count in steps of 100 nanoseconds, 10,000,000 to the second, so 120 seconds add
    // 1,200,000,000.
    EXPECT_EQ(mManager.GetShaderCacheEntry("Tolvar-ps_5_0-PS").mTime, first.mTime + 120 * 10000000LL);
}

TEST_F(QVAssetScanTest, SearchForNewAssetsReloadsWhatWasWrittenSinceTheLastFrame)
{
    RecordingReloadHandler handler;
    mManager.SetAssetReloadHandler(&handler);
    const std::filesystem::path texture = Texture("Hull.png");
    WritePng(texture, 1, 1, 3, {1, 2, 3});
    const std::filesystem::path model = mFolder.WriteFile("Data/Models/Ship.qvm", "QVG 20");

    // Off unless the option is the boolean true.
    mManager.SearchForNewAssets();
    // In Lua the number 1 counts as true in a condition, yet it must not switch the search on; the
    // scan time stays 0.
    ASSERT_TRUE(mGameplay.GetScript()->RunString("Options.SearchForNewAssets = 1"));
    mManager.SearchForNewAssets();
    EXPECT_EQ(mManager.GetTextureScanTime(), 0);

    ASSERT_TRUE(mGameplay.GetScript()->RunString("Options.SearchForNewAssets = true"));
    mManager.SearchForNewAssets();
    EXPECT_NE(mManager.GetTextureScanTime(), 0) << "the first call notes the times";
    EXPECT_NE(mManager.GetModelScanTime(), 0);
    // Messages wait in the render context until they are processed, so without this call the empty
    // list below would prove nothing.
    mRender.ProcessMessages();
    EXPECT_TRUE(mRender.mReleased.empty());
    EXPECT_TRUE(handler.mCalls.empty());

    // A registered master copy of the changed model is dropped, so its next use reads the file.
    mManager.StoreModel("Ship.qvm", new QVRefObject());
    // Both files now carry times 30 seconds later than those the first search could note.
    Touch(texture, 30);
    Touch(model, 30);
    mManager.SearchForNewAssets();
    EXPECT_FALSE(mManager.HasModel("Ship.qvm"));
    // Nothing is touched between the two searches, yet the lists below must hold one entry each:
    // one change gives one release and one refresh, not one for each search.
    mManager.SearchForNewAssets();
    mRender.ProcessMessages();
    EXPECT_EQ(mRender.mReleased, (std::vector<std::string>{"Hull.png"}));
    EXPECT_EQ(handler.mCalls, (std::vector<std::string>{"refresh Ship.qvm"}));
}

TEST_F(QVAssetScanTest, EditorDataLoadChecksTerrainTexturesAgainstTheRegistry)
{
    // The registry entry alone is enough: no image called Rock.png exists in the folder.
    mManager.SetDataScript(8, Eval("{ Name = 'Rock.png', Path = 'Rock.png', Initialized = true }"));
    // Two terrains are announced but only one table is given. The first terrain has one unknown
    // texture among its four, and the second yields four empty names.
    mManager.LoadDataScripts(Eval(R"({ PlanetTerrains = { Moon = { Name = 'Moon', NumTerrains = 2, Terrains = {
        { Texture = 'Rock.png', DetailTexture = 'Rock.png', DistantTexture = 'Missing.png', VeryDistantTexture = 'Rock.png' } } } } })"),
                                  *mGameplay.GetScript());
    EXPECT_TRUE(mReports.Contains("Texture doesn't exist in registry: Missing.png"));
    size_t empty = 0;
    // The whole text is compared, because the report about Missing.png begins with the same words
    // and must not be counted here.
    for (const auto& report : mReports.GetReports())
        empty += report.text == "Texture doesn't exist in registry: " ? 1 : 0;
    EXPECT_EQ(empty, 4u) << "the second terrain has no table: four empty names";
}

TEST_F(QVAssetScanTest, ColourGridsReadFourChannelImagesBottomRowFirst)
{
    // Rows are given from the top: an opaque white pixel above a black one with alpha 128.
    WritePng(Texture("Four.png"), 1, 2, 4, {255, 255, 255, 255, 0, 0, 0, 128});
    WritePng(Texture("Three.png"), 1, 2, 3, {255, 255, 255, 0, 0, 0});
    WritePng(Texture("Grey.png"), 2, 1, 1, {0, 255});

    // The odd size and the value 0.5 come from no image here, so a failed load that changed the
    // grid would show.
    QVColorGrid grid(3, 3, QVColorGrid::Cell{0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(grid.GetCell(2, 2).g, 0.5f);
    EXPECT_FALSE(grid.LoadImage("Missing.png"));
    EXPECT_EQ(grid.GetWidth(), 3) << "kept after a failed read";

    ASSERT_TRUE(grid.LoadImage("Four.png"));
    EXPECT_EQ(grid.GetWidth(), 1);
    EXPECT_EQ(grid.GetHeight(), 2);
    // With four channels, row 0 of the grid is the bottom row of the image: black with alpha 128 /
    // 255, about 0.502. The white top row is row 1.
    EXPECT_EQ(grid.GetCell(0, 0).r, 0.0f);
    EXPECT_NEAR(grid.GetCell(0, 0).a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(grid.GetCell(0, 1).r, 1.0f);

    ASSERT_TRUE(grid.LoadImage("Three.png"));
    // With three channels the rows are not turned over: cell (0, 0) is the white top pixel. The
    // missing alpha is filled with 1.
    EXPECT_EQ(grid.GetCell(0, 0).r, 1.0f);
    EXPECT_EQ(grid.GetCell(0, 0).a, 1.0f);

    ASSERT_TRUE(grid.LoadImage("Grey.png"));
    // The single grey channel is spread over the colours, so the second pixel's 255 gives 1 in red
    // and in blue alike.
    EXPECT_EQ(grid.GetCell(1, 0).r, 1.0f);
    EXPECT_EQ(grid.GetCell(1, 0).b, 1.0f);
    EXPECT_EQ(grid.GetCell(0, 0).a, 1.0f);
}

// Images whose headers claim more pixels than their files can hold (found by fuzzing: a 20-byte
// run-length TGA claiming 8194 x 33544 pixels had the decoder fill a gigabyte from nothing and
// the colour grid ask for four more) are refused by the colour grid and the texture record
// alike, as are 16-bit PNM files; a small image of the same format still reads.
TEST_F(QVAssetScanTest, ImagesTheDecoderCannotReadSafelyAreRefused)
{
    // The length is passed along because the bytes contain zeros, and a string made from the bare
    // literal would end at the first one.
    const std::string bomb("\x00\x00\x0a\x00\x00\x00\x00\x00\x04\x00\x00\x00\x02\x20\x08\x83\x10\x20\x30\xff\x83\x6e\xde\xbc\x99",
                           25);
    // 4096 x 4096 pixels, each run of 128 in five bytes: far beyond what 25 bytes can hold.
    std::string within = bomb;
    // Bytes 12 and 13 are the width and 14 and 15 the height, low byte first: 0x00 0x10 reads as
    // 0x1000, or 4096. That makes 16,777,216 pixels or 131,072 runs of 128, which need 655,360
    // bytes.
    within[12] = within[14] = '\x00';
    within[13] = within[15] = '\x10';
    // Run-length true colour, 2 x 1, 24 bits: one run of two red pixels.
    const std::string small("\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x01\x00\x18\x20\x81\x00\x00\xff", 22);
    mFolder.WriteFile("Data/Textures/Bomb.tga", bomb);
    mFolder.WriteFile("Data/Textures/Within.tga", within);
    mFolder.WriteFile("Data/Textures/Small.tga", small);
    // Found by fuzzing too: a 16-bit PNM, which the decoder converts to other channel counts
    // into a buffer half the size it then reads.
    mFolder.WriteFile("Data/Textures/Deep.ppm", std::string("P6\n2 1\n2552\n") + std::string(12, '\x40'));

    // Deep.ppm is complete: 2 pixels of three two-byte samples are exactly its 12 data bytes. It
    // is therefore refused for its depth and not for being too short.
    for (const char* name : {"Bomb.tga", "Within.tga", "Deep.ppm"})
    {
        // Each name gets a fresh grid of 3 x 3, so a width of 3 afterwards shows that the refused
        // image left the grid alone.
        QVColorGrid grid(3, 3, QVColorGrid::Cell{});
        EXPECT_FALSE(grid.LoadImage(name)) << name;
        EXPECT_EQ(grid.GetWidth(), 3) << name;
        QVDataTexture record;
        EXPECT_FALSE(record.ReadImage(QVEnum(name), QVEnum(name))) << name;
        EXPECT_FALSE(record.mInitialized) << name;
    }
    // The counterpart in the same run-length format: the refusals above must come from the claimed
    // size, not from the file type.
    QVColorGrid grid;
    ASSERT_TRUE(grid.LoadImage("Small.tga"));
    EXPECT_EQ(grid.GetWidth(), 2);
    EXPECT_EQ(grid.GetCell(1, 0).r, 1.0f);
    QVDataTexture record;
    ASSERT_TRUE(record.ReadImage(QVEnum("Small.tga"), QVEnum("Small.tga")));
    EXPECT_EQ(record.mDimensions.x, 2.0f);
    // Both pixels are full red, so the average is 1 as well; the small tolerance leaves room for
    // rounding.
    EXPECT_NEAR(record.mAverageColor.x, 1.0f, 1e-6);
}
