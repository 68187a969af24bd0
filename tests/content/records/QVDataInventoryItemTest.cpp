// Inventory item records: their keys, the two texture names, the icon scene's messages and the
// grid-shape texture assembled from the six tile images.

#include "content/QVContentTestSupport.h"

#include "common/QVScopedCurrentPath.h"
#include "content/manager/QVAssetMessages.h"
#include "content/records/QVDataCategory.h"
#include "content/records/QVDataInventoryItem.h"
#include "content/records/QVTextureData.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"
#include "runtime/context/QVScopedCurrentContext.h"
#include "runtime/math/QVTransform.h"

#include <stb/stb_image_write.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// What a render context received, in order, with the arguments the tests look at.
struct Received
{
    std::string mType;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::string mName;
    QVSmartReference<QVTextureData> mData;
    QVPreciseVector mTranslation;
    float mFieldOfView = 0.0f;
};

class RecordingContext : public QVContext
{
public:
    explicit RecordingContext(int32_t inKind) : QVContext(inKind) {}
    ~RecordingContext() override { StopThread(); }
    const char* GetName() const override { return "Test"; }
    void Update() override {}
    bool HandleMessage(QVMessage* inMessage) override
    {
        Received received;
        received.mType = inMessage->GetType().GetString().GetStd();
        if (received.mType == "QV_MSG_SET_ADDITIONAL_SCENE")
        {
            received.mWidth = inMessage->GetArgument<int32_t>(3);
            received.mHeight = inMessage->GetArgument<int32_t>(4);
            received.mName = inMessage->GetArgument<QVEnum>(5).GetString().GetStd();
        }
        else if (received.mType == "QV_MSG_CREATE_TEXTURE")
        {
            received.mName = inMessage->GetArgument<QVEnum>(0).GetString().GetStd();
            received.mData = inMessage->GetObjectArgument<QVTextureData>(1);
        }
        else if (received.mType == "MESSAGE_SET_CAMERA_TRANSFORM")
        {
            received.mTranslation = inMessage->GetArgument<QVTransform>(2).GetTranslate();
            received.mFieldOfView = inMessage->GetArgument<float>(3);
        }
        mReceived.push_back(received);
        return true;
    }
    // The messages posted so far, handled in order.
    std::vector<Received> Take()
    {
        mReceived.clear();
        ProcessMessages();
        return mReceived;
    }
    std::vector<std::string> TakeTypes()
    {
        std::vector<std::string> types;
        for (const Received& received : Take())
            types.push_back(received.mType);
        return types;
    }

private:
    std::vector<Received> mReceived;
};

QVSmartReference<QVSLTable> ItemTable(const char* inName, int32_t inWidth, int32_t inHeight,
                                      std::initializer_list<QVGridCoord> inEmpty = {})
{
    const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    table->SetEnum("Name", QVEnum(inName));
    table->SetInt("Width", inWidth);
    table->SetInt("Height", inHeight);
    const QVSmartReference<QVTable> squares = table->SetTable("EmptyGridSquares", nullptr);
    int32_t index = 0;
    for (const QVGridCoord square : inEmpty)
    {
        const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        entry->SetInt("X", square.mX);
        entry->SetInt("Y", square.mY);
        squares->SetAtom(QVSLAtom::MakeNumber(index++), QVSLAtom(entry.Get()));
    }
    squares->SetInt("Count", index);
    return table;
}

QVDataInventoryItem Item(int32_t inWidth, int32_t inHeight, std::initializer_list<QVGridCoord> inEmpty = {})
{
    QVDataInventoryItem item;
    item.Load(ItemTable("Shape", inWidth, inHeight, inEmpty).Get());
    return item;
}

const std::vector<std::string> QV_ICON_SCENE = {
    "QV_MSG_ADD_SCENE",        "QV_MSG_SET_ADDITIONAL_SCENE", "QV_MSG_ADD_ANCHOR",
    "QV_MSG_ADD_ENTITY",       "QV_MSG_ADD_ENTITY",           "MESSAGE_ATTACH_ENTITY",
    "MESSAGE_SET_CURRENT_PLAYER", "MESSAGE_ATTACH_ENTITY",    "MESSAGE_ATTACH_CAMERA",
    "MESSAGE_SET_CAMERA_TRANSFORM",
};
const std::vector<std::string> QV_ICON_MODEL = {
    "MESSAGE_ATTACH_ENTITY_OBJECT", "QVMSG_SET_SCENE_DIR_LIGHT", "QVMSG_SET_SCENE_DIR_LIGHT",
    "QVMSG_SET_SCENE_DIR_LIGHT",    "QVMSG_SET_SCENE_DIR_LIGHT", "QVMSG_SET_SCENE_DIR_LIGHT",
};

std::vector<std::string> Join(std::vector<std::string> inA, const std::vector<std::string>& inB)
{
    inA.insert(inA.end(), inB.begin(), inB.end());
    return inA;
}
} // namespace

// A working folder whose texture folder holds the six tile images (tile t: pixel (x, y) has
// red x, green y and blue t, so a square of the grid texture shows which tile and which turn),
// a gameplay context current on this thread and a render context that records what it gets.
class QVDataInventoryItemTest : public QVContentScriptTest
{
protected:
    QVDataInventoryItemTest()
        : mWorking(mFolder.GetPath()), mGameplay(QVContext::QV_KIND_GAMEPLAY), mRender(QVContext::QV_KIND_RENDER),
          mCurrent(&mGameplay)
    {
        std::filesystem::create_directories(mFolder.GetPath() / "Data" / "Textures");
        mGameplay.SetContexts(&mGameplay, &mRender, nullptr);
        mGameplay.InitScriptState();
        const char* tiles[] = {"0", "1", "2", "2a", "3", "4"};
        for (int32_t t = 0; t < 6; ++t)
            WriteTile(std::string("InventoryGrid_") + tiles[t] + ".png", 30, 30, t);
        for (int32_t t = 0; t < 6; ++t)
            mTiles[t].LoadImage(QVEnum((std::string("InventoryGrid_") + tiles[t] + ".png").c_str()));
        // The folder has no core scripts for the gameplay state: those reports are not the
        // tests' concern.
        mReports.Clear();
    }
    ~QVDataInventoryItemTest() override { mRender.Take(); }

    void WriteTile(const std::string& inName, int inWidth, int inHeight, int inTile)
    {
        std::vector<unsigned char> pixels;
        for (int y = 0; y < inHeight; ++y)
            for (int x = 0; x < inWidth; ++x)
                pixels.insert(pixels.end(), {static_cast<unsigned char>(x * 8), static_cast<unsigned char>(y * 8),
                                             static_cast<unsigned char>(inTile * 40), 255});
        const std::filesystem::path path = mFolder.GetPath() / "Data" / "Textures" / inName;
        ASSERT_NE(stbi_write_png(path.string().c_str(), inWidth, inHeight, 4, pixels.data(), inWidth * 4), 0);
    }

    // Whether the grid's square (x, y) is tile t drawn with the turn.
    bool SquareIs(const QVColorGrid& inGrid, int32_t inX, int32_t inY, int32_t inTile, int32_t inTurn) const
    {
        const QVColorGrid& tile = mTiles[inTile];
        for (int32_t i = 0; i < 30; ++i)
        {
            for (int32_t j = 0; j < 30; ++j)
            {
                const int32_t sources[4][2] = {{i, j}, {29 - j, i}, {29 - i, 29 - j}, {j, 29 - i}};
                const QVColorGrid::Cell& want = tile.GetCell(sources[inTurn][0], sources[inTurn][1]);
                const QVColorGrid::Cell& got = inGrid.GetCell(30 * inX + i, 30 * inY + j);
                if (want.r != got.r || want.g != got.g || want.b != got.b || want.a != got.a)
                    return false;
            }
        }
        return true;
    }

    // The grid texture the item sends.
    QVSmartReference<QVTextureData> MakeGrid(const QVDataInventoryItem& inItem)
    {
        inItem.MakeGridTexture();
        const std::vector<Received> received = mRender.Take();
        EXPECT_EQ(received.size(), 1u);
        if (received.empty())
            return QVSmartReference<QVTextureData>();
        EXPECT_EQ(received[0].mType, "QV_MSG_CREATE_TEXTURE");
        EXPECT_EQ(received[0].mName, inItem.GetGridTextureName().GetString().GetStd());
        return received[0].mData;
    }

    QVTempFolder mFolder;
    QVScopedCurrentPath mWorking;
    RecordingContext mGameplay;
    RecordingContext mRender;
    QVScopedCurrentContext mCurrent;
    QVColorGrid mTiles[6];
    QVFakeObjectOps mObjectOps;
};

// Every key reads and writes back; "EmptyGridSquares" comes back from native tables and from
// the script-table form Save writes (the editor data file's form).
TEST_F(QVDataInventoryItemTest, LoadAndSaveKeepEveryKey)
{
    QVDataInventoryItem fresh;
    EXPECT_EQ(fresh.mWidth, 2);
    EXPECT_EQ(fresh.mHeight, 2);
    EXPECT_FLOAT_EQ(fresh.mIconCameraFOV, 60.0f);
    EXPECT_EQ(fresh.GetGridTextureName(), QVEnum("2.2:OOOO.png"));

    const QVSmartReference<QVSLTable> table = ItemTable("Sword", 3, 2, {{2, 1}, {0, 1}});
    table->SetEnum("IconModel", QVEnum("Sword.qvm"));
    table->SetEnum("IconPalette", QVEnum("Steel"));
    table->SetFloat("IconPositionY", 1.5f);
    table->SetFloat("IconRotationZ", 90.0f);
    table->SetFloat("IconCameraFOV", 45.0f);
    QVDataInventoryItem item;
    item.Load(table.Get());
    EXPECT_EQ(item.mName, QVEnum("Sword"));
    EXPECT_EQ(item.GetIconName(), QVEnum("Icon: Sword.png"));
    EXPECT_EQ(item.GetGridTextureName(), QVEnum("3.2:OXOOOX.png"));
    EXPECT_TRUE(item.IsEmptySquare(2, 1));
    EXPECT_FALSE(item.IsEmptySquare(1, 1));

    Run("saved = {}");
    QVScriptVar scriptTable = Eval("saved");
    const QVSmartReference<QVSLTable> native(QVSLTable::TakeFromPool());
    QVTable* targets[] = {native.Get(), &scriptTable};
    for (QVTable* target : targets)
    {
        item.Save(target);
        QVDataInventoryItem back;
        back.Load(target);
        EXPECT_EQ(back.mName, item.mName);
        EXPECT_EQ(back.mWidth, 3);
        EXPECT_EQ(back.mHeight, 2);
        EXPECT_EQ(back.mIconModel, QVEnum("Sword.qvm"));
        EXPECT_EQ(back.mIconPalette, QVEnum("Steel"));
        EXPECT_FLOAT_EQ(back.mIconPosition.y, 1.5f);
        EXPECT_FLOAT_EQ(back.mIconRotation.z, 90.0f);
        EXPECT_FLOAT_EQ(back.mIconCameraFOV, 45.0f);
        EXPECT_EQ(back.mEmptySquares, item.mEmptySquares);
    }
    // The editor data file's own form.
    Run("editor = { Name = 'Pick', Width = 1, Height = 3,"
        " EmptyGridSquares = { Count = 2, [0] = { X = 0, Y = 2 }, [1] = 'not a square' } }");
    QVDataInventoryItem pick;
    const QVScriptVar editor = Eval("editor");
    pick.Load(&editor);
    EXPECT_EQ(pick.GetGridTextureName(), QVEnum("1.3:OOX.png"));
}

// Sizes the texture and the placement walks cannot take are clamped with a report.
TEST_F(QVDataInventoryItemTest, OutOfRangeSizesAreClamped)
{
    struct Case
    {
        int32_t mWidth, mHeight;
        int32_t mExpectedWidth, mExpectedHeight;
    };
    const Case cases[] = {{-3, 2, 0, 2}, {2, 1000000, 2, QVDataInventoryItem::QV_MAX_SQUARES}, {9, 1, 9, 1}};
    for (const Case& c : cases)
    {
        mReports.Clear();
        const QVDataInventoryItem item = Item(c.mWidth, c.mHeight);
        EXPECT_EQ(item.mWidth, c.mExpectedWidth);
        EXPECT_EQ(item.mHeight, c.mExpectedHeight);
        EXPECT_EQ(mReports.GetCount(), c.mWidth == c.mExpectedWidth && c.mHeight == c.mExpectedHeight ? 0u : 1u);
    }
}

// Each occupied square gets the tile of its occupied neighbours, turned; empty squares stay
// transparent black.
TEST_F(QVDataInventoryItemTest, GridTextureTilesAndTurns)
{
    struct Square
    {
        int32_t mX, mY, mTile, mTurn;
    };
    struct Case
    {
        const char* mName;
        QVDataInventoryItem mItem;
        std::vector<Square> mSquares;
    };
    const Case cases[] = {
        {"3 x 1", Item(3, 1), {{0, 0, 4, 3}, {1, 0, 3, 0}, {2, 0, 4, 1}}},
        {"1 x 1", Item(1, 1), {{0, 0, 5, 0}}},
        {"2 x 2", Item(2, 2), {{0, 0, 2, 3}, {0, 1, 2, 0}, {1, 0, 2, 2}, {1, 1, 2, 1}}},
        {"1 x 3", Item(1, 3), {{0, 0, 4, 2}, {0, 1, 3, 1}, {0, 2, 4, 0}}},
        {"3 x 3 ring", Item(3, 3, {{1, 1}}), {{1, 0, 3, 0}, {0, 1, 3, 1}, {0, 0, 2, 3}, {2, 2, 2, 1}}},
        {"plus", Item(3, 3, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}),
         {{1, 1, 0, 0}, {1, 0, 4, 2}, {0, 1, 4, 3}, {2, 1, 4, 1}, {1, 2, 4, 0}}},
        {"T", Item(3, 2, {{0, 1}, {2, 1}}), {{1, 0, 1, 2}, {1, 1, 4, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const QVSmartReference<QVTextureData> data = MakeGrid(c.mItem);
        ASSERT_TRUE(data);
        ASSERT_EQ(data->mGrid.GetWidth(), c.mItem.mWidth * 30);
        ASSERT_EQ(data->mGrid.GetHeight(), c.mItem.mHeight * 30);
        for (const Square& square : c.mSquares)
            EXPECT_TRUE(SquareIs(data->mGrid, square.mX, square.mY, square.mTile, square.mTurn))
                << "square " << square.mX << "," << square.mY;
    }
    // The ring's hole is transparent black.
    const QVSmartReference<QVTextureData> ring = MakeGrid(Item(3, 3, {{1, 1}}));
    const QVColorGrid::Cell& hole = ring->mGrid.GetCell(45, 45);
    EXPECT_EQ(hole.r + hole.g + hole.b + hole.a, 0.0f);
}

// A tile image of another size is clipped to a square inside both grids, with a report; a
// missing tile leaves its squares empty.
TEST_F(QVDataInventoryItemTest, TilesOfTheWrongSizeAreClipped)
{
    WriteTile("InventoryGrid_3.png", 20, 40, 4);
    std::filesystem::remove(mFolder.GetPath() / "Data" / "Textures" / "InventoryGrid_2a.png");
    const QVSmartReference<QVTextureData> data = MakeGrid(Item(3, 1));
    ASSERT_TRUE(data);
    EXPECT_TRUE(mReports.Contains("InventoryGrid_3.png is 20 x 40 pixels"));
    EXPECT_EQ(mReports.GetCount(), 1u) << "reported once for its two squares";
    // The middle square's tile is missing: nothing drawn.
    const QVColorGrid::Cell& middle = data->mGrid.GetCell(45, 15);
    EXPECT_EQ(middle.a, 0.0f);
    // The clipped square covers 20 x 20 pixels of the first square, the rest stays empty.
    EXPECT_GT(data->mGrid.GetCell(0, 0).a, 0.0f);
    EXPECT_EQ(data->mGrid.GetCell(25, 25).a, 0.0f);
}

// The icon scene's messages in order; the model's messages only when the model is found; the
// icon's size from the pixel-size option.
TEST_F(QVDataInventoryItemTest, RenderIconSendsTheIconScene)
{
    mpManager->SetObjectOps(&mObjectOps);
    mpManager->StoreModel("IconBox.qvm", new QVFakeContentObject(5));

    QVDataInventoryItem noModel = Item(4, 2);
    EXPECT_FALSE(noModel.RenderIcon(*mpManager).IsValid());
    EXPECT_TRUE(mRender.Take().empty());

    const QVSmartReference<QVSLTable> table = ItemTable("Gun", 4, 2);
    table->SetEnum("IconModel", QVEnum("IconBox.qvm"));
    table->SetEnum("IconPalette", QVEnum("NoSuchPalette"));
    table->SetFloat("IconPositionX", 1.0f);
    table->SetFloat("IconPositionZ", -2.0f);
    table->SetFloat("IconCameraFOV", 35.0f);
    QVDataInventoryItem gun;
    gun.Load(table.Get());
    const QVID icon = gun.RenderIcon(*mpManager);
    EXPECT_TRUE(icon.IsValid());
    std::vector<Received> received = mRender.Take();
    std::vector<std::string> types;
    for (const Received& r : received)
        types.push_back(r.mType);
    EXPECT_EQ(types, Join(QV_ICON_SCENE, QV_ICON_MODEL));
    ASSERT_EQ(received.size(), 16u);
    EXPECT_EQ(received[1].mWidth, 40);
    EXPECT_EQ(received[1].mHeight, 20);
    EXPECT_EQ(received[1].mName, "Icon: Gun.png");
    EXPECT_EQ(received[9].mTranslation, QVPreciseVector(-1.0, 0.0, 2.0));
    EXPECT_FLOAT_EQ(received[9].mFieldOfView, 35.0f);
    EXPECT_TRUE(mReports.Contains("Cannot find palette: "));

    // The option divides the icon's size; a pixel size of 0 or less, or no number, gives 3.
    struct Case
    {
        const char* mOption;
        int32_t mWidth;
    };
    const Case cases[] = {{"4", 30}, {"1", 120}, {"0", 40}, {"-2", 40}, {"'big'", 40}, {"nil", 40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mOption);
        ASSERT_TRUE(mGameplay.GetScript()->RunString((std::string("Options.InventoryPixelSize = ") + c.mOption).c_str()));
        gun.RenderIcon(*mpManager);
        received = mRender.Take();
        ASSERT_GE(received.size(), 2u);
        EXPECT_EQ(received[1].mWidth, c.mWidth);
    }

    // A model file that is not there leaves the scene without object and lights.
    QVDataInventoryItem missing = gun;
    missing.mIconModel = QVEnum("NoSuchModel.qvm");
    EXPECT_TRUE(missing.RenderIcon(*mpManager).IsValid());
    EXPECT_EQ(mRender.TakeTypes(), QV_ICON_SCENE);
}

// Storing an item sends its icon and, once per shape for the whole run, its grid texture; the
// data category's tables reach the records.
TEST_F(QVDataInventoryItemTest, StoringAnItemPreparesItsTextures)
{
    // A shape no other test stores.
    mpManager->SetInventoryItem(*ItemTable("Odd", 5, 1, {{3, 0}}), QVEnum("Odd"));
    EXPECT_EQ(mRender.TakeTypes(), std::vector<std::string>{"QV_MSG_CREATE_TEXTURE"});
    mpManager->SetInventoryItem(*ItemTable("OddToo", 5, 1, {{3, 0}}), QVEnum("OddToo"));
    EXPECT_TRUE(mRender.TakeTypes().empty());

    const QVDataInventoryItem odd = mpManager->GetInventoryItem(QVEnum("Odd"));
    EXPECT_EQ(odd.GetGridTextureName(), QVEnum("5.1:OOOXO.png"));
    const QVDataInventoryItem none = mpManager->GetInventoryItem(QVEnum("NoSuchItem"));
    EXPECT_EQ(none.mWidth, 2);
    EXPECT_TRUE(none.mEmptySquares.empty());

    // Through the data scripts, as the editor data file stores it, with an icon.
    mpManager->SetObjectOps(&mObjectOps);
    mpManager->StoreModel("IconBox.qvm", new QVFakeContentObject(5));
    Run("wand = { Name = 'Wand', Width = 1, Height = 4, IconModel = 'IconBox.qvm',"
        " EmptyGridSquares = { Count = 1, [0] = { X = 0, Y = 3 } } }");
    mpManager->SetDataScript(QVDataCategory::QV_DATA_INVENTORY_ITEMS, Eval("wand"));
    EXPECT_EQ(mRender.TakeTypes(), Join(Join(QV_ICON_SCENE, QV_ICON_MODEL), {"QV_MSG_CREATE_TEXTURE"}));
    const QVDataInventoryItem wand = mpManager->GetInventoryItem(QVEnum("Wand"));
    EXPECT_EQ(wand.mHeight, 4);
    EXPECT_TRUE(wand.IsEmptySquare(0, 3));
}
