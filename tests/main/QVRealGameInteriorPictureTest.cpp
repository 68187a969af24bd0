// The start interior constructed and seen: the xeno building's map, generated and processed by the
// game script from the default generator, is built into room trees from the default tilesets
// ("Bridge", "Engineering", "XenoHall") and shown below and ahead of the viewer out in space; the
// game's screenshot shows its green walls and floors where the picture before showed space.

#include "main/QVRealGameFixture.h"
#include "main/QVRealGameInteriors.h"

#include "common/QVReferenceImage.h"
#include "entities/QVObject.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "interiors/construction/QVInteriorConstructor.h"
#include "interiors/map/QVInteriorMap.h"
#include "content/manager/QVContentManager.h"
#include "platform/os/QVOSClock.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
// The grey green of the "XenoHall" tileset's pieces, lit: green well above red and blue.
bool IsXenoHallGreen(int inRed, int inGreen, int inBlue)
{
    return inGreen > 90 && inGreen > inRed + 12 && inGreen > inBlue + 8;
}

// The viewer's start at the game's own 1280 x 720: the test counts the interior's pixels.
class QVRealGameInteriorPixelsTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        StartAsViewer();
    }
};
} // namespace

TEST_F(QVRealGameInteriorPixelsTest, TheConstructedStartInteriorIsSeen)
{
    UseTestClock(QVOSGetPerformanceFrequency() / 60);
    // The picture before is asked for well ahead of the interior (a screenshot is the frame the
    // render side presented last when it handles the message).
    constexpr int kBefore = 60;
    constexpr int kPlace = 90;
    constexpr int kAfter = 115;
    constexpr int kLast = 120;
    int32_t rooms = 0;
    EveryPass(2, kLast, [&](int pass) {
        QVRenderContext* render = RunningGame().GetRender();
        if (!render)
            return;
        if (pass == kBefore || pass == kAfter)
            render->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
        if (pass != kPlace)
            return;
        QVInteriorMap* map = FindStartInteriorMap();
        ASSERT_NE(map, nullptr);
        // Every room's render tree under one root, 4 m below the viewer's eyes and 12 m ahead.
        QVInteriorConstructor constructor(QVContentManager::Get());
        QVSmartReference<QVObject> interior(new QVObject());
        for (QVInteriorRoom& room : map->GetRooms())
        {
            constructor.ConstructRoom(room, false, *map)->SetParent(interior.Get());
            ++rooms;
        }
        interior->SetTranslate(0.0, 12.0, -4.0);
        QVEntity* viewer = FindEntity(Scene(), "Viewer");
        ASSERT_NE(viewer, nullptr);
        QVMessage* attach = viewer->MakeEntityMessage(MESSAGE_ATTACH_ENTITY_OBJECT);
        attach->AddArgument(QVID(77000001));
        attach->AddArgument(QVSmartReference<QVRefObject>(interior.Get()));
        render->PostMessage(attach);
    });
    // The render side on the main thread, so that the passes follow each other in order.
    RunGame(kLast, 3);

    EXPECT_GT(rooms, 0) << mLog;
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    const std::vector<std::filesystem::path> shots = Screenshots();
    ASSERT_EQ(shots.size(), 2u);
    // With QV_INTERIOR_SHOTS set, the two pictures are kept there to be looked at.
    if (const char* keep = std::getenv("QV_INTERIOR_SHOTS"))
    {
        std::filesystem::copy_file(shots[0], std::filesystem::path(keep) / "before.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(shots[1], std::filesystem::path(keep) / "interior.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const QVTestImage before = QVLoadTestImage(shots[0]);
    const QVTestImage after = QVLoadTestImage(shots[1]);
    ASSERT_FALSE(before.IsEmpty());
    ASSERT_FALSE(after.IsEmpty());
    // The xeno halls' walls and floors are a grey green that nothing else in the view shows.
    EXPECT_LT(QVCountPixels(before, IsXenoHallGreen), 1000);
    EXPECT_GT(QVCountPixels(after, IsXenoHallGreen), 10000) << "the interior's pieces are drawn";
}
