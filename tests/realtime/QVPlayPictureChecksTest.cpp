// The real-time play test's picture checks find the faults they are there for: each fault is put
// into a picture that passes (a surface view of the default content scaled to the window's size,
// with the HUD's status bar drawn where the game draws it; the menus' reference panels) and the
// check must name it, while the allowances let the sound picture through.
#include "realtime/QVPlayPictureChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
uint8_t* PixelAt(QVTestImage& ioImage, int inX, int inY)
{
    return &ioImage.mRGBA[(static_cast<size_t>(inY) * ioImage.mWidth + inX) * 4];
}

// The reference of the name scaled up by whole pixels to the size (nearest pixel).
QVTestImage Scaled(const QVTestImage& inImage, int inWidth, int inHeight)
{
    QVTestImage scaled;
    scaled.mWidth = inWidth;
    scaled.mHeight = inHeight;
    scaled.mRGBA.resize(static_cast<size_t>(inWidth) * inHeight * 4);
    for (int y = 0; y < inHeight; ++y)
        for (int x = 0; x < inWidth; ++x)
        {
            const int fromX = x * inImage.mWidth / inWidth;
            const int fromY = y * inImage.mHeight / inHeight;
            std::copy_n(&inImage.mRGBA[(static_cast<size_t>(fromY) * inImage.mWidth + fromX) * 4], 4, PixelAt(scaled, x, y));
        }
    return scaled;
}

// The bar's colour over the picture (the bar is 94 % opaque), over the box widened by a pixel
// each way and moved inDx to the right.
void DrawBar(QVTestImage& ioImage, const uint8_t (&inColour)[3], int inDx = 0)
{
    const QVPixelBox box = QVStatusBarBox(ioImage);
    for (int y = box.mTop - 1; y < box.mBottom + 1; ++y)
        for (int x = box.mLeft - 1 + inDx; x < box.mRight + 1 + inDx; ++x)
        {
            uint8_t* pixel = PixelAt(ioImage, x, y);
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<uint8_t>(0.94 * inColour[c] + 0.06 * pixel[c] + 0.5);
        }
}

constexpr uint8_t kBarColour[3] = {120, 230, 255};

// The picture a player sees after walking: the surface view at 1280 x 720 with the status bar.
QVTestImage Walked()
{
    const QVTestImage surface = QVLoadTestImage(QVReferenceImagePath("PlanetSurface"));
    if (surface.IsEmpty())
        return surface;
    QVTestImage picture = Scaled(surface, 1280, 720);
    DrawBar(picture, kBarColour);
    return picture;
}

// The image with every row from inFirst on moved inRows down (the rows above repeated into the
// gap): the ground coming closer as the player walks.
QVTestImage RowsMovedDown(const QVTestImage& inImage, int inFirst, int inRows)
{
    QVTestImage moved = inImage;
    for (int y = inFirst; y < inImage.mHeight; ++y)
    {
        const int from = std::max(inFirst, y - inRows);
        std::copy_n(&inImage.mRGBA[static_cast<size_t>(from) * inImage.mWidth * 4], static_cast<size_t>(inImage.mWidth) * 4,
                    &moved.mRGBA[static_cast<size_t>(y) * inImage.mWidth * 4]);
    }
    return moved;
}

void Fill(QVTestImage& ioImage, int inFirstRow, int inEndRow, uint8_t inRed, uint8_t inGreen, uint8_t inBlue)
{
    for (int y = inFirstRow; y < inEndRow; ++y)
        for (int x = 0; x < ioImage.mWidth; ++x)
        {
            uint8_t* pixel = PixelAt(ioImage, x, y);
            pixel[0] = inRed;
            pixel[1] = inGreen;
            pixel[2] = inBlue;
        }
}

struct QVPictureFault
{
    const char* mName;
    std::function<void(QVTestImage&)> mPutIn;
    bool mSkyAndGroundFound;
    bool mStatusBarFound;
};

TEST(QVPlayPictureChecks, TheSurfaceChecksPassTheGamesPictureAndFindEachFault)
{
    const QVTestImage walked = Walked();
    ASSERT_FALSE(walked.IsEmpty());
    EXPECT_EQ(QVMissingSkyAndGround(walked), "");
    EXPECT_EQ(QVMissingStatusBar(walked), "");

    const std::vector<QVPictureFault> faults = {
        {"nothing drawn", [](QVTestImage& image) { Fill(image, 0, image.mHeight, 0, 0, 0); }, true, true},
        {"a clear colour", [](QVTestImage& image) { Fill(image, 0, image.mHeight, 40, 60, 120); }, true, true},
        {"night: a tenth of the light",
         [](QVTestImage& image)
         {
             for (size_t i = 0; i < image.mRGBA.size(); ++i)
                 if (i % 4 != 3)
                     image.mRGBA[i] = static_cast<uint8_t>(image.mRGBA[i] / 10);
         },
         true, true},
        {"no sky drawn: the ground's colours above too",
         [](QVTestImage& image)
         {
             const size_t third = static_cast<size_t>(image.mHeight / 3) * image.mWidth * 4;
             std::copy_n(image.mRGBA.end() - static_cast<ptrdiff_t>(third), third, image.mRGBA.begin());
         },
         true, false},
        {"the ground a single quad of one colour",
         [](QVTestImage& image) { Fill(image, image.mHeight * 2 / 3, image.mHeight * 9 / 10, 180, 180, 180); }, true,
         false},
        {"no HUD", [](QVTestImage& image) { image = Scaled(QVLoadTestImage(QVReferenceImagePath("PlanetSurface")), 1280, 720); },
         false, true},
        {"the plate without its texture (white)",
         [](QVTestImage& image)
         {
             constexpr uint8_t kWhite[3] = {255, 255, 255};
             DrawBar(image, kWhite);
         },
         false, true},
        {"the plate a bar's width to the right",
         [](QVTestImage& image)
         {
             image = Scaled(QVLoadTestImage(QVReferenceImagePath("PlanetSurface")), 1280, 720);
             const QVPixelBox box = QVStatusBarBox(image);
             DrawBar(image, kBarColour, box.mRight - box.mLeft + 3);
         },
         false, true},
    };
    for (const QVPictureFault& fault : faults)
    {
        QVTestImage picture = walked;
        fault.mPutIn(picture);
        EXPECT_EQ(!QVMissingSkyAndGround(picture).empty(), fault.mSkyAndGroundFound) << fault.mName;
        EXPECT_EQ(!QVMissingStatusBar(picture).empty(), fault.mStatusBarFound) << fault.mName;
    }
}

TEST(QVPlayPictureChecks, TheWalkCheckWantsTheGroundToMoveMoreThanItFlickers)
{
    const QVTestImage stood = Walked();
    ASSERT_FALSE(stood.IsEmpty());
    // Walking brings the ground closer: its rows move down the picture.
    const QVTestImage walked = RowsMovedDown(stood, stood.mHeight / 2, 40);
    EXPECT_EQ(QVMissingWalk(stood, stood, walked), "");
    // The fault: W did nothing (the same picture).
    EXPECT_NE(QVMissingWalk(stood, stood, stood), "");
    // A picture that changes as much standing still (a flickering ground) shows no walk either.
    EXPECT_NE(QVMissingWalk(walked, stood, walked), "");
}

// The menus' panels are compared with their references at the comparison's allowances: the
// chosen row lit on the wrong entry, or one entry's word missing, is a difference they find.
TEST(QVPlayPictureChecks, TheMenuComparisonFindsAWrongChoiceAndAMissingWord)
{
    const QVTestImage panel = QVLoadTestImage(QVReferenceImagePath("RealTimeMainMenu"));
    ASSERT_FALSE(panel.IsEmpty());
    EXPECT_TRUE(QVMatchesReference("RealTimeMainMenu", panel, QV_MENU_PANEL_OUTLIER_SHARE));

    constexpr int kTitle = 70;
    constexpr int kRow = 44;
    const size_t rowBytes = static_cast<size_t>(panel.mWidth) * 4 * kRow;
    const auto rowStart = [&](QVTestImage& image, int inRow)
    { return image.mRGBA.begin() + static_cast<ptrdiff_t>((static_cast<size_t>(kTitle) + static_cast<size_t>(inRow) * kRow) * panel.mWidth * 4); };

    QVTestImage wrongChoice = panel;
    std::swap_ranges(rowStart(wrongChoice, 0), rowStart(wrongChoice, 0) + static_cast<ptrdiff_t>(rowBytes), rowStart(wrongChoice, 1));
    EXPECT_FALSE(QVMatchesReference("RealTimeMainMenu", wrongChoice, QV_MENU_PANEL_OUTLIER_SHARE)) << "the second entry lit";

    // The third entry's bar without its word: every pixel of the row the colour of its left end.
    QVTestImage missingWord = panel;
    for (int y = kTitle + 2 * kRow; y < kTitle + 3 * kRow; ++y)
    {
        const uint8_t* left = PixelAt(missingWord, 40, y);
        const uint8_t colour[3] = {left[0], left[1], left[2]};
        for (int x = 40; x < panel.mWidth - 40; ++x)
            std::copy_n(colour, 3, PixelAt(missingWord, x, y));
    }
    EXPECT_FALSE(QVMatchesReference("RealTimeMainMenu", missingWord, QV_MENU_PANEL_OUTLIER_SHARE)) << "the third entry's word missing";
    // The comparison's usual share would let the missing word through.
    EXPECT_TRUE(QVMatchesReference("RealTimeMainMenu", missingWord, QV_REFERENCE_OUTLIER_SHARE));
}
} // namespace
